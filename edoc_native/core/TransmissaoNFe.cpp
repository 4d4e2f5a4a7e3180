/*
 * Takes electronic invoices through sending, receipt consultation, resolve, cancellation and
 * voiding at the tax authority, and keeps their rows in KORVA_NFE.NOTA_FISCAL in step. A batch
 * send reserves each row in P, builds and signs the text, stores the signed XML, sends, records
 * the receipt and hands the protocols to aplicarRecibo. Each protocol is normalised by
 * completarRetornoManager, which swaps the numeric status for a situation letter, and
 * setarSituacaoNFePorRetorno applies that letter to the row. Each step is stored before the next
 * call to the authority, so resolverNFeFacade can settle an interrupted send. The cancellation
 * reads the answers held in respostas, which must be filled beforehand.
 */
#include "edoc_native/core/TransmissaoNFe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EnvioNFCe.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"

#include <QThread>

#include <algorithm>
#include <map>

namespace korva::edoc_native {

using edoc::TRetornoManager;
using edoc::TRetornoRecibo;
using globals::ErroRotina;

namespace {

// Marks the progress lines of a cancellation the authority confirmed; refusals and failures go in
// Qt::red.
const QColor kVerde(0, 128, 0);
// Milliseconds, waited once in enviarLoteNFe between the receipt and the first consultation; the
// later waits there use intervaloConsulta. The single send and the EPEC completion consult at
// once, without it.
constexpr int kEsperaPrimeiraConsulta = 5000;

// Binds :ID as a Float because document ids travel as double in the replies (id_documento); an int
// id widens to double without loss. Callers that need more parameters add them to the returned
// Params.
db::Params id(double valor)
{
    return db::Params{}.set(QStringLiteral("ID"), valor, db::ParamType::Float);
}

// A statement of a setter: its text, a line break and the database's message on failure.
void executa(db::Connection &c, const char *erro, const QString &sql, const db::Params &p)
{
    // Only a DatabaseError gets the setter's text in front; any other exception passes through
    // unchanged. The text comes in as UTF-8 bytes because the messages carry accents, hence
    // fromUtf8 below.
    try {
        c.execute(sql, p);
    } catch (const db::DatabaseError &e) {
        throw ErroRotina(QString::fromUtf8(erro) + QLatin1Char('\n') + e.message());
    }
}

using korva::edoc_manager::executaSemReplicacao;

// A date of the replies ("yyyy-mm-ddThh:nn:ss-03:00") or already as the setters read it ("dd/mm/yyyy hh:nn:ss").
QDateTime dataDoTexto(const QString &texto)
{
    // The letter T tells the two shapes apart: a reply's date is converted first, while one
    // already in the setters' shape is only trimmed. The parse is exact, so text that does not fit
    // the pattern, empty text included, yields an invalid QDateTime and not an exception.
    const QString t = texto.contains(QLatin1Char('T')) ? edoc::ConverteDataHoraSefaz(texto) : texto.trimmed();
    return QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// "A NF-e fica" for one, "As NF-e do lote ficam" for several.
QString ficaEmProcessamento(std::size_t notas)
{
    return notas > 1 ? QStringLiteral("As NF-e do lote ficam em Processamento") : QStringLiteral("A NF-e fica em Processamento");
}

// A send whose answer never came (the connection lost, the time out): the authority may or may not have the
// batch; only its consultation by key tells.
QString passoAposEnvioSemResposta(std::size_t notas)
{
    return ficaEmProcessamento(notas) +
           QString::fromUtf8(": clique em \"Resolve\" para consultá-la na SEFAZ; a NF-e que a SEFAZ não recebeu volta para Digitação e pode "
                             "ser enviada de novo com \"Envia\".");
}

// A cancellation the authority did not register, or whose answer never came: the NF-e held in processing.
const QString PassoAposCancelamentoNaoRegistrado =
    QString::fromUtf8("A NF-e fica em Processamento: clique em \"Resolve\" para consultá-la na SEFAZ; sem o cancelamento registrado ela "
                      "volta para Autorizada e o cancelamento pode ser pedido de novo.");

// The batch not read: refused as a whole before a receipt (the service stopped, 108 or 109), or received and
// still unprocessed after the consultations.
QString passoComLoteNaoLido(const TRetornoRecibo &recibo, const QString &numeroRecibo, std::size_t notas)
{
    // The code is left out when cStat is blank, which is what consultarRecibo returns after a
    // failed consultation; the sentence then reads on without an empty "(Código )".
    const QString codigo = recibo.cStat.trimmed().isEmpty()
                               ? QString()
                               : QString::fromUtf8(" (Código ") + recibo.cStat.trimmed() + QStringLiteral("  ") + recibo.xMotivo.trimmed() + QLatin1Char(')');
    // Without a receipt there is no batch to ask about later, so the advice is to resolve and then
    // send again; with one, the advice is only to resolve later. Both values go into a single arg
    // call, so a "%1" inside the authority's own text is not taken for a placeholder.
    if (numeroRecibo.isEmpty())
        return QString::fromUtf8("A SEFAZ não recebeu o lote%1. %2: quando o serviço da SEFAZ voltar, clique em \"Resolve\" (a NF-e que a "
                                 "SEFAZ não tem volta para Digitação) e depois em \"Envia\".")
            .arg(codigo, ficaEmProcessamento(notas));
    return QString::fromUtf8("O lote do recibo %1 ainda não foi processado pela SEFAZ%2. %3: clique em \"Resolve\" mais tarde para ler o "
                             "resultado do lote.")
        .arg(numeroRecibo, codigo, ficaEmProcessamento(notas));
}

// Reads one row by column name, so the query behind it has to select the whole of kColunasSelecao.
// The key and the receipt are trimmed because they are later compared for equality with values
// from the authority's replies.
NFeSelecionada linhaSelecao(const db::ResultSet &r, int i)
{
    NFeSelecionada n;
    n.id_nota_fiscal = r.value(i, QStringLiteral("ID_NOTA_FISCAL")).toInt();
    n.numero_documento = r.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString();
    n.serie = r.value(i, QStringLiteral("SERIE")).toString();
    n.situacao = r.value(i, QStringLiteral("SITUACAO")).toString();
    n.chave_acesso = r.value(i, QStringLiteral("CHAVE_ACESSO")).toString().trimmed();
    // A null form counts as 1, the normal mode. This matters in enviarLoteNFe, where only a note
    // with form 1 takes the form chosen in the console.
    n.forma_emissao = r.value(i, QStringLiteral("FORMA_EMISSAO")).isNull() ? 1 : r.value(i, QStringLiteral("FORMA_EMISSAO")).toInt();
    n.tipo_documento = r.value(i, QStringLiteral("TIPO_DOCUMENTO")).toInt();
    n.numero_recibo = r.value(i, QStringLiteral("NUMERO_RECIBO")).toString().trimmed();
    n.arquivo_nfe = r.value(i, QStringLiteral("ARQUIVO_NFE")).toString();
    n.codigo_empresa = r.value(i, QStringLiteral("CODIGO_EMPRESA")).toDouble();
    return n;
}

// Shared by the session's selection and by the query for a whole batch in resolverNFeFacade. A
// column added or removed here needs the matching change in linhaSelecao.
const char *const kColunasSelecao = "ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, SITUACAO, CHAVE_ACESSO, FORMA_EMISSAO, TIPO_DOCUMENTO, "
                                    "NUMERO_RECIBO, ARQUIVO_NFE, CODIGO_EMPRESA";

std::vector<NFeSelecionada> linhas(const db::ResultSet &r)
{
    std::vector<NFeSelecionada> out;
    out.reserve(std::size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i)
        out.push_back(linhaSelecao(r, i));
    return out;
}

} // namespace

// --- The selection ----------------------------------------------------------------------------------------

std::vector<NFeSelecionada> lerNFeSelecionadas(db::Connection &c)
{
    // The selection is the set of ids this database session left in KORVA.CLAUSULA_IN under CHAVE
    // = 1. The order matters: resolverNFeFacade takes the first note as the current one when it
    // looks for a shared receipt. The id at the end of ORDER BY settles ties, so the same
    // selection comes back in the same order.
    return linhas(c.query(QStringLiteral("SELECT %1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN "
                                         "WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                                         "ORDER BY DATA_EMISSAO, SERIE, NUMERO_DOCUMENTO, ID_NOTA_FISCAL")
                              .arg(QLatin1String(kColunasSelecao))));
}

// Keeps the length and order of the input. verificaSelecaoCancelamento uses the positions in the
// manager's answer as indexes into the native vector, so skipping or sorting a note here would
// pick the wrong ones. The receipt and the stored XML are not carried over.
QList<edoc_manager::NFeSelecionada> selecaoGerenciador(const std::vector<NFeSelecionada> &selecao)
{
    QList<edoc_manager::NFeSelecionada> lista;
    lista.reserve(qsizetype(selecao.size()));
    for (const NFeSelecionada &n : selecao) {
        edoc_manager::NFeSelecionada m;
        m.idNotaFiscal = n.id_nota_fiscal;
        m.numeroDocumento = n.numero_documento;
        m.serie = n.serie;
        m.situacao = n.situacao;
        m.chaveAcesso = n.chave_acesso;
        m.tipoDocumento = n.tipo_documento;
        m.formaEmissao = n.forma_emissao;
        m.codigoEmpresa = n.codigo_empresa;
        lista << m;
    }
    return lista;
}

// The rules live in edoc_manager; this converts the selection, supplies the context and translates
// the answer back. The occurrence check goes in as a callback, so the manager's rule can query the
// database through this connection.
VerificacaoCancelamento verificaSelecaoCancelamento(db::Connection &c, const std::vector<NFeSelecionada> &selecao, bool apuracaoAbateFechada,
                                                    bool guiaRecolhimento)
{
    edoc_manager::ContextoCancelamento contexto;
    contexto.temOcorrencia = [&c](qint64 id) { return edoc_manager::VerificaBO(c, int(id)); };
    // The console's mode box offers no SCAN: an NF-e sent in SCAN is cancelled as any other.
    contexto.modoScanOferecido = false;
    contexto.abateFechado = apuracaoAbateFechada;
    contexto.guiaRecolhimento = guiaRecolhimento;
    const edoc_manager::VerificacaoCancelamento g = edoc_manager::verificaSelecaoCancelamento(selecaoGerenciador(selecao), contexto);
    VerificacaoCancelamento v;
    v.informacoes = g.avisos;
    // An absent warning becomes an empty string, so callers test for emptiness.
    v.aviso = g.aviso.value_or(QString());
    // These are positions in the selection, not ids: for three notes and an answer of 0 and 2, the
    // first and third are returned. Copying from the native selection keeps the receipt and XML
    // that the manager's type lacks.
    for (const int i : g.linhas)
        v.notas.push_back(selecao[std::size_t(i)]);
    return v;
}

// --- Replies and situations -------------------------------------------------------------------------------

bool remessaSemChaveAdquirente(db::Connection &c, int sequencialRomaneio, const std::function<void(const QString &, const QColor &)> &log)
{
    // True when at least one order of the load, in a category that demands the buyer's key, has no
    // key or belongs to a load without a shipment closing date. Orders in C or R do not count.
    // COALESCE keeps orders with a null situation in the count, since NULL NOT IN (...) is not
    // true in SQL and would drop them. The outer join likewise counts an order whose load row is
    // absent.
    try {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P "
                                       "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
                                       "JOIN KORVA_VEN.NOTA_VENDA_ADQUIRENTE NVA ON NVA.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                                       "LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                       "WHERE P.SEQUENCIAL_ROMANEIO = :R AND COALESCE(P.SITUACAO, ' ') NOT IN ('C', 'R') "
                                       "AND CP.EXIGIR_CHAVE_ADIQUIRENTE_ROMAN = 1 "
                                       "AND (NVA.CHAVE_ACESSO_NOTA_VENDA IS NULL OR R.DATA_FECHAMENTO_REMESSA IS NULL)"),
                        {{QStringLiteral("R"), sequencialRomaneio}})
                   .toInt() > 0;
    } catch (const db::DatabaseError &e) {
        // A database failure is logged in red and answered with false, the same value as "nothing
        // missing".
        log(globals::TraduzMensagemPacote(e.message()), Qt::red);
        return false;
    }
}

QString avisoRemessaSemChaveAdquirente()
{
    return globals::TraduzMensagemPacote(QString::fromUtf8(
        "Não foi possível transmitir a nota. Para faturamentos do tipo Remessa por Conta e Ordem é necessário informar a Chave de Acesso da "
        "Nota de Venda do Adquirente no Fechamento do Romaneio e Fechar a Remessa."));
}

// A blank letter is answered with an empty text and no query. The description is cut to 100
// characters.
QString descricaoSituacaoNFe(db::Connection &c, const QString &letra)
{
    if (letra.trimmed().isEmpty())
        return QString();
    return c.scalar(QStringLiteral("SELECT KORVA_NFE.DESCRICAO_SITUACAO(:L, 'NF') FROM DUAL"), db::Params{}.set(QStringLiteral("L"), letra))
        .toString()
        .left(100);
}

// Turns a raw reply into the console's form, and the meaning of two fields changes on the way. In
// the input, situacao is the numeric status and descricaoSituacao the authority's reason; in the
// result these move to codigoRetorno and descricaoRetorno, and situacao becomes a letter with the
// database's description. The result must not be passed through here again: its letter would fail
// the number test below.
TRetornoManager completarRetornoManager(db::Connection &c, const TRetornoManager &origem, double id)
{
    try {
        TRetornoManager r;
        const QString chave = origem.chaveAcesso.trimmed();
        r.id_documento = id;
        r.chaveAcesso = chave;
        r.digitoChaveAcesso = chave.right(1);
        // The pieces are cut from the 44-digit access key, counting from 0: model at 20, series at
        // 22, number at 25, emission form at 34, check digit last. A key that runs "55", "001",
        // "000000123", "4" from position 20 gives model 55, series 001, number 000000123 and form
        // 4. A key that is too short gives empty pieces, not an error.
        r.numero_documento = chave.mid(25, 9);
        r.serie_documento = chave.mid(22, 3);
        r.formaEmissao = chave.mid(34, 1);
        r.modeloDocumento = chave.mid(20, 2);
        // Only model 55 can be EPEC, shown either by the reason text or by form 4 in the key. The
        // text is searched with a blank on both sides, so the word must stand inside the sentence
        // to count.
        r.EPEC = r.modeloDocumento == QLatin1String("55") &&
                 (origem.descricaoSituacao.contains(QStringLiteral(" EPEC ")) || r.formaEmissao == QLatin1String("4"));
        r.codigoRetorno = origem.situacao;
        r.descricaoRetorno = origem.descricaoSituacao;
        bool numero = false;
        const int status = origem.situacao.trimmed().toInt(&numero);
        // toInt gives 0 for text that is not a number, so without this test an empty or garbled
        // status would be mapped to a situation as if the authority had answered 0.
        if (!numero)
            throw ErroRotina(QString::fromUtf8("O código de retorno \"%1\" não é um número.").arg(origem.situacao));
        r.situacao = edoc::RetornaSituacaoPorStatus(status);
        r.descricaoSituacao = descricaoSituacaoNFe(c, r.situacao);
        r.protocolo = origem.protocolo;
        r.protocoloCancelamento = origem.protocoloCancelamento;
        r.protocoloEncerramento = origem.protocoloEncerramento;
        r.dataAutorizacao = origem.dataAutorizacao;
        r.dataCancelamento = origem.dataCancelamento;
        r.dataEncerramento = origem.dataEncerramento;
        r.recibo = origem.recibo;
        // Joins the lines that aplicarRecibo split when it attached the processed XML. With no XML
        // attached, xmlDestinatario stays empty.
        if (origem.XML)
            r.xmlDestinatario = origem.XML->join(QLatin1Char('\n'));
        return r;
    } catch (const core::Error &e) {
        throw ErroRotina(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! ") + QLatin1Char('\n') +
                         e.message());
    }
}

TRetornoManager lerRetornoConsulta(const QString &resposta, const QString &chave, const QString &tagChave)
{
    TRetornoManager r;
    try {
        r = edoc::LerRetornoSefaz(resposta);
    } catch (const std::exception &) {
        // The reader's own error is raised again when the reply has no status at all. When cStat
        // is there, the four values needed are cut out by tag, so a reply the reader rejects can
        // still settle the document.
        if (!resposta.contains(QStringLiteral("cStat")))
            throw;
        r.situacao = edoc::RetornaValorTag(resposta, QStringLiteral("<cStat"), QStringLiteral("</cStat"));
        r.protocolo = edoc::RetornaValorTag(resposta, QStringLiteral("<nProt"), QStringLiteral("</nProt"));
        r.chaveAcesso = edoc::RetornaValorTag(resposta, QLatin1Char('<') + tagChave, QStringLiteral("</") + tagChave);
        r.descricaoSituacao = edoc::RetornaValorTag(resposta, QStringLiteral("<xMotivo"), QStringLiteral("</xMotivo"));
    }
    // A reply without a key takes the key that was asked about; completarRetornoManager cuts
    // model, series, number and form out of it and would otherwise leave them empty.
    if (r.chaveAcesso.trimmed().isEmpty())
        r.chaveAcesso = chave;
    return r;
}

// Tells from the wording of the reason whether the reply registers the note in the given
// contingency mode. The reason is compared in upper case, but the mode must match exactly. In mode
// EPEC, a reason holding "EPEC", "124" and "recebido" is a registration; the same reason in mode
// FS-DA is not, since that one needs "registrada" and "999". An unlisted mode gives false.
bool registroContingencia(const QString &modo, const QString &motivo)
{
    const QString t = motivo.toUpper();
    if (modo == QLatin1String("FS-DA"))
        return t.contains(QStringLiteral("REGISTRADA")) && t.contains(QStringLiteral("999"));
    if (modo == QLatin1String("CONTINGENCIA"))
        return t.contains(QStringLiteral("REGISTRADA"));
    if (modo == QLatin1String("DPEC"))
        return t.contains(QStringLiteral("DPEC")) && t.contains(QStringLiteral("124")) && t.contains(QStringLiteral("RECEBIDO"));
    if (modo == QLatin1String("EPEC"))
        return t.contains(QStringLiteral("EPEC")) && t.contains(QStringLiteral("124")) &&
               (t.contains(QStringLiteral("RECEBIDO")) || t.contains(QStringLiteral("ENVIAD")));
    return false;
}

// A change of situation by the transition table (edoc/core/GravacaoSituacao.h), with the setter's text on a
// database failure.
edoc::ResultadoSituacao gravaSituacao(db::Connection &c, const char *erro, double idNota, edoc::SituacaoDocumento para, const QString &atribuicoes = {},
                                      const db::Params &p = {})
{
    // There are two ways to fail here: a transition the table refuses comes back as a result that
    // tests false and carries its notice, while a database failure is raised. Callers have to look
    // at the result before any step that depends on the change.
    try {
        return edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, para, atribuicoes, p);
    } catch (const db::DatabaseError &e) {
        throw ErroRotina(QString::fromUtf8(erro) + QLatin1Char('\n') + e.message());
    }
}

