// The registry's client against the webhooks stand-in: what each kind of reply gives the caller, what the
// call log keeps of it, the superseding of pending rows, and the log outliving the caller's rollback.

#include "integrations/core/Conexao.h"
#include "platform/core/Errors.h"
#include "platform/db/ResultSet.h"
#include "standins/webhooks/WebhooksStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>

using namespace korva;
using integrations::ObjetoJson;
using integrations::TConexao;

namespace {

const QString kApi = QStringLiteral("BrenvikaWebhooks");
const QString kServico = QStringLiteral("reclassificacao");
const QString kForaDoPadrao = QStringLiteral("Atenção Json fora do padrão esperado pelo Brenvika ERP! Campos esperados: status e message, por favor verifique!");

class ConexaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        ASSERT_TRUE(webhooks.listen());
    }

    // A reclassification with one line, as the API's contract has it.
    ObjetoJson corpo(const QString &produto = QStringLiteral("MAT1"))
    {
        ObjetoJson item;
        item.add(QStringLiteral("codigo_produto_origem"), produto)
            .add(QStringLiteral("codigo_almoxarifado_origem"), 5)
            .add(QStringLiteral("id_endereco_origem"), QStringLiteral(" "))
            .add(QStringLiteral("codigo_produto_destino"), QStringLiteral("CMP"))
            .add(QStringLiteral("codigo_almoxarifado_destino"), 5)
            .add(QStringLiteral("id_endereco_destino"), QStringLiteral(" "))
            .add(QStringLiteral("quantidade"), 4)
            .add(QStringLiteral("peso"), 20);
        ObjetoJson dados;
        dados.add(QStringLiteral("codigo_empresa"), 1)
            .add(QStringLiteral("data"), QStringLiteral("2026-03-10 00:00:00"))
            .add(QStringLiteral("documento"), QStringLiteral("NE1"))
            .add(QStringLiteral("itens"), QList<ObjetoJson>{item});
        ObjetoJson o = TConexao::RetornaHeadJson(QStringLiteral("Reclassificacao"), QStringLiteral("insert"), QStringLiteral("7"));
        o.add(QStringLiteral("dados"), dados);
        return o;
    }

    struct Chamada
    {
        QString resultado;
        QString erro;
        int status = -1;
    };
    Chamada chama(const QString &operacao, const QString &chave, const QString &metodoLog, const QString &jsonRetorno = QStringLiteral("N"),
                  int tempoLimiteMs = 10000)
    {
        Chamada c;
        TConexao conexao(conn(), tempoLimiteMs);
        try {
            c.resultado = conexao.RequestJson(kApi, operacao, kServico, chave, corpo(), c.status, metodoLog, jsonRetorno);
        } catch (...) {
            c.erro = core::exceptionMessage(std::current_exception());
        }
        return c;
    }

    // identificador | chave | situacao | resolve_integracao | id_resolve_integracao, in the order written.
    QStringList logs()
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT IDENTIFICADOR, CHAVE, SITUACAO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO "
                                                            "FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString(),
                          r.value(i, 4).isNull() ? QStringLiteral("-") : QString::number(r.value(i, 4).toLongLong()));
        return l;
    }
    QVariant ultimoLog(const char *coluna)
    {
        return conn().scalar(QStringLiteral("SELECT %1 FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC").arg(QLatin1String(coluna)));
    }
    QString ultimaMensagemRecurso() { return conn().scalar(QStringLiteral("SELECT ULTIMA_MENSAGEM FROM KORVA_MAT.INTEGRACAO_RECURSO")).toString(); }

    standins::WebhooksStandin webhooks;
};

