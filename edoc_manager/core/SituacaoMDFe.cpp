/*
 * Checks, records and describes what happens to a manifest (MDF-e) row, and builds the queries
 * that list manifests or find those carrying a document. The writes run inside gravaNoManifesto,
 * which commits and words the failure. Changes of situation go on through the edoc routines that
 * apply the transition table, while the emission form and the XML are plain updates. The
 * PeloManager variants only shift the answer's date to the state's zone and then call the ordinary
 * setter. The queries on a selection take their ids from KORVA.CLAUSULA_IN, so the caller fills
 * key list 1 or 16 before running them.
 */
#include "edoc_manager/core/SituacaoMDFe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/SituacaoCTe.h"

#include "edoc_manager/core/RotinasConsole.h"
#include "platform/core/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Connection.h"

#include <QDateTime>


namespace korva::edoc_manager {

namespace {

// A lone carriage return, with no line feed, separates the lines of the warnings and also splits a
// failure's opening from the database's text.
const QString QuebraManifesto = QStringLiteral("\r");
const QColor VerdeManifesto(0, 128, 0);

// Starts a parameter set with :ID_MDFE already bound; callers add their own values to it, so their
// SQL has to use exactly that name.
db::Params idDoManifesto(int idMdfe)
{
    return db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer);
}

// The whole text must match the format once trimmed: a date without its time, or an empty text,
// gives a null that is then written to the column, not an exception.
QVariant dataDoEventoOuNula(const QString &texto)
{
    const QDateTime d = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return d.isValid() ? QVariant(d) : QVariant();
}

// Runs `passo` and commits it. In Adopt mode a transaction already open on the connection is
// joined, so the commit also covers what the caller had pending. `passo` must do all its database
// work before returning, since the commit follows at once.
template <typename F>
void gravaNoManifesto(db::Connection &c, const QString &abertura, F &&passo)
{
    try {
        db::Transaction t(c, db::Transaction::Mode::Adopt);
        passo();
        // Reached only when the step did not throw; whatever result the step stored, a refused
        // change included, the commit still runs.
        t.commit();
    } catch (const core::Error &e) {
        // An empty opening leaves the database's message alone, without a leading carriage return;
        // setarSituacaoMDFeDenegado relies on this.
        throw core::Exception(abertura.isEmpty() ? e.message() : abertura + QuebraManifesto + e.message());
    }
}

} // namespace

// Only item 1 changes the defaults, so item 0 and a box with nothing chosen (-1) both give code 1
// "NORMAL". The reason is kept even then, but setarFormaEmissaoMDFe writes it only for code 2.
FormaEmissaoMDFe lerFormaEmissaoMDFe(int item, const QString &motivo)
{
    FormaEmissaoMDFe f;
    f.motivo = motivo;
    if (item == 1) {
        f.codigo = 2;
        f.descricao = QStringLiteral("CONTINGENCIA");
    }
    return f;
}

// The position is the contract: lerFormaEmissaoMDFe reads the index, 0 for "Normal" and 1 for
// "Contingência", so reordering these items would swap the emission forms.
QStringList carregarModosMDFe()
{
    return {QStringLiteral("Normal"), QString::fromUtf8("Contingência")};
}

// Nulls are flattened here: a manifest without a shipping list gets sequencialRomaneio 0, and a
// null emission form counts as 1, normal. The id breaks ties between manifests with the same
// number, so the order is stable.
QList<MDFeSelecionado> lerMDFeSelecionados(db::Connection &c)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT M.ID_MDFE, M.NUMERO_MDFE, M.CHAVE_ACESSO, M.SITUACAO_MDFE, M.SEQUENCIAL_ROMANEIO, M.FORMA_EMISSAO "
                                                   "FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1) "
                                                   "ORDER BY M.NUMERO_MDFE, M.ID_MDFE"));
    QList<MDFeSelecionado> lista;
    for (int i = 0; i < r.rowCount(); ++i)
        lista.append({r.value(i, 0).toInt(), r.value(i, 1).toString(), r.value(i, 2).toString().trimmed(), r.value(i, 3).toString(),
                      r.value(i, 4).toInt(), r.value(i, 5).isNull() ? 1 : r.value(i, 5).toInt()});
    return lista;
}

