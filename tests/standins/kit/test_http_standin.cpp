// The kit's HTTP server: scripted answers, faults as the client sees them, the record of requests, TLS with
// client certificates, and a client that blocks its thread.
#include "standins/kit/HttpStandin.h"
#include "tests/standins/kit/KitClient.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

using namespace korva;
using korva::standins::CannedResponse;
using korva::standins::HttpStandin;
using korva::standins::RecordedRequest;
using korva::test::KitCall;
using korva::test::kitSend;

namespace {

TEST(HttpStandinKit, AnswersByRouteQueryBodyAndFunctionTheLastAddedWinning)
{
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    // The broad prefix goes in first because a later route wins over an earlier one. Added last,
    // it would take the GET requests meant for "status" and "consulta".
    http.routePrefix("GET", QStringLiteral("/ManagerAPIWeb/nfe/"), [](const RecordedRequest &r) {
        return CannedResponse::text(200, "prefixo " + r.urlPath().toUtf8());
    });
    http.answer("GET", QStringLiteral("/ManagerAPIWeb/nfe/status"), CannedResponse::text(200, "AMBIENTE=2"));
    // A specific answer laid over the prefix: only for that key, its name read without case.
    http.routeWhen(
        "GET", QStringLiteral("/ManagerAPIWeb/nfe/consulta"),
        [](const RecordedRequest &r) { return r.queryValue(QStringLiteral("Filtro")) == u"chave=K1+and+situacao=AUTORIZADA"; },
        [](const RecordedRequest &) { return CannedResponse::text(200, "100|AUTORIZADA|"); });
    // Matches the POST sent below, yet must not answer it: the plain route for the same method and
    // path is added after it.
    http.routeWhen(
        "POST", QStringLiteral("/ManagerAPIWeb/nfe/resolve"), [](const RecordedRequest &r) { return r.body.contains("chaveNota=K2"); },
        [](const RecordedRequest &) { return CannedResponse::text(200, "EXCEPTION|EspdManNFeHandleNotFoundException|Nota nao encontrada"); });
    // Counts the runs of the handler. The number also goes into the answer, so "resolvida 1" shows
    // that this function replied and that it was its first run.
    int chamadas = 0;
    http.route("POST", QStringLiteral("/ManagerAPIWeb/nfe/resolve"), [&chamadas](const RecordedRequest &) {
        ++chamadas;
        return CannedResponse::text(200, "resolvida " + QByteArray::number(chamadas));
    });

    // In the query row, "filtro" matches "Filtro", the value keeps its inner '=' signs, and each
    // %2B decodes to '+', giving "chave=K1+and+situacao=AUTORIZADA". With "chave=K9" the condition
    // fails and the search goes on to the prefix. The DELETE row gets 404 although its path is
    // routed, because a route is bound to its method.
    const struct
    {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QByteArray answer;
    } cases[] = {
        {"exact route", "GET", QStringLiteral("/ManagerAPIWeb/nfe/status"), {}, 200, "AMBIENTE=2"},
        {"prefix takes what the exact one does not", "GET", QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=K1"), {}, 200,
         "prefixo /ManagerAPIWeb/nfe/xml"},
        {"query picks the scripted answer", "GET", QStringLiteral("/ManagerAPIWeb/nfe/consulta?limite=1&filtro=chave=K1%2Band%2Bsituacao=AUTORIZADA"), {},
         200, "100|AUTORIZADA|"},
        {"another key falls to the prefix", "GET", QStringLiteral("/ManagerAPIWeb/nfe/consulta?Filtro=chave=K9"), {}, 200,
         "prefixo /ManagerAPIWeb/nfe/consulta"},
        {"the test's function (added last) wins over the body match", "POST", QStringLiteral("/ManagerAPIWeb/nfe/resolve"), "chaveNota=K2", 200,
         "resolvida 1"},
        {"method not routed", "DELETE", QStringLiteral("/ManagerAPIWeb/nfe/status"), {}, 404, "recurso não encontrado"},
        {"path not routed", "GET", QStringLiteral("/outro"), {}, 404, "recurso não encontrado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KitCall call;
        call.method = c.method;
        call.url = http.url(c.path);
        call.body = c.body;
        const auto reply = kitSend(call);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.answer);
    }
    EXPECT_EQ(chamadas, 1);

    // The fallback takes what no route does.
    http.respondWith(CannedResponse::text(202, "aceito"));
    // The same GET to "/outro" got 404 in the table above, so the 202 can come from nothing but
    // the fallback.
    KitCall outro;
    outro.url = http.url(QStringLiteral("/outro"));
    EXPECT_EQ(kitSend(outro).status, 202);
}

TEST(HttpStandinKit, EachFaultReachesTheClientAsTheRealFailure)
{
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    http.answer("GET", QStringLiteral("/ok"), CannedResponse::text(200, "ok"));
    KitCall call;
    call.url = http.url(QStringLiteral("/ok"));
    // Kept short because the NoAnswer row and the hanging route each wait out the whole limit. It
    // also bounds the calls that must succeed, so it cannot shrink without end.
    call.timeoutMs = 400;

    // Status 0 means that no HTTP answer was read. ServerError is the one row with a real answer,
    // and Qt still reports an error for a 500, so the error check in the loop holds for all four
    // rows.
    const struct
    {
        const char *name;
        HttpStandin::Fault fault;
        bool timedOut;
        int status;
    } cases[] = {
        {"no answer: the client times out", HttpStandin::Fault::NoAnswer, true, 0},
        {"dropped connection", HttpStandin::Fault::Drop, false, 0},
        {"server error", HttpStandin::Fault::ServerError, false, 500},
        {"garbage", HttpStandin::Fault::Garbage, false, 0},
    };
    // Qt's client sends a request again once when its connection drops: the fault lasts until cleared.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        http.setFault(c.fault);
        const auto failed = kitSend(call);
        EXPECT_EQ(failed.timedOut, c.timedOut);
        EXPECT_EQ(failed.status, c.status);
        EXPECT_NE(failed.error, QNetworkReply::NoError);
        EXPECT_NE(failed.body, "ok");
        http.clearFault();
        // The same call right after clearing the fault shows that the server survived it and that
        // the route is still in place.
        const auto next = kitSend(call);
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, "ok");
    }
    // Four rows with one failed and one good call each make 8 requests. The count may be higher
    // because Qt may resend after a dropped connection, so the check is a lower bound.
    EXPECT_GE(http.requestCount(), 8) << "failed requests are recorded too";

    // Only the next requests.
    http.failNext(HttpStandin::Fault::ServerError, 2);
    // A 500 is a complete answer, so Qt does not resend and each call uses up one of the two
    // planned failures. The third call then reaches the route again.
    EXPECT_EQ(kitSend(call).status, 500);
    EXPECT_EQ(kitSend(call).status, 500);
    EXPECT_EQ(kitSend(call).status, 200);

    // Per route, as an answer's behaviour.
    http.answer("GET", QStringLiteral("/trava"), CannedResponse::hang());
    // Copied from the first call to keep its 400 ms limit; a fresh KitCall would wait 3000 ms.
    KitCall trava = call;
    trava.url = http.url(QStringLiteral("/trava"));
    EXPECT_TRUE(kitSend(trava).timedOut);
}

