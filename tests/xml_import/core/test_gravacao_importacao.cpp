#include "xml_import/core/GravacaoImportacao.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/fiscal/SpdComponents.h"
#include "tests/entry_invoice/AutoridadeTeste.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/GravacaoFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace korva;
using namespace korva::xml_import;

namespace {

// --- The fold of grid rows into items -------------------------------------------------------------------------

LinhaGradeGravacao linha(const char *material, double qtd, double valor, bool agrupar = false, const char *cfop = "1102")
{
    LinhaGradeGravacao l;
    l.produtoPara = QString::fromLatin1(material);
    l.produtoQtde = l.quantidadeConvertida = qtd;
    l.produtoValor = valor;
    l.agrupar = agrupar;
    l.cfopPara = QString::fromLatin1(cfop);
    l.icmsPara = QStringLiteral("000");
    l.codigoAlmoxarifado = 10;
    return l;
}

TEST(AgrupamentoItensTest, RowsOfOneMaterialBecomeOneItemAndItemsComeLastMadeFirst)
{
    struct Caso
    {
        const char *nome;
        std::vector<LinhaGradeGravacao> linhas;
        // material, quantity, value, CFOP of each item, in the order they are written
        std::vector<std::tuple<double, double, double, QString>> esperado;
    };
    const Caso casos[] = {
        {"two untouched rows add up; the codes are the second row's",
         {linha("1001", 10, 100.00, false, "1102"), linha("1001", 5, 60.00, false, "2102")},
         {{1001, 15, 160.00, QStringLiteral("2102")}}},
        {"a ticked row replaces the quantity, its value still adds, its codes never count",
         {linha("1001", 10, 100.00, false, "1102"), linha("1001", 4, 40.00, true, "9999")},
         {{1001, 4, 140.00, QStringLiteral("1102")}}},
        {"three materials written C, B, A",
         {linha("1001", 1, 1), linha("1002", 2, 2), linha("1003", 3, 3)},
         {{1003, 3, 3, QStringLiteral("1102")}, {1002, 2, 2, QStringLiteral("1102")}, {1001, 1, 1, QStringLiteral("1102")}}},
        {"rows of one material that are not adjacent are separate items",
         {linha("1001", 1, 10), linha("1002", 2, 20), linha("1001", 3, 30)},
         {{1001, 3, 30, QStringLiteral("1102")}, {1002, 2, 20, QStringLiteral("1102")}, {1001, 1, 10, QStringLiteral("1102")}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<ItemGravacao> itens = agrupaItens(c.linhas, {});
        ASSERT_EQ(itens.size(), c.esperado.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            const auto &[material, qtd, valor, cfop] = c.esperado[i];
            EXPECT_EQ(itens[i].material, material);
            EXPECT_DOUBLE_EQ(itens[i].quantidadeConvertida, qtd);
            EXPECT_DOUBLE_EQ(itens[i].produtoValor, valor);
            EXPECT_EQ(itens[i].cfopPara, cfop);
        }
    }
}

// The grid's order before the fold: by material, then by the tick as the grid holds it (cleared "False", ticked
// "True", never touched "" last), so the tick decides which row's quantity stands.
TEST(AgrupamentoItensTest, TheTickOrdersTheRowsOfAMaterialBeforeTheyFold)
{
    const auto marcada = [](const char *material, double qtd, double valor, const char *texto, const char *cfop) {
        LinhaGradeGravacao l = linha(material, qtd, valor, false, cfop);
        l.marcacao = QString::fromLatin1(texto);
        l.agrupar = AgrupamentoMarcado(l.marcacao);
        return l;
    };
    struct Caso
    {
        const char *nome;
        std::vector<LinhaGradeGravacao> linhas;
        double quantidade, valor;
        QString cfop;
    } casos[] = {
        {"an untouched row of 10 then a ticked row of 4: the ticked one comes first, 4 + 10",
         {marcada("1001", 10, 100.00, "", "1102"), marcada("1001", 4, 40.00, "True", "9999")}, 14, 140.00, QStringLiteral("1102")},
        {"a ticked row of 4 then a cleared row of 10: the cleared one comes first, then 4 replaces it",
         {marcada("1001", 4, 40.00, "True", "9999"), marcada("1001", 10, 100.00, "False", "1102")}, 4, 140.00, QStringLiteral("1102")},
        {"every row ticked: the last row's quantity, no codes",
         {marcada("1001", 4, 40.00, "True", "9999"), marcada("1001", 6, 60.00, "True", "9998")}, 6, 100.00, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<ItemGravacao> itens = agrupaItens(ordenaLinhasGrade(c.linhas), {});
        ASSERT_EQ(itens.size(), 1u);
        EXPECT_DOUBLE_EQ(itens[0].quantidadeConvertida, c.quantidade);
        EXPECT_DOUBLE_EQ(itens[0].produtoQtde, c.quantidade);
        EXPECT_DOUBLE_EQ(itens[0].produtoValor, c.valor);
        EXPECT_EQ(itens[0].cfopPara, c.cfop);
    }
    // What counts as ticked: a text beginning with T, t, Y or y.
    const std::pair<const char *, bool> textos[] = {{"True", true}, {"t", true}, {"Y", true}, {"yes", true}, {"False", false},
                                                    {"", false},    {"1", false}, {"x", false}, {"N", false}};
    for (const auto &[texto, esperado] : textos)
        EXPECT_EQ(AgrupamentoMarcado(QString::fromLatin1(texto)), esperado) << texto;
}

TEST(AgrupamentoItensTest, UnitValuePisFromRateAndTheMissingQuantity)
{
    // 160.00 / 15 units; a PIS base of 1000.00 at 1.65 % with no document value gives 16.50.
    LinhaGradeGravacao a = linha("1001", 10, 100.00), b = linha("1001", 5, 60.00);
    b.basePIS = 1000.00;
    b.aliquotaPis = 1.65;
    const ItemGravacao it = agrupaItens({a, b}, {}).front();
    EXPECT_DOUBLE_EQ(it.produtoUnitario, 160.00 / 15);
    EXPECT_NEAR(it.valorPIS, 16.50, 1e-9);
    // An item without quantity is refused unless the category is a return or a complement.
    const std::vector<LinhaGradeGravacao> semQuantidade{linha("1001", 0, 50)};
    try {
        agrupaItens(semQuantidade, {});
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Atenção! Existem itens sem quantidade informada!\r\n")));
    }
    OpcoesAgrupamento devolucao;
    devolucao.dispensaQuantidade = true;
    EXPECT_EQ(agrupaItens(semQuantidade, devolucao).front().produtoUnitario, 0);
}

// One row per rule of the fold that a single changed comparison would break: the warehouse a ticked row brings (only
// when it names one), the ICMS reduction of the item's last row, and the supplier's own PIS and COFINS values, which
// stand over base x rate (only a value of 0 with a rate is worked out).
TEST(AgrupamentoItensTest, WarehouseReductionAndTheSuppliersPisCofinsByRow)
{
    const auto fold = [](std::vector<LinhaGradeGravacao> linhas, double *almoxarifado = nullptr) { return agrupaItens(linhas, {}, almoxarifado).front(); };
    struct Caso
    {
        const char *nome;
        std::function<std::vector<LinhaGradeGravacao>()> linhas;
        double almoxarifado, reducao, pis, cofins;
    };
    const auto duas = [](std::function<void(LinhaGradeGravacao &, LinhaGradeGravacao &)> ajusta) {
        return [ajusta] {
            LinhaGradeGravacao a = linha("1001", 10, 100.00), b = linha("1001", 5, 60.00);
            ajusta(a, b);
            return std::vector<LinhaGradeGravacao>{a, b};
        };
    };
    const Caso casos[] = {
        {"an untouched second row sets its warehouse", duas([](auto &a, auto &b) { a.codigoAlmoxarifado = 10; b.codigoAlmoxarifado = 20; }), 20, 0, 0, 0},
        {"a ticked second row with a warehouse sets it", duas([](auto &a, auto &b) { b.agrupar = true; b.codigoAlmoxarifado = 20; }), 20, 0, 0, 0},
        {"a ticked second row with warehouse 0 keeps the first's",
         duas([](auto &a, auto &b) { b.agrupar = true; b.codigoAlmoxarifado = 0; }), 10, 0, 0, 0},
        {"an untouched second row with warehouse 0 sets 0 (it is asked for at the save)",
         duas([](auto &a, auto &b) { b.codigoAlmoxarifado = 0; }), 0, 0, 0, 0},
        {"the ICMS reduction is the last row's, not the first's nor their sum",
         duas([](auto &a, auto &b) { a.reducaoIcms = 33.33; b.reducaoIcms = 41.67; }), 10, 41.67, 0, 0},
        {"a last row without reduction leaves none", duas([](auto &a, auto &b) { a.reducaoIcms = 33.33; b.reducaoIcms = 0; }), 10, 0, 0, 0},
        // Base 1000.00 at 1.65 % would be 16.50 and at 7.60 % 76.00: the supplier's 16.48 and 75.95 stand.
        {"the supplier's PIS and COFINS stand over base x rate", duas([](auto &a, auto &b) {
             b.basePIS = b.baseCofins = 1000.00;
             b.aliquotaPis = 1.65;
             b.aliquotaCofins = 7.60;
             b.valorPIS = 16.48;
             b.valorCofins = 75.95;
         }),
         10, 0, 16.48, 75.95},
        {"without the supplier's values they are base x rate", duas([](auto &a, auto &b) {
             b.basePIS = b.baseCofins = 1000.00;
             b.aliquotaPis = 1.65;
             b.aliquotaCofins = 7.60;
         }),
         10, 0, 16.50, 76.00},
        {"values without a rate stay as the supplier gave them", duas([](auto &a, auto &b) {
             b.basePIS = b.baseCofins = 1000.00;
             b.valorPIS = 3.00;
             b.valorCofins = 4.00;
         }),
         10, 0, 3.00, 4.00},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        double ultimo = -1;
        const ItemGravacao it = fold(c.linhas(), &ultimo);
        EXPECT_DOUBLE_EQ(it.codigoAlmoxarifado, c.almoxarifado);
        EXPECT_DOUBLE_EQ(ultimo, c.almoxarifado);
        EXPECT_DOUBLE_EQ(it.reducaoIcms, c.reducao);
        EXPECT_NEAR(it.valorPIS, c.pis, 1e-9);
        EXPECT_NEAR(it.valorCofins, c.cofins, 1e-9);
    }
}

// --- The tax rules of an item -----------------------------------------------------------------------------

TEST(ImpostosItemTest, IpiBaseFromTheValuesAndRecomputedValueWhileTheDocumentsValueStays)
{
    ItemGravacao it;
    it.produtoValor = 1000.00;
    it.desconto = 50.00;
    it.despesas = 10.00;
    it.frete = 40.00;
    it.aliquotaIPI = 10;
    it.valorIPI = 99.99;
    it.quantidadeConvertida = 1;
    const ImpostosItem r = calculaImpostosItem(it, {}, false, 0);
    // base 1000.00 - 50.00 + 10.00 + 40.00 = 1000.00; 10 % of it = 100.00; total 950.00 + 99.99
    EXPECT_DOUBLE_EQ(r.baseIpi, 1000.00);
    EXPECT_DOUBLE_EQ(r.valorIpiNfe, 100.00);
    EXPECT_DOUBLE_EQ(r.valorIpi, 99.99);
    EXPECT_NEAR(r.valorTotal, 1049.99, 1e-9);

    // Not taxed: no IPI rate nor base, the document's value kept; the ICMS base is still computed.
    SituacoesItem s;
    s.ipiTributado = false;
    s.icmsTributado = false;
    it.aliquotaIcms = 12;
    it.valorIcms = 120;
    const ImpostosItem n = calculaImpostosItem(it, s, false, 0);
    EXPECT_EQ(n.baseIpi, 0);
    EXPECT_EQ(n.aliquotaIpiNfe, 0);
    EXPECT_DOUBLE_EQ(n.valorIpiNfe, 99.99);
    EXPECT_DOUBLE_EQ(n.baseIcms, 1000.00);
    EXPECT_EQ(n.icms, 0);
    EXPECT_EQ(n.valorIcmsNfe, 0);

    // PIS/COFINS at rate zero: no rate, value or credit. A CT-e's ICMS base is the invoice total.
    SituacoesItem z;
    z.pisCofinsTributado = false;
    it.aliquotaPis = 1.65;
    it.basePIS = 1000;
    const ImpostosItem p = calculaImpostosItem(it, z, true, 321.00);
    EXPECT_EQ(p.aliquotaPis, 0);
    EXPECT_EQ(p.valorPisNfe, 0);
    EXPECT_EQ(p.creditaPisCofins, 0);
    EXPECT_DOUBLE_EQ(p.baseIcms, 321.00);
    EXPECT_DOUBLE_EQ(p.basePis, 1000.00);
}

TEST(OrdemTitulosTest, TitlesAreNumberedByDueDate)
{
    // 10/05, 01/05, 20/05 -> the second row is -1, the first -2, the third -3.
    EXPECT_EQ(ordemTitulos({QDate(2026, 5, 10), QDate(2026, 5, 1), QDate(2026, 5, 20)}), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(ordemTitulos({QDate(2026, 5, 1), QDate(2026, 5, 1)}), (std::vector<int>{0, 1}));
}

// --- The save against the database -----------------------------------------------------------------------

class GravacaoTest : public test::BancoNotaEntradaTest
{
protected:
    static void SetUpTestSuite() { test::AutoridadeTeste::criaPki(); }
    static void TearDownTestSuite() { test::AutoridadeTeste::removePki(); }

    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        m = std::make_unique<ImportacaoXml>();
        test::preparaGravacao(conn(), *m);
        entrada = {QStringLiteral("10/03/2026"), QStringLiteral("09/03/2026"), QStringLiteral("7"), QString(), QString()};
    }
    void liberaConsultas() override { m.reset(); }

    void titulo(double valor, const QDate &vencimento, double fornecedor = 701)
    {
        auto &t = m->RxMTitulos;
        t.Append();
        t.FieldByName(QStringLiteral("Fornecedor")).SetValue(fornecedor);
        t.FieldByName(QStringLiteral("DataVencimento")).SetValue(vencimento);
        t.FieldByName(QStringLiteral("Valor")).SetValue(valor);
        t.FieldByName(QStringLiteral("Aprovado")).SetValue(0);
        t.FieldByName(QStringLiteral("Adiantamento")).SetValue(0);
        t.Post();
    }

    int conta(const char *tabela)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt();
    }

    // The save with the stand-in authority answering for the company; `erro` receives the save's error.
    ResultadoGravacao grava(QString *erro = nullptr, const entry_invoice::GanchoComando &gancho = {},
                            const std::function<void(ServicosGravacao &)> &ajusta = {})
    {
        ServicosGravacao s;
        s.gancho = gancho;
        s.fechaNota = [this](double n) { exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), {{QStringLiteral("N"), n}}); };
        s.abreNota = [this](double n) { aberta = n; };
        s.componenteNFe = [this](int) { return autoridade.componente<fiscal::TspdNFe>(QStringLiteral("11222333000181"), QStringLiteral("SC")); };
        if (ajusta)
            ajusta(s);
        try {
            return gravaImportacao(*m, entrada, s);
        } catch (const core::EAbort &) {
            if (erro)
                *erro = QStringLiteral("<silencioso>");
        } catch (const core::Error &e) {
            if (erro)
                *erro = e.message();
            else
                ADD_FAILURE() << e.message().toStdString();
        }
        return {};
    }

    core::ScopedClock relogio{[] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); }};
    test::AutoridadeTeste autoridade;
    std::unique_ptr<ImportacaoXml> m;
    EntradaGravacao entrada;
    double aberta = 0;
};

