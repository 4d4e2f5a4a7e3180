// An entry item's CIAP instalments, its assets from the item save to the item's deletion, and the save of
// both as one transaction, on the backend under test.
#include "items/core/BemPatrimonio.h"
#include "items/core/CiapItem.h"
#include "items/core/DependentesItem.h"
#include "tests/items/core/ItemsFixture.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Messages.h"

#include <barrier>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace korva;
using namespace korva::items;
using korva::core::DialogScript;
using korva::core::mrOk;

namespace {

// Handed to the DialogScript objects below. ADD_FAILURE records a non-fatal failure, so the rest
// of the test still runs. The failure is reported at this line and not at the failing call, so the
// text has to tell what went wrong.
auto falhaPatrimonio = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// Asset control switched on (1), with operation A or T. The refusal test builds {0, ""} and {1,
// "R"} by hand to show where the instalment check does not apply.
const ControlePatrimonial operacaoA{1, QStringLiteral("A")};
const ControlePatrimonial operacaoT{1, QStringLiteral("T")};
// The ending shared by the wrong-count and the no-instalments messages, its leading line break
// included. The wrong-sum message ends in other words and is therefore written out in full where
// it is expected.
const QString verifiqueCiap = QStringLiteral("\r\nPor favor, verifique na aba CIAP dentro da aba Patrimônio!");

// The stored depreciation base (50) stays only while none of the four inputs changed; any one changed
// gives the average unit cost less the CIAP credit: 110 - 10 = 100. An unset base is always computed.
TEST(BaseDepreciacaoItem, KeptOnlyWhileNoInputChanged)
{
    struct Caso
    {
        const char *caso;
        double base;
        EntradasDepreciacaoBem entradas;
        double esperado;
    };
    // Only whether a pair differs matters here: 7 and 8 have nothing to do with the 110 and 10
    // passed below. Each row changes one pair alone, so an input left out of the comparison fails
    // under its own name.
    const AntesDepois igual{7, 7}, mudou{7, 8};
    const Caso casos[] = {
        {"nothing changed", 50, {igual, igual, igual, igual}, 50},
        {"unit value", 50, {mudou, igual, igual, igual}, 100},
        {"quantity", 50, {igual, mudou, igual, igual}, 100},
        {"CIAP credit", 50, {igual, igual, mudou, igual}, 100},
        {"average unit cost", 50, {igual, igual, igual, mudou}, 100},
        {"no base yet", 0, {igual, igual, igual, igual}, 100},
    };
    for (const Caso &k : casos)
        EXPECT_DOUBLE_EQ(BaseDepreciacaoItem(k.base, k.entradas, 110, 10), k.esperado) << k.caso;
}

TEST(MesParcelaCiap, CountsMonthsFromTheEntryDate)
{
    // The index counts from 0, so index 0 is the month of the entry itself. Index 47, the last of
    // 48 instalments, is 3 years and 11 months after November 2024, which is October 2028.
    const struct
    {
        QDate entrada;
        int indice;
        int ano;
        int mes;
    } casos[] = {
        {QDate(2024, 11, 20), 0, 2024, 11}, {QDate(2024, 11, 20), 1, 2024, 12}, {QDate(2024, 11, 20), 2, 2025, 1},
        {QDate(2024, 11, 20), 47, 2028, 10}, {QDate(2024, 1, 31), 1, 2024, 2}, // a short month keeps its own month
    };
    for (const auto &caso : casos) {
        // Only year and month are compared; which day the returned date falls on is left open.
        const QDate mes = MesParcelaCiap(caso.entrada, caso.indice);
        EXPECT_EQ(mes.year(), caso.ano) << caso.indice;
        EXPECT_EQ(mes.month(), caso.mes) << caso.indice;
    }
    EXPECT_EQ(ValorParcelaCiap(480, 48), 10);
    // A count of 0 must give 0 and not divide by it.
    EXPECT_EQ(ValorParcelaCiap(480, 0), 0) << "the empty entry of the list";
}

// Sets up invoice 10 of company 1 and gives the tests two ways to state an item. item() only
// builds the map that the functions under test take, while insereItem and parcela write rows
// directly, to stand for what was stored earlier. conta and codigosBens read back what a call left
// in the tables.
class PatrimonioItemTest : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the first insert, and the category goes in before the
        // invoice that names it as 910.
        ItemsDatabaseTest::SetUp();
        // An invoice of a category with asset operation A.
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"),
               {{"SEQUENCIAL_CATEGORIA_ENTRADA", 910}, {"CONTROLE_PATRIMONIAL", 1}, {"OPERACAO_CONTROLE_PATRIMONIAL", QStringLiteral("A")}});
        // The tests that list instalments pass this same entry date, 20 November 2024, so that the
        // months they expect belong to this invoice.
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 10}, {"CODIGO_EMPRESA", 1}, {"DATA_ENTRADA", QDate(2024, 11, 20)},
                                                          {"SEQUENCIAL_CATEGORIA_ENTRADA", 910}});
    }

    // Writes nothing to the database. CIAP is switched on, so a test that needs no instalments has
    // to set GERAR_CIAP_BEM to 0 itself. There is no CODIGO_BEM_INICIAL either; a test that
    // expects a certain first code adds it.
    QVariantMap item(double seq, double quantidade, double unitario, double credito, int parcelas)
    {
        return {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), seq},
                {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 10},
                {QStringLiteral("CODIGO_EMPRESA"), 1},
                {QStringLiteral("QUANTIDADE_UND"), quantidade},
                {QStringLiteral("VALOR_UNITARIO_ITEM"), unitario},
                {QStringLiteral("GERAR_CIAP_BEM"), 1},
                {QStringLiteral("VALOR_BASE_CIAP_BEM"), credito},
                {QStringLiteral("NUMERO_PARCELA_CIAP_BEM"), parcelas},
                {QStringLiteral("DESCRICAO_BEM"), QStringLiteral("EMPILHADEIRA")}};
    }

    // The item row as the general item save stores it (the asset columns come with the item's own save).
    void insereItem(double seq, double quantidade)
    {
        // Description and initial code stay null, so this insert alone does not yet make the
        // database produce serial-and-plate rows or assets.
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", seq}, {"SEQUENCIAL_NOTA_ENTRADA", 10}, {"QUANTIDADE_UND", quantidade}});
    }

    void parcela(double seq, int numero, double valor)
    {
        // The counter is static and runs on through all tests of the process, so ids do not start
        // again at 1 in each test. No test should expect a particular instalment id.
        static int id = 0;
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA_BEM_CIAP"),
               {{"ID_ITEM_ENTRADA_BEM_CIAP", ++id}, {"SEQUENCIAL_ITEM_ENTRADA", seq}, {"NUMERO_PARCELA", numero}, {"VALOR", valor}});
    }

    // Counts an item's rows in any table that has the SEQUENCIAL_ITEM_ENTRADA column. The table
    // name is put into the text because a table name cannot be a bound parameter, so pass literals
    // only; the key itself is bound.
    int conta(const char *tabela, double seq)
    {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_ITEM_ENTRADA = :S").arg(QLatin1String(tabela)),
                    db::Params{}.set(QStringLiteral("S"), seq, db::ParamType::Float))
            .toInt();
    }

    QList<int> codigosBens(double seq)
    {
        // Without the ORDER BY the database may return the rows in any order, and the tests
        // compare the list element by element. An item without assets gives an empty list.
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT CODIGO_BEM FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :S ORDER BY CODIGO_BEM"),
                                              db::Params{}.set(QStringLiteral("S"), seq, db::ParamType::Float));
        QList<int> codigos;
        for (int i = 0; i < rs.rowCount(); ++i)
            codigos << rs.value(i, 0).toInt();
        return codigos;
    }
};

