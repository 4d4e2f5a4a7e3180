#pragma once

#include "edoc_manager/core/CancelamentoBanco.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_native/core/ConsoleNativo.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korva::fiscal {
class TspdNFe;
class TspdNFCe;
class TspdComponent;
}
namespace korva::db {
class Connection;
}

namespace korva::edoc_native {

// The native console's NF-e at the tax authority: the batch sent from the selection (TX2, conversion,
// signature, post, receipt), each protocol turned into the NF-e's situation, protocol and processed XML,
// the resolve of what stayed in processing, the cancellation by event with the ERP's database
// cancellation, the EPEC completion and the voiding of a range.
//
// The order against the authority, which cannot be rolled back: the intent is committed first (the NF-e
// in P, and the batch's receipt number as soon as the batch is received), then the authority is called,
// then the result is recorded. A crash or a lost network between the two leaves the NF-e in P with its
// receipt: "Resolve" consults the receipt (the whole batch) or the NF-e by its key and records what the
// authority knows. A cancellation is recorded only together with the ERP's database cancellation, in one
// commit after the authority confirmed it; "Resolve" of an NF-e the authority shows cancelled runs both.

// --- The selection ----------------------------------------------------------------------------------------

// One NF-e of this session's selection (key list 1 of KORVA.CLAUSULA_IN).
struct NFeSelecionada
{
    int id_nota_fiscal = 0;
    QString numero_documento;
    QString serie;
    QString situacao;
    QString chave_acesso;
    int forma_emissao = 1;
    int tipo_documento = 1;
    QString numero_recibo;
    QString arquivo_nfe;
    double codigo_empresa = 0;
};
// The selected NF-e, read once, by issue date, series and number.
std::vector<NFeSelecionada> lerNFeSelecionadas(korva::db::Connection &c);

// The selection as the managers' shared checks read it (edoc_manager/core/SelecaoNFe.h: printing, export,
// e-mail, observations, cancellation).
QList<korva::edoc_manager::NFeSelecionada> selecaoGerenciador(const std::vector<NFeSelecionada> &selecao);

// The cancellation check of a selection.
struct VerificacaoCancelamento
{
    // The NF-e whose order has a return occurrence: each announced, none cancelled.
    QStringList informacoes;
    // The warning that stops the cancellation; empty when it goes on.
    QString aviso;
    // The NF-e to cancel, in the selection's order.
    std::vector<NFeSelecionada> notas;
};
// The shared check with the return occurrences read from the database (VerificaBO), the console's
// cattle-order flags `apuracaoAbateFechada` and `guiaRecolhimento`, and no SCAN rule (the mode box offers no
// SCAN). The refused NF-e are listed by number, joined by ",".
VerificacaoCancelamento verificaSelecaoCancelamento(korva::db::Connection &c, const std::vector<NFeSelecionada> &selecao, bool apuracaoAbateFechada,
                                                    bool guiaRecolhimento);

// A shipping list with a remittance on behalf of a buyer still without the buyer's sale key: an order of the
// list, neither cancelled nor returned, of a category that demands the key, whose buyer's sale has no key or
// whose list's remittance is not closed. Nothing of such a list is sent; a database error goes to `log` in
// red and lets the send go on.
bool remessaSemChaveAdquirente(korva::db::Connection &c, int sequencialRomaneio, const std::function<void(const QString &, const QColor &)> &log);
// The red line of a list refused by remessaSemChaveAdquirente.
QString avisoRemessaSemChaveAdquirente();

// --- Replies and situations -------------------------------------------------------------------------------

// The first 100 characters of the name of a situation letter (empty for none).
QString descricaoSituacaoNFe(korva::db::Connection &c, const QString &letra);

// A protocol of the authority (status code in `situacao`, reason in `descricaoSituacao`) as the record the
// setters read: the key's parts, the EPEC flag, the code and reason, the letter and its name. A status
// that is not a number raises "Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! ".
korva::edoc::TRetornoManager completarRetornoManager(korva::db::Connection &c, const korva::edoc::TRetornoManager &origem, double id);

// A consultation's reply as the reader reads it; a reply the reader refuses that still carries a status gives
// its status, protocol, key (`tagChave`: "chNFe", "chCTe") and reason by plain search. No key: `chave`.
korva::edoc::TRetornoManager lerRetornoConsulta(const QString &resposta, const QString &chave, const QString &tagChave);

// Whether the protocol's reason registers the NF-e in the contingency `modo` ("FS-DA", "CONTINGENCIA",
// "DPEC", "EPEC"; none for any other mode).
bool registroContingencia(const QString &modo, const QString &motivo);

// The setters: one statement each, committed (inside an open transaction they wait for its commit). A
// database error raises the setter's text, a line break and the database's message.
// Each change of situation by the transition table (edoc/core/GravacaoSituacao.h): one the table refuses (a late
// answer on an authorised, cancelled or denied NF-e) leaves the row as it is and says why.
korva::edoc::ResultadoSituacao setarSituacaoNFeProcessamento(korva::db::Connection &c, double id);
// P before the NF-e is sent, only while its situation is `situacaoLida`, the selection's letter (any the table
// allows when empty): two consoles never send one NF-e at once.
korva::edoc::ResultadoSituacao reservarNFeParaEnvio(korva::db::Connection &c, double id, const QString &situacaoLida);
// Only when `situacao` is "A": the authorisation's protocol and date ("dd/MM/yyyy HH:mm:ss").
korva::edoc::ResultadoSituacao setarSituacaoNFeAutorizada(korva::db::Connection &c, const QString &protocolo, const QString &dataAutorizacao,
                                                          const QString &situacao, double id);
// G, and the database's denial of the document.
korva::edoc::ResultadoSituacao setarSituacaoNFeDenegada(korva::db::Connection &c, double id);
korva::edoc::ResultadoSituacao setarSituacaoNFeDigitacao(korva::db::Connection &c, double id);
// Not replicated.
void setarReciboNFe(korva::db::Connection &c, int id, const QString &recibo);
// Nothing for an empty text.
void setarXmlNFe(korva::db::Connection &c, int id, const QString &xml);

// The answers of the cancellation dialog (or of `dadosCancelamento`), read by every cancellation.
using RespostasCancelamento = korva::edoc_manager::RespostasCancelamento;

// The consultation that follows a cancellation event as `leitor` reads it; a reply the reader cannot read
// that holds the event's registration (135) gives the cancellation from its infEvento part (protocol,
// situation by its status, reason, date); any other unreadable reply raises the reader's error.
korva::edoc::TRetornoManager lerConsultaCancelamento(const QString &consulta,
                                                    const std::function<korva::edoc::TRetornoManager(const QString &)> &leitor);

// --- The console's work against the authority -------------------------------------------------------------

class TransmissaoNFe
{
public:
    TransmissaoNFe(korva::db::Connection &c, korva::fiscal::TspdNFe &nfe);

