#include "entry_invoice/core/ListaChavesSessao.h"
#include "entry_invoice/core/ParcelasNota.h"
#include "platform/db/ResultSet.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 1 of company 1 and supplier 701 (entity 50), worked out by hand:
//   VALOR_TOTAL 1000.00, entry 10/03/2026, number 1001, complement text "NF" of the company;
//   an advance title 900 (origin "A") counted against it with 300.00, and a retained-tax title 901
//   counted with 50.00 (that one does not reduce what is left for the titles);
//   an IRRF line of 15.00 (withheld at source, makes no title of its own) and an ICMS line of 80.00.
// So: paid 350.00, paid outside tax titles 300.00, base 700.00, retained 15.00, prepared title 685.00.
// The freight category's carrier (entity 50) has the rule 33.33 % / 33.33 % / 33.34 % at 30, 60 and 90 days.
class TitulosNotaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        const QString user = conn().user();
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'Frigorífico Serra Azul', 'SC')",
            "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'TRANSPORTES RIO DO PEIXE', 1)",
            "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO, CODIGO_EMPENHO) "
            "VALUES (701, 'TRANSPORTES RIO DO PEIXE LTDA', '04252011000110', 'SC', 50, 'A', 3001)",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, SEQUENCIAL_ESPECIE_TITULO, FRETE) "
            "VALUES (1, 'COMPRA', 1, 5, 0)",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, SEQUENCIAL_ESPECIE_TITULO, FRETE) "
            "VALUES (2, 'FRETE', 1, 5, 1)",
            "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, COMPLEMENTO_TITULO, SEQUENCIAL_ESPECIE_DEFAULT) VALUES (1, 'NF', 7)",
            "INSERT INTO KORVA.CONFIG_KORVA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)",
            "INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_REGRAS (ID_TRANSP_PARAMETROS_REGRAS, DESCRICAO, CRITERIO_APROVACAO_PARCELAS) VALUES (4, 'TRES VEZES', 'T')",
            "INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL, DIAS_VENCIMENTO) "
            "VALUES (1, 4, 1, 33.33, 30)",
            "INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL, DIAS_VENCIMENTO) "
            "VALUES (2, 4, 2, 33.33, 60)",
            "INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL, DIAS_VENCIMENTO) "
            "VALUES (3, 4, 3, 33.34, 90)",
            "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ID_TRANSP_PARAMETROS_REGRAS) VALUES (8, 50, 'RIO DO PEIXE', 4)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, "
            "SERIE, ORIGEM, SITUACAO, VALOR_TOTAL, CODIGO_INDICE, DATA_ENTRADA, DATA_EMISSAO) "
            "VALUES (1, 1, 701, 1, 1001, '1', 'M', 'A', 1000.00, 1, '2026-03-10', '2026-03-09')",
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM, DATA_VENCIMENTO) "
            "VALUES (900, 1, 701, 300.00, 'A', '2026-03-01')",
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM, SEQUENCIAL_TRIBUTACAO_ENTRADA, "
            "DATA_VENCIMENTO) VALUES (901, 1, 701, 50.00, 'M', 77, '2026-03-20')",
            "INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO, CODIGO_FORNECEDOR) VALUES (1, 900, 300.00, 701)",
            "INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO, CODIGO_FORNECEDOR) VALUES (1, 901, 50.00, 701)",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, RETENCAO_FONTE, GERA_TITULO_PAGAR) VALUES (20, 'IRRF', 1, 0)",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, RETENCAO_FONTE, GERA_TITULO_PAGAR, CONSIDERA_VALOR_FINANCEIRO) "
            "VALUES (21, 'INSS', 1, 1, 0)",
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
            "IMPOSTO_CREDITADO) VALUES (76, 1, 20, 1, 15.00)",
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
            "IMPOSTO_CREDITADO) VALUES (77, 1, 21, 1, 50.00)",
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
            "IMPOSTO_CREDITADO) VALUES (78, 1, 1, 1, 80.00)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) "
            "VALUES (1, 1, 3001, 10, 1000.00, 'M')",
        };
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (5, :U)"), {{QStringLiteral("U"), user}});
    }

    void deFrete() { exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 2 WHERE SEQUENCIAL_NOTA_ENTRADA = 1")); }

    // The invoice's titles made here, as "due date|value|number|approval", by due date.
    QStringList titulosGerados()
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT DATA_VENCIMENTO, VALOR, NUMERO_TITULO, SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = 1 AND ORIGEM = 'M' ORDER BY DATA_VENCIMENTO"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i) {
            const QVariant d = r.value(i, 0);
            const QDate data = d.typeId() == QMetaType::QDateTime ? d.toDateTime().date() : d.toDate();
            l << QStringLiteral("%1|%2|%3|%4").arg(data.toString(Qt::ISODate)).arg(r.value(i, 1).toDouble(), 0, 'f', 2).arg(r.value(i, 2).toString(),
                                                                                                                         r.value(i, 3).toString());
        }
        return l;
    }
    int conta(const char *sql) { return conn().scalar(QString::fromUtf8(sql)).toInt(); }

    // The freight instalments of the fixture: base and retained as the action works them out.
    std::vector<double> geraFrete(GanchoComando gancho = {})
    {
        const NotaParcelas n = LeNotaParcelas(conn(), 1);
        const BaseTitulos base = BaseDosTitulos(TotalTitulosNota(conn(), n, 0), ValorPagoSemImpostos(conn(), 1));
        return GeraParcelasFrete(conn(), n, LeFreteNota(conn(), 1), base.base, ValorRetidoNota(conn(), 1),
                                 DadosTitulos{EmpresaLocalTitulo(conn(), 1, n.codigoEmpresa), FornecedorDosTitulos(conn(), n).codigo}, std::move(gancho));
    }
};

