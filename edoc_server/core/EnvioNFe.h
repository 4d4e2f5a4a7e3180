#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GravaNaNota.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_server {

// The NF-e on the document-manager server: the batch send and the reading of its answer lines, the
// situation each answer gives the invoice row, the consultation, resolve and discard of one NF-e, the
// service status and the emission mode.
//
// Every change of an invoice's situation is committed with what goes with it (the authorisation with its date,
// protocol and XML; the rejection with the emission type back to normal), or not at all; the answers of one batch
// in one commit, so that one that fails to record is left alone and the others are kept. The
// intent is recorded before the server is asked (the invoice in P, committed), so that a server that fails
// mid-batch, or a connection lost after the post, leaves every invoice in P: the next resolve asks the
// server where each stands and settles it.

// A line of the progress log.
using korva::edoc_manager::LinhaLog;

// The emission mode of the mode box and the contingency reason chosen.
struct FormaEmissaoAtual
{
    QString nome = QStringLiteral("Normal"); // "Normal", "FS-DA", "SVC-AN", "SVC-RS", "EPEC"
    int codigo = 1;
    QString motivo;
};
// The mode of the box's entry: item 1 FS-DA (5); text "SVC-AN" 6, "SVC-RS" 7, "EPEC" 4; anything else Normal (1).
FormaEmissaoAtual formaEmissaoSelecionada(int item, const QString &texto, const QString &motivo);

// A refusal the window shows in a box (a warning, or an error box) before it stops the action silently.
class RecusaOperacao : public korva::core::Exception
{
public:
    RecusaOperacao(const QString &mensagem, bool erro) : korva::core::Exception(mensagem), m_erro(erro) {}
    bool erro() const { return m_erro; }

private:
    bool m_erro;
};

using korva::edoc_manager::gravaNaNota;

// --- an answer line of the server

// The situation letter of the server's word (compared in upper case) for the answer's return text; `aba` the
// tab ("MDFe" adds its own rule).
QString situacaoDaPalavra(const QString &palavra, const QString &descricaoRetorno, bool epec, const QString &aba);
// Whether the answer line says the document was registered in the contingency of `modo`.
bool registradoEmContingencia(const QString &modo, const QString &linha);
// (The answer of a document so registered: edoc::marcarRegistradoEmContingencia.)
// The answer line of a consultation, in the order of its fields (protocol, key, code, text, situation, e-mail
// sent, addresses, cancellation date, authorisation date, number, series, cancellation protocol, on the MDF-e
// tab the closing date and protocol, then the processed XML). `descricao` gives a letter's description.
edoc::TRetornoManager lerRetornoManager(const QString &linha, double idDocumento, const QString &delimitador, const QString &aba,
                                        const std::function<QString(const QString &letra)> &descricao);
// The description of a situation letter (korva_nfe.descricao_situacao, first 100 characters).
QString descricaoSituacao(korva::db::Connection &c, const QString &letra);
// The log line of an NF-e's answer (edoc_manager/core/SituacaoNFe).
using korva::edoc_manager::exibirRetornoNFe;

// --- the invoice row (the setters both consoles share: edoc_manager/core/SituacaoNFe)
using korva::edoc_manager::setarNFeProcessamento;
using korva::edoc_manager::setarNFeAutorizada;
using korva::edoc_manager::setarNFeDenegada;
using korva::edoc_manager::setarNFeCancelada;
// D and the emission type back to normal (1), in one commit.
korva::edoc::ResultadoSituacao setarNFeDigitacaoNormal(korva::db::Connection &c, double idNota);
void setarNFeDigitacao(korva::db::Connection &c, double idNota);
using korva::edoc_manager::setarFormaEmissaoNFe;
void validarRegraTransportadora(korva::db::Connection &c, double idNota);

// --- the service status and the mode
struct StatusServico
{
    QString ambiente, modo, scan, sefaz;
};
// The status answer cut by its markers ("AMBIENTE=", "MODOATUAL=", "SCAN=", "NORMAL=", "[Estatística]").
StatusServico validarStatus(const QString &resposta);
// The mode box's entry for the server's mode word: 0 Normal, 1 FSDA or FS, 2 SVCAN or SVCRS, 3 EPEC; -1 any other.
int itemModoDaPalavra(const QString &palavra);
// The server's word for a mode name ("FS-DA" FSDA, "SVC-AN" SVCAN, "SVC-RS" SVCRS, others as they are).
QString palavraModoServidor(const QString &nome);
// The text of a mode-change answer after its first delimiter, trimmed.
QString validarModo(const QString &resposta, const QString &delimitador);
// The information after a mode change.
QString mensagemModoAlterado(const QString &nome);