TEST(HttpStandinKit, RecordsEveryRequestWholeAndInOrder)
{
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    http.respondWith(CannedResponse::text(200, "OK"));
    // The size is given because the text holds a zero byte, where a constructor without it would
    // stop. The six bytes are 'a', 0, 'b', CR, LF and 0xff, so a body handled as text or as lines
    // would come back changed.
    const QByteArray binario = QByteArray("a\0b\r\n\xff", 6);
    KitCall post;
    post.method = "POST";
    post.url = http.url(QStringLiteral("/ManagerAPIWeb/nfe/envia?Grupo=FRIGO&x=a%20b"));
    post.body = binario;
    post.headers = {{"Cookie", "ManagerAPIWeb=cnpj=1&grupo=G;"}, {"Content-Type", "application/octet-stream"}, {"X-Teste", "1"}};
    ASSERT_EQ(kitSend(post).status, 200);
    KitCall get;
    get.url = http.url(QStringLiteral("/caminho%20com%20espaco"));
    ASSERT_EQ(kitSend(get).status, 200);

    // A local copy of the record: the reference taken from it below stays valid whatever the
    // server does with its own list.
    const QList<RecordedRequest> requests = http.requests();
    ASSERT_EQ(requests.size(), 2);
    const RecordedRequest &r = requests[0];
    EXPECT_EQ(r.method, "POST");
    // The path is kept as sent, with its query and "%20" untouched. Decoding happens in the
    // accessors: urlPath() drops the query, and queryValue() turns "a%20b" into "a b".
    EXPECT_EQ(r.path, "/ManagerAPIWeb/nfe/envia?Grupo=FRIGO&x=a%20b");
    EXPECT_EQ(r.urlPath(), QStringLiteral("/ManagerAPIWeb/nfe/envia"));
    EXPECT_EQ(r.queryValue(QStringLiteral("grupo")), QStringLiteral("FRIGO"));
    EXPECT_TRUE(r.queryValue(QStringLiteral("grupo"), Qt::CaseSensitive).isNull());
    EXPECT_EQ(r.queryValue(QStringLiteral("x")), QStringLiteral("a b"));
    // Header names are found in any case, here "COOKIE" for "Cookie", while the value comes back
    // unchanged, with its final ';'.
    EXPECT_EQ(r.header("COOKIE"), "ManagerAPIWeb=cnpj=1&grupo=G;");
    EXPECT_EQ(r.header("x-teste"), "1");
    EXPECT_EQ(r.body, binario);
    EXPECT_TRUE(r.clientSubject.isEmpty());
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].urlPath(), QStringLiteral("/caminho com espaco"));
    EXPECT_TRUE(requests[1].body.isEmpty());

    http.clearRequests();
    EXPECT_EQ(http.requestCount(), 0);
}

