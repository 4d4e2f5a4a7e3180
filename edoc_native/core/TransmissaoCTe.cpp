/*
 * Sends, resolves and cancels CT-e, storing each outcome in the database and reporting it in the
 * log. A send checks and reserves the row, builds the TX2 text, has the component sign and
 * transmit it, and passes the answer through completar, setarSituacaoCTe and exibirRetornoCTe.
 * Resolving consults the authority by key and ends in the same last two steps. TRetornoManager
 * carries the answer between them, and its situation letter decides what is stored and in which
 * colour it is shown. The form of emission and the contingency reason are members that must be set
 * before a run.
 */
#include "edoc_native/core/TransmissaoCTe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_native/core/ConsoleCTeNativo.h"

#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"


namespace korva::edoc_native {

namespace db = korva::db;
namespace em = korva::edoc_manager;
using edoc::TRetornoManager;
using globals::ErroRotina;

namespace {

const QColor Verde(0, 128, 0);

// The starting parameters of a statement on one CT-e; callers chain their further values onto the
// result.
db::Params porCte(double idCte)
{
    return db::Params{}.set(QStringLiteral("ID_CTE"), idCte, db::ParamType::Float);
}

} // namespace

// Connection and component are held by reference and must outlive this object. The context filled
// here is handed to montarTx2CTe for each CT-e sent.
TransmissaoCTe::TransmissaoCTe(db::Connection &c, fiscal::TspdCTe &cte) : m_c(c), m_cte(cte)
{
    contexto.emailDestinatario = false;
    contexto.anterioresSoDoPedido = true;
}

// Does nothing when no log is set. An empty text serves as the blank line between one CT-e and the
// next.
void TransmissaoCTe::registra(const QString &texto, const QColor &cor)
{
    if (log)
        log(texto, cor);
}

// Goes through the rules without stopping at the first broken one, so several notices can appear
// for one selection. The result is false after any failure, even when no aviso callback is set.
// The operation 'E' means sending; any other letter is checked as resolving.
bool TransmissaoCTe::validarSelecaoCTe(const std::vector<CTeSelecionado> &selecao, QChar operacao)
{
    bool valido = true;
    const auto falha = [&](const QString &texto) {
        if (aviso)
            aviso(texto);
        valido = false;
    };
    if (selecao.empty())
        falha(QString::fromUtf8("Atenção! Selecione um CTe para prosseguir! "));
    const bool envio = operacao == QLatin1Char('E');
    for (const CTeSelecionado &s : selecao) {
        const QString situacao = s.situacao.trimmed();
        // An open CT-e (fechado 0) fails either operation. A closed one in P passes for resolving
        // and fails for sending; one in D does the opposite.
        if (s.fechado == 0 || (envio ? situacao != QLatin1String("D") : situacao != QLatin1String("P"))) {
            falha(envio ? QString::fromUtf8("Atenção! Somente é permitido enviar CTe fechado e em Digitação!") + QLatin1Char('\r') +
                              QString::fromUtf8("Utilize o botão resolver caso tenha CTe em Processamento.")
                        : QString::fromUtf8("Atenção! Somente é permitido resolver CTe em Processamento!") + QLatin1Char('\r') +
                              QString::fromUtf8("Utilize o botão enviar caso tenha CTe em Digitação."));
            // One notice stands for the whole selection, so the first unsuitable CT-e ends the
            // loop.
            break;
        }
    }
    // Checked only for a send, and only while verificarNotasViagem is on; resolving skips this
    // database lookup.
    if (envio && verificarNotasViagem) {
        const QString notas = NotasNaoAutorizadasDosCTe(m_c, selecao);
        if (!notas.isEmpty())
            falha(em::avisoCTeComNFeNaoAutorizada(notas));
    }
    // Form 5 is the one for which setarFormaEmissaoCTe stores a reason, so the reason must be
    // present before sending.
    if (envio && forma.codigo == 5 && motivoContingencia.trimmed().isEmpty())
        falha(QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! "));
    return valido;
}

// The averbacao callback receives the whole selection, including CT-e that enviarCTe left out. An
// ErroRotina raised by the send skips it.
void TransmissaoCTe::transmitirCTe(const std::vector<CTeSelecionado> &selecao)
{
    if (!validarSelecaoCTe(selecao, QLatin1Char('E')))
        return;
    enviarCTe(selecao);
    registra(QString());
    if (averbacao)
        averbacao(selecao);
}

void TransmissaoCTe::setarFormaEmissaoCTe(TRetornoManager &retorno, double idCte)
{
    try {
        db::Transaction t(m_c);
        // With any other form the date and the reason are written as NULL, so values of an earlier
        // contingency do not stay on the row.
        const bool fsda = forma.codigo == 5;
        m_c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET FORMA_EMISSAO = :FORMA, CONTINGENCIA_DATA = :DATA, CONTINGENCIA_JUSTIFICATIVA = :MOTIVO "
                                   "WHERE ID_CTE = :ID_CTE"),
                    porCte(idCte)
                        .set(QStringLiteral("FORMA"), int(forma.codigo))
                        .set(QStringLiteral("DATA"), fsda ? QVariant(m_c.serverDateTime()) : QVariant(), db::ParamType::DateTime)
                        .set(QStringLiteral("MOTIVO"), fsda ? QVariant(motivoContingencia) : QVariant(), db::ParamType::String));
        t.commit();
    } catch (const core::Error &e) {
        throw ErroRotina(QString::fromUtf8("Problemas ao setar a forma de Emissão do CTe! ") + e.message());
    }
    // Reached only after the commit; a failed update raises before the answer is marked with the
    // form.
    retorno.descricaoFormaEmissao = forma.descricao;
}

