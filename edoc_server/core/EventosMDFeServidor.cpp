/*
 * Sends the fiscal events of MDF-e manifests to the document-manager server and records their
 * results in the KORVA_FIS.MDFE table. Cancellation, closing and driver inclusion share one path:
 * the situation is read again from the database, a line of "name=value" pairs is posted,
 * validaException raises the server's errors, and only then is a result written. E-mail, XML
 * export and preview talk to the server and to the disk but change no situation. The callbacks
 * given to the constructor carry progress lines and refusals to the window, and both may be empty.
 * An exception raised for one manifest ends the batch, except in the e-mail loop and in the
 * preview's downloads.
 */
#include "edoc_server/core/EventosMDFeServidor.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/ClienteManager.h"
#include "globals/U_Controles.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;
using namespace internal;

namespace {

const QColor VerdeEvento(0, 128, 0);

// Treats `letras` as a set of single first letters, not as a prefix: with "EAC", a situation "A"
// or "C" matches on its own. An empty situation matches nothing.
bool comeca(const QString &situacao, const char *letras)
{
    for (const char *l = letras; *l; ++l)
        if (situacao.startsWith(QLatin1Char(*l)))
            return true;
    return false;
}

// Reads the situation from the row itself, since the copy in MDFeSelecionado dates from when the
// selection was made and may have changed since.
QString situacaoAtual(db::Connection &c, int idMdfe)
{
    return c.scalar(QStringLiteral("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"),
                    db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer))
        .toString();
}

// protocol, code and message (all the rest) of an event's answer.
struct RetornoEvento
{
    QString protocolo, codigo, mensagem;
};
// Splits the answer at the delimiter `d`; the third part runs to the end, so a message that itself
// contains the delimiter stays whole. With "|" as delimiter, "77|135|Evento|ok" gives protocol
// "77", code "135" and message "Evento|ok". Missing parts come back as empty strings, which the
// callers then see as a code other than 135.
RetornoEvento lerRetornoEvento(const QString &resposta, const QString &d)
{
    RetornoEvento r;
    r.protocolo = resposta.section(d, 0, 0).trimmed();
    r.codigo = resposta.section(d, 1, 1).trimmed();
    r.mensagem = resposta.section(d, 2).trimmed();
    return r;
}

// Takes the text of the platform's own errors through message(), and reads what() as UTF-8 for
// other exceptions, so accented text survives in the log.
QString mensagemDe(const std::exception &e)
{
    const auto *erro = dynamic_cast<const core::Error *>(&e);
    return erro ? erro->message() : QString::fromUtf8(e.what());
}

} // namespace

QString verificaSelecaoObservacoesMDFe(const QList<MDFeSelecionado> &selecao)
{
    // An empty return text means the selection may be edited. The empty selection is tested first
    // because any_of over no items is false and would let it through.
    if (selecao.isEmpty())
        return QStringLiteral("Selecione um mdfe para prosseguir!");
    const bool fora = std::any_of(selecao.cbegin(), selecao.cend(), [](const MDFeSelecionado &m) { return m.situacao != QLatin1String("D"); });
    return fora ? QString::fromUtf8("Somente é permitido alterar observações de MDFe em digitaçao!") : QString();
}


EventosMDFe::EventosMDFe(db::Connection &c, em::ClienteManager &cliente, EnvioMDFe &envio, Log log, Aviso aviso)
    : m_c(c), m_cliente(cliente), m_envio(envio), m_log(std::move(log)), m_aviso(std::move(aviso))
{
}

void EventosMDFe::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

// --- cancellation

QString EventosMDFe::cancelarMDFe(const QList<MDFeSelecionado> &selecao, const QString &justificativa)
{
    // One manifest is finished, committed or refused before the next starts. A raise from the
    // server's answer leaves the loop, so the manifests after it are not tried while those before
    // it stay cancelled.
    for (const MDFeSelecionado &m : selecao)
        enviarCancelamentoMDFe(m, justificativa);
    return m_retornoCancelamento;
}

