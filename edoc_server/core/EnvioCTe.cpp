/*
 * Sends, consults and resolves CT-e through the document-manager server and writes each outcome
 * back to KORVA_FIS.CTE. The free functions load a selection, check it and read status answers;
 * EnvioCTe makes the requests. A send reserves the row in P, writes the emission mode, builds the
 * TX2 text, posts it and learns the result from a separate consultation, which tratarRetornoCTe
 * turns into stored XML and a situation. What a send leaves in P waits for resolverCTe, the path
 * that may withdraw a CT-e from the server. One object keeps the same mode and layout version
 * throughout.
 */
#include "edoc_server/core/EnvioCTe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/SituacaoCTe.h"
#include "platform/db/Connection.h"

#include <QUrl>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;

namespace {

const QString RetornoCarro = QStringLiteral("\r");
const QColor VerdeCTe(0, 128, 0);

// Encodes a form value so that its own separators cannot end the field: "A&B" becomes "A%26B" and
// a CR LF pair "%0D%0A". The result is plain ASCII, so reading it as Latin-1 loses nothing.
QString codificaUrlCTe(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

// chave has to stay second, because enviarLoteCTe takes the key from the second field of a line.
// The names go with the TspdCTe view that caminhoConsultaLote asks for; the query by key names
// some of them differently (motivo for xmotivo, numero for nct).
const char *const CamposLoteCTe =
    "nprotenvio,chave,cstat,xmotivo,situacao,envemail,emailtomador,dtCancelamento,dtAutorizacao,nct,serie,nprotcanc,xmlcteautorizado";
const char *const CamposChaveCTe = "nprotenvio,chave,cstat,motivo,situacao,envemail,emailtomador,dtCancelamento,dtAutorizacao,numero,serie";

const QString AbaCTe = QStringLiteral("CTe");

} // namespace

// The position in this list is the mode box's entry, and validarStatusCTe and
// formaEmissaoSelecionadaCTe both count on it: inserting or reordering a mode here means changing
// both.
QList<ModoEmissao> modosCTe()
{
    return {{QStringLiteral("Normal"), 1}, {QStringLiteral("FS-DA"), 5}, {QStringLiteral("SVC-RS"), 7}, {QStringLiteral("SVC-SP"), 8}};
}

FormaEmissaoAtual formaEmissaoSelecionadaCTe(int item, const QString &motivo)
{
    FormaEmissaoAtual f;
    f.motivo = motivo;
    // Entry 2 gives "SVC-RS" with code 7. Entry 0, or the -1 of a status answer without a known
    // mode, does not reach at(), which requires a valid index; those keep the defaults of
    // FormaEmissaoAtual.
    if (item >= 1 && item <= 3) {
        const ModoEmissao m = modosCTe().at(item);
        f.nome = m.descricao;
        f.codigo = m.codigo;
    }
    return f;
}

bool servicoParalisado(const QString &resposta, const std::function<void(const QString &)> &logVermelho)
{
    // Both the word and the code are required, so a 108 or 109 in an ordinary answer is no
    // stoppage. 108 is tested first and wins when both appear. logVermelho may be empty; the
    // result is the same without it.
    const bool paralisado = resposta.toUpper().contains(QLatin1String("PARALISADO"));
    if (paralisado && resposta.contains(QLatin1String("108"))) {
        if (logVermelho)
            logVermelho(QString::fromUtf8("SEFAZ: Serviço paralizado Momentaneamente"));
        return true;
    }
    if (paralisado && resposta.contains(QLatin1String("109"))) {
        if (logVermelho)
            logVermelho(QString::fromUtf8("SEFAZ: Serviço paralizado sem Previsão"));
        return true;
    }
    return false;
}

StatusCTe validarStatusCTe(const QString &resposta)
{
    StatusCTe s;
    s.textos = validarStatus(resposta);
    const qsizetype i = resposta.indexOf(QLatin1String("MODOATUAL="));
    if (i >= 0) {
        // The 10 skips "MODOATUAL=" itself. Only the next ten characters decide the mode, so a
        // mode's name further on in the answer is not taken for the current one.
        const QString resto = resposta.mid(i + 10);
        const QString dez = resto.left(10).toUpper();
        QString modo;
        // The test ignores case but the cut text keeps the server's own. "MODOATUAL=SVCRS" gives
        // "SVCRS" and entry 2, while "MODOATUAL=NORMAL" is cut to "NORMAL", is not in Palavras and
        // gives -1.
        if (dez.contains(QLatin1String("NORMAL")))
            modo = resto.left(6);
        else if (dez.contains(QLatin1String("FSDA")))
            modo = resto.left(4);
        else if (dez.contains(QLatin1String("SVCRS")) || dez.contains(QLatin1String("SVCSP")))
            modo = resto.left(5);
        modo = modo.trimmed();
        static const QStringList Palavras = {QStringLiteral("Normal"), QStringLiteral("FSDA"), QStringLiteral("SVCRS"), QStringLiteral("SVCSP")};
        s.item = int(Palavras.indexOf(modo));
    }
    return s;
}

QList<CTeSelecionado> cteDaSelecao(db::Connection &c, const QStringList &ordem)
{
    // QString::arg fills the lowest marker first, so the first call supplies %1 in the WHERE and
    // the second %2 in the column list, although %2 stands earlier in the text. CLAUSULA_IN is
    // filtered by the session's identifier, so the selection must have been written under the same
    // one.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, C.SERIE, %2, C.SITUACAO, C.ESPECIE, COALESCE(C.FECHADO, 0) FROM KORVA_FIS.CTE C "
                       "WHERE C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                       "ORDER BY C.DATA_EMISSAO, C.SERIE, C.NUMERO_DOCUMENTO")
            .arg(em::ChaveSelecao)
            .arg(em::sqlChaveAcessoCTe(QStringLiteral("C"))));
    QList<CTeSelecionado> todos;
    for (int r = 0; r < rs.rowCount(); ++r)
        todos.append({rs.value(r, 0).toDouble(), rs.value(r, 1).toString().trimmed(), rs.value(r, 2).toString().trimmed(),
                      rs.value(r, 3).toString().trimmed(), rs.value(r, 4).toString().trimmed(), rs.value(r, 5).toString().trimmed(),
                      rs.value(r, 6).toInt()});
    if (ordem.isEmpty())
        return todos;
    QList<CTeSelecionado> ordenados;
    for (const QString &numero : ordem)
        for (const CTeSelecionado &s : todos)
            if (s.numeroDocumento == numero.trimmed())
                ordenados.append(s);
    return ordenados;
}

