/*
 * Sends, consults and resolves MDF-e manifests through the document-manager server and writes the
 * outcomes to KORVA_FIS.MDFE. A send goes as one batch: each manifest is reserved in P and its TX2
 * text added, the batch is posted, the keys are taken from the answer and each key is consulted.
 * tratarRetornoMDFe then stores the XML before it writes the situation, so a failed store leaves
 * the situation alone. resolverMDFe settles the manifests left in P, one by one, through the same
 * method.
 */
#include "edoc_server/core/EnvioMDFe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/SituacaoCTe.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>
#include <QUrl>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;
using namespace internal;

namespace {

const QString QuebraMDFe = QStringLiteral("\r");

db::Params porMdfe(int idMdfe)
{
    return db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer);
}

// The first 1,800 characters of the answer, trimmed, after the log's opening.
void registraRetorno(db::Connection &c, const QString &abertura, const QString &numero, const QString &resposta)
{
    em::Registra_Log_Retorno(c, QStringLiteral("F_eDoc"), QStringLiteral("insert"),
                             abertura + numero + QStringLiteral(" - ") + resposta.left(1800).trimmed());
}

// chave has to stay second: enviarLoteMDFe finds the manifest of a line by that field.
const char *const CamposEnvioMDFe =
    "nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtEncerramento,nprotenc,nlote";
const char *const CamposChaveMDFe = "nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,nprotenc";

} // namespace

QStringList verificaSelecaoEnvioMDFe(db::Connection &c, const QList<MDFeSelecionado> &selecao, QChar operacao, const FormaEmissaoMDFe &forma)
{
    Q_UNUSED(c);
    return em::verificaSelecaoEnvioMDFe(selecao, operacao, forma);
}

LinhaLog exibirRetornoMDFe(const edoc::TRetornoManager &r)
{
    const em::LinhaResultadoMDFe l = em::linhaResultadoMDFe(r);
    return {l.texto, l.cor};
}

// --- the status and the keys

StatusMDFe validarStatusMDFe(const QString &resposta)
{
    // Line breaks become blanks so that a value can be cut between two markers wherever the lines
    // end. t is replaced at each step by what follows the marker, so the markers must be looked
    // for in the order of the answer: AMBIENTE, MODOATUAL, NORMAL.
    QString t = resposta;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    StatusMDFe s;
    t = depois(t, QStringLiteral("AMBIENTE="), 0);
    s.ambiente = limpaStatus(ate(t, QStringLiteral("MODOATUAL")));
    t = depois(t, QStringLiteral("MODOATUAL="), 0);
    // Looks at ten characters to recognise normal mode, then cuts six, the length of "Normal", or
    // twelve, the length of "CONTINGENCIA". Entry 0 needs the exact spelling "Normal"; whatever
    // else was cut gives entry 1.
    const QString modo = (t.left(10).toUpper().contains(QLatin1String("NORMAL")) ? t.left(6) : t.left(12)).trimmed();
    s.item = modo == QLatin1String("Normal") ? 0 : 1;
    t = depois(t, QStringLiteral("NORMAL="), 4);
    s.sefaz = limpaStatus(ate(t, QString::fromUtf8("[Estatística]")));
    return s;
}

// Returns the keys in the order of the answer's lines. In an ordinary line the key is the second
// field: with ";" as delimiter, "100;K1;ok" gives "K1". In a line with 999 or the contingency word
// it is the first: "K2;999;ok" gives "K2".
QStringList chavesDoEnvioMDFe(const QString &resposta, const QString &delimitador)
{
    QStringList chaves;
    // An empty delimiter would be found at position 0 of any line, so no key could be told apart.
    if (delimitador.isEmpty())
        return chaves;
    for (QString linha : resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        // Upper-casing a to z only, as the server's contingency line is compared.
        QString maiusculas = linha;
        // Accented letters stay as they are: "contingÊncia" matches the word below, while
        // "Contingência" becomes "CONTINGêNCIA" and does not.
        for (QChar &ch : maiusculas)
            if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                ch = QChar(ch.unicode() - 32);
        if (!linha.contains(QLatin1String("999")) && !maiusculas.contains(QString::fromUtf8("CONTINGÊNCIA"))) {
            const qsizetype i = linha.indexOf(delimitador);
            // Drops the first field, which makes the key the first one in both cases. A line
            // without a delimiter becomes empty and is skipped below.
            linha = i < 0 ? QString() : linha.mid(i + delimitador.size());
        }
        // The key must be closed by a delimiter: "100;K1" leaves "K1" with nothing after it and
        // yields no key.
        const qsizetype fim = linha.indexOf(delimitador);
        if (fim < 0)
            continue;
        const QString chave = linha.left(fim).trimmed();
        if (!chave.isEmpty())
            chaves << chave;
    }
    return chaves;
}