void EventosMDFe::enviarCancelamentoMDFe(const MDFeSelecionado &m, const QString &justificativa)
{
    if (situacaoAtual(m_c, m.idMdfe) != QLatin1String("A")) {
        if (m_aviso)
            m_aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"));
        return;
    }
    // Must precede the request: if the answer is lost or refused, the manifest is already held in
    // processing and a later resolve can settle it. It also comes before `t` is opened.
    em::reterMDFeEmProcessamento(m_c, m.idMdfe);
    m_retornoCancelamento.clear();
    log(QStringLiteral("Configurando Cancelamento..."));
    db::Transaction t(m_c, db::Transaction::Mode::Adopt);
    // The justification is free text and may hold "&" or "=", which would break the line into
    // wrong fields, so it goes through codificaUrl, as the event's date and time do.
    const QString linha = QStringLiteral("ChaveNota=") + m.chave + QStringLiteral("&Justificativa=") + codificaUrl(justificativa) +
                          QStringLiteral("&DHEvento=") + codificaUrl(em::dataHoraEventoMDFe(m_c));
    log(QStringLiteral("Carregando dados Cancelamento..."));
    log(QStringLiteral("Recebendo Retorno..."));
    const QString resposta = m_cliente.post(QStringLiteral("mdfe/cancela"), {linha});
    em::validaException(resposta, m_cliente.delimitador());
    const RetornoEvento r = lerRetornoEvento(resposta, m_cliente.delimitador());
    // Stored before the code is tested, so the member holds the server's text for a refused event
    // too.
    m_retornoCancelamento = r.mensagem;
    // Code 135 is the one answer taken as a registered event. When the third field is empty the
    // whole answer becomes the message, so the exception still has a text. The throw leaves `t`
    // uncommitted and the GravaSituacao below unreached.
    if (r.codigo != QLatin1String("135"))
        throw core::Exception(r.mensagem.isEmpty() ? resposta.trimmed() : r.mensagem);
    db::Params p;
    p.set(QStringLiteral("PROTOCOLO"), r.protocolo, db::ParamType::String);
    p.set(QStringLiteral("JUSTIFICATIVA"), justificativa, db::ParamType::String);
    // The fragment adds columns to the update that sets the situation; its :PROTOCOLO and
    // :JUSTIFICATIVA must match the names set in `p`. USER is evaluated by the database, so the
    // name recorded is that of the connection's database user.
    edoc::GravaSituacao(m_c, edoc::DocumentoMDFe, m.idMdfe, edoc::SituacaoDocumento::Cancelada,
                        QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER)"),
                        p);
    t.commit();
    log(QString(), VerdeEvento);
    log(r.mensagem, VerdeEvento);
}

// --- closing

void EventosMDFe::encerrarMDFe(const QList<MDFeSelecionado> &selecao, const std::optional<em::LocalEncerramentoMDFe> &local)
{
    for (const MDFeSelecionado &m : selecao)
        enviarEncerramentoMDFe(m, local);
}