    // The progress log, the warning and error boxes and the Yes/No question of the console.
    std::function<void(const QString &texto, const QColor &cor)> log;
    std::function<void(const QString &texto)> aviso;
    std::function<void(const QString &texto)> erro;
    std::function<bool(const QString &texto)> pergunta;
    // The wait between receipt consultations (milliseconds); the thread sleeps unless a test gives another.
    std::function<void(int ms)> aguardar;

    int intervaloConsulta = 5000;
    int numeroTentativas = 2;
    // The emission mode and contingency reason chosen in the console.
    TFormaEmissao forma;
    QString motivoContingencia;
    // The delimiter of the replies' exception test.
    QString delimitador;
    // The TX2 text's context (environment, printer, CSRT).
    korva::edoc_manager::ContextoTx2NFe contexto;
    RespostasCancelamento respostas;
    // The console's NFC-e component while it manages a consumer invoice (model 65): its cancellation goes
    // through it.
    korva::fiscal::TspdNFCe *nfce = nullptr;

    // One batch of the selection: each NF-e set to P with its TX2 text, the batch converted, signed and
    // sent, the receipt consulted (after 5000 ms, then up to `numeroTentativas` times more every
    // `intervaloConsulta` ms while not processed), the receipt and processed XML stored, each protocol
    // applied to the NF-e of its key. The last protocol's record.
    korva::edoc::TRetornoManager enviarLoteNFe(const std::vector<NFeSelecionada> &selecao);
    // One NF-e alone after its EPEC registration: sent as a normal authorisation.
    korva::edoc::TRetornoManager enviarNFeIndividual(int id);
    korva::edoc::TRetornoManager processarRetornoManager(int id, const korva::edoc::TRetornoManager &protocolo, const QString &modo);
    void setarSituacaoNFePorRetorno(const korva::edoc::TRetornoManager &retorno, bool enviaEpec);
    // The result line of a record in the log.
    void exibirRetornoNFe(const korva::edoc::TRetornoManager &retorno, const QString &prefixo);