TEST_F(GravacaoTest, EmptyEntryDateIsRefusedBeforeAnythingIsWrittenOrDrawn)
{
    entrada.dataEntrada.clear();
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Operação não realizada! Data Entrada deve ser informada"));
    int comandos = 0;
    QString erro;
    grava(&erro, [&](int, const QString &) { ++comandos; });
    EXPECT_EQ(erro, QStringLiteral("<silencioso>"));
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.shown()[0].caption, QStringLiteral(".:: Informação ::."));
    EXPECT_EQ(comandos, 0);
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
    // The invoice sequence was not drawn: its next value is still the first.
    EXPECT_EQ(conn().nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")), 1);
}

TEST_F(GravacaoTest, TitlesThatDoNotAddUpToTheTotalAbortInsideTheTransaction)
{
    m->ValorTotal = QStringLiteral("100.00");
    titulo(60.00, QDate(2026, 4, 10));
    titulo(30.00, QDate(2026, 5, 10));
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Valor dos Títulos não confere com os itens da nota."));
    QString erro;
    grava(&erro);
    EXPECT_EQ(erro, QStringLiteral("Erro ao importar nota 4567 - a importação foi interrompida e nada da nota foi gravado."));
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA"), 0);
}

// Every refusal of the save, one fixture each: what the clerk is shown, what the save ends with (a silent stop
// before the transaction, or the save's error) and that nothing of the invoice is written. The fixture's grid
// holds material 1001 in two rows (100.00 + 60.00) of a document of 160.00 by supplier 701 (entity 50).
struct RecusaGravacao
{
    const char *nome;
    std::function<void(GravacaoTest &)> prepara;
    QStringList mostradas; // the texts of the dialogs shown, in order
    QString erro;          // "<silencioso>" or the save's error text
};