// Puts the note in P and records the connection's user as the one transmitting. It takes no
// previously read situation, which suits the single send, whose note may already be in P; the
// batch send goes through reservarNFeParaEnvio.
edoc::ResultadoSituacao setarSituacaoNFeProcessamento(db::Connection &c, double idNota)
{
    return gravaSituacao(c, "Problemas ao setar a NFe em processamento", idNota, edoc::SituacaoDocumento::Processamento,
                         QStringLiteral("USUARIO_TRANSMISSAO = :U"), db::Params{}.set(QStringLiteral("U"), c.user().trimmed()));
}

// Takes the situation the selection was read with, so a note that has changed since then can be
// refused. enviarLoteNFe logs the refusal and leaves that note out of the batch.
edoc::ResultadoSituacao reservarNFeParaEnvio(db::Connection &c, double idNota, const QString &situacaoLida)
{
    try {
        return edoc::ReservaParaEnvio(c, edoc::DocumentoNFe, idNota, situacaoLida, QStringLiteral("USUARIO_TRANSMISSAO = :U"),
                                      db::Params{}.set(QStringLiteral("U"), c.user().trimmed()));
    } catch (const db::DatabaseError &e) {
        throw ErroRotina(QString::fromUtf8("Problemas ao setar a NFe em processamento") + QLatin1Char('\n') + e.message());
    }
}