QStringList verificaSelecaoEnvioCTe(const QList<CTeSelecionado> &selecao, const QString &operacao, int codigoModo, const QString &motivo,
                                    const QString &notasNaoAutorizadas)
{
    QStringList avisos;
    const bool envio = operacao == QLatin1String("E");
    if (selecao.isEmpty())
        avisos << QString::fromUtf8("Atenção! Selecione um CTe para prosseguir! ");
    // One unfit CT-e refuses the whole selection. A send wants closed and D, a resolve closed and
    // P. any_of is false for an empty list, so an empty selection does not get this warning on top
    // of its own.
    const bool recusado = std::any_of(selecao.cbegin(), selecao.cend(), [envio](const CTeSelecionado &s) {
        return s.fechado == 0 || s.situacao != (envio ? QLatin1String("D") : QLatin1String("P"));
    });
    if (recusado)
        avisos << (envio ? QString::fromUtf8("Atenção! Somente é permitido enviar CTe fechado e em Digitação!") + RetornoCarro +
                               QStringLiteral("Utilize o botão resolver caso tenha CTe em Processamento.")
                         : QString::fromUtf8("Atenção! Somente é permitido resolver CTe em Processamento!") + RetornoCarro +
                               QString::fromUtf8("Utilize o botão enviar caso tenha CTe em Digitação."));
    if (envio && !notasNaoAutorizadas.isEmpty())
        avisos << em::avisoCTeComNFeNaoAutorizada(notasNaoAutorizadas);
    if (envio && codigoModo == 5 && motivo.trimmed().isEmpty())
        avisos << QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    return avisos;
}

