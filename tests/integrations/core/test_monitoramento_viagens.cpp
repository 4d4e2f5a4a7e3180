// The trip monitoring of a shipping list against the Pathfind and Trafegus stand-ins: the token kept for
// 120 minutes, the release cycle, the Trafegus master data and trip, the refusals the service sends back,
// the validation of each operation by the shipping list's state, and the call log.

#include "tests/integrations/core/MonitoramentoFixture.h"

#include "platform/core/Errors.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "standins/kit/Bodies.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

using namespace korva;
using integrations::MonitoramentoViagens;
using standins::RecordedRequest;

namespace {

// Turns each recorded request into one text of method and path, such as "POST /pathfind/v1/auth",
// keeping the order of the list. The tests can then compare which calls were made, and in what
// order, with a single list comparison. Bodies and headers are left out and have to be checked on
// the requests themselves.
QStringList pedidos(const QList<RecordedRequest> &lista)
{
    QStringList l;
    for (const RecordedRequest &r : lista)
        l << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.urlPath();
    // The list has one entry per request, so an index or a mid() on it points to the same request
    // as in the recorded list.
    return l;
}

} // namespace

// --- Routines without a service ------------------------------------------------------------------------------

TEST(MonitoramentoViagensRotinas, CampoDoJsonProcuradoEmProfundidadeNaOrdem)
{
    // One search: the text, the key looked for and the value expected back as text. An empty
    // expected value means the search ends without a result, which is also the outcome for text
    // that does not parse.
    struct Caso
    {
        const char *json;
        const char *chave;
        const char *esperado;
    };
    // The fourth row fixes the search order: the search enters "z" before it reaches the outer
    // "codigo", so it returns "1". A QJsonObject walks its keys sorted, with "codigo" ahead of
    // "z", and would give "2". Numbers and booleans come back as text, 7 as "7" and true as
    // "true", and a null is passed over like an empty value.
    const Caso casos[] = {
        {R"({"a":{"codigo":""},"codigo":7})", "codigo", "7"},             // an empty value keeps the search going
        {R"({"a":[],"codigo":7})", "codigo", "7"},                        // an empty array is skipped
        {R"({"a":[1,2],"codigo":7})", "codigo", ""},                      // a first element that is no object ends it
        {R"({"z":{"codigo":"1"},"codigo":"2"})", "codigo", "1"},          // the order of the text, not of the keys
        {R"({"veiculo":[{"codigo":"901"},{"codigo":"902"}]})", "codigo", "901"}, // only the first element
        {R"({" CODIGO ":"x"})", "codigo", "x"},                           // key trimmed, without case
        {R"({"ok":true})", "ok", "true"},
        {R"({"codigo":null,"b":{"codigo":"5"}})", "codigo", "5"},
        {R"(não é json)", "codigo", ""},
        {R"([{"codigo":"1"}])", "codigo", ""},                            // not an object
        {R"({"nome":"JOSÉ","codigo":"3"})", "codigo", "3"},               // non-ASCII text read as '?'
    };
    // The JSON is read as UTF-8 because two rows hold accented letters, while the keys are plain
    // ASCII. The text itself is added to the failure message, since the rows have no other name.
    for (const Caso &c : casos)
        EXPECT_EQ(MonitoramentoViagens::getCamposJsonString(QString::fromUtf8(c.json), QLatin1String(c.chave)), QString::fromUtf8(c.esperado)) << c.json;
}

// Joins street and number with a comma and shortens the street, never the number, when the result
// would pass fifty characters. The number has to survive whole because the address is of no use
// without it.
TEST(MonitoramentoViagensRotinas, LogradouroComNumeroCabeEmCinquentaCaracteres)
{
    const QString rua48 = QStringLiteral("RUA PROFESSOR ANTONIO CARLOS DE OLIVEIRA MACHADO"); // 48 characters
    // The lengths below are worked out from exactly 48 characters, so the test stops here if the
    // literal is ever edited to another length.
    ASSERT_EQ(rua48.size(), 48);
    const QString rua40 = rua48.left(40);
    // Uncut, the text would have 48 + 1 + 4 = 53 characters. The street is cut to 44, which gives
    // 44 + 1 + 4 = 49, one below the limit.
    EXPECT_EQ(MonitoramentoViagens::logradouroComNumero(rua48, QStringLiteral("1234")), rua48.left(44) + QStringLiteral(",1234"));
    EXPECT_EQ(MonitoramentoViagens::logradouroComNumero(rua48, QStringLiteral("1234")).size(), 49);
    // With a street of 40 characters the result is 40 + 1 + 4 = 45, so nothing is cut.
    EXPECT_EQ(MonitoramentoViagens::logradouroComNumero(rua40, QStringLiteral("1234")), rua40 + QStringLiteral(",1234"));
    // Both parts are trimmed before they are joined; otherwise the blanks would end up around the
    // comma and count towards the length.
    EXPECT_EQ(MonitoramentoViagens::logradouroComNumero(QStringLiteral("  RUA A  "), QStringLiteral(" 12 ")), QStringLiteral("RUA A,12"));
}

TEST(MonitoramentoViagensRotinas, TextosDoStatusHttp)
{
    // 400 and 404 share one text, 401 and 403 have their own, and the other client errors get the
    // general text without advice. 499 stands at the upper end of the range that throws.
    const std::pair<int, const char *> casos[] = {
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {402, "Falha de Comunicação"},
        {422, "Falha de Comunicação"},
        {499, "Falha de Comunicação"},
    };
    for (const auto &[status, texto] : casos) {
        try {
            MonitoramentoViagens::VerificarStatusHttp(status);
            // Reached only if the call returns normally. Without this line a status that wrongly
            // stopped throwing would pass the test unnoticed, because the comparison sits in the
            // catch block.
            ADD_FAILURE() << status;
        } catch (const core::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(texto)) << status;
        }
    }
    // The neighbours of the 4xx range, 399 and 500, must pass, and so must 0. A server error is
    // therefore not reported by this routine, and callers have to recognise it by other means.
    for (int status : {200, 201, 302, 399, 500, 0})
        EXPECT_NO_THROW(MonitoramentoViagens::VerificarStatusHttp(status)) << status;
}

// --- The call log ------------------------------------------------------------------------------------------

class MonitoramentoLog : public test::MonitoramentoTest
{
};