// One offending invoice is enough to refuse, and the message names the manifest, not the invoice.
// A manifest with no shipping list passes: its 0 is compared with a null column, which matches no
// row.
QString verificarNotasMDFe(db::Connection &c, const MDFeSelecionado &mdfe)
{
    db::Params p = idDoManifesto(mdfe.idMdfe);
    p.set(QStringLiteral("ROMANEIO"), mdfe.sequencialRomaneio, db::ParamType::Integer);
    // Both the id and the shipping list read with the selection must match the row. An invoice in
    // 'A', 'T' or 'C' is left out, and so is one in 'D' with emission form 2; one in 'D' with form
    // 1 is returned and blocks the send.
    const db::ResultSet r = c.query(QStringLiteral("SELECT F.ID_NOTA_FISCAL FROM KORVA_FIS.MDFE M "
                                                   "JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_ROMANEIO = M.SEQUENCIAL_ROMANEIO "
                                                   "JOIN KORVA_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                                                   "WHERE M.ID_MDFE = :ID_MDFE AND M.SEQUENCIAL_ROMANEIO = :ROMANEIO "
                                                   "AND F.SITUACAO NOT IN ('A', 'T', 'C') AND NOT (F.SITUACAO = 'D' AND F.FORMA_EMISSAO = 2)"),
                                    p);
    if (r.isEmpty())
        return QString();
    return QString::fromUtf8("Atenção! Não foi possível transmitir MDFe: Documento ") + mdfe.numero + QuebraManifesto +
           QString::fromUtf8("Possui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência.");
}

// The checks do not stop at the first failure, so one call can return several warnings, and an
// empty list means the action may go on. Sending two manifests in D and P, in contingency with a
// blank reason, gives two: the situation warning and the missing reason.
QStringList verificaSelecaoEnvioMDFe(const QList<MDFeSelecionado> &selecao, QChar operacao, const FormaEmissaoMDFe &forma)
{
    QStringList avisos;
    if (selecao.isEmpty())
        avisos << QString::fromUtf8("Atenção! Selecione um MDFe para prosseguir! ");
    // Any operation other than 'E' is treated as a resolve and requires P.
    const QString exigida = operacao == QLatin1Char('E') ? QStringLiteral("D") : QStringLiteral("P");
    // False for an empty selection, so that case gets its own warning and not this one as well.
    const bool fora = std::any_of(selecao.cbegin(), selecao.cend(), [&exigida](const MDFeSelecionado &m) { return m.situacao != exigida; });
    if (fora)
        avisos << (operacao == QLatin1Char('E')
                       ? QString::fromUtf8("Atenção! Somente é permitido enviar MDFe em Digitação!") + QuebraManifesto +
                             QString::fromUtf8("Utilize o botão resolver caso tenha MDFe em Processamento.")
                       : QString::fromUtf8("Atenção! Somente é permitido resolver MDFe em Processamento!") + QuebraManifesto +
                             QString::fromUtf8("Utilize o botão enviar caso tenha MDFe em Digitação."));
    if (operacao == QLatin1Char('E') && forma.codigo == 2 && forma.motivo.trimmed().isEmpty())
        avisos << QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    return avisos;
}

// Builds the text and colour from the result alone. For document 12 in situation "A" with code "
// 100 ", the text begins "MDFe: 12 : Resultado: 100  ", the code trimmed and followed by two
// spaces before the description.
LinhaResultadoMDFe linhaResultadoMDFe(const edoc::TRetornoManager &r)
{
    const QString inicio = QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    // Must come before the test for red below: a contingency registration also arrives as "P" and
    // would otherwise show in red as still processing. These two outcomes leave the return code
    // out of the text.
    if (r.situacao == QLatin1String("C") || (r.situacao == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("CONTINGENCIA")))
        return {inicio + r.descricaoRetorno, VerdeManifesto};
    const QString comCodigo = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    if (r.situacao == QLatin1String("P") || r.situacao == QLatin1String("D") || r.situacao == QLatin1String("G"))
        return {comCodigo, QColor(Qt::red)};
    if (r.situacao == QLatin1String("A") || r.situacao == QLatin1String("E"))
        return {comCodigo, VerdeManifesto};
    return {comCodigo, QColor(Qt::black)};
}

