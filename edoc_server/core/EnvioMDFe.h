#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/SituacaoMDFe.h"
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

// The form, the selection and its checks are the managers' (edoc_manager/core/SituacaoMDFe.h).
using korva::edoc_manager::carregarModosMDFe;
using korva::edoc_manager::FormaEmissaoMDFe;
using korva::edoc_manager::lerFormaEmissaoMDFe;
using korva::edoc_manager::lerMDFeSelecionados;
using korva::edoc_manager::MDFeSelecionado;
using korva::edoc_manager::verificarNotasMDFe;
// The warnings of the send ('E') or resolve ('R') of the selection, each of the checks that fails, in order.
QStringList verificaSelecaoEnvioMDFe(korva::db::Connection &c, const QList<MDFeSelecionado> &selecao, QChar operacao,
                                     const FormaEmissaoMDFe &forma);

// The log line of a manifest's answer.
LinhaLog exibirRetornoMDFe(const edoc::TRetornoManager &r);

// --- the manifest row: the managers' setters (edoc_manager/core/SituacaoMDFe.h)
using korva::edoc_manager::setarFormaEmissaoMDFe;
using korva::edoc_manager::setarSituacaoMDFeAutorizado;
using korva::edoc_manager::setarSituacaoMDFeCancelado;
using korva::edoc_manager::setarSituacaoMDFeDenegado;
using korva::edoc_manager::setarSituacaoMDFeDigitacao;
using korva::edoc_manager::setarSituacaoMDFeEncerrado;
using korva::edoc_manager::setarSituacaoMDFeProcessamento;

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
