// The side boxes of the import window without widgets: which boxes a category shows, the bulletins and
// cattle orders chosen, and the plant's CFOP under the operation-code rule.
#include "xml_import/core/PaineisImportacao.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::xml_import;

namespace {

// Runs f and hands back the message of the core::Error it throws, or an empty string when it
// returns normally. The case tables use an empty expected text to mean that no error was raised.
// An exception of another type is not caught here and fails the test.
QString paineisErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const core::Error &e) {
        return e.message();
    }
    return {};
}

// Company 1. Partner entity 50 is customer 30 (CNPJ 11444777000161); customer 31 has it as head office,
// customer 32 is another. Bulletins of company 1: 5 (customer 30, integral, physical return, order 900 with
// outgoing invoices 7001 and 7002), 6 (customer 31, partial), 7 (customer 32), 8 (customer 30, already in an
// entry invoice), 9 (customer 30, refused 'R'), 10 (customer 30, no items); bulletin 11 of company 2.
// Cattle orders 40 (farm 3 of farmer 12 "JOAO BOI", 1,500.00, 2026-03-01), 41 (2026-03-05, 800.00) and 42
// (no value).
class PaineisImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE) VALUES (30, 'SERRA AZUL', '11444777000161', NULL, 50)"));
        // Customer 31 belongs to another entity (51), so the only link to customer 30 is
        // CGC_MATRIZ holding that customer's CGC. The look-up of entity 50 can reach bulletin 6
        // only through this CNPJ.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE) VALUES (31, 'SERRA AZUL FILIAL', '11444777000242', '11444777000161', 51)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE) VALUES (32, 'OUTRO', '99888777000166', NULL, 52)"));
        // Bulletins 7, 8, 9 and 11 each miss one condition of the look-up: the customer, no entry
        // invoice yet, not refused, and the company. If one of these filters were lost, exactly
        // one extra code would show up in the expected list 5, 6, 10.
        struct Boletim
        {
            int id, empresa, cliente, pedido, notaEntrada, fisica;
            const char *operacao;
        } boletins[] = {{5, 1, 30, 900, 0, 1, "I"}, {6, 1, 31, 901, 0, 0, "P"}, {7, 1, 32, 902, 0, 0, "I"}, {8, 1, 30, 903, 1, 0, "I"},
                        {9, 1, 30, 904, 0, 0, "R"}, {10, 1, 30, 905, 0, 0, "I"}, {11, 2, 30, 906, 0, 0, "I"}};
        for (const Boletim &b : boletins) {
            exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                                "SEQUENCIAL_PEDIDO, NOTA_ENTRADA, GERA_RECEPCAO_FISICA, OPERACAO) VALUES (:I, :D, :E, :C, :P, :N, :F, :O)"),
                 {{QStringLiteral("I"), b.id}, {QStringLiteral("D"), QDate(2026, 3, 2)}, {QStringLiteral("E"), b.empresa},
                  {QStringLiteral("C"), b.cliente}, {QStringLiteral("P"), b.pedido}, {QStringLiteral("N"), b.notaEntrada},
                  {QStringLiteral("F"), b.fisica}, {QStringLiteral("O"), QString::fromLatin1(b.operacao)}});
            // Bulletin 10 stays without items so that it can be listed but not added. The others
            // get two items each, with ids made from the bulletin's id: 5 gives 50 and 51, 11
            // gives 110 and 111, so none collide. Two items also show that adding a bulletin makes
            // one row, not one for each item.
            if (b.id != 10)
                for (int item = 0; item < 2; ++item)
                    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (:I, :B, 9)"),
                         {{QStringLiteral("I"), b.id * 10 + item}, {QStringLiteral("B"), b.id}});
        }
        // Order 900 has two outgoing invoices, so the test can tell that a single one, 7001,
        // reaches the bulletin's row. Order 901 has none, which leaves that column null for
        // bulletin 6.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (71, 1, 7001, 900)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (72, 1, 7002, 900)"));

        // The orders below hold only the farm's id. The farmer's name expected in the chosen rows,
        // JOAO BOI, is stored in entity 80, which both the farm and the farmer point to.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (80, 'JOAO BOI')"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE) VALUES (12, 80)"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE) VALUES (3, 'FAZENDA BOA VISTA', 80)"));
        // The empty QVariant is stored as NULL. Order 42 also has the latest date, 2026-03-09, so
        // it would head the newest-first list if the look-up did not leave out orders without a
        // value.
        for (const auto &[id, valor, dia] : std::initializer_list<std::tuple<int, QVariant, int>>{{40, 1500.0, 1}, {41, 800.0, 5}, {42, QVariant(), 9}})
            exec(QStringLiteral("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL, DATA_EMISSAO, ID_PROPRIEDADE_RURAL) VALUES (:I, :V, :D, 3)"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("V"), valor}, {QStringLiteral("D"), QDate(2026, 3, dia)}});
    }

    // The first column of the rows a look-up lists.
    QStringList paineisCodigos(const Pesquisa &p)
    {
        // Binds the look-up's own parameters by name and runs its SQL on the test connection, so
        // the tests check the rows the statement really yields and not its text.
        db::Params valores;
        for (const auto &[nome, valor] : p.parametros)
            valores.set(nome, valor);
        const db::ResultSet r = conn().query(p.sql, valores);
        QStringList codigos;
        // The rows keep the order of the result, so comparing the list also checks the sorting.
        // The code is read as a number, so a null code would come out as 0.
        for (int i = 0; i < r.rowCount(); ++i)
            codigos << QString::number(r.value(i, 0).toLongLong());
        return codigos;
    }
};