// Nothing is written for a letter other than A. The date may come in either of the shapes
// dataDoTexto reads.
edoc::ResultadoSituacao setarSituacaoNFeAutorizada(db::Connection &c, const QString &protocolo, const QString &dataAutorizacao, const QString &situacao,
                                                   double idNota)
{
    if (situacao != QLatin1String("A"))
        return {};
    db::Params p;
    p.set(QStringLiteral("D"), dataDoTexto(dataAutorizacao), db::ParamType::DateTime);
    p.set(QStringLiteral("N"), protocolo, db::ParamType::String);
    return gravaSituacao(c, "Problemas ao setar a NFe para Autorizada", idNota, edoc::SituacaoDocumento::Autorizada,
                         QStringLiteral("DATA_AUTORIZACAO = :D, NUMERO_PROTOCOLO = :N"), p);
}

edoc::ResultadoSituacao setarSituacaoNFeDenegada(db::Connection &c, double idNota)
{
    // The situation first, by the table; the database's denial only for a document it moved.
    const edoc::ResultadoSituacao r = gravaSituacao(c, "Problemas ao setar a situação da NFe para Denegada!", idNota, edoc::SituacaoDocumento::Denegada);
    if (r)
        executa(c, "Problemas ao setar a situação da NFe para Denegada!", QStringLiteral("BEGIN KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:ID); END;"),
                id(idNota));
    return r;
}

edoc::ResultadoSituacao setarSituacaoNFeDigitacao(db::Connection &c, double idNota)
{
    return gravaSituacao(c, "Problemas ao setar a NFe em digitação", idNota, edoc::SituacaoDocumento::Digitacao);
}