// Clients on several threads at once: every request is recorded once, none is lost or mixed.
TEST(HttpStandinKit, ConcurrentClientsAreAllRecorded)
{
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    // Echoing the body ties each answer to its request, so a reply sent to the wrong client would
    // show.
    http.route("POST", QStringLiteral("/eco"), [](const RecordedRequest &r) { return CannedResponse::text(200, r.body); });
    constexpr int Threads = 4;
    constexpr int PerThread = 10;
    // Raised from all the client threads, hence atomic. A failed connection or a wrong answer just
    // leaves it short of 40, and the check after the joins reports that.
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < Threads; ++t)
        clients.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                const QByteArray body = "cliente " + QByteArray::number(t) + " pedido " + QByteArray::number(i);
                // Made inside the thread that uses it, as Qt requires of a socket, and new for
                // each request. The waitFor calls need no event loop, which these plain threads do
                // not have.
                QTcpSocket socket;
                socket.connectToHost(QStringLiteral("127.0.0.1"), http.port());
                if (!socket.waitForConnected(2000))
                    continue;
                socket.write("POST /eco HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                QByteArray answer;
                // Reads until the wait fails, either because the connection closed or because 2
                // seconds passed with no data. One read might return just part of the answer.
                while (socket.waitForReadyRead(2000))
                    answer += socket.readAll();
                // The blank line before the body is part of the match, so the body must be exactly
                // this request's text and not merely end with it.
                if (answer.endsWith(QByteArray("\r\n\r\n" + body)))
                    ++answered;
            }
        });
    // All clients must be joined before the counter and the record are read, and before the
    // variables they hold by reference go away.
    for (std::thread &c : clients)
        c.join();
    EXPECT_EQ(answered.load(), Threads * PerThread);
    // A set drops duplicates, so 40 records together with 40 distinct bodies mean that no request
    // was lost, repeated or mixed with another.
    QSet<QByteArray> bodies;
    for (const RecordedRequest &r : http.requests())
        bodies.insert(r.body);
    EXPECT_EQ(http.requestCount(), Threads * PerThread);
    EXPECT_EQ(bodies.size(), Threads * PerThread);
    EXPECT_TRUE(bodies.contains("cliente 3 pedido 9"));
}