TEST_F(PatrimonioItemTest, GeneratedInstalmentsAreListedByMonthAndMatchTheCredit)
{
    // No answer is queued: generating and checking a matching credit must stay silent, which the
    // last line of the test confirms.
    DialogScript dialogs(falhaPatrimonio);
    const QVariantMap a = item(1, 1, 5000, 480, 48);
    ASSERT_TRUE(GeraParcelasCiap(conn(), operacaoA, a, 0));
    // Reads the stored instalments back; the months come from the entry date passed here and are
    // not part of what parcela() stores.
    const std::vector<ParcelaCiap> parcelas = ParcelasCiap(conn(), 1, QDate(2024, 11, 20));
    // An ASSERT and not an EXPECT, because the loop below indexes the vector and would read past
    // its end if rows were missing.
    ASSERT_EQ(parcelas.size(), 48u);
    const std::pair<int, int> meses[] = {{2024, 11}, {2024, 12}, {2025, 1}};
    // Instalment numbers start at 1 while the month index starts at 0: i = 2 is instalment 3, two
    // months after November 2024, so January 2025.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parcelas[i].parcela, i + 1);
        EXPECT_EQ(std::make_pair(parcelas[i].ano, parcelas[i].mes), meses[i]);
        EXPECT_DOUBLE_EQ(parcelas[i].valor, 10.0);
    }
    EXPECT_TRUE(validaSomaParcelaCIAPBem(conn(), operacaoA, a));

    // An uneven credit: the last instalment takes what is left, so the sum still matches.
    const QVariantMap t = item(2, 1, 5000, 100, 3);
    ASSERT_TRUE(GeraParcelasCiap(conn(), operacaoT, t, 0));
    const std::vector<ParcelaCiap> terco = ParcelasCiap(conn(), 2, QDate(2024, 11, 20));
    ASSERT_EQ(terco.size(), 3u);
    // 100 / 3 is kept to four places, 33.3333. Two of these make 66.6666, which leaves 33.3334 for
    // the third. The tolerance of 1e-9 is far below that last place, so an instalment of 33.33333
    // would fail.
    EXPECT_NEAR(terco[0].valor, 33.3333, 1e-9);
    EXPECT_NEAR(terco[2].valor, 33.3334, 1e-9);
    EXPECT_TRUE(validaSomaParcelaCIAPBem(conn(), operacaoT, t));
    EXPECT_EQ(dialogs.shown().size(), 0u);
}