    // "Resolve": only in the Normal mode; a batch whose receipt several NF-e in P share is consulted whole
    // (after the question), else each NF-e by its key (one without a key goes back to typing).
    // False when nothing was resolved: a mode other than Normal or a selection the check refuses (the warnings
    // given); the steps that follow a resolve run only after one that ran.
    bool resolverNFeFacade(const std::vector<NFeSelecionada> &selecao);
    korva::edoc::TRetornoManager consultarNFe(const QString &chave, double id);
    korva::edoc::TRetornoManager resolverNFe(int id, const QString &chave, const korva::edoc::TRetornoManager &origem);

    // The answers of the dialog given by a caller without it.
    void dadosCancelamento(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                           int sequencial_pedido_destino, bool cancelamento_nota);
    // Cancels one authorised NF-e by its event (the answers above). `selecionada`: its row of the selection
    // (its reception and destination order in the several-documents mode).
    void cancelarNFe(const NFeSelecionada &selecionada, int utilizaNfe);
    // The ERP's database cancellation (korva_nfe.pkg_nota_fiscal.cancelar_nfe), translated on refusal; no commit.
    void cancelarNFePacote(const NFeSelecionada &selecionada, const QDateTime &dataCancelamento);
    // Records C with the cancellation's protocol, date ("dd/MM/yyyy HH:mm:ss") and event XML, not replicated,
    // with the database cancellation in the same commit unless it already ran in the open transaction.
    void setarSituacaoNFeCancelada(const NFeSelecionada &selecionada, const QString &protocoloCancelamento, const QString &dataCancelamento,
                                   const QString &xmlDestinatario, bool cancelamentoExecutado = false);
    // The cancellation of a company that does not issue NF-e: the database cancellation alone.
    void cancelarNotaSemEvento(const NFeSelecionada &selecionada);

    // The EPEC contingency completed: the stored NF-e of the selection sent in one batch, each protocol applied.
    korva::edoc::TRetornoManager enviar_nfeEpec_completo(const std::vector<NFeSelecionada> &selecao);

    // Voids a range of numbers at the authority.
    korva::edoc::TRetornoManager InutilizarNFe(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                               const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa);

private:
    // The selection's NF-e of a batch's protocols: receipt and XML stored, each protocol applied.
    korva::edoc::TRetornoManager aplicarRecibo(const korva::edoc::TRetornoRecibo &recibo, const std::vector<NFeSelecionada> &notas,
                                               const QString &numeroRecibo, bool enviaEpec);
    korva::edoc::TRetornoRecibo consultarRecibo(const QString &recibo, int quantidade);
    // The processed document of the key the component kept (<key><sufixo>), with or without a folder to write it into;
    // `componente` another component than the NF-e's (the NFC-e's).
    QString lerArquivo(const QString &chave, const char *sufixo, const korva::fiscal::TspdComponent *componente = nullptr) const;
    void registra(const QString &texto, const QColor &cor = Qt::black);

    korva::db::Connection &m_c;
    korva::fiscal::TspdNFe &m_nfe;

public:
    // Each NF-e of a batch once it is in processing, before its text is built (the console refreshes its lists).
    std::function<void(int idNota)> notaNoLote;
};

} // namespace korva::edoc_native
