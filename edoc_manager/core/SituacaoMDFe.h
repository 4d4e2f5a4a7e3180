#pragma once

#include "edoc/core/GravacaoSituacao.h"
#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/Tx2MDFe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// What both managers do the same way with a manifest: the emission form of the MDF-e tab, the selection and
// its checks before a send or a resolve, the log line of a result, and the situation each outcome gives the
// manifest's row. Every change of the row is committed on its own (with whatever the connection has open, as
// the ERP's blocks that end in COMMIT do); a failure raises its opening line, CR and the database's text.

// The emission form of the MDF-e tab's mode box: item 1 "Contingência" is code 2 "CONTINGENCIA", any other
// item code 1 "NORMAL"; with the contingency reason of the window.
struct FormaEmissaoMDFe
{
    int codigo = 1;
    QString descricao = QStringLiteral("NORMAL");
    QString motivo;
};
FormaEmissaoMDFe lerFormaEmissaoMDFe(int item, const QString &motivo);
// The items of the mode box on the MDF-e tab.
QStringList carregarModosMDFe();

// One manifest of the selection (key list 1).
struct MDFeSelecionado
{
    int idMdfe = 0;
    QString numero;
    QString chave;
    QString situacao;
    int sequencialRomaneio = 0;
    int formaEmissao = 1; // 1 normal, 2 contingency
};
// The manifests of key list 1 of KORVA.CLAUSULA_IN, in the order of their numbers.
QList<MDFeSelecionado> lerMDFeSelecionados(korva::db::Connection &c);

// The refusal of a manifest whose shipping list still has an outgoing NF-e that is neither authorised,
// cancelled nor typed in FS-DA contingency; empty when it may go.
QString verificarNotasMDFe(korva::db::Connection &c, const MDFeSelecionado &mdfe);
// The warnings of the send ('E') or resolve ('R') of the selection, each of the checks that fails, in order.
QStringList verificaSelecaoEnvioMDFe(const QList<MDFeSelecionado> &selecao, QChar operacao, const FormaEmissaoMDFe &forma);

// The checks of the selection before an action on authorised manifests: the warning that refuses it, empty
// when it may go ("Atenção! Selecione uma MDFe para prosseguir! " for none).
// Cancellation: only manifests whose situation begins with "A" or "E".
QString verificaSelecaoCancelamentoMDFe(const QList<MDFeSelecionado> &selecao);
// E-mail: only authorised ones.
QString verificaSelecaoReenviarEmailMDFe(const QList<MDFeSelecionado> &selecao);
// XML export: only those whose situation begins with "A" or "C".
QString verificaSelecaoExportaXMLMDFe(const QList<MDFeSelecionado> &selecao);
// The error box of a closing that failed.
QString mensagemErroEncerramentoMDFe();
// The e-mail addresses ('FA') of the manifest's parties, distinct: the recipients of its CT-e and NF-e, the
// recipient typed on its other documents and its issuer.
QStringList enderecosEmailMDFe(korva::db::Connection &c, int idMdfe);

// The log line of a manifest's result: green for a cancellation, a contingency registration, an authorisation
// or a closing; red for processing, typing and denial; black otherwise.
struct LinhaResultadoMDFe
{
    QString texto;
    QColor cor;
};
LinhaResultadoMDFe linhaResultadoMDFe(const korva::edoc::TRetornoManager &r);

