/*
 * Exercises the incoming-invoice list from search text to the rows shown, plus the rules and
 * database routines behind its actions. The database-backed tests start on a fresh database seeded
 * with invoices, and numeros() runs the same steps for them: prepare the query, apply the search,
 * then company, situations and period, open it and collect the invoice numbers. The other tests
 * need no database and check values directly: SQL text with its bound value, marker replacement,
 * situation letters, colours, the cancelled check and the print steps.
 */
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/NotaEntradaLista.h"
#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <set>

using namespace korva::entry_invoice;
using namespace korva::test;

using namespace korva;

namespace {

// The record query on "Data_Base" over the invoices of NotaEntradaFixture.h, opened the way the list
// window opens it.
class NotaEntradaListaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The connection has to exist first: attach() receives its raw pointer, and conn(), used
        // for the inserts, dereferences it.
        m_db = test::freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(m_db.connection.get());
        test::insereNotasDaLista(conn());
    }
    void TearDown() override
    {
        // Release runs opposite to set-up: the query first, then the Database that was given the
        // raw connection pointer, and the connection itself last.
        lista.reset();
        database.reset();
        m_db = {};
    }

    // The numbers the list shows for a search on company `empresa` with the situations checked as given
    // and the period 19/01/2026 to 20/03/2026.
    std::set<qint64> numeros(const std::optional<CondicaoPesquisa> &condicao, bool porChave, double empresa = 1,
                             std::array<bool, kFiltrosSituacao> marcadas = {true, true, true, false, false, false, true, true})
    {
        // A new query for each call keeps the SQL and parameters of one case from reaching the
        // next, which matters to the tests that call this in a loop.
        lista = std::make_unique<dataset::Query>();
        PreparaNotaEntradaLista(*lista);
        // The text is taken after the statement is prepared and before the search is applied,
        // because aplicaPesquisa builds its result from an untouched original that still has its
        // markers.
        const QString original = lista->SQL().Text();
        aplicaPesquisa(*lista, original, condicao, CondicoesFaixaNotaEntrada(empresa, porChave));
        EmpresaNotaEntradaLista(*lista, empresa);
        aplicaSituacoes(*lista, marcadas, porChave);
        // The key flag goes to the situations, the period and the range conditions alike. When it
        // is true, neither the checked situations nor these dates narrow the result, so 1009,
        // dated before the period, can be found by its key.
        PeriodoNotaEntradaLista(*lista, QDate(2026, 1, 19), QDate(2026, 3, 20), porChave);
        lista->Open();
        // A set makes the comparison independent of row order; it tells which numbers appear, not
        // how many rows carry them.
        std::set<qint64> out;
        for (lista->First(); !lista->Eof(); lista->Next())
            out.insert(lista->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger());
        return out;
    }
    // Counts the whole table past the list's filters, so invoices of another company, period or
    // situation are included.
    qint64 notas() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toLongLong(); }

    db::Connection &conn() { return *m_db.connection; }
    std::unique_ptr<db::Database> database;
    std::unique_ptr<dataset::Query> lista;

private:
    // Declared after the query and the Database, so implicit destruction would drop it before
    // them; the explicit resets in TearDown give the order that is needed.
    test::FreshDatabase m_db;
};