FreteNota regra(std::initializer_list<ParcelaFrete> parcelas)
{
    FreteNota f;
    f.geraTituloFreteAuto = true;
    for (const ParcelaFrete &p : parcelas) {
        f.parcelas.push_back(p);
        f.ultimaParcela = std::max(f.ultimaParcela, p.numero);
    }
    return f;
}

TEST(ValoresParcelasFrete, LastInstalmentTakesWhatTheRoundedSharesLeftAndTheRetainedAmountIsSpreadTheSameWay)
{
    const struct
    {
        const char *caso;
        double base;
        double retido;
        FreteNota frete;
        std::vector<double> esperado;
    } casos[] = {
        {"thirds of 100.00", 100.00, 0, regra({{1, 33.33, 30}, {2, 33.33, 60}, {3, 33.34, 90}}), {33.33, 33.33, 33.34}},
        // 33.33 % of 700.00 = 233.31; the last 700.00 - 466.62 = 233.38; of the retained 15.00: 5.00, 5.00, 5.00.
        {"thirds of 700.00 less 15.00", 700.00, 15.00, regra({{1, 33.33, 30}, {2, 33.33, 60}, {3, 33.34, 90}}), {228.31, 228.31, 228.38}},
        // 50 % of 0.05 = 0.025 rounds to 0.03; the last takes 0.02 whatever its own percentage.
        {"halves of five cents", 0.05, 0, regra({{1, 50, 10}, {2, 50, 20}}), {0.03, 0.02}},
        // 12.5 % of 101.00 = 12.625, a tie: to the even cent, 12.62; the last 101.00 - 7 x 12.62 = 12.66.
        {"eighths of 101.00: a tie goes to the even cent", 101.00, 0,
         regra({{1, 12.5, 10}, {2, 12.5, 20}, {3, 12.5, 30}, {4, 12.5, 40}, {5, 12.5, 50}, {6, 12.5, 60}, {7, 12.5, 70}, {8, 12.5, 80}}),
         {12.62, 12.62, 12.62, 12.62, 12.62, 12.62, 12.62, 12.66}},
        {"the last one's percentage is not read", 90.00, 0, regra({{1, 10, 10}, {2, 10, 20}}), {9.00, 81.00}},
        {"one instalment: the share less the whole retained amount", 250.00, 12.345, regra({{1, 100, 30}}), {237.65}},
    };
    for (const auto &c : casos) {
        const std::vector<double> v = ValoresParcelasFrete(c.base, c.retido, c.frete);
        ASSERT_EQ(v.size(), c.esperado.size()) << c.caso;
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.esperado[i], 1e-9) << c.caso << " instalment " << i + 1;
    }
}

TEST(BaseDosTitulos, WarningsAndTheBaseLeftForNewTitles)
{
    const struct
    {
        double total, pago;
        const char *aviso;
        double base;
    } casos[] = {
        {0, 0, "Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!", 0},
        {100.00, 100.01, "Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!", 0},
        {100.00, 100.00, nullptr, 0},
        {1000.00, 300.00, nullptr, 700.00},
        {0, 10.00, "Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!", 0},
    };
    for (const auto &c : casos) {
        const BaseTitulos b = BaseDosTitulos(c.total, c.pago);
        EXPECT_EQ(b.aviso.value_or(QString()), c.aviso ? QString::fromUtf8(c.aviso) : QString()) << c.total << " " << c.pago;
        EXPECT_NEAR(b.base, c.base, 1e-9) << c.total << " " << c.pago;
    }
    // Titles are made only when the base to the cent exceeds the retained amount to the cent.
    EXPECT_TRUE(GeraTitulos(700.00, 15.00));
    EXPECT_FALSE(GeraTitulos(10.125, 10.12)); // the tie 10.125 goes to the even cent, 10.12
    EXPECT_FALSE(GeraTitulos(15.004, 15.00));
    EXPECT_FALSE(GeraTitulos(0, 0));
}

