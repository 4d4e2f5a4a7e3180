#include "entry_invoice/core/RateioNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "tests/entry_invoice/core/ItensNotaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

class TributacaoNotaTest : public test::ItensNotaTest
{
protected:
    void SetUp() override
    {
        ItensNotaTest::SetUp();
        // Kind 20 (INSS) allowed in Brazil (key 1058, code 55) for every category; kind 21 (IRRF) withheld, with code 1708;
        // kind 22 with a cumulative base; kind 23 only for category 2.
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA, GERA_TITULO_PAGAR) "
            "VALUES (20, 'INSS', 1, 0, 0, 0)",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA, GERA_TITULO_PAGAR) "
            "VALUES (21, 'IRRF', 1, 1, 0, 1)",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA, GERA_TITULO_PAGAR) "
            "VALUES (22, 'CSRF', 1, 1, 1, 1)",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, PERMITIR_TODAS_CATEGORIAS) VALUES (23, 'FUNRURAL', 1, 0)",
            "INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1058, 20)",
            "INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1058, 21)",
            "INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1058, 22)",
            "INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1058, 23)",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_TIPO_IMPOSTO) VALUES (2, 23)",
            "INSERT INTO KORVA_FIS.TIPO_RETENCAO_IRRF (ID_TIPO_RETENCAO_IRRF, CODIGO_RETENCAO, DESCRICAO) VALUES (7, '1708', 'Serviços profissionais')",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO (CODIGO_TIPO_IMPOSTO, ID_TIPO_RETENCAO_IRRF) VALUES (21, 7)",
        };
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
    }
    NotaOutraTributacao notaOutra(double total = 1000.00)
    {
        NotaOutraTributacao n;
        n.sequencialNotaEntrada = 1;
        n.codigoPais = 55;
        n.sequencialCategoriaEntrada = 1;
        n.valorTotal = total;
        return n;
    }
};

