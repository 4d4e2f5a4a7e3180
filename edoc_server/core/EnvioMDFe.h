#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/Tx2MDFe.h"
#include "edoc_server/core/EnvioNFe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_server {

// The MDF-e on the document-manager server: the readiness of the shipping list's invoices, the batch send and
// the reading of its answer, the situation each answer gives the manifest row, the consultation, resolve and
// discard of one manifest, the service status and the emission mode.
//
// As for the NF-e, every change of a manifest's situation is committed on its own and the intent comes first
// (the manifest in P, committed, before the batch is posted), so that a server that fails mid-batch leaves the
// manifests in P for the next resolve.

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
QStringList verificaSelecaoEnvioMDFe(korva::db::Connection &c, const QList<MDFeSelecionado> &selecao, QChar operacao,
                                     const FormaEmissaoMDFe &forma);

// The log line of a manifest's answer.
LinhaLog exibirRetornoMDFe(const edoc::TRetornoManager &r);

// --- the manifest row (each committed on its own; a failure raises its opening line, CR and the database's text)
void setarSituacaoMDFeProcessamento(korva::db::Connection &c, int idMdfe);
// Only for an answer in situation "A" (with its date and protocol), "E" (with the closing's date and protocol).
void setarSituacaoMDFeAutorizado(korva::db::Connection &c, const edoc::TRetornoManager &r);
void setarSituacaoMDFeEncerrado(korva::db::Connection &c, const edoc::TRetornoManager &r);
// D with the emission form back to 1.
void setarSituacaoMDFeDigitacao(korva::db::Connection &c, int idMdfe);
// G, outside the replication; the database's text alone on failure.
void setarSituacaoMDFeDenegado(korva::db::Connection &c, int idMdfe);
// C with the user, the cancellation XML and date ("dd/MM/yyyy HH:mm:ss"), outside the replication.
void setarSituacaoMDFeCancelado(korva::db::Connection &c, int idMdfe, const QString &xmlCancelamento, const QString &dataCancelamento);
// The emission form into the record and the row: the contingency's date (the server's) and reason with code 2,
// both cleared otherwise.
void setarFormaEmissaoMDFe(korva::db::Connection &c, edoc_manager::TMDFe &mdfe, const FormaEmissaoMDFe &forma);

// The status answer cut by its markers: the environment, the mode box's item (0 for exactly "Normal", else 1)
// and the authority's text.
struct StatusMDFe
{
    QString ambiente;
    int item = 0;
    QString sefaz;
};
StatusMDFe validarStatusMDFe(const QString &resposta);

// The keys of a send answer, in order: a line holding "999" or "CONTINGÊNCIA" names the key first, any other
// line after its first field.
QStringList chavesDoEnvioMDFe(const QString &resposta, const QString &delimitador);

// The sends, consultations and resolves of the MDF-e tab, with the console's client, form and log.
class EnvioMDFe
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    EnvioMDFe(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente, FormaEmissaoMDFe forma,
              korva::edoc_manager::ContextoTx2MDFe contexto, Log log);

    // The selection as one batch: refused (RecusaOperacao) while the server numbers the manifests itself; then
    // each manifest with the form, in P, its text built; the batch posted, each key of the answer consulted and
    // its answer applied. Returns the last answer processed. A failure while one answer is applied is logged in
    // red and the next one follows.
    edoc::TRetornoManager enviarLoteMDFe(const QList<MDFeSelecionado> &selecao);
    // The server's line for the key (the server's error raised).
    edoc::TRetornoManager consultarMDFe(const QString &chave, int idMdfe);
    // Consults and, while the server has not finished, resolves; applies the outcome; errors logged in red.
    edoc::TRetornoManager resolverMDFe(int idMdfe, const QString &chave, const QString &numero);
    void resolverMDFes(const QList<MDFeSelecionado> &selecao);
    void descartarMDFe(const QString &chave);
    // The XML and the situation the answer gives the manifest; "D" puts it back in typing and discards it only
    // with `descartar`.
    void tratarRetornoMDFe(const edoc::TRetornoManager &r, bool descartar);
    void recuperarXMLMDFe(const edoc::TRetornoManager &r);
    // The cancellation event's XML the server holds; empty when it has none or cannot answer.
    QString consultarXmlCancelamentoMDFe(const QString &chave);
    // "mdfe/status" read; the server's error raised.
    StatusMDFe consultarStatusMDFe();
    // "mdfe/modo?Modo=" with the description; the message of the change.
    QString alterarModoMDFe(const QString &descricao);
    bool numeracaoAutomatica();

    static QString caminhoConsultaEnvio(const QString &chave);
    static QString caminhoConsultaChave(const QString &chave);

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;
    QString descricao(const QString &letra);
    edoc::TRetornoManager leLinha(const QString &linha, int idMdfe, const QString &descricaoForma);
    void exibe(const edoc::TRetornoManager &r);

    korva::db::Connection &m_c;
    korva::edoc_manager::ClienteManager &m_cliente;
    FormaEmissaoMDFe m_forma;
    korva::edoc_manager::ContextoTx2MDFe m_contexto;
    Log m_log;
    QHash<QString, QString> m_descricoes;
};

} // namespace korva::edoc_server