namespace {

// A change of the manifest's situation by the transition table (edoc/core/GravacaoSituacao.h), committed.
edoc::ResultadoSituacao situacaoMDFe(db::Connection &c, const QString &abertura, int idMdfe, edoc::SituacaoDocumento para, const QString &atribuicoes = {},
                                     const db::Params &p = {}, const edoc::ExecutaSituacao &executa = {})
{
    // Filled through the lambda's reference capture, because gravaNoManifesto returns nothing. A
    // change the transition table refuses is reported in this value, so callers have to look at it
    // and not rely on an exception.
    edoc::ResultadoSituacao r;
    gravaNoManifesto(c, abertura, [&] { r = edoc::GravaSituacao(c, edoc::DocumentoMDFe, idMdfe, para, atribuicoes, p, executa); });
    return r;
}

} // namespace

edoc::ResultadoSituacao setarSituacaoMDFeProcessamento(db::Connection &c, int idMdfe)
{
    // USER is evaluated by the database, so the name recorded is that of the connection's database
    // user, not one passed in by the program.
    return situacaoMDFe(c, QStringLiteral("Problemas ao setar a MDFe em processamento"), idMdfe, edoc::SituacaoDocumento::Processamento,
                        QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
}

// Takes the manifest before it is sent. The caller must send only if the result says the change
// was made: when another console has already moved the row away from `situacaoLida`, the
// reservation is refused without an exception.
edoc::ResultadoSituacao reservarMDFeParaEnvio(db::Connection &c, int idMdfe, const QString &situacaoLida)
{
    edoc::ResultadoSituacao r;
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar a MDFe em processamento"), [&] {
        r = edoc::ReservaParaEnvio(c, edoc::DocumentoMDFe, idMdfe, situacaoLida, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
    });
    return r;
}

edoc::ResultadoSituacao reterMDFeEmProcessamento(db::Connection &c, int idMdfe)
{
    edoc::ResultadoSituacao r;
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar a MDFe em processamento"), [&] {
        // Goes through RetemEmProcessamento and not the ordinary change to P, because an
        // authorised manifest must be held too while its cancellation or closing is under way.
        r = edoc::RetemEmProcessamento(c, edoc::DocumentoMDFe, idMdfe, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
    });
    return r;
}

edoc::ResultadoSituacao setarSituacaoMDFeAutorizado(db::Connection &c, const edoc::TRetornoManager &r)
{
    // Any other answer returns a default result without touching the database, so callers may pass
    // every answer here without testing it first.
    if (r.situacao != QLatin1String("A"))
        return {};
    db::Params p;
    // The names DATA and PROTOCOLO must match the placeholders in the assignment list below;
    // GravaSituacao receives both together, so date, protocol and letter belong to one change.
    p.set(QStringLiteral("DATA"), dataDoEventoOuNula(r.dataAutorizacao), db::ParamType::DateTime);
    p.set(QStringLiteral("PROTOCOLO"), r.protocolo.trimmed(), db::ParamType::String);
    return situacaoMDFe(c, QStringLiteral("Problemas ao setar a MDFe para Autorizada"), int(r.id_documento), edoc::SituacaoDocumento::Autorizada,
                        QStringLiteral("DATA_AUTORIZACAO = :DATA, NUMERO_PROTOCOLO = :PROTOCOLO"), p);
}

