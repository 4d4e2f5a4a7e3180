// A distribution row's checks past its balance (asset, ledger account, service orders), the warehouse
// agreement with the invoice's receptions, the trip expenses and the allocation table.
#include "items/core/LinhaDistribuicao.h"
#include "tests/items/core/ItemsFixture.h"

#include "platform/core/Messages.h"

using namespace korva;
using namespace korva::items;
using korva::core::DialogScript;
using korva::core::mrOk;

namespace {

// Passed to the dialog scripts in these tests, so that what a script complains about becomes a
// test failure. ADD_FAILURE records it without stopping, and the remaining cases still run.
auto falha = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// Expected dialog texts. They hold accented letters and are converted with fromUtf8, because
// fromLatin1 would turn each accent into two wrong characters.
const char *kOsObrigatoria = "Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item!";
const char *kQtdeOs = "Atenção! A categoria exige que seja informada a quantidade executada da ordem de serviço na distribuição financeira do item!";
const char *kOsDaNota = "Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item que esteja "
                        "relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!";

// The checks run in a fixed order that the messages reveal: first that there is an order, then its
// executed quantity, then that the order is among those of the invoice. Null and 0 both count as
// missing, for the order and for the quantity.
TEST(OrdemServicoLinha, OrderAndQuantityRequiredAndAmongTheInvoicesOrders)
{
    const struct
    {
        QVariant os;
        QVariant qtde;
        // The orders the invoice's purchases relate to. An empty list sets no limit, so order 77
        // passes; with 70 and 77 listed, 78 is refused.
        QVector<double> ordens;
        const char *situacao;
        // A null message marks an accepted row. It settles both the expected return value and
        // whether a dialog is scripted.
        const char *mensagem;
    } casos[] = {
        {QVariant(), 1, {}, "A", kOsObrigatoria},
        {0, 1, {}, "A", kOsObrigatoria},
        {77, QVariant(), {}, "A", kQtdeOs},
        {77, 0, {}, "A", kQtdeOs},
        {77, 2.5, {}, "A", nullptr},          // no orders on the purchase requests: any order
        {77, 2.5, {70, 77}, "A", nullptr},
        {78, 2.5, {70, 77}, "A", kOsDaNota},
        {QVariant(), QVariant(), {70}, "F", nullptr}, // a closed invoice skips every check
    };
    for (const auto &caso : casos) {
        DialogScript dialogs(falha);
        // The answer has to be queued before the call, because the dialog opens while the check is
        // running.
        if (caso.mensagem)
            dialogs.answer(mrOk, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(VerificaOrdemServicoLinha(caso.os, caso.qtde, caso.ordens, QString::fromLatin1(caso.situacao)), caso.mensagem == nullptr)
            << caso.os.toString().toStdString() << " " << caso.situacao;
        // A leftover answer would mean that the expected dialog did not appear, which the return
        // value alone does not show.
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST(NotaAlmoxarifado, DivergenceNamesBothWarehousesAndTheInvoice)
{
    // The item sits in warehouse 3 and the reception below holds the same material in 8. That
    // difference is the whole reason for the refusal; number, series and date serve the message.
    const ItemAlmoxarifado item{QStringLiteral("M1"), 3, QStringLiteral("CENTRAL"), QStringLiteral("1234"), QStringLiteral("1"), QDate(2024, 11, 20)};
    const RecepcaoAlmoxarifado outro{true, QStringLiteral("M1"), 8, QStringLiteral("CAMARA FRIA")};
    {
        DialogScript dialogs(falha);
        // The message names the item's warehouse first and the reception's second, and writes the
        // date as day/month/year whatever the locale of the machine running the test.
        dialogs.answer(mrOk, QStringLiteral("O Almoxarifado: 3 - CENTRAL está Divergente do Almoxarifado 8 - CAMARA FRIA Informado nos Itens da Nota: "
                                            "1234 Série: 1 Emitida Dia: 20/11/2024 Por Favor, Verifique o Almoxarifado!"));
        EXPECT_FALSE(ValidaNotaAlmoxarifado(item, outro));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // Agreements: no reception, the same warehouse, another material, an item without material.
    ItemAlmoxarifado semMaterial = item;
    semMaterial.codigoMaterial.clear();
    // Each pair removes one condition of the divergence. A default-built reception has existe
    // false, and an item without material has nothing to compare, even against the reception that
    // was refused above.
    const std::pair<ItemAlmoxarifado, RecepcaoAlmoxarifado> aceitos[] = {
        {item, RecepcaoAlmoxarifado{}},
        {item, {true, QStringLiteral("M1"), 3, QStringLiteral("CENTRAL")}},
        {item, {true, QStringLiteral("M2"), 8, QStringLiteral("CAMARA FRIA")}},
        {semMaterial, outro},
    };
    for (const auto &[i, r] : aceitos) {
        // No answer is queued, so these cases expect agreement without a dialog.
        DialogScript dialogs(falha);
        EXPECT_TRUE(ValidaNotaAlmoxarifado(i, r)) << i.codigoMaterial.toStdString() << " " << r.codigoAlmoxarifado;
    }
}

// Adds no rows of its own, so each test below inserts what it reads. The account tests have a
// fixture with shared rows instead.
class LinhaDistribuicaoTest : public test::ItemsDatabaseTest
{
};

// Invoice 100 (company 1, supplier 701 = entity 9001, number 5001 series "1") with items 1000 (material 100)
// and 1001 (material 200); reception 50 is its own, 51 another supplier's, 52 of series "2".
TEST_F(LinhaDistribuicaoTest, TheInvoicesReceptionIsItsFirstItemReceived)
{
    // Invoices name the supplier by code and receptions name an entity, so this table is the
    // bridge between them: supplier 701 is entity 9001.
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 701}, {"ID_ENTIDADE", 9001}});
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 702}, {"ID_ENTIDADE", 9002}});
    // Only the first element is written as a pair; it fixes the element type, which the bare
    // braces after it then take.
    for (const auto &[k, numero] : {std::pair{100, 5001}, {101, 5002}})
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", k}, {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 701},
                                                          {"NOTA_ENTRADA", numero}, {"SERIE", QStringLiteral("1")}, {"DATA_EMISSAO", QDate(2024, 11, 20)}});
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1000}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("100")}});
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1001}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("200")}});
    insert(QStringLiteral("KORVA_MAT.ALMOXARIFADO"), {{"CODIGO_ALMOXARIFADO", 3}, {"NOME", QStringLiteral("CENTRAL")}});
    insert(QStringLiteral("KORVA_MAT.ALMOXARIFADO"), {{"CODIGO_ALMOXARIFADO", 8}, {"NOME", QStringLiteral("CAMARA FRIA")}});
    // The three receptions share company and document number 5001. Reception 51 differs in the
    // entity and 52 in the series, so ignoring either one would let a foreign reception in.
    for (const auto &[id, entidade, serie] : {std::tuple{50, 9001, "1"}, {51, 9002, "1"}, {52, 9001, "2"}})
        insert(QStringLiteral("KORVA_VEN.RECEPCAO_PRODUTO"), {{"ID_RECEPCAO_PRODUTO", id}, {"CODIGO_EMPRESA", 1}, {"NUMERO_DOCUMENTO", 5001},
                                                              {"SERIE", QString::fromLatin1(serie)}, {"ID_ENTIDADE", entidade}});
    // The lower keys belong to the receptions that are not the invoice's, so that taking them shows.
    for (const auto &[id, recepcao, material, almoxarifado] :
         {std::tuple{10, 51, "100", 3}, {11, 52, "100", 3}, {20, 50, "200", 3}, {21, 50, "100", 8}})
        insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_PRODUTO"), {{"ID_ITEM_RECEPCAO_PRODUTO", id}, {"ID_RECEPCAO_PRODUTO", recepcao},
                                                                   {"CODIGO_MATERIAL", QString::fromLatin1(material)}, {"CODIGO_ALMOXARIFADO", almoxarifado}});
    // Invoice 100 leads to reception 50, which holds rows 20 (material 200, warehouse 3) and 21
    // (material 100, warehouse 8). Item 1000 is of material 100, so row 21 is taken although row
    // 20 has the lower key: the invoice's item order decides, not the reception's.
    const RecepcaoNota r = LeRecepcaoNota(conn(), 100);
    EXPECT_EQ(r.numeroNota, QStringLiteral("5001"));
    EXPECT_EQ(r.serie, QStringLiteral("1"));
    EXPECT_EQ(r.dataEmissao, QDate(2024, 11, 20));
    // Asserted, because the fields that follow describe nothing when no reception was found.
    ASSERT_TRUE(r.recepcao.existe);
    EXPECT_EQ(r.recepcao.codigoMaterial, QStringLiteral("100")) << "item 1000 comes first";
    EXPECT_EQ(r.recepcao.codigoAlmoxarifado, 8);
    EXPECT_EQ(r.recepcao.nomeAlmoxarifado, QStringLiteral("CAMARA FRIA"));
    // Invoice 101 was not received; an unknown invoice reads nothing.
    const RecepcaoNota semRecepcao = LeRecepcaoNota(conn(), 101);
    // The invoice's own number is filled in even when there is no reception, so existe is the
    // field that tells the two situations apart.
    EXPECT_EQ(semRecepcao.numeroNota, QStringLiteral("5002"));
    EXPECT_FALSE(semRecepcao.recepcao.existe);
    EXPECT_FALSE(LeRecepcaoNota(conn(), 999).recepcao.existe);
}