TEST_F(TributacaoNotaTest, OtherTaxChecksAndTheBaseAgainstTheInvoiceTotalToTheCent)
{
    struct Caso
    {
        const char *nome;
        int tipo;
        double base;
        const char *codigoRetencao;
        bool painelRetencao;
        const char *mensagem; // "" : accepted
        const char *foco;
    };
    const Caso casos[] = {
        {"base 1000.004 rounds to the total", 20, 1000.004, "", false, "", ""},
        {"base 1000.006 rounds above it", 20, 1000.006, "", false,
         "ATENÇÃO: a base de cálculo informada (1000,006) está maior que o total da nota (1000,00)", "BASE_CALCULO"},
        {"a cumulative base is never compared", 22, 5000.00, "", false, "", ""},
        {"kind not allowed in the country", 24, 10.00, "", false, "Tipo imposto inválido !", "CODIGO_TIPO_IMPOSTO"},
        {"kind of another category", 23, 10.00, "", false, "Tipo imposto inválido !", "CODIGO_TIPO_IMPOSTO"},
        {"withholding code asked for", 21, 10.00, "", true, "Atenção! É obrigatório informar o Código de Retenção. Por favor verifique.", ""},
        {"withholding code of another kind", 20, 10.00, "1708", false,
         "Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!", ""},
        {"withholding code allowed", 21, 10.00, "1708", true, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Registro linha = NovaOutraTributacao(conn(), 1, QStringLiteral("1102"));
        linha.insert(QStringLiteral("CODIGO_TIPO_IMPOSTO"), c.tipo);
        linha.insert(QStringLiteral("BASE_CALCULO"), c.base);
        if (*c.codigoRetencao)
            linha.insert(QStringLiteral("CODIGO_RETENCAO"), QString::fromLatin1(c.codigoRetencao));
        QString foco;
        core::DialogScript script;
        bool recusada = false;
        try {
            ValidaOutraTributacao(conn(), linha, notaOutra(), c.painelRetencao, [&](const QString &f) { foco = f; });
        } catch (const core::EAbort &) {
            recusada = true;
        }
        EXPECT_EQ(recusada, *c.mensagem != 0);
        EXPECT_EQ(script.texts().join(QString()), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(foco, QString::fromLatin1(c.foco));
        if (c.tipo == 21 && !recusada) {
            EXPECT_EQ(linha.value(QStringLiteral("DESTACADO")).toInt(), 0); // withheld: not stated
            EXPECT_EQ(linha.value(QStringLiteral("ID_TIPO_RETENCAO_IRRF")).toInt(), 7);
        }
        if (c.tipo == 20 && !recusada) {
            EXPECT_EQ(linha.value(QStringLiteral("DESTACADO")).toInt(), 1);
        }
    }
    // Halves go to the even neighbour; a base below 1 shows no zero before the separator.
    EXPECT_DOUBLE_EQ(arredondaCasas(2, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(arredondaCasas(2, 0.375), 0.38);
    EXPECT_EQ(MensagemBaseMaiorQueTotal(0.5, 0.25), QStringLiteral("ATENÇÃO: a base de cálculo informada (,50) está maior que o total da nota (,25)"));
}

TEST_F(TributacaoNotaTest, OtherTaxSaveRunsTheGeneratorInTheSameTransaction)
{
    const Registro item = novoItem(Valores{"101", 10, 10.00, "000", 12, 0, 0, 0, 0, 12.00, 0, 1.65, 7.60});
    grava(item);
    Registro linha = NovaOutraTributacao(conn(), 1, QStringLiteral("1102"));
    linha.insert(QStringLiteral("CODIGO_TIPO_IMPOSTO"), 20);
    linha.insert(QStringLiteral("BASE_CALCULO"), 100.0);
    linha.insert(QStringLiteral("ALIQUOTA"), 11.0);
    linha.insert(QStringLiteral("IMPOSTO_CREDITADO"), 11.0);
    // The last run, with no statement failing, saves the line.
    EXPECT_GE(falhaEmCadaComando([&] { GravaOutraTributacao(conn(), linha, true, ctx.gancho); }), 2);
    const db::ResultSet r = conn().query(SQLOutraTributacao(), {{QStringLiteral("sequencial_nota_entrada"), 1},
                                                               {QStringLiteral("codigo_pais"), 55},
                                                               {QStringLiteral("frete"), 0}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("NOME_IMPOSTO")).toString(), QStringLiteral("INSS"));
    EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("IMPOSTO_CREDITADO")).toDouble(), 11.0);
    // The generated lines are there once, not twice.
    const db::ResultSet g = conn().query(SQLGridTributacao(), {{QStringLiteral("sequencial_nota_entrada"), 1}, {QStringLiteral("frete"), 0}});
    QStringList tipos;
    for (int i = 0; i < g.rowCount(); ++i)
        tipos << g.value(i, QStringLiteral("TIPO_IMPOSTO")).toString() + QLatin1Char(' ') + g.value(i, QStringLiteral("TRIBUTACAO")).toString();
    EXPECT_EQ(tipos, (QStringList{"COFINS Tributado", "ICMS Tributado", "PIS Tributado"}));
    EXPECT_EQ(g.value(0, QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).toString(), QStringLiteral("Compra para comercialização"));
}

TEST_F(TributacaoNotaTest, SavesInsideTheDialogsTransactionDoNotCommitIt)
{
    // The record protocol of the dialog holds the transaction: the other-tax save and an item save, with
    // the generator's "COMMIT;", leave the decision to it.
    Registro linha = NovaOutraTributacao(conn(), 1, QStringLiteral("1102"));
    linha.insert(QStringLiteral("CODIGO_TIPO_IMPOSTO"), 20);
    linha.insert(QStringLiteral("BASE_CALCULO"), 100.0);
    const Registro item = novoItem(Valores{"101", 10, 10.00, "000", 12, 0, 0, 0, 0, 12.00, 0, 1.65, 7.60});
    {
        db::Transaction dialogo(conn(), db::Transaction::Mode::Adopt);
        GravaOutraTributacao(conn(), linha, true);
        grava(item);
        EXPECT_TRUE(conn().inTransaction());
        dialogo.rollback();
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 0);
}

TEST_F(TributacaoNotaTest, NatureCheckByStates)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                        "VALUES (2102, '2102', 'Compra de fora do estado', 'FE', 'E')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                        "VALUES (3102, '3102', 'Compra do exterior', 'EI', 'E')"));
    struct Caso
    {
        const char *natureza, *ufEmpresa, *ufParceiro;
        int frete, pais;
        bool divergencia;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"1102", "SC", "SC", 0, 55, false, ""},
        {"2102", "SC", "SC", 0, 55, true, "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"},
        {"2102", "SC", "PR", 0, 55, false, ""},
        {"1102", "SC", "PR", 0, 55, true, "Não pode utilizar esta CFOP, pois não é Fora do Estado!"},
        {"2102", "SC", "EX", 0, 55, true, "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
        {"3102", "SC", "EX", 0, 55, false, ""},
        {"2102", "SC", "SC", 1, 55, false, ""},   // freight invoices take any nature
        {"2102", "SC", "SC", 0, 5860, false, ""}, // checks off
        {"9999", "SC", "SC", 0, 55, true, "CFOP inexistente !"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.natureza);
        core::DialogScript script;
        const ResultadoNatureza r =
            VerificaNatureza(conn(), QString::fromLatin1(c.natureza), NaturezaNota{c.frete, QString::fromLatin1(c.ufEmpresa), QString::fromLatin1(c.ufParceiro), c.pais});
        EXPECT_EQ(r.divergencia, c.divergencia);
        EXPECT_EQ(script.texts().join(QString()), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.encontrada, QLatin1String(c.natureza) != QLatin1String("9999"));
    }
    EXPECT_FALSE(GerarTributacaoHabilitado(QStringLiteral("0")));
    EXPECT_FALSE(GerarTributacaoHabilitado(QString()));
    EXPECT_TRUE(GerarTributacaoHabilitado(QStringLiteral("1102")));
    core::DialogScript script;
    EXPECT_THROW(VerificaNatureza(conn(), QStringLiteral("11x"), NaturezaNota{}), core::Error);
}

TEST_F(TributacaoNotaTest, RemarksTransferIcmsAndWithheldTaxTitles)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBSERVACAO_IMPOSTO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_EMPRESA, "
                        "OBSERVACAO) VALUES (1102, 1, 2, NULL, 'Isento conforme RICMS')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBSERVACAO_IMPOSTO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_EMPRESA, "
                        "OBSERVACAO) VALUES (1102, 2, 3, 2, 'Só da empresa 2')"));
    EXPECT_EQ(Observacao_Imposto(conn(), 1102, 1, 2, 7), QStringLiteral("Isento conforme RICMS"));
    EXPECT_EQ(Observacao_Imposto(conn(), 1102, 2, 3, 1), QString());
    EXPECT_EQ(Observacao_Imposto(conn(), 1102, 2, 3, 2), QStringLiteral("Só da empresa 2"));

    const auto linha = [&](int k, int tipo, int tratamento, double valor) {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                            "CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO, ORIGEM) VALUES (:K, 1, :T, :R, :V, 'M')"),
             {{QStringLiteral("K"), k}, {QStringLiteral("T"), tipo}, {QStringLiteral("R"), tratamento}, {QStringLiteral("V"), valor}});
    };
    linha(1, 1, 1, 120.00);
    linha(2, 1, 3, 30.50);
    linha(3, 1, 2, 99.00);  // exempt: left out
    linha(4, 1, 1, -5.00);  // not above 0: left out
    linha(5, 2, 1, 40.00);  // IPI: left out
    EXPECT_DOUBLE_EQ(ValorNotaTransferenciaICMS(conn(), 1), 150.50);
    EXPECT_DOUBLE_EQ(ValorNotaTransferenciaICMS(conn(), 0), 0.0);
    EXPECT_DOUBLE_EQ(ValorNotaTransferenciaICMS(conn(), 2), 0.0);

    {
        core::DialogScript script;
        EXPECT_TRUE(Valida_GeracaoTitPagar_ImpostosRetidos(conn(), 1));
        EXPECT_TRUE(script.texts().isEmpty());
    }
    linha(6, 21, 1, 15.00);
    linha(7, 22, 1, 0.00); // a withheld kind whose lines are all 0 is listed too
    exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO_TITULO (CODIGO_TIPO_IMPOSTO, CODIGO_EMPRESA) VALUES (21, 2)")); // another company's
    {
        core::DialogScript script;
        EXPECT_FALSE(Valida_GeracaoTitPagar_ImpostosRetidos(conn(), 1));
        EXPECT_EQ(script.texts().value(0), QStringLiteral("Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!\r"
                                                          "Tipo Imposto: \r21-IRRF\r22-CSRF"));
        EXPECT_EQ(script.shown().at(0).caption, QStringLiteral("Atenção"));
    }
    exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO_TITULO (CODIGO_TIPO_IMPOSTO, CODIGO_EMPRESA) VALUES (21, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO_TITULO (CODIGO_TIPO_IMPOSTO, CODIGO_EMPRESA) VALUES (22, 1)"));
    core::DialogScript script;
    EXPECT_TRUE(Valida_GeracaoTitPagar_ImpostosRetidos(conn(), 1));
}

