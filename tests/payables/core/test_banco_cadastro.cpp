/*
 * Checks the rules behind the bank record and the tables hung on it: defaults, checks before
 * saving, lookup by code, identity lock, reconciliation histories and product links. New records
 * are edited in datasets that open empty, so the functions fill and correct them without a save.
 * In these tests recusa runs a call and gives the message it was refused with, or an empty text
 * when it passed. The other cases insert rows through the fixture and compare what the functions
 * read back.
 */
#include "tests/payables/core/BancoFixture.h"

#include "payables/core/BancoCadastro.h"

using namespace korva::payables;
using namespace korva;

namespace {

using BancoCadastroTest = test::BancoFixture;

QVariant campo(const dataset::DataSet &d, const char *nome)
{
    return d.FieldByName(QString::fromLatin1(nome)).Value();
}

TEST_F(BancoCadastroTest, NewBankDefaultsAndTheRemittanceNumber)
{
    // A condition that is never true gives the table's columns without rows, so Insert starts from
    // a blank record.
    dataset::Query &banco = registro(QStringLiteral("SELECT * FROM KORVA_FIN.BANCO WHERE 1 = 0"));
    banco.Insert();
    NovoBanco(banco);
    EXPECT_EQ(campo(banco, "LEIAUTE_PAGFOR").toString(), QStringLiteral("CNAB 240"));
    EXPECT_EQ(campo(banco, "ANO_QUANTIDADE_CASAS").toInt(), 4);
    EXPECT_EQ(campo(banco, "DESCRICAO_VENCIMENTO").toString(), QStringLiteral("BOM PARA "));
    EXPECT_EQ(campo(banco, "NUMERO_INICIAL_REMESSA_PAGFOR").toInt(), 1);
    EXPECT_EQ(campo(banco, "BANCO_CORRESPONDENTE").toInt(), 0);
    EXPECT_EQ(campo(banco, "TIPO_NUMERACAO_BOLETO").toString(), QStringLiteral("B"));
    EXPECT_EQ(campo(banco, "NUMERO_DOCUMENTO_BOLETO").toString(), QStringLiteral("T"));
    EXPECT_EQ(campo(banco, "COLUNA_EXTENSO2_CHEQUE3").toInt(), 0);
    EXPECT_EQ(campo(banco, "LINHA_ANO").toInt(), 0);
    // Tested with isNull, because toInt would give 0 for an empty column too; these two start
    // empty, not at zero.
    EXPECT_TRUE(campo(banco, "LINHA_VENCIMENTO").isNull());
    EXPECT_TRUE(campo(banco, "COLUNA_VENCIMENTO").isNull());

    // Zero, negative and empty remittance numbers are stored as 1; others as typed.
    banco.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(1);
    const struct
    {
        QVariant typed;
        int stored;
    } cases[] = {{0, 1}, {-3, 1}, {QVariant(), 1}, {1, 1}, {57, 57}};
    for (const auto &k : cases) {
        banco.FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).SetValue(k.typed);
        // AntesGravarBanco corrects the number in the row itself and raises no message: -3 becomes
        // 1, 57 stays.
        EXPECT_EQ(recusa([&] { AntesGravarBanco(*c, banco, QVariant()); }), QString());
        EXPECT_EQ(campo(banco, "NUMERO_INICIAL_REMESSA_PAGFOR").toInt(), k.stored) << k.typed.toString().toStdString();
    }
}

TEST_F(BancoCadastroTest, ACodeOfAnotherBankIsRefused)
{
    const QString refused = QStringLiteral("warning:Já existe um Banco cadastrado com o código 237.");
    dataset::Query &banco = registro(QStringLiteral("SELECT * FROM KORVA_FIN.BANCO WHERE 1 = 0"));
    banco.Insert();
    banco.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(237);
    // A new bank with a stored bank's code.
    EXPECT_EQ(recusa([&] { AntesGravarBanco(*c, banco, QVariant()); }), refused);
    // A stored bank saved with its own code, and one moved to a free code, pass.
    banco.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(341);
    // The last argument is the code the bank was stored under, null for a new one. It is what
    // separates a bank keeping its own code 341 from a second bank claiming it.
    EXPECT_EQ(recusa([&] { AntesGravarBanco(*c, banco, 341); }), QString());
    banco.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(999);
    EXPECT_EQ(recusa([&] { AntesGravarBanco(*c, banco, 341); }), QString());
    // A stored bank moved to another stored bank's code.
    banco.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(237);
    EXPECT_EQ(recusa([&] { AntesGravarBanco(*c, banco, 341); }), refused);
}

TEST_F(BancoCadastroTest, LeavingTheCodeReadsTheStoredBank)
{
    const DadosBanco itau = LeDadosBanco(*c, 341);
    EXPECT_EQ(itau.nome.toString(), QStringLiteral("Banco Itaú"));
    EXPECT_EQ(itau.homePage.toString(), QStringLiteral("www.itau.com.br"));
    // An unknown code is no error: the fields simply come back null.
    const DadosBanco nenhum = LeDadosBanco(*c, 1);
    EXPECT_TRUE(nenhum.nome.isNull());
    EXPECT_TRUE(nenhum.homePage.isNull());
}