// Every field of the search bar finds by its own column on both backends, with the operators that
// matter for it; quotes and SQL in the text are searched for as text.
TEST_F(NotaEntradaListaTest, EachSearchFieldFindsByItsColumn)
{
    using C = CampoPesquisa;
    using O = OperadorPesquisa;
    // Expected sets are what remains after company 1, the period and the default situations. "00"
    // is also part of 1004, 1005 and 1006, but their situations are unchecked by default, and 1010
    // belongs to company 2. The two key cases return 1004 and 1009 because a key search skips
    // situations and period.
    const CasoPesquisa cases[] = {
        {"number equal", C::Documento, O::Igual, QStringLiteral("1002"), {1002}},
        {"number containing", C::Documento, O::Contendo, QStringLiteral("00"), {1001, 1002, 2003, 1007, 1008}},
        {"number starting", C::Documento, O::Iniciado, QStringLiteral("20"), {2003}},
        {"number ending", C::Documento, O::Finalizado, QStringLiteral("7"), {1007}},
        {"number greater", C::Documento, O::Maior, QStringLiteral("1007"), {1008, 2003}},
        {"number not equal", C::Documento, O::Diferente, QStringLiteral("1001"), {1002, 2003, 1007, 1008}},
        {"formatted key of a cancelled invoice", C::ChaveAcesso, O::Igual,
         QStringLiteral("3526.0304.2520.1100.0110.5500.1000.0010.0410.0001.0040"), {1004}},
        {"key of an invoice before the period", C::ChaveAcesso, O::Igual, kChave109, {1009}},
        {"supplier code", C::CodigoEmitente, O::Igual, QStringLiteral("702"), {1002, 1007, 1008}},
        {"customer code of an invoice without supplier", C::CodigoEmitente, O::Igual, QStringLiteral("801"), {2003}},
        {"supplier code containing", C::CodigoEmitente, O::Contendo, QStringLiteral("70"), {1001, 1002, 1007, 1008}},
        {"formatted CNPJ", C::CpfCnpjEmitente, O::Igual, QStringLiteral("04.252.011/0001-10"), {1001}},
        {"customer CPF", C::CpfCnpjEmitente, O::Iniciado, QStringLiteral("123.456"), {2003}},
        {"name with an apostrophe", C::NomeEmitente, O::Contendo, QStringLiteral("D'OESTE"), {1001}},
        {"name that is SQL", C::NomeEmitente, O::Contendo, QStringLiteral("'; DELETE FROM KORVA_MAT.NOTA_ENTRADA; --"), {1002, 1007, 1008}},
        {"SQL that would widen the search", C::NomeEmitente, O::Igual, QStringLiteral("X' OR '1'='1"), {}},
        {"customer name", C::NomeEmitente, O::Iniciado, QStringLiteral("ACOUGUE"), {2003}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.title);
        // A blank text would give no condition at all and list everything in range, hence the
        // check that a condition came back before it is used.
        const std::optional<CondicaoPesquisa> c = montaCondicao(AbaPesquisa::NotasEntrada, k.campo, k.operador, k.texto);
        ASSERT_TRUE(c.has_value());
        EXPECT_FALSE(c->sql.contains(k.texto.trimmed())) << "the value is bound, never written into the statement";
        // Only access-key cases pass true, so the other fields are tested with situations and
        // period in force.
        EXPECT_EQ(numeros(c, k.campo == C::ChaveAcesso), k.esperado);
    }
    // The seed holds ten invoices, 1001, 1002, 2003 and 1004 to 1010; the count still being ten
    // shows that the DELETE in a search text was not executed.
    EXPECT_EQ(notas(), 10);
}

// "<Todas>" (0) lists every company the user may see; the list's own company and period conditions
// change nothing of what the record statement selects.
TEST_F(NotaEntradaListaTest, CompanyAndPeriod)
{
    // Without a search, 1004 to 1006 drop out by situation, 1009 by period and 1010 by company.
    EXPECT_EQ(numeros(std::nullopt, false, 1), (std::set<qint64>{1001, 1002, 2003, 1007, 1008}));
    EXPECT_EQ(numeros(std::nullopt, false, 2), (std::set<qint64>{1010}));
    // Zero gives exactly the union of the two results above, so it switches the company condition
    // off instead of looking for a company numbered 0.
    EXPECT_EQ(numeros(std::nullopt, false, 0), (std::set<qint64>{1001, 1002, 2003, 1007, 1008, 1010}));
}

