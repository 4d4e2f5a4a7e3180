// The kit's body helpers: form bodies, whole-body encoded line lists, JSON, credentials and cookies.
#include "standins/kit/Bodies.h"
#include "tests/standins/kit/KitClient.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace korva;
using korva::standins::CannedResponse;
using korva::standins::FormFields;
using korva::standins::HttpStandin;
using korva::standins::RecordedRequest;

namespace {

// Compares what the body helpers return with expected values, mostly as lists of name and value
// pairs. Such a comparison covers order, repeated names and empty values, which a lookup by name
// would hide. The tests hand bytes or a RecordedRequest built in place straight to the parsers;
// one also posts its body with kitSend to a listening HttpStandin, to see the same decoding inside
// a route handler. The expected lists come from a helper that reads its literals as UTF-8, so
// accented text compares correctly with the decoded fields.
QList<std::pair<QString, QString>> pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<std::pair<QString, QString>> out;
    for (const auto &[name, value] : list)
        out.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return out;
}

TEST(StandinBodies, FormBodiesAreSplitAndDecodedInOrder)
{
    // Each row is judged on its whole list. In "a=1&&flag&b=&a=2" the empty part between the two
    // '&' gives no field, "flag" gives an empty value, and the second "a" is kept after "b"
    // instead of replacing the first.
    const struct
    {
        const char *name;
        QByteArray body;
        QList<std::pair<QString, QString>> fields;
    } cases[] = {
        {"two fields", "a=1&b=2", pairs({{"a", "1"}, {"b", "2"}})},
        {"percent and plus", "chaveNota=3526%2F01&Justificativa=Nota+emitida%20com%20erro+%C3%A9", pairs({{"chaveNota", "3526/01"}, {"Justificativa", "Nota emitida com erro é"}})},
        {"several fields in one line stay apart", "ChaveNota=K1&Justificativa=T&CNPJ=11222333000181&Grupo=G",
         pairs({{"ChaveNota", "K1"}, {"Justificativa", "T"}, {"CNPJ", "11222333000181"}, {"Grupo", "G"}})},
        {"empty parts, a name alone, an empty value, a repeated name", "a=1&&flag&b=&a=2", pairs({{"a", "1"}, {"flag", ""}, {"b", ""}, {"a", "2"}})},
        {"an encoded '=' and '&' stay in the value", "arquivo=NumLote%3D7%26x", pairs({{"arquivo", "NumLote=7&x"}})},
        {"empty body", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting has to come before percent-decoding here: decoded first,
        // "arquivo=NumLote%3D7%26x" would break at the '&' into two fields.
        EXPECT_EQ(standins::parseForm(c.body).fields(), c.fields);
    }
    const FormFields f = standins::parseForm("ChaveNota=K1&url=1");
    // Lookups ignore case unless told otherwise, so "chavenota" finds "ChaveNota". With
    // Qt::CaseSensitive the same name is missing, and a missing name must give a null string, not
    // merely an empty one.
    EXPECT_EQ(f.value(QStringLiteral("chavenota")), QStringLiteral("K1"));
    EXPECT_TRUE(f.value(QStringLiteral("chavenota"), Qt::CaseSensitive).isNull());
    EXPECT_TRUE(f.contains(QStringLiteral("URL")));
    EXPECT_FALSE(f.contains(QStringLiteral("Visao")));
}

// The e-mail request posts its whole field list (lines with CR LF) percent-encoded as one piece: values
// with '&', '=' and '+' of their own survive only when the body is decoded whole before it is split.
TEST(StandinBodies, AWholeBodyEncodedPostIsReadLineByLine)
{
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    http.route("POST", QStringLiteral("/ManagerAPIWeb/nfe/email"), [](const RecordedRequest &r) {
        // The decoded line "Assunto=NF-e 12 & boleto = R$ 1+1" is cut at its first '=' alone, and
        // its '+' stays a plus, unlike in parseForm, where '+' becomes a space.
        const FormFields f = standins::parseEncodedLines(r.body);
        return CannedResponse::text(200, f.value(QStringLiteral("Assunto")).toUtf8());
    });
    // Encoded by hand: "EmailDestinatario=compras@frigo.com.br\r\nChaveNota=3526\r\nAssunto=NF-e 12 & boleto = R$ 1+1\r\n"
    //                  "Texto=Segue a nota.\r\nAnexaPDF=1"
    const QByteArray body = "EmailDestinatario%3Dcompras%40frigo.com.br%0D%0AChaveNota%3D3526%0D%0A"
                            "Assunto%3DNF-e%2012%20%26%20boleto%20%3D%20R%24%201%2B1%0D%0ATexto%3DSegue%20a%20nota.%0D%0AAnexaPDF%3D1";
    test::KitCall call;
    call.method = "POST";
    call.url = http.url(QStringLiteral("/ManagerAPIWeb/nfe/email"));
    call.body = body;
    call.headers = {{"Content-Type", "text/plain"}};
    const auto reply = test::kitSend(call);
    EXPECT_EQ(reply.body, "NF-e 12 & boleto = R$ 1+1");
    // Must stop the test on failure, since the next check indexes the first record.
    ASSERT_EQ(http.requestCount(), 1);
    EXPECT_EQ(http.requests()[0].body, body) << "the record keeps the body as sent";

    // The same bytes without the server, this time checking all five fields. The last line,
    // "AnexaPDF=1", has no line break after it and must still be read.
    const FormFields f = standins::parseEncodedLines(body);
    EXPECT_EQ(f.fields(), pairs({{"EmailDestinatario", "compras@frigo.com.br"},
                                 {"ChaveNota", "3526"},
                                 {"Assunto", "NF-e 12 & boleto = R$ 1+1"},
                                 {"Texto", "Segue a nota."},
                                 {"AnexaPDF", "1"}}));
    // Lines with LF only, and empty lines, read the same.
    EXPECT_EQ(standins::parseEncodedLines("a%3D1%0A%0Ab%3D%3D2%0D%0A").fields(), pairs({{"a", "1"}, {"b", "=2"}}));
}

TEST(StandinBodies, JsonIsReadAndAnsweredAsUtf8)
{
    QString error;
    // The one error string serves both calls: it has to be empty after this success and filled by
    // the cut-off text below, so the order of the checks matters.
    const QJsonDocument ok = standins::parseJson(R"({"documento":"Reclassificacao","dados":{"itens":[{"peso":12.5}]}})", &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(ok.object().value(QStringLiteral("dados")).toObject().value(QStringLiteral("itens")).toArray().at(0).toObject().value(QStringLiteral("peso")).toDouble(), 12.5);
    EXPECT_TRUE(standins::parseJson("{\"status\":", &error).isNull());
    EXPECT_FALSE(error.isEmpty());

    QJsonObject answer;
    answer.insert(QStringLiteral("status"), QStringLiteral("OK"));
    answer.insert(QStringLiteral("message"), QStringLiteral("Reclassificação gravada"));
    const CannedResponse r = standins::jsonAnswer(QJsonDocument(answer), 201);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(r.body, "{\"message\":\"Reclassifica\xc3\xa7\xc3\xa3o gravada\",\"status\":\"OK\"}");
}

TEST(StandinBodies, BasicCredentialsAndCookiesOfARequest)
{
    // The first colon ends the user name, so "fiscal:se:nha" gives "fiscal" and "se:nha". Text
    // without a colon is refused, not taken as a user with an empty password.
    const struct
    {
        const char *name;
        QByteArray header;
        bool ok;
        const char *user;
        const char *password;
    } cases[] = {
        {"user and password", "Basic ZmlzY2FsOnNlOm5oYQ==", true, "fiscal", "se:nha"}, // "fiscal:se:nha"
        {"lower-case scheme", "basic ZmlzY2FsOng=", true, "fiscal", "x"},               // "fiscal:x"
        {"no colon", "Basic ZmlzY2Fs", false, "", ""},                                   // "fiscal"
        {"not base64", "Basic !!!", false, "", ""},
        {"bearer", "Bearer abc", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedRequest r;
        r.headers.insert("authorization", c.header);
        QString user, password;
        EXPECT_EQ(standins::basicCredentials(r, user, password), c.ok);
        // After a refusal the two output strings are not compared, so this test sets no rule for
        // what they hold then.
        if (c.ok) {
            EXPECT_EQ(user, QString::fromUtf8(c.user));
            EXPECT_EQ(password, QString::fromUtf8(c.password));
        }
    }

    RecordedRequest r;
    // The cookie's value has '=' and '&' of its own: the name ends at the first '=', and the
    // closing ';' must not add a second, empty cookie.
    r.headers.insert("cookie", "ManagerAPIWeb=cnpj=11222333000181&grupo=FRIGO&usuario=fiscal&senha=s3;");
    const FormFields c = standins::cookies(r);
    ASSERT_EQ(c.size(), 1);
    // The value is itself a form body, so it goes through parseForm as a second step and yields
    // four fields, the last one "s3" without the ';'.
    const FormFields manager = standins::parseForm(c.value(QStringLiteral("ManagerAPIWeb")).toUtf8());
    EXPECT_EQ(manager.fields(), pairs({{"cnpj", "11222333000181"}, {"grupo", "FRIGO"}, {"usuario", "fiscal"}, {"senha", "s3"}}));
}

} // namespace
