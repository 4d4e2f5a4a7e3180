#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/TituloPagarPaineis.h"
#include "platform/dataset/Field.h"

using namespace korva::payables;
using namespace korva;

namespace {

TEST(FigurasMoeda, NationalAndForeignIndex)
{
    const struct
    {
        double valor;
        int indice;
        double cotacao, total, titulo, atualizado;
    } casos[] = {{100, 1, 1, 100, 100, 100}, {100, 2, 5.2, 100, 520, 520}, {100, 1, 2, 200, 100, 200}};
    for (const auto &k : casos) {
        const FigurasMoeda f = CalculaFigurasMoeda(k.valor, k.indice, k.cotacao);
        EXPECT_DOUBLE_EQ(f.valorTotal, k.total);
        EXPECT_DOUBLE_EQ(f.valorTitulo, k.titulo);
        EXPECT_DOUBLE_EQ(f.valorAtualizado, k.atualizado);
        EXPECT_DOUBLE_EQ(f.valorAberto, k.valor);
    }
    EXPECT_EQ(RotuloDocumentoFavorecido(QStringLiteral("J")), QStringLiteral("CNPJ"));
    EXPECT_EQ(RotuloDocumentoFavorecido(QStringLiteral("F")), QStringLiteral("CPF"));
    EXPECT_EQ(RotuloDocumentoFavorecido(QString()), QStringLiteral("CPF"));
}

class PaineisTest : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco')"));
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CODIGO_BANCO = 237, AGENCIA = 1234, DIGITO_AGENCIA = '3', CONTA = 56789, "
                            "DIGITO_CONTA = NULL, TIPO_PESSOA_FAVORECIDO = 'J' WHERE ID_CONTA_CORRENTE_ENTIDADE = 55"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '11222333000181' WHERE CODIGO_FORNECEDOR = 704"));
        titulo(95, QStringLiteral("F-1"), 250, test::kHoje.addDays(7));
    }
};

TEST_F(PaineisTest, TheFavouredPartyComesFromTheSuppliersAccounts)
{
    const ContaFavorecido conta = LeContaFavorecido(*c, 704, 701);
    ASSERT_TRUE(conta.existe);
    EXPECT_EQ(conta.razaoSocial, QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(conta.tipoPessoaFavorecido, QStringLiteral("J"));
    // The same favoured code on another supplier's title, or a supplier that is not favoured.
    EXPECT_FALSE(LeContaFavorecido(*c, 704, 703).existe);
    EXPECT_FALSE(LeContaFavorecido(*c, 701, 701).existe);

    dataset::Query &t = abreLista(95);
    t.Edit();
    t.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(704);
    AplicaContaFavorecido(t, conta);
    EXPECT_EQ(t.FieldByName(QStringLiteral("BANCO_FAV")).AsString(), QStringLiteral("237-Bradesco"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_AGENCIA_FAV")).AsString(), QStringLiteral("1234-3"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CONTA_CORRENTE_FAV")).AsString(), QStringLiteral("56789-")); // no digit: trailing dash
    EXPECT_EQ(t.FieldByName(QStringLiteral("CGC_FAVORECIDO")).AsString(), QStringLiteral("11222333000181"));
    t.Post();
    t.ApplyUpdates();
    t.CommitUpdates();
    // Read again, the list shows the same.
    abreLista(95);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("RAZAO_FAVORECIDO")).AsString(), QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("BANCO_FAV")).AsString(), QStringLiteral("237-Bradesco"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("CONTA_CORRENTE_FAV")).AsString(), QStringLiteral("56789-"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE")).AsString(), QStringLiteral("J"));
    // An invalid one clears what is shown.
    lista->Edit();
    AplicaContaFavorecido(*lista, LeContaFavorecido(*c, 999, 701));
    EXPECT_TRUE(lista->FieldByName(QStringLiteral("BANCO_FAV")).IsNull());
    EXPECT_TRUE(lista->FieldByName(QStringLiteral("RAZAO_FAVORECIDO")).IsNull());
    lista->Cancel();
}