TEST_F(NotaEntradaListaTest, SituationFiltersSelectTheirLetters)
{
    auto so = [](int i) {
        // The empty braces set the whole array to false; without them the other entries would be
        // indeterminate.
        std::array<bool, kFiltrosSituacao> m{};
        m[i] = true;
        return m;
    };
    // The position in the array picks the situation, so the order of these rows is part of what is
    // tested. With nothing checked the list is empty, not unfiltered. With all checked, 1009 and
    // 1010 still stay out, by period and company.
    const struct
    {
        const char *title;
        std::array<bool, kFiltrosSituacao> marcadas;
        std::set<qint64> esperado;
    } cases[] = {
        {"Abertas", so(0), {1001}},      {"Advertências", so(1), {1002}}, {"Divergentes", so(2), {2003}},
        {"Canceladas", so(3), {1004}},   {"Denegadas", so(4), {1005}},    {"Fechadas", so(5), {1006}},
        {"Ag. Análise", so(6), {1007}},  {"Analisado", so(7), {1008}},    {"none", {}, {}},
        {"all", {true, true, true, true, true, true, true, true}, {1001, 1002, 2003, 1004, 1005, 1006, 1007, 1008}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.title);
        EXPECT_EQ(numeros(std::nullopt, false, 1, k.marcadas), k.esperado);
    }
    // A search by access key takes every situation and no period.
    const auto chave = montaCondicao(AbaPesquisa::NotasEntrada, CampoPesquisa::ChaveAcesso, OperadorPesquisa::Igual, kChave104);
    // No situation is checked here, which would empty an ordinary search, yet the cancelled 1004
    // is found through its key.
    EXPECT_EQ(numeros(chave, true, 1, {}), (std::set<qint64>{1004}));
}

TEST(NotaEntradaPesquisaTest, ConditionsBindTheValueWithItsType)
{
    using C = CampoPesquisa;
    using O = OperadorPesquisa;
    using A = AbaPesquisa;
    // Shows how text becomes a bound value. Numbers are trimmed and bound as integers, or as a
    // double when they have a decimal comma: "4,5" gives 4.5. Keys and CNPJs lose their
    // punctuation, so "12.34-5" ending gives "%12345". The LIKE wildcards go into the value, not
    // the SQL, and a containing search on the number casts the column to text. The tab decides the
    // column: the document is N.NOTA_ENTRADA in one and N.NUMERO_DOCUMENTO in another.
    const struct
    {
        A aba;
        C campo;
        O operador;
        const char *texto;
        const char *sql;
        QVariant valor;
    } cases[] = {
        {A::NotasEntrada, C::Documento, O::Igual, " 42 ", " AND N.NOTA_ENTRADA = :PESQUISA", QVariant(qlonglong(42))},
        {A::NotasEntrada, C::Documento, O::MenorIgual, "4,5", " AND N.NOTA_ENTRADA <= :PESQUISA", QVariant(4.5)},
        {A::NotasEntrada, C::Documento, O::Contendo, "42", " AND CAST(N.NOTA_ENTRADA AS VARCHAR(40)) LIKE :PESQUISA", QStringLiteral("%42%")},
        {A::NotasEntrada, C::ChaveAcesso, O::Finalizado, "12.34-5", " AND N.CHAVE_ACESSO_NFE LIKE :PESQUISA", QStringLiteral("%12345")},
        {A::NotasEntrada, C::NomeEmitente, O::Iniciado, "O'B", " AND CASE WHEN FO.CGC IS NULL THEN CL.RAZAO_SOCIAL ELSE FO.RAZAO_SOCIAL END LIKE :PESQUISA",
         QStringLiteral("O'B%")},
        {A::NotasEntrada, C::CodigoEmitente, O::Igual, "7",
         " AND (N.CODIGO_FORNECEDOR = :PESQUISA OR N.CODIGO_CLIENTE = :PESQUISA) AND CASE WHEN FO.CGC IS NULL THEN N.CODIGO_CLIENTE ELSE "
         "N.CODIGO_FORNECEDOR END = :PESQUISA",
         QVariant(qlonglong(7))},
        {A::ImportacaoXml, C::CpfCnpjEmitente, O::Diferente, "1.2", " AND MDE.CNPJ_EMITENTE <> :PESQUISA", QStringLiteral("12")},
        {A::ImportacaoXml, C::CodigoEmitente, O::Maior, "3", " AND COALESCE(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) > :PESQUISA", QVariant(qlonglong(3))},
        {A::MultiCte, C::Documento, O::Igual, "9", " AND N.NUMERO_DOCUMENTO = :PESQUISA", QVariant(qlonglong(9))},
        {A::MultiCte, C::ChaveAcesso, O::Contendo, "77", " AND I.CTE_CHAVE_ACESSO LIKE :PESQUISA", QStringLiteral("%77%")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.sql);
        const std::optional<CondicaoPesquisa> c = montaCondicao(k.aba, k.campo, k.operador, QString::fromUtf8(k.texto));
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->sql, QString::fromUtf8(k.sql));
        EXPECT_EQ(c->valor, k.valor);
        // Compared separately because QVariant can treat an integer and a double of equal value as
        // equal, which would hide a change of the bound type.
        EXPECT_EQ(c->valor.typeId(), k.valor.typeId());
    }
    // Blank input means no search and raises no error, unlike malformed input below.
    EXPECT_FALSE(montaCondicao(A::NotasEntrada, C::Documento, O::Igual, QStringLiteral("   ")).has_value());
    for (const auto &[campo, nome] : {std::pair{C::Documento, "Documento"}, {C::CodigoEmitente, "Código Emitente"}}) {
        try {
            // "12A" must be rejected whole, not read as 12. The line after it is reached only when
            // nothing is thrown.
            montaCondicao(A::NotasEntrada, campo, O::Igual, QStringLiteral("12A"));
            ADD_FAILURE() << "a letter in a number field is refused";
        } catch (const PesquisaInvalida &e) {
            // The message carries the field's display name, accent included, not the enumerator's
            // name.
            EXPECT_EQ(e.mensagem, QStringLiteral("Conteúdo digitado é inválido para pesquisar o campo \"%1\".").arg(QString::fromUtf8(nome)));
        }
    }
}