TEST_F(PatrimonioItemTest, InstalmentsThatDoNotMatchRefuseTheSave)
{
    // Item 1: 47 rows of 48 informed. Item 2: 48 rows whose sum is 0.0001 above the credit. Item 3: 0.00004
    // above, the same to four places. Item 4: no rows.
    for (int i = 1; i <= 47; ++i)
        parcela(1, i, 10);
    // The sum is 47 x 10 + 10.0001 = 480.0001, one unit in the fourth place too much, with the
    // right number of rows.
    for (int i = 1; i <= 48; ++i)
        parcela(2, i, i == 48 ? 10.0001 : 10);
    // The sum is 480.00004, which rounds to 480.0000 and so equals the credit.
    for (int i = 1; i <= 48; ++i)
        parcela(3, i, i == 48 ? 10.00004 : 10);
    DialogScript dialogs(falhaPatrimonio);
    // The count is judged before the sum: 47 rows of 10 make 470 and would fail the sum as well,
    // yet the message is the one about the number of instalments.
    dialogs.answer(mrOk, QStringLiteral("A quantidade de parcelas do CIAP não confere com o número de parcelas informado. ") + verifiqueCiap);
    EXPECT_FALSE(validaSomaParcelaCIAPBem(conn(), operacaoA, item(1, 1, 5000, 480, 48)));
    // Both amounts read 480,00 because the message shows two places while the comparison uses
    // four.
    dialogs.answer(mrOk, QStringLiteral("A Soma das parcelas do CIAP (R$ 480,00) não confere com o valor do Crédito (R$ 480,00). \r\n"
                                        "Por favor, verifique os valores na aba CIAP dentro da aba Patrimônio!"));
    EXPECT_FALSE(validaSomaParcelaCIAPBem(conn(), operacaoA, item(2, 1, 5000, 480, 48)));
    // No answer is queued for this call, since a difference below the fourth place must pass
    // without a message.
    EXPECT_TRUE(validaSomaParcelaCIAPBem(conn(), operacaoA, item(3, 1, 5000, 480, 48)));
    // No rows at all has a message of its own and is not reported as a wrong count.
    dialogs.answer(mrOk, QStringLiteral("As parcelas do CIAP não foram geradas. ") + verifiqueCiap);
    EXPECT_FALSE(validaSomaParcelaCIAPBem(conn(), operacaoA, item(4, 1, 5000, 480, 48)));
    // Not applicable: CIAP off, asset control off, operation R.
    QVariantMap semCiap = item(4, 1, 5000, 480, 48);
    // Item 4 was refused just above for having no instalments, so a pass here can only come from
    // the switch being off.
    semCiap[QStringLiteral("GERAR_CIAP_BEM")] = 0;
    EXPECT_TRUE(validaSomaParcelaCIAPBem(conn(), operacaoA, semCiap));
    // Item 1 was refused with operation A; here and in the next line the same item passes, and
    // nothing but the asset control setting differs.
    EXPECT_TRUE(validaSomaParcelaCIAPBem(conn(), ControlePatrimonial{0, QString()}, item(1, 1, 5000, 480, 48)));
    EXPECT_TRUE(validaSomaParcelaCIAPBem(conn(), ControlePatrimonial{1, QStringLiteral("R")}, item(1, 1, 5000, 480, 48)));
    // An answer still pending would mean that one of the expected messages was never shown.
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(PatrimonioItemTest, GenerationRefusesMissingNumberCreditAndACreditNotBelowTheUnitValue)
{
    // Each row breaks one rule and keeps the others, so the message tells which check refused. The
    // last row has the credit equal to the unit value, 1000 and 1000 with a quantity of 1: equal
    // is already too much.
    const struct
    {
        double unitario;
        double credito;
        int parcelas;
        const char *mensagem;
    } casos[] = {
        {5000, 480, 0, "O número de parcelas do CIAP deve ser informado. Por favor verifique!"},
        {5000, 0, 48, "O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!"},
        {5000, -1, 48, "O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!"},
        {1000, 1000, 48, "ATENÇÃO! O valor ICMS unitário do CIAP 1.000,00 (Aba Patrimônio) deve ser menor que o valor unitário do item 1.000,00"},
    };
    for (const auto &caso : casos) {
        // A fresh script for each case, so that a message missing in one case is counted there and
        // does not carry over into the next.
        DialogScript dialogs(falhaPatrimonio);
        dialogs.answer(mrOk, QString::fromUtf8(caso.mensagem));
        EXPECT_FALSE(GeraParcelasCiap(conn(), operacaoA, item(1, 1, caso.unitario, caso.credito, caso.parcelas), 0)) << caso.mensagem;
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // The four refused calls above all used item 1, so a single count covers them.
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM_CIAP", 1), 0) << "nothing written";
}

TEST_F(PatrimonioItemTest, TwoClerksSavingAssetsAtOnceNeverGetTheSameCode)
{
    // Two clerks save one new asset item each at the same moment, each on a session of their own, in 5 rounds
    // per way. The register starts with asset 40, so the code both windows propose is 41. (SQLite's write lock
    // makes the two saves serial; PostgreSQL lets them overlap.)
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1}, {"CODIGO_BEM", 40}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 99}});
    struct Via
    {
        const char *nome;
        bool codigoProposto; // the item row carries the proposed code and the database makes the asset from it
        int bensPorRodada;   // assets made per round by the two saves
    };
    // In the first way each save takes a code of its own, so a round adds two assets. In the
    // second both items carry the same proposed code; the first save gets the asset, and the other
    // item is stored without one, so a round adds one.
    const Via vias[] = {
        {"the item save hands out the next code", false, 2},
        {"the database makes the asset of the proposed code once", true, 1},
    };
    // Item keys start well away from 99, the item of the asset inserted above, and each round uses
    // up two of them.
    double seq = 1000;
    for (const Via &via : vias) {
        SCOPED_TRACE(via.nome);
        // Both threads add to this list, so they do it under the mutex. It is read only after they
        // have been joined.
        QStringList erros;
        std::mutex m;
        for (int rodada = 0; rodada < 5; ++rodada) {
            // Read once before the threads start, so both items carry the very same code, as two
            // windows opened at the same time would. Only the second way uses it.
            const double proposto = ProximoCodigoBem(conn());
            // Counts the whole register while the check below counts company 1 alone. The two
            // agree because this test makes no asset for another company.
            const int antes = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.BEM")).toInt();
            // Lets both threads go on only when each has its connection open, so the time it takes
            // to connect does not push the saves apart. It is made anew for each round.
            std::barrier juntos(2);
            // Captures by reference, which holds because both threads are joined before the
            // round's variables go out of scope.
            auto clerk = [&](double item) {
                try {
                    // Each clerk needs a connection of its own: on a shared one the two saves
                    // would not be separate transactions.
                    auto c = test::openAgain(settings());
                    juntos.arrive_and_wait();
                    db::Transaction t(*c);
                    if (via.codigoProposto) {
                        // The row already carries the description and the proposed code, so
                        // writing it is enough for the database to make the asset; GerarBem is not
                        // called in this way.
                        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE_UND, "
                                                  "DESCRICAO_BEM, CODIGO_BEM_INICIAL) VALUES (:I, 10, 1, 'EMPILHADEIRA', :C)"),
                                   {{QStringLiteral("I"), item}, {QStringLiteral("C"), proposto}});
                    } else {
                        // This row carries neither description nor code, so the database makes
                        // nothing from it and the asset comes from GerarBem alone, inside the same
                        // transaction.
                        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE_UND) "
                                                  "VALUES (:I, 10, 1)"),
                                   {{QStringLiteral("I"), item}});
                        QVariantMap dados = {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item}, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 10},
                                             {QStringLiteral("CODIGO_EMPRESA"), 1}, {QStringLiteral("QUANTIDADE_UND"), 1},
                                             {QStringLiteral("DESCRICAO_BEM"), QStringLiteral("EMPILHADEIRA")}};
                        GerarBem(*c, operacaoA, dados);
                    }
                    // Keeps the transaction open a little after its work is done, so the other
                    // clerk meets uncommitted codes. Without the pause one save could finish
                    // before the other had begun, and the round would prove nothing.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    t.commit();
                } catch (const std::exception &e) {
                    // An exception that left the thread function would end the whole test program,
                    // so its text is kept and reported after the rounds.
                    std::lock_guard<std::mutex> trava(m);
                    erros << QString::fromUtf8(e.what());
                }
            };
            std::thread a(clerk, seq), b(clerk, seq + 1);
            a.join();
            b.join();
            seq += 2;
            // The two counts are equal only when no code repeats: codes 41, 42, 42 would give 3
            // and 2.
            const db::ResultSet r = conn().query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CODIGO_BEM) FROM KORVA_FIS.BEM WHERE CODIGO_EMPRESA = 1"));
            EXPECT_EQ(r.value(0, 0).toInt(), antes + via.bensPorRodada) << "round " << rodada;
            EXPECT_EQ(r.value(0, 1).toInt(), r.value(0, 0).toInt()) << "round " << rodada << ": a code given twice";
        }
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(PatrimonioItemTest, AssetCodesAreProposedAndCheckedWithinTheCompany)
{
    EXPECT_EQ(ProximoCodigoBem(conn()), 1) << "an empty register";
    // Code 40 belongs to company 2 and code 7 to company 1. The proposal looks at both, while the
    // check of a typed code and the search for an asset stay within one company.
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1}, {"CODIGO_BEM", 40}, {"CODIGO_EMPRESA", 2}, {"SEQUENCIAL_ITEM_ENTRADA", 99}});
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 2}, {"CODIGO_BEM", 7}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 98}});
    EXPECT_EQ(ProximoCodigoBem(conn()), 41) << "over every company";
    DialogScript dialogs(falhaPatrimonio);
    dialogs.answer(mrOk, QStringLiteral("O Código do Bem informado já existe! Por favor verifique"));
    // The arguments are the code, the company and the item asking. Item 98 owns asset 7, so the
    // same code is refused to item 5 and accepted for item 98.
    EXPECT_FALSE(VerificaCodigoBemInicial(conn(), 7, 1, 5));
    EXPECT_TRUE(VerificaCodigoBemInicial(conn(), 7, 1, 98)) << "the item's own asset";
    EXPECT_TRUE(VerificaCodigoBemInicial(conn(), 40, 1, 5)) << "another company's asset";
    // Returns the ID_BEM, here 2, and not the code. It gives 0 when the company has no asset with
    // that code, even if another company has one.
    EXPECT_EQ(BuscaIdBem(conn(), 7, 1), 2);
    EXPECT_EQ(BuscaIdBem(conn(), 40, 1), 0);
}