TEST_F(PaineisImportacaoTest, BoxesFollowTheCategoryFlagsAndTheReturnRuleDate)
{
    // The cases below set the rule's start with an UPDATE, which changes nothing in an empty
    // table. One configuration row must therefore exist before the loop.
    if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    // The expected boxes are filled by position: bulletin, financial rule, contract, purchase
    // orders, cattle orders. Reordering the fields of PaineisCategoria would silently change what
    // each row of this table expects.
    struct Caso
    {
        const char *titulo;
        int boletim, contrato, animais;
        bool painelOrdem;
        QVariant inicioRegra;
        PaineisCategoria esperado;
    } casos[] = {
        {"plain NF-e category: the purchase orders", 0, 0, 0, true, QVariant(), {false, false, false, true, false}},
        {"plain CT-e category: nothing", 0, 0, 0, false, QVariant(), {}},
        {"bulletins without the return rule's start", 1, 0, 0, false, QVariant(), {true, false, false, false, false}},
        {"bulletins, entry on the rule's start", 1, 0, 0, false, QDate(2026, 3, 10), {true, true, false, false, false}},
        {"bulletins, entry before the rule's start", 1, 0, 0, false, QDate(2026, 3, 11), {true, false, false, false, false}},
        {"expense contract", 0, 1, 0, false, QDate(2026, 3, 1), {false, false, true, false, false}},
        {"cattle orders hide every other box", 0, 1, 1, true, QDate(2026, 3, 1), {false, false, false, false, true}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // Written for each case, also when the date is null, so that no case inherits the start
        // date of the one before it.
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_NOVA_DEV_FINANCEIRA = :D"), {{QStringLiteral("D"), c.inicioRegra}});
        ImportacaoXml m;
        m.solicita_boletim_ocorrencia = c.boletim;
        m.contrato_despesa = c.contrato;
        m.ordem_compra_animais = c.animais;
        m.painelOrdemCompra = c.painelOrdem;
        // The entry date is fixed at 2026-03-10 and only the rule's start moves. A start on the
        // 10th shows the financial rule and one on the 11th hides it, so the start day itself
        // counts. The contract case has a start on the 1st and still expects no rule, because its
        // category asks for no bulletin.
        const PaineisCategoria p = paineisCategoria(m, QDate(2026, 3, 10));
        EXPECT_EQ(p.boletim, c.esperado.boletim);
        EXPECT_EQ(p.regraFinanceira, c.esperado.regraFinanceira);
        EXPECT_EQ(p.contrato, c.esperado.contrato);
        EXPECT_EQ(p.ordemCompra, c.esperado.ordemCompra);
        EXPECT_EQ(p.ordemCompraAnimais, c.esperado.ordemCompraAnimais);
    }
}

TEST_F(PaineisImportacaoTest, BulletinsOfThePartnersCustomerAreChosenAndAppended)
{
    // The callback turns the dialog text it receives into a test failure. Expected dialogs are
    // queued with answer() ahead of the call that shows them, and pending() must be 0 at the end,
    // so a message that never appeared is noticed too.
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    ImportacaoXml m;
    m.CodigoEmpresa = 1;
    // Starts with leftover values, 99 and X, to show that a failed search clears the customer and
    // does not leave an earlier one in place. Entity 77 has no customer, so the code must become 0
    // and the CNPJ empty.
    ClienteBoletim cliente{99, QStringLiteral("X")};
    m.IdEntidade = 77;
    dialogos.answer(core::mrOk, QStringLiteral("Cliente não encontrado! "));
    EXPECT_FALSE(buscaClienteBoletim(m, cliente));
    EXPECT_EQ(cliente.codigo, 0);
    EXPECT_TRUE(cliente.cnpj.isEmpty());

    m.IdEntidade = 50;
    ASSERT_TRUE(buscaClienteBoletim(m, cliente));
    EXPECT_EQ(cliente.codigo, 30);
    const Pesquisa p = pesquisaBoletins(m, cliente);
    EXPECT_EQ(p.colunaPadrao, 1);
    // Bulletin 10 is listed although it has no items, since the items are looked at only when a
    // bulletin is added.
    EXPECT_EQ(paineisCodigos(p), (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("10")}))
        << "its own and its branches' open bulletins of the company";

    EXPECT_FALSE(adicionaBoletim(m, QString())) << "a cancelled look-up";
    // Bulletin 5 is added twice on purpose: the rows are appended in the order chosen and a
    // repeated one is not filtered out, which gives 5, 6, 5.
    ASSERT_TRUE(adicionaBoletim(m, QStringLiteral("5")));
    ASSERT_TRUE(adicionaBoletim(m, QStringLiteral("6")));
    ASSERT_TRUE(adicionaBoletim(m, QStringLiteral("5")));
    // A bulletin without items is refused with this message and must leave no row behind, which is
    // why the count below stays at 3.
    dialogos.answer(core::mrOk, QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "));
    EXPECT_FALSE(adicionaBoletim(m, QStringLiteral("10")));
    auto &t = m.RxMemoryBO;
    ASSERT_EQ(t.RecordCount(), 3);
    const auto v = [&t](int linha, const char *campo) { return t.valueAt(linha, t.FieldByName(QString::fromLatin1(campo))); };
    struct Linha
    {
        double boletim, pedido;
        QVariant nf;
        const char *fisica, *tipo;
    } esperadas[] = {{5, 900, 7001.0, "Sim", "Integral"}, {6, 901, QVariant(), "Não", "Parcial"}, {5, 900, 7001.0, "Sim", "Integral"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v(i, "ID_BOLETIM_OCORRENCIA_DEV").toDouble(), esperadas[i].boletim);
        EXPECT_EQ(v(i, "DATA").toDate(), QDate(2026, 3, 2));
        EXPECT_EQ(v(i, "SEQUENCIAL_PEDIDO").toDouble(), esperadas[i].pedido);
        // Nullness is compared before the number, because a null QVariant converts to 0 and a
        // wrong 0 would otherwise pass for a missing invoice.
        EXPECT_EQ(v(i, "NF").isNull(), esperadas[i].nf.isNull());
        if (!esperadas[i].nf.isNull()) {
            EXPECT_EQ(v(i, "NF").toDouble(), esperadas[i].nf.toDouble()) << "the first outgoing invoice of the order";
        }
        // Read as UTF-8 because of the accent in Não: its two bytes would become two characters
        // under Latin-1. The return types below are plain ASCII, where both readings agree.
        EXPECT_EQ(v(i, "DESC_RECEPCAO_FISICA").toString(), QString::fromUtf8(esperadas[i].fisica));
        EXPECT_EQ(v(i, "TIPO_DEVOLUCAO").toString(), QString::fromLatin1(esperadas[i].tipo));
    }
    EXPECT_EQ(dialogos.pending(), 0);
}

TEST_F(PaineisImportacaoTest, CattleOrdersWithAValueAreChosenAndAppended)
{
    const Pesquisa p = pesquisaOrdensGado();
    EXPECT_EQ(p.colunaPadrao, 4);
    EXPECT_EQ(paineisCodigos(p), (QStringList{QStringLiteral("41"), QStringLiteral("40")})) << "newest first, none without a value";
    ImportacaoXml m;
    EXPECT_FALSE(adicionaOrdemGado(m, QString()));
    // Order 42 is refused even when its code is passed directly, so adding checks the value again
    // and does not rely on the list having left it out.
    EXPECT_FALSE(adicionaOrdemGado(m, QStringLiteral("42")));
    ASSERT_TRUE(adicionaOrdemGado(m, QStringLiteral("40")));
    // As with bulletins, choosing the same order again appends a second, equal row.
    ASSERT_TRUE(adicionaOrdemGado(m, QStringLiteral("40")));
    auto &t = m.RxMemoryOcAnimais;
    ASSERT_EQ(t.RecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t.valueAt(i, t.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))).toDouble(), 40);
        EXPECT_EQ(t.valueAt(i, t.FieldByName(QStringLiteral("PECUARISTA"))).toString(), QStringLiteral("JOAO BOI"));
        EXPECT_EQ(t.valueAt(i, t.FieldByName(QStringLiteral("PROPRIEDADE"))).toString(), QStringLiteral("FAZENDA BOA VISTA"));
        EXPECT_DOUBLE_EQ(t.valueAt(i, t.FieldByName(QStringLiteral("VALOR_TOTAL"))).toDouble(), 1500.0);
    }
}