TEST_F(LinhaDistribuicaoTest, AssetRequiredAndNeitherItNorTheCostObjectsAssetWrittenOff)
{
    // Asset 10 is in use and belongs to cost object 21. Asset 11 is written off and has no object,
    // and asset 12 is written off and carries object 22.
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1001}, {"CODIGO_BEM", 10}, {"DESCRICAO", QStringLiteral("Trator")}, {"CODIGO_OBJETO_CUSTO", 21}});
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1002}, {"CODIGO_BEM", 11}, {"DATA_BAIXA", QDate(2024, 1, 31)}});
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 1003}, {"CODIGO_BEM", 12}, {"CODIGO_OBJETO_CUSTO", 22}, {"DATA_BAIXA", QDate(2024, 2, 1)}});
    const struct
    {
        QVariant codigoBem;
        QVariant objeto;
        // The key expected after the call. It is written even when the row is refused: code 11
        // leaves 1002 behind, while a missing or unknown code leaves null.
        QVariant idBem;
        // In the case of asset 10 with object 22 the chosen asset itself is in use. The refusal
        // comes from asset 12, which carries object 22 and has a write-off date.
        const char *mensagem;
    } casos[] = {
        {QVariant(), QVariant(), QVariant(), "É obrigatório a escolha um patrimônio.!"},
        {99, QVariant(), QVariant(), "É obrigatório a escolha um patrimônio.!"}, // unknown code
        {11, QVariant(), 1002, "OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."},
        {10, 22, 1001,
         "OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi baixado. Por favor verifique."},
        {10, 21, 1001, nullptr},
        {10, 23, 1001, nullptr}, // a cost object no asset carries
        {10, QVariant(), 1001, nullptr},
    };
    for (const auto &caso : casos) {
        DialogScript dialogs(falha);
        if (caso.mensagem)
            dialogs.answer(mrOk, QString::fromUtf8(caso.mensagem));
        // Starting from a key that no case expects shows that the call overwrites it, also when
        // the outcome is null.
        QVariant idBem = 555; // whatever the row held before
        EXPECT_EQ(VerificaBemLinhaDistribuicao(conn(), caso.codigoBem, caso.objeto, idBem), caso.mensagem == nullptr) << caso.codigoBem.toString().toStdString();
        // Null is mapped to -1 so that it can be compared as an integer and still be told from 0.
        EXPECT_EQ(idBem.isNull() ? -1 : idBem.toInt(), caso.idBem.isNull() ? -1 : caso.idBem.toInt()) << caso.codigoBem.toString().toStdString();
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

class ContaLinhaDistribuicaoTest : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        // The commitment group decides whether an account may be used: group 1 of type D is
        // accepted, and 4105 is refused because it sits in group 2 of type R.
        insert(QStringLiteral("KORVA_GER.GRUPO_EMPENHO"), {{"CODIGO_GRUPO_EMPENHO", 1}, {"TIPO", QStringLiteral("D")}});
        insert(QStringLiteral("KORVA_GER.GRUPO_EMPENHO"), {{"CODIGO_GRUPO_EMPENHO", 2}, {"TIPO", QStringLiteral("R")}});
        // 4101 takes cost objects (11 active, 12 inactive); 4102 no cost centre; 4103 has a child account;
        // 4104 inactive; 4105 in a revenue group; 4106 an account of company 2, of which 1 is a branch.
        const struct
        {
            // Each row describes a commitment and its ledger account together. All but 4101, 4102
            // and 4106 break one rule of the account check; 4102 differs in taking no cost centre
            // and 4106 in its company.
            int empenho, grupo, ativo, conta, empresa, centro;
        } contas[] = {{4101, 1, 1, 70, 1, 1}, {4102, 1, 1, 71, 1, 0}, {4103, 1, 1, 72, 1, 1},
                      {4104, 1, 0, 73, 1, 1}, {4105, 2, 1, 74, 1, 1}, {4106, 1, 1, 75, 2, 1}};
        for (const auto &c : contas) {
            insert(QStringLiteral("KORVA_GER.EMPENHO"),
                   {{"CODIGO_EMPENHO", c.empenho}, {"ATIVO", c.ativo}, {"TIPO_EMPENHO_FINANCEIRO", 1}, {"CODIGO_GRUPO_EMPENHO", c.grupo}});
            // The account's CONTA is the commitment's number written as text. The commitment
            // stores no account key here, so that text is what ties the two.
            insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", c.conta},
                                                                 {"CODIGO_EMPRESA", c.empresa},
                                                                 {"CONTA", QString::number(c.empenho)},
                                                                 {"POSSUI_CENTRO_CUSTO", c.centro}});
        }
        // This child names 4103 as its parent, which makes 4103 a grouping account and no longer a
        // leaf. It needs no commitment of its own for that.
        insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"),
               {{"CODIGO_CONTA_CONTABIL", 76}, {"CODIGO_EMPRESA", 1}, {"CONTA", QStringLiteral("410301")}, {"CONTA_PAI", QStringLiteral("4103")}});
        // Makes company 1 a branch of company 2. Without this row account 4106 would belong to a
        // foreign company and be refused.
        insert(QStringLiteral("KORVA_FIS.FILIAL"), {{"CODIGO_EMPRESA", 2}, {"CODIGO_EMPRESA_FILIAL", 1}});
        // Together with the two links below, these objects give one valid choice and two distinct
        // refusals on account 70: 12 is linked but inactive, 13 is active but not linked.
        insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 11}, {"ATIVO", 1}});
        insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 12}, {"ATIVO", 0}});
        insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 13}, {"ATIVO", 1}});
        insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO"), {{"CODIGO_CONTA_CONTABIL", 70}, {"CODIGO_OBJETO_CUSTO", 11}});
        insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO"), {{"CODIGO_CONTA_CONTABIL", 70}, {"CODIGO_OBJETO_CUSTO", 12}});
    }
};