TEST_F(PatrimonioItemTest, NewItemCreatesItsAssetsAndTheirDeletionLeavesNothing)
{
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1}, {"CODIGO_BEM", 40}, {"CODIGO_EMPRESA", 2}, {"SEQUENCIAL_ITEM_ENTRADA", 99}});
    // Item 1: a free initial code. Item 2: a code another company's asset holds, moved on at the save.
    const struct
    {
        double seq;
        double codigoInicial;
        QList<int> codigos;
    } casos[] = {{1, 7, {7, 8, 9}}, {2, 40, {41, 42, 43}}};
    for (const auto &caso : casos) {
        insereItem(caso.seq, 3);
        QVariantMap i = item(caso.seq, 3, 5000, 480, 48);
        i[QStringLiteral("CODIGO_BEM_INICIAL")] = caso.codigoInicial;
        PatrimonioLotesItem dependentes(operacaoA, false);
        // 48 rows of 10 make up the credit of 480; without them the CIAP check would refuse the
        // save before any asset was made.
        for (int n = 1; n <= 48; ++n)
            parcela(caso.seq, n, 10);
        // The item save passed in does nothing, because insereItem has already stored the row. The
        // flag true marks the item as new.
        ASSERT_TRUE(GravaItemComDependentes(conn(), dependentes, i, true, [](QVariantMap &) {}));
        EXPECT_EQ(codigosBens(caso.seq), caso.codigos);
        // The save writes the code it really used back into the caller's map, and the query below
        // checks the stored row too. For item 2 both must have changed from 40 to 41.
        EXPECT_EQ(i.value(QStringLiteral("CODIGO_BEM_INICIAL")).toInt(), caso.codigos.front());
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CODIGO_BEM_INICIAL FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :S"),
                                db::Params{}.set(QStringLiteral("S"), caso.seq, db::ParamType::Float))
                      .toInt(),
                  caso.codigos.front());
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :S AND ID_BEM IS NOT NULL"),
                              db::Params{}.set(QStringLiteral("S"), caso.seq, db::ParamType::Float))
                      .toInt(),
                  3)
            << "each serial-and-plate row names its asset";
    }
    // A changed item refreshes the asset of its initial code.
    QVariantMap alterado = item(1, 3, 5000, 480, 48);
    alterado[QStringLiteral("CODIGO_BEM_INICIAL")] = 7;
    alterado[QStringLiteral("DESCRICAO_BEM")] = QStringLiteral("TRATOR");
    PatrimonioLotesItem dependentes(operacaoA, false);
    // With the flag false the three assets are not made again. Only the asset holding the initial
    // code, 7, takes the new description; asset 8 keeps the old one.
    ASSERT_TRUE(GravaItemComDependentes(conn(), dependentes, alterado, false, [](QVariantMap &) {}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.BEM WHERE CODIGO_BEM = 7")).toString(), QStringLiteral("TRATOR"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.BEM WHERE CODIGO_BEM = 8")).toString(), QStringLiteral("EMPILHADEIRA"));

    // Deleting item 1 takes its assets, instalments and lots; item 2 and the other company's asset stay.
    insert(QStringLiteral("KORVA_MAT.LOTE_VALIDADE"), {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 1}, {"QUANTIDADE", 3}});
    dependentes.exclui(conn(), 1);
    EXPECT_EQ(conta("KORVA_FIS.BEM", 1), 0);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM_CIAP", 1), 0);
    EXPECT_EQ(conta("KORVA_MAT.LOTE_VALIDADE", 1), 0);
    EXPECT_EQ(codigosBens(2), (QList<int>{41, 42, 43}));
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM_CIAP", 2), 48);
    EXPECT_EQ(conta("KORVA_FIS.BEM", 99), 1);
}