// An empty XML returns at once and leaves the stored one alone. The condition in the WHERE clause
// can also make the update touch no row, which is not reported as an error.
void TransmissaoCTe::setarXMLCTe(const QString &xml, double idCte)
{
    if (xml.isEmpty())
        return;
    try {
        db::Transaction t(m_c);
        // Never over the processed CT-e of an authorised one (a late answer's).
        m_c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ARQUIVO_CTE = :XML WHERE ID_CTE = :ID_CTE AND %1")
                        .arg(edoc::CondicaoXmlGravavel(edoc::DocumentoCTe, "ARQUIVO_CTE", "cteProc")),
                    porCte(idCte).set(QStringLiteral("XML"), xml, db::ParamType::String));
        t.commit();
    } catch (const core::Error &e) {
        throw ErroRotina(QString::fromUtf8("Problemas ao setar o XML no CTe!") + QLatin1Char('\r') + e.message());
    }
}

// Builds the final answer from the component's one. A contingency registration is rewritten as "in
// processing", with code 999 and a text naming the form.
TRetornoManager TransmissaoCTe::completar(const TRetornoManager &origem, double idCte)
{
    // Judged on the answer as it came, before its situation texts are replaced below.
    const bool registro = registroContingencia(forma.descricao, origem.descricaoSituacao);
    TRetornoManager r = completarRetornoManager(m_c, origem, idCte);
    r.descricaoFormaEmissao = forma.descricao;
    if (registro) {
        // FS-DA: the kit registered the CT-e without sending it; it stays in processing until it is sent.
        r.codigoRetorno = QStringLiteral("999");
        // Together with the FS-DA form set above, this P makes exibirRetornoCTe show the line in
        // green instead of red.
        r.situacao = QStringLiteral("P");
        r.descricaoSituacao = QStringLiteral("Processamento");
        r.descricaoRetorno = QString::fromUtf8("CTe emitido em Contingência ") + forma.descricao;
    }
    return r;
}