// The blank at the end belongs to the text, here and in the next message.
const char *kObjetoRecusado = "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
const char *kContaInvalida = "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário configurá-la "
                             "no cadastro de Plano de Contas! ";

// On 4101 the object is what fails, so its message appears; on 4103, 4104, 4105 and 9999 the
// account is what fails. Without a commitment nothing is checked and the object is kept.
TEST_F(ContaLinhaDistribuicaoTest, CostObjectOfTheAccountAndALeafFinancialAccountOfTheCompany)
{
    const struct
    {
        QVariant empenho;
        QVariant objeto;
        // What the object holds after the call. It changes in one case: 4102 takes no cost centre,
        // so object 13 is cleared and the row still accepted. Refusals leave the user's choice as
        // it was. Object 13 passes on 4106, whose account has no linked objects, but not on 4101,
        // whose account has two.
        QVariant objetoDepois;
        const char *mensagem;
    } casos[] = {
        {4101, 11, 11, nullptr},
        {4101, 12, 12, kObjetoRecusado}, // linked but inactive
        {4101, 13, 13, kObjetoRecusado}, // active, not linked
        {4101, QVariant(), QVariant(), kObjetoRecusado},
        {4102, 13, QVariant(), nullptr}, // no cost centre: the object is dropped
        {4103, 13, 13, kContaInvalida},  // has a child account
        {4104, 13, 13, kContaInvalida},
        {4105, 13, 13, kContaInvalida},
        {4106, 13, 13, nullptr},         // the head office's account
        {9999, 13, 13, kContaInvalida},
        {QVariant(), 13, 13, nullptr},
    };
    for (const auto &caso : casos) {
        DialogScript dialogs(falha);
        if (caso.mensagem)
            dialogs.answer(mrOk, QString::fromUtf8(caso.mensagem));
        // The call may clear the object through a reference, so it works on a copy and the table
        // of cases stays constant.
        QVariant objeto = caso.objeto;
        ContaLinhaDistribuicao linha;
        linha.codigoEmpenho = caso.empenho;
        // The row is always company 1's, which is why 4106 of company 2 depends on the branch row
        // of the fixture.
        linha.codigoEmpresa = 1;
        EXPECT_EQ(VerificaContaLinhaDistribuicao(conn(), linha, objeto), caso.mensagem == nullptr) << caso.empenho.toString().toStdString();
        EXPECT_EQ(objeto.isNull() ? -1 : objeto.toInt(), caso.objetoDepois.isNull() ? -1 : caso.objetoDepois.toInt())
            << caso.empenho.toString().toStdString();
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(ContaLinhaDistribuicaoTest, ReferencedInvoiceAsksForARelatedCostAccountOrTheStockExpenseAccount)
{
    // Invoice 500 relates to 400, whose cost line uses 4106; material M1 (group 3, family 4) spends stock on 4102.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 500}, {"NOTA_ENTRADA_RELACIONADA", 400}});
    // The related invoice's cost line is the one that counts when referenciada is 1, so 4106 is
    // accepted there.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_CUSTO"), {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 400}, {"CODIGO_EMPENHO", 4106}});
    // A decoy: invoice 500 has a cost line of its own on 4102. Searching that invoice instead of
    // the related one would accept 4102 under option 1.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_CUSTO"), {{"ID_NOTA_ENTRADA_CUSTO", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 500}, {"CODIGO_EMPENHO", 4102}});
    // The stock expense account is not stored on the material. Group 3 and family 4, together with
    // the company, lead to it in the table below.
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"CODIGO_GRUPO", 3}, {"CODIGO_FAMILIA", 4}});
    insert(QStringLiteral("KORVA_MAT.GRUPO_CONTA_CONTABIL"), {{"CODIGO_EMPRESA", 1}, {"CODIGO_GRUPO", 3}, {"CODIGO_FAMILIA", 4}, {"CONTA_DESPESA_ESTOQUE", 4102}});
    // The same group and family for company 2, with another account. If the lookup left out the
    // company, 4106 would pass under option 2.
    insert(QStringLiteral("KORVA_MAT.GRUPO_CONTA_CONTABIL"), {{"CODIGO_EMPRESA", 2}, {"CODIGO_GRUPO", 3}, {"CODIGO_FAMILIA", 4}, {"CONTA_DESPESA_ESTOQUE", 4106}});
    const struct
    {
        // Selects the rule: 0 asks nothing more, 1 asks for an account among the related invoice's
        // costs, 2 for the company's stock expense account of the material. Under 3 just the
        // acceptance of 4102 is pinned.
        int referenciada;
        int empenho;
        bool aceita;
    } casos[] = {
        {0, 4102, true}, {0, 4106, true},
        {1, 4106, true}, {1, 4102, false}, // 4102 is this invoice's own cost line, not the related one's
        {2, 4102, true}, {2, 4106, false}, // 4106 is the other company's stock account
        {3, 4102, true},
    };
    for (const auto &caso : casos) {
        DialogScript dialogs(falha);
        if (!caso.aceita)
            dialogs.answer(mrOk, QString::fromUtf8(kContaInvalida));
        // The object stays null throughout, which 4102 and 4106 allow; on 4101, whose account has
        // linked objects, a null object is refused.
        QVariant objeto;
        // The aggregate is filled by position: commitment, company, invoice, material,
        // referenciada. Reordering the fields of the struct would silently change these cases.
        const ContaLinhaDistribuicao linha{caso.empenho, 1, 500, QStringLiteral("M1"), caso.referenciada};
        EXPECT_EQ(VerificaContaLinhaDistribuicao(conn(), linha, objeto), caso.aceita) << caso.referenciada << " " << caso.empenho;
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// Deletion has two effects: the link on the trip expense is cleared and the row is removed. The
// expense itself survives and can be distributed again.
TEST_F(LinhaDistribuicaoTest, DeletingARowFreesOnlyItsTripExpense)
{
    insert(QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 300}, {"SEQUENCIAL_NOTA_ENTRADA", 500}, {"VALOR", 10.0}});
    insert(QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 301}, {"SEQUENCIAL_NOTA_ENTRADA", 500}, {"VALOR", 20.0}});
    // Both expenses belong to the same trip, so clearing links by trip instead of by row would
    // also free the second one.
    insert(QStringLiteral("KORVA_FIS.CTE_VIAGEM_DESPESA"), {{"ID_CTE_VIAGEM_DESPESA", 1}, {"ID_CTE_VIAGEM", 9}, {"ID_OBJETO_CUSTO_ITEM_ENTRADA", 300}});
    insert(QStringLiteral("KORVA_FIS.CTE_VIAGEM_DESPESA"), {{"ID_CTE_VIAGEM_DESPESA", 2}, {"ID_CTE_VIAGEM", 9}, {"ID_OBJETO_CUSTO_ITEM_ENTRADA", 301}});
    ExcluiLinhaDistribuicao(conn(), 300);
    const db::ResultSet rs =
        conn().query(QStringLiteral("SELECT ID_CTE_VIAGEM_DESPESA, ID_OBJETO_CUSTO_ITEM_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_DESPESA ORDER BY ID_CTE_VIAGEM_DESPESA"));
    // Both expenses must still exist, and the assertion also guards the reads by row index that
    // follow.
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_TRUE(rs.value(0, 1).isNull());
    EXPECT_EQ(rs.value(1, 1).toInt(), 301);
    // This count shows that row 300 is gone; the next one shows that row 301 was left in place.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 300")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA")).toInt(), 1);
}