TEST_F(TitulosNotaTest, AmountsOfAnInvoiceWithAnAdvanceAndARetainedTax)
{
    const NotaParcelas n = LeNotaParcelas(conn(), 1);
    EXPECT_DOUBLE_EQ(ValorPagoNota(conn(), 1), 350.00);
    EXPECT_DOUBLE_EQ(ValorPagoSemImpostos(conn(), 1), 300.00);
    // IRRF (no title of its own) counts; INSS makes its own title without the financial value, so not.
    EXPECT_DOUBLE_EQ(ValorRetidoNota(conn(), 1), 15.00);
    EXPECT_DOUBLE_EQ(TotalTitulosNota(conn(), n, 0), 1000.00);
    EXPECT_DOUBLE_EQ(BaseDosTitulos(1000.00, 300.00).base, 700.00);

    // The prepared title: 700.00 - 15.00, due on the entry date (no minimum term), numbered from the invoice.
    const TituloPreparado t = PreparaTituloNota(
        conn(), PedidoTituloPreparado{n, 1000.00, 700.00, 15.00, DadosTitulos{1, 701}, QString(), QDate(2026, 3, 20)});
    EXPECT_DOUBLE_EQ(t.valores.value(QStringLiteral("VALOR")).toDouble(), 685.00);
    EXPECT_EQ(t.valores.value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date(), QDate(2026, 3, 10));
    EXPECT_EQ(t.valores.value(QStringLiteral("NUMERO_TITULO")).toString(), QStringLiteral("1001/NF"));
    EXPECT_EQ(t.valores.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("M"));
    EXPECT_EQ(t.valores.value(QStringLiteral("CODIGO_EMPENHO")).toInt(), 3001);
    EXPECT_FALSE(t.vencimentoDoPedido);
    EXPECT_FALSE(t.valores.contains(QStringLiteral("DESCONTO")));

    // A minimum due term of 15 days; an order's due date later than it wins, one that is not a date counts as today.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO) VALUES (1, 1, 15)"));
    const struct
    {
        const char *pedido;
        QDate esperado;
    } vencimentos[] = {{"", QDate(2026, 3, 25)}, {"30/04/2026", QDate(2026, 4, 30)}, {"01/03/2026", QDate(2026, 3, 25)}, {"31/02/2026", QDate(2026, 3, 25)},
                       {"abc", QDate(2026, 3, 25)}};
    for (const auto &v : vencimentos) {
        const TituloPreparado p = PreparaTituloNota(
            conn(), PedidoTituloPreparado{n, 1000.00, 700.00, 15.00, DadosTitulos{1, 701}, QString::fromUtf8(v.pedido), QDate(2026, 3, 20)});
        EXPECT_EQ(p.valores.value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date(), v.esperado) << v.pedido;
        EXPECT_EQ(p.vencimentoDoPedido, *v.pedido != 0) << v.pedido;
    }
}

// The contractual discount: switched on by the company's sales parameters, its rate the highest of the
// order items of the products the invoice's bulletins name.
TEST_F(TitulosNotaTest, ContractualDiscountOfTheBulletinsItems)
{
    const char *sqls[] = {
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA) VALUES (30, 60, 1)",
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (31, 30, 10)",
        // Product 10 is in the bulletin; product 11, with the larger discount, is only in the order.
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO_CONTRATUAL) VALUES (61, 60, 10, 2.5)",
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO_CONTRATUAL) VALUES (62, 60, 11, 7)",
        "INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, GERA_DESC_TIT_ACORDO_COMERCIAL) VALUES (1, 0)",
    };
    for (const char *sql : sqls)
        exec(QString::fromUtf8(sql));
    const NotaParcelas n = LeNotaParcelas(conn(), 1);
    const auto prepara = [&] {
        return PreparaTituloNota(conn(), PedidoTituloPreparado{n, 1000.00, 700.00, 15.00, DadosTitulos{1, 701}, QString(), QDate(2026, 3, 20)});
    };
    // Switched off in the sales parameters: no discount.
    EXPECT_FALSE(prepara().valores.contains(QStringLiteral("DESCONTO")));

    exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET GERA_DESC_TIT_ACORDO_COMERCIAL = 1"));
    const TituloPreparado t = prepara();
    EXPECT_DOUBLE_EQ(t.valores.value(QStringLiteral("DESCONTO")).toDouble(), 2.5);
    EXPECT_EQ(t.valores.value(QStringLiteral("DESC_TIPO_DESCONTO")).toString(), QStringLiteral("%"));
    // Due on 10/03, today the 20th: the discount date is not before today.
    EXPECT_EQ(t.valores.value(QStringLiteral("DATA_DESCONTO")).toDateTime().date(), QDate(2026, 3, 20));
}