// Mirrors the authorisation but reads the closing's own fields and writes its own columns, so the
// authorisation's date and protocol stay on the row.
edoc::ResultadoSituacao setarSituacaoMDFeEncerrado(db::Connection &c, const edoc::TRetornoManager &r)
{
    if (r.situacao != QLatin1String("E"))
        return {};
    db::Params p;
    p.set(QStringLiteral("DATA"), dataDoEventoOuNula(r.dataEncerramento), db::ParamType::DateTime);
    p.set(QStringLiteral("PROTOCOLO"), r.protocoloEncerramento.trimmed(), db::ParamType::String);
    return situacaoMDFe(c, QStringLiteral("Problemas ao setar a MDFe para Encerrada"), int(r.id_documento), edoc::SituacaoDocumento::Encerrada,
                        QStringLiteral("DATA_ENCERRAMENTO = :DATA, NUMERO_PROTOCOLO_ENCERRAMENTO = :PROTOCOLO, USUARIO_ENCERRAMENTO = USER"), p);
}

edoc::ResultadoSituacao setarSituacaoMDFeDigitacao(db::Connection &c, int idMdfe)
{
    // The form goes back to 1 as part of the same change, so when the table refuses the return to
    // typing the row keeps its emission form as well.
    return situacaoMDFe(c, QString::fromUtf8("Problemas ao setar a MDFe em digitação"), idMdfe, edoc::SituacaoDocumento::Digitacao,
                        QStringLiteral("FORMA_EMISSAO = 1"));
}

edoc::ResultadoSituacao setarSituacaoMDFeDenegado(db::Connection &c, int idMdfe)
{
    return situacaoMDFe(c, QString(), idMdfe, edoc::SituacaoDocumento::Denegada, {}, {}, executaSemReplicacao);
}

edoc::ResultadoSituacao setarSituacaoMDFeCancelado(db::Connection &c, int idMdfe, const QString &xmlCancelamento, const QString &dataCancelamento)
{
    db::Params p;
    // An empty XML has to be bound as null, since COALESCE keeps the stored XML_CANCELAMENTO only
    // for a null. The date has no such fallback: DATA_CANCELAMENTO takes the value bound, null for
    // an unreadable text.
    p.set(QStringLiteral("XML"), xmlCancelamento.isEmpty() ? QVariant() : QVariant(xmlCancelamento), db::ParamType::String);
    p.set(QStringLiteral("DATA"), dataDoEventoOuNula(dataCancelamento), db::ParamType::DateTime);
    return situacaoMDFe(c, QStringLiteral("Problemas ao setar a MDFe Cancelado"), idMdfe, edoc::SituacaoDocumento::Cancelada,
                        QStringLiteral("USUARIO_CANCELAMENTO = USER, XML_CANCELAMENTO = COALESCE(:XML, XML_CANCELAMENTO), DATA_CANCELAMENTO = :DATA"), p,
                        executaSemReplicacao);
}

namespace {

// The zone is looked up only for a readable date, sparing the query otherwise. With this machine
// at -03:00 and the state at -04:00, a time of 14:30:00 becomes 13:30:00. Text that cannot be read
// is returned unchanged and turns into null in the setter.
QString dataNoFusoDoMDFe(db::Connection &c, int idMdfe, const QString &texto)
{
    return dataDoServidor(texto).isValid()
               ? dataDoServidorNoFuso(texto, fusoDoEstadoDoDocumento(c, QStringLiteral("KORVA_FIS.MDFE"), QStringLiteral("ID_MDFE"), idMdfe))
               : texto;
}

} // namespace

edoc::ResultadoSituacao setarSituacaoMDFeAutorizadoPeloManager(db::Connection &c, const edoc::TRetornoManager &retorno)
{
    // Works on a copy, so the caller's answer keeps its original date. The shift must happen only
    // once: passing an already converted answer here would move the time again.
    edoc::TRetornoManager r = retorno;
    r.dataAutorizacao = dataNoFusoDoMDFe(c, int(r.id_documento), r.dataAutorizacao);
    return setarSituacaoMDFeAutorizado(c, r);
}

edoc::ResultadoSituacao setarSituacaoMDFeEncerradoPeloManager(db::Connection &c, const edoc::TRetornoManager &retorno)
{
    edoc::TRetornoManager r = retorno;
    r.dataEncerramento = dataNoFusoDoMDFe(c, int(r.id_documento), r.dataEncerramento);
    return setarSituacaoMDFeEncerrado(c, r);
}

