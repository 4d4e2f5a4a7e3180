/*
 * Checks the expense contract box of the import: what happens on leaving the contract, on leaving
 * the instalment and on choosing an instalment from a list, and what the two look-ups offer. The
 * functions read contracts and titles through the connection, change the ContratoImportacao given
 * to them in place, and return a notice for the user or nothing. The set-up supplies titles that
 * are open, settled or held by an invoice. The box starts with recognisable old values, so a field
 * that was kept can be told from one that was emptied or filled.
 */
#include "xml_import/core/ContratoImportacao.h"

#include "platform/db/Connection.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::xml_import;

namespace {

// The expense contracts of suppliers 701 and 702: contract 10 of 701 with one open title (C10-1, 1,500.00 due
// 10/04), one settled (C10-2) and one another invoice holds (C10-3); contract 11 of 702 with an open title;
// contract 12 of 701 with only a settled title (nothing pending).
class ContratoImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the inserts below go through the database helpers
        // inherited from it.
        BancoNotaEntradaTest::SetUp();
        const struct
        {
            int id;
            const char *descricao;
            int fornecedor;
        } contratos[] = {{10, "MANUTENCAO", 701}, {11, "LIMPEZA", 702}, {12, "SEGURANCA", 701}};
        for (const auto &c : contratos)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (:I, :D, :F)"),
                 db::Params{}.set(QStringLiteral("I"), c.id).set(QStringLiteral("D"), QString::fromLatin1(c.descricao)).set(QStringLiteral("F"), c.fornecedor));
        const struct
        {
            int seq, contrato;
            const char *numero;
            QDate vencimento;
            double valor;
            // True gives the title a settlement date of 01/03/2026, false leaves DATA_BAIXA null.
            // A null date is needed for a title to count as open, but is not enough, as C10-3
            // shows.
            bool baixado;
        } titulos[] = {{5001, 10, "C10-1", QDate(2026, 4, 10), 1500.00, false}, {5002, 10, "C10-2", QDate(2026, 5, 10), 1500.00, true},
                       {5003, 10, "C10-3", QDate(2026, 6, 10), 2000.00, false}, {5011, 11, "C11-1", QDate(2026, 4, 20), 300.00, false},
                       {5012, 12, "C12-1", QDate(2026, 4, 25), 800.00, true}};
        for (const auto &t : titulos)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, ID_CONTRATO, NUMERO_TITULO, DATA_VENCIMENTO, "
                                "VALOR, DATA_BAIXA, ORIGEM) VALUES (:S, 1, :C, :N, :V, :VALOR, :B, 'T')"),
                 db::Params{}
                     .set(QStringLiteral("S"), t.seq)
                     .set(QStringLiteral("C"), t.contrato)
                     .set(QStringLiteral("N"), QString::fromLatin1(t.numero))
                     .set(QStringLiteral("V"), QDateTime(t.vencimento, QTime(0, 0)))
                     .set(QStringLiteral("VALOR"), t.valor)
                     .set(QStringLiteral("B"), t.baixado ? QVariant(QDateTime(QDate(2026, 3, 1), QTime(0, 0))) : QVariant()));
        // This invoice points to title 5003, and that link alone keeps C10-3 out of the pending
        // titles, since the title has no settlement date.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, SEQUENCIAL_TITULO_PAGAR) "
                            "VALUES (900, 1, 77, 'A', 5003)"));
    }

    // A box already holding something, so that what an exit empties shows.
    static ContratoImportacao cheio(const QString &contrato, const QString &parcela = QStringLiteral("X"))
    {
        ContratoImportacao k;
        k.contrato = contrato;
        k.descricao = QStringLiteral("antes");
        k.parcela = parcela;
        k.valor = QStringLiteral("9,99");
        k.vencimento = QStringLiteral("01/01/2026");
        k.numeroTitulo = QStringLiteral("N-ANTES");
        return k;
    }
};

