#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace korva::entry_invoice {

// What the entry invoices need of the supplier-XML import window. The import lives in a subsystem above
// this one: it puts its factory in place when the module loads, and the list window's import actions reach
// the window only through this interface.

// Set while the list's multi-CT-e batch drives an import window (the window's checks then raise instead of
// asking); set and read by the import save to choose its final message.
extern bool vImportacaoMultiCTe;
extern bool vImportadoComInconsistencia;

// Sets a flag for the run it guards and puts the former value back when the run ends, also on an error.
class GuardaFlag
{
public:
    GuardaFlag(bool &flag, bool valor) : m_flag(flag), m_antes(flag) { m_flag = valor; }
    ~GuardaFlag() { m_flag = m_antes; }
    GuardaFlag(const GuardaFlag &) = delete;
    GuardaFlag &operator=(const GuardaFlag &) = delete;

private:
    bool &m_flag;
    bool m_antes;
};

// The import window as its drivers see it.
class JanelaImportacaoXml
{
public:
    virtual ~JanelaImportacaoXml() = default;
    // The public fields the drivers fill.
    virtual void SetCodigoEmpresa(double codigo) = 0;
    virtual void SetUfEmpresa(const QString &uf) = 0;
    virtual void SetChaveAcesso(const QString &chave) = 0;
    virtual void SetEspecie(const QString &especie) = 0; // "NFE" or "CTE"
    virtual void SetCodigoFornecedor(double codigo) = 0;
    virtual void SetMultiCte(double conta, double objetoCusto, const QString &descricaoConta, const QString &descricaoObjeto) = 0;
    // The document text as stored; it is never changed by the import.
    virtual void SetXML(const QByteArray &texto) = 0;
    // Binds the document ("NFE", anything else a CT-e); refuses a document of another kind or layout.
    virtual void ExecutaWS(const QString &especie) = 0;
    // The issuer's CNPJ (or CPF) of the bound document.
    virtual QString CNPJEmitente() const = 0;
    virtual void HabilitaDesabilitaImpostoEntradaAutomatico() = 0;
    virtual void CarregaDadosNotaFiscal() = 0;
    // The batch's dates (dd/mm/yyyy) and entry category, then the category's exit handler.
    virtual void SetDatas(const QString &emissao, const QString &entrada) = 0;
    virtual void SetCategoria(const QString &categoria) = 0;
    virtual void edt_CategoriaEntradaExit() = 0;
    virtual void B_GravaClick() = 0;
    // Shows the window modally; returns when it closes.
    virtual void ShowModal() = 0;
};

using FabricaImportacaoXml = std::function<std::unique_ptr<JanelaImportacaoXml>(QObject *owner)>;
// Puts the import's factory in place and gives back the one it replaces.
FabricaImportacaoXml SetFabricaImportacaoXml(FabricaImportacaoXml fabrica);
// A new import window through the factory in place; without one: "Importação de XML não disponível.".
std::unique_ptr<JanelaImportacaoXml> CriaImportacaoXml(QObject *owner);

// One document chosen on the list: the stored text of KORVA_FIS.MDE_XMLNFE by key, bound as `especie`
// ("NFE"/"CTE"); an NF-e whose key the company already has as an entry invoice is refused, and its
// supplier is looked up by the issuer's CNPJ; then the window is shown modally.
void ImportaDocumentoXml(QObject *owner, double codigoEmpresa, const QString &ufEmpresa, const QString &chaveAcesso, const QString &especie);

} // namespace korva::entry_invoice