// Each situation letter has its own routine. The flag lets D be written: resolving passes true,
// while a send passes false, so a D answer to a send stores nothing here.
void TransmissaoCTe::setarSituacaoCTe(const TRetornoManager &r, bool digitacao)
{
    const QString s = r.situacao.trimmed();
    edoc::ResultadoSituacao g;
    // Starts as stored, so a situation without a branch, such as an empty one or D without the
    // flag, is not reported as refused.
    g.gravada = true;
    if (s == QLatin1String("A"))
        g = em::setarSituacaoCTeAutorizada(m_c, r);
    else if (s == QLatin1String("G"))
        g = em::setarSituacaoCTeDenegado(m_c, r.id_documento);
    else if (s == QLatin1String("C"))
        g = em::gravarSituacaoCTeCancelado(m_c, r.id_documento, r.xmlDestinatario, r.dataCancelamento, QStringLiteral("R"));
    else if (s == QLatin1String("P"))
        g = em::setarSituacaoCTeProcessamento(m_c, r.id_documento);
    else if (s == QLatin1String("D") && digitacao)
        g = em::setarSituacaoCTeDigitacao(m_c, r.id_documento);
    // An answer the CT-e's situation does not admit (a late one on an authorised CT-e) leaves it as it is.
    if (!g)
        registra(g.aviso, Qt::red);
}