// Each kind of reply: the caller's result or error, the HTTP status handed back and the log row written.
TEST_F(ConexaoTest, EachReplyGivesItsResultAndItsLogRow)
{
    webhooks.registra(conn());
    struct Caso
    {
        const char *nome;
        int status;
        QByteArray resposta;
        QString resultado;
        QString erro;
        int statusVisto;
        QStringList linhas; // situacao|resolve of the rows this call wrote
    };
    const QString erro403 = QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"403 : Permissão negada\"}");
    const Caso casos[] = {
        {"aceita", 200, R"({"status":"OK","message":"recebida"})", QStringLiteral("OK"), {}, 200, {QStringLiteral("Integração Concluida|0")}},
        {"aceita com mensagem", 200, R"({"status":"OK","mensagem":"feito"})", QStringLiteral("OK"), {}, 200, {QStringLiteral("Integração Concluida|0")}},
        {"recusada pela API", 200, R"({"status":"Erro","message":"ESTOQUE BLOQUEADO"})", {}, QStringLiteral("ESTOQUE BLOQUEADO"), 404,
         {QStringLiteral("Integração Concluida|0"), QStringLiteral("Integração Pendente (Cliente)|1")}},
        {"sem status", 200, R"({"message":"recebida"})", {}, kForaDoPadrao, 404, {QStringLiteral("Integração Pendente (Cliente)|1")}},
        {"fora do padrão", 200, "recebido", {}, kForaDoPadrao, 404, {QStringLiteral("Integração Pendente (Cliente)|1")}},
        {"403 vazio", 403, "", erro403, {}, 403, {QStringLiteral("Integração Pendente (Cliente)|1")}},
        {"erro do servidor", 503, "manutenção", QStringLiteral("manutenção"), {}, 503, {QStringLiteral("Integração Pendente (Servidor)|1")}},
        {"status desconhecido", 450, "estranho", QStringLiteral("estranho"), {}, 450, {QStringLiteral("ERRO DESCONHECIDO|1")}},
        // A 403 that says why: its body is the result.
        {"403 com corpo", 403, "token vencido", QStringLiteral("token vencido"), {}, 403, {QStringLiteral("Integração Pendente (Cliente)|1")}},
        // The client's range ends at 414; 415 is none the table names.
        {"414", 414, "longa demais", QStringLiteral("longa demais"), {}, 414, {QStringLiteral("Integração Pendente (Cliente)|1")}},
        {"415", 415, "tipo", QStringLiteral("tipo"), {}, 415, {QStringLiteral("ERRO DESCONHECIDO|1")}},
    };
    int chave = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        webhooks.responde(c.resposta, c.status);
        const int antes = int(logs().size());
        const Chamada r = chama(QStringLiteral("I"), QString::number(++chave), QStringLiteral("I"));
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.status, c.statusVisto);
        QStringList escritas;
        for (const QString &l : logs().mid(antes)) {
            const QStringList p = l.split(QLatin1Char('|'));
            EXPECT_EQ(p.at(0), QStringLiteral("INCLUSÃO"));
            EXPECT_EQ(p.at(1), QString::number(chave));
            escritas << p.at(2) + QLatin1Char('|') + p.at(3);
        }
        EXPECT_EQ(escritas, c.linhas);
    }
    // The reply's first "mensagem" is kept as "message"; an answer outside the pattern is kept as received,
    // with the failure as its message.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '2'")).toString().contains(
        QStringLiteral("\"message\":\"feito\"")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '5'")).toString(), QStringLiteral("recebido"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MENSAGEM_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '5'")).toString(), kForaDoPadrao);
    // An error status keeps nothing of the reply; the body sent is kept.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '7'")).isNull() ||
                conn().scalar(QStringLiteral("SELECT JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '7'")).toString().isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '1'")).toString(), corpo().text());
    // Under another return mode the reply itself is the result.
    webhooks.responde(R"({"status":"OK","message":"recebida"})");
    EXPECT_EQ(chama(QStringLiteral("I"), QStringLiteral("9"), QStringLiteral("I"), QStringLiteral("S")).resultado,
              QStringLiteral(R"({"status":"OK","message":"recebida"})"));
}

