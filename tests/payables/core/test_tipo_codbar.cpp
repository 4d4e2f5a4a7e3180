#include "tests/payables/core/BancoFixture.h"

#include "payables/core/TipoCodBar.h"

using namespace korva::payables;
using namespace korva;

namespace {

// Bank 341 with type 91 "Boleto Itaú" (its default) and type 92 "Tributos"; type 91's field map: two
// bar-code lines and one digitable-line line.
class TipoCodBarTest : public test::BancoFixture
{
protected:
    void SetUp() override
    {
        BancoFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES "
                            "(91, 341, 'Boleto Itaú', 1), (92, 341, 'Tributos', 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                            "VALUES (91, 91, 1, 'Moeda', 'MOEDA', 4, 1, 0), (92, 91, 2, 'Nosso número', 'NOSSO_NUMERO', 23, 8, 0), "
                            "(93, 91, 1, 'Nosso número', 'NOSSO_NUMERO', 12, 8, 1)"));
    }
    dataset::Query &tipo(int id)
    {
        dataset::Query &q = registro(QStringLiteral("SELECT * FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = %1").arg(id));
        q.Edit();
        return q;
    }
    int conta(const QString &sql) { return c->scalar(sql).toInt(); }
};

const char *const kSegundoPadrao = "info:Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.";

TEST_F(TipoCodBarTest, OneDefaultTypePerBank)
{
    // A second default of bank 341 is refused; the type saved without the box stores 0.
    dataset::Query &tributos = tipo(92);
    EXPECT_EQ(recusa([&] { AntesGravarTipoCodBar(*c, tributos, true); }), QString::fromUtf8(kSegundoPadrao));
    EXPECT_EQ(recusa([&] { AntesGravarTipoCodBar(*c, tributos, false); }), QString());
    EXPECT_EQ(tributos.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).AsInteger(), 0);
    // The default itself saves again with the box checked (it does not count against itself).
    dataset::Query &boleto = tipo(91);
    EXPECT_EQ(recusa([&] { AntesGravarTipoCodBar(*c, boleto, true); }), QString());
    EXPECT_EQ(boleto.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).AsInteger(), 1);
    // A new type of another bank may be that bank's default.
    dataset::Query &novo = registro(QStringLiteral("SELECT * FROM KORVA_FIN.TIPO_CODBAR WHERE 1 = 0"));
    novo.Insert();
    NovoTipoCodBar(*c, novo, 237);
    EXPECT_EQ(novo.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).AsInteger(), 0);
    EXPECT_EQ(recusa([&] { AntesGravarTipoCodBar(*c, novo, true); }), QString());
    // With the default unchecked and stored, bank 341 has none, and a second type may take it.
    exec(QStringLiteral("UPDATE KORVA_FIN.TIPO_CODBAR SET CODIGO_BARRA_PADRAO = 0 WHERE ID_TIPO_CODBAR = 91"));
    EXPECT_EQ(TipoCodBarPadraoBanco(*c, 341), 0);
    EXPECT_EQ(recusa([&] { AntesGravarTipoCodBar(*c, tributos, true); }), QString());
}

TEST_F(TipoCodBarTest, DefaultTypeOfABank)
{
    EXPECT_EQ(TipoCodBarPadraoBanco(*c, 341), 91);
    EXPECT_EQ(TipoCodBarPadraoBanco(*c, 237), 0);
}

// Only stored bar-code lines count for the next order.
TEST_F(TipoCodBarTest, OrderOfANewLine)
{
    dataset::Query &linha = registro(QStringLiteral("SELECT * FROM KORVA_FIN.V_CONFIG_BOLETO WHERE 1 = 0"));
    linha.Insert();
    NovaLinhaConfigBoleto(*c, linha, 92);
    EXPECT_EQ(linha.FieldByName(QStringLiteral("ORDEM")).AsInteger(), 1);
    EXPECT_EQ(linha.FieldByName(QStringLiteral("TIPO")).AsInteger(), 0);
    EXPECT_EQ(linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), 92);
    EXPECT_FALSE(linha.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).IsNull());
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (50, 92, 1, 'MOEDA', 4, 1, 0)"));
    EXPECT_EQ(ProximaOrdemConfigBoleto(*c, 92), 2);
    exec(QStringLiteral("UPDATE KORVA_FIN.CONFIG_BOLETO SET TIPO = 1 WHERE SEQUENCIAL_CONFIG_BOLETO = 50"));
    EXPECT_EQ(ProximaOrdemConfigBoleto(*c, 92), 1);
    EXPECT_EQ(ProximaOrdemConfigBoleto(*c, 91), 3);
}