LinhaLog exibirRetornoCTe(const edoc::TRetornoManager &r, const QString &numero)
{
    const QString inicio = QStringLiteral("CTe: ") + numero + QStringLiteral(" : Resultado: ");
    // Tested before the red P below: a P in FS-DA is shown as a success, in green and without the
    // return code, while a P in another mode goes on to red. The mode's name must therefore be on
    // r before this is called.
    if (r.situacao == QLatin1String("C") || (r.situacao == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("FS-DA")))
        return {inicio + r.descricaoRetorno, VerdeCTe};
    const QString texto = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    if (r.situacao == QLatin1String("P") || r.situacao == QLatin1String("D") || r.situacao == QLatin1String("G"))
        return {texto, QColor(Qt::red)};
    if (r.situacao == QLatin1String("A"))
        return {texto, VerdeCTe};
    return {texto, QColor(Qt::black)};
}

// --- the sends

EnvioCTe::EnvioCTe(db::Connection &c, em::ClienteManager &cliente, FormaEmissaoAtual modo, QString versaoCteModal,
                   em::ContextoTx2CTe contexto, Log log)
    : m_c(c), m_cliente(cliente), m_modo(std::move(modo)), m_versao(std::move(versaoCteModal)), m_contexto(std::move(contexto)),
      m_log(std::move(log))
{
    // The TX2 builder's messages go to this object's log when the caller gave the context none of
    // its own. The closure holds this object's address, so the object has to stay in place while
    // the context is used.
    if (!m_contexto.log)
        m_contexto.log = [this](const QString &texto, bool erro) { this->log(texto, erro ? QColor(Qt::red) : QColor(Qt::black)); };
}

void EnvioCTe::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

QString EnvioCTe::descricao(const QString &letra)
{
    auto it = m_descricoes.find(letra);
    if (it == m_descricoes.end())
        it = m_descricoes.insert(letra, descricaoSituacao(m_c, letra));
    return *it;
}

void EnvioCTe::exibe(const edoc::TRetornoManager &r, const QString &numero)
{
    const LinhaLog l = exibirRetornoCTe(r, r.numero_documento.trimmed().isEmpty() ? numero : r.numero_documento.trimmed());
    log(l.texto, l.cor);
}

QString EnvioCTe::caminhoConsultaLote(qint64 lote)
{
    return QStringLiteral("cte/consulta?Campos=%1&Visao=TspdCTe&Filtro=lote=%2").arg(QLatin1String(CamposLoteCTe)).arg(lote);
}

QString EnvioCTe::caminhoConsultaChave(const QString &chave)
{
    return QStringLiteral("cte/consulta?limite=1&Campos=%1&Filtro=chave=%2").arg(QLatin1String(CamposChaveCTe), chave);
}

// Validates before reading, so an error answer raises instead of passing for "not automatic". Only
// the value "1" counts as automatic. enviarLoteCTe asks this first of all, before a row is
// reserved, so its refusal changes nothing.
bool EnvioCTe::numeracaoAutomatica()
{
    const QString config = m_cliente.get(QStringLiteral("cte/modo?GetConfig=1"));
    em::validaException(config, m_cliente.delimitador());
    return valorConfiguracao(config, QStringLiteral("NumeroAutomatico")).trimmed() == QLatin1String("1");
}

void EnvioCTe::setarFormaEmissaoCTe(em::TCTe &cte)
{
    // Expects cte.id_cte to be set. The contingency date is the database server's, not the
    // workstation's. Outside FS-DA the date and reason are bound as null, which wipes those of an
    // earlier contingency send.
    try {
        db::Transaction t(m_c, db::Transaction::Mode::Adopt);
        db::Params p;
        const bool fsda = m_modo.codigo == 5;
        p.set(QStringLiteral("DATA"), fsda ? QVariant(m_c.serverDateTime()) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("JUSTIFICATIVA"), fsda ? QVariant(m_modo.motivo) : QVariant(), db::ParamType::String);
        p.set(QStringLiteral("FORMA"), m_modo.codigo, db::ParamType::Integer);
        p.set(QStringLiteral("ID_CTE"), cte.id_cte, db::ParamType::Float);
        m_c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET CONTINGENCIA_DATA = :DATA, CONTINGENCIA_JUSTIFICATIVA = :JUSTIFICATIVA, "
                                   "FORMA_EMISSAO = :FORMA WHERE ID_CTE = :ID_CTE"),
                    p);
        t.commit();
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8("Problemas ao setar a forma de Emissão do CTe! ") + e.message());
    }
    cte.descricaoFormaEmissao = m_modo.nome;
}