// Builds one line per answer. Cancelled and FS-DA answers show only the description; the others
// put the return code before it, as in "CTe: 12 : Resultado: 100  " followed by the description.
void TransmissaoCTe::exibirRetornoCTe(const TRetornoManager &r)
{
    const QString inicio = QStringLiteral("CTe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    const QString s = r.situacao.trimmed();
    if (s == QLatin1String("C") || (s == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("FS-DA"))) {
        registra(inicio + r.descricaoRetorno, Verde);
        return;
    }
    // Black remains for a situation outside the listed letters, for instance the empty one of a
    // CT-e the authority does not know.
    QColor cor = Qt::black;
    if (s == QLatin1String("P") || s == QLatin1String("D") || s == QLatin1String("G"))
        cor = Qt::red;
    else if (s == QLatin1String("A"))
        cor = Verde;
    registra(inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno, cor);
}

// Two guards with different reach surround the steps for each CT-e. An exception up to the reading
// of the answer leaves the method and ends the run; a core::Error while storing the answer is only
// logged, and the next CT-e follows. The result is the last answer stored and shown, or a default
// one if there was none.
TRetornoManager TransmissaoCTe::enviarCTe(const std::vector<CTeSelecionado> &selecao)
{
    TRetornoManager ultimo;
    for (const CTeSelecionado &s : selecao) {
        QString resposta;
        TRetornoManager enviado;
        try {
            em::TCTe cte;
            cte.id_cte = s.id_cte;
            cte.chave_acesso = s.chave_acesso;
            // Comes before the reservation, so a CT-e with invalid data is skipped without its
            // situation being touched.
            const bool valido = em::validarVeiculosCTe(m_c, s.chave_acesso, s.id_cte, [&](const QString &texto, bool vermelho) {
                registra(texto, vermelho ? QColor(Qt::red) : QColor(Qt::black));
            });
            if (!valido) {
                // Left out of this send; it stays in typing to be corrected.
                registra(QStringLiteral("CTe ") + s.numero_documento + QString::fromUtf8(" não enviado: corrija os campos destacados em vermelho."),
                         Qt::red);
                registra(QString());
                continue;
            }
            // Only while it is as the selection showed it: another console may have sent it meanwhile.
            if (const edoc::ResultadoSituacao reserva = em::reservarCTeParaEnvio(m_c, s.id_cte, s.situacao); !reserva) {
                // The reservation failed, so nothing is sent for this CT-e; sending anyway could
                // transmit it twice.
                registra(reserva.aviso, Qt::red);
                registra(QString());
                continue;
            }
            // Reached only with the row reserved, so the form is not changed on a CT-e that
            // another console has taken.
            setarFormaEmissaoCTe(enviado, s.id_cte);
            em::montarTx2CTe(m_c, cte, contexto);
            registra(QStringLiteral("CTe ") + s.numero_documento + QStringLiteral(" enviado a SEFAZ."));
            registra(QStringLiteral("CTe ") + s.numero_documento + QStringLiteral(" aguardando retorno da SEFAZ"));
            // The format line comes first and the document's own lines follow, all separated by CR
            // LF.
            const QString tx2 = QStringLiteral("Formato=tx2\r\n") + cte.CTe.join(QStringLiteral("\r\n"));
            // Read from the inside out: the XML is generated from the TX2, then signed, then sent.
            // The call is synchronous, so the answer comes back here without a later query.
            resposta = m_cte.EnviarCTSincrono(m_cte.AssinarCT(m_cte.GerarXMLporTX2(tx2)));
            enviado = edoc::LerRetornoEnvioLote(resposta);
            // An answer without a key takes the selection's, so the key comparison below can still
            // succeed.
            if (enviado.chaveAcesso.trimmed().isEmpty())
                enviado.chaveAcesso = s.chave_acesso;
        } catch (const std::exception &e) {
            // The CT-e after this one are not sent, and the e-mail callback at the end is not
            // reached.
            throw ErroRotina(QString::fromUtf8(e.what()));
        }
        // The CT-e has been transmitted by now, so a database error from here on is logged and
        // must not hold back the others.
        try {
            // What the component processed, whether or not it has a folder to write it into.
            const QString xml = QString::fromUtf8(m_cte.XmlProcessado(s.chave_acesso + QStringLiteral("-cte.xml")));
            // The key has to match, so that the XML of one CT-e is not stored under the id of
            // another.
            if (enviado.chaveAcesso.trimmed() == s.chave_acesso && !xml.isEmpty()) {
                setarXMLCTe(xml, s.id_cte);
                // Set before completar, which builds the final answer from enviado.
                enviado.XML = QStringList{xml};
            }
            TRetornoManager r = completar(enviado, s.id_cte);
            setarSituacaoCTe(r, false);
            exibirRetornoCTe(r);
            registra(QString());
            // Assigned last, so an answer that failed on the way to the database does not become
            // the result.
            ultimo = r;
        } catch (const core::Error &e) {
            registra(e.message(), Qt::red);
        }
    }
    // Called once after the loop with the whole selection, whatever each CT-e's outcome was.
    if (emailAposAutorizacao)
        emailAposAutorizacao(selecao);
    return ultimo;
}

// Asks the authority by key, reads the answer under the tag chCTe and completes it from the
// database. Storing the result is left to resolverCTe.
TRetornoManager TransmissaoCTe::consultarCTe(const QString &chave, double idCte)
{
    return completarRetornoManager(m_c, lerRetornoConsulta(m_cte.ConsultarCT(chave), chave, QStringLiteral("chCTe")), idCte);
}

// Catches every standard exception and logs it in red, so one CT-e that fails does not stop the
// loop in resolverCTeFacade. The result then holds whatever had been read so far.
TRetornoManager TransmissaoCTe::resolverCTe(double idCte, const QString &chave)
{
    TRetornoManager r;
    try {
        registra(QStringLiteral("Consultando CTe ..."));
        r = consultarCTe(chave, idCte);
        const QString s = r.situacao.trimmed();
        if (s.isEmpty() || s == QLatin1String("P")) {
            // The authority does not know the CT-e yet (or still processes it): it stays as it is.
            registra(QString::fromUtf8("Setando parâmetros ..."));
            registra(QStringLiteral("Resolvendo CTe..."));
        } else if (r.descricaoRetorno.isEmpty()) {
            // Only fills an empty description; a text given by the authority is kept and shown.
            r.descricaoRetorno = QString::fromUtf8("CTe Resolvido, faça as correções e transmita novamente");
        }
        registra(QStringLiteral("Processando retorno..."));
        // The flag is true here so that a CT-e answered as D goes back to typing, where it can be
        // corrected and sent again.
        setarSituacaoCTe(r, true);
        exibirRetornoCTe(r);
    } catch (const std::exception &e) {
        registra(QString::fromUtf8(e.what()), Qt::red);
    }
    return r;
}

// Refuses the whole selection unless the form of emission has code 1, before any CT-e is looked
// at. Afterwards the averbacao callback receives the full selection, as it does after a send.
void TransmissaoCTe::resolverCTeFacade(const std::vector<CTeSelecionado> &selecao)
{
    if (forma.codigo != 1) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        return;
    }
    if (!validarSelecaoCTe(selecao, QLatin1Char('R')))
        return;
    for (const CTeSelecionado &s : selecao) {
        resolverCTe(s.id_cte, s.chave_acesso);
        registra(QString());
    }
    if (averbacao)
        averbacao(selecao);
}