// Writes rows straight through GravarLogIntegracao, without calling a service, and reads each one
// back as the newest by ID. It covers how the status becomes a situation, how long texts are
// stored, when the resource's pointer moves and which calls leave no row.
TEST_F(MonitoramentoLog, SituacaoPorStatusRespostaCortadaEPonteiro)
{
    // The layout is set before the window is opened, because the window already has its API id
    // when it is created: 7 for this layout.
    layout("P");
    auto m = janela();
    struct Caso
    {
        int status;
        const char *situacao;
        int pendente;
    };
    // The values sit on the borders of the ranges: 299 is still concluded and 300 is pending at
    // the client, 414 still belongs to the client and 415 is already unknown. 500 and 511 count
    // for the server, and 999 is the code the window uses for its own failures. Whatever is not
    // concluded stays marked for resolving, the unknown situations included.
    const Caso casos[] = {
        {200, "Integração Concluida", 0}, {299, "Integração Concluida", 0}, {300, "Integração Pendente (Cliente)", 1},
        {414, "Integração Pendente (Cliente)", 1}, {415, "ERRO DESCONHECIDO", 1}, {500, "Integração Pendente (Servidor)", 1},
        {511, "Integração Pendente (Servidor)", 1}, {999, "Integração Pendente (Falha)", 1}, {0, "ERRO DESCONHECIDO", 1},
    };
    for (const Caso &c : casos) {
        m->GravarLogIntegracao(QStringLiteral("liberarViagem"), 1, QStringLiteral("Caso"), QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("10"), c.status, 7);
        // The rows of earlier cases stay in the table, so the descending order is what makes the
        // query return the row just written.
        EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")), QString::fromUtf8(c.situacao)) << c.status;
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT RESOLVE_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")).toInt(), c.pendente) << c.status;
    }
    // The second argument of the call, 1 here, becomes the word added after the identifier. The
    // value 0 gives INCLUSÃO, and with an empty identifier that word stands alone without a
    // leading blank, as checked further down.
    EXPECT_EQ(coluna(QStringLiteral("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")), QStringLiteral("Caso ALTERAÇÃO"));

    // A reply of 5,000 characters is kept to its first 2,000; the sent text whole.
    const QString longo = QString(5000, QLatin1Char('x'));
    // The same text goes in as sent and as received, so the size alone shows which columns are
    // cut: 2,000 in both reply columns against 5,000 in the sent one.
    m->GravarLogIntegracao(QStringLiteral("liberarViagem"), 0, QString(), longo, longo, QStringLiteral("10"), 200, 7);
    EXPECT_EQ(coluna(QStringLiteral("SELECT JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")).size(), 2000);
    EXPECT_EQ(coluna(QStringLiteral("SELECT MENSAGEM_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")).size(), 2000);
    EXPECT_EQ(coluna(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")).size(), 5000);
    EXPECT_EQ(coluna(QStringLiteral("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")), QStringLiteral("INCLUSÃO"));
    // The pointer takes the time of the test clock `agora`, not that of the machine, which is why
    // it can be compared for equality. The login relies on the same column to tell how old its
    // token is.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'liberarViagem'")).toDateTime(), agora);

    // A resource the API does not have leaves no row; the route import keeps its pointer.
    const int antes = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG")).toInt();
    // The resource name has to be found under API 7 for a row to be written. The call does not
    // throw for an unknown name, so the unchanged count is the sign that it did nothing.
    m->GravarLogIntegracao(QStringLiteral("naoExiste"), 0, QString(), QString(), QString(), QStringLiteral("10"), 200, 7);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG")).toInt(), antes);
    // The new resource starts without a pointer, so a null afterwards shows that the call left it
    // alone.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (799, 7, 'obterRotas', '/r')"));
    m->GravarLogIntegracao(QStringLiteral("obterRotas"), 2, QString(), QString(), QString(), QStringLiteral("10"), 200, 7);
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 799")).isNull());
    // The row count proves that the route import was logged. Without this check the null pointer
    // could also mean that the resource had not been found.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG")).toInt(), antes + 1);

    try {
        // The name is trimmed for the message but keeps its lower case, so the error shows the
        // sequence as the caller wrote it, without the outer blanks.
        m->Sequence(QStringLiteral("  korva_mat.sq_nao_existe  "));
        ADD_FAILURE();
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence korva_mat.sq_nao_existe não existe!"));
    }
}

// --- Pathfind ----------------------------------------------------------------------------------------------

class MonitoramentoPathfind : public test::MonitoramentoTest
{
protected:
    // The base class prepares the fixture first and the layout is changed on top of it. Each test
    // opens its windows after this point, so they all come up with this layout and its API.
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        layout("P");
    }
};

// Follows one shipping list through states 0, 2, 3 and back to 0 while the test clock moves past
// the life of the token. Each step opens a new window in its own block, so what carries over is
// what the database and the service hold, as when the user comes back later.
TEST_F(MonitoramentoPathfind, LoginValeCentoEVinteMinutosELiberacaoCompleta)
{
    {
        auto m = janela();
        EXPECT_EQ(m->caption(), QStringLiteral("Integração Monioramento de Viagem - PathFind"));
        EXPECT_EQ(m->vIdApi, 7);
        EXPECT_EQ(m->idMotoristaTexto(), QStringLiteral("21"));
        m->btn_EnviaClick();
        EXPECT_FALSE(m->vErro) << m->textoLog().toStdString();
        // The whole log is compared, so a line added, dropped or moved in the send cycle fails
        // here. The last line tells the user to go on with Resolve, because the service has
        // accepted the release but not finished it.
        EXPECT_EQ(m->textoLog(), QStringLiteral("Executando Autenticação\nIntegração Monitoramento de Viagens..\nEnviando Carregamento dos Pedidos\n"
                                                "Carregamento de Pedidos confirmado\nEnviando Liberação de Viagem\n"
                                                "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo sistema de monitoramento"));
        EXPECT_EQ(m->linhas().at(3).cor, MonitoramentoViagens::corSucesso());
        EXPECT_EQ(m->linhas().at(5).cor, MonitoramentoViagens::corDestaque());
    }
    // State 2 means that the release is on its way and matches PROCESSING at the service. State 1,
    // the confirmed loading, is passed through inside the same click.
    EXPECT_EQ(estadoRomaneio(), 2);
    EXPECT_EQ(pathfind.estadoRota(QStringLiteral("R-9")), QStringLiteral("PROCESSING"));
    QList<RecordedRequest> r = pathfind.http().requests();
    // The order matters: the login supplies the token for the other two calls, and the release
    // follows the loading of the same route. The ASSERT also protects the indexed reads below,
    // which need three requests.
    ASSERT_EQ(pedidos(r), (QStringList{"POST /pathfind/v1/auth", "POST /pathfind/v1/routes/loading", "POST /pathfind/v1/routes/R-9/release"}));
    EXPECT_EQ(r.at(0).body, QByteArray(R"({"operationCode":"OP-77","userCode":"frigorifico","uuid":"7b0e-uuid-segredo"})"));
    // The delivery points travel together under one route entry, so the loading of the whole route
    // is confirmed with a single call.
    EXPECT_EQ(r.at(1).body, QByteArray(R"([{"idRoute":"R-9","pois":["P1","P2"]}])"));
    EXPECT_EQ(r.at(1).header("authorization"), QByteArray("Bearer PF-1"));
    EXPECT_EQ(r.at(2).body, QByteArray("{}"));
    // The token is stored with the API record and not kept in the window, which lets the next
    // window work without a login.
    EXPECT_EQ(coluna(QStringLiteral("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 7")), QStringLiteral("PF-1"));

    // 119 minutes later the token still holds: no login, and the release is still being processed.
    agora = agora.addSecs(119 * 60);
    {
        // 119 minutes are 7,140 seconds, under the 7,200 seconds that 120 minutes make, so the
        // stored token is used again.
        auto m = janela();
        m->btnCorrigeClick();
        EXPECT_EQ(m->textoLog(), QStringLiteral("Executando Autenticação\nConsultando Liberação de Viagem\nProcesso de Liberação Viagem pendente no Pathfind"));
    }
    // The count is still the one from the first click, which proves that the authentication line
    // in the log does not mean that a login was sent.
    EXPECT_EQ(pathfind.logins(), 1);
    EXPECT_EQ(estadoRomaneio(), 2);
    r = pathfind.http().requests();
    EXPECT_EQ(pedidos(r).last(), QStringLiteral("GET /pathfind/v1/routes/R-9/release"));
    // The lookup is a GET and nevertheless carries an empty JSON object as its body.
    EXPECT_EQ(r.last().body, QByteArray("{}"));
    EXPECT_EQ(r.last().header("authorization"), QByteArray("Bearer PF-1"));

    // At 121 minutes a new login; the release has finished.
    agora = agora.addSecs(2 * 60);
    // The clock now stands at 119 + 2 = 121 minutes after the login, or 7,260 seconds, so the
    // token has expired. The service is told to finish the release before the click, and the
    // lookup then finds it done.
    pathfind.concluiLiberacao(QStringLiteral("R-9"));
    {
        auto m = janela();
        m->btnCorrigeClick();
        EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Processo de Liberação de Viagem Concluído"));
    }
    EXPECT_EQ(pathfind.logins(), 2);
    // The lookup must carry the new token. A login whose result was stored but not used for the
    // current call would show up here.
    EXPECT_EQ(pathfind.http().requests().last().header("authorization"), QByteArray("Bearer PF-2"));
    // State 3 is the released trip in this layout, and it is the state from which Cancela is
    // accepted.
    EXPECT_EQ(estadoRomaneio(), 3);

    // Released: Cancela reverts it.
    {
        auto m = janela();
        // The answer has to be in place before the click, because the question is asked and
        // answered inside it.
        confirma();
        m->btnCancelaClick();
        EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Liberação de Viagem Cancelada"));
    }
    // The revert takes the shipping list back to 0, not to 2, so it counts as not sent and Envia
    // is open to it again.
    EXPECT_EQ(estadoRomaneio(), 0);
    // The cancellation comes within the life of the second token and needs no login of its own.
    EXPECT_EQ(pathfind.logins(), 2);

    // One row per call, seven in all: three for sending, one for the pending lookup, two for the
    // new login and the finished lookup, and one for the revert. Each text joins identifier, key,
    // situation and returned message. The token is masked inside the reply, while the rest of the
    // reply is kept.
    EXPECT_EQ(logs(), (QStringList{
                          "Atualização Token INCLUSÃO|10|Integração Concluida|{\"expiresIn\":7200,\"token\":\"********\"}",
                          "Confirmação de Careregamento Concluído INCLUSÃO|10|Integração Concluida|{\"idRoute\":\"R-9\",\"status\":\"LOADED\"}",
                          "Liberação de Viagem Concluído INCLUSÃO|10|Integração Concluida|{\"status\":\"PROCESSING\"}",
                          "Processo de Liberação de Viagem Pendente INCLUSÃO|10|Integração Concluida|{\"status\":\"PROCESSING\"}",
                          "Atualização Token INCLUSÃO|10|Integração Concluida|{\"expiresIn\":7200,\"token\":\"********\"}",
                          "Processo de Liberação de Viagem Concluído INCLUSÃO|10|Integração Concluida|{\"status\":\"DONE\"}",
                          "Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO|10|Integração Concluida|{\"status\":\"REVERTED\"}",
                      }));
    // The login's key and the tokens are in no row.
    const db::ResultSet todos = conn().query(QStringLiteral("SELECT JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG"));
    for (int i = 0; i < todos.rowCount(); ++i)
        for (int c = 0; c < 3; ++c) {
            // The three text columns of every row are searched, since a secret could get in with
            // the request as well as with the reply.
            const QString t = todos.value(i, c).toString();
            EXPECT_FALSE(t.contains(QLatin1String("7b0e-uuid-segredo")) || t.contains(QLatin1String("PF-1")) || t.contains(QLatin1String("PF-2"))) << t.toStdString();
        }
    // The oldest row is the first login. The user and operation codes stay readable for support,
    // and the key alone is masked.
    EXPECT_EQ(coluna(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG")),
              QStringLiteral(R"({"operationCode":"OP-77","userCode":"frigorifico","uuid":"********"})"));
}

// A refused login must neither replace the stored token nor renew its time. If it did, the next
// click would take the old token as fresh and send it for up to 120 minutes.
TEST_F(MonitoramentoPathfind, LoginRecusadoNaoRenovaValidadeDoTokenAntigo)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = 'chave-errada', TOKEN = 'ANTIGO' WHERE ID_INTEGRACAO_API = 7"));
    {
        auto m = janela();
        m->btn_EnviaClick();
        EXPECT_TRUE(m->vErro);
        EXPECT_EQ(m->linhas().last().texto, QStringLiteral(R"(Erro ao executar {"message":"invalid credentials"})"));
        // The window keeps the real status, 401, while the row written for the refusal falls under
        // the situation that belongs to 999. The two therefore cannot be derived from each other.
        EXPECT_EQ(m->vStatusCode, 401);
        EXPECT_EQ(m->vIdentificador, QStringLiteral("Validação Token Pendente"));
        // The masking also covers the copy of the request held in the window's public field, not
        // just the one in the log.
        EXPECT_EQ(m->vJsonEnvio, QStringLiteral(R"({"operationCode":"OP-77","userCode":"frigorifico","uuid":"********"})"));
    }
    EXPECT_EQ(logs(), QStringList{"Atualização Token Falha INCLUSÃO|10|Integração Pendente (Falha)|{\"message\":\"invalid credentials\"}"});
    // With no pointer there is no moment from which the token's 120 minutes could run, so the old
    // token is not taken as valid on the next try.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Authenticate'")).isNull());
    EXPECT_EQ(coluna(QStringLiteral("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 7")), QStringLiteral("ANTIGO"));
    // The next try logs in again instead of using the old token.
    exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = '7b0e-uuid-segredo' WHERE ID_INTEGRACAO_API = 7"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_FALSE(m->vErro) << m->textoLog().toStdString();
    // The counter stands at 1 although two logins were tried, so it counts the accepted ones.
    EXPECT_EQ(pathfind.logins(), 1);
    EXPECT_EQ(estadoRomaneio(), 2);
}

// The state is checked before anything else happens: the first line of the log is the refusal
// itself and not the authentication line. A refused button leaves no request, no log row and no
// change of state.
TEST_F(MonitoramentoPathfind, ValidacaoPorEstadoENaoAceitosPeloServico)
{
    struct Caso
    {
        int estado;
        const char *botao;
        const char *mensagem;
    };
    // The rows show the order of the states: 0 is not sent, 2 is being released and goes on with
    // Resolve, and 3 is released. Cancela in state 2 is refused because there is no finished
    // release to revert yet.
    const Caso casos[] = {
        {2, "Cancela", "Atenção viagem não liberada!"},
        {0, "Resolve", "Atenção, viagem não enviada, utilize o botão Envia"},
        {3, "Envia", "Viagem Liberada"},
        {2, "Envia", "Viagem em Liberação, utilize a opção Resolve"},
    };
    for (const Caso &c : casos) {
        estado(c.estado);
        // A new window for each case keeps the log empty, so the first line belongs to the button
        // just pressed. The state is set before the window is opened.
        auto m = janela();
        aperta(*m, QLatin1String(c.botao));
        EXPECT_EQ(m->linhas().first().texto, QString::fromUtf8(c.mensagem)) << c.botao << c.estado;
        EXPECT_EQ(m->linhas().first().cor, MonitoramentoViagens::corErro());
        // 999 marks a refusal made by the window itself, which keeps it apart from any HTTP status
        // of the service.
        EXPECT_EQ(m->vStatusCode, 999);
        EXPECT_EQ(estadoRomaneio(), c.estado);
    }
    EXPECT_EQ(pathfind.http().requestCount(), 0);
    EXPECT_TRUE(logs().isEmpty());

    // An order without a route id is named; without any point the shipping list is refused.
    estado(0);
    // One order without a route id is enough to hold back the whole shipping list, and its number
    // is put into the message so that the user can find it.
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL WHERE SEQUENCIAL_PEDIDO = 1002"));
    {
        auto m = janela();
        m->btn_EnviaClick();
        EXPECT_EQ(m->linhas().first().texto, QStringLiteral("Atenção, pedido 1002 não possui id de monitoramento informado "));
    }
    // There is no WHERE, so every order gets its route back and loses its point. The route check
    // then passes and the check for points is the one that answers.
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = 'R-9', ROTA_MONITORAMENTO_POI = NULL"));
    {
        auto m = janela();
        m->btn_EnviaClick();
        EXPECT_EQ(m->linhas().first().texto, QStringLiteral("Atenção, pedido  não possui poi de monitoramento informado "));
    }
    EXPECT_EQ(pathfind.http().requestCount(), 0);
}

// The service's answers are compared with one exact status per call, so a success code of the
// wrong kind stops the cycle. The state must stay where the last confirmed step left it.
TEST_F(MonitoramentoPathfind, SoOStatusEsperadoConta)
{
    // A loading confirmation answered with 201 is a failure: the pending call is logged by the button.
    pathfind.http().answer("POST", QStringLiteral("/pathfind/v1/routes/loading"), standins::CannedResponse::text(201, "{}"));
    auto m = janela();
    m->btn_EnviaClick();
    // Two lines close the log: the failure with the service's reply, then the empty line of the
    // abort. That is why the message is read one position before the end.
    EXPECT_EQ(m->linhas().at(m->linhas().size() - 2).texto,
              QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - {}, verique no console de integração"));
    EXPECT_EQ(m->linhas().last().texto, QString()); // the silent abort
    EXPECT_EQ(m->linhas().last().cor, MonitoramentoViagens::corErro());
    EXPECT_EQ(estadoRomaneio(), 0);
    // The situation follows the status alone, and 201 lies between 200 and 299, hence concluded.
    // The identifier is what says that the loading is still pending.
    EXPECT_EQ(logs().last(), QStringLiteral("Confirmação de Careregamento Pendente INCLUSÃO|10|Integração Concluida|"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")), QStringLiteral(R"([{"idRoute":"R-9","pois":["P1","P2"]}])"));

    // A release answered with 200 is a failure too; the state stays at the confirmed loading.
    pathfind.http().clearRoutes();
    // The earlier fixed answer for the loading is removed first, and now the release alone gets
    // one. State 1 and the route are then set up by hand, as if the loading had been confirmed.
    pathfind.http().answer("POST", QStringLiteral("/pathfind/v1/routes/R-9/release"), standins::CannedResponse::text(200, "{\"status\":\"PROCESSING\"}"));
    estado(1);
    pathfind.adicionaRota(QStringLiteral("R-9"), {QStringLiteral("P1"), QStringLiteral("P2")});
    auto n = janela();
    // In state 1 Resolve sends the release, so it takes up the cycle after the step that was
    // already confirmed instead of starting again.
    n->btnCorrigeClick();
    EXPECT_EQ(n->linhas().at(n->linhas().size() - 2).texto, QStringLiteral("Atenção! Falha na Liberação da Viagem - {\"status\":\"PROCESSING\"}"));
    // This call has no document of its own, so the window keeps the address it called, marked by a
    // prefix, to give the log something to show.
    EXPECT_EQ(n->vJsonEnvio, QStringLiteral("Apenas url: ") + pathfind.endereco() + QStringLiteral("/v1/routes/R-9/release"));
    // A new try can therefore start again from the release, without confirming the loading twice.
    EXPECT_EQ(estadoRomaneio(), 1);
}

// --- Trafegus ----------------------------------------------------------------------------------------------

class MonitoramentoTrafegus : public test::MonitoramentoTest
{
};

namespace {

// The trip document of shipping list 10, written by hand from the fixture; the two planned times apart.
const char *const kViagem = R"({
    "viagem": [
        {
            "viag_codigo_externo": "10",
            "viag_ttra_codigo": "1",
            "viag_pgpg_codigo": "55",
            "documento_transportador": "11222333000181",
            "viag_valor_carga": "2499.75",
            "veiculos": [
                {
                    "placa": "ABC1D23"
                }
            ],
            "motoristas": [
                {
                    "cpf_moto": "12345678909"
                }
            ],
            "viag_previsao_inicio": "INICIO",
            "viag_previsao_fim": "FIM",
            "coordenadas": "enc~Fvz|lI",
            "origem": {
                "vloc_descricao": "FRIGORIFICO BOA CARNE",
                "logradouro": "RODOVIA BR 163",
                "complemento": "",
                "cep": "79000000",
                "numero": "KM 5",
                "bairro": "DISTRITO INDUSTRIAL",
                "cida_descricao_ibge": "CAMPO GRANDE",
                "sigla_estado": "MS",
                "pais": "",
                "refe_latitude": "-20.44",
                "refe_longitude": "-54.64"
            },
            "locais": [
                {
                    "vloc_descricao": "MERCADO BOM PRECO",
                    "logradouro": "AVENIDA AFONSO PENA,3000",
                    "complemento": "",
                    "cep": "79005000",
                    "numero": "3000",
                    "bairro": "AMAMBAI",
                    "cida_descricao_ibge": "5002704",
                    "sigla_estado": "MS",
                    "pais": "",
                    "refe_latitude": "-20.46",
                    "refe_longitude": "-54.61",
                    "conhecimentos": [
                        {
                            "vlco_numero": "3301",
                            "vlco_valor": "180.4",
                            "notas_fiscais": [
                                {
                                    "vnfi_numero": "4402",
                                    "vnfi_pedido": "1002",
                                    "vnfi_valor": "999.5"
                                }
                            ]
                        }
                    ]
                },
                {
                    "vloc_descricao": "ACOUGUE SAO JOAO",
                    "logradouro": "RUA DAS PALMEIRAS,120",
                    "complemento": "",
                    "cep": "79002100",
                    "numero": "120",
                    "bairro": "CENTRO",
                    "cida_descricao_ibge": "5002704",
                    "sigla_estado": "MS",
                    "pais": "",
                    "refe_latitude": "-20.469712",
                    "refe_longitude": "-54.620123"
                }
            ],
            "destino": {
                "vloc_descricao": "MERCADO BOM PRECO",
                "logradouro": "AVENIDA AFONSO PENA",
                "complemento": "",
                "cep": "79005000",
                "numero": "3000",
                "bairro": "AMAMBAI",
                "cida_descricao_ibge": "5002704",
                "sigla_estado": "MS",
                "pais": "",
                "refe_latitude": "-20.46",
                "refe_longitude": "-54.61",
                "conhecimentos": [
                    {
                        "vlco_numero": "3301",
                        "vlco_valor": "180.4",
                        "notas_fiscais": [
                            {
                                "vnfi_numero": "4402",
                                "vnfi_pedido": "1002",
                                "vnfi_valor": "999.5"
                            }
                        ]
                    }
                ]
            }
        }
    ]
})";

// The document with its planned times replaced by INICIO and FIM once they are checked: local times with
// their offset, 10 minutes and 24 hours after `agora`.
QString semHorarios(QString texto, const QDateTime &agora)
{
    // Finds both planned times in one pass. The first group holds the name of the field and the
    // second its value, so the loop can tell which of the two times it has to expect.
    const QRegularExpression horario(QStringLiteral("\"(viag_previsao_(?:inicio|fim))\": \"([^\"]*)\""));
    QRegularExpressionMatchIterator it = horario.globalMatch(texto);
    int vistos = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QDateTime t = QDateTime::fromString(m.captured(2), Qt::ISODate);
        // The form is checked apart from the value because QDateTime compares moments: a time
        // written in UTC would be equal to the expected one and still not be a local time with its
        // offset.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$")).match(m.captured(2)).hasMatch()) << m.captured(2).toStdString();
        // For `agora` at 10:00, the start must be 10:10 of the same day and the end 10:00 of the
        // next day.
        EXPECT_EQ(t, m.captured(1).endsWith(QLatin1String("inicio")) ? agora.addSecs(600) : agora.addDays(1)) << m.captured(2).toStdString();
        ++vistos;
    }
    // Without this count a document that lacked the times would skip the loop and none of the
    // checks above would run.
    EXPECT_EQ(vistos, 2);
    // One replacement serves both matches, so it first writes each field's own name as its value.
    // The fixed replacements that follow can then tell the fields apart and put in INICIO and FIM.
    texto.replace(horario, QStringLiteral("\"\\1\": \"\\1\""));
    return texto.replace(QStringLiteral("\"viag_previsao_inicio\": \"viag_previsao_inicio\""), QStringLiteral("\"viag_previsao_inicio\": \"INICIO\""))
        .replace(QStringLiteral("\"viag_previsao_fim\": \"viag_previsao_fim\""), QStringLiteral("\"viag_previsao_fim\": \"FIM\""));
}

} // namespace

// The full send for a service that knows the carrier but neither vehicle nor driver, followed by
// the cancellation. Each master record is looked up first and registered if it is not found, and
// the trip goes last because it refers to all of them.
TEST_F(MonitoramentoTrafegus, ViagemInseridaDepoisDeCadastrarVeiculoEMotoristaECancelada)
{
    {
        auto m = janela();
        // No layout is set in this test, so Trafegus is what the fixture offers by default.
        EXPECT_EQ(m->caption(), QStringLiteral("Integração Monioramento de Viagem - Trafegus"));
        EXPECT_EQ(m->placaVeiculo(), QStringLiteral("ABC1D23"));
        m->btn_EnviaClick();
        EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
        EXPECT_FALSE(m->vErro);
        EXPECT_EQ(m->textoLog(), QStringLiteral("Executando Autenticação\nBuscando veículo\nVeículo não encontrado, iniciando inclusão do veículo\n"
                                                "Enviando veículo\nVeículo enviado com sucesso!\nBuscando motorista\n"
                                                "Motorista não encontrado, iniciando inclusão do motorista\nEnviando Motorista\nMotorista enviado com sucesso!\n"
                                                "Buscando Transportador\nTransportador encontrado\nEnviando Viagem\nViagem enviado com sucesso!\n"
                                                "Efetivando Viagem\nViagem Efetivada com sucesso!"));
    }
    const QList<RecordedRequest> r = trafegus.http().requests();
    // Vehicle and driver take two calls each, the carrier one because it is found. The trip is
    // then inserted and put into progress by a separate PUT, whose path holds the code returned by
    // the insertion.
    ASSERT_EQ(pedidos(r), (QStringList{"GET /trafegus/api/veiculo/ABC1D23", "POST /trafegus/api/veiculo", "GET /trafegus/api/motorista/12345678909",
                                       "POST /trafegus/api/motorista", "GET /trafegus/api/transportador/11222333000181", "POST /trafegus/api/viagem",
                                       "PUT /trafegus/api/viagem/5001/status"}));
    const QByteArray basica = "Basic " + QByteArray("embarcador:tr4f-s3nh4").toBase64();
    // There is no login call in this layout. Each request carries the application code and the
    // Basic credentials itself, so one request without them would be refused.
    for (const RecordedRequest &p : r) {
        EXPECT_EQ(p.header("x-app-trafegus"), QByteArray("417"));
        EXPECT_EQ(p.header("authorization"), basica);
        EXPECT_TRUE(p.header("content-type").startsWith("application/json"));
    }
    EXPECT_EQ(r.at(0).body, QByteArray("{}"));
    EXPECT_EQ(r.at(1).body, QByteArray(R"({"veiculo":[{"placa":"ABC1D23","tipo_veiculo":"3"}]})"));
    EXPECT_EQ(r.at(3).body, QByteArray(R"({"motorista":[{"cpf_motorista":"12345678909","nome":"JOAO DA SILVA"}]})"));
    // The comparison is on the text, so the order of the keys, the indentation and the numbers
    // written as strings are fixed as well. The two times are checked and replaced first, because
    // they depend on the clock.
    EXPECT_EQ(semHorarios(QString::fromUtf8(r.at(5).body), agora), QString::fromUtf8(kViagem));
    // The leading blank is part of the body that is sent, and the log row keeps it too.
    EXPECT_EQ(r.at(6).body, QByteArray(R"( {"status_viagem": {"id_novo_status": 1}})"));

    EXPECT_EQ(estadoRomaneio(), 2);
    // The trip code has to be saved here, because the cancellation runs in another window and
    // needs it for its path.
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_VIAGEM_TRAFEGUS FROM KORVA_VEN.ROMANEIO")), QStringLiteral("5001"));
    // The codes given out by the service are kept with the vehicle and with the driver, each in
    // its own table.
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 3")), QStringLiteral("901"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 21")), QStringLiteral("902"));
    EXPECT_EQ(trafegus.estadoViagem(QStringLiteral("5001")), QStringLiteral("em andamento"));

    {
        auto m = janela();
        // Answered No, nothing happens.
        dialogos.answer(core::mrNo, QStringLiteral("Atenção! Confirma o cancelamento?!"));
        m->btnCancelaClick();
        // An empty log shows that the question comes before the validation and the authentication,
        // so a No leaves no trace.
        EXPECT_TRUE(m->linhas().isEmpty());
        confirma();
        m->btnCancelaClick();
        EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Viagem Cancelada com sucesso!"));
    }
    // The same address serves both steps: status 1 puts the trip into progress and status 2
    // cancels it.
    EXPECT_EQ(trafegus.http().requests().last().body, QByteArray(R"( {"status_viagem": {"id_novo_status": 2}})"));
    EXPECT_EQ(pedidos(trafegus.http().requests()).last(), QStringLiteral("PUT /trafegus/api/viagem/5001/status"));
    // State 3 means cancelled in this layout, while in the Pathfind one it means released and a
    // cancellation goes back to 0. Code that reads the state has to know the layout.
    EXPECT_EQ(estadoRomaneio(), 3);
    EXPECT_EQ(trafegus.estadoViagem(QStringLiteral("5001")), QStringLiteral("cancelada"));

    // Eight rows for eight calls. A lookup that finds nothing is still concluded, as the vehicle's
    // row shows. The key after the identifier changes with the subject: the shipping list for
    // vehicle and trip, the person's entity for the driver, the document number for the carrier.
    EXPECT_EQ(logs(), (QStringList{
                          "BuscarVeiculo Placa: ABC1D23 CONSULTA|10|Integração Concluida|",
                          "EnviarVeiculo Placa: ABC1D23 INCLUSÃO|10|Integração Concluida|Sucesso",
                          "BuscarMotorista Romaneio: 10 CONSULTA|501|Integração Concluida|",
                          "EnviarMotorista Romaneio: 10 INCLUSÃO|501|Integração Concluida|Sucesso",
                          "BuscarTransportador Romaneio: 10 CONSULTA|11222333000181|Integração Concluida|Sucesso",
                          "InserirViagem Romaneio: 10 INCLUSÃO|10|Integração Concluida|Sucesso",
                          "Efetivando viagem INCLUSÃO|10|Integração Concluida|Sucesso",
                          "Cancelamento viagem INCLUSÃO|10|Integração Concluida|",
                      }));
    // What each row keeps as sent: the lookup's address, the body, "{}" for the cancellation.
    const db::ResultSet envio = conn().query(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
    // The rows are addressed by position, in the order of the calls: 0 is the vehicle lookup, 1
    // its registration, 5 the trip, 6 its start and 7 the cancellation.
    EXPECT_EQ(envio.value(0, 0).toString(), trafegus.endereco() + QStringLiteral("/api/veiculo/ABC1D23"));
    EXPECT_EQ(envio.value(1, 0).toString(), QStringLiteral(R"({"veiculo":[{"placa":"ABC1D23","tipo_veiculo":"3"}]})"));
    EXPECT_EQ(envio.value(5, 0).toString(), QString::fromUtf8(r.at(5).body));
    EXPECT_EQ(envio.value(6, 0).toString(), QStringLiteral(R"( {"status_viagem": {"id_novo_status": 1}})"));
    EXPECT_EQ(envio.value(7, 0).toString(), QStringLiteral("{}"));
}