TEST_F(PatrimonioItemTest, ItemSaveAndItsAssetsAreOneTransaction)
{
    // The item save holds its own nested transaction and commits it, as the invoice's save does; the
    // assets fail afterwards: neither the item row nor any asset remains.
    class FalhaAposBens : public PatrimonioLotesItem
    {
    public:
        using PatrimonioLotesItem::PatrimonioLotesItem;
        // Lets the real save finish before throwing, so that there are assets and rows to undo
        // when the error arrives.
        void grava(db::Connection &c, QVariantMap &i, bool inserindo) override
        {
            PatrimonioLotesItem::grava(c, i, inserindo);
            throw std::runtime_error("falha");
        }
    };
    const auto gravaItem = [this](QVariantMap &) {
        // This commit must not be final: the transaction around the whole save still decides, and
        // its rollback has to take the item row away as well.
        db::Transaction interna(conn());
        insereItem(1, 2);
        interna.commit();
    };
    QVariantMap i = item(1, 2, 5000, 0, 0);
    // With CIAP off the missing instalments do not refuse the save, so it gets as far as the
    // failure being tested.
    i[QStringLiteral("GERAR_CIAP_BEM")] = 0;
    i[QStringLiteral("CODIGO_BEM_INICIAL")] = 5;
    FalhaAposBens falha(operacaoA, false);
    EXPECT_THROW(GravaItemComDependentes(conn(), falha, i, true, gravaItem), std::runtime_error);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA", 1), 0);
    EXPECT_EQ(conta("KORVA_FIS.BEM", 1), 0);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM", 1), 0);

    // A refused check writes nothing at all.
    QVariantMap comCiap = item(1, 2, 5000, 480, 48);
    PatrimonioLotesItem dependentes(operacaoA, false);
    DialogScript dialogs(falhaPatrimonio);
    dialogs.answer(mrOk, QStringLiteral("As parcelas do CIAP não foram geradas. ") + verifiqueCiap);
    bool gravou = false;
    // The check runs before the item save is called, so the flag stays false and there is nothing
    // to roll back.
    EXPECT_FALSE(GravaItemComDependentes(conn(), dependentes, comCiap, true, [&gravou](QVariantMap &) { gravou = true; }));
    EXPECT_FALSE(gravou);

    // The same map and the same item save now succeed with key 1, which shows that the failed
    // attempt left no row behind. Quantity 2 from code 5 gives assets 5 and 6.
    EXPECT_TRUE(GravaItemComDependentes(conn(), dependentes, i, true, gravaItem));
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA", 1), 1);
    EXPECT_EQ(codigosBens(1), (QList<int>{5, 6}));
}