TEST_F(TitulosNotaTest, FreightInstalmentsOfAnInvoiceWithAnAdvanceAndARetainedTax)
{
    deFrete();
    const FreteNota f = LeFreteNota(conn(), 1);
    ASSERT_TRUE(f.geraTituloFreteAuto);
    EXPECT_EQ(f.ultimaParcela, 3);
    EXPECT_TRUE(EspecieCategoriaPermitida(conn(), LeNotaParcelas(conn(), 1)));

    const std::vector<double> chaves = geraFrete();
    EXPECT_EQ(chaves.size(), 3u);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(titulosGerados(), QStringList({QStringLiteral("2026-04-09|228.31|1001/NF|N"), QStringLiteral("2026-05-09|228.31|1001/NF|N"),
                                             QStringLiteral("2026-06-08|228.38|1001/NF|N")}));
    // Each title carries the invoice's distribution, its own value to the cent.
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR")).toDouble(), 685.00);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1 AND SEQUENCIAL_ESPECIE_TITULO = 7 "
                    "AND CODIGO_INDICE = 1 AND NUMERO_TITULO_BANCO = '.' AND CODIGO_EMPRESA_LOCAL = 1"),
              3);
}

TEST_F(TitulosNotaTest, CriterionSStoresOnlyTheFirstOfSeveralInstalmentsApproved)
{
    deFrete();
    exec(QStringLiteral("UPDATE KORVA_VEN.TRANSP_PARAMETROS_REGRAS SET CRITERIO_APROVACAO_PARCELAS = 'S'"));
    geraFrete();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1 AND SITUACAO_APROVACAO = 'A'"), 1);
    EXPECT_TRUE(titulosGerados().value(0).endsWith(QStringLiteral("|A")));

    // A rule of one instalment stores none approved.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR"));
    exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1 AND ORIGEM = 'M'"));
    exec(QStringLiteral("DELETE FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS WHERE NUMERO > 1"));
    exec(QStringLiteral("UPDATE KORVA_VEN.TRANSP_PARAMETROS_PARCELAS SET PERCENTUAL = 100"));
    geraFrete();
    EXPECT_EQ(titulosGerados(), QStringList{QStringLiteral("2026-04-09|685.00|1001/NF|N")});
}

TEST_F(TitulosNotaTest, AFailureAtAnyStatementOfTheFreightInstalmentsLeavesNoTitle)
{
    deFrete();
    struct Falha : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    int alvo = 0;
    for (;; ++alvo) {
        bool falhou = false;
        try {
            geraFrete([&](int indice, const QString &) {
                if (indice == alvo) {
                    falhou = true;
                    throw Falha("falha provocada");
                }
            });
        } catch (const Falha &) {
        }
        if (!falhou)
            break;
        EXPECT_FALSE(conn().inTransaction()) << "statement " << alvo;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1"), 0) << "statement " << alvo;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR"), 0) << "statement " << alvo;
    }
    // Per instalment: its key, the complement text, the number, the insert and the cost split.
    EXPECT_EQ(alvo, 15);
    EXPECT_EQ(titulosGerados().size(), 3);
}