// A record that the service already has is not sent again, and its code is copied from the lookup.
// An assistant who is refused does not hold up the trip, unlike a failed vehicle lookup, which
// ends the sending.
TEST_F(MonitoramentoTrafegus, MotoristaJaCadastradoSoConsultadoEAjudanteRecusadoNaoPara)
{
    trafegus.adiciona(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), QStringLiteral("11"));
    trafegus.adiciona(QStringLiteral("motorista"), QStringLiteral("12345678909"), QStringLiteral("12"));
    // An assistant whose CPF the service refuses.
    exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '987' WHERE ID_ENTIDADE = 503"));
    // Employee 22 becomes the assistant, and the refused CPF is read from the entity changed
    // above, as the path ending in 987 shows.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_ENTREGADOR = 22"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
    const QStringList p = pedidos(trafegus.http().requests());
    EXPECT_EQ(p, (QStringList{"GET /trafegus/api/veiculo/ABC1D23", "GET /trafegus/api/motorista/12345678909", "GET /trafegus/api/ajudante/987",
                              "POST /trafegus/api/ajudante", "GET /trafegus/api/transportador/11222333000181", "POST /trafegus/api/viagem",
                              "PUT /trafegus/api/viagem/5001/status"}));
    // The refusal's "error" is a list, which the field search does not take: the whole reply is shown.
    bool recusa = false;
    // The line is searched for rather than read at a fixed position, because the sending goes on
    // after the refusal and adds more lines.
    for (const MonitoramentoViagens::LinhaLog &linha : m->linhas())
        recusa = recusa || (linha.texto.startsWith(QStringLiteral("Falha! {\"error\":[")) && linha.texto.contains(QStringLiteral("CPF inválido")));
    EXPECT_TRUE(recusa) << m->textoLog().toStdString();
    // The codes 11 and 12 are the ones the service was given above, so they reached the tables
    // through the lookups and not through a registration.
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO")), QStringLiteral("11"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 21")), QStringLiteral("12"));
    const QStringList l = logs();
    // One refusal leaves two rows: the first has the situation of the service's status, the second
    // that of 999, written for the failure itself.
    EXPECT_TRUE(l.contains(QStringLiteral("EnviarAjudante Romaneio: 10 INCLUSÃO|503|Integração Pendente (Cliente)|Sucesso"))) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("EnviarAjudante Romaneio: 10 INCLUSÃO|503|Integração Pendente (Falha)|Sucesso"))) << l.join(QLatin1Char('\n')).toStdString();
}

