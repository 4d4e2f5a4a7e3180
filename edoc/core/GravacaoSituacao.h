#pragma once

#include "edoc/core/SituacaoDocumento.h"
#include "platform/db/Params.h"

#include <QString>

#include <functional>
#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::edoc {

// Every change of an electronic document's situation is written here: one conditional statement that changes
// the row only where its present situation allows the change (TabelaMudancas), its changed rows checked. An
// answer of the authority that arrives late (a duplicate's 204, a rejection, a batch still in processing)
// thus never moves an authorised, cancelled or denied document back.

// Where a kind of document keeps its situation.
struct TabelaDocumento
{
    const char *tabela; // "KORVA_NFE.NOTA_FISCAL"
    const char *chave;  // its key column, bound as :ID_DOCUMENTO
    const char *coluna; // the situation's column
    const char *nome;   // "NF-e", as the messages name it
    // Letters of the table's own that stand for "being keyed in" (the coupon issued at the point of sale,
    // "I", not yet sent); empty for none.
    const char *comoDigitacao = "";
};

// The NF-e and the NFS-e (one table), the CT-e, the MDF-e and the NFC-e of the point of sale.
extern const TabelaDocumento DocumentoNFe;
extern const TabelaDocumento DocumentoCTe;
extern const TabelaDocumento DocumentoMDFe;
extern const TabelaDocumento DocumentoNFCe;

struct ResultadoSituacao
{
    bool gravada = false;
    // The row's situation when the change was not written; none when there is no such row.
    std::optional<SituacaoDocumento> atual;
    // Why the document kept its situation; empty when the change was written.
    QString aviso;
    explicit operator bool() const { return gravada; }
};

// Runs the statement and gives the rows it changed; the connection's execute() by default.
using ExecutaSituacao = std::function<int(korva::db::Connection &, const QString &, const korva::db::Params &)>;

// Sets `para` on the document `id` together with `atribuicoes` (assignments "COLUNA = :NOME, ...", bound
// from `params`), only when the change from the row's situation is allowed; a row without a situation is
// being keyed in. Keeping the situation a row has is allowed (its other columns are written again), except
// for an authorised document: it keeps its protocol, date and XML; the same authorisation again (the same
// NUMERO_PROTOCOLO, or one for a row without it) only fills the assigned columns the row lacks, and any other
// (no protocol, another protocol) is refused like a change the table does not allow. A change refused is
// written to the application's log and leaves the row untouched.
ResultadoSituacao GravaSituacao(korva::db::Connection &c, const TabelaDocumento &t, double id, SituacaoDocumento para,
                                const QString &atribuicoes = {}, korva::db::Params params = {}, const ExecutaSituacao &executa = {});

// Whether the document's present situation allows the change to `para`: for what must happen before the
// change and only when it will be made (withdrawing a rejected document from the server). The change itself
// is checked again when it is written.
bool PodeGravarSituacao(korva::db::Connection &c, const TabelaDocumento &t, double id, SituacaoDocumento para);

// The document set in processing (P) to be sent, only when its situation is still the one the selection
// showed (`lida`, its letter): of two consoles sending it at once, one sends it and the other is told that
// it changed meanwhile. An empty `lida` takes any situation the table allows.
ResultadoSituacao ReservaParaEnvio(korva::db::Connection &c, const TabelaDocumento &t, double id, const QString &lida,
                                   const QString &atribuicoes = {}, korva::db::Params params = {});

// The console's own hold, never an answer's: a document, an authorised one too, set in processing while its
// cancellation is at the authority or while the card sale of an authorised invoice waits for its capture; the
// cancellation's answer or the next resolve settles it. The one change from A the table does not list.
ResultadoSituacao RetemEmProcessamento(korva::db::Connection &c, const TabelaDocumento &t, double id, const QString &atribuicoes = {},
                                       korva::db::Params params = {});

// The condition (SQL, for the WHERE of the document's row) under which the document's XML column may be
// written: never over the processed document (`raiz`: "nfeProc", "cteProc", "mdfeProc") of an authorised one;
// what a row holds otherwise (nothing, the document as signed) may be replaced.
QString CondicaoXmlGravavel(const TabelaDocumento &t, const char *colunaXml, const char *raiz);

// Whether the document `id`'s XML column would take a document now (CondicaoXmlGravavel): an answer that cannot
// be written there (a late one for an authorised document that holds its processed XML) is neither fetched nor
// checked, only left as it came.
bool XmlGravavel(korva::db::Connection &c, const TabelaDocumento &t, double id, const char *colunaXml, const char *raiz);

} // namespace korva::edoc