// The column catalogue of the modality table decides, on both backends; keys and the title's amount
// are never accepted.
TEST_F(TipoCodBarTest, FieldNamesAreCheckedAgainstTheCatalogue)
{
    const struct
    {
        const char *nome;
        bool valido;
    } cases[] = {
        {"NOSSO_NUMERO", true},
        {"nosso_numero", true},
        {" CODIGO_BARRA_BOLETO ", true},
        {"VALOR_DOCUMENTO", true},
        {"", false},
        {"NAO_EXISTE", false},
        {"CODIGO_FORNECEDOR", false}, // a column of another table
        {"VALOR", false},
        {"SEQUENCIAL_TITULO_PAGAR", false},
        {"ID_TITULO_PAGAR_MODALIDADE", false},
        {"CODIGO_BANCO_MODALIDADE", false},
        {"NOSSO_NUMERO' OR '1'='1", false},
    };
    for (const auto &k : cases)
        EXPECT_EQ(NomeCampoValido(*c, QString::fromUtf8(k.nome)), k.valido) << k.nome;

    const QStringList campos = CamposConfigBoleto(*c);
    EXPECT_TRUE(campos.contains(QStringLiteral("NOSSO_NUMERO")));
    EXPECT_TRUE(campos.contains(QStringLiteral("MODALIDADE_PAGAMENTO")));
    EXPECT_FALSE(campos.contains(QStringLiteral("VALOR")));
    EXPECT_FALSE(campos.contains(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
    // The table's own order: the stand-in creates MODALIDADE_PAGAMENTO before the boleto's columns.
    EXPECT_LT(campos.indexOf(QStringLiteral("MODALIDADE_PAGAMENTO")), campos.indexOf(QStringLiteral("NOSSO_NUMERO")));

    dataset::Query &linha = registro(QStringLiteral("SELECT * FROM KORVA_FIN.V_CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = 92"));
    linha.Edit();
    linha.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("VALOR"));
    EXPECT_EQ(recusa([&] { AntesGravarConfigBoleto(*c, linha); }), QStringLiteral("error:Nome de Campo Inválido!"));
    linha.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QVariant());
    EXPECT_EQ(recusa([&] { AntesGravarConfigBoleto(*c, linha); }), QStringLiteral("error:Nome de Campo Inválido!"));
    linha.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("carteira"));
    EXPECT_EQ(recusa([&] { AntesGravarConfigBoleto(*c, linha); }), QString());
    EXPECT_EQ(linha.FieldByName(QStringLiteral("NOME_CAMPO")).AsString(), QStringLiteral("CARTEIRA"));
}

// Leaving "Campo": a valid name on a new line without description becomes its description; an
// invalid one is only reported.
TEST_F(TipoCodBarTest, LeavingTheFieldName)
{
    dataset::Query &linha = registro(QStringLiteral("SELECT * FROM KORVA_FIN.V_CONFIG_BOLETO WHERE 1 = 0"));
    linha.Insert();
    linha.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("NOSSO_NUMERO"));
    clearMessages();
    EXPECT_TRUE(SaidaNomeCampo(*c, linha));
    EXPECT_EQ(linha.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("NOSSO_NUMERO"));
    // A description already typed stays.
    linha.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("Nosso número"));
    linha.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("CARTEIRA"));
    EXPECT_TRUE(SaidaNomeCampo(*c, linha));
    EXPECT_EQ(linha.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Nosso número"));
    EXPECT_TRUE(messages().isEmpty());
    linha.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("NAO_EXISTE"));
    EXPECT_FALSE(SaidaNomeCampo(*c, linha));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Nome de Campo Inválido!")});
    // A stored line keeps its description.
    dataset::Query &gravada = registro(QStringLiteral("SELECT * FROM KORVA_FIN.V_CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = 91"));
    gravada.Edit();
    gravada.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QVariant());
    gravada.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("CARTEIRA"));
    EXPECT_TRUE(SaidaNomeCampo(*c, gravada));
    EXPECT_TRUE(gravada.FieldByName(QStringLiteral("DESCRICAO")).IsNull());
}