// Vehicle and driver are known beforehand, so the trip is the call that fails. The reply's
// messages are shown if it has them, otherwise its errors, and the general text for the status
// follows.
TEST_F(MonitoramentoTrafegus, RecusaDaViagemMostraMensagensOuErros)
{
    trafegus.adiciona(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), QStringLiteral("11"));
    trafegus.adiciona(QStringLiteral("motorista"), QStringLiteral("12345678909"), QStringLiteral("12"));
    struct Caso
    {
        int status;
        const char *resposta;
        const char *mostrado;
        const char *textoDoStatus;
        const char *situacao;
    };
    // 422 shows that the two texts follow different rules: for the user it is a communication
    // failure like other 4xx codes, while the log calls it unknown because it lies above 414 and
    // below 500.
    const Caso casos[] = {
        {400, R"({"mensagem":["Veículo ABC1D23 bloqueado","Motorista com CNH vencida"]})", R"(["Veículo ABC1D23 bloqueado","Motorista com CNH vencida"])",
         "Falha de Comunicação, verifique a URL no Cadastro de API", "Integração Pendente (Cliente)"},
        {422, R"({"error":[{"campo":"viag_pgpg_codigo","mensagem":"PGR inexistente"}]})", R"([{"campo":"viag_pgpg_codigo","mensagem":"PGR inexistente"}])",
         "Falha de Comunicação", "ERRO DESCONHECIDO"},
    };
    for (const Caso &c : casos) {
        trafegus.http().answer("POST", QStringLiteral("/trafegus/api/viagem"), standins::jsonAnswer(QJsonDocument::fromJson(c.resposta), c.status));
        auto m = janela();
        m->btn_EnviaClick();
        EXPECT_FALSE(m->vViagemFaturada);
        const int n = int(m->linhas().size());
        ASSERT_GE(n, 2);
        // The service's own explanation comes first and the text for the status second, hence the
        // positions n - 2 and n - 1.
        EXPECT_EQ(m->linhas().at(n - 2).texto, QStringLiteral("Atenção! Falha no Envio de Viagem - ") + QString::fromUtf8(c.mostrado)) << c.status;
        EXPECT_EQ(m->linhas().at(n - 2).cor, MonitoramentoViagens::corErro());
        EXPECT_EQ(m->linhas().at(n - 1).texto, QString::fromUtf8(c.textoDoStatus)) << c.status;
        EXPECT_EQ(m->vStatusCode, c.status);
        EXPECT_EQ(m->vRecurso, QStringLiteral("InserirViagem"));
        // The state stays at 0, which also lets the next case pass the validation of Envia.
        EXPECT_EQ(estadoRomaneio(), 0);
        EXPECT_EQ(logs().last(), QStringLiteral("InserirViagem Romaneio: 10 INCLUSÃO|10|") + QString::fromUtf8(c.situacao) + QStringLiteral("|Falha")) << c.status;
        EXPECT_TRUE(coluna(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")).startsWith(QStringLiteral("{\n    \"viagem\": [")));
        // The button's row keeps the text it showed.
        EXPECT_EQ(coluna(QStringLiteral("SELECT JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")), QString::fromUtf8(c.textoDoStatus));
    }
    // A 200 without a trip code is a refusal too: its messages in red, a row with 999.
    trafegus.http().answer("POST", QStringLiteral("/trafegus/api/viagem"), standins::jsonAnswer(QJsonDocument::fromJson(R"({"mensagem":["Rota fora da área"]})"), 200));
    auto m = janela();
    m->btn_EnviaClick();
    // The status was a success, so no status text is added and the failure is recognised by the
    // absence of the trip code alone.
    EXPECT_TRUE(m->vErro);
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral(R"(["Rota fora da área"])"));
    EXPECT_EQ(logs().last(), QStringLiteral("InserirViagem Romaneio: 10 INCLUSÃO|10|Integração Pendente (Falha)|Falha"));
    // The insertion is the last call: without a trip code there is no address for the status
    // update.
    EXPECT_EQ(pedidos(trafegus.http().requests()).last(), QStringLiteral("POST /trafegus/api/viagem"));
}