TEST_F(ContratoImportacaoTest, LeavingTheContractShowsThePendingContractsDescriptionOfAnySupplier)
{
    // The supplier has to be given but need not own the contract: 11 belongs to 702 and still
    // shows its description to 701. Contracts 12 and 99 look alike from here: the description is
    // emptied while the typed number and the instalment data stay. Zero and "abc" empty the box
    // without a notice, and a missing supplier empties it with one.
    const struct
    {
        const char *titulo;
        QString contrato;
        // Zero stands for no supplier.
        double fornecedor;
        std::optional<QString> aviso;
        QString descricao;
        bool esvaziado; // contract, instalment, value and due date emptied
    } casos[] = {
        {"the supplier's contract", QStringLiteral("10"), 701, std::nullopt, QStringLiteral("MANUTENCAO"), false},
        {"another supplier's contract", QStringLiteral("11"), 701, std::nullopt, QStringLiteral("LIMPEZA"), false},
        {"nothing pending", QStringLiteral("12"), 701, std::nullopt, QString(), false},
        {"a contract that does not exist", QStringLiteral("99"), 701, std::nullopt, QString(), false},
        {"zero", QStringLiteral("0"), 701, std::nullopt, QString(), true},
        {"not a number", QStringLiteral("abc"), 701, std::nullopt, QString(), true},
        {"no supplier", QStringLiteral("10"), 0, QStringLiteral("É necessário informar o fornecedor!"), QString(), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        // A new box for each case, so nothing emptied by one row can make the next one pass.
        ContratoImportacao k = cheio(c.contrato);
        EXPECT_EQ(saiContrato(conn(), k, c.fornecedor), c.aviso);
        EXPECT_EQ(k.descricao, c.descricao);
        // The four fields start filled in each case, so an empty one was emptied by the call. They
        // go together, hence the single expected flag.
        EXPECT_EQ(k.contrato.isEmpty(), c.esvaziado);
        EXPECT_EQ(k.parcela.isEmpty(), c.esvaziado);
        EXPECT_EQ(k.valor.isEmpty(), c.esvaziado);
        EXPECT_EQ(k.vencimento.isEmpty(), c.esvaziado);
    }
}

TEST_F(ContratoImportacaoTest, LeavingTheInstalmentReadsTheContractsOpenTitleOfThatNumber)
{
    // The blanks around " C10-1 " are ignored in the search, and the title's 1500.00 comes back as
    // the text "1.500,00". A title that is not found gives no notice: the caller learns of it
    // through achou alone. Without a contract the title and value are emptied as for an empty
    // instalment, but a notice is returned too.
    const struct
    {
        const char *titulo;
        QString contrato, parcela;
        std::optional<QString> aviso;
        bool achou;
        QString vencimento, numeroTitulo, valor;
    } casos[] = {
        {"an open title", QStringLiteral("10"), QStringLiteral(" C10-1 "), std::nullopt, true, QStringLiteral("10/04/2026"), QStringLiteral("C10-1"),
         QStringLiteral("1.500,00")},
        // Nothing changes for a title settled, held by another invoice, or of another contract.
        {"a settled title", QStringLiteral("10"), QStringLiteral("C10-2"), std::nullopt, false, QStringLiteral("01/01/2026"), QStringLiteral("N-ANTES"),
         QStringLiteral("9,99")},
        {"a title another invoice holds", QStringLiteral("10"), QStringLiteral("C10-3"), std::nullopt, false, QStringLiteral("01/01/2026"),
         QStringLiteral("N-ANTES"), QStringLiteral("9,99")},
        {"another contract's title", QStringLiteral("10"), QStringLiteral("C11-1"), std::nullopt, false, QStringLiteral("01/01/2026"),
         QStringLiteral("N-ANTES"), QStringLiteral("9,99")},
        // An empty instalment empties the title and the value only.
        {"no instalment", QStringLiteral("10"), QStringLiteral("  "), std::nullopt, false, QStringLiteral("01/01/2026"), QString(), QString()},
        {"no contract", QString(), QStringLiteral("C10-1"), QStringLiteral("É necessário informar o contrato!"), false, QStringLiteral("01/01/2026"),
         QString(), QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        ContratoImportacao k = cheio(c.contrato, c.parcela);
        // Starts as the opposite of the expected answer, so the case fails if any path returns
        // without setting it.
        bool achou = !c.achou;
        EXPECT_EQ(saiParcela(conn(), k, &achou), c.aviso);
        EXPECT_EQ(achou, c.achou);
        // The due date keeps its old value in each case but the one that finds a title, even where
        // the title number and value are emptied.
        EXPECT_EQ(k.vencimento, c.vencimento);
        EXPECT_EQ(k.numeroTitulo, c.numeroTitulo);
        EXPECT_EQ(k.valor, c.valor);
    }
}

TEST_F(ContratoImportacaoTest, TheChosenInstalmentTakesItsTitleAndItsData)
{
    // The contract is already in the box, and the instalment starts as "X", which the chosen title
    // must replace.
    ContratoImportacao k = cheio(QStringLiteral("10"));
    bool achou = false;
    EXPECT_EQ(escolheParcela(conn(), k, 5001, &achou), std::nullopt);
    EXPECT_TRUE(achou);
    // The title is found by its sequence number, which the box then keeps. The instalment and the
    // title number both receive the title's own number, C10-1.
    EXPECT_DOUBLE_EQ(k.sequencialTitulo, 5001);
    EXPECT_EQ(k.parcela, QStringLiteral("C10-1"));
    EXPECT_EQ(k.numeroTitulo, QStringLiteral("C10-1"));
    EXPECT_EQ(k.vencimento, QStringLiteral("10/04/2026"));
    EXPECT_EQ(k.valor, QStringLiteral("1.500,00"));
    // A title gone meanwhile empties the instalment and its title.
    k = cheio(QStringLiteral("10"));
    // No title has this number. As with a typed instalment, that is no notice, just achou set to
    // false; it was true after the first call, so the false must come from this one.
    EXPECT_EQ(escolheParcela(conn(), k, 4242, &achou), std::nullopt);
    EXPECT_FALSE(achou);
    EXPECT_TRUE(k.parcela.isEmpty());
    EXPECT_TRUE(k.numeroTitulo.isEmpty());
    EXPECT_TRUE(k.valor.isEmpty());
}

TEST_F(ContratoImportacaoTest, TheLookUpsListTheSuppliersPendingContractsAndTheContractsOpenTitles)
{
    // Runs a look-up's statement with the parameters it carries, and joins the first two columns
    // of each row, such as "10 MANUTENCAO". Binding by the names in the look-up also checks that
    // they fit its statement.
    const auto lista = [&](const Pesquisa &p) {
        db::Params valores;
        for (const auto &[nome, valor] : p.parametros)
            valores.set(nome, valor, db::ParamType::Float);
        const db::ResultSet r = conn().query(p.sql, valores);
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.value(i, 0).toString() + QLatin1Char(' ') + r.value(i, 1).toString();
        return linhas;
    };
    // Contract 12 has nothing pending and 11 is another supplier's.
    EXPECT_EQ(lista(pesquisaContratos(701)), QStringList{QStringLiteral("10 MANUTENCAO")});
    // Comparing the whole list also proves what is left out: contract 10 has three titles, but
    // C10-2 is settled and C10-3 is held by invoice 900.
    EXPECT_EQ(lista(pesquisaParcelasContrato(10)), QStringList{QStringLiteral("5001 C10-1")});
}

} // namespace