// The order matters: vehicle check, reservation in P, mode, text. A CT-e refused for its vehicles
// has not been reserved and keeps its situation. An empty result makes the caller go on with the
// next CT-e; an exception after the reservation ends the caller's loop with the row in P.
QStringList EnvioCTe::preparaCTe(const CTeSelecionado &s, const QString &identificador, em::TCTe &cte)
{
    const auto logCheck = [this](const QString &texto, bool erro) { log(texto, erro ? QColor(Qt::red) : QColor(Qt::black)); };
    if (!em::validarVeiculosCTe(m_c, identificador, s.idCte, logCheck))
        return {};
    // The intent first, committed: whatever happens to the request, the next resolve finds the CT-e in P. Only
    // while it is as the selection showed it: another console may have sent it meanwhile.
    if (const edoc::ResultadoSituacao reserva = em::reservarCTeParaEnvio(m_c, s.idCte, s.situacao); !reserva) {
        log(reserva.aviso, Qt::red);
        return {};
    }
    cte.id_cte = s.idCte;
    cte.chave_acesso = s.chaveAcesso;
    setarFormaEmissaoCTe(cte);
    em::montarTx2CTe(m_c, cte, m_contexto);
    return cte.CTe;
}

void EnvioCTe::posta(const QStringList &texto)
{
    // Only errors are looked for in this answer; what became of the CT-e is read by a consultation
    // afterwards. The lines are joined with CR LF first and encoded as one value, since unencoded
    // breaks and ampersands would spoil the form field.
    em::validaException(m_cliente.post(QStringLiteral("cte/envia"), {QStringLiteral("arquivo=") + codificaUrlCTe(texto.join(QStringLiteral("\r\n")))}),
                        m_cliente.delimitador());
}

edoc::TRetornoManager EnvioCTe::lerLinha(const QString &linha, double idCte)
{
    edoc::TRetornoManager r = lerRetornoManager(linha, idCte, m_cliente.delimitador(), AbaCTe, [this](const QString &l) { return descricao(l); });
    r.id_documento = idCte;
    r.descricaoFormaEmissao = m_modo.nome;
    // Registered in contingency: the same answer as an NF-e's, its text included.
    if (registradoEmContingencia(m_modo.nome, linha))
        marcarRegistradoEmContingencia(r, m_modo.nome);
    return r;
}

void EnvioCTe::falhaNaResposta(double idCte, const std::exception &e)
{
    em::TCTe cte;
    cte.id_cte = idCte;
    // Runs inside a catch block of the send's loops: an exception let out here would end the loop
    // and leave the remaining answers untreated.
    try {
        setarFormaEmissaoCTe(cte);
    } catch (const std::exception &) {
        // The answer's own failure is the one to report.
    }
    const auto *erro = dynamic_cast<const core::Error *>(&e);
    log(erro ? erro->message() : QString::fromUtf8(e.what()), Qt::red);
}