// The request as the API receives it: the method of the letter, the address without a doubled slash, basic
// authentication on the first request, JSON in UTF-8; letters that send nothing fail as a reply out of the
// pattern.
TEST_F(ConexaoTest, TheRequestAsTheApiReceivesIt)
{
    webhooks.registra(conn(), 1, webhooks.endereco() + QLatin1Char('/'));
    EXPECT_EQ(chama(QStringLiteral("Inclui"), QStringLiteral("1"), QStringLiteral("I")).resultado, QStringLiteral("OK"));
    ASSERT_EQ(webhooks.pedidos().size(), 1);
    const standins::RecordedRequest p = webhooks.pedidos().at(0);
    EXPECT_EQ(p.method, QByteArray("POST"));
    EXPECT_EQ(p.urlPath(), QStringLiteral("/api/reclassificacao"));
    EXPECT_EQ(p.header("Authorization"), "Basic " + QByteArray("integracao:s3nh4-webhooks").toBase64());
    EXPECT_TRUE(p.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(p.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_EQ(p.body, corpo().text().toUtf8());

    // U and D go as PUT and DELETE with the body (the stand-in takes posts only and answers 404).
    for (const char *letra : {"U", "D"}) {
        const Chamada r = chama(QString::fromLatin1(letra), QStringLiteral("2"), QString::fromLatin1(letra));
        EXPECT_EQ(r.status, 404) << letra;
        EXPECT_EQ(webhooks.pedidos().last().method, QByteArray(*letra == 'U' ? "PUT" : "DELETE"));
        EXPECT_EQ(webhooks.pedidos().last().body, corpo().text().toUtf8());
    }
    // G and any other letter send nothing.
    const qsizetype enviados = webhooks.pedidos().size();
    for (const char *letra : {"G", "X"}) {
        const Chamada r = chama(QString::fromLatin1(letra), QStringLiteral("3"), QString::fromLatin1(letra));
        EXPECT_EQ(r.erro, kForaDoPadrao) << letra;
        EXPECT_EQ(r.status, 404) << letra;
    }
    EXPECT_EQ(webhooks.pedidos().size(), enviados);
    EXPECT_EQ(ultimoLog("IDENTIFICADOR").toString(), QStringLiteral("PATCH"));

    // A registry without user and password still sends the basic authentication, of both empty.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET USUARIO = NULL, SENHA = NULL"));
    chama(QStringLiteral("I"), QStringLiteral("4"), QStringLiteral("I"));
    ASSERT_EQ(webhooks.pedidos().size(), enviados + 1);
    EXPECT_EQ(webhooks.pedidos().last().header("Authorization"), "Basic " + QByteArray(":").toBase64());
}

// A database failure while the call is logged is a failure of the call like any other: the call is logged with
// the error object and raised with the database's message. Here the log refuses the row of a completed call.
TEST_F(ConexaoTest, ADatabaseFailureInsideTheCallIsLoggedAsItsFailure)
{
    webhooks.registra(conn());
    webhooks.responde(R"({"status":"OK","message":"recebida"})");
    if (conn().backend() == db::Backend::SQLite) {
        conn().execute(QStringLiteral("CREATE TRIGGER KORVA_MAT.TR_LOG_BLOQUEADO BEFORE INSERT ON INTEGRACAO_LOG "
                                      "WHEN NEW.SITUACAO = 'Integração Concluida' BEGIN SELECT RAISE(ABORT, 'log bloqueado'); END"));
    } else {
        conn().execute(QStringLiteral("CREATE FUNCTION KORVA_MAT.F_LOG_BLOQUEADO() RETURNS trigger LANGUAGE plpgsql AS "
                                      "'BEGIN IF NEW.SITUACAO = ''Integração Concluida'' THEN RAISE EXCEPTION ''log bloqueado''; END IF; "
                                      "RETURN NEW; END'"));
        conn().execute(QStringLiteral("CREATE TRIGGER TR_LOG_BLOQUEADO BEFORE INSERT ON KORVA_MAT.INTEGRACAO_LOG FOR EACH ROW "
                                      "EXECUTE FUNCTION KORVA_MAT.F_LOG_BLOQUEADO()"));
    }
    const Chamada r = chama(QStringLiteral("I"), QStringLiteral("9"), QStringLiteral("I"));
    EXPECT_TRUE(r.erro.contains(QStringLiteral("log bloqueado"))) << r.erro.toStdString();
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(logs(), QStringList{QStringLiteral("INCLUSÃO|9|Integração Pendente (Cliente)|1|-")});
    const QString gravado = ultimoLog("JSON_RETORNO").toString();
    EXPECT_TRUE(gravado.startsWith(QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\""))) << gravado.toStdString();
    EXPECT_TRUE(gravado.contains(QStringLiteral("log bloqueado"))) << gravado.toStdString();
}

// The API refuses a body its contract does not describe: each case changes one thing of a good body.
TEST_F(ConexaoTest, TheApiRefusesABodyOutsideItsContract)
{
    webhooks.registra(conn());
    webhooks.responde(R"({"status":"OK","message":"recebida"})");
    const QString bom = corpo().text();
    const struct
    {
        const char *nome;
        QString de, para, motivo;
    } casos[] = {
        {"an unknown operation", QStringLiteral("\"operacao\":\"insert\""), QStringLiteral("\"operacao\":\"inclui\""), QStringLiteral("Operação inválida.")},
        {"the key as text", QStringLiteral("\"id_integracao\":7"), QStringLiteral("\"id_integracao\":\"7\""), QStringLiteral("id_integracao deve ser numérico.")},
        {"the company as text", QStringLiteral("\"codigo_empresa\":1"), QStringLiteral("\"codigo_empresa\":\"1\""), QStringLiteral("codigo_empresa deve ser numérico.")},
        {"a date in another form", QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("10/03/2026"), QStringLiteral("data inválida.")},
        {"no items", QStringLiteral("\"itens\":["), QStringLiteral("\"linhas\":["), QStringLiteral("Itens não informados.")},
        {"a quantity as text", QStringLiteral("\"quantidade\":4"), QStringLiteral("\"quantidade\":\"4\""), QStringLiteral("Item 1: quantidade deve ser numérico.")},
        {"a product as a number", QStringLiteral("\"codigo_produto_destino\":\"CMP\""), QStringLiteral("\"codigo_produto_destino\":10"),
         QStringLiteral("Item 1: codigo_produto_destino deve ser texto.")},
        {"an item key renamed", QStringLiteral("\"peso\":"), QStringLiteral("\"peso_liquido\":"), QStringLiteral("Item 1: peso deve ser numérico.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(bom.contains(c.de));
        QString texto = bom;
        texto.replace(c.de, c.para);
        QNetworkAccessManager rede;
        QNetworkRequest pedido(QUrl(webhooks.endereco() + QStringLiteral("/reclassificacao")));
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        pedido.setRawHeader("Authorization", "Basic " + QByteArray("integracao:s3nh4-webhooks").toBase64());
        QNetworkReply *resposta = rede.post(pedido, texto.toUtf8());
        QEventLoop espera;
        QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        espera.exec();
        const QJsonObject r = QJsonDocument::fromJson(resposta->readAll()).object();
        resposta->deleteLater();
        EXPECT_EQ(r.value(QLatin1String("message")).toString(), c.motivo);
    }
    // The good body is taken.
    EXPECT_EQ(chama(QStringLiteral("I"), QStringLiteral("7"), QStringLiteral("I")).resultado, QStringLiteral("OK"));
    EXPECT_EQ(webhooks.corpos().size(), 1);
}

TEST_F(ConexaoTest, WithoutAnAddressNothingIsSentNorLogged)
{
    webhooks.registra(conn());
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = NULL"));
    const Chamada r = chama(QStringLiteral("I"), QStringLiteral("1"), QStringLiteral("I"));
    EXPECT_EQ(r.resultado, QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}"));
    EXPECT_TRUE(r.erro.isEmpty());
    EXPECT_TRUE(webhooks.pedidos().isEmpty());
    EXPECT_TRUE(logs().isEmpty());
    TConexao conexao(conn());
    EXPECT_FALSE(conexao.RecursoHabilitado(kApi, QStringLiteral("Reclassificacao")));
}

// A server that is not there, one that never answers, and credentials that would go in the clear.
TEST_F(ConexaoTest, ConnectionFailuresAreLoggedAndRaisedInPortuguese)
{
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();
    webhooks.registra(conn(), 1, QStringLiteral("http://127.0.0.1:%1/api").arg(porta));
    const Chamada recusada = chama(QStringLiteral("I"), QStringLiteral("1"), QStringLiteral("I"));
    EXPECT_TRUE(recusada.erro.startsWith(QStringLiteral("Socket Error # 10061"))) << recusada.erro.toStdString();
    EXPECT_EQ(recusada.status, 10061);
    EXPECT_EQ(logs(), QStringList{QStringLiteral("INCLUSÃO|1|Conexão Recusada (Servidor não está online)|1|-")});
    EXPECT_EQ(ultimaMensagemRecurso(), QStringLiteral("Não Houve Integração"));

    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U"), db::Params{}.set(QStringLiteral("U"), webhooks.endereco()));
    webhooks.trava();
    const Chamada esgotada = chama(QStringLiteral("I"), QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("N"), 800);
    EXPECT_EQ(esgotada.erro, QStringLiteral("A API BrenvikaWebhooks não respondeu dentro do tempo limite de 0,8 s."));
    EXPECT_EQ(esgotada.status, 404);
    EXPECT_EQ(logs().last(), QStringLiteral("INCLUSÃO|2|Integração Pendente (Cliente)|1|-"));

    // Basic authentication over plain http to another machine: refused before anything is sent.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'http://webhooks.exemplo.com.br/api'"));
    const Chamada aberta = chama(QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("I"));
    EXPECT_EQ(aberta.erro, QStringLiteral("A API BrenvikaWebhooks está cadastrada com um endereço sem criptografia (http): o usuário e a senha só "
                                          "são enviados por https."));
    // The password is in no row the calls wrote.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE JSON_ENVIO LIKE '%s3nh4%' OR JSON_RETORNO LIKE '%s3nh4%' "
                                           "OR MENSAGEM_RETORNO LIKE '%s3nh4%'"))
                  .toInt(),
              0);
}

