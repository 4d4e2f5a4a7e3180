#pragma once

#include "entry_invoice/core/DocumentosDestinados.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The multi-CT-e batches of the sales integration (KORVA_VEN.ITEM_MULTICTE and the complementary freights of
// KORVA_VEN.MULTICTE_COMPLEMENTAR): the list of the list window's "Multi CTe" tab, the sales parameters their
// import reads, and the import of one CT-e without a user, every refusal and error written into the row's
// CTE_LOG_ERROS instead of a dialog.

// The list: two parts joined by UNION ALL, each with the marker "/*FILTRO*/". Parameters: DATA_INICIAL,
// DATA_FINAL_SEGUINTE (the start of the day after the last), ELIMINAR_FILTRO_DATA. The entry invoice of a CT-e (alias N) carries its number also as
// NUMERO_DOCUMENTO, the column the search's "Documento" names on this tab.
QString SQLMultiCTE();
// The company's multi-CT-e parameters (parameter CODIGO_EMPRESA).
QString SQLParametroMultiCte();

// The import window of the earlier layouts. The legacy import lives in a subsystem above this one, which puts
// its factory in place when the module loads; without one, a CT-e that needs it is refused with "Importação de
// XML CTe 2.00 e NFe 3.10 não disponível.".
class JanelaImportacaoXmlLegada
{
public:
    virtual ~JanelaImportacaoXmlLegada() = default;
    virtual void SetCodigoEmpresa(double codigo) = 0;
    virtual void SetUfEmpresa(const QString &uf) = 0;
    virtual void SetChaveAcesso(const QString &chave) = 0;
    virtual void SetEspecie(const QString &especie) = 0;
    virtual void SetXML(const QByteArray &texto) = 0;
    virtual void ExecutaWS(const QString &especie) = 0;
    virtual void FormShow() = 0;
    virtual void SetDatas(const QString &emissao, const QString &entrada) = 0;
    virtual void SetCategoria(const QString &categoria) = 0;
    virtual void edt_CategoriaEntradaExit() = 0;
    virtual void B_GravaClick() = 0;
};
using FabricaImportacaoXmlLegada = std::function<std::unique_ptr<JanelaImportacaoXmlLegada>(QObject *owner)>;
FabricaImportacaoXmlLegada SetFabricaImportacaoXmlLegada(FabricaImportacaoXmlLegada fabrica);
std::unique_ptr<JanelaImportacaoXmlLegada> CriaImportacaoXmlLegada(QObject *owner);
// The oldest import window, for a CT-e of layout "1.04" or "2.0" (the same interface); without one, such a CT-e
// is refused with "Importação de XML CTe 1.04 não disponível.".
FabricaImportacaoXmlLegada SetFabricaImportacaoXmlAntiga(FabricaImportacaoXmlLegada fabrica);
std::unique_ptr<JanelaImportacaoXmlLegada> CriaImportacaoXmlAntiga(QObject *owner);

// One row of the batch list, as the import reads it.
struct LinhaMultiCte
{
    QString tipo; // "MultiCTe" / "MultiCTe Complementar"
    QVariant protocolo;
    QString chave;
    QVariant nnf;
    QDate dataEmissao;
    QVariant xml; // null when the integration stored none
};

// Writes (an empty text clears) the error log of the row of that protocol, in the table its kind names.
void GravaLogErroMultiCTE(korva::db::Connection &conexao, const QString &tipo, const QVariant &protocolo, const QString &mensagem);

// "Importar Multi CTe" for one row: the row's log cleared, the automatic entry-tax rules, their start date,
// the category, account and cost object of the sales parameters checked, then the CT-e imported by the current
// import window (layout 3.00) or the legacy one (other layouts that pass the intake). Every refusal and error
// lands in the row's log; the application's exception handler writes there too while the import runs and is
// put back afterwards, and the batch flag is cleared when the row ends. Nothing is raised to the caller.
void ImportarMultiCte(korva::db::Connection &conexao, const ContextoDocumentos &ctx, const LinhaMultiCte &linha);

} // namespace korva::entry_invoice
