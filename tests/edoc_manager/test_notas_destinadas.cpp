#include "edoc_manager/core/NotasDestinadas.h"
#include "platform/db/Connection.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// The imported supplier invoice as both consoles read it, over the list window's entry invoices
// (NotaEntradaFixture.h): each one given the NF-e id of its own sequence number.
class NotasDestinadasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        test::insereNotasDaLista(*c);
        c->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = SEQUENCIAL_NOTA_ENTRADA"));
    }
    db::ResultSet nota(int id) { return c->query(SQLNotasDestinadas(), {{QStringLiteral("ID_NOTA_FISCAL"), id}}); }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
};

TEST(NotasDestinadasRegras, SituationTextByTheEntryInvoicesLetter)
{
    // The letters as the entry invoices store them: A open, D divergences.
    const std::pair<const char *, const char *> casos[] = {{"A", "Aberta"},       {"F", "Fechada"},      {"C", "Cancelada"},   {"R", "Denegada"},
                                                           {"D", "Divergencias"}, {"V", "Advertencias"}, {"O", "Ag. Análise"}, {"L", "Análisado"},
                                                           {"I", "Desconhecida"}, {"a", "Desconhecida"}, {"", "Desconhecida"}};
    for (const auto &[letra, texto] : casos)
        EXPECT_EQ(situacaoNotaEntrada(QString::fromLatin1(letra)), QString::fromUtf8(texto)) << letra;
}

TEST_F(NotasDestinadasTest, TheQueryNamesTheSituationAndThePartnerOfEachInvoice)
{
    const struct
    {
        int id;
        const char *situacao, *parceiro;
        int codigoParceiro;
    } casos[] = {
        {101, "Aberta", "CURTUME D'OESTE LTDA", 701}, {102, "Advertencias", nullptr, 702}, {103, "Divergencias", "ACOUGUE CENTRAL", 801},
        {104, "Cancelada", nullptr, 701},              {105, "Denegada", nullptr, 701},     {106, "Fechada", nullptr, 701},
        {107, "Ag. Análise", nullptr, 702},            {108, "Análisado", nullptr, 702},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.id);
        const db::ResultSet r = nota(k.id);
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_EQ(r.value(0, QStringLiteral("SITUACAO_NOTA")).toString(), QString::fromUtf8(k.situacao));
        EXPECT_EQ(r.value(0, QStringLiteral("CODIGO_PARCEIRO")).toInt(), k.codigoParceiro);
        if (k.parceiro) {
            EXPECT_EQ(r.value(0, QStringLiteral("PARCEIRO")).toString(), QString::fromUtf8(k.parceiro));
        }
        EXPECT_EQ(r.value(0, QStringLiteral("MODO")).toString(), QString::fromUtf8("Importação DFe"));
        EXPECT_EQ(r.value(0, QStringLiteral("PROTOCOLO")).toString(), QStringLiteral("-"));
    }
    EXPECT_EQ(nota(102).value(0, QStringLiteral("PARCEIRO")).toString(), test::kNomeSql) << "a name with quotes read as it stands";
    c->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = 109"));
    EXPECT_EQ(nota(109).value(0, QStringLiteral("SITUACAO_NOTA")).toString(), QStringLiteral("Desconhecida")) << "a letter no entry invoice uses";
}

TEST_F(NotasDestinadasTest, AnInvoiceOfACompanyTheUserMayNotSeeIsNotRead)
{
    EXPECT_EQ(nota(110).rowCount(), 1);
    c->execute(QStringLiteral("DELETE FROM KORVA.PERMISSAO_EMPRESA_USUARIO WHERE CODIGO_EMPRESA = 2"));
    EXPECT_EQ(nota(110).rowCount(), 0);
    EXPECT_EQ(nota(999).rowCount(), 0);
}

} // namespace