class GravacaoPreparadaTest : public GravacaoTest
{
public:
    ImportacaoXml &modelo() { return *m; }
    EntradaGravacao &tela() { return entrada; }
    void sql(const QString &texto) { exec(texto); }
    void linhaGrade(int row, const char *campo, const QVariant &valor)
    {
        auto &t = m->RxMemoryData;
        t.SetRecNo(row + 1);
        t.Edit();
        t.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
        t.Post();
    }
    void umTitulo(double valor, double fornecedor) { titulo(valor, QDate(2026, 4, 10), fornecedor); }
    int linhas(const char *tabela) { return conta(tabela); }
    db::Connection &banco() { return conn(); }
};

class RecusasGravacaoTest : public GravacaoPreparadaTest, public ::testing::WithParamInterface<RecusaGravacao>
{
};

const QString kAbortada = QStringLiteral("Erro ao importar nota 4567 - a importação foi interrompida e nada da nota foi gravado.");

std::vector<RecusaGravacao> recusas()
{
    using T = RecusasGravacaoTest;
    const auto t = [](GravacaoTest &g) -> T & { return static_cast<T &>(g); };
    const auto campoVazio = [t](const char *campo) { return [t, campo](GravacaoTest &g) { t(g).linhaGrade(0, campo, QString()); }; };
    return {
        {"entry date empty", [t](GravacaoTest &g) { t(g).tela().dataEntrada.clear(); },
         {QStringLiteral("Operação não realizada! Data Entrada deve ser informada")}, QStringLiteral("<silencioso>")},
        {"entry date after today", [t](GravacaoTest &g) { t(g).tela().dataEntrada = QStringLiteral("21/03/2026"); },
         {QStringLiteral("Operação não realizada! Data Entrada não pode ser superior a data atual.")}, QStringLiteral("<silencioso>")},
        {"issue date empty", [t](GravacaoTest &g) { t(g).tela().dataEmissao.clear(); },
         {QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.")}, QStringLiteral("<silencioso>")},
        {"issue date after today", [t](GravacaoTest &g) { t(g).tela().dataEmissao = QStringLiteral("21/03/2026"); },
         {QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.")}, QStringLiteral("<silencioso>")},
        {"no category", [t](GravacaoTest &g) { t(g).tela().categoria.clear(); },
         {QStringLiteral("Operação não realizada! Categoria de Entrada deve ser informada.")}, QStringLiteral("<silencioso>")},
        {"purchase order required",
         [t](GravacaoTest &g) {
             t(g).sql(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_ORDEM_COMPRA = 1"));
             t(g).modelo().painelOrdemCompra = true;
         },
         {QStringLiteral("Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria Informada é Obrigatório.")}, QStringLiteral("<silencioso>")},
        {"expense contract required", [t](GravacaoTest &g) { t(g).modelo().contrato_despesa = 1; },
         {QStringLiteral("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório.")}, QStringLiteral("<silencioso>")},
        {"contract instalment due before the entry",
         [t](GravacaoTest &g) {
             t(g).modelo().contrato_despesa = 1;
             t(g).tela().contrato = QStringLiteral("12");
             t(g).tela().vencimentoParcela = QStringLiteral("09/03/2026");
         },
         {QStringLiteral("Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato")},
         QStringLiteral("<silencioso>")},
        {"cattle purchase order required", [t](GravacaoTest &g) { t(g).modelo().ordem_compra_animais = 1; },
         {QStringLiteral("Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada é Obrigatório.")},
         QStringLiteral("<silencioso>")},
        {"return bulletin required", [t](GravacaoTest &g) { t(g).modelo().solicita_boletim_ocorrencia = 1; },
         {QStringLiteral("Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é Obrigatório.")},
         QStringLiteral("<silencioso>")},
        {"a title of another supplier, not confirmed",
         [t](GravacaoTest &g) {
             t(g).sql(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF) VALUES (702, 'OUTRO', '22333444000172', 'SC')"));
             t(g).umTitulo(160.00, 702);
         },
         {QStringLiteral("O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.\r"
                         "Deseja realmente importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?"),
          QStringLiteral("Operação não realizada!")},
         QStringLiteral("<silencioso>")},
        {"plant material missing", campoVazio("ProdutoPara"), {QStringLiteral("Existe campo Para do produto que deve ser informado.\r\nLinha 1 da grade, produto CX-10.")}, kAbortada},
        {"plant CFOP missing", campoVazio("CfopPara"), {QStringLiteral("Existe campo Para do CFOP que deve ser informado.\r\nLinha 1 da grade, produto CX-10.")}, kAbortada},
        {"plant ICMS missing", campoVazio("IcmsPara"), {QStringLiteral("Existe campo Para do ICMS que deve ser informado.\r\nLinha 1 da grade, produto CX-10.")}, kAbortada},
        {"plant IPI missing", campoVazio("IpiPara"), {QStringLiteral("Existe campo Para do IPI que deve ser informado.\r\nLinha 1 da grade, produto CX-10.")}, kAbortada},
        {"plant PIS/COFINS missing", campoVazio("CofinsPara"), {QStringLiteral("Existe campo Para do Pis/Cofins que deve ser informado.\r\nLinha 1 da grade, produto CX-10.")}, kAbortada},
        // The row named is the one to fill, the grid's first (from 1) with the supplier's product code.
        {"plant CFOP missing on the second row", [t](GravacaoTest &g) { t(g).linhaGrade(1, "CfopPara", QString()); },
         {QStringLiteral("Existe campo Para do CFOP que deve ser informado.\r\nLinha 2 da grade, produto CX-10.")}, kAbortada},
        // The two rows of the product fold into one item, which takes the last row's warehouse: both without one.
        {"rows without warehouse",
         [t](GravacaoTest &g) {
             t(g).linhaGrade(0, "CodigoAlmoxarifado", 0);
             t(g).linhaGrade(1, "CodigoAlmoxarifado", 0);
         },
         {QStringLiteral("Existe campo Almoxarifado que deve ser informado.\r\nLinha 1 da grade, produto CX-10.")}, kAbortada},
        {"remittance invoice missing", [t](GravacaoTest &g) { t(g).modelo().vRealizaApontamentoRetornoNotaRemessa = 1; },
         {QStringLiteral("Existe campo Nota Remessa que deve ser informado.")}, kAbortada},
        {"direct application without its distribution", [t](GravacaoTest &g) { t(g).linhaGrade(0, "AplicacaoDireta", 1); }, {},
         QStringLiteral("Erro ao importar nota 4567 -  - Valor da Distribuição Financeira 0 não confere com os itens da nota. Item:1001 = 160")},
        {"titles short of the total", [t](GravacaoTest &g) { t(g).umTitulo(150.00, 701); },
         {QStringLiteral("Valor dos Títulos não confere com os itens da nota.")}, kAbortada},
        {"return category of an entity that is no client",
         [t](GravacaoTest &g) { t(g).sql(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 1")); }, {},
         QStringLiteral("Erro ao importar nota 4567 -  - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.")},
        {"entity that is no supplier", [t](GravacaoTest &g) { t(g).sql(QStringLiteral("DELETE FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 50")); }, {},
         QStringLiteral("Erro ao importar nota 4567 -  - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.")},
        {"inactive entity", [t](GravacaoTest &g) { t(g).sql(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 50")); }, {},
         QStringLiteral("Erro ao importar nota 4567 -  - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!")},
    };
}

TEST_P(RecusasGravacaoTest, IsRefusedWithItsMessageAndNothingIsWritten)
{
    const RecusaGravacao &c = GetParam();
    c.prepara(*this);
    core::DialogScript d;
    for (const QString &texto : c.mostradas)
        d.answer(texto.startsWith(QStringLiteral("O Fornecedor informado")) ? int(core::mrNo) : int(core::IDOK));
    QString erro;
    grava(&erro);
    EXPECT_EQ(d.texts(), c.mostradas);
    EXPECT_EQ(erro, c.erro);
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA"), 0);
    EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), 0);
}

INSTANTIATE_TEST_SUITE_P(Todas, RecusasGravacaoTest, ::testing::ValuesIn(recusas()), [](const ::testing::TestParamInfo<RecusaGravacao> &i) {
    std::string n;
    for (const char *p = i.param.nome; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// The checks of the save at their edges, worked out from the rule and today (20/03/2026, clock at 10:00): what
// passes saves the invoice, the first step past the edge is refused before anything is written. The fixture's
// document totals 160.00; its entry date is 10/03/2026.
struct FronteiraGravacao
{
    const char *nome;
    std::function<void(GravacaoPreparadaTest &)> prepara;
    QString recusa; // the refusal shown, empty when the invoice is saved
    QString erro;   // the save's end when refused: "<silencioso>" or its error
    std::function<void(GravacaoPreparadaTest &)> confere = {};
};

class FronteirasGravacaoTest : public GravacaoPreparadaTest, public ::testing::WithParamInterface<FronteiraGravacao>
{
};

std::vector<FronteiraGravacao> fronteiras()
{
    using G = GravacaoPreparadaTest;
    const QString contrato = QStringLiteral("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório.");
    const QString parcela =
        QStringLiteral("Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato");
    const auto comContrato = [](const char *numero, const char *vencimento) {
        return [numero, vencimento](G &g) {
            g.modelo().contrato_despesa = 1;
            g.tela().contrato = QString::fromLatin1(numero);
            g.tela().vencimentoParcela = QString::fromLatin1(vencimento);
        };
    };
    const auto doisTitulos = [](double segundo) {
        return [segundo](G &g) {
            g.umTitulo(80.00, 701);
            g.umTitulo(segundo, 701);
        };
    };
    const auto semContrato = [](G &g) {
        const db::ResultSet r = g.banco().query(QStringLiteral("SELECT ID_CONTRATO, VENCIMENTO_PARCELA FROM KORVA_MAT.NOTA_ENTRADA"));
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_TRUE(r.value(0, 0).isNull());
        EXPECT_TRUE(r.value(0, 1).isNull());
    };
    return {
        {"entry date today", [](G &g) { g.tela().dataEntrada = QStringLiteral("20/03/2026"); }, {}, {},
         [](G &g) { EXPECT_EQ(g.banco().scalar(QStringLiteral("SELECT DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA")).toDate(), QDate(2026, 3, 20)); }},
        {"issue date today", [](G &g) { g.tela().dataEmissao = QStringLiteral("20/03/2026"); }, {}, {},
         [](G &g) { EXPECT_EQ(g.banco().scalar(QStringLiteral("SELECT DATA_EMISSAO FROM KORVA_MAT.NOTA_ENTRADA")).toDate(), QDate(2026, 3, 20)); }},
        // The contract's instalment due on the entry date itself passes; the day before is refused.
        {"instalment due on the entry date", comContrato("12", "10/03/2026"), {}, {},
         [](G &g) {
             const db::ResultSet r = g.banco().query(QStringLiteral("SELECT ID_CONTRATO, VENCIMENTO_PARCELA FROM KORVA_MAT.NOTA_ENTRADA"));
             ASSERT_EQ(r.rowCount(), 1);
             EXPECT_EQ(r.value(0, 0).toInt(), 12);
             EXPECT_EQ(r.value(0, 1).toDate(), QDate(2026, 3, 10));
         }},
        {"instalment due the day before the entry", comContrato("12", "09/03/2026"), parcela, QStringLiteral("<silencioso>")},
        // The contract present and absent: 0 or a text that is no integer is no contract.
        {"contract 0", comContrato("0", "10/03/2026"), contrato, QStringLiteral("<silencioso>")},
        {"contract not an integer", comContrato("12a", "10/03/2026"), contrato, QStringLiteral("<silencioso>")},
        {"contract 1", comContrato("1", "10/03/2026"), {}, {}},
        // A category without an expense contract neither checks nor stores what the edits hold.
        {"no contract asked", [](G &g) {
             g.tela().contrato = QStringLiteral("0");
             g.tela().vencimentoParcela = QStringLiteral("01/01/2020");
         }, {}, {}, semContrato},
        // Titles: 80.00 + 79.996 = 159.996 rounds to the total's 160.00 and passes; 80.00 + 80.006 = 160.006 rounds to
        // 160.01 and is refused; no titles skip the check.
        {"titles rounding to the total", doisTitulos(79.996), {}, {}},
        {"titles rounding a cent over", doisTitulos(80.006), QStringLiteral("Valor dos Títulos não confere com os itens da nota."), kAbortada},
        {"no titles", [](G &g) { EXPECT_EQ(g.modelo().RxMTitulos.RecordCount(), 0); }, {}, {}, semContrato},
    };
}

TEST_P(FronteirasGravacaoTest, PassesUpToTheEdgeAndIsRefusedPastIt)
{
    const FronteiraGravacao &c = GetParam();
    // The recipient's confirmation is already recorded: the save sends nothing.
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    c.prepara(*this);
    core::DialogScript d;
    d.answer(core::IDOK);
    QString erro;
    const ResultadoGravacao r = grava(&erro);
    if (c.recusa.isEmpty()) {
        EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Documento 4567 - Dados Importados com sucesso.")});
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_GT(r.nota, 0);
        EXPECT_EQ(linhas("KORVA_MAT.NOTA_ENTRADA"), 1);
        if (c.confere)
            c.confere(*this);
    } else {
        EXPECT_EQ(d.texts(), QStringList{c.recusa});
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(linhas("KORVA_MAT.NOTA_ENTRADA"), 0);
        EXPECT_EQ(linhas("KORVA_FIN.TITULO_PAGAR"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Todas, FronteirasGravacaoTest, ::testing::ValuesIn(fronteiras()), [](const ::testing::TestParamInfo<FronteiraGravacao> &i) {
    std::string n;
    for (const char *p = i.param.nome; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(GravacaoTest, SavedInvoiceHasOneItemPerMaterialAndTitlesNumberedByDueDate)
{
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    m->NumeroNota = QStringLiteral("123");
    titulo(50.00, QDate(2026, 5, 10));
    titulo(60.00, QDate(2026, 5, 1));
    titulo(50.00, QDate(2026, 5, 20));
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 123 - Dados Importados com sucesso."));
    const ResultadoGravacao r = grava();
    ASSERT_GT(r.nota, 0);
    EXPECT_EQ(aberta, r.nota);
    const db::ResultSet item = conn().query(QStringLiteral("SELECT QUANTIDADE, VALOR_MERCADORIA, CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.ITEM_ENTRADA"));
    ASSERT_EQ(item.rowCount(), 1);
    EXPECT_DOUBLE_EQ(item.value(0, 0).toDouble(), 15);
    EXPECT_DOUBLE_EQ(item.value(0, 1).toDouble(), 160.00);
    EXPECT_EQ(item.value(0, 2).toString(), QStringLiteral("1101"));
    const db::ResultSet t = conn().query(QStringLiteral("SELECT NUMERO_TITULO, VALOR FROM KORVA_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO"));
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, 0).toString(), QStringLiteral("123-1"));
    EXPECT_DOUBLE_EQ(t.value(0, 1).toDouble(), 60.00);
    EXPECT_EQ(t.value(1, 0).toString(), QStringLiteral("123-2"));
    EXPECT_EQ(t.value(2, 0).toString(), QStringLiteral("123-3"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QStringLiteral("F"));
    // Already confirmed: nothing sent, no second history row.
    EXPECT_EQ(conta("KORVA_NFE.HISTORICO_MANIFESTO"), 1);
}

TEST_F(GravacaoTest, TheStoredItemCarriesTheIpiRulesValues)
{
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    // One row: value 1000.00, discount 50.00, expenses 10.00, freight 40.00, IPI rate 10 and document IPI 99.99.
    auto &t = m->RxMemoryData;
    t.First();
    t.Delete();
    t.First();
    t.Edit();
    const auto f = [&](const char *c, const QVariant &v) { t.FieldByName(QString::fromLatin1(c)).SetValue(v); };
    f("ProdutoQtde", 1);
    f("QuantidadeConvertida", 1);
    f("ProdutoValor", 1000.00);
    f("ProdutoValorLiquido", 1000.00);
    f("DescontoItem", 50.00);
    f("DespesasAcessorias", 10.00);
    f("ValorFrete", 40.00);
    f("AliquotaIPI", 10);
    f("ValorIPI", 99.99);
    t.Post();
    m->ValorTotal = QStringLiteral("1049.99");
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK);
    const ResultadoGravacao gravada = grava();
    ASSERT_GT(gravada.nota, 0);
    EXPECT_TRUE(gravada.geraCustoMedio) << "an item taxed for IPI asks for its unit cost to be recomputed";
    const db::ResultSet r = conn().query(QStringLiteral("SELECT BASE_CALCULO_IPI, VALOR_IPI_NFE, VALOR_IPI, VALOR_TOTAL, VALOR_MERCADORIA, ALIQUOTA_IPI_NFE "
                                                        "FROM KORVA_MAT.ITEM_ENTRADA"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 1000.00);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 100.00);
    EXPECT_DOUBLE_EQ(r.value(0, 2).toDouble(), 99.99);
    EXPECT_NEAR(r.value(0, 3).toDouble(), 1049.99, 1e-9);
    EXPECT_DOUBLE_EQ(r.value(0, 4).toDouble(), 950.00);
    EXPECT_DOUBLE_EQ(r.value(0, 5).toDouble(), 10);
}

TEST_F(GravacaoTest, TheSameAccessKeyIsNotImportedTwice)
{
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Dados Importados com sucesso."));
    ASSERT_GT(grava().nota, 0);
    d.answer(core::mrOk);
    QString erro;
    grava(&erro);
    EXPECT_EQ(erro, QStringLiteral("<silencioso>"));
    EXPECT_TRUE(d.texts().last().contains(QStringLiteral("já foi importado")));
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
}

TEST_F(GravacaoTest, TheDatabaseHoldsOneLiveInvoicePerCompanyAndAccessKey)
{
    const QString k = QStringLiteral("42260311444777000161550010000099991000099990");
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CHAVE_ACESSO_NFE, SITUACAO) VALUES (900, 1, :K, 'F')"),
         {{QStringLiteral("K"), k}});
    struct Caso
    {
        const char *nome;
        int empresa;
        const char *situacao; // nullptr: no situation
        bool aceita;
    };
    const Caso casos[] = {
        {"a second open invoice of the company", 1, "A", false},
        {"a second one without situation counts as open", 1, nullptr, false},
        {"a cancelled one may share the key", 1, "C", true},
        {"another company's invoice may hold the key", 2, "A", true},
    };
    double seq = 901;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        bool aceita = true;
        try {
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CHAVE_ACESSO_NFE, SITUACAO) VALUES (:S, :E, :K, :SIT)"),
                 {{QStringLiteral("S"), seq++}, {QStringLiteral("E"), c.empresa}, {QStringLiteral("K"), k},
                  {QStringLiteral("SIT"), c.situacao ? QVariant(QString::fromLatin1(c.situacao)) : QVariant()}});
        } catch (const db::DatabaseError &) {
            aceita = false;
        }
        EXPECT_EQ(aceita, c.aceita);
    }
    // Cancelling the live one frees the key for a new import.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_ENTRADA = 900"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CHAVE_ACESSO_NFE, SITUACAO) VALUES (950, 1, :K, 'A')"),
         {{QStringLiteral("K"), k}});
}

TEST_F(GravacaoTest, ClerksImportingOneDocumentAtOnceEndWithOneInvoiceAndItsTitles)
{
    // Each round four clerks, each on a session of their own, start the import of one new document together:
    // the key is taken and checked inside their transactions, and the winner writes the header and two titles
    // and commits a moment later. On SQLite the transaction takes the database's single write lock when it
    // begins, so there the clerks are serial by construction; on PostgreSQL they really overlap.
    constexpr int kRodadas = 15;
    constexpr int kClerks = 4;
    std::atomic<int> recusas{0};
    std::atomic<qint64> proximaNota{5000};
    std::mutex m;
    QStringList erros;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        const QString chave = QStringLiteral("4226031144477700016155001%1").arg(rodada, 19, 10, QLatin1Char('0'));
        std::barrier juntos(kClerks);
        auto clerk = [&]() {
            try {
                auto c = test::openAgain(settings());
                juntos.arrive_and_wait();
                db::Transaction t(*c);
                if (!reservaChaveAcesso(*c, 1, chave).isNull()) {
                    ++recusas;
                    return;
                }
                const qint64 nota = proximaNota++;
                c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, CHAVE_ACESSO_NFE, "
                                          "SITUACAO, VALOR_TOTAL) VALUES (:S, 1, :S, :K, 'A', 1000)"),
                           {{QStringLiteral("S"), nota}, {QStringLiteral("K"), chave}});
                for (int parcela = 1; parcela <= 2; ++parcela)
                    c->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, VALOR, SEQUENCIAL_NOTA_ENTRADA) "
                                              "VALUES (:T, :N, 500, :S)"),
                               {{QStringLiteral("T"), nota * 10 + parcela}, {QStringLiteral("N"), QStringLiteral("%1-%2").arg(nota).arg(parcela)},
                                {QStringLiteral("S"), nota}});
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                t.commit();
            } catch (const std::exception &e) {
                std::lock_guard<std::mutex> trava(m);
                erros << QString::fromUtf8(e.what());
            }
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < kClerks; ++i)
            threads.emplace_back(clerk);
        for (std::thread &th : threads)
            th.join();
        const db::ResultSet r = conn().query(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N2 "
                                                            "ON N2.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA WHERE N2.CHAVE_ACESSO_NFE = :K) "
                                                            "FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :K"),
                                             {{QStringLiteral("K"), chave}});
        EXPECT_EQ(r.value(0, 0).toInt(), 1) << "round " << rodada;
        EXPECT_EQ(r.value(0, 1).toInt(), 2) << "round " << rodada;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recusas.load(), kRodadas * (kClerks - 1)) << "every losing clerk is answered that the document is already imported";
}

TEST_F(GravacaoTest, AKeyCommittedElsewhereDuringTheSaveIsAnsweredAsADuplicateAndNothingOfTheSaveStays)
{
    if (test::testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite's single writer: no other session can commit while the save's transaction is open";
    // Another session commits an invoice of the key after the save has checked it (as a writer that does not
    // take the key's lock would): the database's unique index refuses the header and the clerk is told why.
    auto outra = test::openAgain(settings());
    const QString chave = m->nChaveAcesso;
    ServicosGravacao s;
    s.entregaNota = [&](double) {
        if (conta("KORVA_MAT.NOTA_ENTRADA") == 0)
            outra->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, CHAVE_ACESSO_NFE, SITUACAO) "
                                          "VALUES (77, 1, 77, :K, 'A')"),
                           {{QStringLiteral("K"), chave}});
    };
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrOk, MensagemChaveJaImportada(chave, QVariant()));
    // The warning says why; the save then ends silently, no English text after it.
    EXPECT_THROW(gravaImportacao(*m, entrada, s), core::EAbort);
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :K"), {{QStringLiteral("K"), chave}}).toInt(), 1);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA"), 0);
    EXPECT_EQ(conta("KORVA_MAT.MATERIAL_FORNECEDOR"), 0);
}