TEST_F(TitulosNotaTest, SupplierOfTheTitlesAndSpeciesOfThePreparedTitle)
{
    NotaParcelas n = LeNotaParcelas(conn(), 1);
    EXPECT_EQ(FornecedorDosTitulos(conn(), n).codigo.toInt(), 701);
    // An invoice of a client: only a client registered as a supplier entity (kind 3) gives the titles' supplier.
    n.codigoFornecedor = 0;
    n.codigoCliente = 701;
    EXPECT_EQ(FornecedorDosTitulos(conn(), n).aviso.value_or(QString()), QStringLiteral("Atenção! Este cliente não é um fornecedor!"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (1, 3, 'FORNECEDOR')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (50, 1)"));
    const FornecedorTitulo f = FornecedorDosTitulos(conn(), n);
    EXPECT_FALSE(f.aviso);
    EXPECT_EQ(f.codigo.toInt(), 701);

    // The category's species is allowed; without it, the company's default must be.
    EXPECT_EQ(EspecieTituloPreparado(conn(), n).especie.toInt(), 5);
    exec(QStringLiteral("DELETE FROM KORVA_FIN.ESPECIE_TITULO_USUARIO"));
    EXPECT_FALSE(EspecieCategoriaPermitida(conn(), n));
    EXPECT_EQ(EspecieTituloPreparado(conn(), n).erro.value_or(QString()), QStringLiteral("Espécie de Título não permitida para o usuário! Verifique!"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (7, :U)"), {{QStringLiteral("U"), conn().user()}});
    EXPECT_EQ(EspecieTituloPreparado(conn(), n).especie.toInt(), 7);
}

TEST_F(TitulosNotaTest, LocalCompanyOfTheTitles)
{
    EXPECT_EQ(EmpresaLocalTitulo(conn(), 1, 1).toInt(), 1);
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETRO_LOCAL_COBRANCA (CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, USUARIO) VALUES (1, 3, :U)"),
         {{QStringLiteral("U"), conn().user()}});
    EXPECT_EQ(EmpresaLocalTitulo(conn(), 1, 1).toInt(), 3);
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL_TIT_PAGAR) VALUES (1, 1, 4)"));
    EXPECT_EQ(EmpresaLocalTitulo(conn(), 1, 1).toInt(), 4);
}

TEST_F(TitulosNotaTest, RemovingTheTitlesOfAFreightInvoiceDeletesItsOwnAndUnlinksAdvances)
{
    deFrete();
    geraFrete();
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 900"));
    // A failure at any statement leaves every title where it was.
    for (int alvo = 0; alvo < 4; ++alvo) {
        EXPECT_THROW(ExcluiTitulosNota(conn(), 1, [&](int i, const QString &) {
                         if (i == alvo)
                             throw std::runtime_error("falha");
                     }),
                     std::runtime_error);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1"), 4) << alvo;
    }
    EXPECT_EQ(ExcluiTitulosNota(conn(), 1), 5);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 900"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR"), 0);
    // The retained-tax title counted against the invoice is removed with the rest; the advance only unlinked.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 901"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA"), 0);
}

TEST_F(TitulosNotaTest, UnlinkingAnAdvance)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 900"));
    DesvinculaTituloNota(conn(), 1, 900, 701);
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 900")).isNull());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 1"), 1);
}

TEST_F(TitulosNotaTest, TwoSessionsBuildingKeyListsAtOnceDoNotMix)
{
    std::unique_ptr<db::Connection> outra = test::openAgain(settings());
    ComandosNota a(conn());
    ComandosNota b(*outra);
    LimpaListaSessao(a, 3);
    InsereListaSessao(a, 3, 101);
    LimpaListaSessao(b, 3); // does not empty the first session's list
    InsereListaSessao(b, 3, 202);
    InsereListaSessao(a, 3, 102);
    EXPECT_EQ(ListaSessao(a, 3), (std::vector<double>{101, 102}));
    EXPECT_EQ(ListaSessao(b, 3), (std::vector<double>{202}));
    // Each session reads its own rows only, whatever it filters on.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3"), 2);
    LimpaListaSessao(a, 3);
    EXPECT_TRUE(ListaSessao(a, 3).empty());
    EXPECT_EQ(ListaSessao(b, 3), (std::vector<double>{202}));
}

TEST_F(TitulosNotaTest, OffsetsRecordedForTheNewTitle)
{
    for (int r : {501, 502, 503})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER) VALUES (1, :R)"),
             {{QStringLiteral("R"), r}});
    // Another session's list under the same key is neither read nor emptied.
    std::unique_ptr<db::Connection> outra = test::openAgain(settings());
    ComandosNota b(*outra);
    InsereListaSessao(b, 3, 503);

    // The dialog recorded 501 and 502: they take the title.
    RegistraCompensacaoTitulo(conn(), 1, 950, true, {501, 502});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_TITULO_PAGAR = 950"), 2);
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_TITULO_RECEBER = 503"))
                    .isNull());
    EXPECT_EQ(ListaSessao(b, 3), (std::vector<double>{503}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), 0); // this session's list is emptied; the other's is its own

    // Nothing recorded now: a title without rows gets one per receivable already offset against the invoice.
    RegistraCompensacaoTitulo(conn(), 1, 951, false, {});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_TITULO_PAGAR = 951"), 3);
    RegistraCompensacaoTitulo(conn(), 1, 951, false, {});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_TITULO_PAGAR = 951"), 3);
}