TEST_F(PaineisImportacaoTest, NewCategoryEmptiesTheChosenRowsAndTheOrderList)
{
    ImportacaoXml m;
    // One entry goes into each of the three tables and into the order text before the clearing, so
    // that the checks at the end are not met by lists that were empty all along.
    adicionaOrdemGado(m, QStringLiteral("40"));
    auto &o = m.RxMemoryOrdemCompra;
    o.Append();
    o.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).SetValue(2026);
    o.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(QStringLiteral("15"));
    o.Post();
    // The same order is held twice, as a row and as the text 2026/15. Both must be emptied
    // together, or the text would still name an order that has no row.
    m.Memo_OrdemCompra = {QStringLiteral("2026/15")};
    // The bulletin needs the partner and the company in the model first, as in the look-up test.
    m.IdEntidade = 50;
    m.CodigoEmpresa = 1;
    adicionaBoletim(m, QStringLiteral("5"));
    limpaDadosCategoria(m);
    EXPECT_EQ(o.RecordCount(), 0);
    EXPECT_EQ(m.RxMemoryBO.RecordCount(), 0);
    EXPECT_EQ(m.RxMemoryOcAnimais.RecordCount(), 0);
    EXPECT_TRUE(m.Memo_OrdemCompra.isEmpty());
}

