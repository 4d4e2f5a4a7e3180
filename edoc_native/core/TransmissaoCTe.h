#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/Tx2CTe.h"
#include "edoc_native/core/ConsoleNativo.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace korva::fiscal {
class TspdCTe;
}
namespace korva::db {
class Connection;
}

namespace korva::edoc_native {

// The native console's CT-e at the tax authority, one at a time through its own CT-e component: the checks
// and TX2 text of each, the synchronous authorisation, the situation each reply leaves, the consultation and
// "Resolve", and the cancellation by event together with the ERP's database cancellation.
//
// The order against the authority, which cannot be rolled back: the CT-e goes to P (committed) before it is
// sent; what the authority answers is recorded afterwards. A CT-e left in P by a crash or a rejection is
// brought in line by "Resolve". A cancellation's database side runs in one transaction that is committed only
// with the authority's confirmation (or, for a CT-e issued outside the system, which no event cancels, at once
// with its situation C); a refusal rolls it back and the CT-e stays in P.

// One CT-e of the selection, in the order the grid in front shows it.
struct CTeSelecionado
{
    double id_cte = 0;
    QString numero_documento;
    QString chave_acesso;
    QString situacao;
    int fechado = 0;
    int forma_emissao = 1;
};

class TransmissaoCTe
{
public:
    TransmissaoCTe(korva::db::Connection &c, korva::fiscal::TspdCTe &cte);

    // The progress log and the warning and error boxes of the console.
    std::function<void(const QString &texto, const QColor &cor)> log;
    std::function<void(const QString &texto)> aviso;
    std::function<void(const QString &texto)> erro;

    // The CT-e emission mode and contingency reason chosen in the console.
    TFormaEmissao forma;
    QString motivoContingencia;
    // The TX2 text's context (the technician's CSRT); the recipients' e-mail line is never written here.
    korva::edoc_manager::ContextoTx2CTe contexto;

    // "Envia": the selection checked for sending, then every CT-e sent in order.
    void transmitirCTe(const std::vector<CTeSelecionado> &selecao);
    // Each CT-e: checks (a CT-e that fails them is left out with its red lines and the next one follows), the
    // emission form and P written, the TX2 text converted, signed and sent, the reply recorded. A failure before
    // the authority answered ends the whole send (raised); one while recording ends only its CT-e (red line).
    // The last reply.
    korva::edoc::TRetornoManager enviarCTe(const std::vector<CTeSelecionado> &selecao);
    // The rules of a selection for "E" (send) or "R" (resolve); every failed rule is warned.
    bool validarSelecaoCTe(const std::vector<CTeSelecionado> &selecao, QChar operacao);

    // The CT-e's emission form and, in FS-DA, the contingency's date and reason; committed.
    void setarFormaEmissaoCTe(korva::edoc::TRetornoManager &retorno, double idCte);
    // The authorised XML stored on the CT-e (nothing for an empty text).
    void setarXMLCTe(const QString &xml, double idCte);
    // A reply's situation on its CT-e: A, G, C (with the package), P; D only when `digitacao`.
    void setarSituacaoCTe(const korva::edoc::TRetornoManager &retorno, bool digitacao);
    // The result line of a reply.
    void exibirRetornoCTe(const korva::edoc::TRetornoManager &retorno);

    // "Resolve": only in the Normal mode; each CT-e of the selection consulted and its situation recorded.
    void resolverCTeFacade(const std::vector<CTeSelecionado> &selecao);
    korva::edoc::TRetornoManager consultarCTe(const QString &chave, double idCte);
    korva::edoc::TRetornoManager resolverCTe(double idCte, const QString &chave);

    // Cancels one authorised CT-e with the dialog's justification; raises the error (after its box) when the
    // authority refuses it or a step fails, everything of the cancellation rolled back.
    void cancelarCTe(double idCte, const QString &justificativa);
    // Records the authority's acceptance (101 or 135) in the open transaction, without a commit; any other code
    // raises the reply's description. The code.
    QString validaRetornoCancelamentoCTe(const QString &protocolo, const QString &codigo, const QString &mensagem, const QString &justificativa,
                                         double idCte, const QString &dataCancelamento);

    // The trip's CT-e are sent only once the NF-e their trip orders carry are authorised (the list in front
    // has CT-e of trips).
    bool verificarNotasViagem = false;

    // After the last CT-e of a send: the e-mail of those the authority authorised, without the log.
    std::function<void(const std::vector<CTeSelecionado> &selecao)> emailAposAutorizacao;
    // After a send or a resolve that passed its checks: the cargo-insurance endorsement of the selection and of
    // the cancellations still pending at the insurer.
    std::function<void(const std::vector<CTeSelecionado> &selecao)> averbacao;

private:
    korva::edoc::TRetornoManager completar(const korva::edoc::TRetornoManager &origem, double idCte);
    void registra(const QString &texto, const QColor &cor = Qt::black);

    korva::db::Connection &m_c;
    korva::fiscal::TspdCTe &m_cte;
};

} // namespace korva::edoc_native