TEST_F(GravacaoTest, ACTeIsRefusedUntilItsReferencedInvoicesAreInTheCompanyAndClosed)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, ATIVA) "
                        "VALUES (60, 6, 'TRANSPORTES RIO NEGRO LTDA', '22333444000172', 'SC', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES (702, 'RIO NEGRO', '22333444000172', 'SC', 60)"));
    ImportacaoXml cte;
    cte.CodigoEmpresa = 1;
    cte.UfEmpresa = QStringLiteral("SC");
    cte.nEspecie = QStringLiteral("CTE");
    cte.SetXML(test::documentoImportacao("cte_toma4_icms20.xml"));
    cte.ExecutaWS(cte.nEspecie);
    {
        core::DialogScript d;
        cte.CarregaDadosNotaFiscal();
    }
    ASSERT_EQ(cte.RxMemoryDocRelacionados.RecordCount(), 2);
    const QString primeira = QStringLiteral("41260311444777000161550010000045671000045670");
    const QString segunda = QStringLiteral("41260311444777000161550010000099991000099995");
    const auto recusa = [&]() {
        core::DialogScript d;
        try {
            gravaImportacao(cte, entrada);
        } catch (const core::EAbort &) {
        }
        return d.texts().value(0);
    };
    EXPECT_EQ(recusa(), QStringLiteral("Atenção! Não foi encontrada a Nota de Entrada ou Saída correspondente a Nota informada em \"Documentos Referenciados\"!"
                                       "\rChave de acesso: ") + primeira + QStringLiteral("\rÉ necessário lança-la primeiro."));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, CHAVE_ACESSO_NFE, SITUACAO) "
                        "VALUES (900, 1, 4567, :K, 'A')"),
         {{QStringLiteral("K"), primeira}});
    EXPECT_EQ(recusa(), QStringLiteral("Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\" não está \"FECHADA\"!"
                                       "\rChave de acesso: ") + primeira + QStringLiteral("\rÉ necessário fechar essa nota primeiro."));
    // Closed, the first passes and the next key is looked up.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 900"));
    EXPECT_TRUE(recusa().contains(QStringLiteral("Chave de acesso: ") + segunda));
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
}

