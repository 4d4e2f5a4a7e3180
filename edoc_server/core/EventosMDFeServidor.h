#pragma once

#include "edoc_manager/core/EventosMDFe.h"
#include "edoc_server/core/EnvioMDFe.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korva::edoc_server {

// The events of an authorised MDF-e on the document-manager server (cancellation, closing, inclusion of a
// driver), its e-mail to the parties of the documents it carries and the export of its XML; with the checks
// of the selection each of them asks first.

// The checks of the selection, the closing's error box and the e-mail addresses of a manifest's parties are
// the managers' (edoc_manager/core/SituacaoMDFe.h).
using korva::edoc_manager::enderecosEmailMDFe;
using korva::edoc_manager::mensagemErroEncerramentoMDFe;
using korva::edoc_manager::verificaSelecaoCancelamentoMDFe;
using korva::edoc_manager::verificaSelecaoExportaXMLMDFe;
using korva::edoc_manager::verificaSelecaoReenviarEmailMDFe;

// Observations: only manifests in typing.
QString verificaSelecaoObservacoesMDFe(const QList<MDFeSelecionado> &selecao);

// The preview of a selection: the files fetched (in the selection's order), the numbers skipped (joined by
// ", "), the warning to show, and the merged file (empty when nothing was fetched).
struct PreviewMDFe
{
    QStringList arquivos;
    QString pulados;
    QString aviso;
    QString juntado;
};

class EventosMDFe
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;
    using Aviso = std::function<void(const QString &texto)>;

    // `envio` consults the manifest after its closing; `aviso` shows the refusals of a manifest by its situation.
    EventosMDFe(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente, EnvioMDFe &envio, Log log, Aviso aviso);

    // The cancellation of each manifest with the justification given. A manifest not authorised is refused
    // with a warning and the next one follows; one authorised goes to P and, answered 135, to C with the
    // protocol, the justification and the user, all in the request's transaction. Any other answer raises its
    // message and leaves the manifest in P (resolved later). Returns the message of the last answer.
    QString cancelarMDFe(const QList<MDFeSelecionado> &selecao, const QString &justificativa);
    // The closing of each manifest at its last unloading town (or at `local` when given); the manifest in E
    // when the consultation after the request says so. A failure raises its text.
    void encerrarMDFe(const QList<MDFeSelecionado> &selecao, const std::optional<korva::edoc_manager::LocalEncerramentoMDFe> &local = {});
    // The inclusion of the employee `codigoFuncionario` as a driver of each manifest, each with its next event
    // sequence, and its row among the manifest's drivers once the server accepted it. An employee not found is
    // logged in red; a manifest not authorised stops the loop with a warning.
    void inserirCondutorMDFe(const QList<MDFeSelecionado> &selecao, int codigoFuncionario);

    // The e-mails of each manifest, one request per address; a failure is logged in red and ends that manifest.
    void gerenciaReenvioEmailsMDFe(const QList<MDFeSelecionado> &selecao);
    void enviarEmailMDFe(const QString &chave, int idMdfe, const QString &numero);
    // The XML of the manifest into `pasta`/<key>.xml; a failure raises "Problemas ao exportar XML!" CR and its text.
    QString exportarXmlMDFe(const QString &chave, const QString &pasta);

    // The DAMDFE of each manifest authorised, closed or cancelled, and of any in contingency emission, fetched
    // from the server into `pasta` as <key>.pdf and merged into "MDFe<ddMMyyyyhhmmss>.pdf"; the others skipped
    // and named in the warning. The first answer that is the server's error raises it (nothing merged).
    PreviewMDFe previewMDFe(const QList<MDFeSelecionado> &selecao, const QString &pasta);

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;
    void enviarCancelamentoMDFe(const MDFeSelecionado &m, const QString &justificativa);
    void enviarEncerramentoMDFe(const MDFeSelecionado &m, const std::optional<korva::edoc_manager::LocalEncerramentoMDFe> &local);

    korva::db::Connection &m_c;
    korva::edoc_manager::ClienteManager &m_cliente;
    EnvioMDFe &m_envio;
    Log m_log;
    Aviso m_aviso;
    QString m_retornoCancelamento;
};

} // namespace korva::edoc_server