// --- the sends

EnvioMDFe::EnvioMDFe(db::Connection &c, em::ClienteManager &cliente, FormaEmissaoMDFe forma, em::ContextoTx2MDFe contexto, Log log)
    : m_c(c), m_cliente(cliente), m_forma(std::move(forma)), m_contexto(std::move(contexto)), m_log(std::move(log))
{
}

void EnvioMDFe::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

QString EnvioMDFe::descricao(const QString &letra)
{
    auto it = m_descricoes.find(letra);
    if (it == m_descricoes.end())
        it = m_descricoes.insert(letra, descricaoSituacao(m_c, letra));
    return *it;
}

void EnvioMDFe::exibe(const edoc::TRetornoManager &r)
{
    const LinhaLog l = exibirRetornoMDFe(r);
    log(l.texto, l.cor);
}

QString EnvioMDFe::caminhoConsultaEnvio(const QString &chave)
{
    return QStringLiteral("mdfe/consulta?Campos=%1&Filtro=chave=%2").arg(QLatin1String(CamposEnvioMDFe), chave);
}

QString EnvioMDFe::caminhoConsultaChave(const QString &chave)
{
    return QStringLiteral("mdfe/consulta?limite=1&Campos=%1&Filtro=chave=%2").arg(QLatin1String(CamposChaveMDFe), chave);
}

// An error answer raises instead of being read as "not automatic"; only the value "1" counts. The
// send asks this before it reserves a manifest, so a refusal leaves the rows alone.
bool EnvioMDFe::numeracaoAutomatica()
{
    const QString config = m_cliente.get(QStringLiteral("mdfe/modo?GetConfig=1"));
    em::validaException(config, m_cliente.delimitador());
    return valorConfiguracao(config, QStringLiteral("NumeroAutomatico")).trimmed() == QLatin1String("1");
}

edoc::TRetornoManager EnvioMDFe::leLinha(const QString &linha, int idMdfe, const QString &descricaoForma)
{
    try {
        edoc::TRetornoManager r = lerRetornoManager(linha, idMdfe, m_cliente.delimitador(), QStringLiteral("MDFe"),
                                                    [this](const QString &l) { return descricao(l); });
        r.id_documento = idMdfe;
        // The form passed in decides whether a contingency answer is recognised: the send passes
        // its own, consultarMDFe an empty one, so a consultation does not mark a manifest as
        // registered in contingency.
        r.descricaoFormaEmissao = descricaoForma;
        // A manifest the server registered in its contingency waits there for the authority.
        if (descricaoForma == QLatin1String("CONTINGENCIA") && registradoEmContingencia(descricaoForma, linha))
            marcarRegistradoEmContingencia(r, descricaoForma);
        return r;
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com este MDFe! Verifique! \r") + e.message());
    }
}

