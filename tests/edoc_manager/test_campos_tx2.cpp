/*
 * Checks the text lines built for a TX2 document and the hash bound to it. The field writer is run
 * twice, first on rows built in memory, to pin down the rules for each value, and then on a real
 * query, to show that column names survive the database's own folding. The remaining tests compare
 * the fixed lines, the environment letter and the technician's hash with literal expected texts.
 * Each test builds its own data, so they can run in any order.
 */
#include "edoc_manager/core/CamposTx2.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// The order of the pairs matters: the writer treats the last column as the key, so each case must
// put the column to be skipped at the end.
LinhaConsulta linhaTx2(std::initializer_list<QPair<QString, QVariant>> colunas)
{
    return LinhaConsulta(colunas);
}

// The field writer: one line per column but the last, null columns left out, values in one line.
TEST(CamposTx2Test, OneLinePerColumnButTheKey)
{
    // The key is found by position, not by name: in the single-column case XNOME_C03 is itself the
    // last column, so its value is not written. Null and blank also differ: a null drops the whole
    // line, while " " is trimmed and still leaves "XCPL_C08=".
    const struct
    {
        const char *nome;
        LinhaConsulta linha;
        // Holds just the lines the writer adds; the starting INCLUIR line is put in front when
        // comparing.
        QStringList esperado;
    } casos[] = {
        {"fields in column order, the key last and never written",
         linhaTx2({{QStringLiteral("cUF_B02"), QStringLiteral("42")}, {QStringLiteral("serie_B07"), 1}, {QStringLiteral("ID_NOTA"), 7}}),
         {QStringLiteral("CUF_B02=42"), QStringLiteral("SERIE_B07=1")}},
        {"a null column writes no line",
         linhaTx2({{QStringLiteral("CUF_B02"), QVariant()}, {QStringLiteral("NNF_B08"), 501}, {QStringLiteral("ID_NOTA"), 7}}),
         {QStringLiteral("NNF_B08=501")}},
        {"only the key: nothing", linhaTx2({{QStringLiteral("XNOME_C03"), QVariant()}, {QStringLiteral("ID_NOTA"), 7}}), {}},
        {"a single column: nothing", linhaTx2({{QStringLiteral("XNOME_C03"), QStringLiteral("Frigorífico")}}), {}},
        {"lines joined by single blanks, the ends trimmed",
         linhaTx2({{QStringLiteral("infCpl_Z03"), QStringLiteral("  Pedido 12\r\n   Lote 3  \nEntrega  ")}, {QStringLiteral("ID_NOTA"), 7}}),
         {QStringLiteral("INFCPL_Z03=Pedido 12 Lote 3 Entrega")}},
        {"a blank is an empty value", linhaTx2({{QStringLiteral("xCpl_C08"), QStringLiteral(" ")}, {QStringLiteral("ID_NOTA"), 7}}),
         {QStringLiteral("XCPL_C08=")}},
        {"numbers with a point, never thousands; dates as the layout writes them",
         linhaTx2({{QStringLiteral("vProd_I11"), 1234.5},
                   {QStringLiteral("qCom_I10"), 0.0001},
                   {QStringLiteral("dhEmi_B09"), QDateTime(QDate(2026, 3, 20), QTime(9, 5, 1))},
                   {QStringLiteral("dVenc_Y09"), QDate(2026, 4, 1)},
                   {QStringLiteral("ID_NOTA"), 7}}),
         {QStringLiteral("VPROD_I11=1234.5"), QStringLiteral("QCOM_I10=0.0001"), QStringLiteral("DHEMI_B09=2026-03-20T09:05:01"),
          QStringLiteral("DVENC_Y09=2026-04-01")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Starting from a filled list shows that the writer appends and keeps what is already
        // there, even when a row yields nothing.
        QStringList lista{QStringLiteral("INCLUIR")};
        escreverCamposTx2(lista, c.linha);
        EXPECT_EQ(lista, QStringList{QStringLiteral("INCLUIR")} + c.esperado);
    }
}

// The same query gives the same text on every backend: the names come out in upper case whatever the
// database folded them to.
TEST(CamposTx2Test, TheQueryRowOfEitherBackendGivesTheSameText)
{
    test::FreshDatabase db = test::freshDatabase();
    // Unquoted aliases are folded by the database, while the quoted "xLgr_C06" keeps its mixed
    // case, so both kinds are covered. Five columns give three lines: the null and the final
    // id_nota drop out.
    const db::ResultSet r = db.connection->query(
        QStringLiteral("SELECT '42' AS cUF_B02, NULL AS xCpl_C08, 'Rua A' AS \"xLgr_C06\", 3 AS nItem_H02, 7 AS id_nota FROM DUAL"));
    QStringList lista;
    escreverCamposTx2(lista, r);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("CUF_B02=42"), QStringLiteral("XLGR_C06=Rua A"), QStringLiteral("NITEM_H02=3")}));
}