TEST(BotoesTitulo, ScrollAndCategoryFlags)
{
    EXPECT_FALSE(BotoesRolagemTitulo(QStringLiteral("F"), true, false, 0, true));
    const struct
    {
        bool temTitulo, retido;
        int credito;
        bool modifica, exclui;
    } rolagem[] = {{true, false, 0, true, true}, {true, true, 0, true, false}, {true, false, 1, false, false}, {false, false, 0, false, false}};
    for (const auto &c : rolagem) {
        const auto b = BotoesRolagemTitulo(QStringLiteral("A"), c.temTitulo, c.retido, c.credito, true);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->modifica, c.modifica) << c.temTitulo << c.retido << c.credito;
        EXPECT_EQ(b->exclui, c.exclui) << c.temTitulo << c.retido << c.credito;
    }
    const auto obrigatorio = ControlaBotoesTitulosPagar(2, 1, true, 0);
    ASSERT_TRUE(obrigatorio);
    EXPECT_FALSE(obrigatorio->adiciona || obrigatorio->modifica || obrigatorio->exclui);
    const auto contrato = ControlaBotoesTitulosPagar(0, 1, true, 0);
    ASSERT_TRUE(contrato);
    EXPECT_TRUE(contrato->modifica);
    EXPECT_FALSE(contrato->adiciona || contrato->exclui);
    EXPECT_FALSE(ControlaBotoesTitulosPagar(0, 1, false, 0)->modifica);
    EXPECT_FALSE(ControlaBotoesTitulosPagar(0, 0, true, 0));
}

TEST_F(TitulosNotaTest, ExpenseContractFields)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (40, 'LOCACAO DE CAMARA FRIA', 701)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (41, 'QUITADO', 701)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ID_CONTRATO, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, ORIGEM) "
                        "VALUES (960, 40, '40/1', 500.00, '2026-03-05', 'T')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ID_CONTRATO, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, ORIGEM) "
                        "VALUES (961, 40, '40/2', 500.00, '2026-04-05', 'T')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ID_CONTRATO, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, DATA_BAIXA, ORIGEM) "
                        "VALUES (962, 41, '41/1', 100.00, '2026-02-05', '2026-02-05', 'T')"));
    // Another invoice already refers to the first instalment.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, SEQUENCIAL_TITULO_PAGAR) "
                        "VALUES (2, 1, 1002, 'A', 960)"));
    EXPECT_EQ(DescricaoContratoPendente(conn(), 40, 701, 1), QStringLiteral("LOCACAO DE CAMARA FRIA"));
    EXPECT_EQ(DescricaoContratoPendente(conn(), 41, 701, 1), QString());
    EXPECT_EQ(DescricaoContratoPendente(conn(), 40, 702, 1), QString());
    EXPECT_FALSE(LeParcelaContrato(conn(), 40, QVariant(), QStringLiteral("40/1"), 1));
    const auto parcela = LeParcelaContrato(conn(), 40, QVariant(), QStringLiteral("40/2"), 1);
    ASSERT_TRUE(parcela);
    EXPECT_EQ(parcela->sequencialTitulo.toInt(), 961);
    EXPECT_EQ(parcela->vencimento, QDate(2026, 4, 5));
    EXPECT_DOUBLE_EQ(parcela->valor, 500.00);
    // The invoice that refers to the first instalment still finds it.
    EXPECT_TRUE(LeParcelaContrato(conn(), 40, 960, QString(), 2));

    const QString recusa = QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!");
    EXPECT_EQ(RecusaVencimentoParcela(1, QDate(2026, 3, 9), QDate(2026, 3, 10)).value_or(QString()), recusa);
    EXPECT_EQ(RecusaVencimentoParcela(1, QVariant(), QDate(2026, 3, 10)).value_or(QString()), recusa);
    EXPECT_FALSE(RecusaVencimentoParcela(1, QDate(2026, 3, 10), QDate(2026, 3, 10)));
    EXPECT_FALSE(RecusaVencimentoParcela(0, QVariant(), QDate(2026, 3, 10)));
}

} // namespace

namespace {

// The fixture's invoice (issued 09/03/2026) as the due-date reading sees it.
QString titulosVencimentoPedido(db::Connection &c)
{
    return VencimentoCondicaoPagamento(c, LeNotaParcelas(c, 1));
}

} // namespace