edoc::TRetornoManager EnvioCTe::enviarLoteCTe(const QList<CTeSelecionado> &selecao)
{
    if (numeracaoAutomatica())
        throw RecusaOperacao(QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento CT-e está com numeração\r      automática ativa no "
                                               "ManagerEdoc."),
                             false);
    edoc::TRetornoManager ultimo;
    if (m_versao.trimmed() != QLatin1String("4.00")) {
        log(QStringLiteral("Montando lote de envio CTe..."));
        QStringList lote;
        const qint64 numeroLote = em::montarLoteCTe(m_c, m_versao, lote);
        lote << QStringLiteral("Formato=tx2");
        QHash<QString, CTeSelecionado> enviados;
        for (const CTeSelecionado &s : selecao) {
            em::TCTe cte;
            const QStringList texto = preparaCTe(s, s.numeroDocumento, cte);
            if (texto.isEmpty())
                continue;
            lote << texto;
            enviados.insert(cte.chave_acesso, s);
            log(QStringLiteral("CTe ") + s.numeroDocumento + QStringLiteral(" adicionado ao lote."));
        }
        // A batch without a CT-e has nothing to ask the server.
        if (enviados.isEmpty())
            return ultimo;
        log(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
        posta(lote);
        const QString resposta = m_cliente.get(caminhoConsultaLote(numeroLote));
        em::validaException(resposta, m_cliente.delimitador());
        for (const QString &linha : resposta.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // Second field of CamposLoteCTe: with ";" as delimiter, "77;K1;100" gives "K1". A line
            // whose key is blank or not in this batch is passed over.
            const QString chave = linha.section(m_cliente.delimitador(), 1, 1).trimmed();
            const auto it = enviados.constFind(chave);
            if (chave.isEmpty() || it == enviados.cend())
                continue;
            try {
                ultimo = lerLinha(linha, it->idCte);
                // With false, a D answer writes no situation: the rejected CT-e stays in P and on
                // the server until resolverCTe withdraws it.
                tratarRetornoCTe(ultimo, false);
                exibe(ultimo, it->numeroDocumento);
            } catch (const std::exception &e) {
                falhaNaResposta(it->idCte, e);
            }
        }
        return ultimo;
    }
    // 4.00: one request per CT-e, in the grid's order; a CT-e that fails its checks is not posted.
    for (const CTeSelecionado &s : selecao) {
        em::TCTe cte;
        const QStringList texto = preparaCTe(s, s.chaveAcesso, cte);
        if (texto.isEmpty())
            continue;
        log(QStringLiteral("CTe ") + s.numeroDocumento + QStringLiteral(" enviado a SEFAZ."));
        log(QStringLiteral("CTe ") + s.numeroDocumento + QStringLiteral(" aguardando retorno da SEFAZ"));
        // Nothing here catches a failed post or consultation, so it ends the whole send: this CT-e
        // stays in P, and those after it were not yet reserved.
        posta(QStringList{QStringLiteral("Formato=tx2")} + texto);
        edoc::TRetornoManager r = consultarCTe(cte.chave_acesso, s.idCte);
        r.descricaoFormaEmissao = m_modo.nome;
        ultimo = r;
        // Only an authorisation is stored and shown here. Other answers leave the row in P for
        // resolverCTe to settle.
        if (r.situacao != QLatin1String("A"))
            continue;
        try {
            tratarRetornoCTe(r, false);
            exibe(r, s.numeroDocumento);
            log(QString());
        } catch (const std::exception &e) {
            falhaNaResposta(s.idCte, e);
        }
    }
    return ultimo;
}

edoc::TRetornoManager EnvioCTe::consultarCTe(const QString &chave, double idCte)
{
    const QString resposta = m_cliente.get(caminhoConsultaChave(chave));
    em::validaException(resposta, m_cliente.delimitador());
    return lerRetornoManager(resposta.section(QStringLiteral("\r\n"), 0, 0), idCte, m_cliente.delimitador(), AbaCTe,
                             [this](const QString &l) { return descricao(l); });
}