// The same buttons as in the Pathfind layout, but with other meanings for the states: 1 is
// scheduled, 2 sent and 3 cancelled. Each refusal names the shipping list and the validation as
// its resource.
TEST_F(MonitoramentoTrafegus, ValidacaoPorEstado)
{
    struct Caso
    {
        int estado;
        const char *botao;
        const char *mensagem; // empty: passes and sends nothing
    };
    const Caso casos[] = {
        {1, "Envia", "Atenção Viagem Agendada, utilize a opção resolve!"},
        {2, "Envia", "Atenção Viagem Enviada!"},
        {3, "Envia", "Atenção Viagem Cancelada"},
        {0, "Resolve", "Atenção, viagem não enviada, utilize o botão Envia"},
        {3, "Cancela", "Atenção, Viagem Cancelada"},
        {0, "Cancela", ""},
        {2, "Resolve", ""},
    };
    for (const Caso &c : casos) {
        estado(c.estado);
        auto m = janela();
        aperta(*m, QLatin1String(c.botao));
        // Tests the first character, which is the terminating zero when the expected message is
        // empty. Those cases must get past the validation and still send nothing.
        if (*c.mensagem) {
            EXPECT_EQ(m->linhas().first().texto, QString::fromUtf8(c.mensagem)) << c.botao << c.estado;
            EXPECT_EQ(m->vRecurso, QStringLiteral("Validação Romaneio Trafegus"));
            EXPECT_EQ(m->vIdentificador, QStringLiteral("10"));
        } else {
            // The authentication line is the only one, so the button got past the state check and
            // found nothing to do in that state.
            EXPECT_EQ(m->textoLog(), QStringLiteral("Executando Autenticação")) << c.botao << c.estado;
        }
        EXPECT_EQ(estadoRomaneio(), c.estado);
    }
    // The count covers all the cases together, including the two that pass the validation.
    EXPECT_EQ(trafegus.http().requestCount(), 0);
    EXPECT_TRUE(logs().isEmpty());

    // Without the PGR code nothing goes.
    estado(0);
    // The trip document carries this code as viag_pgpg_codigo, so its absence is reported before
    // the first lookup and no master data is registered for a trip that could not be sent.
    exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = NULL"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_EQ(m->linhas().first().texto, QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
                                                        "Parâmetros Comerciais, aba Sistema Monitoramento"));
    EXPECT_EQ(trafegus.http().requestCount(), 0);
}