edoc::ResultadoSituacao setarSituacaoMDFeCanceladoPeloManager(db::Connection &c, int idMdfe, const QString &xmlCancelamento, const QString &dataCancelamento)
{
    // The XML goes through untouched; only the separate date argument is shifted before the
    // ordinary cancellation records it.
    return setarSituacaoMDFeCancelado(c, idMdfe, xmlCancelamento, dataNoFusoDoMDFe(c, idMdfe, dataCancelamento));
}

void setarFormaEmissaoMDFe(db::Connection &c, TMDFe &mdfe, const FormaEmissaoMDFe &forma)
{
    mdfe.descricaoFormaEmissao = forma.descricao;
    gravaNoManifesto(c, QString::fromUtf8("Problemas ao setar a forma de Emissão do MDFe! "), [&] {
        const bool contingencia = forma.codigo == 2;
        db::Params p = idDoManifesto(mdfe.id_mdfe);
        // Date and reason are bound as null for any code but 2, so returning to normal emission
        // wipes what an earlier contingency left. The date comes from the database server, not
        // from this machine's clock.
        p.set(QStringLiteral("DATA"), contingencia ? QVariant(c.serverDateTime()) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("MOTIVO"), contingencia ? QVariant(forma.motivo) : QVariant(), db::ParamType::String);
        p.set(QStringLiteral("FORMA"), forma.codigo, db::ParamType::Integer);
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET CONTINGENCIA_DATA = :DATA, CONTINGENCIA_JUSTIFICATIVA = :MOTIVO, FORMA_EMISSAO = :FORMA "
                                 "WHERE ID_MDFE = :ID_MDFE"),
                  p);
    });
}

void setarXmlMDFe(db::Connection &c, int idMdfe, const QString &xml)
{
    // Leaves before gravaNoManifesto, so an empty text neither replaces the stored XML nor commits
    // anything the caller has open.
    if (xml.isEmpty())
        return;
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar o XML no MDFe!"), [&] {
        db::Params p = idDoManifesto(idMdfe);
        p.set(QStringLiteral("XML"), xml, db::ParamType::String);
        // Never over the processed manifest of an authorised one (a late answer's).
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = :XML WHERE ID_MDFE = :ID_MDFE AND %1")
                      .arg(edoc::CondicaoXmlGravavel(edoc::DocumentoMDFe, "ARQUIVO_MDFE", "mdfeProc")),
                  p);
    });
}

namespace {

QString selecioneMDFe()
{
    return QString::fromUtf8("Atenção! Selecione uma MDFe para prosseguir! ");
}

// `letras` is a set of single letters, not a prefix: "AE" accepts a situation starting with A or
// with E. An empty situation matches none and is therefore refused by the checks that use this.
bool comecaCom(const QString &situacao, const char *letras)
{
    for (const char *l = letras; *l; ++l)
        if (situacao.startsWith(QLatin1Char(*l)))
            return true;
    return false;
}

// No manifest: the common warning; any whose situation `fora` refuses: `antes`, their numbers joined by ",",
// `depois`.
template <typename F>
QString recusaPorSituacao(const QList<MDFeSelecionado> &selecao, F &&fora, const char *antes, const char *depois)
{
    if (selecao.isEmpty())
        return selecioneMDFe();
    // Only the offending manifests are named. For a cancellation of 12 in A, 15 in D and 18 in P,
    // the warning carries "15,18".
    QStringList numeros;
    for (const MDFeSelecionado &m : selecao)
        if (fora(m.situacao))
            numeros << m.numero;
    return numeros.isEmpty() ? QString() : QString::fromUtf8(antes) + numeros.join(QLatin1Char(',')) + QString::fromUtf8(depois);
}

} // namespace

QString verificaSelecaoCancelamentoMDFe(const QList<MDFeSelecionado> &selecao)
{
    return recusaPorSituacao(selecao, [](const QString &s) { return !comecaCom(s, "AE"); }, "Não é permitido o cancelamento da(s) MDFe(s) ",
                             " pois somente é permitido o cancelamento de MDFe Autorizadas! ");
}