// The first due date of the orders' payment condition, from the issue date 09/03/2026 (Monday):
// 30 days → 08/04/2026, 60 days → 08/05/2026, 15 days → 24/03/2026. No weekend or holiday shift.
TEST_F(TitulosNotaTest, DueDateFromThePaymentConditionOfTheOrders)
{
    EXPECT_EQ(titulosVencimentoPedido(conn()), QString()) << "no orders, no bulletins";

    // Purchase order 2026/15 of the purchase process 2026/4, delivered with the invoice.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, ANO_PROCESSO, "
                        "NUMERO_PROCESSO) VALUES (2026, 15, 1, 701, 2026, 4)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
                        "VALUES (1, 1, 15, 2026)"));
    EXPECT_EQ(titulosVencimentoPedido(conn()), QString()) << "an order without payments and no minimum term";
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO) VALUES (1, 1, 15)"));
    EXPECT_EQ(titulosVencimentoPedido(conn()), QStringLiteral("24/03/2026")) << "the company's minimum term";

    for (const char *sql : {"INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (1, '30 DIAS', 30)",
                            "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (2, '60 DIAS', 60)",
                            "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (3, 'ANTECIPADO', -5)",
                            "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (4, 'A COMBINAR', NULL)"})
        exec(QString::fromLatin1(sql));
    // Each case: the process's payments as (id, supplier, form, the payment's own due date).
    const struct
    {
        const char *caso;
        std::vector<std::tuple<int, int, int, const char *>> pagamentos;
        const char *esperado;
    } casos[] = {
        {"30/60 days in their order", {{1, 701, 1, "2026-04-08"}, {2, 701, 2, "2026-05-08"}}, "08/04/2026"},
        {"the payment due first by its own date comes first", {{1, 701, 1, "2026-04-08"}, {2, 701, 2, "2026-03-20"}}, "08/05/2026"},
        {"a form that falls before the issue or has no days is skipped", {{1, 701, 3, "2026-03-01"}, {2, 701, 4, "2026-03-02"}, {3, 701, 2, "2026-05-08"}},
         "08/05/2026"},
        {"another supplier's payment of the same process is not the order's", {{1, 702, 1, "2026-04-01"}, {2, 701, 2, "2026-05-08"}}, "08/05/2026"},
        {"no payment that qualifies: the minimum term", {{1, 701, 3, "2026-03-01"}}, "24/03/2026"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QStringLiteral("DELETE FROM KORVA_MAT.PAGAMENTO_COMPRA"));
        for (const auto &[id, fornecedor, forma, data] : c.pagamentos)
            exec(QStringLiteral("INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO, CODIGO_FORNECEDOR, "
                                "ID_FORMA_PAGAMENTO, DATA_VENCIMENTO) VALUES (:I, 2026, 4, :F, :P, :D)"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("F"), fornecedor}, {QStringLiteral("P"), forma}, {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(data), Qt::ISODate)}});
        EXPECT_EQ(titulosVencimentoPedido(conn()), QString::fromLatin1(c.esperado));
    }

    // An occurrence bulletin of the sales order 3000 (condition 60/30 days) takes the place of the purchase
    // orders: its earliest instalment, 30 days. The order is listed under this session's key 70.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (9, '60/30')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PARCELA_CONDICAO (ID_PARCELA_CONDICAO, SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) VALUES (1, 9, 60)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PARCELA_CONDICAO (ID_PARCELA_CONDICAO, SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) VALUES (2, 9, 30)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (3000, 9)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SEQUENCIAL_PEDIDO) VALUES (60, 1, 5001, '1', 3000)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA, "
                        "OPERACAO) VALUES (70, 1, 3000, 1, 'I')"));
    EXPECT_EQ(titulosVencimentoPedido(conn()), QStringLiteral("08/04/2026"));
    ComandosNota cmd(conn());
    EXPECT_EQ(ListaSessao(cmd, ChaveListaPedidosBoletim), std::vector<double>{3000});
    // A bulletin order without a payment condition gives no date, whatever the purchase orders say.
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = NULL"));
    EXPECT_EQ(titulosVencimentoPedido(conn()), QString());
}

// Linking an advance or contract title to the invoice (the database's own count in its due dates): the
// invoice of 1000.00 already counts 350.00, so it lacks 650.00.
TEST_F(TitulosNotaTest, ALinkedAdvanceCountsAgainstTheInvoiceUpToWhatItsTotalLacks)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO, CODIGO_FORNECEDOR) "
                        "VALUES (2, 913, 200.00, 701)"));
    const struct
    {
        int titulo;
        const char *origem;
        double valor;
        const char *contado; // "-": no due date recorded
    } casos[] = {
        {913, "A", 300.00, "100.00"}, // 200.00 of it went to invoice 2: its open 100.00; lacking 550.00 after
        {910, "A", 400.00, "400.00"}, // lacking 150.00 after
        {911, "T", 500.00, "150.00"}, // a contract title, up to what is lacking
        {912, "A", 100.00, "0.00"},   // nothing lacking any more
        {914, "M", 80.00, "-"},       // an own title linked is no count
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM) "
                            "VALUES (:T, 1, 701, :V, :O)"),
             {{QStringLiteral("T"), c.titulo}, {QStringLiteral("V"), c.valor}, {QStringLiteral("O"), QString::fromLatin1(c.origem)}});
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = :T"), {{QStringLiteral("T"), c.titulo}});
        const QVariant contado = conn().scalar(QStringLiteral("SELECT VALOR_PAGO FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 1 "
                                                              "AND SEQUENCIAL_TITULO_PAGAR = :T"),
                                               {{QStringLiteral("T"), c.titulo}});
        EXPECT_EQ(contado.isNull() ? QStringLiteral("-") : QString::number(contado.toDouble(), 'f', 2), QString::fromLatin1(c.contado));
    }
    // Linking again, or saving the linked title, records nothing more.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 1, VALOR = 400.00 WHERE SEQUENCIAL_TITULO_PAGAR = 910"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = 910"), 1);
    EXPECT_DOUBLE_EQ(ValorPagoNota(conn(), 1), 1000.00);
}