TEST_F(MonitoramentoTrafegus, ConsultaRecusadaPeloServicoEOutroLayout)
{
    // Wrong application code: the vehicle lookup gets a 401 and the button names the credentials.
    {
        auto m = janela();
        // Replaces the application code for this window alone; the credentials stay right, so the
        // 401 comes from the code.
        m->setCodigoAppTrafegus(QStringLiteral("000"));
        m->btn_EnviaClick();
        const int n = int(m->linhas().size());
        EXPECT_TRUE(m->linhas().at(n - 2).texto.startsWith(QStringLiteral("Atenção! Falha na Busca de Veículo - {\"error\":[")));
        EXPECT_EQ(m->linhas().at(n - 1).texto, QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API"));
        // A lookup that fails is logged as a failure of the button, with a single row, and the
        // driver is not looked up any more.
        EXPECT_EQ(logs(), QStringList{"BuscarVeiculo Placa: ABC1D23 INCLUSÃO|10|Integração Pendente (Cliente)|Falha"});
    }
    // A layout the window does not serve: no caption suffix, no API, and the login is not configured.
    layout("R");
    auto m = janela();
    EXPECT_EQ(m->caption(), QStringLiteral("Integração Monioramento de Viagem"));
    // Without an API the id is 0, and no resource can be found under it. That is why the button
    // ends at the login, before any request.
    EXPECT_EQ(m->vIdApi, 0);
    m->btn_EnviaClick();
    EXPECT_EQ(m->linhas().at(1).texto, QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"));
    // The one request is the vehicle lookup of the first window, so the second window sent none.
    EXPECT_EQ(trafegus.http().requestCount(), 1);
}

TEST_F(MonitoramentoTrafegus, CredenciaisSoPorHttpsOuParaEstaMaquina)
{
    // The address is a plain http one on another host. The credentials travel in the header of
    // each request, so the window has to refuse before it connects and not after a reply.
    exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'http://trafegus.example.com' WHERE ID_INTEGRACAO_API = 8"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("sem criptografia (http)"))) << m->textoLog().toStdString();
    // The status stays at 0 because there was no HTTP reply, which sets this refusal apart from a
    // 401 or 403 of the service.
    EXPECT_EQ(m->vStatusCode, 0);
    EXPECT_EQ(trafegus.http().requestCount(), 0);
}

// Uses a second service that knows the vehicle and the driver but not the carrier, and a delivery
// in another state. Both change the trip: the carrier is registered first, and the type of
// transport is no longer that of a trip within the state.
TEST_F(MonitoramentoTrafegus, TransportadorDesconhecidoCadastradoEViagemInterestadual)
{
    trafegus.adiciona(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), QStringLiteral("11"));
    trafegus.adiciona(QStringLiteral("motorista"), QStringLiteral("12345678909"), QStringLiteral("12"));
    trafegus.http().clearRequests();
    // The carrier the fixture gave the service is not there in this test's own stand-in state.
    standins::TrafegusStandin outro;
    // The service must be listening before its address is stored in the API record, and the test
    // ends here if it could not start.
    ASSERT_TRUE(outro.listen());
    outro.adiciona(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), QStringLiteral("11"));
    outro.adiciona(QStringLiteral("motorista"), QStringLiteral("12345678909"), QStringLiteral("12"));
    exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE ID_INTEGRACAO_API = 8"), db::Params{}.set(QStringLiteral("U"), outro.endereco()));
    // The origin is in MS, so a note for SP makes the trip interstate and viag_ttra_codigo becomes
    // "2" instead of "1".
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET UF_DEST = 'SP' WHERE SEQUENCIAL_NOTA_SAIDA = 801"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
    const QList<RecordedRequest> r = outro.http().requests();
    // Protects the reads at positions 3 and 4, the carrier's registration and the trip.
    ASSERT_GE(r.size(), 5);
    EXPECT_EQ(pedidos(r).mid(2, 2), (QStringList{"GET /trafegus/api/transportador/11222333000181", "POST /trafegus/api/transportador"}));
    EXPECT_EQ(r.at(3).body, QByteArray(R"({"transportador":[{"documento_transportador":"11222333000181","tipo_pessoa":"pjur","nome":"TRANSPORTES RIO VERDE LTDA","razao_social":"TRANSPORTES RIO VERDE LTDA"}]})"));
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Transportador não encontrado, iniciando inclusão do transportador\nEnviando Transportador\nTransportador enviado com sucesso!")));
    EXPECT_TRUE(outro.conhece(QStringLiteral("transportador"), QStringLiteral("11222333000181")));
    EXPECT_TRUE(r.at(4).body.contains("\"viag_ttra_codigo\": \"2\"")) << r.at(4).body.toStdString();
    // The fixture's own service must get nothing, which proves that the address is read from the
    // API record.
    EXPECT_EQ(trafegus.http().requestCount(), 0);
}