void EnvioCTe::recuperarXMLCTe(const edoc::TRetornoManager &r)
{
    // A late answer for a CT-e that holds its processed document stores nothing of it.
    bool gravavel = false;
    try {
        gravavel = edoc::XmlGravavel(m_c, edoc::DocumentoCTe, r.id_documento, "ARQUIVO_CTE", "cteProc");
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao setar o XML no CTe!") + RetornoCarro + e.message());
    }
    if (!gravavel)
        return;
    QString xml = r.xmlDestinatario;
    // The answer's own XML is preferred; the extra request runs only without it. When that request
    // fails, the XML counts as absent and the situation is still applied afterwards.
    if (xml.isEmpty()) {
        try {
            xml = m_cliente.get(QStringLiteral("cte/xml?ChaveNota=") + r.chaveAcesso);
        } catch (const std::exception &) {
            xml.clear();
        }
    }
    if (xml.toUpper().contains(QLatin1String("EXCEPTION")))
        xml = QStringLiteral("  ");
    // Only a document is stored: blanks (an error answer) or nothing leave the stored XML as it was.
    if (xml.trimmed().isEmpty())
        return;
    // Nor a document that is not the CT-e of the key as the national schema writes it: the clerk is told.
    if (const QString problema = problemaXmlAutorizado(xml, QStringLiteral("cteProc"), r.chaveAcesso); !problema.isEmpty()) {
        log(problema, Qt::red);
        return;
    }
    try {
        // XmlGravavel above spares the request when nothing could be stored; the same condition in
        // the WHERE covers a document that another session stores between that check and this
        // UPDATE.
        db::Transaction t(m_c, db::Transaction::Mode::Adopt);
        db::Params p;
        p.set(QStringLiteral("XML"), xml, db::ParamType::String);
        p.set(QStringLiteral("ID_CTE"), r.id_documento, db::ParamType::Float);
        // Never over the processed CT-e of an authorised one (a late answer's).
        m_c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ARQUIVO_CTE = :XML WHERE ID_CTE = :ID_CTE AND %1")
                        .arg(edoc::CondicaoXmlGravavel(edoc::DocumentoCTe, "ARQUIVO_CTE", "cteProc")),
                    p);
        t.commit();
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao setar o XML no CTe!") + RetornoCarro + e.message());
    }
}

void EnvioCTe::tratarRetornoCTe(edoc::TRetornoManager &r, bool descartaD)
{
    // The XML goes first: if storing it throws, the situation is not touched, so a failed write
    // does not leave the CT-e marked as authorised here.
    recuperarXMLCTe(r);
    const double id = r.id_documento;
    edoc::ResultadoSituacao g;
    // Starts as a success so that branches that write nothing, and the cancellation, whose call
    // gives no result to g, do not end in the warning below.
    g.gravada = true;
    if (r.situacao == QLatin1String("A")) {
        g = edoc_manager::setarSituacaoCTeAutorizadaPeloManager(m_c, r);
    } else if (r.situacao == QLatin1String("G")) {
        g = setarSituacaoCTeDenegado(m_c, id);
    } else if (r.situacao == QLatin1String("C")) {
        setarSituacaoCTeCancelado(m_c, m_cliente, id, r.chaveAcesso, QStringLiteral("R"));
    } else if (r.situacao == QLatin1String("P")) {
        g = setarSituacaoCTeProcessamento(m_c, id);
    } else if (r.situacao == QLatin1String("D") && descartaD) {
        // Withdrawn from the server only when it goes back to typing here.
        if (edoc::PodeGravarSituacao(m_c, edoc::DocumentoCTe, id, edoc::SituacaoDocumento::Digitacao))
            descartarCTe(r.chaveAcesso);
        // Comes after the discard: if that throws, the CT-e is not put back in typing and can be
        // resolved again.
        g = setarSituacaoCTeDigitacao(m_c, id);
    }
    // An answer the CT-e's situation does not admit (a late one on an authorised CT-e) leaves it as it is.
    if (!g)
        log(g.aviso, Qt::red);
}