TEST_F(TributacaoNotaTest, ManualLinesAndButtons)
{
    Registro linha = NovaLinhaTributacao(conn(), 1);
    EXPECT_EQ(linha.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("M"));
    linha.insert(QStringLiteral("CODIGO_TIPO_IMPOSTO"), 1);
    linha.insert(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), 2);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBSERVACAO_IMPOSTO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, OBSERVACAO) "
                        "VALUES (1102, 1, 2, 'Isento')"));
    CompletaLinhaTributacao(conn(), linha, QStringLiteral("1102"), QStringLiteral("Compra"), true, 1, 2, 1);
    EXPECT_EQ(linha.value(QStringLiteral("TRIBUTACAO")).toString(), QStringLiteral("Isentas"));
    EXPECT_EQ(linha.value(QStringLiteral("OBSERVACOES")).toString(), QStringLiteral("Isento"));
    GravaLinhaTributacao(conn(), linha, true);
    GeraTributacao(conn(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OBSERVACOES FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE ORIGEM = 'M'")).toString(), QStringLiteral("Isento"));
    ExcluiLinhaTributacao(conn(), linha.value(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).toDouble());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA")).toInt(), 0);

    const EstadoBotoesTributacao gerada = BotoesGridTributacao(true, 3, QStringLiteral("A"));
    EXPECT_EQ(gerada.exclui, std::optional<bool>(false));
    EXPECT_FALSE(gerada.adiciona.has_value());
    const EstadoBotoesTributacao vazia = BotoesGridTributacao(false, 0, QString());
    EXPECT_EQ(vazia.adiciona, std::optional<bool>(true));
    EXPECT_EQ(BotoesOutraTributacao(QStringLiteral("M"), QStringLiteral("F")).exclui, false);
    EXPECT_EQ(BotoesOutraTributacao(QStringLiteral("M"), QStringLiteral("A")).exclui, true);
    EXPECT_EQ(BotoesOutraTributacao(QStringLiteral("A"), QStringLiteral("A")).modifica, false);
    EXPECT_TRUE(DataEntradaTravada(QDate(2026, 2, 1), QDate(2026, 1, 31)));
    EXPECT_FALSE(DataEntradaTravada(QDate(2026, 1, 31), QDate(2026, 1, 31)));
    EXPECT_FALSE(DataEntradaTravada(QVariant(), QDate(2026, 1, 31)));
}

// --- The spread of the header discount and expenses -----------------------------------------------------------

class RateioNotaTest : public test::ItensNotaTest
{
protected:
    // Items A 100.00, B 100.01 and C 100.00 (keys in this order), ICMS 12 % on CST 000 (12.00 each), PIS 1.65 %
    // (1.65) and COFINS 7.6 % (7.60), each with one cost row of its total; the header: products 300.01,
    // discount 10.00, expenses 5.00.
    void SetUp() override
    {
        ItensNotaTest::SetUp();
        const double unitarios[] = {10.00, 10.001, 10.00};
        const char *materiais[] = {"101", "102", "103"};
        for (int i = 0; i < 3; ++i) {
            Registro item = novoItem(Valores{materiais[i], 10, unitarios[i], "000", 12, 0, 0, 0, 0, 12.00, 0, 1.65, 7.60});
            item.insert(QStringLiteral("VALOR_MERCADORIA"), i == 1 ? 100.01 : 100.00);
            item.insert(QStringLiteral("VALOR_TOTAL"), i == 1 ? 100.01 : 100.00);
            chaves << item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble();
            grava(item);
            exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                "SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (:I, 1, :K, :M, 1, :V)"),
                 {{QStringLiteral("I"), i + 1}, {QStringLiteral("K"), chaves.last()}, {QStringLiteral("M"), QString::fromLatin1(materiais[i])},
                  {QStringLiteral("V"), i == 1 ? 100.01 : 100.00}});
        }
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 300.01, DESCONTOS = 10.00, DESPESAS_ACESSORIAS = 5.00"));
        totais.new_total_produtos = totais.old_total_produtos = 300.01;
        totais.new_descontos = 10.00;
        totais.new_despesas_acessorias = 5.00;
    }
    double coluna(const char *sql, double chave)
    {
        return conn().scalar(QString::fromLatin1(sql), {{QStringLiteral("K"), chave}}).toDouble();
    }

    QList<double> chaves;
    TotaisCabecalho totais;
    ContextoRateio rateio;
};