// Success is judged differently for each call: a registration by the code in its reply, whatever
// the status, and the status update by the exact 201.
TEST_F(MonitoramentoTrafegus, RespostasForaDoEsperado)
{
    trafegus.adiciona(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), QStringLiteral("11"));
    // A registration answered 500 but carrying its code counts as done.
    trafegus.http().route("POST", QStringLiteral("/trafegus/api/motorista"), [this](const RecordedRequest &) {
        // The handler takes the place of the service's own registration, so it has to enter the
        // driver in the service itself before it answers.
        trafegus.adiciona(QStringLiteral("motorista"), QStringLiteral("12345678909"), QStringLiteral("77"));
        return standins::jsonAnswer(QJsonDocument::fromJson(R"({"codigo_motorista":"77"})"), 500);
    });
    // The status update answered 200 instead of 201: logged as received, the state stays.
    trafegus.http().answer("PUT", QStringLiteral("/trafegus/api/viagem/5001/status"), standins::jsonAnswer(QJsonDocument::fromJson(R"({"ok":1})"), 200));
    auto m = janela();
    m->btn_EnviaClick();
    // The code was taken from a reply with status 500 and saved, and the sending went on to the
    // trip.
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 21")), QStringLiteral("77"));
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral(R"({"ok":1})"));
    EXPECT_EQ(m->linhas().last().cor, MonitoramentoViagens::corErro());
    EXPECT_EQ(m->vMsgRetorno, QStringLiteral("Falha"));
    // The trip exists at the service but is not in progress, and state 1 records just that. Going
    // back to 0 would make Envia insert the trip a second time.
    EXPECT_EQ(estadoRomaneio(), 1);
    // The situation comes from the 200 and reads concluded, while the last part, the result of the
    // step, says that it failed.
    EXPECT_EQ(logs().last(), QStringLiteral("Efetivando viagem INCLUSÃO|10|Integração Concluida|Falha"));
    // Resolve in state 1 puts the trip into progress at the service's own answer.
    trafegus.http().clearRoutes();
    auto n = janela();
    // The fixed answers are gone, so the service replies by itself. Resolve repeats the status
    // update alone, using the trip code that was saved with the insertion.
    n->btnCorrigeClick();
    EXPECT_EQ(n->linhas().last().texto, QStringLiteral("Viagem Efetivada com sucesso!"));
    EXPECT_EQ(estadoRomaneio(), 2);
}