void EnvioCTe::descartarCTe(const QString &chave)
{
    // Declared outside the try so the handler can tell the cases apart: it is still empty when the
    // request itself failed, and holds the server's text when the server refused.
    QString resposta;
    try {
        // A request that gets no answer is a failed discard too, and says so as one.
        resposta = m_cliente.post(QStringLiteral("cte/descarta"), {QStringLiteral("chaveNota=") + codificaUrlCTe(chave)});
        em::validaException(resposta, m_cliente.delimitador());
    } catch (const core::Error &e) {
        // A CT-e the server no longer knows is already withdrawn.
        if (resposta.contains(QString::fromUtf8("não foi encontrad")))
            return;
        throw core::Exception(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!") + e.message());
    }
}

edoc::TRetornoManager EnvioCTe::resolverCTe(double idCte, const QString &chave, const QString &numero)
{
    edoc::TRetornoManager r;
    try {
        log(QStringLiteral("Consultando CTe ..."));
        r = consultarCTe(chave, idCte);
        // The consultation's reader has already turned a rejection into its letter: only these words stay words.
        static const QStringList Pendentes = {QStringLiteral("P"), QString(), QStringLiteral("REGISTRADA"), QStringLiteral("ENVIADA")};
        if (Pendentes.contains(r.situacao.trimmed())) {
            log(QString::fromUtf8("Setando parâmetros ..."));
            log(QStringLiteral("Resolvendo CTe..."));
            // A request that got no answer (a time-out, a dropped connection) says nothing of the CT-e, which the
            // authority may be authorising: it stays in P, nothing withdrawn.
            const QString resposta = m_cliente.post(QStringLiteral("cte/resolve"), {QStringLiteral("chaveNota=") + codificaUrlCTe(chave)});
            try {
                // Thrown inside the try, a paralysed service takes the same way out as a server
                // error: discard, back to typing, error logged.
                if (servicoParalisado(resposta, [this](const QString &t) { log(t, Qt::red); }))
                    throw core::Exception(resposta);
                em::validaException(resposta, m_cliente.delimitador());
            } catch (const core::Error &e) {
                // With this exception the server holds no such CT-e, so there is nothing to
                // withdraw. If the discard throws, the return to typing is not reached and the row
                // stays in P.
                if (!e.message().contains(QLatin1String("EspdManCTeHandleNotFoundException")))
                    descartarCTe(chave);
                setarSituacaoCTeDigitacao(m_c, idCte);
                throw;
            }
            r = consultarCTe(chave, idCte);
        } else if (r.descricaoRetorno.isEmpty()) {
            r.descricaoRetorno = QString::fromUtf8("CTe Resolvido, faça as correções e transmita novamente");
        }
        r.descricaoFormaEmissao = m_modo.nome;
        log(QStringLiteral("Processando retorno..."));
        tratarRetornoCTe(r, true);
        exibe(r, numero);
    } catch (const core::Error &e) {
        // Errors end here as red lines, so resolverCTes goes on to the next CT-e; the returned r
        // then holds whatever was read before the failure.
        log(e.message(), Qt::red);
    } catch (const std::exception &e) {
        log(QString::fromUtf8(e.what()), Qt::red);
    }
    return r;
}

void EnvioCTe::resolverCTes(const QList<CTeSelecionado> &selecao)
{
    for (const CTeSelecionado &s : selecao) {
        resolverCTe(s.idCte, s.chaveAcesso, s.numeroDocumento);
        log(QString());
    }
}

QString EnvioCTe::consultarStatusCTe(bool &vencido)
{
    log(QString::fromUtf8("Consultando Status do Serviço..."));
    const QString resposta = m_cliente.get(QStringLiteral("cte/status"));
    // Tested before validaException, so an expired certificate reaches the caller as vencido and
    // the raw answer; other errors are raised.
    vencido = !avisoCertificadoVencido(resposta).isEmpty();
    if (!vencido)
        em::validaException(resposta, m_cliente.delimitador());
    return resposta;
}

QString EnvioCTe::alterarModoCTe(const QString &descricao)
{
    log(QString::fromUtf8("Solicitando alteração de modo ..."));
    // "SVC-RS" goes out as "SVCRS" and "FS-DA" as "FSDA", the spelling validarStatusCTe also
    // expects back. m_modo is not changed, so sending in the new mode takes a new EnvioCTe.
    const QString palavra = QString(descricao).remove(QLatin1Char('-')).trimmed();
    const QString resposta = m_cliente.get(QStringLiteral("cte/modo?Modo=") + palavra);
    log(QStringLiteral("recuperando retorno ..."));
    em::validaException(resposta, m_cliente.delimitador());
    return validarModo(resposta, m_cliente.delimitador());
}

} // namespace korva::edoc_server