QString verificaSelecaoReenviarEmailMDFe(const QList<MDFeSelecionado> &selecao)
{
    // Compares the whole text with "A", unlike the cancellation and export checks, which look only
    // at the first letter.
    return recusaPorSituacao(selecao, [](const QString &s) { return s != QLatin1String("A"); }, "Para a(s) mdfe(s) ",
                             " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes Autorizadas! ");
}

QString verificaSelecaoExportaXMLMDFe(const QList<MDFeSelecionado> &selecao)
{
    return recusaPorSituacao(selecao, [](const QString &s) { return !comecaCom(s, "AC"); }, "O(s) MDFe(s) ",
                             " selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes Autorizados ou Cancelados! ");
}

QString mensagemErroEncerramentoMDFe()
{
    return QString::fromUtf8("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho no campo \"Progresso\" !");
}

QStringList enderecosEmailMDFe(db::Connection &c, int idMdfe)
{
    const db::Params p = db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer);
    // The last branch but one covers documents typed by hand, with neither a CT-e nor an invoice
    // behind them, whose recipient is on MDFE_DOCUMENTO itself. The single :ID_MDFE value serves
    // all four branches.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT DISTINCT EM.EMAIL FROM KORVA_VEN.ENTIDADE_EMAIL EM WHERE EM.TIPO_MAIL = 'FA' AND EM.EMAIL IS NOT NULL AND EM.ID_ENTIDADE IN ("
                       "SELECT CT.DESTINATARIO_ID_ENTIDADE FROM KORVA_FIS.MDFE_DOCUMENTO D JOIN KORVA_FIS.CTE CT ON CT.ID_CTE = D.ID_CTE "
                       "WHERE D.ID_MDFE = :ID_MDFE "
                       "UNION SELECT NF.ID_ENTIDADE_DEST FROM KORVA_FIS.MDFE_DOCUMENTO D JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL "
                       "WHERE D.ID_MDFE = :ID_MDFE "
                       "UNION SELECT D.DESTINATARIO_ID_ENTIDADE FROM KORVA_FIS.MDFE_DOCUMENTO D "
                       "WHERE D.ID_MDFE = :ID_MDFE AND D.ID_CTE IS NULL AND D.ID_NOTA_FISCAL IS NULL "
                       "UNION SELECT M.EMITENTE_ID FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE) ORDER BY EM.EMAIL"),
        p);
    QStringList enderecos;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString e = r.value(i, 0).toString().trimmed();
        // DISTINCT compares the stored text, so an address saved once with a trailing blank and
        // once without comes back twice; after trimming, the second is dropped here. The
        // comparison is case-sensitive.
        if (!e.isEmpty() && !enderecos.contains(e))
            enderecos << e;
    }
    return enderecos;
}