TEST_F(PaineisTest, ReloadingReadsTheStoredTitleWithoutWritingIt)
{
    dataset::Query &t = abreLista(95);
    t.Edit();
    t.FieldByName(QStringLiteral("VALOR")).SetValue(999);
    // The database changed the title meanwhile (an occurrence updated its number).
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'F-1A' WHERE SEQUENCIAL_TITULO_PAGAR = 95"));
    clearMessages();
    RecarregaTitulo(t, true);
    EXPECT_EQ(t.State(), dataset::dsEdit);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("F-1A"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR")).AsFloat(), 250);
    EXPECT_TRUE(mostrados().isEmpty());
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 95")).toDouble(), 250);
    t.Cancel();
}

TEST_F(PaineisTest, QuotationAndSalesOrder)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'Dólar')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5.2)"),
         {{QStringLiteral("D"), QDateTime(test::kHoje.addDays(-3), QTime(0, 0))}});
    auto cotacao = [&](const char *origem) {
        return c->query(SQLCotacao(), {{QStringLiteral("ORIGEM"), QString::fromLatin1(origem)}, {QStringLiteral("VALOR"), 4.9},
                                       {QStringLiteral("CODIGO_INDICE"), 2}, {QStringLiteral("HOJE"), QDateTime(test::kHoje, QTime(0, 0))}});
    };
    const db::ResultSet contrato = cotacao("T");
    EXPECT_DOUBLE_EQ(contrato.value(0, 0).toDouble(), 4.9);
    EXPECT_DOUBLE_EQ(contrato.value(0, 1).toDouble(), 5.2);
    EXPECT_DOUBLE_EQ(cotacao("D").value(0, 0).toDouble(), 5.2);

    exec(QStringLiteral("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (31, 'Exportação lote 31')"));
    EXPECT_EQ(DescricaoOrdemVenda(QStringLiteral("31")), QStringLiteral("Exportação lote 31"));
    EXPECT_EQ(DescricaoOrdemVenda(QStringLiteral("32")), QString());
    EXPECT_EQ(DescricaoOrdemVenda(QStringLiteral("3x")), QString());
}

TEST_F(PaineisTest, AnInvoicesTitlesAreListedOncePerInstalmentRow)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (801, 1, 900)"));
    titulo(96, QStringLiteral("N-1"), 300, test::kHoje.addDays(30), QStringLiteral("M"));
    titulo(97, QStringLiteral("N-2"), 300, test::kHoje.addDays(60), QStringLiteral("M"));
    titulo(98, QStringLiteral("ADT-1"), 300, test::kHoje.addDays(10), QStringLiteral("A"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 801 WHERE SEQUENCIAL_TITULO_PAGAR IN (96, 97)"));
    // 97 points at the invoice and is also in its instalment rows; 98 (an advance) only in the rows.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (801, 97, 300)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (801, 98, 100)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO) VALUES (1, 96, :D, 120)"),
         {{QStringLiteral("D"), QDateTime(test::kHoje.addDays(-1), QTime(0, 0))}});
    const db::ResultSet r = c->query(SQLVencimentosNotaEntrada(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 801}});
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas << r.value(i, QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).toString() + QLatin1Char(' ') + r.value(i, QStringLiteral("ORIGEM")).toString()
                + QLatin1Char(' ') + r.value(i, QStringLiteral("CODIGO_ESPECIE")).toString() + QLatin1Char(' ')
                + QString::number(r.value(i, QStringLiteral("VALOR_LIQUIDADO")).toDouble());
    // All share the emission date: by due date.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("98 Adiantamentos DUP 0"), QStringLiteral("96 Notas de Entradas DUP 120"),
                                   QStringLiteral("97 Notas de Entradas DUP 0")}));
}

} // namespace