TEST_F(GravacaoTest, AFailureAtAnyStatementLeavesNothingOfTheInvoice)
{
    m->ValorTotal = QStringLiteral("160.00");
    titulo(100.00, QDate(2026, 5, 10));
    titulo(60.00, QDate(2026, 5, 1));
    // Statement by statement, until a save runs past its last one (that save commits and ends the runs).
    const int comandos = test::falhaEmCadaComando(
        [&](const entry_invoice::GanchoComando &gancho) {
            QString erro;
            grava(&erro, gancho);
            return erro;
        },
        [&](const QString &erro) {
            EXPECT_EQ(erro, QStringLiteral("Erro ao importar nota 4567 - falha injetada"));
            EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
            EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA"), 0);
            EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), 0);
            EXPECT_EQ(conta("KORVA_FIN.CUSTO_TITULO_PAGAR"), 0);
            EXPECT_EQ(conta("KORVA_MAT.DEPARA_NATUREZA_OPERACAO"), 0);
            EXPECT_EQ(conta("KORVA_MAT.CONVERSAO_UNIDADE"), 0);
            EXPECT_EQ(conta("KORVA_MAT.MATERIAL_FORNECEDOR"), 0);
        });
    EXPECT_GT(comandos, 20);
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
}

TEST_F(GravacaoTest, EachItemTakesItsNaturesCreditTypeAndBaseAndItsMaterialsIpiFlag)
{
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    // Material 1001 on CFOP 1102, material 1002 (IPI in the ICMS base) on CFOP 1101.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, CODIGO_ALMOXARIFADO, "
                        "DESTACA_IPI_BASE_CALCULO_ICMS) VALUES (2, '1002', 'CAIXA 5KG', 'UN', 'D', 10, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, '1002')"));
    auto &t = m->RxMemoryData;
    t.Last();
    t.Edit();
    t.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("1002"));
    t.Post();
    // 1102: credit types 5 and 3, no base; 1101: base 7, no type.
    for (const char *sql : {"INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (1102, 5)",
                            "INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (1102, 3)",
                            "INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_BASE_CREDITO) VALUES (1101, 7)"})
        exec(QString::fromLatin1(sql));
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK);
    ASSERT_GT(grava().nota, 0);
    const db::ResultSet r = conn().query(QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO, "
                                                        "DESTACA_IPI_BASE_CALCULO_ICMS FROM KORVA_MAT.ITEM_ENTRADA ORDER BY CODIGO_MATERIAL"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("1001"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("1102"));
    EXPECT_EQ(r.value(0, 2).toInt(), 3);
    EXPECT_TRUE(r.value(0, 3).isNull());
    EXPECT_EQ(r.value(0, 4).toInt(), 0);
    EXPECT_EQ(r.value(1, 1).toString(), QStringLiteral("1101"));
    EXPECT_TRUE(r.value(1, 2).isNull());
    EXPECT_EQ(r.value(1, 3).toInt(), 7);
    EXPECT_EQ(r.value(1, 4).toInt(), 1);
}