edoc::TRetornoManager EnvioMDFe::enviarLoteMDFe(const QList<MDFeSelecionado> &selecao)
{
    if (numeracaoAutomatica())
        throw RecusaOperacao(QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento MDF-e está com numeração\r      automática ativa no "
                                               "ManagerEdoc."),
                             false);
    log(QStringLiteral("Montando lote de envio MDFe..."));
    const qint64 numeroLote = em::gerarNumeroLoteMDFe(m_c);
    QStringList lote{em::Tx2::Formato};
    QList<MDFeSelecionado> noLote;
    for (const MDFeSelecionado &s : selecao) {
        // The intent first, committed: whatever happens to the request, the next resolve finds the manifest in P.
        // Only while it is as the selection showed it: another console may have sent it meanwhile.
        if (const edoc::ResultadoSituacao reserva = em::reservarMDFeParaEnvio(m_c, s.idMdfe, s.situacao); !reserva) {
            log(reserva.aviso, Qt::red);
            continue;
        }
        em::TMDFe mdfe;
        mdfe.id_mdfe = s.idMdfe;
        // From the reservation on, an exception ends the send with nothing posted; the manifests
        // already reserved stay in P for resolverMDFe.
        setarFormaEmissaoMDFe(m_c, mdfe, m_forma);
        em::montarTx2MDFe(m_c, mdfe, numeroLote, m_contexto);
        lote << mdfe.MDFe;
        // Added only after its text is in lote, so noLote lists exactly the manifests in the batch
        // and the answers can be matched against it.
        noLote << s;
        log(QStringLiteral("MDFe ") + s.numero + QStringLiteral(" adicionado ao lote."));
    }
    if (noLote.isEmpty())
        return edoc::TRetornoManager();
    const QString ultimoNumero = noLote.last().numero;
    log(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
    const QString resposta = m_cliente.post(QStringLiteral("mdfe/envia"), {QStringLiteral("arquivo=") + codificaUrl(lote.join(QStringLiteral("\r\n")))});
    // Written before the check, so that an error answer is on record even though the next line
    // raises it.
    registraRetorno(m_c, QStringLiteral("Retorno MDFE - "), ultimoNumero, resposta);
    em::validaException(resposta, m_cliente.delimitador());

    QStringList consultas;
    // The post's answer is used just for its keys; the result of each manifest comes from this
    // consultation.
    for (const QString &chave : chavesDoEnvioMDFe(resposta, m_cliente.delimitador())) {
        const QString linha = m_cliente.get(caminhoConsultaEnvio(chave));
        consultas << linha.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Each entry holds all the lines so far: with three keys of one line each the third entry
        // has three, as far as the 1,800 characters reach.
        registraRetorno(m_c, QStringLiteral("Consulta MDFE - "), ultimoNumero, consultas.join(QStringLiteral("\r\n")));
    }

    edoc::TRetornoManager ultimo;
    const QString &d = m_cliente.delimitador();
    for (const QString &linha : std::as_const(consultas)) {
        // Errors in a consultation are not raised above; a line whose second field is not the key
        // of a manifest in noLote is passed over here.
        const QString chave = linha.section(d, 1, 1).trimmed();
        const auto s = std::find_if(noLote.cbegin(), noLote.cend(), [&chave](const MDFeSelecionado &m) { return m.chave == chave; });
        if (chave.isEmpty() || s == noLote.cend())
            continue;
        try {
            edoc::TRetornoManager r = leLinha(linha, s->idMdfe, m_forma.descricao);
            // exibirRetornoMDFe gets nothing but r, so a missing number has to be filled in
            // before.
            if (r.numero_documento.trimmed().isEmpty())
                r.numero_documento = s->numero;
            // With false, a D answer writes no situation: the rejected manifest stays in P until
            // it is resolved.
            tratarRetornoMDFe(r, false);
            exibe(r);
            ultimo = r;
        } catch (const std::exception &e) {
            try {
                em::TMDFe mdfe;
                mdfe.id_mdfe = s->idMdfe;
                setarFormaEmissaoMDFe(m_c, mdfe, m_forma);
            } catch (const std::exception &) {
                // What is logged is the failure of the answer, not of writing the form again.
            }
            const auto *erro = dynamic_cast<const core::Error *>(&e);
            log(erro ? erro->message() : QString::fromUtf8(e.what()), Qt::red);
        }
    }
    return ultimo;
}

void EnvioMDFe::recuperarXMLMDFe(const edoc::TRetornoManager &r)
{
    // A late answer for a manifest that holds its processed document stores nothing of it.
    bool gravavel = false;
    try {
        gravavel = edoc::XmlGravavel(m_c, edoc::DocumentoMDFe, r.id_documento, "ARQUIVO_MDFE", "mdfeProc");
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao setar o XML no MDFe!") + QuebraMDFe + e.message());
    }
    if (!gravavel)
        return;
    QString xml = r.xmlDestinatario;
    // The extra request runs only when the answer brought no XML. Its failure counts as having
    // none, so the situation is still applied.
    if (xml.isEmpty()) {
        try {
            xml = m_cliente.get(QStringLiteral("mdfe/consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=chave=") + r.chaveAcesso);
        } catch (const std::exception &) {
            xml.clear();
        }
    }
    if (em::validaExceptionSemRetornarExcecao(xml))
        xml = QStringLiteral("  ");
    // The consultation's field comes inside its CDATA: the document alone is stored, never a cut one.
    else if (xml.startsWith(QLatin1String("<![CDATA[")))
        xml = extraiXmlCData(xml.trimmed(), QStringLiteral("</mdfeProc>"));
    if (xml.isEmpty())
        return;
    // Nor a document that is not the MDF-e of the key as the national schema writes it: the clerk is told.
    if (const QString problema = xml.trimmed().isEmpty() ? QString() : problemaXmlAutorizado(xml, QStringLiteral("mdfeProc"), r.chaveAcesso);
        !problema.isEmpty()) {
        log(problema, Qt::red);
        return;
    }
    try {
        // The block commits by itself, and a COMMIT covers the whole session: work the caller has
        // pending on this connection is committed with it. The condition in the WHERE tests again
        // what XmlGravavel saw, in case another session stored the document since.
        db::Params p = porMdfe(int(r.id_documento));
        p.set(QStringLiteral("XML"), xml, db::ParamType::String);
        // Never over the processed manifest of an authorised one (a late answer's).
        m_c.execute(QStringLiteral("BEGIN \n UPDATE KORVA_FIS.MDFE \n    SET ARQUIVO_MDFE = :XML\n  WHERE ID_MDFE = :ID_MDFE AND %1; \n COMMIT;\nEND;")
                        .arg(edoc::CondicaoXmlGravavel(edoc::DocumentoMDFe, "ARQUIVO_MDFE", "mdfeProc")),
                    p);
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao setar o XML no MDFe!") + QuebraMDFe + e.message());
    }
}