// The paid advance of the delivered order 2026/15 (800.00) is linked by the instalment action's first step
// and counts what the invoice lacks, 650.00: the message says so.
TEST_F(TitulosNotaTest, TheAdvanceOfADeliveredOrderIsLinkedWithTheAmountItCounts)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
                        "VALUES (1, 1, 15, 2026)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (9, 2026, 15)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM, NUMERO_TITULO, "
                        "ID_ADIANTAMENTO_FORNECEDOR, DATA_BAIXA) VALUES (920, 1, 701, 800.00, 'A', 'AD-15', 9, '2026-03-05')"));
    QStringList mensagens;
    EXPECT_EQ(VinculaAdiantamentosOrdens(conn(), 1, 1, QStringLiteral("04252011000110"), 1000.00, [&](const QString &m) { mensagens << m; }), 1);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Atenção! Adiantamento gerado a partir da Ordem de Compra 2026/15 incluído automaticamente.\r"
                                                    "Título: AD-15 Valor Compensado: 650.00")});
    EXPECT_DOUBLE_EQ(ValorPagoNota(conn(), 1), 1000.00);
}

// What the linked advances hold beyond the invoice (1000.00, of which the fixture's advance 900 counts
// 300.00 and holds nothing more). Linked now, in this order:
//   910 advance 400.00 → counts 400.00, open 0;
//   911 contract title 500.00 → counts 250.00, open 250.00; a receivable of 80.00 (20.00 received) already
//       reimburses it, 60.00 open, so 190.00 is left to offset;
//   912 advance 100.00 of another supplier group, and 913 advance 70.00 of company 2 (no branch of
//       company 1): they count 0.00 but are none of the invoice's group.
// So one row (911): VALOR_SALDO 250.00, SALDO_COMPENSAR 190.00; the advances brought 300 + 400 + 500 =
// 1200.00 (SALDO_ADIANTAMENTO); TOTAL_SALDO_COMPENSAR 190.00.
TEST_F(TitulosNotaTest, ReimbursementOfWhatTheLinkedAdvancesHoldBeyondTheInvoice)
{
    const char *sqls[] = {
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, SITUACAO) VALUES (702, 'OUTRO GRUPO LTDA', '11222333000181', 'SC', 'A')",
        "INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR) VALUES (5)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, CODIGO_EMPRESA, VALOR, VALOR_RECEBIDO) VALUES (600, 701, 1, 80.00, 20.00)",
        "INSERT INTO KORVA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 5, 600)",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM) VALUES (910, 1, 701, 400.00, 'A')",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM, ID_ADIANTAMENTO_FORNECEDOR) "
        "VALUES (911, 1, 701, 500.00, 'T', 5)",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM) VALUES (912, 1, 702, 100.00, 'A')",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM) VALUES (913, 2, 701, 70.00, 'A')",
    };
    for (const char *sql : sqls)
        exec(QString::fromUtf8(sql));
    ComandosNota cmd(conn());
    EXPECT_FALSE(LeRessarcimentoNota(cmd, 1).temLinhas) << "the fixture's advance holds nothing beyond the invoice";
    for (int titulo : {910, 911, 912, 913})
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = :T"), {{QStringLiteral("T"), titulo}});

    const db::ResultSet r = conn().query(SQLRessarcimentoNota(), {{QStringLiteral("CGC_FORNECEDOR"), QStringLiteral("04252011000110")},
                                                                  {QStringLiteral("CODIGO_EMPRESA"), 1},
                                                                  {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 1}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, r.columnIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))).toInt(), 911);
    EXPECT_DOUBLE_EQ(r.value(0, r.columnIndex(QStringLiteral("VALOR_SALDO"))).toDouble(), 250.00);
    EXPECT_DOUBLE_EQ(r.value(0, r.columnIndex(QStringLiteral("SALDO_COMPENSAR"))).toDouble(), 190.00);
    const RessarcimentoNota total = LeRessarcimentoNota(cmd, 1);
    EXPECT_TRUE(total.temLinhas);
    EXPECT_DOUBLE_EQ(total.saldoAdiantamento, 1200.00);
    EXPECT_DOUBLE_EQ(total.totalSaldoCompensar, 190.00);

    // Once the receivables reimburse all that is open (60.00 + 190.00), nothing is left to offset.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = 270.00 WHERE SEQUENCIAL_TITULO_RECEBER = 600"));
    EXPECT_FALSE(LeRessarcimentoNota(cmd, 1).temLinhas);
}