// Writes only the receipt number and leaves the situation alone. It goes through
// executaSemReplicacao and not the plain execute that executa uses, so it translates the database
// error itself.
void setarReciboNFe(db::Connection &c, int idNota, const QString &recibo)
{
    db::Params p = id(idNota);
    p.set(QStringLiteral("R"), recibo, db::ParamType::String);
    try {
        executaSemReplicacao(c, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_RECIBO = :R WHERE ID_NOTA_FISCAL = :ID"), p);
    } catch (const db::DatabaseError &e) {
        throw ErroRotina(QString::fromUtf8("Problemas ao setar o recibo na NFe! ") + QLatin1Char('\n') + e.message());
    }
}

// The zone of the state of the session's company ("-03:00" where the state has none).
QString fusoDaEmpresa(db::Connection &c)
{
    // This is the zone of the session's company, used to date events during a send. A cancellation
    // does not use it: lerCancelamento reads the zone through the note's own company. A missing
    // company row, state or zone ends in the same default.
    const QString fuso = c.scalar(QStringLiteral("SELECT E.FUSO_HORARIO FROM KORVA_FIS.EMPRESA F JOIN KORVA_MAT.ESTADO E ON E.UF = F.UF "
                                                 "WHERE F.CODIGO_EMPRESA = :E"),
                                  {{QStringLiteral("E"), c.session().empresa()}})
                             .toString()
                             .trimmed();
    return fuso.isEmpty() ? QStringLiteral("-03:00") : fuso;
}

void setarXmlNFe(db::Connection &c, int idNota, const QString &xml)
{
    // An empty text is no change, not an erasure. Callers can therefore pass on what lerArquivo
    // found without testing it, and a document the component does not have leaves the stored one
    // in place. Clearing the column is the job of descartarXmlEnviado.
    if (xml.isEmpty())
        return;
    db::Params p = id(idNota);
    p.set(QStringLiteral("X"), xml, db::ParamType::String);
    // Never over the processed document of an authorised NF-e (a late answer's).
    executa(c, "Problemas ao setar o XML na NFe!",
            QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :X WHERE ID_NOTA_FISCAL = :ID AND %1")
                .arg(edoc::CondicaoXmlGravavel(edoc::DocumentoNFe, "ARQUIVO_NFE", "nfeProc")),
            p);
}

// The NF-e kept as sent leaves a row the authority did not authorise: only an authorised document is kept.
void descartarXmlEnviado(db::Connection &c, double idNota)
{
    // The update looks at nothing but the id, so it must run only after the move to D or G was
    // accepted; run after a refused one, it would erase the document of a note that kept its
    // situation.
    executa(c, "Problemas ao setar o XML na NFe!", QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = :ID"),
            id(idNota));
}

// --- The console's work -----------------------------------------------------------------------------------

TransmissaoNFe::TransmissaoNFe(db::Connection &c, fiscal::TspdNFe &nfe) : m_c(c), m_nfe(nfe)
{
    // The default wait blocks the calling thread. The clamp to zero comes before the cast because
    // a negative value turned into an unsigned one would become an enormous wait. The member can
    // be given another function after construction.
    aguardar = [](int ms) { QThread::msleep(ulong(std::max(0, ms))); };
}

void TransmissaoNFe::registra(const QString &texto, const QColor &cor)
{
    if (log)
        log(texto, cor);
}

void TransmissaoNFe::exibirRetornoNFe(const TRetornoManager &retorno, const QString &prefixo)
{
    const LinhaLog linha = LinhaRetornoNFe(retorno, prefixo);
    registra(linha.texto, linha.cor);
}

// Finds a document by the key plus a suffix: "-nfe.xml" for the processed invoice, "-caneve.xml"
// for the cancellation event. A null component means the NF-e one; the cancellation of a consumer
// invoice passes its own. An empty key gives an empty text, which setarXmlNFe then ignores.
QString TransmissaoNFe::lerArquivo(const QString &chave, const char *sufixo, const fiscal::TspdComponent *componente) const
{
    if (chave.isEmpty())
        return QString();
    // What the component processed in this session, whether or not it has a folder to write it into.
    return QString::fromUtf8((componente ? *componente : static_cast<const fiscal::TspdComponent &>(m_nfe)).XmlProcessado(chave + QLatin1String(sufixo)));
}

TRetornoRecibo TransmissaoNFe::consultarRecibo(const QString &recibo, int quantidade)
{
    // A consultation that fails (the network, an unreadable reply) is as good as none: the loop goes on and
    // the NF-e stay in processing with their receipt.
    try {
        return edoc::LerRetornoRecibo(m_nfe.ConsultarRecibo(recibo), quantidade);
    } catch (const std::exception &) {
        // The empty cStat differs from 104, so the batch send tries again and aplicarRecibo takes
        // the batch as not read, logging the text set here.
        TRetornoRecibo vazio;
        vazio.xMotivo = QString::fromUtf8("Não foi possível consultar o recibo %1 na SEFAZ.").arg(recibo);
        return vazio;
    }
}

TRetornoManager TransmissaoNFe::processarRetornoManager(int idNota, const TRetornoManager &protocolo, const QString &modo)
{
    try {
        // Must be read from the raw protocol: completarRetornoManager replaces descricaoSituacao
        // with the description of the letter, and the words looked for here would be gone.
        const bool registro = registroContingencia(modo, protocolo.descricaoSituacao);
        TRetornoManager r = completarRetornoManager(m_c, protocolo, idNota);
        if (r.EPEC && r.codigoRetorno.trimmed() == QLatin1String("468")) {
            r.descricaoRetorno += QLatin1Char('\r') + QString::fromUtf8("Por Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e "
                                                                       "Realize a Trasmissão da NFe Novamente.");
            // Its EPEC event stands: the NF-e stays in processing for its completion, not back in typing.
            r.situacao = QStringLiteral("P");
            // The description was looked up for the letter just replaced, so it is read again for
            // P.
            r.descricaoSituacao = descricaoSituacaoNFe(m_c, r.situacao);
        }
        // Comes last so that the mark is put on the finished result, after the letter may have
        // been changed above.
        if (registro)
            edoc::marcarRegistradoEmContingencia(r, modo);
        return r;
    } catch (const core::Error &e) {
        throw ErroRotina(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! ") + QLatin1Char('\n') + e.message());
    }
}

// Applies the letter of a normalised reply to the row named by id_documento; a letter other than
// A, G, C, P or D changes nothing. enviaEpec allows a note left in P by its EPEC registration to
// be sent again on its own. That single send applies its own answer with false, so the chain ends
// after one further send.
void TransmissaoNFe::setarSituacaoNFePorRetorno(const TRetornoManager &r, bool enviaEpec)
{
    // An answer the document's situation does not admit (a late duplicate or rejection of an authorised NF-e)
    // leaves it as it is, with a line that says so.
    const auto mantida = [this](const edoc::ResultadoSituacao &g) {
        // True means the change was refused and the note kept as it was, so the branches below
        // that go on with follow-up writes leave when it is true.
        if (!g)
            registra(g.aviso, Qt::red);
        return !g;
    };
    const QString s = r.situacao;
    if (s == QLatin1String("A")) {
        mantida(setarSituacaoNFeAutorizada(m_c, r.protocolo, r.dataAutorizacao, s, r.id_documento));
    } else if (s == QLatin1String("G")) {
        if (mantida(setarSituacaoNFeDenegada(m_c, r.id_documento)))
            return;
        descartarXmlEnviado(m_c, r.id_documento);
        // The denial has a protocol of its own: kept as an authorisation's is.
        if (!r.protocolo.isEmpty()) {
            db::Params p = id(r.id_documento);
            p.set(QStringLiteral("N"), r.protocolo, db::ParamType::String).set(QStringLiteral("D"), dataDoTexto(r.dataAutorizacao), db::ParamType::DateTime);
            executa(m_c, "Problemas ao setar a situação da NFe para Denegada!",
                    QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = :N, DATA_AUTORIZACAO = :D WHERE ID_NOTA_FISCAL = :ID"), p);
        }
    } else if (s == QLatin1String("C")) {
        // Carrying only the id is enough: the setter and cancelarNFePacote read nothing else from
        // the note. The remaining data comes from the reply, the row and respostas.
        NFeSelecionada n;
        n.id_nota_fiscal = int(r.id_documento);
        setarSituacaoNFeCancelada(n, r.protocoloCancelamento, r.dataCancelamento, r.xmlDestinatario);
    } else if (s == QLatin1String("P")) {
        if (mantida(setarSituacaoNFeProcessamento(m_c, r.id_documento)))
            return;
        if (r.EPEC && enviaEpec)
            enviarNFeIndividual(int(r.id_documento));
    } else if (s == QLatin1String("D")) {
        if (mantida(setarSituacaoNFeDigitacao(m_c, r.id_documento)))
            return;
        descartarXmlEnviado(m_c, r.id_documento);
        // Back to form 1, so that the next batch can give the note whatever form the console is
        // then in; enviarLoteNFe does not touch the form of a note that has another one.
        edoc_native::setarFormaEmissaoNFe(m_c, r.id_documento, 1, motivoContingencia);
    }
}

TRetornoManager TransmissaoNFe::aplicarRecibo(const TRetornoRecibo &recibo, const std::vector<NFeSelecionada> &notas, const QString &numeroRecibo,
                                              bool enviaEpec)
{
    // Holds pointers into notas, which stays unchanged for the whole call. The protocols are
    // matched by key because nothing here relies on their coming in the order of the notes.
    std::map<QString, const NFeSelecionada *> porChave;
    for (const NFeSelecionada &n : notas)
        porChave[n.chave_acesso] = &n;
    // The processed XML the component left for each NF-e authorised.
    std::map<QString, QString> arquivos;
    for (const NFeSelecionada &n : notas) {
        // Skips the write for notes that already carry this receipt, as they do after
        // enviarLoteNFe has stored it and updated its own copies.
        if (!numeroRecibo.isEmpty() && n.numero_recibo != numeroRecibo)
            setarReciboNFe(m_c, n.id_nota_fiscal, numeroRecibo);
        const QString xml = lerArquivo(n.chave_acesso, "-nfe.xml");
        arquivos[n.chave_acesso] = xml;
        // Stored before any situation is applied, because the D and G branches clear ARQUIVO_NFE.
        // In the opposite order a rejected note would get its document back.
        setarXmlNFe(m_c, n.id_nota_fiscal, xml);
    }
    TRetornoManager ultimo;
    // 104 is the authority's code for a processed batch; with any other, no protocol is looked at
    // and no situation changes. The empty result tells the caller that no note was settled.
    if (recibo.cStat != QLatin1String("104")) {
        registra(recibo.xMotivo);
        // The NF-e stay in processing: what the clerk does next.
        registra(passoComLoteNaoLido(recibo, numeroRecibo, notas.size()), Qt::red);
        return ultimo;
    }
    for (const TRetornoManager &protocolo : recibo.protNFe) {
        const auto it = porChave.find(protocolo.chaveAcesso.trimmed());
        // A protocol without a key, or for a key outside this batch, is passed over and does not
        // touch any row.
        if (protocolo.chaveAcesso.isEmpty() || it == porChave.end())
            continue;
        TRetornoManager p = protocolo;
        // Attached to the protocol so that completarRetornoManager carries it on as
        // xmlDestinatario, which the C branch stores as the cancellation's XML.
        if (const QString &xml = arquivos[it->first]; !xml.isEmpty())
            p.XML = xml.split(QLatin1Char('\n'));
        ultimo = processarRetornoManager(it->second->id_nota_fiscal, p, forma.descricao);
        // An NF-e registered by its EPEC event keeps its signed XML for the completion that sends it later.
        if (ultimo.situacao == QLatin1String("P") && ultimo.EPEC && arquivos[it->first].isEmpty())
            setarXmlNFe(m_c, it->second->id_nota_fiscal, QString::fromUtf8(m_nfe.NFeAssinada(it->first)));
        setarSituacaoNFePorRetorno(ultimo, enviaEpec);
        exibirRetornoNFe(ultimo, QStringLiteral("NFe"));
    }
    // With several notes this is the result of the last protocol matched, not a summary of the
    // batch; each note's own result is in the log.
    return ultimo;
}

// The notes that pass the reservation are built one by one, then converted, signed and sent as a
// single text. After that the receipt is stored, the batch is consulted until it is processed or
// the attempts run out, and aplicarRecibo settles the notes. An empty result comes back when no
// note could be reserved.
TRetornoManager TransmissaoNFe::enviarLoteNFe(const std::vector<NFeSelecionada> &selecao)
{
    registra(QStringLiteral("Montando lote de envio NFe..."));
    QStringList lote;
    std::vector<NFeSelecionada> notas;
    for (const NFeSelecionada &s : selecao) {
        // In processing before anything else, and only while it is as the selection showed it: another console
        // may have sent it meanwhile.
        if (const edoc::ResultadoSituacao reserva = reservarNFeParaEnvio(m_c, s.id_nota_fiscal, s.situacao); !reserva) {
            registra(reserva.aviso, Qt::red);
            continue;
        }
        edoc::TNFe nfe;
        nfe.id_nota = s.id_nota_fiscal;
        // Only a note still in normal form takes the console's form. One that already went out in
        // a contingency form keeps it, along with what its key and text say about that form.
        if (s.forma_emissao == 1) {
            nfe.descricaoFormaEmissao = forma.descricao;
            edoc_native::setarFormaEmissaoNFe(m_c, s.id_nota_fiscal, forma.codigo, motivoContingencia);
        }
        if (notaNoLote)
            notaNoLote(s.id_nota_fiscal);
        edoc_native::montarTx2NFe(m_c, nfe, contexto);
        lote << nfe.NFe;
        NFeSelecionada n = s;
        // The copy takes the key produced by montarTx2NFe, not the one read with the selection.
        // The signed XML, the processed document and the protocols are all looked up by this key
        // later.
        n.chave_acesso = nfe.chave_acesso;
        notas.push_back(n);
        registra(QStringLiteral("NFe ") + s.numero_documento + QStringLiteral(" adicionado ao lote."));
    }
    if (notas.empty())
        return TRetornoManager();
    registra(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
    TRetornoManager envio;
    try {
        // The conversion takes the whole batch as one text, the notes' lines joined in order.
        // NFeAssinada then gives back each signed note by its key.
        const QString assinado = m_nfe.AssinarNota(m_nfe.ConverterLoteParaXml(lote.join(QLatin1Char('\n'))));
        // Each NF-e as it goes out is kept on its row before the call: a console that dies before the answer
        // leaves it for the "Resolve" that settles the NF-e by its key.
        for (const NFeSelecionada &n : notas)
            setarXmlNFe(m_c, n.id_nota_fiscal, QString::fromUtf8(m_nfe.NFeAssinada(n.chave_acesso)));
        // The EPEC events the send may register are dated by the database server's clock in the state's zone.
        m_nfe.RelogioEventos = [&c = m_c] { return fiscal::TspdComponent::InstanteDoServidor(c.serverDateTime()); };
        m_nfe.FusoHorario = fusoDaEmpresa(m_c);
        const QString resposta = m_nfe.EnviarNF(QStringLiteral("1"), assinado, false);
        envio = edoc::LerRetornoEnvioLote(resposta);
        edoc_manager::validaException(resposta, delimitador);
    } catch (const core::Error &e) {
        // Whatever fails from the conversion to the reading of the reply ends here with the notes
        // already in P, so the message adds what the user should do next. core::Error is caught
        // first because its message() is already a QString.
        throw ErroRotina(e.message() + QLatin1Char('\n') + passoAposEnvioSemResposta(notas.size()));
    } catch (const std::exception &e) {
        throw ErroRotina(QString::fromUtf8(e.what()) + QLatin1Char('\n') + passoAposEnvioSemResposta(notas.size()));
    }
    registra(QStringLiteral("Processando retorno..."));
    // The receipt is the handle of the batch at the authority: kept on every NF-e before it is consulted, so
    // that "Resolve" reaches the batch whatever happens next.
    if (!envio.recibo.isEmpty())
        for (NFeSelecionada &n : notas) {
            // Both the row and the local copy are set: the row for a later resolve, the copy so
            // that aplicarRecibo does not write the same receipt twice.
            setarReciboNFe(m_c, n.id_nota_fiscal, envio.recibo);
            n.numero_recibo = envio.recibo;
        }
    TRetornoRecibo recibo;
    if (envio.recibo.isEmpty()) {
        // The batch refused as a whole (the service stopped, 108 or 109, among others): its code and reason.
        recibo.cStat = envio.situacao;
        recibo.xMotivo = envio.descricaoSituacao;
    } else {
        // The counting starts after this first consultation. With numeroTentativas at 3 the
        // authority is asked at most four times: once after 5000 ms, then three times with
        // intervaloConsulta before each. The loop ends early on 104, and with 0 attempts only the
        // first consultation is made.
        aguardar(kEsperaPrimeiraConsulta);
        recibo = consultarRecibo(envio.recibo, int(notas.size()));
        for (int tentativa = 0; recibo.cStat != QLatin1String("104") && tentativa < numeroTentativas; ++tentativa) {
            aguardar(intervaloConsulta);
            recibo = consultarRecibo(envio.recibo, int(notas.size()));
        }
    }
    // Also reached when the attempts ran out or the batch was refused; aplicarRecibo then logs the
    // next step and leaves the notes in P.
    return aplicarRecibo(recibo, notas, envio.recibo, true);
}

// Builds, signs and sends one note, mainly as the follow-up of an EPEC registration reached
// through setarSituacaoNFePorRetorno. It consults the receipt once, at once and with no further
// attempts; a batch not yet processed stays in P for a later resolve.
TRetornoManager TransmissaoNFe::enviarNFeIndividual(int idNota)
{
    try {
        registra(QStringLiteral("Envio NFe..."));
        setarSituacaoNFeProcessamento(m_c, idNota);
        edoc::TNFe nfe;
        nfe.id_nota = idNota;
        edoc_native::montarTx2NFe(m_c, nfe, contexto);
        QStringList texto = nfe.NFe;
        texto << QStringLiteral("ignorarmodo=true");
        registra(QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"));
        const QString assinada = m_nfe.AssinarNota(m_nfe.ConverterLoteParaXml(texto.join(QLatin1Char('\n'))));
        setarXmlNFe(m_c, idNota, QString::fromUtf8(m_nfe.NFeAssinada(nfe.chave_acesso)));
        const QString resposta = m_nfe.EnviarNF(QStringLiteral("1"), assinada, false);
        const TRetornoManager envio = edoc::LerRetornoEnvioLote(resposta);
        edoc_manager::validaException(resposta, delimitador);
        registra(QStringLiteral("Processando retorno..."));
        NFeSelecionada n;
        n.id_nota_fiscal = idNota;
        n.chave_acesso = nfe.chave_acesso;
        // 103 is the authority's code for a batch received. In the other case the raw reply is
        // returned, so its situacao holds the numeric code and not a letter, and the note remains
        // in P.
        if (envio.situacao != QLatin1String("103")) {
            // The batch was not received: the authority's own code and reason.
            registra(QStringLiteral("NFe: ") + nfe.chave_acesso.mid(25, 9) + QString::fromUtf8(" : Código ") + envio.situacao + QStringLiteral("  ") +
                         envio.descricaoSituacao,
                     Qt::red);
            return envio;
        }
        setarReciboNFe(m_c, idNota, envio.recibo);
        n.numero_recibo = envio.recibo;
        // The single send does not send it again on the same answer.
        return aplicarRecibo(consultarRecibo(envio.recibo, 1), {n}, envio.recibo, false);
    } catch (const core::Error &e) {
        throw ErroRotina(e.message());
    } catch (const std::exception &e) {
        throw ErroRotina(QString::fromUtf8(e.what()));
    }
}

// Sends the XML stored on each row as it stands, with no building or signing, so arquivo_nfe must
// already hold the signed document. aplicarRecibo keeps that document for a note registered by its
// EPEC event.
TRetornoManager TransmissaoNFe::enviar_nfeEpec_completo(const std::vector<NFeSelecionada> &selecao)
{
    try {
        QStringList textos;
        for (const NFeSelecionada &n : selecao)
            textos << n.arquivo_nfe;
        const QString resposta = m_nfe.EnviarNF(QStringLiteral("1"), textos.join(QLatin1Char('\n')), false);
        const TRetornoManager envio = edoc::LerRetornoEnvioLote(resposta);
        edoc_manager::validaException(resposta, delimitador);
        registra(QStringLiteral("Processando retorno..."));
        // No row has been changed at this point. The reply is returned as read, with the numeric
        // code in situacao.
        if (envio.situacao != QLatin1String("103"))
            return envio;
        std::vector<NFeSelecionada> notas = selecao;
        for (NFeSelecionada &n : notas)
            if (!envio.recibo.isEmpty()) {
                setarReciboNFe(m_c, n.id_nota_fiscal, envio.recibo);
                n.numero_recibo = envio.recibo;
            }
        // A protocol that still leaves an NF-e in P by its EPEC registration sends it once more on its own.
        return aplicarRecibo(consultarRecibo(envio.recibo, int(notas.size())), notas, envio.recibo, true);
    } catch (const core::Error &e) {
        throw ErroRotina(e.message());
    } catch (const std::exception &e) {
        throw ErroRotina(QString::fromUtf8(e.what()));
    }
}

// --- Resolve ----------------------------------------------------------------------------------------------

TRetornoManager TransmissaoNFe::consultarNFe(const QString &chave, double idNota)
{
    // Asks the authority by key and returns the normalised reply, with a letter in situacao. It
    // writes nothing to the row; applying the answer is left to resolverNFe.
    return completarRetornoManager(m_c, lerRetornoConsulta(m_nfe.ConsultarNF(chave), chave, QStringLiteral("chNFe")), idNota);
}

// Applies a reply already normalised by completarRetornoManager, since the test below compares
// letters. A core::Error while applying is logged in red and not raised, and the reply is handed
// back as it came, so a returned value does not by itself show that the row was changed.
TRetornoManager TransmissaoNFe::resolverNFe(int idNota, const QString &chave, const TRetornoManager &origem)
{
    Q_UNUSED(chave);
    try {
        registra(QStringLiteral("Processando retorno..."));
        if (origem.situacao.isEmpty() || origem.situacao == QLatin1String("P")) {
            // Still in processing at the authority (or nothing it could say): the NF-e stays in P until a later
            // "Resolve" finds its fate.
            registra(QStringLiteral("NFe: ") + origem.numero_documento + QString::fromUtf8(" : permanece em Processamento na SEFAZ (Código ") +
                         origem.codigoRetorno.trimmed() + QStringLiteral("  ") + origem.descricaoRetorno + QStringLiteral("). Tente resolver novamente mais tarde."),
                     Qt::red);
            return origem;
        }
        TRetornoManager r = origem;
        r.id_documento = idNota;
        setarSituacaoNFePorRetorno(r, true);
        exibirRetornoNFe(r, QStringLiteral("NFe"));
        return r;
    } catch (const core::Error &e) {
        registra(e.message(), Qt::red);
    }
    return origem;
}

// Resolves in one of two ways: the whole batch by its receipt, if the first note shares one and
// the user agrees, or each selected note by its key. False means that a check stopped the work
// before any consultation by key; true means it ran through, even when single notes failed and
// were only logged.
bool TransmissaoNFe::resolverNFeFacade(const std::vector<NFeSelecionada> &selecao)
{
    if (forma.codigo != 1) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        return false;
    }
    // The processed document replaces the NF-e kept as sent.
    const auto guardaXml = [this](const NFeSelecionada &n) {
        // The test uses the XML as it was read with the note, not the row's present content. When
        // the component has no processed document the text is empty and setarXmlNFe does nothing.
        if (!n.arquivo_nfe.contains(QLatin1String("<nfeProc")))
            setarXmlNFe(m_c, n.id_nota_fiscal, lerArquivo(n.chave_acesso, "-nfe.xml"));
    };
    // The whole batch, when the current NF-e shares its receipt with others still in processing.
    if (!selecao.empty() && !selecao.front().numero_recibo.isEmpty() && selecao.front().situacao == QLatin1String("P")) {
        // Reads every note with this receipt, including those not in the user's selection and
        // those no longer in P; the latter are dropped when the protocols are matched.
        const std::vector<NFeSelecionada> lote =
            linhas(m_c.query(QStringLiteral("SELECT %1 FROM KORVA_NFE.NOTA_FISCAL WHERE NUMERO_RECIBO = :R ORDER BY ID_NOTA_FISCAL").arg(QLatin1String(kColunasSelecao)),
                             db::Params{}.set(QStringLiteral("R"), selecao.front().numero_recibo)));
        if (lote.size() > 1) {
            // Consulted before the question is asked, so the user is offered the whole batch only
            // when the authority has processed it. Without a question handler, or on a "no", the
            // work goes on note by note below.
            const TRetornoRecibo recibo = consultarRecibo(selecao.front().numero_recibo, int(lote.size()));
            if (recibo.cStat == QLatin1String("104") && pergunta &&
                pergunta(QString::fromUtf8("Deseja resolver todos os documentos em \"Processamento\" deste mesmo Lote/Recibo?"))) {
                for (const TRetornoManager &protocolo : recibo.protNFe) {
                    const auto it = std::find_if(lote.begin(), lote.end(), [&](const NFeSelecionada &n) {
                        return !n.chave_acesso.isEmpty() && n.chave_acesso == protocolo.chaveAcesso.trimmed() && n.situacao == QLatin1String("P");
                    });
                    if (it == lote.end())
                        continue;
                    guardaXml(*it);
                    try {
                        // Each note has its own try, so an unreadable protocol costs one red line
                        // and the rest of the batch still gets resolved.
                        resolverNFe(it->id_nota_fiscal, it->chave_acesso, completarRetornoManager(m_c, protocolo, it->id_nota_fiscal));
                    } catch (const core::Error &e) {
                        registra(e.message(), Qt::red);
                    }
                }
                return true;
            }
        }
    }
    const QStringList avisos = edoc_manager::verificaSelecaoEnvioNFe(m_c, edoc_manager::contaNFeSelecionadas(m_c), edoc_manager::OperacaoEnvio::Resolve,
                                                                     {forma.codigo, motivoContingencia, true});
    if (!avisos.isEmpty()) {
        if (aviso)
            for (const QString &a : avisos)
                aviso(a);
        return false;
    }
    for (const NFeSelecionada &n : selecao) {
        // Out of processing, only its pending Supplier Pay step brought it here: the hooks after the resolve repeat it.
        if (n.situacao.trimmed() != QLatin1String("P"))
            continue;
        try {
            // Without a key there is nothing to ask the authority about, so such a note goes
            // straight back to typing.
            if (!n.chave_acesso.isEmpty()) {
                registra(QStringLiteral("Consultando NFe ..."));
                // The NF-e kept as sent, so that the consultation's protocol makes its processed document even
                // when this console did not sign it.
                if (!n.arquivo_nfe.contains(QLatin1String("<nfeProc")))
                    m_nfe.ConhecerNFe(n.arquivo_nfe);
                resolverNFe(n.id_nota_fiscal, n.chave_acesso, consultarNFe(n.chave_acesso, n.id_nota_fiscal));
                // Has to follow the consultation: the component can supply the processed document
                // only once the protocol has arrived.
                guardaXml(n);
            } else {
                registra(QStringLiteral("Resolvendo NFe..."));
                setarSituacaoNFeDigitacao(m_c, n.id_nota_fiscal);
                registra(QStringLiteral("NFe Resolvida!!"));
            }
        } catch (const std::exception &e) {
            // Logged and not raised, so that one failing consultation does not keep the remaining
            // notes from being resolved.
            registra(QString::fromUtf8(e.what()), Qt::red);
        }
        registra(QString());
    }
    return true;
}

// --- Cancellation -----------------------------------------------------------------------------------------

void TransmissaoNFe::dadosCancelamento(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                                       int sequencial_pedido_destino, bool cancelamento_nota)
{
    // The answers stay in respostas until they are set again, and both cancellation methods as
    // well as setarSituacaoNFeCancelada read them. cancelamento_nota is the user's confirmation:
    // while it is false, cancelarNFe and cancelarNotaSemEvento return without changing anything.
    respostas.justificativa = justificativa;
    respostas.motivo = motivo;
    respostas.reimprime = reimprime;
    respostas.id_recepcao_produto = id_recepcao_produto;
    respostas.sequencial_pedido_destino = sequencial_pedido_destino;
    respostas.cancelamento_nota = cancelamento_nota;
}

namespace {

// The cancellation's row (Q_cancelamento): its key, situation, stored justification, protocol, date (the
// stored one, else the server's), its state's time zone and, when it has one, its selection columns.
struct DadosCancelamento
{
    QString chave;
    QString situacao;
    QString justificativa;
    QString protocolo;
    QDateTime data;
    QString fuso;
    int id_recepcao_produto = 0;
    int sequencial_pedido_destino = 0;
};

// A note that does not exist gives an empty result, and its empty situation then fails the
// callers' test for A. The outer joins keep the note's row even when its company or state is
// missing.
DadosCancelamento lerCancelamento(db::Connection &c, int idNota)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT N.CHAVE_ACESSO, N.SITUACAO, N.JUSTIFICATIVA_CANCELAMENTO, N.NUMERO_PROTOCOLO, "
                                                   "N.DATA_CANCELAMENTO, E.FUSO_HORARIO FROM KORVA_NFE.NOTA_FISCAL N "
                                                   "LEFT JOIN KORVA_FIS.EMPRESA F ON F.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                                   "LEFT JOIN KORVA_MAT.ESTADO E ON E.UF = F.UF WHERE N.ID_NOTA_FISCAL = :ID"),
                                    id(idNota));
    DadosCancelamento d;
    if (r.isEmpty())
        return d;
    d.chave = r.value(0, QStringLiteral("CHAVE_ACESSO")).toString().trimmed();
    d.situacao = r.value(0, QStringLiteral("SITUACAO")).toString();
    d.justificativa = r.value(0, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).toString();
    d.protocolo = r.value(0, QStringLiteral("NUMERO_PROTOCOLO")).toString();
    d.data = r.value(0, QStringLiteral("DATA_CANCELAMENTO")).toDateTime();
    if (!d.data.isValid())
        d.data = c.serverDateTime();
    // The company's state's zone; the Brasília time where the state has none.
    d.fuso = r.value(0, QStringLiteral("FUSO_HORARIO")).toString().trimmed();
    if (d.fuso.isEmpty())
        d.fuso = QStringLiteral("-03:00");
    return d;
}

} // namespace

// Cancels in the database with the answers in respostas. Its callers here open a transaction
// first, so that a later failure can undo it.
void TransmissaoNFe::cancelarNFePacote(const NFeSelecionada &n, const QDateTime &dataCancelamento)
{
    edoc_manager::cancelarNFeBanco(m_c, n.id_nota_fiscal, respostas, dataCancelamento);
}

// Writes C together with the event's XML, protocol, date and justification. cancelamentoExecutado
// says that the caller has already run cancelarNFePacote in its own transaction; passing false
// makes it run here, as the resolve of a note cancelled at the authority needs.
void TransmissaoNFe::setarSituacaoNFeCancelada(const NFeSelecionada &n, const QString &protocoloCancelamento, const QString &dataCancelamento,
                                               const QString &xmlDestinatario, bool cancelamentoExecutado)
{
    db::Transaction t(m_c);
    if (!cancelamentoExecutado)
        cancelarNFePacote(n, lerCancelamento(m_c, n.id_nota_fiscal).data);
    // An empty justification is bound as null, so the COALESCE below keeps the one already on the
    // row. This matters in a resolve, where the user may have typed none.
    db::Params p;
    p.set(QStringLiteral("X"), xmlDestinatario, db::ParamType::String)
        .set(QStringLiteral("N"), protocoloCancelamento, db::ParamType::String)
        .set(QStringLiteral("D"), dataDoTexto(dataCancelamento), db::ParamType::DateTime)
        .set(QStringLiteral("J"), respostas.justificativa.isEmpty() ? QVariant() : QVariant(respostas.justificativa), db::ParamType::String);
    try {
        const edoc::ResultadoSituacao r =
            edoc::GravaSituacao(m_c, edoc::DocumentoNFe, n.id_nota_fiscal, edoc::SituacaoDocumento::Cancelada,
                                QStringLiteral("XML_CANCELAMENTO = :X, NUMERO_PROTOCOLO_CANCELAMENTO = :N, DATA_CANCELAMENTO = :D, "
                                               "JUSTIFICATIVA_CANCELAMENTO = COALESCE(:J, JUSTIFICATIVA_CANCELAMENTO)"),
                                p, executaSemReplicacao);
        if (!r)
            registra(r.aviso, Qt::red);
    } catch (const db::DatabaseError &e) {
        throw ErroRotina(e.message());
    }
    t.commit();
}

// Tries the given reader first and falls back to the event block only if the text contains 135,
// the code of a registered event; otherwise the reader's error goes on. The result of the fallback
// has no document id, so the caller has to set it.
TRetornoManager lerConsultaCancelamento(const QString &consulta, const std::function<TRetornoManager(const QString &)> &leitor)
{
    try {
        return leitor(consulta);
    } catch (const std::exception &) {
        if (!consulta.contains(QStringLiteral("135")))
            throw;
    }
    // The values are cut from the event block alone because a consultation also carries the
    // authorisation's own nProt and cStat, and a search over the whole reply could return those.
    const QString inf = edoc::RetornaValorTag(consulta, QStringLiteral("<infEvento"), QStringLiteral("</infEvento"));
    TRetornoManager r;
    r.protocoloCancelamento = edoc::RetornaValorTag(inf, QStringLiteral("<nProt"), QStringLiteral("</nProt"));
    r.situacao = edoc::RetornaSituacaoPorStatus(edoc::RetornaValorTag(inf, QStringLiteral("<cStat"), QStringLiteral("</cStat")).toInt());
    r.descricaoRetorno = edoc::RetornaValorTag(inf, QStringLiteral("<xMotivo"), QStringLiteral("</xMotivo"));
    r.dataCancelamento = edoc::RetornaValorTag(inf, QStringLiteral("<dhRegEvento"), QStringLiteral("</dhRegEvento"));
    return r;
}

// The checks come first, then the commit of P, the cancellation in the database, the event, and a
// consultation that decides the outcome. The event's own reply supplies only the text shown on a
// refusal; the note becomes C when the consultation says so.
void TransmissaoNFe::cancelarNFe(const NFeSelecionada &n, int utilizaNfe)
{
    const DadosCancelamento d = lerCancelamento(m_c, n.id_nota_fiscal);
    if (d.situacao != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!"));
        return;
    }
    // An NF-e travelling on a manifest the authority holds open stays authorised until the manifest is settled.
    if (const auto mdfe = edoc_manager::mdfeAtivoDoDocumento(m_c, 0, n.id_nota_fiscal)) {
        if (aviso)
            aviso(edoc_manager::avisoNFeEmMDFeAtivo(*mdfe));
        return;
    }
    // Only a confirmed cancellation touches the NF-e.
    if (!respostas.cancelamento_nota)
        return;
    // A consumer invoice is cancelled through the NFC-e component, its coupon marked cancelled in the transaction.
    const bool consumidor = d.chave.mid(20, 2) == QLatin1String("65");
    if (consumidor && !nfce)
        throw ErroRotina(QString::fromUtf8("Atenção! O componente da NFC-e não está configurado: a NFC-e não pode ser cancelada."));
    // The intent, committed before the authority is called: an NF-e in P is one whose fate "Resolve" reads.
    if (!consumidor)
        edoc_manager::reterNFeEmProcessamento(m_c, n.id_nota_fiscal);
    registra(QStringLiteral("Configurando Cancelamento..."));
    // Opened after P was committed, so a rollback undoes the database cancellation but leaves an
    // ordinary note in P, where a resolve can find it.
    db::Transaction t(m_c);
    try {
        registra(QStringLiteral("Carregando dados Cancelamento..."));
        registra(QStringLiteral("Recebendo Retorno..."));
        // Read once, so the coupon and the event carry the same moment. The event's date is cut to
        // 19 characters, the length of yyyy-mm-ddThh:nn:ss, which drops a zone suffix; the zone is
        // passed to the component separately.
        const QDateTime servidor = m_c.serverDateTime();
        // The database server's clock in the state's zone; the component writes the zone after it.
        const QString dataEvento = fiscal::TspdComponent::DataHoraDoServidorNoFuso(servidor, d.fuso).left(19);
        TRetornoManager evento;
        QString consulta;
        if (consumidor) {
            const QVariant cupom = m_c.scalar(QStringLiteral("SELECT MAX(ID_CUPOM) FROM KORVA_PDV.CUPOM WHERE CHAVE_ACESSO = :K"),
                                              db::Params{}.set(QStringLiteral("K"), d.chave));
            // MAX returns one row even when no coupon matches, with a null in it, so an invoice
            // without a coupon simply skips this step.
            if (!cupom.isNull()) {
                edoc_manager::ClienteManager semServidor;
                edoc_manager::EnvioNFCe(m_c, semServidor)
                    .setarSituacaoNFCeCancelada(servidor.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), respostas.justificativa,
                                                globals::UsuarioAtual(), cupom.toDouble());
            }
            evento = edoc::LerRetornoEvento(nfce->CancelarNF(d.chave, d.protocolo, respostas.justificativa, dataEvento, 1, d.fuso, QStringLiteral("1")));
            consulta = nfce->ConsultarNF(d.chave);
        } else {
            // The ERP's refusals stop the cancellation before the authority hears of it.
            cancelarNFePacote(n, d.data);
            evento = edoc::LerRetornoEvento(m_nfe.CancelarNFeEvento(d.chave, d.protocolo, respostas.justificativa, dataEvento, 1, d.fuso));
            consulta = m_nfe.ConsultarNF(d.chave);
        }
        TRetornoManager situacao = lerConsultaCancelamento(
            consulta, [&](const QString &texto) { return completarRetornoManager(m_c, edoc::LerRetornoSefaz(texto), n.id_nota_fiscal); });
        // Set again here because a result read from the event block comes back without an id.
        situacao.id_documento = n.id_nota_fiscal;
        const QString xml = lerArquivo(d.chave, "-caneve.xml", consumidor ? nfce : nullptr);
        // Any letter but C undoes the transaction, even if the event's reply looked like a
        // success, and the method returns without raising. The event's reason is logged, or its
        // description when there is no reason.
        if (situacao.situacao != QLatin1String("C")) {
            t.rollback();
            registra(QString(), Qt::red);
            registra(evento.descricaoRetorno.isEmpty() ? evento.descricaoSituacao : evento.descricaoRetorno, Qt::red);
            if (!consumidor)
                registra(PassoAposCancelamentoNaoRegistrado, Qt::red);
            return;
        }
        // The database cancellation, C, the protocol and the event XML in one commit (a consumer invoice's
        // database cancellation runs here).
        setarSituacaoNFeCancelada(n, situacao.protocoloCancelamento, situacao.dataCancelamento, xml, !consumidor);
        t.commit();
        registra(QString(), kVerde);
        registra(situacao.descricaoRetorno, kVerde);
    } catch (const std::exception &e) {
        QString mensagem = dynamic_cast<const core::Error *>(&e) ? static_cast<const core::Error &>(e).message() : QString::fromUtf8(e.what());
        // The NF-e stays in processing (the authority out of reach, among others): what the clerk does next.
        if (!consumidor)
            mensagem += QLatin1Char('\n') + PassoAposCancelamentoNaoRegistrado;
        // The caller's mode picks the text: nonzero points the user to the progress log, while
        // zero puts the error itself in the box. The same message is raised afterwards in both
        // cases.
        if (erro)
            erro(utilizaNfe != 0 ? QString::fromUtf8("Ocorreu um erro durante o cancelamento da NFe.\nVerifique a mensagem destacada em vermelho no "
                                                     "campo \"Progresso\" !")
                                 : QString::fromUtf8("Ocorreu um erro durante o cancelamento da NFe.\nSegue abaixo o erro retornado.\n") + mensagem);
        t.rollback();
        throw ErroRotina(mensagem);
    }
}

// Cancels in the database alone, with no event sent and no consultation. The situation must be A
// and the user's confirmation present, as in cancelarNFe, and since P is not used a failure leaves
// the note as it was.
void TransmissaoNFe::cancelarNotaSemEvento(const NFeSelecionada &n)
{
    const DadosCancelamento d = lerCancelamento(m_c, n.id_nota_fiscal);
    if (d.situacao != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!"));
        return;
    }
    if (!respostas.cancelamento_nota)
        return;
    db::Transaction t(m_c);
    try {
        cancelarNFePacote(n, d.data);
        t.commit();
    } catch (const core::Error &) {
        const QString texto = QString::fromUtf8("Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em vermelho no campo "
                                                "\"Progresso\" !");
        // One configured country code suppresses the error box; the rollback and the exception
        // follow in either case.
        if (erro && globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() != 5860)
            erro(texto);
        t.rollback();
        throw ErroRotina(texto);
    }
}

// --- Voiding ----------------------------------------------------------------------------------------------

TRetornoManager TransmissaoNFe::InutilizarNFe(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                              const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa)
{
    // Voids a range of numbers at the authority and returns the reply as read. No row is changed
    // here and no error is translated, so recording the result and handling a failure are up to
    // the caller.
    return edoc::LerRetornoInutilizacao(m_nfe.InutilizarNF(QString(), aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa));
}

} // namespace korva::edoc_native