// The columns every MDF-e list reads; `sel` is the opening mark.
QString SQLColunasMDFe(const char *sel)
{
    // `sel` is pasted into the SQL as it stands, so it must be a literal such as "1" or "0", not
    // outside text. The text ends in a blank and has no FROM, which lets callers append either
    // more columns, starting with a comma, or the FROM itself.
    return QStringLiteral(
               "SELECT %1 AS SEL, 'MDF' AS ESPECIE, M.ID_MDFE, M.CODIGO_EMPRESA, M.MODELO_CODIGO_DOCUMENTO, M.SERIE, M.NUMERO_MDFE, M.DATA_EMISSAO, "
               "M.EMITENTE_ID, M.EMITENTE_NOME, M.EMITENTE_CNPJ, M.VEICULO1_PLACA, M.VEICULO2_PLACA, M.VEICULO3_PLACA, M.VEICULO4_PLACA, "
               "M.TOTAL_QUANTIDADE_CTE, M.TOTAL_QUANTIDADE_CT, M.TOTAL_QUANTIDADE_NFE, M.TOTAL_QUANTIDADE_NF, M.TOTAL_VALOR_MERCADORIA_TRANSP, "
               "M.SEQUENCIAL_ROMANEIO, M.ID_CTE_VIAGEM, M.USUARIO_CRIACAO, M.DATA_CRIACAO, M.USUARIO_CANCELAMENTO, M.DATA_CANCELAMENTO, "
               "M.DATA_AUTORIZACAO, M.USUARIO_TRANSMISSAO, M.CHAVE_ACESSO, M.FORMA_EMISSAO, M.SITUACAO_MDFE, M.TIPO_EMITENTE, "
               // E is a closed manifest (for an invoice it would be a rejection).
               "CASE WHEN M.SITUACAO_MDFE = 'E' THEN 'ENCERRADA' ELSE SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE, 'NF'), 1, 100) END "
               "AS DESCRICAO_SITUACAO, "
               "CASE WHEN M.FORMA_EMISSAO = 2 THEN 'Contingência' ELSE 'Normal' END AS MODO, "
               "CASE M.TIPO_EMITENTE WHEN 1 THEN 'Prestador de Serviço de Transporte' WHEN 2 THEN 'Transportador de Carga Própria' "
               "WHEN 3 THEN 'Prestador de Serviço de Transporte (CT-e Globalizado)' END AS DESCRICAO_TIPO_EMITENTE, "
               "COALESCE(M.TOTAL_QUANTIDADE_CTE, 0) + COALESCE(M.TOTAL_QUANTIDADE_CT, 0) + COALESCE(M.TOTAL_QUANTIDADE_NFE, 0) + "
               "COALESCE(M.TOTAL_QUANTIDADE_NF, 0) AS TOTAL_QUANTIDADE_DOC, CAST(NULL AS VARCHAR(60)) AS LINHA_DIGITAVEL ")
        .arg(QLatin1String(sel));
}

QString SQLListaMDFe()
{
    return SQLColunasMDFe("1") +
           QStringLiteral("FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 16) "
                          "AND M.SITUACAO_FECHAMENTO = 'F' ORDER BY M.NUMERO_MDFE");
}

// The MDF-e of the shipping list's master (the list itself without one) and of the trip CT-e.
QString SQLMDFeRomaneioViagem()
{
    // For a list 20 whose master is 7, this finds the manifests of 7; without a master it finds
    // those of 20. If the list does not exist the subquery is null and only the trip CT-e can
    // match. The parentheses around the OR keep the 'F' filter applied to both halves.
    return SQLColunasMDFe("0") +
           QStringLiteral("FROM KORVA_FIS.MDFE M WHERE M.SITUACAO_FECHAMENTO = 'F' AND (M.SEQUENCIAL_ROMANEIO = (SELECT COALESCE(R.SEQUENCIAL_ROMANEIO_MESTRE, "
                          "R.SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio) "
                          "OR M.ID_CTE_VIAGEM = :id_cte_viagem) ORDER BY M.NUMERO_MDFE");
}

QString SQLMDFeSelecionado()
{
    // Reads key list 1, where SQLListaMDFe reads 16, and filters neither by SITUACAO_FECHAMENTO
    // nor sorts. The fixed zeros and typed nulls give the dialog the column names it expects.
    return SQLColunasMDFe("1") +
           QStringLiteral(", M.NUMERO_PROTOCOLO, M.DATA_AUTORIZACAO AS DATA_HORA_EVENTO, "
                          // What the cancellation dialog reads of an invoice: a manifest has no reader items nor
                          // physical reception.
                          "M.NUMERO_MDFE AS NUMERO_DOCUMENTO, 0 AS SEQUENCIAL_NOTA, 0 AS SEQUENCIAL_PEDIDO, 0 AS QTD_ITENS_LEITOR, "
                          "CAST(NULL AS INTEGER) AS ID_RECEPCAO_PRODUTO, CAST(NULL AS INTEGER) AS SEQUENCIAL_PEDIDO_DESTINO, "
                          "0 AS FINALIZADA_TRANFERENCIA_PEDIDO, CAST(NULL AS VARCHAR(20)) AS BOTAO_TRANFERENCIA_PEDIDO "
                          "FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1)");
}