// Every "/*FILTRO*/" takes the condition, and all of them share the one parameter.
TEST(NotaEntradaPesquisaTest, EveryMarkerTakesTheCondition)
{
    // This query is never opened; only its text and parameter are inspected, so no database is
    // needed.
    dataset::Query q;
    const QString original = QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1 /*FILTRO*/\nUNION ALL SELECT 2 FROM DUAL WHERE 2 = 2 /*FILTRO*/");
    aplicaPesquisa(q, original, montaCondicao(AbaPesquisa::MultiCte, CampoPesquisa::Documento, OperadorPesquisa::Igual, QStringLiteral("5")),
                   QStringLiteral(" AND 3 = 3"));
    // The extra conditions follow the search condition at each marker, and the count of 2 proves
    // that both halves of the UNION received them.
    EXPECT_EQ(q.SQL().Text().count(QStringLiteral(" AND N.NUMERO_DOCUMENTO = :PESQUISA AND 3 = 3")), 2);
    EXPECT_FALSE(q.SQL().Text().contains(QStringLiteral("/*FILTRO*/")));
    EXPECT_EQ(q.ParamByName(QStringLiteral("PESQUISA")).Value(), QVariant(qlonglong(5)));
    // Reuses the same query: since the text is rebuilt from the original, the earlier condition is
    // gone. With no condition the markers are simply cut out, leaving the space that stood before
    // them.
    aplicaPesquisa(q, original, std::nullopt);
    EXPECT_EQ(q.SQL().lines(), (QStringList{QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1 "), QStringLiteral("UNION ALL SELECT 2 FROM DUAL WHERE 2 = 2 ")}));
}

TEST(NotaEntradaPesquisaTest, RowsTakeTheFilterOfTheirSituation)
{
    // The match is exact: one uppercase letter. Lowercase "a", the pair "AV", an unknown letter
    // and an empty text give -1, meaning no filter.
    const struct
    {
        const char *situacao;
        int filtro;
    } cases[] = {{"A", 0}, {"V", 1}, {"D", 2}, {"C", 3}, {"R", 4}, {"F", 5}, {"O", 6}, {"L", 7}, {"X", -1}, {"", -1}, {"AV", -1}, {"a", -1}};
    for (const auto &k : cases)
        EXPECT_EQ(filtroDaSituacao(QString::fromLatin1(k.situacao)), k.filtro) << k.situacao;
    // Names match in any case. A "$" value is read as blue, green, red, so $000080FF has red FF,
    // green 80, blue 00 and becomes (255, 128, 0), while "#" is read as red, green, blue. Empty
    // text, unknown names and $8000000F fall back to black.
    const struct
    {
        const char *nome;
        QColor cor;
    } cores[] = {{"clBlue", QColor(0, 0, 255)},    {"CLRED", QColor(255, 0, 0)},   {"clTeal", QColor(0, 128, 128)},
                 {"$000080FF", QColor(255, 128, 0)}, {"#102030", QColor(16, 32, 48)}, {"", QColor(0, 0, 0)},
                 {"clNada", QColor(0, 0, 0)},       {"$8000000F", QColor(0, 0, 0)}};
    for (const auto &k : cores)
        EXPECT_EQ(corDoNome(QString::fromLatin1(k.nome)), k.cor) << k.nome;
}

TEST(NotaEntradaPesquisaTest, CancelledSituationIsRefusedInAnyCase)
{
    const QString recusa = QStringLiteral("Operação não permitida, a Nota está Cancelada.");
    EXPECT_EQ(VerificaNotaCancelada(QStringLiteral("CANCELADA")), recusa);
    EXPECT_EQ(VerificaNotaCancelada(QStringLiteral("Cancelada")), recusa);
    EXPECT_EQ(VerificaNotaCancelada(QStringLiteral("cAnCeLaDa")), recusa);
    // An empty result means the operation may go on; a situation that is not filled in does not
    // block it.
    EXPECT_EQ(VerificaNotaCancelada(QString()), QString());
    // The whole text is compared, so merely containing the word is not enough to refuse.
    EXPECT_EQ(VerificaNotaCancelada(QStringLiteral("NOTA CANCELADA")), QString());
    EXPECT_EQ(VerificaNotaCancelada(QStringLiteral("AUTORIZADA")), QString());
}

TEST(NotaEntradaAcoesTest, PrintStepsFollowTheNfeSettingAndTheCategory)
{
    // The rows amount to three rules: the NF-e is generated when it is in use and the category
    // prints; the warning appears when it is in use and the category does not print; the
    // customer's routine runs when it is not in use or the environment is 2. For 1, 2, 0 that
    // gives no NF-e, a warning and the routine.
    const struct
    {
        int utilizaNfe, ambiente, imprime;
        bool gerar, aviso, rotina;
    } cases[] = {
        {1, 1, 1, true, false, false}, // production: only the NF-e
        {1, 1, 0, false, true, false},
        {1, 2, 1, true, false, true}, // homologation: the NF-e and the customer's form
        {1, 2, 0, false, true, true},
        {0, 1, 1, false, false, true}, // no NF-e: only the customer's form
        {0, 2, 0, false, false, true},
    };
    for (const auto &k : cases) {
        const PassosImpressao p = passosImpressao(k.utilizaNfe, k.ambiente, k.imprime);
        EXPECT_EQ(p.gerarNFe, k.gerar) << k.utilizaNfe << k.ambiente << k.imprime;
        EXPECT_EQ(p.avisoCategoria, k.aviso) << k.utilizaNfe << k.ambiente << k.imprime;
        EXPECT_EQ(p.rotinaCliente, k.rotina) << k.utilizaNfe << k.ambiente << k.imprime;
    }
    EXPECT_EQ(avisoCategoriaNaoImprime(QStringLiteral("12")),
              QStringLiteral("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de entrada, "
                             "codigo 12, deve ser marcada."));
    // Only an invoice issued by the company's own emitter, in production with the own emitter type, is
    // cancelled there.
    EXPECT_TRUE(CancelamentoPeloEmissor(1, 1, 1, 0));
    // Each refusal changes a single argument of the accepted call 1, 1, 1, 0, so each of the four
    // conditions is shown to be necessary by itself.
    EXPECT_FALSE(CancelamentoPeloEmissor(1, 1, 1, 1));
    EXPECT_FALSE(CancelamentoPeloEmissor(1, 2, 1, 0));
    EXPECT_FALSE(CancelamentoPeloEmissor(0, 1, 1, 0));
    EXPECT_FALSE(CancelamentoPeloEmissor(1, 1, 0, 0));
}

// The database routines the list calls, on both backends.
TEST_F(NotaEntradaListaTest, DatabaseRoutinesOfTheList)
{
    // These letters are not those of filtroDaSituacao: here "D" is open and "I" divergent, while
    // there "A" takes filter 0 and "D" filter 2. An unknown letter gives an empty text and black.
    const struct
    {
        const char *letra;
        const char *texto;
        QColor cor;
    } legendas[] = {{"D", "Abertas", QColor(0, 0, 255)},     {"V", "Advertências", QColor(128, 128, 0)}, {"I", "Divergentes", QColor(255, 0, 0)},
                    {"C", "Canceladas", QColor(128, 128, 128)}, {"R", "Denegadas", QColor(128, 0, 0)},     {"F", "Fechadas", QColor(0, 128, 0)},
                    {"O", "Ag. Análise", QColor(128, 0, 128)}, {"L", "Analisado", QColor(0, 128, 128)},   {"Z", "", QColor(0, 0, 0)}};
    for (const auto &l : legendas) {
        const LegendaSituacao r = DescricaoSituacaoTelas(QString::fromLatin1(l.letra));
        EXPECT_EQ(r.texto, QString::fromUtf8(l.texto)) << l.letra;
        EXPECT_EQ(r.cor, l.cor) << l.letra;
    }

    const QString marca = QStringLiteral("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO() FROM DUAL");
    // Reading 0 before the first call proves that the 1 afterwards comes from MarcaNotaSuprimento.
    EXPECT_EQ(conn().scalar(marca).toInt(), 0);
    MarcaNotaSuprimento(true);
    EXPECT_EQ(conn().scalar(marca).toInt(), 1);
    MarcaNotaSuprimento(false);
    EXPECT_EQ(conn().scalar(marca).toInt(), 0);

    CancelaNotaSuprimentos(101);
    // Both columns are read as one string: "C" is the new situation and "A" the one it replaced,
    // which the cancellation keeps.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO || SITUACAO_ANTERIOR FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101"))
                  .toString(),
              QStringLiteral("CA"));
    // A sequence number with no invoice raises an error instead of passing silently; the next
    // check also covers the state this failed call leaves behind.
    EXPECT_THROW(CancelaNotaSuprimentos(999), core::Error);
    EXPECT_FALSE(conn().inTransaction()) << "the blocks commit";

    EXPECT_EQ(EmitenteNotaFiscal(101), 1) << "no electronic document: an outside emitter";
    conn().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, EMITENTE) VALUES (7, 101, 0)"));
    // Once a fiscal document is linked to the invoice, its own EMITENTE replaces the default of 1.
    EXPECT_EQ(EmitenteNotaFiscal(101), 0);

    // A company without a parameter row reads as 0 and does not fail, so callers need no row to
    // exist.
    EXPECT_EQ(LeParametrosComerciais(1).utiliza_nfe, 0);
    conn().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, "
                                  "FLUXO_ENTRADA) VALUES (1, 1, 2, 1, 'EN')"));
    const ParametrosComerciais p = LeParametrosComerciais(1);
    EXPECT_EQ(p.utiliza_nfe, 1);
    EXPECT_EQ(p.tipo_ambiente, 2);
    EXPECT_EQ(p.tipo_emissor, 1);
    // The INSERT does not name this setting, so the check covers how a value that was left out is
    // read: as 0, switched off.
    EXPECT_EQ(p.ativar_integracao_multi_cte, 0);
    EXPECT_EQ(p.fluxo_entrada, QStringLiteral("EN"));
}

} // namespace