QString EnvioMDFe::consultarXmlCancelamentoMDFe(const QString &chave)
{
    // Failures end in an empty text, an error answer included, so tratarRetornoMDFe still goes on
    // to record a cancellation whose XML cannot be had.
    try {
        const QString resposta =
            m_cliente.get(QStringLiteral("mdfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=chave=") + chave);
        em::validaException(resposta, m_cliente.delimitador());
        // The processed cancellation event; a server of the older layout answers its own procCancMDFe.
        return extraiXmlCData(resposta.trimmed(), {QStringLiteral("</procEventoMDFe>"), QStringLiteral("</procCancMDFe>")});
    } catch (const std::exception &) {
        return QString();
    }
}

void EnvioMDFe::tratarRetornoMDFe(const edoc::TRetornoManager &r, bool descartar)
{
    recuperarXMLMDFe(r);
    const int id = int(r.id_documento);
    edoc::ResultadoSituacao g;
    // Success by default: a letter without a branch, or a D that is not to be discarded, writes
    // nothing and must not log a warning.
    g.gravada = true;
    if (r.situacao == QLatin1String("E")) {
        g = edoc_manager::setarSituacaoMDFeEncerradoPeloManager(m_c, r);
    } else if (r.situacao == QLatin1String("A")) {
        g = edoc_manager::setarSituacaoMDFeAutorizadoPeloManager(m_c, r);
    } else if (r.situacao == QLatin1String("G")) {
        g = setarSituacaoMDFeDenegado(m_c, id);
    } else if (r.situacao == QLatin1String("C")) {
        // Asked again for the cancellation date. If this consultation throws, the situation stays
        // as it was.
        const edoc::TRetornoManager consultado = consultarMDFe(r.chaveAcesso, id);
        g = edoc_manager::setarSituacaoMDFeCanceladoPeloManager(m_c, id, consultarXmlCancelamentoMDFe(r.chaveAcesso), consultado.dataCancelamento);
    } else if (r.situacao == QLatin1String("P")) {
        g = setarSituacaoMDFeProcessamento(m_c, id);
    } else if (r.situacao == QLatin1String("D") && descartar) {
        // Withdrawn from the server only when it went back to typing here.
        g = setarSituacaoMDFeDigitacao(m_c, id);
        // The situation is written first and the discard depends on it; if the discard throws, the
        // manifest is already back in typing. tratarRetornoCTe works in the reverse order.
        if (g)
            descartarMDFe(r.chaveAcesso);
    }
    // An answer the manifest's situation does not admit (a late one on an authorised MDF-e) leaves it as it is.
    if (!g)
        log(g.aviso, Qt::red);
}

edoc::TRetornoManager EnvioMDFe::consultarMDFe(const QString &chave, int idMdfe)
{
    const QString resposta = m_cliente.get(caminhoConsultaChave(chave));
    // An error answer is the server's error, never a manifest's line.
    em::validaException(resposta, m_cliente.delimitador());
    return leLinha(resposta.section(QStringLiteral("\r\n"), 0, 0), idMdfe, QString());
}