// --- the manifest row: each change of situation by the transition table (edoc/core/GravacaoSituacao.h); one it
// refuses (a late answer on an authorised, closed, cancelled or denied MDF-e) leaves the row as it is and says why.
korva::edoc::ResultadoSituacao setarSituacaoMDFeProcessamento(korva::db::Connection &c, int idMdfe);
// P before the MDF-e is sent, only while its situation is `situacaoLida`, the selection's letter (any the table
// allows when empty): two consoles never send one MDF-e at once.
korva::edoc::ResultadoSituacao reservarMDFeParaEnvio(korva::db::Connection &c, int idMdfe, const QString &situacaoLida);
// P held by the console itself while the manifest's cancellation or closing is at the authority, an authorised
// one too.
korva::edoc::ResultadoSituacao reterMDFeEmProcessamento(korva::db::Connection &c, int idMdfe);
// Only for a result in situation "A" (with its date and protocol), "E" (with the closing's date and protocol).
korva::edoc::ResultadoSituacao setarSituacaoMDFeAutorizado(korva::db::Connection &c, const korva::edoc::TRetornoManager &r);
korva::edoc::ResultadoSituacao setarSituacaoMDFeEncerrado(korva::db::Connection &c, const korva::edoc::TRetornoManager &r);
// D with the emission form back to 1.
korva::edoc::ResultadoSituacao setarSituacaoMDFeDigitacao(korva::db::Connection &c, int idMdfe);
// G, outside the replication; the database's text alone on failure.
korva::edoc::ResultadoSituacao setarSituacaoMDFeDenegado(korva::db::Connection &c, int idMdfe);
// C with the user, the cancellation XML (the stored one kept when the text is empty) and date
// ("dd/MM/yyyy HH:mm:ss"), outside the replication.
korva::edoc::ResultadoSituacao setarSituacaoMDFeCancelado(korva::db::Connection &c, int idMdfe, const QString &xmlCancelamento,
                                                          const QString &dataCancelamento);
// The server console's records of an MDF-e from the manager's answer: as above, with the authorisation, closing
// and cancellation dates taken to the wall time of the MDF-e's state.
korva::edoc::ResultadoSituacao setarSituacaoMDFeAutorizadoPeloManager(korva::db::Connection &c, const korva::edoc::TRetornoManager &r);
korva::edoc::ResultadoSituacao setarSituacaoMDFeEncerradoPeloManager(korva::db::Connection &c, const korva::edoc::TRetornoManager &r);
korva::edoc::ResultadoSituacao setarSituacaoMDFeCanceladoPeloManager(korva::db::Connection &c, int idMdfe, const QString &xmlCancelamento,
                                                                     const QString &dataCancelamento);
// The emission form into the record and the row: the contingency's date (the server's) and reason with code 2,
// both cleared otherwise.
void setarFormaEmissaoMDFe(korva::db::Connection &c, TMDFe &mdfe, const FormaEmissaoMDFe &forma);
// The authorised document into ARQUIVO_MDFE; nothing for an empty text.
void setarXmlMDFe(korva::db::Connection &c, int idMdfe, const QString &xml);

// --- the MDF-e tab's lists (both managers show the same columns)
// The columns of every MDF-e list (alias M), `sel` the opening mark, up to the FROM.
QString SQLColunasMDFe(const char *sel);
// The manifests of key list 16 closed for editing, ticked, by number.
QString SQLListaMDFe();
// The manifests closed for editing of the shipping list's master list (the list itself without one) and of the
// trip CT-e, parameters sequencial_romaneio and id_cte_viagem, unticked, by number.
QString SQLMDFeRomaneioViagem();
// The selection (key list 1) with the list's columns, its authorisation's protocol and time, and what the
// cancellation dialogs read of a document (a manifest has no reader items nor physical reception).
QString SQLMDFeSelecionado();
// Whether the shipping list (through its master) or the trip CT-e has any manifest.
bool existeMDFeRomaneioViagem(korva::db::Connection &c, int sequencialRomaneio, int idCteViagem);

// --- a document carried by a manifest
// The manifests that carry the NF-e (`id_cte` 0) or the CT-e (`id_nota_fiscal` 0), parameters ID_CTE and
// ID_NOTA_FISCAL: ID_MDFE, SITUACAO_MDFE and DESCRICAO_SITUACAO, those the authority still holds open (neither
// in typing nor cancelled) first.
QString SQLMDFeDocumentos();
// The first manifest of that list when the authority still holds it open: its situation's description.
struct MDFeAtivo
{
    int idMdfe = 0;
    QString situacao;
    QString descricao;
};
std::optional<MDFeAtivo> mdfeAtivoDoDocumento(korva::db::Connection &c, int id_cte, int id_nota_fiscal);
// Whether a manifest still open at the authority carries the document: then the document may not be cancelled.
bool possuiMDFeAtivo(korva::db::Connection &c, int id_cte, int id_nota_fiscal);
// The cancellations' refusals, naming the manifest's situation.
QString avisoNFeEmMDFeAtivo(const MDFeAtivo &mdfe);
QString avisoCTeEmMDFeAtivo(const MDFeAtivo &mdfe);

} // namespace korva::edoc_manager