bool existeMDFeRomaneioViagem(db::Connection &c, int sequencialRomaneio, int idCteViagem)
{
    // Uses the same match as SQLMDFeRomaneioViagem but without the SITUACAO_FECHAMENTO filter, so
    // it can be true while that list shows nothing.
    return !c.scalar(QStringLiteral("SELECT M.ID_MDFE FROM KORVA_FIS.MDFE M WHERE M.SEQUENCIAL_ROMANEIO = (SELECT COALESCE(R.SEQUENCIAL_ROMANEIO_MESTRE, "
                                    "R.SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO) OR M.ID_CTE_VIAGEM = :VIAGEM"),
                     db::Params{}
                         .set(QStringLiteral("ROMANEIO"), sequencialRomaneio, db::ParamType::Integer)
                         .set(QStringLiteral("VIAGEM"), idCteViagem, db::ParamType::Integer))
                .isNull();
}

// Exactly one of the two ids must be 0: with both filled in, neither half of the OR holds and no
// row returns. A null situation sorts as D, among those placed last, and within each group the
// highest id comes first.
QString SQLMDFeDocumentos()
{
    // E is a closed manifest (for an invoice the same letter would be a rejection).
    return QStringLiteral("SELECT M.ID_MDFE, M.SITUACAO_MDFE, "
                          "CASE WHEN M.SITUACAO_MDFE = 'E' THEN 'ENCERRADA' ELSE SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE, 'NF'), 1, 100) END "
                          "AS DESCRICAO_SITUACAO "
                          "FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT D.ID_MDFE FROM KORVA_FIS.MDFE_DOCUMENTO D "
                          "WHERE (:ID_CTE = 0 AND D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) OR (:ID_NOTA_FISCAL = 0 AND D.ID_CTE = :ID_CTE)) "
                          "ORDER BY CASE WHEN COALESCE(M.SITUACAO_MDFE, 'D') IN ('D', 'C') THEN 1 ELSE 0 END, M.ID_MDFE DESC");
}

// Looking at the first row is enough because of the query's order. With manifests 10 in A, 12 in D
// and 15 in C the order is 10, 15, 12, and 10 is returned; with only 12 and 15 the first is 15, in
// C, so there is none.
std::optional<MDFeAtivo> mdfeAtivoDoDocumento(db::Connection &c, int id_cte, int id_nota_fiscal)
{
    const db::ResultSet r = c.query(SQLMDFeDocumentos(), db::Params{}
                                                             .set(QStringLiteral("ID_CTE"), id_cte, db::ParamType::Integer)
                                                             .set(QStringLiteral("ID_NOTA_FISCAL"), id_nota_fiscal, db::ParamType::Integer));
    if (r.isEmpty())
        return std::nullopt;
    MDFeAtivo m{r.value(0, 0).toInt(), r.value(0, 1).toString().trimmed(), r.value(0, 2).toString().trimmed()};
    // Any other letter counts as active, E for a closed manifest included. A null situation
    // arrives as empty text and is treated like typing, as in the query's order.
    if (m.situacao.isEmpty() || m.situacao == QLatin1String("D") || m.situacao == QLatin1String("C"))
        return std::nullopt;
    return m;
}

bool possuiMDFeAtivo(db::Connection &c, int id_cte, int id_nota_fiscal)
{
    return mdfeAtivoDoDocumento(c, id_cte, id_nota_fiscal).has_value();
}

QString avisoNFeEmMDFeAtivo(const MDFeAtivo &mdfe)
{
    // Takes the description, not the letter, so the user reads for instance "ENCERRADA" between
    // the quotes.
    return QString::fromUtf8("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação \"") + mdfe.descricao +
           QStringLiteral("\"!");
}

QString avisoCTeEmMDFeAtivo(const MDFeAtivo &mdfe)
{
    return QString::fromUtf8("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação \"") + mdfe.descricao +
           QStringLiteral("\"!");
}

} // namespace korva::edoc_manager