TEST_F(GravacaoTest, ADatabaseFailureAtTheLastItemWrittenLeavesNothingOfTheInvoice)
{
    // The second row of another material: two items, written together.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, CODIGO_ALMOXARIFADO) "
                        "VALUES (2, '1002', 'CAIXA 5KG', 'UN', 'D', 10)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, '1002')"));
    auto &t = m->RxMemoryData;
    t.Last();
    t.Edit();
    t.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("1002"));
    t.Post();
    // The key the second item draws belongs to another invoice's item already.
    const qint64 antes = conn().nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, VALOR_TOTAL) VALUES (:I, 900, '1001', 1)"),
         {{QStringLiteral("I"), double(antes + 2)}});
    QString erro;
    {
        core::DialogScript d;
        grava(&erro);
    }
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao importar nota 4567 - "))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("INSERT"))) << erro.toStdString();
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA <> 900")).toInt(), 0);
    EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(conta("KORVA_MAT.DEPARA_NATUREZA_OPERACAO"), 0);
    EXPECT_EQ(conta("KORVA_MAT.CONVERSAO_UNIDADE"), 0);
    EXPECT_EQ(conta("KORVA_MAT.MATERIAL_FORNECEDOR"), 0);
    // With the key free again the same save goes through with both items.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA"));
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    core::DialogScript ok;
    ok.answer(core::IDOK);
    ASSERT_GT(grava().nota, 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(DISTINCT CODIGO_MATERIAL) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 2);
}