TEST_F(MonitoramentoTrafegus, ServicoQueNaoRespondeTerminaNoTempoLimite)
{
    // The fault applies to the next request, which is the vehicle lookup, the first call of the
    // button.
    trafegus.http().failNext(standins::HttpStandin::Fault::NoAnswer);
    auto m = janela();
    // Keeps the test short. The limit also appears in the message, where 500 ms is written as 0,5
    // s with a decimal comma.
    m->setTempoLimiteMs(500);
    m->btn_EnviaClick();
    const int n = int(m->linhas().size());
    ASSERT_GE(n, 2);
    // The text ends after the dash because there is no reply to show.
    EXPECT_EQ(m->linhas().at(n - 2).texto, QStringLiteral("Atenção! Falha na Busca de Veículo - "));
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral("O serviço de monitoramento não respondeu dentro do tempo limite de 0,5 s."));
    EXPECT_EQ(m->vStatusCode, 0);
    // Status 0 leads to the unknown situation, as in the table of the log test, and the row is
    // written even though the service never answered.
    EXPECT_EQ(logs(), QStringList{"BuscarVeiculo Placa: ABC1D23 INCLUSÃO|10|ERRO DESCONHECIDO|Falha"});
    EXPECT_EQ(estadoRomaneio(), 0);
}

namespace {

// The server-mode manager's window while it is on the screen.
class ConsoleVisivel : public edoc::IConsoleEdoc
{
public:
    // Keeps the texts in the order of arrival and drops the colour, so the test can compare plain
    // lines.
    void exibirLog(const QString &texto, const QColor &) override { linhas << texto; }
    // Reports the console as being on the screen, the condition under which the progress is sent
    // to it.
    bool exibindo() const override { return true; }
    QStringList linhas;
};

} // namespace

TEST_F(MonitoramentoTrafegus, ComOGerenciadorNaTelaOProgressoVaiParaEle)
{
    ConsoleVisivel console;
    // The console is registered by address and lives on this test's stack. It is released again
    // right after the click and before the checks, so that later tests do not write to an object
    // that is gone.
    edoc::DefineConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &console);
    // In state 1 Envia is refused with a single line and no request, which keeps the expected
    // output short.
    estado(1);
    auto m = janela();
    m->btn_EnviaClick();
    edoc::LiberaConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &console);
    // The line goes to the console instead of the window's own log, not to both.
    EXPECT_TRUE(m->linhas().isEmpty());
    EXPECT_EQ(console.linhas, QStringList{"Atenção Viagem Agendada, utilize a opção resolve!"});
}

TEST_F(MonitoramentoTrafegus, PlacaNoEnderecoEhUmSoSegmento)
{
    // A plate typed with a slash and dots cannot reach another resource of the service.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET PLACA = 'AB/../vg'"));
    auto m = janela();
    m->btn_EnviaClick();
    ASSERT_GE(trafegus.http().requestCount(), 1);
    // Compares the raw path. Each slash is sent as %2F, so the dots between them are no path step
    // of their own and the whole plate stays one segment after /veiculo/.
    EXPECT_EQ(trafegus.http().requests().first().path, QByteArray("/trafegus/api/veiculo/AB%2F..%2Fvg"));
    EXPECT_EQ(trafegus.http().requests().first().method, QByteArray("GET"));
}

TEST_F(MonitoramentoTrafegus, SoOSegundoAjudanteInformadoEhOConsultado)
{
    trafegus.adiciona(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), QStringLiteral("11"));
    trafegus.adiciona(QStringLiteral("motorista"), QStringLiteral("12345678909"), QStringLiteral("12"));
    // The first assistant is left unset and only the second field is filled, so the code must not
    // stop at an empty first field.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_ENTREGADOR2 = 22"));
    auto m = janela();
    m->btn_EnviaClick();
    EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
    const QList<RecordedRequest> r = trafegus.http().requests();
    ASSERT_GE(r.size(), 4);
    // The first two requests are the lookups of vehicle and driver, both already known. The
    // assistant's lookup and registration follow at positions 2 and 3.
    EXPECT_EQ(pedidos(r).mid(2, 2), (QStringList{"GET /trafegus/api/ajudante/98765432100", "POST /trafegus/api/ajudante"}));
    EXPECT_EQ(r.at(3).body, QByteArray(R"({"ajudante":[{"cpf_ajudante":"98765432100","nome":"PEDRO ALVES"}]})"));
    // The assistant's code goes into the same column as a driver's, in the row of employee 22. It
    // is the first code the service gives out here, since vehicle and driver came with their own.
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 22")), QStringLiteral("901"));
}

TEST_F(MonitoramentoPathfind, ReversaoNaoAceitaMantemOEstado)
{
    // The state is set in the database alone. The service has never released the route, so the two
    // disagree and the revert is refused.
    estado(3);
    auto m = janela();
    confirma();
    m->btnCancelaClick();
    // The message gives the status and the whole reply, because the service sends a state here and
    // no text for the user.
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral(R"(statuscode: 409 error: {"status":"NOT_RELEASED"})"));
    EXPECT_EQ(m->linhas().last().cor, MonitoramentoViagens::corErro());
    // The shipping list stays released until the service confirms the revert, so Cancela can be
    // tried again.
    EXPECT_EQ(estadoRomaneio(), 3);
    // 409 lies between 300 and 414 and is therefore pending at the client.
    EXPECT_EQ(logs().last(), QStringLiteral(R"(Processo de Cancelamento da Liberação de Viagem Pendente INCLUSÃO|10|Integração Pendente (Cliente)|{"status":"NOT_RELEASED"})"));
    EXPECT_EQ(pedidos(pathfind.http().requests()).last(), QStringLiteral("POST /pathfind/v1/routes/R-9/release/revert"));
}