TEST_F(LinhaDistribuicaoTest, PickedTripExpensesBecomeRowsLinkedToThemAndAreNotOfferedAgain)
{
    // Accounts 70 (company 1, commitment 4101) and 80 (company 2); supplier 701's expenses 1-3, 4 of another supplier.
    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", 70}, {"CODIGO_EMPRESA", 1}, {"CONTA", QStringLiteral("4101")}});
    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", 71}, {"CODIGO_EMPRESA", 1}, {"CONTA", QStringLiteral("4199")}});
    // Account 80 bears the same number, 4101, as account 70. The company is the one difference, so
    // comparing account numbers alone would offer expense 3 as well.
    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", 80}, {"CODIGO_EMPRESA", 2}, {"CONTA", QStringLiteral("4101")}});
    // Here the commitment points at its account by key. Account 71 has no commitment, and that is
    // what leaves expense 2's row without one.
    insert(QStringLiteral("KORVA_GER.EMPENHO"), {{"CODIGO_EMPENHO", 4101}, {"CODIGO_CONTA_CONTABIL", 70}});
    const struct
    {
        int id, fornecedor, conta;
        // Expense 2 has neither object nor vehicle, to check that nulls are carried into the new
        // row and not turned into 0.
        QVariant objeto, bem;
        double quantidade, valor;
    } despesas[] = {{1, 701, 70, 11, 900, 120.5, 651.07}, {2, 701, 71, QVariant(), QVariant(), 0, 80.0},
                    {3, 701, 80, 11, 900, 10, 55.0}, {4, 702, 70, 11, 900, 10, 66.0}};
    for (const auto &d : despesas)
        insert(QStringLiteral("KORVA_FIS.CTE_VIAGEM_DESPESA"), {{"ID_CTE_VIAGEM_DESPESA", d.id}, {"ID_CTE_VIAGEM", 9}, {"CODIGO_FORNECEDOR", d.fornecedor},
                                                               {"CODIGO_CONTA_CONTABIL", d.conta}, {"CODIGO_OBJETO_CUSTO", d.objeto}, {"ID_BEM", d.bem},
                                                               {"QUANTIDADE", d.quantidade}, {"DESPESA_VALOR", d.valor}});
    // A function and not a stored list, because the query has to run again after the save to show
    // that the offer has shrunk.
    auto ids = [&] {
        QVector<double> out;
        for (const DespesaViagem &d : DespesasViagemNaoDistribuidas(conn(), 701, 1))
            out << d.idDespesa;
        return out;
    };
    EXPECT_EQ(ids(), (QVector<double>{1, 2})) << "another company's account and another supplier are not offered";

    // The result is the number of rows written. Invoice, material and warehouse are given once and
    // go into both rows; the rest comes from the expenses.
    EXPECT_EQ(GravaDespesasViagem(conn(), 500, QStringLiteral("M1"), 3, {1, 2}), 2);
    // The list is empty because both expenses now hold a link, not because they were removed.
    EXPECT_TRUE(ids().isEmpty());
    // The join goes through the link stored on the expense, so an expense without its row would be
    // missing from the result. The rows come in the order of expenses 1 and 2, whatever keys the
    // new rows were given.
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT D.ID_CTE_VIAGEM_DESPESA, L.CODIGO_EMPENHO, L.CODIGO_OBJETO_CUSTO, L.VALOR, L.ID_BEM, "
                                                         "L.QUANTIDADE_COMBUSTIVEL, L.CODIGO_MATERIAL, L.CODIGO_ALMOXARIFADO, L.SEQUENCIAL_NOTA_ENTRADA "
                                                         "FROM KORVA_FIS.CTE_VIAGEM_DESPESA D JOIN KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA L "
                                                         "ON L.ID_OBJETO_CUSTO_ITEM_ENTRADA = D.ID_OBJETO_CUSTO_ITEM_ENTRADA ORDER BY D.ID_CTE_VIAGEM_DESPESA"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 1).toInt(), 4101);
    EXPECT_EQ(rs.value(0, 2).toInt(), 11);
    EXPECT_NEAR(rs.value(0, 3).toDouble(), 651.07, 1e-9);
    EXPECT_EQ(rs.value(0, 4).toInt(), 900);
    EXPECT_NEAR(rs.value(0, 5).toDouble(), 120.5, 1e-9);
    EXPECT_EQ(rs.value(0, 6).toString(), QStringLiteral("M1"));
    EXPECT_EQ(rs.value(0, 7).toInt(), 3);
    EXPECT_EQ(rs.value(0, 8).toInt(), 500);
    EXPECT_TRUE(rs.value(1, 1).isNull()) << "an account no commitment stands for gives a row without one";
    EXPECT_TRUE(rs.value(1, 2).isNull());

    // Picking an expense already distributed writes nothing more.
    EXPECT_EQ(GravaDespesasViagem(conn(), 500, QStringLiteral("M1"), 3, {1}), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA")).toInt(), 2);
}