namespace internal {
// A form value as the server's requests carry it (percent-encoded).
QString codificaUrl(const QString &valor);
// A text of the status answer with "|" and ";" as blanks, trimmed.
QString limpaStatus(const QString &texto);
// The text up to `marcador` (all of it without one); the text after `marcador` and `pular` more characters
// (empty without the marker).
QString ate(const QString &texto, const QString &marcador);
QString depois(const QString &texto, const QString &marcador, int pular);
} // namespace internal

// The sends, consultations and resolves of the console, with its client, its mode and its log.
class EnvioNFe
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    EnvioNFe(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente, FormaEmissaoAtual modo,
             korva::edoc_manager::ContextoTx2NFe contexto, Log log);

    // The selection sent as one batch: refused (RecusaOperacao) while the server numbers the documents itself,
    // or on the purchase-order tab (`abaOrdemCompra`) for entry and return invoices together; then each invoice
    // in P, its text built, the batch posted, read back by its number and every answer line applied. The
    // selection's numbers and keys are brought up to date. Returns the last answer processed.
    edoc::TRetornoManager enviarLoteNFe(QList<korva::edoc_manager::NFeSelecionada> &selecao, bool abaOrdemCompra);
    // The answer of one invoice: the line read (or, `consultarNovamente`, a fresh consultation by key), and the
    // contingency the line reports in the console's mode.
    edoc::TRetornoManager processarRetornoManager(double idNota, const QString &chave, bool consultarNovamente, const QString &linha);
    // The situation the answer gives the invoice; an EPEC document still pending is withdrawn and sent again
    // ignoring the mode when `reenvioPermitido`.
    void tratarRetornoNFe(edoc::TRetornoManager &r, bool reenvioPermitido);
    edoc::TRetornoManager reenviarNFeIgnorandoModo(double idNota, const QString &chave);
    // The server's line for the key. The server's error is raised, never read as a document.
    edoc::TRetornoManager consultarNFe(const QString &chave, double idNota);
    // Consults and, while the server has not finished, resolves; applies the outcome. Errors are logged in red.
    edoc::TRetornoManager resolverNFe(double idNota, const QString &chave, const QString &numero);
    // Every invoice of the selection resolved (one without a key straight back in typing); `aoPassar` runs
    // before each one.
    void resolverNFes(const QList<korva::edoc_manager::NFeSelecionada> &selecao, const std::function<void()> &aoPassar = {});
    void descartarNFe(const QString &chave);

    // "nfe/modo?GetConfig=1": whether the server numbers the NF-e itself.
    bool numeracaoAutomatica();

    // The batch consultation's and the key consultation's requests.
    static QString caminhoConsultaLote(qint64 lote);
    static QString caminhoConsultaChave(const QString &chave);

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;
    QString descricao(const QString &letra);
    QString numeroDe(double idNota) const;
    LinhaLog linhaDe(const edoc::TRetornoManager &r, double idNota) const;
    void exibe(const edoc::TRetornoManager &r, double idNota);
    // What the answer needs from the server before it is recorded: the authorisation's or the cancellation's XML
    // (returned), the withdrawal of a rejected document that goes back to typing here.
    QString prepararRetorno(const edoc::TRetornoManager &r);
    // The situation the answer gives the invoice, in the open transaction, with `xml` from prepararRetorno; the
    // lines of a change the table refuses go to `linhas`. Whether the document is an EPEC one to send again.
    bool gravarRetorno(const edoc::TRetornoManager &r, const QString &xml, QList<LinhaLog> &linhas);
    // An EPEC document still pending withdrawn and sent again ignoring the mode.
    void reenviarEpec(const edoc::TRetornoManager &r);
    QString xmlAutorizado(const edoc::TRetornoManager &r);
    // Posts the batch (after logging `passo`) and answers its consultation by the batch's number.
    QString postaLote(const QStringList &lote, qint64 numeroLote, const QString &passo);

    korva::db::Connection &m_c;
    korva::edoc_manager::ClienteManager &m_cliente;
    FormaEmissaoAtual m_modo;
    korva::edoc_manager::ContextoTx2NFe m_contexto;
    Log m_log;
    QHash<QString, QString> m_descricoes;
    QHash<qint64, QString> m_numeros;
};

} // namespace korva::edoc_server