void EnvioMDFe::descartarMDFe(const QString &chave)
{
    // A failed request and an error answer end in the same message. A key unknown to the server is
    // an error here as well, so the error path of resolverMDFe tests for that before it calls.
    try {
        em::validaException(m_cliente.post(QStringLiteral("mdfe/descarta"), {QStringLiteral("chaveNota=") + codificaUrl(chave)}), m_cliente.delimitador());
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") + e.message());
    }
}

edoc::TRetornoManager EnvioMDFe::resolverMDFe(int idMdfe, const QString &chave, const QString &numero)
{
    edoc::TRetornoManager r;
    try {
        log(QStringLiteral("Consultando MDFe ..."));
        r = consultarMDFe(chave, idMdfe);
        // Besides the words resolverCTe waits on, REJEITADA is resolved too. The empty entry takes
        // in an answer without a situation.
        static const QStringList Pendentes = {QStringLiteral("P"), QString(), QStringLiteral("REGISTRADA"), QStringLiteral("ENVIADA"),
                                              QStringLiteral("REJEITADA")};
        if (Pendentes.contains(r.situacao.trimmed())) {
            log(QString::fromUtf8("Setando parâmetros ..."));
            log(QStringLiteral("Resolvendo MDFe..."));
            // A request that did not reach the server or got no answer (a time-out, a dropped connection, a 503)
            // says nothing of the manifest, which the authority may be authorising: it stays in P, nothing
            // withdrawn, as for the NF-e and the CT-e.
            const QString resposta = m_cliente.post(QStringLiteral("mdfe/resolve"), {QStringLiteral("chaveNota=") + codificaUrl(chave)});
            try {
                registraRetorno(m_c, QStringLiteral("Resolve MDFE - "), numero, resposta);
                em::validaException(resposta, m_cliente.delimitador());
            } catch (const core::Error &e) {
                // The server's error answer: the manifest goes back to typing and, unless the server does not
                // know it, is withdrawn from the server.
                setarSituacaoMDFeDigitacao(m_c, idMdfe);
                // The row has already been through the return to typing at this point; an
                // exception from the discard takes the place of e as the error logged.
                if (!e.message().contains(QLatin1String("EspdManCTeHandleNotFoundException")))
                    descartarMDFe(chave);
                throw;
            }
            r = consultarMDFe(chave, idMdfe);
        } else if (r.descricaoRetorno.isEmpty()) {
            r.descricaoRetorno = QString::fromUtf8("MDFe Resolvido, faça as correções e transmita novamente");
        }
        if (r.numero_documento.trimmed().isEmpty())
            r.numero_documento = numero;
        log(QStringLiteral("Processando retorno..."));
        tratarRetornoMDFe(r, true);
        exibe(r);
    } catch (const core::Error &e) {
        // Errors stop here, so resolverMDFes goes on with the next manifest, and r keeps what was
        // read before the failure.
        log(e.message(), Qt::red);
    } catch (const std::exception &e) {
        log(QString::fromUtf8(e.what()), Qt::red);
    }
    return r;
}

void EnvioMDFe::resolverMDFes(const QList<MDFeSelecionado> &selecao)
{
    for (const MDFeSelecionado &s : selecao) {
        resolverMDFe(s.idMdfe, s.chave, s.numero);
        log(QString());
    }
}

StatusMDFe EnvioMDFe::consultarStatusMDFe()
{
    log(QString::fromUtf8("Consultando Status do Serviço..."));
    const QString resposta = m_cliente.get(QStringLiteral("mdfe/status"));
    // Comes before the parse, since validarStatusMDFe raises nothing itself and reads an answer
    // without the word Normal as entry 1.
    em::validaException(resposta, m_cliente.delimitador());
    return validarStatusMDFe(resposta);
}

QString EnvioMDFe::alterarModoMDFe(const QString &descricaoModo)
{
    log(QString::fromUtf8("Solicitando alteração de modo ..."));
    const QString resposta = m_cliente.get(QStringLiteral("mdfe/modo?Modo=") + descricaoModo);
    log(QStringLiteral("recuperando retorno ..."));
    em::validaException(resposta, m_cliente.delimitador());
    log(validarModo(resposta, m_cliente.delimitador()));
    // Case is ignored and any word but normal counts as contingency, which needs a reason. The
    // server's own message goes to the log, the fixed text to the caller. m_forma is not changed
    // here, so sends from this object keep the form it was built with.
    if (descricaoModo.toUpper() != QLatin1String("NORMAL"))
        return QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência ") + QuebraMDFe + QString::fromUtf8("Informe o Motivo da Contingência.");
    return QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal");
}

} // namespace korva::edoc_server