TEST(CamposTx2Test, LineKindsAndEnvironmentLetter)
{
    EXPECT_EQ(Tx2::IncluirParte(QStringLiteral("Nref")), QStringLiteral("INCLUIRPARTE=Nref"));
    EXPECT_EQ(Tx2::SalvarParte(QStringLiteral("YA")), QStringLiteral("SALVARPARTE=YA"));
    // A field name is put in upper case, whereas the part names above keep the case they were
    // given.
    EXPECT_EQ(Tx2::Campo(QStringLiteral("indIntermed_B25c"), QStringLiteral("0")), QStringLiteral("INDINTERMED_B25C=0"));
    EXPECT_EQ(Tx2::Formato, QStringLiteral("Formato=tx2"));
    EXPECT_EQ(Tx2::IgnorarModo, QStringLiteral("ignorarmodo=true"));
    // An empty or blank label falls back to P, and the lower-case label shows that case is
    // ignored.
    const std::pair<const char *, const char *> ambientes[] = {{"Produção", "P"}, {"Homologação", "H"}, {"", "P"}, {"  ", "P"}, {"homologação", "H"}};
    for (const auto &[rotulo, letra] : ambientes)
        EXPECT_EQ(LetraAmbiente(QString::fromUtf8(rotulo)), QLatin1String(letra)) << rotulo;
}

// hashCSRT: Base64 of the SHA-1 of the code followed by the document's own key. The expected values were
// worked out with `printf '%s' "<code><key>" | openssl sha1 -binary | base64`.
TEST(CamposTx2Test, TechniciansHashCoversEachDocumentsOwnKey)
{
    const QString codigo = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    const QString chave1 = QStringLiteral("41180678393592000146558900000006041028190697");
    const QString chave2 = QStringLiteral("42260311222333000181550010000005011000005019");
    EXPECT_EQ(HashCSRT(codigo, chave1), QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));
    const QString segundo = HashCSRT(codigo, chave2);
    // A SHA-1 digest has 20 bytes, which Base64 turns into 28 characters including the padding.
    EXPECT_EQ(segundo.size(), 28);
    EXPECT_NE(segundo, HashCSRT(codigo, chave1)) << "each document of a batch has its own hash";
    // The first argument is the switch: 1 gives the plain hash, 0 gives an empty text whether or
    // not there is a code.
    EXPECT_EQ(HashCSRTDocumento(1, chave1, codigo), HashCSRT(codigo, chave1));
    EXPECT_TRUE(HashCSRTDocumento(0, chave1, codigo).isEmpty()) << "switch off: an empty text is bound";
    EXPECT_TRUE(HashCSRTDocumento(0, chave1, QString()).isEmpty());
    try {
        // With the switch on, a missing code must throw; the message has to name CodigoCSRT but
        // not carry the document key.
        HashCSRTDocumento(1, chave1, QString());
        ADD_FAILURE() << "a hash without the code";
    } catch (const globals::ErroRotina &e) {
        EXPECT_NE(e.message().indexOf(QStringLiteral("CodigoCSRT")), -1);
        EXPECT_EQ(e.message().indexOf(chave1), -1);
    }
}

} // namespace