// Agencies 10 (bank 341) and 20 (bank 237), 30 (bank 1); accounts 100 of 341, 200 of 237 whose
// correspondent is 300 of bank 1; only 200 and 100 have homologations as arranged per case.
TEST_F(BancoCadastroTest, IdentityLockByHomologations)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil'), (33, 'Santander')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (10, 341), (20, 237), (30, 1), (40, 33)"));
    // Bank 33 gets agency 40 and account 400 but no homologation, which makes it the unlocked
    // counterexample.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, SEQ_CONTA_CORRESPONDENTE) "
                        "VALUES (100, 10, NULL), (200, 20, 300), (300, 30, NULL), (400, 40, NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 100), (1, 200)"));
    EXPECT_TRUE(IdentidadeBancoBloqueada(*c, 341));  // its own account
    EXPECT_TRUE(IdentidadeBancoBloqueada(*c, 237));  // its own account
    // Bank 1 has no homologated account of its own: account 200 is homologated, its correspondent
    // 300 sits in agency 30, and that agency belongs to bank 1.
    EXPECT_TRUE(IdentidadeBancoBloqueada(*c, 1));    // correspondent of a homologated account
    EXPECT_FALSE(IdentidadeBancoBloqueada(*c, 33));  // an account without homologation
    // A bank that has no code yet is not locked.
    EXPECT_FALSE(IdentidadeBancoBloqueada(*c, QVariant()));
}

TEST_F(BancoCadastroTest, IspbTakesDigitsOnly)
{
    // Letters are dropped wherever they stand and the digits close up; the result is not padded to
    // eight.
    EXPECT_EQ(FiltraCodigoIspb(QStringLiteral("60a70b1c")), QStringLiteral("60701"));
    // Nine digits are cut to the first eight.
    EXPECT_EQ(FiltraCodigoIspb(QStringLiteral("123456789")), QStringLiteral("12345678"));
    EXPECT_EQ(FiltraCodigoIspb(QStringLiteral("abc")), QString());
}

TEST_F(BancoCadastroTest, StatementHistoryRows)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (1, 'Depósito', 'C'), (2, 'Tarifa', 'D')"));
    // A history takes its credit or debit side from its movement kind, so 11 counts as 'C' through
    // kind 1 and 12 as 'D' through kind 2.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) "
                        "VALUES (11, 'Depósito em conta', 1), (12, 'Tarifa bancária', 2)"));
    dataset::Query &h = registro(QStringLiteral("SELECT * FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE 1 = 0"));
    h.Insert();
    NovoHistoricoConciliacao(*c, h, 341);
    // The id is given when the row is created, before any save.
    EXPECT_FALSE(campo(h, "ID_HISTOR_CONCILIACAO_EXTRATO").isNull());
    EXPECT_EQ(campo(h, "CODIGO_BANCO").toInt(), 341);
    EXPECT_EQ(campo(h, "ATUALIZA_EXTRATO").toInt(), 1);
    EXPECT_EQ(campo(h, "FORMA_BUSCA_HIST_BANCARIO").toInt(), 0);
    EXPECT_EQ(recusa([&] { AntesGravarHistoricoConciliacao(h); }), QStringLiteral("info:Campo descrição precisa ser preenchido."));
    // A description without any history is accepted, in upper case.
    h.FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).SetValue(QStringLiteral("ted recebida"));
    EXPECT_EQ(recusa([&] { AntesGravarHistoricoConciliacao(h); }), QString());
    EXPECT_EQ(campo(h, "HISTORICO_CORRESPONDENTE").toString(), QStringLiteral("TED RECEBIDA"));

    const struct
    {
        int codigo;
        char tipo;
        const char *descricao;
        // An empty text means that the history is accepted.
        const char *recusa;
    } cases[] = {
        {11, 'C', "Depósito em conta", ""},
        {12, 'D', "Tarifa bancária", ""},
        {12, 'C', "", "Histórico Bancário não é do tipo 'Crédito'."},
        {11, 'D', "", "Histórico Bancário não é do tipo 'Débito'."},
        {99, 'C', "", "Histórico Bancário Inexistente."},
    };
    for (const auto &k : cases) {
        // For 12 asked as 'C' the history exists, but its kind is 'D': it is refused and the
        // description stays empty, just as for the unknown 99.
        const HistoricoBancario r = VerificaHistoricoBancario(*c, k.codigo, QLatin1Char(k.tipo));
        EXPECT_EQ(r.valido, *k.recusa == 0) << k.codigo << k.tipo;
        EXPECT_EQ(r.descricao, QString::fromUtf8(k.descricao)) << k.codigo << k.tipo;
        EXPECT_EQ(r.recusa, QString::fromUtf8(k.recusa)) << k.codigo << k.tipo;
    }
}

// A product link is stored at once, whatever becomes of the bank's own save.
TEST_F(BancoCadastroTest, ProductLinksAreStoredAtOnce)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (5, 'Capital de giro')"));
    // The returned key is that of the link row, not of product 5; both the check and the removal
    // below go by it.
    const qint64 link = IncluiProdutoFinanceiro(*c, 341, 5);
    // No transaction may be left open here, or the link would still depend on a later commit.
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CODIGO_BANCO FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE ID_BANCO_PRODUTO_FINANCEIRO = :I"),
                        db::Params{{QStringLiteral("I"), link}})
                  .toInt(),
              341);
    ExcluiProdutoFinanceiro(*c, link);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO")).toInt(), 0);
}

} // namespace
