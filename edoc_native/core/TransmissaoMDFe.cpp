/*
 * Sends, consults, cancels, closes, exports and e-mails MDF-e manifests, keeping their rows in
 * KORVA_FIS.MDFE in step with the authority's replies. A reply to a send or a consultation is
 * parsed, completed with the manifest's own data, recorded by setarSituacaoMDFePorRetorno and
 * shown as a result line. Cancelling, closing and adding a driver start from dadosEvento and go on
 * only in situation A. Sending and cancelling put the manifest in P before the authority is
 * called, so an interrupted request is left for resolverMDFe to settle. Sends and events raise
 * their failures, while the resolve loop and the e-mails turn theirs into log lines.
 */
#include "edoc_native/core/TransmissaoMDFe.h"

#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace korva::edoc_native {

namespace em = korva::edoc_manager;
using edoc::TRetornoManager;
using globals::ErroRotina;

namespace {

const QColor VerdeManifesto(0, 128, 0);

// The name must match the :ID_MDFE placeholder of the statements here. Each call returns a fresh
// set, so a caller may add its own parameters to it, as gravarObservacaoMDFe does.
db::Params idDoManifesto(int idMdfe)
{
    return db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer);
}

QString mensagemManifesto(const std::exception &e)
{
    // The pointer form of the cast gives null for any other exception type, which then falls back
    // to its what() text read as UTF-8.
    const auto *erro = dynamic_cast<const core::Error *>(&e);
    return erro ? erro->message() : QString::fromUtf8(e.what());
}

} // namespace

double empresaDaNota(db::Connection &c, int id_nota_fiscal)
{
    return c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :NOTA"),
                    db::Params{}.set(QStringLiteral("NOTA"), id_nota_fiscal, db::ParamType::Integer))
        .toDouble();
}

// Reads the text in any situation; only writing it is limited to manifests in D.
QString observacaoMDFe(db::Connection &c, int idMdfe)
{
    return c.scalar(QStringLiteral("SELECT INFORMACOES_COMPLEMENTARES FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"), idDoManifesto(idMdfe)).toString();
}

// The situation is tested inside the UPDATE itself, so no other session can move the manifest out
// of D between a check and the write.
void gravarObservacaoMDFe(db::Connection &c, int idMdfe, const QString &texto)
{
    // Nested: a transaction the caller had open stays the caller's, to commit or roll back.
    db::Transaction t(c, db::Transaction::Mode::Nested);
    db::Params p = idDoManifesto(idMdfe);
    // An empty text is bound as a null, so the column is cleared to NULL.
    p.set(QStringLiteral("TEXTO"), texto.isEmpty() ? QVariant() : QVariant(texto), db::ParamType::String);
    const int linhas = c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET INFORMACOES_COMPLEMENTARES = :TEXTO "
                                                "WHERE ID_MDFE = :ID_MDFE AND SITUACAO_MDFE = 'D'"),
                                 p);
    // Zero rows means an unknown id or a manifest no longer in D; both raise the same message. The
    // throw leaves before the commit, so nothing is kept.
    if (linhas != 1)
        throw ErroRotina(QString::fromUtf8("Somente é permitido alterar observações de MDFe em digitaçao!"));
    t.commit();
}

// Asks for the service status twice through the same component, once in each operation mode. Each
// answer is turned into text on its own, so a failure in normal mode does not stop the contingency
// query.
StatusServicoNFe statusServicoMDFe(fiscal::TspdMDFe &mdfe)
{
    const QString modoAnterior = mdfe.ModoOperacao;
    // Restores the mode on every way out. Without it the component would stay in moContingencia,
    // the last mode asked, and its next user would inherit that.
    const auto volta = qScopeGuard([&] { mdfe.ModoOperacao = modoAnterior; });
    const auto consulta = [&mdfe](const QString &modo) -> QString {
        mdfe.ModoOperacao = modo;
        try {
            const TRetornoManager r = edoc::LerRetornoStatusServico(mdfe.StatusDoServicoMDFe());
            // Only 107 gets the fixed "in operation" text; any other status shows the description
            // the reply brought.
            return r.situacao == QLatin1String("107") ? QString::fromUtf8("Serviço em operação") : r.descricaoRetorno;
        } catch (const std::exception &) {
            return QString::fromUtf8("Não foi possível verificar o status do serviço");
        }
    };
    StatusServicoNFe status;
    status.sefaz = consulta(QStringLiteral("moNormal"));
    // The NF-e structure is reused here: its scan field carries the contingency answer.
    status.scan = consulta(QStringLiteral("moContingencia"));
    return status;
}

