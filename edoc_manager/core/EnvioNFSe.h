#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/SelecaoNFe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}
namespace korva::edoc_manager {

class ClienteManager;

// The service invoices (NFS-e) on the document-manager server: the batch of RPS and the handling of each answer
// line, the reading of an NFS-e consultation line, the situation it gives the invoice, the resolve that looks an
// RPS up by its integration id and then by its number and series, the handle lookup, the discard and the e-mail.
//
// The town named in every request is the company's own (cidadeEmpresa), and the invoice goes to P,
// committed, before the batch is posted: a batch the server failed in the middle of leaves its invoices in P for
// the next resolve.

// The fields every NFS-e consultation asks for, in the order the reader reads them.
inline const QString CamposNFSe =
    QStringLiteral("nprotocolo,idintegracao,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc");

// An NFS-e consultation line, read in the order of CamposNFSe: the integration id is the invoice's id (raised when it
// is not a number); the situation word becomes a letter (AUTORIZADA A, CANCELADA C, DENEGADA G; REJEITADA,
// INUTILIZADA, REGISTRADA and PENDENTE D; ENVIADA and RECEBIDA, still at the town, P); `descricaoSituacao` is the
// letter; an empty reason takes it. The other fields as they stand.
edoc::TRetornoManager lerRetornoNFSe(const QString &linha, const QString &delimitador);
// The RPS number and series of an "already exists" answer ("... rps(N) e série(S)."); false when the line names none.
bool rpsJaExistente(const QString &linha, QString &numero, QString &serie);
// Whether a consultation's answer found the RPS (no "NENHUM" in it, compared in upper case).
bool nfseEncontrada(const QString &resposta);
// The e-mail action's refusal of the selection, empty when it may go on: the numbers of the NFS-e that are
// neither authorised nor cancelled, or no NFS-e at all.
QString recusaEmailNFSe(const QList<NFeSelecionada> &selecao);

// The rows of a selection query (Q_NFeSelecionada) as the operations take them, from its current row on; the query
// is left on its first row. None for a closed query.
QList<NFeSelecionada> notasDaSelecao(korva::dataset::DataSet *selecao);

// The NFS-e tab's list (Q_NFSe): the invoices of the key list given as `id_nota_fiscal`, with the mark (1 for an
// invoice in P or D), model, number, series, situation, recipient, dates, total and creating user, ordered by species,
// series and number.
QString SQLNFSe();

// The server's PDF of an NFS-e: "nfse/imprime" for the RPS (its town, number and series) and key, answering the
// address of the PDF ("url=1"); and the same printed by the server on its printer (empty: the server's own).
QString caminhoPdfNFSe(const QString &cidade, const QString &numero, const QString &serie, const QString &chave);
QString caminhoImpressaoNFSe(const QString &cidade, const QString &numero, const QString &serie, const QString &chave, const QString &impressora);

// The PDF the server answers for `caminho` (its address, then the file) written to `arquivo`; an answer with
// "EXCEPTION" raises, nothing written.
void baixarPdfManager(ClienteManager &cliente, const QString &caminho, const QString &arquivo);

// The printer of the RPS's printer line as the user's preferences give it (KORVA.USUARIO_PREFERENCIAS of the user's
// entity): its IMPRESSORA when the user has a row whose UTILIZA_IMPRESSAO_EDOC is neither 0 nor 1; else empty (no line).
QString impressoraRpsUsuario(korva::db::Connection &c);

class EnvioNFSe
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;
    // Asked when the server's answer shows an RPS the town rejected without returning its key: the clerk may enter
    // the key read at the town's portal. True when a key was applied at the server (the RPS is resolved again).
    using PedeChave = std::function<bool(const QString &numeroRps, const QString &serie)>;

    // Told of each invoice of a batch once its number and series are read, before its RPS is built (the native
    // console refreshes the invoice's row in its lists).
    using AoNumerar = std::function<void(qint64 idNotaFiscal)>;

    // The console's check of each answer of the send and the resolve for an expired certificate (its failure panel):
    // true when the answer reported one; the answer is then not read further.
    using VerificaCertificado = std::function<bool(const QString &resposta)>;

    EnvioNFSe(korva::db::Connection &c, ClienteManager &cliente, double codigoEmpresa, QString impressora, Log log,
              PedeChave pedeChave = {}, VerificaCertificado verificaCertificado = {});
    void aoNumerar(AoNumerar f) { m_aoNumerar = std::move(f); }

    // The selection sent as one batch of RPS and every answer line applied; the selection's numbers are brought up
    // to date. A failure of the post itself is raised (the invoices already in P stay there).
    void enviarLoteNFSe(QList<NFeSelecionada> &selecao);
    // Each invoice looked up by its integration id, then by its number and series, and applied; one the server
    // knows neither way goes back to typing. Errors are logged in red, row by row.
    void resolverNotasNFSe(const QList<NFeSelecionada> &selecao);
    // The RPS of the invoice withdrawn at the server.
    void descartarNFSe(double idNota);
    // The server's handle of the invoice's RPS.
    QString consultarHandleNFSe(double idNota);
    // One e-mail request per billing address of the recipient entity, in the whole-body form.
    void enviarEmailNFSe(int idNota, const QString &nomeDest, const QString &numero, double idEntidadeDest);

    QString consultarNFSePorHandle(const QString &handle);
    QString consultarNFSePorRps(const QString &numero, const QString &serie);
    QString consultarNFSePorIntegracao(const QString &idIntegracao);
    QString tratarNFSeJaExistente(const QString &linha);
    void tratarRetornoNFSe(edoc::TRetornoManager &r);

    const QString &cidade() const { return m_cidade; }

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;
    void exibe(const edoc::TRetornoManager &r, const QString &numero);
    // The answer line of one RPS of the batch turned into its consultation line (resolved at the server first).
    QString linhaDaResposta(const QString &linha, bool &fim);
    QString resolvePorHandle(const QString &handle);
    // Whether the console's check finds an expired certificate in the answer.
    bool certificadoVencido(const QString &resposta) const;

    korva::db::Connection &m_c;
    ClienteManager &m_cliente;
    double m_codigoEmpresa;
    QString m_impressora;
    Log m_log;
    PedeChave m_pedeChave;
    VerificaCertificado m_verificaCertificado;
    AoNumerar m_aoNumerar;
    QString m_cidade;
};

} // namespace korva::edoc_manager
