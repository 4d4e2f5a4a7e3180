#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::payables {

// The occurrences of a payable title (korva_fin.historico_ocorrencia): dated, user-stamped events of a
// type of the catalogue korva_fin.ocorrencia_pagar, some of which update the title in the database.

// Whether the session's user may use the occurrence type (PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO).
bool PermissaoOcorrencia(korva::db::Connection &c, const QVariant &tipo);

// A type of the catalogue as the dialog reads it.
struct TipoOcorrencia
{
    bool existe = false;
    QString descricao;
    QString tipoComplemento;   // "D" a date, "C" a text, "V" none to type
    QString campoModificacao;  // "U" the title's number, "R" its bank number, "G" nothing to type
    bool pedeComplemento = false;
    bool atualizaTitulo = false;
    bool permitido = false;
};
TipoOcorrencia LeTipoOcorrencia(korva::db::Connection &c, const QVariant &tipo);

// "Operação não permitida! Usuário: "<user>", não tem permissão na oocorrencia a pagar: "<type>".  Por favor, verifique!"
QString MensagemSemPermissaoOcorrencia(const QString &usuario, const QString &descricao);

// How the complement edit is set for a type (DBEdit1Exit).
struct ComplementoOcorrencia
{
    enum Cor { Janela, Menu, Botao };
    bool habilitado = false;
    Cor cor = Menu;
    QString mascara;          // the edit mask, empty for none
    bool define = false;      // COMPLEMENTO takes `valor`
    QString valor;
};
ComplementoOcorrencia ConfiguraComplemento(const TipoOcorrencia &tipo, const QString &numeroTitulo, const QString &numeroTituloBanco);

// The statements of the detail window's occurrence list (:sequencial_titulo_pagar) and its updates.
QString SQLHistoricoOcorrencia();
QString SQLInsereOcorrencia();
QString SQLAlteraOcorrencia();
QString SQLExcluiOcorrencia();

// A new occurrence: key from the sequence, the title, the user, the server's day and time.
void Q_HistoricoOcorrenciaAfterInsert(korva::dataset::Query &ocorrencia, const korva::dataset::DataSet &titulo);

// The save checks: the user's permission for the type, then a complement. A refusal shows its message,
// runs `foco` (the dialog's type edit) and aborts.
void Q_HistoricoOcorrenciaBeforePost(korva::dataset::Query &ocorrencia, const std::function<void()> &foco = {});

// The checks of the delete button before the title is saved and the row deleted: the employee's delete
// right, the permission for the type, and the occurrences of a logistics occurrence. A refusal shows its
// message and aborts.
void VerificaPermissaoExclusaoOcorrencia(korva::dataset::Query &ocorrencia);

// The checks of the delete itself (Q_HistoricoOcorrenciaBeforeDelete): an occurrence the fixed-day due
// rule generated is never deleted here, and title-updating occurrences go newest first.
void Q_HistoricoOcorrenciaBeforeDelete(korva::dataset::Query &ocorrencia);

} // namespace korva::payables