TransmissaoMDFe::TransmissaoMDFe(db::Connection &c, fiscal::TspdMDFe &mdfe) : m_c(c), m_mdfe(mdfe)
{
}

// Progress lines are optional: with no log assigned the operation runs the same and the line is
// dropped.
void TransmissaoMDFe::registra(const QString &texto, const QColor &cor)
{
    if (log)
        log(texto, cor);
}

void TransmissaoMDFe::exibirResultadoMDFe(const TRetornoManager &r)
{
    const em::LinhaResultadoMDFe l = em::linhaResultadoMDFe(r);
    registra(l.texto, l.cor);
}

// The emission form's description is set after the completion, so the form used for this send is
// the one that stays in the result.
TRetornoManager TransmissaoMDFe::processarRetornoManager(int idMdfe, const TRetornoManager &origem, const QString &descricaoForma)
{
    TRetornoManager r = completarRetornoManager(m_c, origem, idMdfe);
    r.descricaoFormaEmissao = descricaoForma;
    return r;
}

// The selection shares one lot number, but each manifest is signed, sent and recorded in its own
// synchronous request: three manifests make three requests. An exception ends the loop, leaving
// the earlier ones recorded, the current one to be resolved and the later ones untouched. The
// return is the last recorded reply, or an empty one when the selection is empty or every
// reservation is refused.
TRetornoManager TransmissaoMDFe::enviarLoteMDFe(const QList<em::MDFeSelecionado> &emOrdem)
{
    registra(QStringLiteral("Montando lote de envio MDFe..."));
    const qint64 lote = em::gerarNumeroLoteMDFe(m_c);
    TRetornoManager ultimo;
    for (const em::MDFeSelecionado &s : emOrdem) {
        // The intent first, committed: whatever happens to the request, the next resolve finds it in P. Only
        // while it is as the selection showed it: another console may have sent it meanwhile.
        if (const edoc::ResultadoSituacao reserva = em::reservarMDFeParaEnvio(m_c, s.idMdfe, s.situacao); !reserva) {
            // A refused reservation costs only its own manifest. If the second of three is
            // refused, the first and third are still sent and the third's reply is returned.
            registra(reserva.aviso, Qt::red);
            continue;
        }
        em::TMDFe mdfe;
        mdfe.id_mdfe = s.idMdfe;
        mdfe.chave_acesso = s.chave;
        em::setarFormaEmissaoMDFe(m_c, mdfe, forma);
        em::montarTx2MDFe(m_c, mdfe, lote, contexto);
        // The format line must come first, followed by the manifest's own lines, all separated by
        // CRLF.
        const QString tx2 = (QStringList{em::Tx2::Formato} + mdfe.MDFe).join(QStringLiteral("\r\n"));
        registra(QStringLiteral("MDFe ") + s.numero + QStringLiteral(" adicionado ao lote."));
        registra(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
        // Runs from the inside out: convert, sign, send. The signature covers the converted XML,
        // so any change to the content has to be made in the TX2 text before this line.
        const QString resposta = m_mdfe.EnviarMDFeSincrono(m_mdfe.AssinarMDFe(m_mdfe.ConverterTx2ParaXml(tx2)));
        // The raw reply is checked before it is parsed, so one rejected here by an exception
        // records nothing and leaves the manifest in P.
        em::validaException(resposta, delimitador);
        TRetornoManager lido = edoc::LerRetornoEnvioLote(resposta);
        // A reply without a key takes the manifest's, because the key names the processed file
        // asked for next.
        if (lido.chaveAcesso.trimmed().isEmpty())
            lido.chaveAcesso = mdfe.chave_acesso;
        // What the component processed, whether or not it has a folder to write it into.
        const QString xml = QString::fromUtf8(m_mdfe.XmlProcessado(lido.chaveAcesso.trimmed() + QStringLiteral("-mdfe.xml")));
        // An empty text leaves the stored XML alone. Otherwise the XML goes to the database and
        // into the reply before the reply is completed, so the completed copy starts from it.
        if (!xml.isEmpty()) {
            em::setarXmlMDFe(m_c, s.idMdfe, xml);
            lido.XML = QStringList{xml};
        }
        TRetornoManager r = processarRetornoManager(s.idMdfe, lido, mdfe.descricaoFormaEmissao);
        r.numero_documento = s.numero;
        // With false, a reply of D does not send the manifest back to typing; it stays in P until
        // it is resolved.
        setarSituacaoMDFePorRetorno(r, false);
        exibirResultadoMDFe(r);
        ultimo = r;
    }
    return ultimo;
}

// Turns the reply's situation letter into the matching write. The manifest is taken from the
// reply's id_documento, not from a parameter, so callers pass a reply already completed with the
// manifest's id.
void TransmissaoMDFe::setarSituacaoMDFePorRetorno(const TRetornoManager &r, bool permitirDigitacao)
{
    const QString &s = r.situacao;
    const int id = int(r.id_documento);
    edoc::ResultadoSituacao g;
    // Starts as recorded, so a situation with no branch writes nothing and gives no warning. For
    // example, D with permitirDigitacao false matches no branch, g stays true and no red line
    // appears.
    g.gravada = true;
    if (s == QLatin1String("E"))
        g = em::setarSituacaoMDFeEncerrado(m_c, r);
    else if (s == QLatin1String("A"))
        g = em::setarSituacaoMDFeAutorizado(m_c, r);
    else if (s == QLatin1String("G"))
        g = em::setarSituacaoMDFeDenegado(m_c, id);
    else if (s == QLatin1String("C"))
        g = em::setarSituacaoMDFeCancelado(m_c, id, r.xmlDestinatario, r.dataCancelamento);
    else if (s == QLatin1String("P"))
        g = em::setarSituacaoMDFeProcessamento(m_c, id);
    else if (s == QLatin1String("D") && permitirDigitacao)
        g = em::setarSituacaoMDFeDigitacao(m_c, id);
    // An answer the manifest's situation does not admit (a late one on an authorised MDF-e) leaves it as it is.
    if (!g)
        registra(g.aviso, Qt::red);
}

// Queries the authority by key and returns the completed reply without recording its situation;
// that is left to the caller. resolverMDFe records any situation the reply admits, encerrarMDFe
// only E. A reply that cannot be parsed is not an error here: with no cStat in it, the status
// simply stays empty.
TRetornoManager TransmissaoMDFe::consultarMDFe(const QString &chave, int idMdfe)
{
    const QString resposta = m_mdfe.ConsultarMDFe(chave);
    TRetornoManager lido;
    try {
        lido = edoc::LerRetornoSefaz(resposta);
    } catch (const std::exception &) {
        // An unreadable reply: its status, protocol and reason read directly.
        if (resposta.contains(QLatin1String("cStat"))) {
            lido.situacao = edoc::RetornaValorTag(resposta, QStringLiteral("<cStat"), QStringLiteral("</cStat"));
            lido.protocolo = edoc::RetornaValorTag(resposta, QStringLiteral("<nProt"), QStringLiteral("</nProt"));
            lido.descricaoSituacao = edoc::RetornaValorTag(resposta, QStringLiteral("<xMotivo"), QStringLiteral("</xMotivo"));
        }
    }
    // Also covers the fallback above, which reads no key from the reply.
    if (lido.chaveAcesso.trimmed().isEmpty())
        lido.chaveAcesso = chave;
    return completarRetornoManager(m_c, lido, idMdfe);
}

// Without a key there is nothing to consult, so the manifest is only moved back locally; with one,
// the authority's answer decides. Exceptions pass to the caller, which logs them.
void TransmissaoMDFe::resolverMDFe(int idMdfe, const QString &chave)
{
    if (chave.trimmed().isEmpty()) {
        // A send that stopped before its key was made left the manifest in processing: the authority never had
        // it, so it goes back to typing to be sent again.
        registra(QStringLiteral("Resolvendo MDFe..."));
        em::setarSituacaoMDFeDigitacao(m_c, idMdfe);
        registra(QStringLiteral("MDFe Resolvida!!"));
        return;
    }
    registra(QStringLiteral("Consultando MDFe ..."));
    TRetornoManager r = consultarMDFe(chave, idMdfe);
    registra(QStringLiteral("Processando retorno..."));
    // Passing through a number drops leading zeros: "000123" becomes "123". Text that is not a
    // whole number becomes "0".
    r.numero_documento = QString::number(r.numero_documento.toLongLong());
    // With true, an answer of D may return the manifest to typing, which a send does not allow.
    setarSituacaoMDFePorRetorno(r, true);
    exibirResultadoMDFe(r);
}

// Each manifest has its own try, so a failure becomes a red line and the next one still runs,
// unlike a send, where it ends the loop.
void TransmissaoMDFe::resolverMDFes(const QList<em::MDFeSelecionado> &selecao)
{
    for (const em::MDFeSelecionado &s : selecao) {
        try {
            resolverMDFe(s.idMdfe, s.chave);
        } catch (const std::exception &e) {
            registra(mensagemManifesto(e), Qt::red);
        }
        // The blank separator line is written after failures too.
        registra(QString());
    }
}

// Gathers in one read what the three events need. The join to EMPRESA is inner, so a manifest
// without its company row is reported as not found; the join to ESTADO is outer, so a missing
// state only leaves the time zone empty, and it then becomes -03:00.
TransmissaoMDFe::DadosEvento TransmissaoMDFe::dadosEvento(int idMdfe)
{
    const db::ResultSet r = m_c.query(QStringLiteral("SELECT M.SITUACAO_MDFE, M.CHAVE_ACESSO, M.NUMERO_PROTOCOLO, E.FUSO_HORARIO, M.NUMERO_MDFE, "
                                                     "M.ARQUIVO_MDFE, M.EMITENTE_UF_CODIGO_IBGE, M.EMITENTE_MUNICIPIO_CODIGO, M.DATA_ENCERRAMENTO "
                                                     "FROM KORVA_FIS.MDFE M JOIN KORVA_FIS.EMPRESA F ON F.CODIGO_EMPRESA = M.CODIGO_EMPRESA "
                                                     "LEFT JOIN KORVA_MAT.ESTADO E ON E.UF = F.UF WHERE M.ID_MDFE = :ID_MDFE"),
                                      idDoManifesto(idMdfe));
    if (r.isEmpty())
        throw ErroRotina(QString::fromUtf8("MDFe %1 não encontrado.").arg(idMdfe));
    DadosEvento d;
    // One reading of the server's clock serves both the event time and the fallback closing date,
    // so the two cannot fall on different days around midnight.
    const QDateTime agora = m_c.serverDateTime();
    d.situacao = r.value(0, 0).toString().trimmed();
    d.chave = r.value(0, 1).toString().trimmed();
    d.protocolo = r.value(0, 2).toString().trimmed();
    d.fuso = r.value(0, 3).toString().trimmed();
    if (d.fuso.isEmpty())
        d.fuso = QStringLiteral("-03:00");
    // The server's wall time with the server's offset: the instant of the event, whatever the state's zone.
    d.dataHoraEvento = fiscal::TspdComponent::DataHoraDoServidor(agora);
    d.numero = r.value(0, 4).toString();
    d.xml = r.value(0, 5).toString();
    d.ufEmitente = r.value(0, 6).toString().trimmed();
    d.municipioEmitente = r.value(0, 7).toString().trimmed();
    const QDateTime encerramento = r.value(0, 8).toDateTime();
    // A stored closing date wins; without one, the server's current day is used. Only the day is
    // kept, without the hour.
    d.dataEncerramento = (encerramento.isValid() ? encerramento : agora).toString(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Returns false only when the manifest is not in A, before anything is changed or sent. A refusal
// or a failure is raised, and true means that the cancellation was accepted and recorded.
bool TransmissaoMDFe::cancelarMDFe(int idMdfe, const QString &justificativa)
{
    const DadosEvento d = dadosEvento(idMdfe);
    if (d.situacao != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"));
        return false;
    }
    // The intent first: a refused or lost event leaves the manifest in P, to be resolved.
    em::reterMDFeEmProcessamento(m_c, idMdfe);
    registra(QStringLiteral("Configurando Cancelamento..."));
    registra(QStringLiteral("Carregando dados Cancelamento..."));
    registra(QStringLiteral("Recebendo Retorno..."));
    const TRetornoManager evento =
        edoc::LerRetornoEvento(m_mdfe.CancelarMDFe(d.chave, d.protocolo, justificativa, d.dataHoraEvento, QStringLiteral("1"), d.fuso));
    // Only 135 counts as accepted. Any other status raises the reply's description before the
    // cancellation is written, leaving the manifest in P.
    if (evento.situacao.trimmed() != QLatin1String("135"))
        throw ErroRotina(evento.descricaoSituacao);
    // From here on the authority has already accepted the cancellation, and a database failure
    // does not undo that. The uncommitted write is dropped, the manifest stays in P, and a later
    // resolve can record C from the consultation.
    try {
        db::Transaction t(m_c, db::Transaction::Mode::Nested);
        db::Params p;
        p.set(QStringLiteral("PROTOCOLO"), evento.protocoloCancelamento.trimmed(), db::ParamType::String);
        p.set(QStringLiteral("JUSTIFICATIVA"), justificativa, db::ParamType::String);
        // A date that does not fit this day-first format parses as invalid, and the server's
        // current time is stored instead.
        const QDateTime data = QDateTime::fromString(evento.dataCancelamento.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        p.set(QStringLiteral("DATA"), data.isValid() ? QVariant(data) : QVariant(m_c.serverDateTime()), db::ParamType::DateTime);
        // A reply without XML binds a null, and the COALESCE below then keeps whatever
        // XML_CANCELAMENTO already holds.
        p.set(QStringLiteral("XML"), evento.XML ? QVariant(evento.XML->join(QLatin1Char('\n'))) : QVariant(), db::ParamType::String);
        edoc::GravaSituacao(m_c, edoc::DocumentoMDFe, idMdfe, edoc::SituacaoDocumento::Cancelada,
                            QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, "
                                           "USUARIO_CANCELAMENTO = TRIM(USER), DATA_CANCELAMENTO = :DATA, XML_CANCELAMENTO = COALESCE(:XML, XML_CANCELAMENTO)"),
                            p);
        t.commit();
    } catch (const core::Error &e) {
        throw ErroRotina(QStringLiteral("Problemas ao setar a MDFe Cancelado") + QLatin1Char('\r') + e.message());
    }
    registra(QString(), VerdeManifesto);
    registra(evento.descricaoSituacao, VerdeManifesto);
    return true;
}

// Unlike a cancellation, this does not put the manifest in P first, so a refused event leaves its
// situation as it was. The event's acceptance is not recorded by itself: the consultation that
// follows decides.
bool TransmissaoMDFe::encerrarMDFe(int idMdfe)
{
    const DadosEvento d = dadosEvento(idMdfe);
    if (d.situacao != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
        return false;
    }
    registra(QStringLiteral("Configurando Encerramento..."));
    registra(QStringLiteral("Carregando dados Encerramento..."));
    registra(QStringLiteral("Recebendo Retorno..."));
    // The issuer's state and town go only as the fallback: the component closes the manifest where its cargo
    // was last unloaded, read from the manifest it knows (signed here, or its processed file).
    const QString resposta = m_mdfe.EncerrarMDFe(d.chave, d.protocolo, d.dataHoraEvento, QStringLiteral("1"), d.dataEncerramento, d.ufEmitente,
                                                 d.municipioEmitente, d.fuso, QString());
    em::validaException(resposta, delimitador);
    registra(QStringLiteral("Processando retorno..."));
    const TRetornoManager evento = edoc::LerRetornoEvento(resposta);
    if (evento.situacao.trimmed() != QLatin1String("135"))
        throw ErroRotina(evento.descricaoSituacao);
    TRetornoManager r = consultarMDFe(d.chave, idMdfe);
    r.numero_documento = d.numero;
    // E is written only when the consultation confirms it. With any other answer the manifest
    // keeps its situation, the result line shows that answer, and the method still returns true.
    if (r.situacao == QLatin1String("E"))
        em::setarSituacaoMDFeEncerrado(m_c, r);
    exibirResultadoMDFe(r);
    return true;
}

// This event goes through the ClienteManager's HTTP request instead of the fiscal component. The
// driver is saved only after the reply passes its check, so a rejected request adds no driver.
bool TransmissaoMDFe::inserirCondutorMDFe(em::ClienteManager &cliente, int idMdfe, const CondutorMDFe &condutor)
{
    const DadosEvento d = dadosEvento(idMdfe);
    if (d.situacao != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!"));
        return false;
    }
    registra(QString::fromUtf8("Configurando a Inserção do Condutor..."));
    // The same number goes into the request and into the saved driver, which keeps the two
    // matched.
    const int sequencia = em::proximaSequenciaCondutorMDFe(m_c, idMdfe);
    // Every value percent-encoded: a name with "&" or "=" cannot change the other fields.
    QStringList campos;
    // The first entry spells out its pair type because the list's element type is deduced from it;
    // the bare braced entries cannot supply one. As an example of the encoding, a name "A & B" is
    // sent as A%20%26%20B.
    for (const auto &[nome, valor] : {std::pair<const char *, QString>{"ChaveNota", d.chave},
                                      {"DHEvento", d.dataHoraEvento},
                                      {"NumProtocolo", d.protocolo},
                                      {"SequenciaEvento", QString::number(sequencia)},
                                      {"Documento", QStringLiteral("ICO")},
                                      {"NomeCondutor", condutor.nome},
                                      {"CPFCondutor", condutor.cpf}})
        campos << QLatin1String(nome) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
    registra(QStringLiteral("Carregando dados Condutor..."));
    registra(QStringLiteral("Recebendo Retorno..."));
    const QString resposta = cliente.postCorpo(QStringLiteral("mdfe/inccond"), campos.join(QLatin1Char('&')).toUtf8());
    em::validaException(resposta, delimitador);
    db::Transaction t(m_c, db::Transaction::Mode::Nested);
    em::gravarCondutorMDFe(m_c, condutor, idMdfe, sequencia);
    t.commit();
    return true;
}

// The text is checked before the file is opened, so a rejected one does not truncate an earlier
// export of the same key. Every failure leaves as one ErroRotina with the export prefix and the
// cause after it.
void TransmissaoMDFe::exportarXmlMDFe(const QString &chave, const QString &pasta, const QString &arquivoMdfe)
{
    try {
        registra(QStringLiteral("Recuperando XML"));
        em::validaException(arquivoMdfe, delimitador);
        QFile f(QDir(pasta).filePath(chave + QStringLiteral(".xml")));
        // An existing file is overwritten, but the folder must already exist, since QFile does not
        // create it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(arquivoMdfe.toUtf8()) < 0)
            throw ErroRotina(QString::fromUtf8("Não foi possível gravar %1.").arg(f.fileName()));
    } catch (const std::exception &e) {
        throw ErroRotina(QStringLiteral("Problemas ao exportar XML!") + QLatin1Char('\r') + mensagemManifesto(e));
    }
}

// Failures do not reach the caller: they become a red line when verboso is set and are dropped
// otherwise. One try covers all the addresses, so if the second of three fails, the first has been
// sent and the third is not tried.
void TransmissaoMDFe::enviarEmailMDFe(const QString &chave, int idMdfe, bool verboso, const QString &xml, const QString &numero, const QString &pasta)
{
    try {
        // No address among the parties: no files either.
        const QStringList enderecos = em::enderecosEmailMDFe(m_c, idMdfe);
        if (enderecos.isEmpty())
            return;
        const QString arquivoXml = QDir(pasta).filePath(chave + QStringLiteral(".xml"));
        QFile f(arquivoXml);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
            throw ErroRotina(QString::fromUtf8("Não foi possível gravar %1.").arg(arquivoXml));
        // Closing flushes the buffered text to disk before the component is given the path to
        // attach.
        f.close();
        const QString pdf = QDir(pasta).filePath(chave + QStringLiteral(".pdf"));
        m_mdfe.ExportarMDFe(xml, QString(), 1, pdf);
        if (verboso) {
            registra(QStringLiteral("Configurando envio de email..."));
            registra(QString::fromUtf8("Carregando parâmetros..."));
        }
        for (const QString &endereco : enderecos) {
            if (verboso)
                registra(QStringLiteral("Enviando email..."));
            // These settings belong to the component and outlast the message, so CC and BCC are
            // emptied each time. Each address gets its own message and does not see the others.
            fiscal::TEmailSettings &e = m_mdfe.EmailSettings;
            e.Destinatarios = endereco;
            e.CC.clear();
            e.BCC.clear();
            e.Assunto = QString::fromUtf8("Envio de Manifesto Eletrônico de Documentos Fiscais");
            e.Mensagem = QString::fromUtf8("Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais");
            m_mdfe.EnviaEmailXMLMDFe(arquivoXml, pdf, endereco);
            if (verboso) {
                registra(QStringLiteral("Recuperando retorno..."));
                // As the server console's line, which the document manager's answer opens.
                registra(QStringLiteral("E-mail enviado com sucesso para ") + endereco + QStringLiteral("! MDFe: ") + numero +
                             QString::fromUtf8(" ! Destinatário :") + endereco,
                         VerdeManifesto);
            }
        }
    } catch (const std::exception &e) {
        if (verboso)
            registra(mensagemManifesto(e), Qt::red);
    }
}

// Reads each manifest again, so the situation and XML are those stored now, not those the
// selection showed. After an authorisation only manifests in A are mailed, without log lines; a
// requested resend takes any situation and logs each step. A cancelled manifest, for instance, is
// skipped in the first case and mailed in the second.
void TransmissaoMDFe::gerenciaReenvioEmailsMDFe(const QList<em::MDFeSelecionado> &selecao, bool aposAutorizacao, const QString &pasta)
{
    for (const em::MDFeSelecionado &m : selecao) {
        const db::ResultSet r = m_c.query(QStringLiteral("SELECT SITUACAO_MDFE, ARQUIVO_MDFE, CHAVE_ACESSO, NUMERO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"),
                                          idDoManifesto(m.idMdfe));
        if (r.isEmpty() || (aposAutorizacao && r.value(0, 0).toString().trimmed() != QLatin1String("A")))
            continue;
        enviarEmailMDFe(r.value(0, 2).toString().trimmed(), m.idMdfe, !aposAutorizacao, r.value(0, 1).toString(), r.value(0, 3).toString(), pasta);
    }
}

// Returns the paths of the PDFs in the order of the ids. An id with no row appears in neither
// list. A failing export is raised, so the caller gets no list although the earlier PDFs are
// already in the folder.
QStringList TransmissaoMDFe::exportarDamdfe(const QList<int> &ids, const QString &pasta, QStringList &ignorados)
{
    QStringList arquivos;
    for (int id : ids) {
        const db::ResultSet r = m_c.query(QStringLiteral("SELECT SITUACAO_MDFE, FORMA_EMISSAO, CHAVE_ACESSO, ARQUIVO_MDFE, NUMERO_MDFE "
                                                         "FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"),
                                          idDoManifesto(id));
        if (r.isEmpty())
            continue;
        const QString situacao = r.value(0, 0).toString().trimmed();
        const bool imprimivel = situacao == QLatin1String("E") || situacao == QLatin1String("A") || situacao == QLatin1String("C");
        // Both conditions are needed to leave one out. A manifest in D with emission form 1 goes
        // to ignorados by its number, while one in D with form 2 is still exported.
        if (!imprimivel && r.value(0, 1).toInt() == 1) {
            ignorados << r.value(0, 4).toString();
            continue;
        }
        const QString pdf = QDir(pasta).filePath(r.value(0, 2).toString().trimmed() + QStringLiteral(".pdf"));
        m_mdfe.ExportarMDFe(r.value(0, 3).toString(), QString(), 1, pdf);
        arquivos << pdf;
    }
    return arquivos;
}

} // namespace korva::edoc_native