// A raw client that blocks its own thread (no event loop runs while it waits), sending its body in chunks.
TEST(HttpStandinKit, ServesAClientThatBlocksItsThreadAndReadsChunkedBodies)
{
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    http.route("POST", QStringLiteral("/eco"), [](const RecordedRequest &r) { return CannedResponse::text(200, "recebi " + r.body); });
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), http.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Chunk sizes are hexadecimal: 5 covers "Nota " with its space, and c is 12, the length of "de
    // entrada 1". The ";ext=1" is a chunk extension that must not reach the body, and the chunk of
    // size 0 ends it. Change a text and its size must change too.
    socket.write("POST /eco HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "5\r\nNota \r\n"
                 "c;ext=1\r\nde entrada 1\r\n"
                 "0\r\n\r\n");
    QByteArray answer;
    // This wait blocks the test's thread without running its event loop, so the server has to
    // accept, read and answer without any help from this thread.
    while (socket.waitForReadyRead(2000))
        answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.constData();
    EXPECT_TRUE(answer.endsWith("\r\n\r\nrecebi Nota de entrada 1")) << answer.constData();
    ASSERT_EQ(http.requestCount(), 1);
    // The record holds the joined body, without sizes or chunk line breaks, just what the handler
    // got.
    EXPECT_EQ(http.requests()[0].body, "Nota de entrada 1");
}

TEST(HttpStandinKit, ListensOnAGivenPortAndRefusesOversizedRequests)
{
    HttpStandin first;
    ASSERT_TRUE(first.listen());
    // Read before stop(), after which port() is 0. The number was free a moment ago, which makes
    // it a good choice for the listen on a given port.
    const quint16 port = first.port();
    first.stop();
    EXPECT_EQ(first.port(), 0);
    HttpStandin again;
    ASSERT_TRUE(again.listen(port));
    EXPECT_EQ(again.port(), port);
    EXPECT_EQ(again.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(port));
    // A port already in use must give false from listen(), and the server that holds it goes on
    // serving the request below.
    HttpStandin taken;
    EXPECT_FALSE(taken.listen(port)) << "the port is in use";

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Announces one byte more than the limit and sends no body at all. The 413 therefore has to
    // come from the header alone; a server waiting for the body would leave the answer empty.
    socket.write("POST /x HTTP/1.1\r\nContent-Length: " + QByteArray::number(HttpStandin::MaxRequestBytes + 1) + "\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(2000))
        answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.constData();
    // A request refused for its size never enters the record, unlike the requests failed by a
    // fault.
    EXPECT_EQ(again.requestCount(), 0);
}

// Holds the certificates that the TLS tests share. They are made once per suite because the tests
// just read them, and the members are static because the suite's set-up and tear-down are static
// functions.
class HttpStandinTls : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        // The result is kept instead of checked here, and each test asserts it before using a path
        // from pki. The password must be the same as the one client() uses to open the PKCS#12
        // files.
        pkiOk = test::writeTestPki(folder->path(), QStringLiteral("senha-kit"), pki);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder and its files, so the paths in pki are of
        // no use from here on.
        delete folder;
        folder = nullptr;
    }

    // A client trusting the test's authority, with the certificate of that PKCS#12 file (none when empty).
    static QSslConfiguration client(const QString &pkcs12)
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        // Replaces the default authorities instead of adding to them, so a server certificate from
        // any other authority fails the handshake.
        c.setCaCertificates(QSslCertificate::fromPath(pki.caPem));
        if (!pkcs12.isEmpty()) {
            QFile f(pkcs12);
            QSslKey key;
            QSslCertificate certificate;
            QList<QSslCertificate> chain;
            // The && opens the file before the import reads it. EXPECT is used because ASSERT
            // needs a function that returns void; after a failure the configuration is still
            // returned, without a usable certificate.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && QSslCertificate::importPkcs12(&f, &key, &certificate, &chain, "senha-kit"));
            c.setLocalCertificate(certificate);
            c.setPrivateKey(key);
        }
        return c;
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline test::TestPki pki;
    static inline bool pkiOk = false;
};