// What the database makes of a stored item when its row is written (an intermediate save or a change):
// the serial-and-plate rows for its stock quantity when it has none, and its assets from a free initial
// code when it has none. Another item's asset (company 2) holds code 30; invoice 11 has no asset control.
TEST_F(PatrimonioItemTest, TheDatabaseMakesAStoredItemsRowsAndAssetsFromItsRow)
{
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1}, {"CODIGO_BEM", 30}, {"CODIGO_EMPRESA", 2}, {"SEQUENCIAL_ITEM_ENTRADA", 99}});
    insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 911}, {"CONTROLE_PATRIMONIAL", 0}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 11}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 911}});
    // linhasAntes is the number of serial-and-plate rows inserted beforehand, linhas the number
    // expected after the update. The two results are independent: the row already there in the
    // fourth case is not topped up to the quantity of 2, yet two assets are still made. Code 30
    // counts as taken although its owner is in another company.
    const struct
    {
        const char *caso;
        double seq;
        double nota;
        QVariant codigoInicial;
        int linhasAntes;
        int linhas;
        QList<int> codigos;
    } casos[] = {
        {"a free code", 1, 10, 20, 0, 2, {20, 21}},
        {"no code yet", 2, 10, QVariant(), 0, 2, {}},
        {"a code another item's asset holds", 3, 10, 30, 0, 2, {}},
        {"rows already there", 4, 10, 50, 1, 1, {50, 51}},
        {"no asset control", 5, 11, 60, 0, 0, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"),
               {{"SEQUENCIAL_ITEM_ENTRADA", caso.seq}, {"SEQUENCIAL_NOTA_ENTRADA", caso.nota}, {"QUANTIDADE_UND", 2}, {"VALOR_UNITARIO_ITEM", 900}});
        for (int l = 0; l < caso.linhasAntes; ++l)
            insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA_BEM"), {{"ID_ITEM_ENTRADA_BEM", 500 + l}, {"SEQUENCIAL_ITEM_ENTRADA", caso.seq}});
        // Inserting the item alone makes nothing; the update that brings in description and code
        // is what sets the database to work.
        EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM", caso.seq), caso.linhasAntes) << "nothing while the item carries no asset data";
        // The parameter type is given explicitly because the second case binds an empty value,
        // which says nothing about its own type.
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET DESCRICAO_BEM = 'PRENSA', CODIGO_BEM_INICIAL = :C WHERE SEQUENCIAL_ITEM_ENTRADA = :S"),
                       db::Params{}.set(QStringLiteral("C"), caso.codigoInicial, db::ParamType::Float).set(QStringLiteral("S"), caso.seq, db::ParamType::Float));
        EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM", caso.seq), caso.linhas);
        EXPECT_EQ(codigosBens(caso.seq), caso.codigos);
    }
    // The assets carry the item's data and company, and the item's rows name them; a second write of the
    // row makes nothing more.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 1 AND DESCRICAO = 'PRENSA' "
                                           "AND CODIGO_EMPRESA = 1 AND VALOR_AQUISICAO = 900"))
                  .toInt(),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 1 AND ID_BEM IS NOT NULL")).toInt(), 2);
    // The item now has rows and assets, so writing it again must add none: still codes 20 and 21,
    // and two rows.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET DESCRICAO_BEM = 'PRENSA HIDRAULICA' WHERE SEQUENCIAL_ITEM_ENTRADA = 1"));
    EXPECT_EQ(codigosBens(1), (QList<int>{20, 21}));
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM", 1), 2);
}