// A later call of the same resource, word and key supersedes the pending rows; another word does not; the
// resource's last call moves only when nothing was superseded.
TEST_F(ConexaoTest, ALaterCallSupersedesThePendingRowsOfItsWordAndKey)
{
    webhooks.registra(conn());
    webhooks.recusa(QStringLiteral("ESTOQUE BLOQUEADO"));
    chama(QStringLiteral("I"), QStringLiteral("7"), QStringLiteral("I"));
    chama(QStringLiteral("I"), QStringLiteral("7"), QStringLiteral("D"));
    const QStringList depoisDasFalhas = logs();
    ASSERT_EQ(depoisDasFalhas.size(), 4);
    // The second pair's first row superseded nothing of the INCLUSÃO: other word.
    EXPECT_EQ(depoisDasFalhas.at(1), QStringLiteral("INCLUSÃO|7|Integração Pendente (Cliente)|1|-"));
    EXPECT_EQ(depoisDasFalhas.at(3), QStringLiteral("EXCLUSÃO|7|Integração Pendente (Cliente)|1|-"));
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = 'marca'"));

    webhooks.responde(R"({"status":"OK","message":"recebida"})");
    EXPECT_EQ(chama(QStringLiteral("I"), QStringLiteral("7"), QStringLiteral("I")).resultado, QStringLiteral("OK"));
    const QStringList fim = logs();
    ASSERT_EQ(fim.size(), 5);
    const qlonglong novo = ultimoLog("ID_INTEGRACAO_LOG").toLongLong();
    EXPECT_EQ(fim.at(1), QStringLiteral("INCLUSÃO|7|Integração Pendente (Cliente)|0|%1").arg(novo));
    EXPECT_EQ(fim.at(3), depoisDasFalhas.at(3));
    EXPECT_EQ(fim.at(4), QStringLiteral("INCLUSÃO|7|Integração Concluida|0|-"));
    EXPECT_EQ(ultimaMensagemRecurso(), QStringLiteral("marca"));
    // At most one pending row per word and key.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1")).toInt(), 1);
}