// Accepts the codes 101 and 135 and raises the authority's message for any other. Its caller
// relies on that exception to undo the cancellation already made in the database.
QString TransmissaoCTe::validaRetornoCancelamentoCTe(const QString &protocolo, const QString &codigo, const QString &mensagem,
                                                     const QString &justificativa, double idCte, const QString &dataCancelamento)
{
    const QString c = codigo.trimmed();
    if (c != QLatin1String("101") && c != QLatin1String("135"))
        throw ErroRotina(mensagem);
    // Runs on the connection whose transaction cancelarCTe has opened, so this write becomes
    // permanent only with that commit. The user stored is the one of the database session.
    edoc::GravaSituacao(m_c, edoc::DocumentoCTe, idCte, edoc::SituacaoDocumento::Cancelada,
                        QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, "
                                       "USUARIO_CANCELAMENTO = TRIM(USER), DATA_CANCELAMENTO = :DATA"),
                db::Params{}
                    .set(QStringLiteral("PROTOCOLO"), protocolo)
                    .set(QStringLiteral("JUSTIFICATIVA"), justificativa)
                    .set(QStringLiteral("DATA"), em::dataDoServidorOuNula(dataCancelamento), db::ParamType::DateTime));
    registra(QString(), Verde);
    registra(mensagem, Verde);
    return c;
}