// An intermediate save of a new item runs neither the CIAP check nor the item save's asset generation: the
// code another company's asset holds stays on the item and no asset is made for it; the item's own save,
// a change of the stored row, then moves it on and makes the assets.
TEST_F(PatrimonioItemTest, AnIntermediateSaveLeavesTheAssetsToTheItemSave)
{
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1}, {"CODIGO_BEM", 40}, {"CODIGO_EMPRESA", 2}, {"SEQUENCIAL_ITEM_ENTRADA", 99}});
    insereItem(1, 3);
    QVariantMap i = item(1, 3, 5000, 480, 48);
    i[QStringLiteral("CODIGO_BEM_INICIAL")] = 40;
    GravacaoIntermediariaItem intermediaria(false);
    // No instalments exist yet, so the item's own save would be refused at this point; the
    // intermediate one must go through.
    ASSERT_TRUE(GravaItemComDependentes(conn(), intermediaria, i, true, [](QVariantMap &) {})) << "no instalments yet, and no message";
    // Unlike the item's own save, this one leaves the taken code 40 in the map.
    EXPECT_EQ(i.value(QStringLiteral("CODIGO_BEM_INICIAL")).toInt(), 40);
    EXPECT_EQ(codigosBens(1), QList<int>{});
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM", 1), 3) << "the stored item's rows, from the database";

    // Needed now because the save that follows does run the CIAP check against the credit of 480.
    for (int n = 1; n <= 48; ++n)
        parcela(1, n, 10);
    // The item's own save is then a change of the stored row, as the window makes it.
    PatrimonioLotesItem dependentes(operacaoA, false);
    // The flag is false, yet the assets are made, because the item has none so far. What counts is
    // whether assets exist, not whether the row is new.
    ASSERT_TRUE(GravaItemComDependentes(conn(), dependentes, i, false, [](QVariantMap &) {}));
    EXPECT_EQ(codigosBens(1), (QList<int>{41, 42, 43}));
    EXPECT_EQ(i.value(QStringLiteral("CODIGO_BEM_INICIAL")).toInt(), 41);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CODIGO_BEM_INICIAL FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 1")).toInt(), 41)
        << "the stored row names the code its assets took";
    // Still the three rows the database made earlier; the item's save uses them and adds no second
    // set.
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM", 1), 3);

    // A later save changes the assets it made and makes no more.
    i[QStringLiteral("DESCRICAO_BEM")] = QStringLiteral("PRENSA HIDRAULICA");
    ASSERT_TRUE(GravaItemComDependentes(conn(), dependentes, i, false, [](QVariantMap &) {}));
    EXPECT_EQ(codigosBens(1), (QList<int>{41, 42, 43}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.BEM WHERE CODIGO_BEM = 41")).toString(), QStringLiteral("PRENSA HIDRAULICA"));
}

TEST_F(PatrimonioItemTest, LocationRowsGiveTheirCostObjectToTheNextAssets)
{
    // Four assets for location rows that ask for 3 + 2 = 5. The first row fills assets 1 to 3 with
    // cost object 11, and the second finds only asset 4 left for its 22, so its other unit goes to
    // no asset.
    for (int b = 1; b <= 4; ++b)
        insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", b}, {"CODIGO_BEM", b}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 1}});
    insert(QStringLiteral("KORVA_FIS.LOCALIZACAO_BEM"), {{"ID_LOCALIZACAO_BEM", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 1}, {"CODIGO_OBJETO_CUSTO", 11}, {"QUANTIDADE", 3}});
    insert(QStringLiteral("KORVA_FIS.LOCALIZACAO_BEM"), {{"ID_LOCALIZACAO_BEM", 2}, {"SEQUENCIAL_ITEM_ENTRADA", 1}, {"CODIGO_OBJETO_CUSTO", 22}, {"QUANTIDADE", 2}});
    AtribuiObjetoCustoBens(conn(), 1);
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIS.BEM ORDER BY ID_BEM"));
    QList<int> objetos;
    for (int i = 0; i < rs.rowCount(); ++i)
        objetos << rs.value(i, 0).toInt();
    EXPECT_EQ(objetos, (QList<int>{11, 11, 11, 22}));

    DialogScript dialogs(falhaPatrimonio);
    dialogs.answer(mrOk, QStringLiteral("A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "));
    // The first argument is the sum of the location rows, the second the purchased quantity. 5
    // over 4 is refused, a sum equal to the quantity passes, and so does a sum of 0 when no
    // quantity is known.
    EXPECT_FALSE(VerificaSomaLocalizacao(5, 4));
    EXPECT_TRUE(VerificaSomaLocalizacao(4, 4));
    EXPECT_TRUE(VerificaSomaLocalizacao(0, QVariant()));
}

TEST(DepreciacaoBem, LifeFromTheRate)
{
    // 100 / 20 gives 5. A rate of 0 gives a life of 0 and is not used as a divisor.
    EXPECT_EQ(VidaUtilPorTaxa(20), 5);
    EXPECT_EQ(VidaUtilPorTaxa(0), 0) << "a typed rate of 0";
}

} // namespace