// The log is written apart from the caller's transaction: after it ends, and kept when it is rolled back.
TEST_F(ConexaoTest, TheLogOutlivesTheCallersRollback)
{
    webhooks.registra(conn());
    webhooks.recusa(QStringLiteral("FORA DO AR"));
    conn().startTransaction();
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET NOME = 'BrenvikaWebhooks'"));
    EXPECT_EQ(chama(QStringLiteral("I"), QStringLiteral("5"), QStringLiteral("I")).erro, QStringLiteral("FORA DO AR"));
    EXPECT_TRUE(logs().isEmpty());
    conn().rollback();
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("INCLUSÃO|5|Integração Concluida|0|-"), QStringLiteral("INCLUSÃO|5|Integração Pendente (Cliente)|1|-")}));
}

TEST_F(ConexaoTest, AMissingLogSequenceEndsTheCall)
{
    webhooks.registra(conn());
    if (conn().backend() == db::Backend::SQLite)
        conn().execute(QStringLiteral("DELETE FROM KORVA.KORVA_SEQUENCES WHERE NAME = 'KORVA_MAT.SQ_INTEGRACAO_LOG'"));
    else
        conn().execute(QStringLiteral("DROP SEQUENCE KORVA_MAT.SQ_INTEGRACAO_LOG"));
    EXPECT_EQ(chama(QStringLiteral("I"), QStringLiteral("1"), QStringLiteral("I")).erro, QStringLiteral("Sequence korva_mat.sq_integracao_log não existe!"));
    EXPECT_TRUE(logs().isEmpty());
}