TEST_F(GravacaoTest, AFailedAttemptDoesNotLeaveItsAutomaticFreightCostRowsForTheNext)
{
    // A freight category: the save adds one cost row of the items' net total (160.00) on each attempt.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        core::DialogScript d;
        QString erro;
        grava(&erro, [](int i, const QString &) {
            if (i == 5)
                throw core::Error(QStringLiteral("falha injetada"));
        });
        EXPECT_EQ(erro, QStringLiteral("Erro ao importar nota 4567 - falha injetada"));
        EXPECT_EQ(m->RxMDistribuicaoCusto.RecordCount(), 0) << tentativa;
    }
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    core::DialogScript d;
    ASSERT_GT(grava().nota, 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE VALOR = 160")).toInt(), 1);
}

TEST_F(GravacaoTest, ARefusedConfirmationLeavesTheInvoiceCommittedAndClosedWithoutHistory)
{
    ASSERT_TRUE(autoridade.inicia({"SC", "AN"}));
    standins::DocumentoAutoridade doc;
    doc.chave = m->nChaveAcesso;
    doc.destinatario = QStringLiteral("11222333000181");
    autoridade.sefaz.carregar({doc});
    // The authority holds the confirmation already: it answers 573.
    {
        auto c = autoridade.componente<fiscal::TspdNFe>(QStringLiteral("11222333000181"), QStringLiteral("SC"));
        c->EnviarManifestacaoDestinatario(QStringLiteral("1"), doc.chave, c->CNPJ, QString(), QStringLiteral("2026-03-20T10:00:00"), 1,
                                          QStringLiteral("-03:00"), QStringLiteral("91"));
    }
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrOk, QStringLiteral("Chave de Acesso ") + m->nChaveAcesso +
                             QStringLiteral(" não pode ser manifestada pelo seguinte motivo: Rejeicao: Duplicidade de evento!"));
    QString erro;
    grava(&erro);
    // The invoice is in: the clerk is told so, not that the import failed.
    EXPECT_EQ(erro, QStringLiteral("Nota 4567 gravada, mas: a confirmação da operação não foi registrada."));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QStringLiteral("F"));
    EXPECT_EQ(conta("KORVA_NFE.HISTORICO_MANIFESTO"), 0);
    EXPECT_EQ(aberta, 0);
}