TEST_F(HttpStandinTls, AClientCertificateOfTheTrustedAuthorityIsAcceptedAndItsSubjectShown)
{
    // Comes before the checks, so a Qt build without a TLS backend skips the test instead of
    // failing it.
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "sem backend TLS";
    ASSERT_TRUE(pkiOk);
    HttpStandin http;
    // The third argument, the authority for clients, is what makes the server demand a
    // certificate. The test without that argument is at the end of the next one.
    ASSERT_TRUE(http.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem), test::readFile(pki.caPem))));
    EXPECT_TRUE(http.baseUrl().startsWith(u"https://127.0.0.1:"));
    http.route("GET", QStringLiteral("/quem"), [](const RecordedRequest &r) { return CannedResponse::text(200, r.clientSubject.toUtf8()); });

    KitCall call;
    call.url = http.url(QStringLiteral("/quem"));
    call.tls = client(pki.clientPkcs12);
    const auto accepted = kitSend(call);
    EXPECT_EQ(accepted.status, 200);
    // The subject is checked in the answer and again in the record, since the handler has to see
    // it while the request is being served, not just afterwards.
    EXPECT_EQ(accepted.body, "CN=FRIGORIFICO SERRA ALTA:12345678000195");
    ASSERT_EQ(http.requestCount(), 1);
    EXPECT_EQ(http.requests()[0].clientSubject, QStringLiteral("CN=FRIGORIFICO SERRA ALTA:12345678000195"));
    EXPECT_EQ(http.tlsFailures(), 0);
}

TEST_F(HttpStandinTls, AClientWithoutACertificateOrWithAStrangersOneIsRefusedBeforeAnyRequest)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "sem backend TLS";
    ASSERT_TRUE(pkiOk);
    HttpStandin http;
    ASSERT_TRUE(http.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem), test::readFile(pki.caPem))));
    // The fallback would answer any request that got through, so "entrou" in a reply would mean
    // that the client was let in.
    http.respondWith(CannedResponse::text(200, "entrou"));
    const struct
    {
        const char *name;
        QString pkcs12;
    } cases[] = {
        {"no certificate", QString()},
        {"self-signed stranger", pki.strangerPkcs12},
    };
    // tlsFailures() adds up over the server's life, so each row is measured against the total
    // before it. The check asks for a rise, not for exactly one more.
    int failures = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KitCall call;
        call.url = http.url(QStringLiteral("/"));
        call.tls = client(c.pkcs12);
        const auto refused = kitSend(call);
        EXPECT_NE(refused.error, QNetworkReply::NoError);
        // No HTTP status, as the refusal happens in the TLS handshake and not as an answer such as
        // 403.
        EXPECT_EQ(refused.status, 0);
        EXPECT_NE(refused.body, "entrou");
        EXPECT_GT(http.tlsFailures(), failures);
        failures = http.tlsFailures();
    }
    EXPECT_EQ(http.requestCount(), 0);

    // Without a client authority the server asks for no certificate.
    HttpStandin open;
    ASSERT_TRUE(open.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))));
    open.respondWith(CannedResponse::text(200, "entrou"));
    KitCall call;
    call.url = open.url(QStringLiteral("/"));
    // An empty path gives a client that trusts the test's authority but has no certificate, the
    // same client that the first row above saw refused.
    call.tls = client(QString());
    EXPECT_EQ(kitSend(call).body, "entrou");
    EXPECT_TRUE(open.requests()[0].clientSubject.isEmpty());
}

} // namespace