TEST(ConexaoJson, TheErrorObjectAndTheHeadKeepTheirOrder)
{
    EXPECT_EQ(TConexao::RetornaErroJson(QStringLiteral("falha \"grave\"")),
              QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"falha \\\"grave\\\"\"}"));
    EXPECT_EQ(TConexao::RetornaHeadJson(QStringLiteral("Reclassificacao"), QStringLiteral("delete"), QStringLiteral("0042")).text(),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"delete\",\"id_integracao\":42}"));
    EXPECT_EQ(TConexao::RetornaHeadJson(QStringLiteral("R"), QStringLiteral("insert"), QStringLiteral("1250")).text(),
              QStringLiteral("{\"documento\":\"R\",\"operacao\":\"insert\",\"id_integracao\":1250}"));
    const struct
    {
        const char *letra;
        int metodo;
        const char *palavra;
        const char *operacao;
    } letras[] = {{"I", 0, "INCLUSÃO", "insert"}, {"U", 1, "ALTERAÇÃO", "update"}, {"G", 2, "CONSULTA", "update"},
                  {"D", 3, "EXCLUSÃO", "delete"}, {"Z", 4, "PATCH", "update"},      {"Dx", 3, "EXCLUSÃO", "update"}};
    for (const auto &l : letras) {
        SCOPED_TRACE(l.letra);
        EXPECT_EQ(TConexao::RetornaVerboHttp(QString::fromLatin1(l.letra)), l.metodo);
        EXPECT_EQ(TConexao::palavraLog(l.metodo), QString::fromUtf8(l.palavra));
        EXPECT_EQ(TConexao::RetornaOperacao(QString::fromLatin1(l.letra)), QString::fromLatin1(l.operacao));
    }
}

} // namespace