// Unlike the other two events, the closing is not judged by the code in the post's answer: the
// manifest is consulted afterwards, and that result decides what is written to the row.
void EventosMDFe::enviarEncerramentoMDFe(const MDFeSelecionado &m, const std::optional<em::LocalEncerramentoMDFe> &local)
{
    const db::ResultSet q = m_c.query(QStringLiteral("SELECT SITUACAO_MDFE, NUMERO_PROTOCOLO, DATA_ENCERRAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"),
                                      db::Params{}.set(QStringLiteral("ID_MDFE"), m.idMdfe, db::ParamType::Integer));
    if (q.isEmpty() || q.value(0, 0).toString() != QLatin1String("A")) {
        if (m_aviso)
            m_aviso(QString::fromUtf8("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
        return;
    }
    const QVariant dataGravada = q.value(0, 2);
    // A closing date already on the row is sent again as it is; only a row without one takes the
    // database server's date. The workstation's clock is not used.
    const QString data = (dataGravada.isNull() ? m_c.serverDateTime() : dataGravada.toDateTime()).toString(QStringLiteral("yyyy-MM-dd"));
    // The place stored for the manifest is looked up only when the caller gave none.
    const em::LocalEncerramentoMDFe onde = local ? *local : em::localEncerramentoMDFe(m_c, m.idMdfe);
    log(QStringLiteral("Configurando Encerramento..."));
    db::Transaction t(m_c, db::Transaction::Mode::Adopt);
    // The event sequence is fixed at 1 here, while the driver inclusion asks for the next number
    // because a manifest can receive several drivers.
    const QString linha = QStringLiteral("ChaveNota=") + m.chave + QStringLiteral("&DHEvento=") + codificaUrl(em::dataHoraEventoMDFe(m_c)) +
                          QStringLiteral("&NumProtocolo=") + q.value(0, 1).toString().trimmed() + QStringLiteral("&SequenciaEvento=1") +
                          QStringLiteral("&DataEncerramento=") + data + QStringLiteral("&CodUfEncerramento=") + QString::number(onde.codigoUf) +
                          QStringLiteral("&CodMunicipioEncerramento=") + QString::number(onde.codigoMunicipio);
    log(QStringLiteral("Carregando dados Encerramento..."));
    log(QStringLiteral("Recebendo Retorno..."));
    const QString resposta = m_cliente.post(QStringLiteral("mdfe/encerra"), {linha});
    em::validaException(resposta, m_cliente.delimitador());
    log(resposta.trimmed(), Qt::red);
    log(QStringLiteral("Processando retorno..."));
    // Ends the request's transaction before the consultation, so that the situation written
    // further down does not depend on it.
    t.commit();
    edoc::TRetornoManager r = m_envio.consultarMDFe(m.chave, m.idMdfe);
    // The consultation may come back without a number; the selection's number stands in before the
    // result is recorded and turned into a log line.
    if (r.numero_documento.trimmed().isEmpty())
        r.numero_documento = m.numero;
    edoc_manager::setarSituacaoMDFeEncerradoPeloManager(m_c, r);
    const LinhaLog l = exibirRetornoMDFe(r);
    log(l.texto, l.cor);
}

// --- driver inclusion

void EventosMDFe::inserirCondutorMDFe(const QList<MDFeSelecionado> &selecao, int codigoFuncionario)
{
    // The driver is looked up once for the whole batch, before any manifest is touched; without
    // one nothing is sent.
    const std::optional<em::CondutorMDFe> condutor = em::dadosCondutorMDFe(m_c, codigoFuncionario);
    log(QString::fromUtf8("Configurando a Inserção do Condutor..."));
    if (!condutor) {
        log(QStringLiteral("Condutor ") + QString::number(codigoFuncionario) + QString::fromUtf8("não localizado..."), Qt::red);
        return;
    }
    for (const MDFeSelecionado &m : selecao) {
        const db::ResultSet q = m_c.query(QStringLiteral("SELECT SITUACAO_MDFE, NUMERO_PROTOCOLO FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"),
                                          db::Params{}.set(QStringLiteral("ID_MDFE"), m.idMdfe, db::ParamType::Integer));
        if (q.isEmpty() || q.value(0, 0).toString() != QLatin1String("A")) {
            if (m_aviso)
                m_aviso(QString::fromUtf8("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!"));
            // Leaves the whole loop, not just this manifest. Those handled earlier keep their
            // drivers, as each one committed its own transaction.
            return;
        }
        log(QString::fromUtf8("Configurando a Inserção do Condutor..."));
        db::Transaction t(m_c, db::Transaction::Mode::Adopt);
        // The same number goes into the request and into the driver's row, so the row written by
        // gravarCondutorMDFe matches the event the server registered.
        const int sequencia = em::proximaSequenciaCondutorMDFe(m_c, m.idMdfe);
        const QString linha = QStringLiteral("ChaveNota=") + m.chave + QStringLiteral("&DHEvento=") + codificaUrl(em::dataHoraEventoMDFe(m_c)) +
                              QStringLiteral("&NumProtocolo=") + q.value(0, 1).toString().trimmed() + QStringLiteral("&SequenciaEvento=") +
                              QString::number(sequencia) + QStringLiteral("&Documento=ICO&NomeCondutor=") + codificaUrl(condutor->nome) +
                              QStringLiteral("&CPFCondutor=") + condutor->cpf;
        log(QStringLiteral("Carregando dados Condutor..."));
        log(QStringLiteral("Recebendo Retorno..."));
        const QString resposta = m_cliente.post(QStringLiteral("mdfe/inccond"), {linha});
        em::validaException(resposta, m_cliente.delimitador());
        // A refused event is no driver of the manifest: the row is written only for an event registered.
        const RetornoEvento r = lerRetornoEvento(resposta, m_cliente.delimitador());
        if (r.codigo != QLatin1String("135"))
            throw core::Exception(r.mensagem.isEmpty() ? resposta.trimmed() : r.mensagem);
        em::gravarCondutorMDFe(m_c, *condutor, m.idMdfe, sequencia);
        t.commit();
        log(QStringLiteral("MDFe: ") + m.numero + QStringLiteral(" : Resultado: ") + r.codigo + QStringLiteral("  ") + r.mensagem, VerdeEvento);
    }
}

// --- e-mail and XML

void EventosMDFe::gerenciaReenvioEmailsMDFe(const QList<MDFeSelecionado> &selecao)
{
    for (const MDFeSelecionado &m : selecao)
        enviarEmailMDFe(m.chave, m.idMdfe, m.numero);
}

void EventosMDFe::enviarEmailMDFe(const QString &chave, int idMdfe, const QString &numero)
{
    log(QStringLiteral("Configurando envio de email..."));
    log(QString::fromUtf8("Carregando parâmetros..."));
    // A manifest without addresses sends nothing and leaves just the two opening lines in the log.
    for (const QString &endereco : enderecosEmailMDFe(m_c, idMdfe)) {
        try {
            const QStringList linhas{QStringLiteral("EmailDestinatario=") + endereco,
                                     QStringLiteral("ChaveNota=") + chave,
                                     QStringLiteral("EmailCCo="),
                                     QStringLiteral("EmailCC="),
                                     QString::fromUtf8("Assunto=Envio de Manifesto Eletrônico de Documentos Fiscais"),
                                     QString::fromUtf8("Texto=Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais"),
                                     QStringLiteral("AnexaPDF=1")};
            log(QStringLiteral("Enviando email..."));
            // The lines are joined first and encoded as one text, so the CR LF separators and the
            // "=" signs are encoded along with the values.
            const QString resposta = m_cliente.postCorpo(QStringLiteral("mdfe/email"), codificaUrl(linhas.join(QStringLiteral("\r\n"))).toUtf8());
            log(QStringLiteral("Recuperando retorno..."));
            em::validaException(resposta, m_cliente.delimitador());
            log(resposta.trimmed() + QStringLiteral("! MDFe: ") + numero + QString::fromUtf8(" ! Destinatário :") + endereco, VerdeEvento);
        } catch (const std::exception &e) {
            log(mensagemDe(e), Qt::red);
            // Gives up the remaining addresses of this manifest. As the exception ends here,
            // gerenciaReenvioEmailsMDFe goes on to the next one.
            return;
        }
    }
}

QString EventosMDFe::exportarXmlMDFe(const QString &chave, const QString &pasta)
{
    try {
        log(QStringLiteral("Recuperando XML"));
        QString xml = m_cliente.get(QStringLiteral("mdfe/xml?ChaveNota=") + chave);
        // Brings mixed line ends to CR LF. The pair comes first in the pattern: were "\r" tried
        // before it, each "\r\n" would match twice and become two line breaks.
        xml.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\r\n"));
        // Checked before the file is opened, so an error answer is not saved as if it were the
        // XML.
        em::validaException(xml, m_cliente.delimitador());
        const QString arquivo = QDir(pasta).filePath(chave + QStringLiteral(".xml"));
        // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed
        // write leaves an earlier export of the same key untouched.
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit())
            throw core::Exception(QString::fromUtf8("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo) + QStringLiteral(": ") +
                                  f.errorString());
        return arquivo;
    } catch (const std::exception &e) {
        // The write failure thrown above also passes through here, so it reaches the caller with
        // the same opening line as a server error.
        throw core::Exception(QStringLiteral("Problemas ao exportar XML!\r") + mensagemDe(e));
    }
}

// --- preview

PreviewMDFe EventosMDFe::previewMDFe(const QList<MDFeSelecionado> &selecao, const QString &pasta)
{
    PreviewMDFe p;
    if (selecao.isEmpty()) {
        p.aviso = QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");
        return p;
    }
    QStringList pulados;
    for (const MDFeSelecionado &m : selecao) {
        // Skipped only when both hold: a manifest in situation D with emission form 1 is left out,
        // while one in D with another form is fetched.
        if (!comeca(m.situacao, "EAC") && m.formaEmissao == 1) {
            pulados << m.numero;
            continue;
        }
        // With Url=1 the server answers with the address of the PDF, not its bytes; baixa()
        // fetches the file from that address. This request stands outside the try, so its error
        // ends the preview, whereas a failed download or write costs just this document.
        const QString resposta = m_cliente.get(QStringLiteral("mdfe/imprime?ChaveNota=") + m.chave + QStringLiteral("&Url=1"));
        em::validaException(resposta, m_cliente.delimitador());
        const QString arquivo = QDir(pasta).filePath(m.chave + QStringLiteral(".pdf"));
        try {
            const QByteArray pdf = m_cliente.baixa(resposta.trimmed());
            QSaveFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(pdf) < 0 || !f.commit())
                throw core::Exception(f.errorString());
            p.arquivos << arquivo;
        } catch (const std::exception &e) {
            // A document that could not be fetched is left out of the merge and said so.
            log(QStringLiteral("MDFe: ") + m.numero + QStringLiteral(" : ") + mensagemDe(e), Qt::red);
        }
    }
    p.pulados = pulados.join(QStringLiteral(", "));
    const QString naoImpressos =
        QStringLiteral("Os Documentos ") + p.pulados + QString::fromUtf8(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    // Returns before the merge, so `juntado` stays empty and the caller can tell that there is no
    // file to show.
    if (p.arquivos.isEmpty()) {
        p.aviso = naoImpressos;
        return p;
    }
    if (!pulados.isEmpty())
        p.aviso = naoImpressos + QStringLiteral("\rOS outros Documentos Selecionados foram impressos!");
    // The time in the name, down to the second, keeps successive previews from sharing one merged
    // file.
    p.juntado = globals::JuntaPDFs(p.arquivos, QStringLiteral("MDFe") + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
                                                   QStringLiteral(".pdf"));
    return p;
}

} // namespace korva::edoc_server