TEST_F(RateioNotaTest, ResidueGoesToTheLargestItemAndTheSharesAddUpToTheCent)
{
    core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    ASSERT_TRUE(RecalculaImpostoItens(conn(), nota(), totais, rateio));
    // 10.00 x 100.00 / 300.01 = 3.3332 -> 3.33 each; B takes the residue 0.01. 5.00 x 100 / 300.01 = 1.6666 -> 1.67
    // each; B gives back 0.01.
    const double descontoEsperado[] = {3.33, 3.34, 3.33};
    const double despesaEsperada[] = {1.67, 1.66, 1.67};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(coluna("SELECT DESCONTO_NOTA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), descontoEsperado[i]) << i;
        EXPECT_DOUBLE_EQ(coluna("SELECT ACRESCIMO_NOTA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), despesaEsperada[i]) << i;
        EXPECT_DOUBLE_EQ(coluna("SELECT DESPESAS_ACESSORIAS FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), despesaEsperada[i]) << i;
    }
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT SUM(DESCONTO_NOTA) FROM KORVA_MAT.ITEM_ENTRADA")).toDouble(), 10.00);
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT SUM(ACRESCIMO_NOTA) FROM KORVA_MAT.ITEM_ENTRADA")).toDouble(), 5.00);
    // ICMS of A on its new shares: base 100.00 + 1.67 - 3.33 = 98.34, value 12 % = 11.80.
    EXPECT_DOUBLE_EQ(coluna("SELECT BASE_CALCULO_ICMS FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[0]), 98.34);
    EXPECT_DOUBLE_EQ(coluna("SELECT VALOR_ICMS_NFE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[0]), 11.80);
    // The cost rows follow: A 100.00 + 1.67 - 3.33; B 100.01 + 1.66 - 3.34 after the residue.
    const double custoEsperado[] = {98.34, 98.33, 98.34};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(coluna("SELECT VALOR FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), custoEsperado[i]) << i;
    // The unit cost follows the discount: (100.00 - 3.33) / 10.
    EXPECT_NEAR(coluna("SELECT VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[0]), 9.667, 1e-9);
    // The tax lines were made again from the new ICMS: 11.80 + 11.80 + B's (98.33 x 12 % = 11.80) .
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT IMPOSTO_CREDITADO FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1")).toDouble(),
                     35.40);
    EXPECT_DOUBLE_EQ(totais.old_descontos, 10.00);
    EXPECT_DOUBLE_EQ(totais.old_despesas_acessorias, 5.00);
}

// The unit cost after the spread is the material's goods value on the invoice less its discount shares, over the
// item's quantity, a quantity of 0 counting as 1. C carries A's material with no quantity: material 101 is worth
// (100.00 - 3.33) + (100.00 - 3.33) = 193.34, so A costs 193.34 / 10 and C 193.34; B alone (100.01 - 3.34) / 10.
TEST_F(RateioNotaTest, TheUnitCostsFollowTheirMaterialAndAQuantityOfZero)
{
    core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = '101', QUANTIDADE_UND = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = :K"),
         {{QStringLiteral("K"), chaves[2]}});
    ASSERT_TRUE(RecalculaImpostoItens(conn(), nota(), totais, rateio));
    const double esperado[] = {19.334, 9.667, 193.34};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(coluna("SELECT VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), esperado[i], 1e-9) << i;
}

// The spread at the edges of its conditions, one case after the other on the same three items (A 100.00,
// B 100.01, C 100.00 of 300.01). Shares by hand: 10.00 x 100 / 300.01 = 3.3332 and x 100.01 / 300.01 = 3.3336,
// both 3.33, B taking the residue 0.01; 5.00 gives 1.6666 and 1.6668, both 1.67, B giving back 0.01.
TEST_F(RateioNotaTest, WhatIsSpreadWithAndWithoutDiscountAndExpenses)
{
    core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const struct
    {
        const char *caso;
        double descontos, despesas; // the header as saved
        TotaisCabecalho totais;     // products, discount and expenses after and before the change
        double descontoItemA;       // the item's own discount
        bool reprocessa;
        double desconto[3], despesa[3];
    } casos[] = {
        {"expenses without a discount", 0, 5.00, {300.01, 300.01, 0, 0, 5.00, 0}, 0, true, {0, 0, 0}, {1.67, 1.66, 1.67}},
        {"a discount, the expenses taken away", 10.00, 0, {300.01, 300.01, 10.00, 0, 0, 5.00}, 0, true, {3.33, 3.34, 3.33}, {0, 0, 0}},
        {"the discount taken away", 0, 0, {300.01, 300.01, 0, 10.00, 0, 0}, 0, true, {0, 0, 0}, {0, 0, 0}},
        // An item with its own discount: the header's is not spread again, and no residue lands on B.
        {"a header discount beside an item's own", 10.00, 5.00, {300.01, 300.01, 10.00, 0, 5.00, 0}, 1.00, true, {0, 0, 0}, {1.67, 1.66, 1.67}},
        {"nothing changed", 10.00, 5.00, {300.01, 300.01, 10.00, 10.00, 5.00, 5.00}, 0, false, {0, 0, 0}, {1.67, 1.66, 1.67}},
        // Expenses of exactly 0 with no products is no error: there is just nothing to spread.
        {"no products and expenses of 0", 0, 0, {0, 300.01, 0, 0, 0, 0}, 0, false, {0, 0, 0}, {1.67, 1.66, 1.67}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DESCONTOS = :D, DESPESAS_ACESSORIAS = :E"),
             {{QStringLiteral("D"), c.descontos}, {QStringLiteral("E"), c.despesas}});
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = CASE WHEN SEQUENCIAL_ITEM_ENTRADA = :K THEN :V ELSE 0 END"),
             {{QStringLiteral("K"), chaves[0]}, {QStringLiteral("V"), c.descontoItemA}});
        const QString antes = estado();
        TotaisCabecalho t = c.totais;
        EXPECT_EQ(RecalculaImpostoItens(conn(), nota(), t, rateio), c.reprocessa);
        if (!c.reprocessa) {
            EXPECT_EQ(estado(), antes);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(coluna("SELECT DESCONTO_NOTA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), c.desconto[i]) << i;
            EXPECT_DOUBLE_EQ(coluna("SELECT ACRESCIMO_NOTA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[i]), c.despesa[i]) << i;
        }
    }
}

// The residue item B's cost row after the spread, with its withheld ICMS-ST present and absent. The spread
// takes the row from 100.01 to 100.01 + 1.67 - 3.33 = 98.35 and the residue B to 3.34 and 1.66, so B is worth
// 100.01 + 1.66 - 3.34 = 98.33: the row takes that plus the ST, but only while it differs from B without ST.
TEST_F(RateioNotaTest, TheResidueItemsCostRowWithAndWithoutItsIcmsSt)
{
    core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const struct
    {
        double st, linhaAntes, linhaDepois;
    } casos[] = {
        {0, 100.01, 98.33},    // no ST: the row made equal to the item
        {2.00, 100.01, 100.33}, // ST 2.00: 98.33 + 2.00
        {2.00, 99.99, 98.33},   // the row already equal to the item without ST (99.99 + 1.67 - 3.33): left
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.st) + " " + std::to_string(c.linhaAntes));
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET DESCONTO_NOTA = 0, ACRESCIMO_NOTA = 0, DESPESAS_ACESSORIAS = 0, "
                            "VALOR_ICMS_ST_RETIDO = CASE WHEN SEQUENCIAL_ITEM_ENTRADA = :K THEN :S ELSE 0 END"),
             {{QStringLiteral("K"), chaves[1]}, {QStringLiteral("S"), c.st}});
        exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = CASE WHEN SEQUENCIAL_ITEM_ENTRADA = :K THEN :V ELSE 100.00 END"),
             {{QStringLiteral("K"), chaves[1]}, {QStringLiteral("V"), c.linhaAntes}});
        TotaisCabecalho t = totais;
        ASSERT_TRUE(RecalculaImpostoItens(conn(), nota(), t, rateio));
        EXPECT_DOUBLE_EQ(coluna("SELECT VALOR FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[1]), c.linhaDepois);
        // A and C are no residue item: their rows follow their shares only, 100.00 + 1.67 - 3.33.
        EXPECT_DOUBLE_EQ(coluna("SELECT VALOR FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K", chaves[0]), 98.34);
    }
}

// Many calls of the cost-distribution routine at once write what the calls one after the other write: each
// share in proportion to the rows' values to the cent, the last row taking the rest, a later call of the same
// item spreading over what the earlier one left, an item without difference untouched.
TEST_F(RateioNotaTest, CostDistributionCallsTogetherFollowOneAfterTheOther)
{
    // Item A: rows 1 (60.00) and 4 (40.00); B and C one row each (100.01 and 100.00).
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 60 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 1"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                        "SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (4, 1, :K, '101', 1, 40)"),
         {{QStringLiteral("K"), chaves[0]}});
    const auto chamada = [](double item, double descAntes, double despAntes, double desc, double desp) {
        return db::Params{{QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), item},  {QStringLiteral("P_OLD_DESCONTO_NOTA"), descAntes},
                          {QStringLiteral("P_OLD_DESPESAS_ACESSORIAS"), despAntes}, {QStringLiteral("P_NEW_DESCONTO_NOTA"), desc},
                          {QStringLiteral("P_NEW_DESPESAS_ACESSORIAS"), desp}};
    };
    std::vector<db::Params> chamadas{
        // A: 1.67 - 3.33 = -1.66: row 1 -1.66 x 60 / 100 = -0.996 -> -1.00, row 4 the rest -0.66: 59.00 and 39.34.
        chamada(chaves[0], 0, 0, 3.33, 1.67),
        // B: 0.00 difference: untouched.
        chamada(chaves[1], 3.34, 1.66, 3.34, 1.66),
        // A again: (5.00 - 1.67) - (0 - 3.33) = 6.66 over 98.34: row 1 6.66 x 59 / 98.34 = 3.9957 -> 4.00, row 4 2.66.
        chamada(chaves[0], 3.33, 1.67, 0, 5.00),
        // C: one row, which takes the whole -1.00.
        chamada(chaves[2], 0, 0, 1.00, 0),
    };
    conn().callMany(QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"), chamadas);
    const auto confere = [&] {
        const double esperado[][2] = {{1, 63.00}, {4, 42.00}, {2, 100.01}, {3, 99.00}};
        for (const auto &[id, valor] : esperado)
            EXPECT_DOUBLE_EQ(coluna("SELECT VALOR FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :K", id), valor) << id;
    };
    confere();
    // The same calls one by one from the rows as they were give the same rows.
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = CASE ID_OBJETO_CUSTO_ITEM_ENTRADA WHEN 1 THEN 60 WHEN 4 THEN 40 "
                        "WHEN 2 THEN 100.01 ELSE 100 END"));
    for (db::Params &p : chamadas)
        conn().call(QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"), p);
    confere();
}

TEST_F(RateioNotaTest, TheWholeSpreadIsOneTransaction)
{
    core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const int comandos = falhaEmCadaComando([&] {
        TotaisCabecalho t = totais;
        rateio.gancho = ctx.gancho;
        RecalculaImpostoItens(conn(), nota(), t, rateio);
    });
    EXPECT_GE(comandos, 10);
}

TEST_F(RateioNotaTest, WhenTheSpreadRunsAndManualTaxesAreKeptOnNo)
{
    // Only the products total changes and neither expenses nor discount were ever above 0: nothing.
    TotaisCabecalho nada{300.01, 200.00, 0, 0, 0, 0};
    const QString antes = estado();
    EXPECT_FALSE(RecalculaImpostoItens(conn(), nota(), nada, rateio));
    EXPECT_EQ(estado(), antes);
    // Expenses without products or services.
    TotaisCabecalho semProdutos{0, 300.01, 0, 0, 5.00, 0};
    QString foco;
    rateio.focaCampo = [&](const QString &f) { foco = f; };
    {
        core::DialogScript script;
        EXPECT_THROW(RecalculaImpostoItens(conn(), nota(), semProdutos, rateio), core::EAbort);
        EXPECT_EQ(script.texts().value(0), QStringLiteral("Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!"));
        EXPECT_EQ(foco, QStringLiteral("TOTAL_PRODUTOS"));
    }
    // Manual taxes: No puts the previous header values back and changes nothing.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET TRIBUTACAO_ALTERADA_MANUAL = 1 WHERE SEQUENCIAL_ITEM_ENTRADA = :K"), {{QStringLiteral("K"), chaves[0]}});
    std::optional<std::tuple<double, double, double>> restaurado;
    rateio.restauraCabecalho = [&](double t, double d, double e) { restaurado = std::make_tuple(t, d, e); };
    const QString comManual = estado();
    {
        core::DialogScript script;
        script.answer(core::mrNo);
        EXPECT_FALSE(RecalculaImpostoItens(conn(), nota(), totais, rateio));
    }
    EXPECT_EQ(estado(), comManual);
    ASSERT_TRUE(restaurado.has_value());
    EXPECT_EQ(*restaurado, std::make_tuple(300.01, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(totais.new_descontos, 0.0);
    // Yes reprocesses and clears the manual mark.
    totais.new_descontos = 10.00;
    totais.new_despesas_acessorias = 5.00;
    {
        core::DialogScript script;
        script.answer(core::mrYes);
        EXPECT_TRUE(RecalculaImpostoItens(conn(), nota(), totais, rateio));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MAX(TRIBUTACAO_ALTERADA_MANUAL) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 0);
}

} // namespace