// Makes the cancellation in the database first, inside a transaction, and then asks the authority
// for the event. A refusal therefore rolls the database back, and the commit comes only after an
// accepted answer.
void TransmissaoCTe::cancelarCTe(double idCte, const QString &justificativa)
{
    // The LEFT JOINs keep the CT-e when its company or state is not found; the time zone is then
    // empty.
    const db::ResultSet q = m_c.query(
        QStringLiteral("SELECT C.SITUACAO, %1, C.NUMERO_PROTOCOLO, C.JUSTIFICATIVA_CANCELAMENTO, "
                       "       C.DATA_CANCELAMENTO, E.FUSO_HORARIO "
                       "  FROM KORVA_FIS.CTE C "
                       "  LEFT JOIN KORVA_FIS.EMPRESA F ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                       "  LEFT JOIN KORVA_MAT.ESTADO E ON E.UF = F.UF "
                       " WHERE C.ID_CTE = :ID_CTE")
            .arg(em::sqlChaveAcessoCTe(QStringLiteral("C"))),
        porCte(idCte));
    // A CT-e that no longer exists gets the same notice as one that is not authorised.
    if (q.isEmpty() || q.value(0, 0).toString().trimmed() != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"));
        return;
    }
    // This check and the next stand before any write, so a refused request leaves the CT-e as it
    // was.
    if (const auto mdfe = em::mdfeAtivoDoDocumento(m_c, int(idCte), 0)) {
        if (aviso)
            aviso(em::avisoCTeEmMDFeAtivo(*mdfe));
        return;
    }
    if (em::cteComTituloRecebido(m_c, idCte)) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele a baixa do "
                                    "Titulo se quiser continuar o Cancelamento!"));
        return;
    }
    const QString chave = q.value(0, 1).toString().trimmed();
    const QString protocolo = q.value(0, 2).toString().trimmed();
    // A stored justification left empty counts as none (the authority refuses an empty one).
    const QString motivo = em::justificativaCancelamento(justificativa, q.value(0, 3));

    // Stands outside the try, so an exception from it goes straight to the caller without the red
    // line or the erro callback.
    em::reterCTeEmProcessamento(m_c, idCte);
    registra(QStringLiteral("Configurando Cancelamento..."));
    // Declared outside the try so that the catch block can still roll it back.
    db::Transaction t(m_c);
    try {
        // The inner guard only turns a database error into an ErroRotina; the outer one reports
        // it, rolls back and raises again.
        try {
            // Takes the cancellation date already stored on the CT-e and uses the server's clock
            // only when there is none.
            m_c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_USUARIO(:U); KORVA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, :DATA, 'C'); END;"),
                        porCte(idCte)
                            .set(QStringLiteral("U"), m_c.user(), db::ParamType::String)
                            .set(QStringLiteral("DATA"), q.value(0, 4).isNull() ? QVariant(m_c.serverDateTime()) : q.value(0, 4),
                                 db::ParamType::DateTime));
        } catch (const core::Error &e) {
            throw ErroRotina(e.message());
        }
        if (em::cteEmitidoForaSistema(m_c, idCte) != 0) {
            // No event cancels a CT-e issued outside the system: its database cancellation and its situation C
            // are committed together.
            em::gravarSituacaoCTeCancelado(m_c, idCte, QString(), m_c.serverDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                           QStringLiteral("N"));
            t.commit();
            registra(QStringLiteral("CTe cancelado."), Verde);
            return;
        }
        registra(QStringLiteral("Carregando dados Cancelamento..."));
        registra(QStringLiteral("Recebendo Retorno..."));
        // The company's state's zone; the Brasília time where the state has none.
        const QString fuso = q.value(0, 5).toString().trimmed();
        // The database server's clock (Brasilia's wall time) converted to that zone.
        const QString dataEvento = fiscal::TspdComponent::DataHoraDoServidorNoFuso(m_c.serverDateTime(), fuso);
        TRetornoManager evento = edoc::LerRetornoEvento(m_cte.CancelarCTEvento(chave, protocolo, QStringLiteral("1"), dataEvento, motivo));
        QString dataCancelamento = evento.dataCancelamento;
        // Only a date in the form with a "T" between day and time is converted; any other text is
        // passed on unchanged.
        if (dataCancelamento.contains(QLatin1Char('T')))
            dataCancelamento = edoc::ConverteDataHoraSefaz(dataCancelamento);
        // Raises on a refused event, which skips the commit below and leads to the rollback.
        validaRetornoCancelamentoCTe(evento.protocoloCancelamento, evento.situacao, evento.descricaoSituacao, motivo, idCte, dataCancelamento);
        const QString xml = QString::fromUtf8(m_cte.XmlProcessado(chave + QStringLiteral("-caneve.xml")));
        t.commit();
        em::gravarSituacaoCTeCancelado(m_c, idCte, xml, dataCancelamento, QStringLiteral("N"));
    } catch (const std::exception &e) {
        const QString texto = QString::fromUtf8(e.what());
        // The failure is told in the log and through erro when that is set, and it still reaches
        // the caller as an ErroRotina with the same text.
        registra(texto, Qt::red);
        if (erro)
            erro(QString::fromUtf8("Ocorreu um erro durante o cancelamento da CTe.") + QLatin1Char('\r') +
                 QString::fromUtf8("Verifique a mensagem destacada em vermelho no campo \"Progresso\" !"));
        t.rollback();
        throw ErroRotina(texto);
    }
}

} // namespace korva::edoc_native