// The second picked expense cannot be written (its row's key is taken): nothing of the save remains, so the
// first expense is not left distributed to a row of a half-done save, and both are offered again.
TEST_F(LinhaDistribuicaoTest, AFailedSaveOfPickedExpensesWritesNothing)
{
    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", 70}, {"CODIGO_EMPRESA", 1}, {"CONTA", QStringLiteral("4101")}});
    for (int id : {1, 2})
        insert(QStringLiteral("KORVA_FIS.CTE_VIAGEM_DESPESA"), {{"ID_CTE_VIAGEM_DESPESA", id}, {"ID_CTE_VIAGEM", 9}, {"CODIGO_FORNECEDOR", 701},
                                                               {"CODIGO_CONTA_CONTABIL", 70}, {"DESPESA_VALOR", 10.0 * id}});
    // Drawing one value shows where the sequence stands. The save then takes the next value for
    // the first expense and the one after it for the second, so the row inserted below occupies
    // exactly the second key. This relies on the sequence advancing by 1 and on nobody else
    // drawing from it.
    const qint64 proxima = conn().nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"));
    insert(QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
           {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", double(proxima + 2)}, {"SEQUENCIAL_NOTA_ENTRADA", 777}, {"VALOR", 1.0}});
    // The first expense has been handled by the time the second one fails, so a rollback is needed
    // to leave nothing behind.
    EXPECT_ANY_THROW(GravaDespesasViagem(conn(), 500, QStringLiteral("M1"), 3, {1, 2}));
    // The failed save must close its own transaction, or the next caller would continue inside it.
    EXPECT_FALSE(conn().inTransaction());
    // Counts by invoice 500 because the blocking row, written for invoice 777, is meant to remain.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 500")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA IS NOT NULL")).toInt(), 0);
    // Both expenses are offered again, so the user can simply repeat the save.
    EXPECT_EQ(DespesasViagemNaoDistribuidas(conn(), 701, 1).size(), 2);
}

// Supplier 701's expenses on company 1's accounts 70 ("4101", Combustivel) and 71 ("4199", Pedagio): 1 (trip 9,
// vehicle 900 "Caminhao bau", object 11 "Frota", 651.07), 2 (trip 10, vehicle 901 "Carreta", no object, 80.00),
// 3 (trip 11, no vehicle, object 12 "Abate", 9.50).
TEST_F(LinhaDistribuicaoTest, TheSearchBarNarrowsTheListedExpenses)
{
    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", 70}, {"CODIGO_EMPRESA", 1}, {"CONTA", QStringLiteral("4101")},
                                                        {"DESCRICAO", QStringLiteral("Combustivel")}});
    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"), {{"CODIGO_CONTA_CONTABIL", 71}, {"CODIGO_EMPRESA", 1}, {"CONTA", QStringLiteral("4199")},
                                                        {"DESCRICAO", QStringLiteral("Pedagio")}});
    // The vehicle's key (900) and its code (1) differ on purpose: the search by "Cód. Veiculo"
    // finds 900, so it works on the key.
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 900}, {"CODIGO_BEM", 1}, {"DESCRICAO", QStringLiteral("Caminhao bau")}, {"CODIGO_EMPRESA", 1}});
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 901}, {"CODIGO_BEM", 2}, {"DESCRICAO", QStringLiteral("Carreta")}, {"CODIGO_EMPRESA", 1}});
    insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 11}, {"DESCRICAO", QStringLiteral("Frota")}, {"ATIVO", 1}});
    insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 12}, {"DESCRICAO", QStringLiteral("Abate")}, {"ATIVO", 1}});
    const struct
    {
        int id, viagem, conta;
        QVariant objeto, bem;
        double valor;
    } despesas[] = {{1, 9, 70, 11, 900, 651.07}, {2, 10, 71, QVariant(), 901, 80.0}, {3, 11, 70, 12, QVariant(), 9.5}};
    for (const auto &d : despesas)
        insert(QStringLiteral("KORVA_FIS.CTE_VIAGEM_DESPESA"), {{"ID_CTE_VIAGEM_DESPESA", d.id}, {"ID_CTE_VIAGEM", d.viagem}, {"CODIGO_FORNECEDOR", 701},
                                                               {"CODIGO_CONTA_CONTABIL", d.conta}, {"CODIGO_OBJETO_CUSTO", d.objeto}, {"ID_BEM", d.bem},
                                                               {"DESPESA_VALOR", d.valor}});
    // The position is the value passed as the operator, so this order has to match the one
    // CondicaoPesquisaDespesa expects.
    enum { Contendo, Iniciado, Finalizado, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };
    struct Caso
    {
        // The field's caption, which is looked up in the module's own list to get the index. The
        // cases therefore keep working if fields are reordered, but not if one is renamed.
        const char *campo;
        int operador;
        // What the user types. Text matches ignore upper and lower case and the blanks around the
        // text, so " cam " finds "Caminhao bau", and numbers use a decimal comma.
        const char *texto;
        // The expenses expected, in the order of the list. Codes are matched as text by the
        // partial operators: trips 10 and 11 begin with "1" and trip 9 does not.
        QVector<double> ids;
    };
    // A null does not satisfy a comparison: "Diferente" from "frota" gives expense 3 and not
    // expense 2, which has no cost object. Blank text does not narrow the list, and "Selecionado"
    // equal to 0 keeps all three expenses.
    const Caso casos[] = {
        {"Cód. Veiculo", Igual, "900", {1}},
        {"Cód. Veiculo", Contendo, "90", {1, 2}},
        {"Viagem", Iniciado, "1", {2, 3}},
        {"Descrição Veiculo", Contendo, "carreta", {2}},
        {"Descrição Veiculo", Iniciado, " cam ", {1}},
        {"Conta", Finalizado, "99", {2}},
        {"Descrição Conta", Igual, "pedagio", {2}},
        {"Cód. Obj. Custo", Maior, "11", {3}},
        {"Descrição Objeto Custo", Diferente, "frota", {3}},
        {"Valor Despesa", MaiorIgual, "80", {1, 2}},
        {"Valor Despesa", Menor, "9,6", {3}},
        {"Valor Despesa", MenorIgual, "9,5", {3}},
        {"Selecionado", Igual, "0", {1, 2, 3}},
        {"Descrição Conta", Contendo, "  ", {1, 2, 3}},
    };
    for (const Caso &k : casos) {
        // A fresh modifiable copy for each case, because the call may rewrite the text it is
        // given.
        QString texto = QString::fromUtf8(k.texto);
        // Declared inside the loop so that a condition from one case cannot carry over into the
        // next.
        std::optional<CondicaoDespesa> condicao;
        ASSERT_TRUE(CondicaoPesquisaDespesa(int(CamposPesquisaDespesa().indexOf(QString::fromUtf8(k.campo))), k.operador, texto, condicao)) << k.campo;
        QVector<double> ids;
        for (const DespesaViagem &d : DespesasViagemNaoDistribuidas(conn(), 701, 1, condicao))
            ids << d.idDespesa;
        EXPECT_EQ(ids, k.ids) << k.campo << " " << k.texto;
    }
    // What the grid shows besides the codes.
    const QVector<DespesaViagem> todas = DespesasViagemNaoDistribuidas(conn(), 701, 1);
    // Without a condition the whole list comes back; the size is asserted before the first element
    // is read.
    ASSERT_EQ(todas.size(), 3);
    EXPECT_EQ(todas[0].descricaoBem, QStringLiteral("Caminhao bau"));
    EXPECT_EQ(todas[0].conta, QStringLiteral("4101"));
    EXPECT_EQ(todas[0].descricaoConta, QStringLiteral("Combustivel"));
    EXPECT_EQ(todas[0].descricaoObjetoCusto, QStringLiteral("Frota"));

    // A number field takes only a number, written back in the module's format; a refused text keeps the
    // search as it was.
    QString texto = QStringLiteral("9,60");
    // Kept across the calls below on purpose: the refused texts have to find the condition for 9.6
    // still in place.
    std::optional<CondicaoDespesa> condicao;
    ASSERT_TRUE(CondicaoPesquisaDespesa(8, Menor, texto, condicao));
    // The text is normalised in place: "9,60" is read as 9.6 and written back without the trailing
    // zero.
    EXPECT_EQ(texto, QStringLiteral("9,6"));
    // "12x" begins with a number, so reading just the leading digits would accept it; the whole
    // text has to be numeric.
    for (const char *invalido : {"abc", "12x"}) {
        texto = QString::fromLatin1(invalido);
        EXPECT_FALSE(CondicaoPesquisaDespesa(2, Igual, texto, condicao)) << invalido;
        EXPECT_EQ(texto, QString::fromLatin1(invalido));
        ASSERT_TRUE(condicao.has_value());
        // The earlier value is intact, so a mistyped search does not widen or empty the list
        // already shown.
        EXPECT_DOUBLE_EQ(condicao->valor.toDouble(), 9.6);
    }
}