TEST_F(PaineisImportacaoTest, OperationCodeRuleAndTheTypedPlantsCfop)
{
    // Each string packs two columns: the first four characters are the code and the fifth is the
    // operation, so 1102E is stored as code 1102 with E. The counter supplies the sequence numbers
    // 1 to 4.
    int n = 0;
    for (const char *nat : {"1102E", "2102E", "3101E", "5102S"})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (:S, :C, 'NATUREZA', 'FE', :O)"),
             {{QStringLiteral("S"), ++n}, {QStringLiteral("C"), QString::fromLatin1(nat, 4)}, {QStringLiteral("O"), QString::fromLatin1(nat + 4)}});
    ImportacaoXml m;
    m.vTipoDocumentoXML = QStringLiteral("NFe");
    m.nEspecie = QStringLiteral("NFE");
    m.NumeroNota = QStringLiteral("4567");
    m.Confere = true;
    auto &g = m.RxMemoryData;
    // Posts one blank item so that the helper below has a current row to edit. Each case then
    // overwrites that same row and the table does not grow.
    g.Append();
    g.Post();
    // Puts the supplier's CFOP in the current item. This alone changes no rule: montaRegraCFOP has
    // to run afterwards to derive it from the new value.
    const auto deCfop = [&g](const char *cfop) {
        g.Edit();
        g.FieldByName(QStringLiteral("CfopDe")).SetValue(QString::fromLatin1(cfop));
        g.Post();
    };
    // The number at the front is the invoice's, 4567, and 2102 is the code typed in the fourth
    // case, so the text changes with either.
    const QString dentro = QStringLiteral("4567 - O CFOP informado 2102 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada "
                                          "para utilização Dentro do Estado! Por favor, verifique!");
    // A supplier code starting with 5, 6 or 7 calls for a plant code starting with 1, 2 or 3. So
    // 5102 with 2102 breaks the rule and throws, while 5102 with 1999 fits the first digit but is
    // not registered, which gives a dialog and false. With 1102 there is no rule, and an empty
    // code is accepted.
    struct Caso
    {
        const char *cfopDe;
        bool regra;
        const char *para;
        bool aceito;
        QString erro;
        bool aviso;
    } casos[] = {
        {"5102", true, "1102", true, {}, false},
        {"6102", true, "2102", true, {}, false},
        {"7101", true, "3101", true, {}, false},
        {"5102", true, "2102", false, dentro, false},
        {"5102", true, "1999", false, {}, true},
        {"1102", false, "", true, {}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cfopDe) + " -> " + c.para);
        core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        if (c.aviso)
            dialogos.answer(core::mrOk, QStringLiteral("CFOP Inválido, ou não cadastrado!"));
        deCfop(c.cfopDe);
        // Must come after the item is changed and before the check, since validaCfopPara works
        // with the rule left in the model.
        montaRegraCFOP(m);
        EXPECT_EQ(m.ExisteRegraNFE, c.regra);
        bool aceito = false;
        EXPECT_EQ(paineisErro([&] { aceito = validaCfopPara(m, QString::fromLatin1(c.para), QStringLiteral("7")); }), c.erro);
        // When the call throws, the flag still holds the false set above and says nothing about
        // the result, so it is compared only in cases without an error.
        if (c.erro.isEmpty()) {
            EXPECT_EQ(aceito, c.aceito);
        }
        EXPECT_EQ(dialogos.pending(), 0);
    }
    // A CT-e leaves the rule as it was.
    deCfop("5102");
    // The last case of the table left the model without a rule, so one is built again here for the
    // CT-e to preserve.
    montaRegraCFOP(m);
    m.vTipoDocumentoXML = QStringLiteral("CTe");
    m.nEspecie = QStringLiteral("CTE");
    // For an NF-e this code would switch the rule off, as the last case of the table shows. The
    // flag staying true therefore proves that the call left it alone.
    deCfop("1102");
    montaRegraCFOP(m);
    EXPECT_TRUE(m.ExisteRegraNFE);
}

} // namespace