TEST_F(GravacaoTest, TheReceivedXmlIsStoredInTheSaveSoThatItsFailureLeavesNothingAndARetryGoesThrough)
{
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    {
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        bool atingida = false;
        QString erro;
        grava(&erro, [&](int, const QString &sql) {
            if (sql.contains(QStringLiteral("ARQUIVO_XML"))) {
                atingida = true;
                throw core::Error(QStringLiteral("falha injetada"));
            }
        });
        ASSERT_TRUE(atingida) << "the XML is not stored by the save's statements";
        EXPECT_EQ(erro, QStringLiteral("Erro ao importar nota 4567 - falha injetada"));
        EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
        EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA"), 0);
        EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), 0);
    }
    // Nothing was left to make the next attempt "already imported".
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Dados Importados com sucesso."));
    const double nota = grava().nota;
    ASSERT_GT(nota, 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), {{QStringLiteral("N"), nota}})
                  .toString()
                  .toUtf8(),
              m->XML());
}

TEST_F(GravacaoTest, AFailureAfterTheCommitIsReportedAsASavedInvoice)
{
    exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
         {{QStringLiteral("K"), m->nChaveAcesso}});
    const auto falha = [](double) { throw core::Error(QStringLiteral("falha injetada")); };
    // The detail window learns the key as soon as it is drawn, in the transaction, and again at the hand-over.
    int entregas = 0;
    const auto segundaEntrega = [&](double) {
        if (++entregas == 2)
            throw core::Error(QStringLiteral("falha injetada"));
    };
    const struct
    {
        const char *etapa;
        std::function<void(ServicosGravacao &)> ajusta;
        bool mensagemSucesso; // the outcome's box comes before the step
    } casos[] = {
        {"the hand-over to the detail window", [&](ServicosGravacao &s) { s.entregaNota = segundaEntrega; }, false},
        {"the opening of the new invoice", [&](ServicosGravacao &s) { s.abreNota = falha; }, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.etapa);
        exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR"));
        exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR"));
        exec(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA"));
        exec(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA"));
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        if (c.mensagemSucesso)
            d.answer(core::IDOK, QStringLiteral("Documento 4567 - Dados Importados com sucesso."));
        QString erro;
        grava(&erro, {}, c.ajusta);
        EXPECT_EQ(erro, QStringLiteral("Nota 4567 gravada, mas: falha injetada"));
        EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE ARQUIVO_XML IS NOT NULL")).toInt(), 1);
    }
}

} // namespace