TEST_F(LinhaDistribuicaoTest, AllocationTableSplitsTheItemAmountToTheCentAndCommits)
{
    // The item of M1 in warehouse 3: 1,000.00 + 0.01 expenses + 0.00 freight = 1,000.01; another warehouse's item is not counted.
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 500}, {"CODIGO_MATERIAL", QStringLiteral("M1")},
                                                       {"CODIGO_ALMOXARIFADO", 3}, {"VALOR_TOTAL", 1000.0}, {"DESPESAS_ACESSORIAS", 0.01}});
    // Same invoice and material but warehouse 4. If it were counted, the amount to split would be
    // 1,050.01.
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 500}, {"CODIGO_MATERIAL", QStringLiteral("M1")},
                                                       {"CODIGO_ALMOXARIFADO", 4}, {"VALOR_TOTAL", 50.0}});
    insert(QStringLiteral("KORVA_GER.TABELA_RATEIO"), {{"ID_TABELA_RATEIO", 7}, {"DESCRICAO", QStringLiteral("Rateio fazenda")}});
    // The three percentages add up to exactly 100, so the split should return the full amount and
    // any missing or extra cent comes from rounding.
    insert(QStringLiteral("KORVA_GER.TABELA_RATEIO_ITEM"), {{"ID_TABELA_RATEIO_ITEM", 1}, {"ID_TABELA_RATEIO", 7}, {"CODIGO_EMPENHO", 4101}, {"CODIGO_OBJETO_CUSTO", 11}, {"PERCENTUAL", 33.3333}});
    insert(QStringLiteral("KORVA_GER.TABELA_RATEIO_ITEM"), {{"ID_TABELA_RATEIO_ITEM", 2}, {"ID_TABELA_RATEIO", 7}, {"CODIGO_EMPENHO", 4102}, {"PERCENTUAL", 33.3333}});
    insert(QStringLiteral("KORVA_GER.TABELA_RATEIO_ITEM"), {{"ID_TABELA_RATEIO_ITEM", 3}, {"ID_TABELA_RATEIO", 7}, {"CODIGO_EMPENHO", 4103}, {"PERCENTUAL", 33.3334}});
    // Writes one row per line of allocation table 7 for the item of M1 in warehouse 3. The item's
    // freight was left unset and counts as zero in the total.
    IncluiDistribuicaoTabela(conn(), 7, 3, QStringLiteral("M1"), 500);
    // The function has to commit by itself, leaving no transaction open for the caller to finish.
    ASSERT_FALSE(conn().inTransaction());
    // Ordering by commitment matches the order of the table's lines here, so row index 2 is the
    // last line, the one that takes the remainder.
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO "
                                                         "FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 500 ORDER BY CODIGO_EMPENHO"));
    ASSERT_EQ(rs.rowCount(), 3);
    // 33.3333 % of 1,000.01 = 333.336 → 333.34 twice; the last takes 1,000.01 − 666.68 = 333.33.
    const double esperado[] = {333.34, 333.34, 333.33};
    // Rounding the last share like the others would give 33.3334 % of 1,000.01 = 333.34 and a sum
    // of 1,000.02, one cent too much. Taking what is left keeps the rows equal to the item's
    // amount.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rs.value(i, 2).toDouble(), esperado[i], 1e-9) << i;
        EXPECT_EQ(rs.value(i, 3).toString(), QStringLiteral("M1"));
        EXPECT_EQ(rs.value(i, 4).toInt(), 3);
    }
    EXPECT_EQ(rs.value(0, 1).toInt(), 11);
    // The second line of the table names no cost object, and its row stays without one instead of
    // inheriting 11 from the line before.
    EXPECT_TRUE(rs.value(1, 1).isNull());
}

} // namespace