TEST_F(TipoCodBarTest, LinesOfATypeAreCountedAndDeletedTogether)
{
    EXPECT_EQ(QuantidadeLinhasTipoCodBar(*c, 91), 3);
    EXPECT_EQ(QuantidadeLinhasTipoCodBar(*c, 92), 0);
    ExcluiLinhasTipoCodBar(*c, 91);
    EXPECT_EQ(QuantidadeLinhasTipoCodBar(*c, 91), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR")), 2);
}

TEST_F(TipoCodBarTest, CopyToAnotherBank)
{
    const qint64 novo = CopiaTipoCodBar(*c, 91, 237);
    ASSERT_GT(novo, 0);
    EXPECT_FALSE(c->inTransaction());
    const db::ResultSet tipoNovo =
        c->query(QStringLiteral("SELECT CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :I"),
                 db::Params{{QStringLiteral("I"), novo}});
    ASSERT_EQ(tipoNovo.rowCount(), 1);
    EXPECT_EQ(tipoNovo.value(0, 0).toInt(), 237);
    EXPECT_EQ(tipoNovo.value(0, 1).toString(), QStringLiteral("Boleto Itaú"));
    EXPECT_EQ(tipoNovo.value(0, 2).toInt(), 0); // the default is not copied
    const db::ResultSet linhas = c->query(QStringLiteral("SELECT CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO "
                                                         "FROM KORVA_FIN.V_CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :I ORDER BY TIPO, ORDEM"),
                                          db::Params{{QStringLiteral("I"), novo}});
    const char *const esperado[] = {"237|1|Moeda|MOEDA|4|1|0", "237|2|Nosso número|NOSSO_NUMERO|23|8|0", "237|1|Nosso número|NOSSO_NUMERO|12|8|1"};
    ASSERT_EQ(linhas.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QStringList r;
        for (int k = 0; k < 7; ++k)
            r << linhas.value(i, k).toString();
        EXPECT_EQ(r.join(QLatin1Char('|')), QString::fromUtf8(esperado[i]));
    }
    // The origin is untouched.
    EXPECT_EQ(QuantidadeLinhasTipoCodBar(*c, 91), 3);

    // Back to its own bank: a second type with the same description and its own lines.
    const qint64 mesmoBanco = CopiaTipoCodBar(*c, 91, 341);
    EXPECT_NE(mesmoBanco, novo);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 341 AND DESCRICAO = 'Boleto Itaú'")), 2);
    EXPECT_EQ(QuantidadeLinhasTipoCodBar(*c, mesmoBanco), 3);
    EXPECT_EQ(TipoCodBarPadraoBanco(*c, 341), 91);

    // A missing origin copies nothing.
    EXPECT_EQ(CopiaTipoCodBar(*c, 999, 237), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR")), 4);
}

// A line that cannot be stored halfway through the copy leaves neither the new type nor the lines
// already copied: the key the second line will take is occupied beforehand.
TEST_F(TipoCodBarTest, CopyIsAllOrNothing)
{
    const qint64 ultimo = c->nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (:S, 92, 1, 'MOEDA', 4, 1, 0)"),
         {{QStringLiteral("S"), ultimo + 2}});
    const int tipos = conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR"));
    const int linhas = conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO"));
    EXPECT_THROW(CopiaTipoCodBar(*c, 91, 237), db::DatabaseError);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR")), tipos);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO")), linhas);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237")), 0);

    // Through the dialog's OK: the message, and still nothing stored (the key is occupied again, since a
    // server sequence does not give back the values taken).
    const qint64 depois = c->nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (:S, 92, 2, 'MOEDA', 4, 1, 0)"),
         {{QStringLiteral("S"), depois + 2}});
    clearMessages();
    EXPECT_FALSE(ExecutaCopiaTipoCodBar(*c, 91, 237));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("warning:Problemas ao Copiar Tipo. Processo Cancelado!\n\n"))) << shown[0].toStdString();
    EXPECT_GT(shown[0].size(), QStringLiteral("warning:Problemas ao Copiar Tipo. Processo Cancelado!\n\n").size());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO")), linhas + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR")), tipos);
}

TEST_F(TipoCodBarTest, DestinationBank)
{
    EXPECT_TRUE(BancoExiste(*c, 237));
    EXPECT_FALSE(BancoExiste(*c, 1));
    EXPECT_FALSE(BancoExiste(*c, QVariant()));
    EXPECT_EQ(NomeBanco(*c, 237), QStringLiteral("Bradesco"));
    EXPECT_EQ(NomeBanco(*c, 1), QString());
}

} // namespace
