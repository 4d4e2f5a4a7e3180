// The distribution line dialog offscreen, opened over item 1000 (200.00 of material 100 in warehouse 3) under
// the unified chart: the value proposed and checked against the balance, the account's cost object, the
// asset of a category that asks for one, a line fixed by its trip expenses; and the item window's "Adiciona"
// and "Despesa", which store the item first.
#include "items/core/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// Accounts (budget items of a 'D' group): 3101 (ledger 31: cost centre, one object, 7), 3102 (ledger 32:
// no cost centre), 3103 (ledger 33: cost centre, objects 7 and 9). Cost objects 7, 8 and 9 are the
// connected user's.
class LinhaDistJanela : public test::ItemNovoWindow
{
protected:
    // The base fixture's SetUp runs first: the UPDATEs below insert nothing, so category 5 has to
    // exist already for its flags to take effect. Tests change category, material and item rows
    // further, and must do so before opening the dialog.
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        itemNoBanco(1000, 100, 2, 100, 200, 2);
        // The stored total agrees with the 200.00 that item() hands to the dialog, so the balance
        // is the same whether a test opens the dialog directly or goes through the item window.
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 200 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
        // With the unified chart on, the dialog captions the account "Conta Contábil", refuses
        // unknown accounts with kEmpenhoInvalidoUnificado and lets the account decide the cost
        // object. The statement has no WHERE, so it covers each configuration row.
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D')"));
        // Each budget item points to a ledger account by CODIGO_CONTA_CONTABIL: the clerk types
        // 3101, while the cost-centre flag and the allowed objects are stored under ledger 31.
        // Expenses carry the ledger code, lines carry the budget item.
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO, CODIGO_CONTA_CONTABIL) "
                            "VALUES (3101, 'Manutenção', 1, 1, 1, 31), (3102, 'Escritório', 1, 1, 1, 32), (3103, 'Abate e desossa', 1, 1, 1, 33)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO) "
                            "VALUES (31, 1, 'Manutenção de máquinas', '3101', 1), (32, 1, 'Escritório', '3102', 0), (33, 1, 'Produção', '3103', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Abate', 1), (8, 'Desossa', 1), (9, 'Graxaria', 1)"));
        // Object 8 is active and belongs to the user but is listed under no ledger account, which
        // makes it the value for testing refusals. Ledger 31 has one object, so it is filled in
        // and locked; ledger 33 has two, so the clerk chooses.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (31, 7), (33, 7), (33, 9)"));
        // The employee takes the connection's own user name, and that is what makes the objects
        // granted to 9501 the connected user's. With another name the objects would fail the "não
        // permitido para o usuário" check.
        exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (9501, 'Comprador', :U)"),
             {{QStringLiteral("U"), c->user()}});
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (7, 9501), (8, 9501), (9, 9501)"));
        dialogo = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the dialog goes while what the base fixture
        // set up is still there.
        dialogo.reset();
        ItemNovoWindow::TearDown();
    }
    void linhaNoBanco(int id, int empenho, const QVariant &objeto, double valor)
    {
        // Writes the line straight to the table, past the dialog's checks, so a test can also
        // store a line the dialog would refuse. The line belongs to the item through invoice 100,
        // material '100' and warehouse 3, not through item number 1000. A null QVariant as the
        // object stores NULL.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                            "CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (:K, 100, '100', 3, :E, :O, :V)"),
             {{QStringLiteral("K"), id}, {QStringLiteral("E"), empenho}, {QStringLiteral("O"), objeto}, {QStringLiteral("V"), valor}});
    }
    // Item 1000 as the item window hands it: goods 200.00, nothing else.
    static ItemLinhaDistribuicao item()
    {
        // The balance is given before any stored line is taken off; the dialog subtracts those
        // itself, so a stored 120.00 leaves 80.00. Fields not set here keep their defaults, and
        // tests for direct application or a converted quantity set them on their own copy.
        ItemLinhaDistribuicao i;
        i.sequencialNota = 100;
        i.codigoEmpresa = 1;
        i.situacaoNota = QStringLiteral("A");
        i.codigoMaterial = QStringLiteral("100");
        i.codigoAlmoxarifado = 3;
        i.totais.valorTotal = 200;
        i.totais.valorMercadoria = 200;
        i.totais.totalProdutos = 200;
        i.saldo.valorMercadoria = 200;
        return i;
    }
    // Fields are reached by name in the dialog's own dataset, so this is of use only for the
    // fixture's dialog, not for the one the item window opens.
    dataset::Field &linha(const char *nome) { return dialogo->Q_Linha->FieldByName(QString::fromLatin1(nome)); }
    void conta(const QVariant &codigo)
    {
        // Setting the field moves no focus, so the exit handler has to be called by hand. It is
        // the handler that fills the description and settles the cost object; for a refused
        // account it throws EAbort, which passes through here to the caller.
        linha("CODIGO_EMPENHO").SetValue(codigo);
        dialogo->DBEdit_EmpenhoExit();
    }
    // Counts the invoice's lines from any source, including those put in by linhaNoBanco: after
    // storing 301, a refused save still gives 1 and a successful one gives 2.
    int linhas() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100")).toInt(); }

    // One dialog lives for the whole test and may be opened several times, so state left over from
    // one line can show up in the next; several tests rely on this.
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo> dialogo;
};

// The pattern of these tests: abre() blocks while the dialog is open, so the steps to run inside
// it are handed to onModal beforehand and the result is checked after abre() returns.
TEST_F(LinhaDistJanela, ANewLineProposesWhatIsLeftAndIsRefusedAboveTheBalance)
{
    // The other line takes 120.00 of the item's 200.00. Its account has no cost centre, hence the
    // null object.
    linhaNoBanco(301, 3102, QVariant(), 120);
    test::onModal([&](QWidget *) {
        EXPECT_EQ(dialogo->lbDistribuido->text(), QStringLiteral("120,00"));
        EXPECT_EQ(dialogo->lbADistribuir->text(), QStringLiteral("80,00"));
        EXPECT_DOUBLE_EQ(linha("VALOR").AsFloat(), 80);
        EXPECT_EQ(dialogo->lbEmpenho->text(), QStringLiteral("Conta Contábil"));
        EXPECT_FALSE(dialogo->pnlBem->isVisibleTo(dialogo.get())) << "the category asks for no asset";
        conta(3101);
        EXPECT_EQ(linha("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        EXPECT_EQ(linha("CODIGO_OBJETO_CUSTO").AsInteger(), 7) << "the account's only cost object";
        EXPECT_TRUE(dialogo->DBEdit_Objeto->ReadOnly());
        EXPECT_FALSE(dialogo->b_objeto->isEnabled());
        // 200.00 of goods less the other line's 120.00 leaves 80.00.
        linha("VALOR").SetValue(80.01);
        // The expected message and the button to press are queued before the click that raises it,
        // because the message would otherwise wait for a user. The pending() check of 0 at the end
        // proves that the message did appear.
        dialogs->answer(core::mrOk, QStringLiteral("Valor maior que saldo a ser Distribuído!!!"));
        dialogo->B_Grava->click();
        EXPECT_TRUE(dialogo->isVisible());
        EXPECT_EQ(linhas(), 1);
        // The limit is inclusive: 80.01 is refused, while 80.00, exactly what is left, is stored
        // and closes the dialog.
        linha("VALOR").SetValue(80);
        dialogo->B_Grava->click();
    });
    // abre() returns true when a line was stored while the dialog was open, and false when the
    // clerk leaves without storing one.
    EXPECT_TRUE(dialogo->abre(item()));
    EXPECT_EQ(dialogs->pending(), 0);
    const db::ResultSet rs = c->query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO "
                                                     "FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA <> 301"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 3101);
    EXPECT_EQ(rs.value(0, 1).toInt(), 7);
    EXPECT_DOUBLE_EQ(rs.value(0, 2).toDouble(), 80);
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("100"));
    EXPECT_EQ(rs.value(0, 4).toInt(), 3);
}

TEST_F(LinhaDistJanela, NothingLeftToDistributeOnlyWarns)
{
    // 200.00 of 200.00 is already distributed, so the balance is zero before the dialog would
    // show. No onModal is set: abre() has to come back by itself with false.
    linhaNoBanco(301, 3102, QVariant(), 200);
    dialogs->answer(core::mrOk, QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
    // The dialog does not open (it would wait here for a user).
    EXPECT_FALSE(dialogo->abre(item()));
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(dialogs->pending(), 0);
}

TEST_F(LinhaDistJanela, TheAccountDecidesTheCostObject)
{
    test::onModal([&](QWidget *) {
        // No cost centre: the object goes and stays locked.
        linha("CODIGO_OBJETO_CUSTO").SetValue(8);
        // Ledger 32 has no cost centre, so leaving the account edit clears the 8 set just before,
        // rather than keeping a cost object the account cannot use.
        conta(3102);
        EXPECT_TRUE(linha("CODIGO_OBJETO_CUSTO").IsNull());
        EXPECT_TRUE(dialogo->DBEdit_Objeto->ReadOnly());
        // Several allowed objects: the user chooses, but only among the account's.
        conta(3103);
        // The lock set by account 3102 must be undone on changing to 3103; a handler that only
        // ever locked would fail here.
        EXPECT_FALSE(dialogo->DBEdit_Objeto->ReadOnly());
        linha("CODIGO_OBJETO_CUSTO").SetValue(9);
        dialogo->DBEdit_ObjetoExit();
        EXPECT_EQ(linha("DESCRICAO_OBJETO_CUSTO").AsString(), QStringLiteral("Graxaria"));
        linha("CODIGO_OBJETO_CUSTO").SetValue(8);
        dialogs->answer(core::mrOk, QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"));
        // Object 8 is registered, active and the user's; it fails only because ledger 33 allows 7
        // and 9. The abort leaves the 8 in the field, which is what the save below then meets.
        EXPECT_THROW(dialogo->DBEdit_ObjetoExit(), core::EAbort);
        // Saving with an object the account does not allow is refused as well.
        dialogs->answer(core::mrOk, QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        // The save checks the object again with a message of its own, so an object that got past
        // the edit's exit is still not stored. The dialog stays open after the refusal.
        dialogo->B_Grava->click();
        EXPECT_EQ(linhas(), 0);
        // An account that is not a leaf of the company is refused on leaving the edit.
        dialogs->answer(core::mrOk, QString::fromUtf8(kEmpenhoInvalidoUnificado));
        // 3999 is in none of the budget items inserted by SetUp. The typed value leaves the line
        // changed, which is why leaving the dialog asks whether to store it.
        EXPECT_THROW(conta(3999), core::EAbort);
        dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        // Answering no to the question discards the line and closes the dialog, so abre() returns
        // false and no row is written.
        dialogo->B_Sair->click();
    });
    EXPECT_FALSE(dialogo->abre(item()));
    EXPECT_EQ(dialogs->pending(), 0);
}

// Direct application on an invoice of reference kind 2: material 100's group allows every account, and its
// stock-expense account is 3101 for company 1 and 3102 for company 10, of which company 1 is a branch. The
// look-up offers both; leaving the edit accepts only the company's own.
TEST_F(LinhaDistJanela, DirectApplicationOnAnInvoiceOfReferenceKindTwo)
{
    // Material 100 is moved to a family and group used by this test alone, so the group row and
    // its stock-expense accounts apply to no other material.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 81, CODIGO_GRUPO = 82 WHERE CODIGO_MATERIAL = '100'"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, PERMITE_TODAS_CONTAS_CONSUMO) VALUES (81, 82, 'Peças', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA, CONTA_DESPESA_ESTOQUE) "
                        "VALUES (81, 82, 1, 3101), (81, 82, 10, 3102)"));
    // Company 10 is the head and company 1 its branch. This row is what brings company 10's
    // account 3102 into company 1's look-up.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (10, 1)"));
    ItemLinhaDistribuicao i = item();
    i.aplicacaoDireta = true;
    i.referenciada = 2;
    QStringList listados;
    test::onModal([&](QWidget *) {
        // The choice is registered before the look-up opens, as the look-up is itself modal. It
        // picks "Escritório" and copies the descriptions offered into listados.
        test::escolhePesquisa(QStringLiteral("Escritório"), &listados);
        dialogs->answer(core::mrOk, QString::fromUtf8(kEmpenhoInvalidoAplicacaoDireta));
        // The handler is called directly instead of through click(), so that its EAbort reaches
        // EXPECT_THROW and does not have to cross a Qt signal.
        EXPECT_THROW(dialogo->b_empenhoClick(), core::EAbort) << "offered, but not the company's";
        // Sorted so that the check depends on which accounts are offered and not on the order of
        // the look-up.
        listados.sort();
        EXPECT_EQ(listados, (QStringList{QStringLiteral("Escritório"), QStringLiteral("Manutenção")}));
        conta(3101);
        EXPECT_EQ(linha("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        dialogo->B_Sair->click();
    });
    EXPECT_FALSE(dialogo->abre(i));
    EXPECT_EQ(dialogs->pending(), 0);
}

// A category that asks for an asset: fleet equipment 50 (cost object 8) and 51 (inactive) of company 1, 52
// of company 2.
TEST_F(LinhaDistJanela, TheAssetOfALine)
{
    // The category is read when the dialog opens, so the flag has to be set before abre(); it is
    // what makes the asset row visible.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    // An asset has a key (1050) and a code (50), and its fleet equipment a third number (150). The
    // clerk types the code and the line stores the key; distinct numbers make a mix-up between
    // them visible.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, DATA_BAIXA) VALUES "
                        "(1050, 50, 'Caminhão baú', 1, 8, NULL), (1051, 51, 'Empilhadeira', 1, NULL, :D), (1052, 52, 'Trator', 2, NULL, NULL)"),
         {{QStringLiteral("D"), QDate(2025, 1, 31)}});
    exec(QStringLiteral("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, ID_BEM, ATIVO_INATIVO) VALUES (150, 1050, 'A'), (151, 1051, 'I'), (152, 1052, 'A')"));
    struct Caso
    {
        int codigo;
        const char *mensagem;
    };
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(dialogo->pnlBem->isVisibleTo(dialogo.get()));
        conta(3103);
        // Asset 52 exists but belongs to company 2, and it gets the same "not found" message as
        // 77, which does not exist at all. Only the inactive asset of the own company has a
        // message of its own.
        for (const Caso &k : {Caso{51, "ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"}, {52, "ATENÇÃO: O Bem não foi localizado !"},
                              {77, "ATENÇÃO: O Bem não foi localizado !"}}) {
            linha("CODIGO_BEM").SetValue(k.codigo);
            dialogs->answer(core::mrOk, QString::fromUtf8(k.mensagem));
            EXPECT_THROW(dialogo->DBEdit_BemExit(), core::EAbort) << k.codigo;
        }
        // Without an asset the save is refused.
        linha("CODIGO_BEM").Clear();
        // Object 7 is allowed for account 3103, so the missing asset is the one thing left for the
        // save to refuse.
        linha("CODIGO_OBJETO_CUSTO").SetValue(7);
        dialogs->answer(core::mrOk, QStringLiteral("É obrigatório a escolha um patrimônio.!"));
        dialogo->B_Grava->click();
        EXPECT_EQ(linhas(), 0);
        // A good asset gives its description and its cost object (the account allows objects 7 and 9 only).
        linha("CODIGO_BEM").SetValue(50);
        dialogs->answer(core::mrOk, QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"));
        // The asset's description and its object 8 are written to the line before the object is
        // checked. The abort therefore leaves both in place, and the clerk only has to change the
        // object: with 9 the line is stored and keeps asset 50.
        EXPECT_THROW(dialogo->DBEdit_BemExit(), core::EAbort);
        EXPECT_EQ(linha("DESCRICAO_BEM").AsString(), QStringLiteral("Caminhão baú"));
        EXPECT_EQ(linha("CODIGO_OBJETO_CUSTO").AsInteger(), 8);
        linha("CODIGO_OBJETO_CUSTO").SetValue(9);
        dialogo->B_Grava->click();
    });
    EXPECT_TRUE(dialogo->abre(item()));
    EXPECT_EQ(dialogs->pending(), 0);
    // The asset was typed as code 50 and is stored as key 1050. The query needs no filter because
    // the refused saves left no row behind.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ID_BEM FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA")).toInt(), 1050);
}

TEST_F(LinhaDistJanela, ALineOfTripExpensesKeepsItsDestination)
{
    linhaNoBanco(301, 3103, 9, 50);
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, ID_OBJETO_CUSTO_ITEM_ENTRADA) VALUES (1, 9, 301)"));
    test::onModal([&](QWidget *) {
        // Account 3103 allows object 9, so opening the line leaves the stored object as it is.
        EXPECT_EQ(linha("CODIGO_OBJETO_CUSTO").AsInteger(), 9);
        for (QWidget *w : std::initializer_list<QWidget *>{dialogo->DBEdit_Empenho, dialogo->DBEdit_Objeto, dialogo->DBEdit_Valor, dialogo->b_empenho,
                                                           dialogo->b_objeto})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        dialogo->B_Sair->click();
    });
    // The second argument is the key of the stored line to open; without it abre() starts a new
    // line.
    dialogo->abre(item(), 301);
}

TEST_F(LinhaDistJanela, TheReusedDialogStartsEveryLineFree)
{
    // Account 3101 locks its only cost object on the stored line; the next, new line is free again.
    linhaNoBanco(301, 3101, 7, 50);
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(dialogo->DBEdit_Objeto->ReadOnly());
        EXPECT_FALSE(dialogo->b_objeto->isEnabled());
        // Cancel drops the line in hand first, so that closing finds no change to ask about. Tests
        // that only look at the dialog end this way.
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    dialogo->abre(item(), 301);
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(dialogo->DBEdit_Objeto->ReadOnly());
        EXPECT_TRUE(dialogo->b_objeto->isEnabled());
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    dialogo->abre(item());
}

// A category that asks for an industrial maintenance order: invoice 100's purchase order 7 was requested for
// open order 503; 501 is open as well but no request of the invoice names it.
TEST_F(LinhaDistJanela, TheMaintenanceOrderOfALine)
{
    // Type 'M' asks for an industrial maintenance order and shows gbManutencao; type 'F' asks for
    // a fleet order and shows gbOsFrotas. The two boxes exclude each other.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1, TIPO_OS_APLICACAO_DIRETA = 'M' "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    exec(QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, DESCRICAO, DATA_ABERTURA) VALUES "
                        "(501, 'Troca de rolamento', :D), (503, 'Revisão da serra', :D)"),
         {{QStringLiteral("D"), QDate(2026, 2, 1)}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
                        "VALUES (1, 100, 7, 2026)"));
    // One link of the chain that ties an order to the invoice: invoice 100 to purchase order 7 of
    // 2026, that to item 71, and item 71's request to service order 503. If a link is missing, 503
    // is refused just as 501 is.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL) VALUES (71, 2026, 7, '100')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ID_ITEM_COMPRA, SEQUENCIAL_ORDEM_SERVICO) VALUES (1, 71, 503)"));
    ItemLinhaDistribuicao i = item();
    // The converted quantity of the item is proposed as the order's quantity, so the 4 read in the
    // dialog and in the stored row starts here.
    i.quantidadeConversao = 4;
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(dialogo->gbManutencao->isVisibleTo(dialogo.get()));
        EXPECT_FALSE(dialogo->gbOsFrotas->isVisibleTo(dialogo.get()));
        // A new line takes the invoice's open order with the item's quantity.
        EXPECT_EQ(linha("NUM_OS_MANUTENCAO_INDUSTRIAL").AsInteger(), 503);
        EXPECT_DOUBLE_EQ(linha("QUANTIDADE_OS_MANUTENCAO").AsFloat(), 4);
        EXPECT_EQ(linha("DESC_ORDEM_SERVICO").AsString(), QStringLiteral("Revisão da serra"));
        // Account 3102 needs no cost object, so the refusals that follow come from the service
        // order alone.
        conta(3102);
        // An order that does not exist goes without a word.
        linha("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(599);
        // Not wrapped in EXPECT_THROW: an unknown maintenance order is cleared quietly, whereas an
        // unsuitable fleet order gives a message and aborts.
        dialogo->DBEdit_OsManutencaoExit();
        EXPECT_TRUE(linha("NUM_OS_MANUTENCAO_INDUSTRIAL").IsNull());
        EXPECT_TRUE(linha("DESC_ORDEM_SERVICO").AsString().isEmpty());
        dialogs->answer(core::mrOk, QStringLiteral("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item!"));
        dialogo->B_Grava->click();
        // An open order that none of the invoice's purchase requests names.
        linha("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(501);
        // Leaving the edit accepts 501 because the order exists; whether it belongs to one of the
        // invoice's purchase orders is checked only on saving. Moving that check to one place
        // would change one of these two steps.
        dialogo->DBEdit_OsManutencaoExit();
        EXPECT_EQ(linha("DESC_ORDEM_SERVICO").AsString(), QStringLiteral("Troca de rolamento"));
        dialogs->answer(core::mrOk, QStringLiteral("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item "
                                                   "que esteja relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!"));
        dialogo->B_Grava->click();
        EXPECT_EQ(linhas(), 0);
        linha("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(503);
        dialogo->DBEdit_OsManutencaoExit();
        dialogo->B_Grava->click();
    });
    EXPECT_TRUE(dialogo->abre(i));
    EXPECT_EQ(dialogs->pending(), 0);
    const db::ResultSet rs = c->query(QStringLiteral("SELECT NUM_OS_MANUTENCAO_INDUSTRIAL, QUANTIDADE_OS_MANUTENCAO FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 503);
    EXPECT_DOUBLE_EQ(rs.value(0, 1).toDouble(), 4);
}

// A category that asks for an asset and a fleet order: asset 50 is equipment 150 with open order 601 (opened
// 10/03/2026); order 602 is of equipment 151.
TEST_F(LinhaDistJanela, TheFleetOrderOfALineNeedsItsAsset)
{
    // Both flags are needed: the order is looked up among those of the asset's equipment, so the
    // dialog must have the asset row as well as the fleet order box.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1, EXIGE_OS_MNT_APLICACAO_DIRETA = 1, "
                        "TIPO_OS_APLICACAO_DIRETA = 'F' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA) VALUES (1050, 50, 'Caminhão baú', 1), (1051, 51, 'Trator', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, ID_BEM, ATIVO_INATIVO) VALUES (150, 1050, 'A'), (151, 1051, 'A')"));
    // Both orders are open and of the same day, so 602 can be refused only for belonging to
    // another equipment.
    exec(QStringLiteral("INSERT INTO KORVA_FRO.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, CODIGO_EQUIPAMENTO, DATA_ABERTURA) VALUES (601, 150, :D), (602, 151, :D)"),
         {{QStringLiteral("D"), QDate(2026, 3, 10)}});
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(dialogo->gbOsFrotas->isVisibleTo(dialogo.get()));
        EXPECT_FALSE(dialogo->gbManutencao->isVisibleTo(dialogo.get()));
        // Account 3101 brings its single object 7, so the line needs no cost object typed and can
        // be stored once asset and order are right.
        conta(3101);
        // Without an asset neither the look-up nor the order is taken; the number typed stays.
        dialogs->answer(core::mrOk, QStringLiteral("É Necessário Infromar o Bem!"));
        // The look-up button shows the message and simply returns, so click() can be used; leaving
        // the order edit gives the same message but throws.
        dialogo->b_osFrotas->click();
        linha("NUM_OS_FROTAS").SetValue(601);
        dialogs->answer(core::mrOk, QStringLiteral("É Necessário Infromar o Bem!"));
        EXPECT_THROW(dialogo->DBEdit_OsFrotasExit(), core::EAbort);
        EXPECT_EQ(linha("NUM_OS_FROTAS").AsInteger(), 601);
        linha("CODIGO_BEM").SetValue(50);
        // Asset 50 has no cost object in this test, so leaving its edit passes, unlike in
        // TheAssetOfALine, where the asset's object 8 is refused.
        dialogo->DBEdit_BemExit();
        // Another equipment's order is refused and cleared.
        linha("NUM_OS_FROTAS").SetValue(602);
        dialogs->answer(core::mrOk, QStringLiteral("ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique."));
        EXPECT_THROW(dialogo->DBEdit_OsFrotasExit(), core::EAbort);
        // The two refusals differ: without an asset the number typed stays, since it may still
        // prove right, but another equipment's order is cleared.
        EXPECT_TRUE(linha("NUM_OS_FROTAS").IsNull());
        linha("NUM_OS_FROTAS").SetValue(601);
        dialogo->DBEdit_OsFrotasExit();
        // For a fleet order this field shows the opening date in pt-BR form, 2026-03-10 as
        // 10/03/2026; for a maintenance order the same field holds the order's description.
        EXPECT_EQ(linha("DESC_ORDEM_SERVICO").AsString(), QStringLiteral("10/03/2026"));
        dialogo->B_Grava->click();
    });
    EXPECT_TRUE(dialogo->abre(item()));
    EXPECT_EQ(dialogs->pending(), 0);
    const double id = c->scalar(QStringLiteral("SELECT ID_OBJETO_CUSTO_ITEM_ENTRADA FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE NUM_OS_FROTAS = 601")).toDouble();
    // Stops the test when nothing was stored, since the reopening below needs the key of a real
    // line.
    ASSERT_GT(id, 0);
    // The stored line shows its order's opening date again.
    test::onModal([&](QWidget *) {
        // The order's date and the asset are looked up again from what the row stores, not carried
        // over from the typing, as abre() loads the line by its key.
        EXPECT_EQ(linha("DESC_ORDEM_SERVICO").AsString(), QStringLiteral("10/03/2026"));
        EXPECT_EQ(linha("ID_BEM").AsInteger(), 1050);
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    dialogo->abre(item(), id);
}

// The next control the tab key reaches from `w` within `janela`.
QWidget *proximoCampo(QWidget *janela, QWidget *w)
{
    // Qt's focus chain is a ring, so the walk ends when it comes back to `w`, and nullptr means no
    // other control can be reached. Controls without tab focus, hidden or disabled are skipped; a
    // read-only edit still counts as a stop.
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(janela) && n->isEnabled())
            return n;
    return nullptr;
}

// What the category asks shapes the dialog: the asset row between account and cost object in a taller
// "Destino", "Frotas" below it for a fuel material, the window's height and the service-order boxes that
// add theirs. Material 100 is of fuel group 5 / family 2 where the case says so.
TEST_F(LinhaDistJanela, TheLayoutFollowsWhatTheCategoryAsks)
{
    // Fuel is recognised by group and family together. The loop keeps group 5 throughout, so the
    // family alone decides: 2 is fuel, 3 is not.
    exec(QStringLiteral("INSERT INTO KORVA_FRO.PARAMETRO_EMPRESA (CODIGO_EMPRESA, CODIGO_GRUPO_COMBUSTIVEL, CODIGO_FAMILIA_COMBUSTIVEL) VALUES (1, 5, 2)"));
    struct Caso
    {
        int equipamento;
        bool combustivel;
        const char *tipoOs; // "" for none
        // 80 without the asset row and 110 with it, so the row adds 30.
        int alturaDestino;
        bool frotas;
        // 276 is the plain dialog; "Frotas" brings it to 352, and a service-order box adds 75 to
        // either: 276 + 75 = 351, 352 + 75 = 427. The asset row alone leaves the height at 276.
        int altura;
    };
    const Caso casos[] = {
        {0, false, "", 80, false, 276},
        {0, true, "", 80, false, 276}, // a fuel material without an asset row: no "Frotas"
        {1, false, "", 110, false, 276},
        {1, true, "", 110, true, 352},
        {0, false, "M", 80, false, 276 + 75},
        {1, true, "F", 110, true, 352 + 75},
    };
    for (const Caso &k : casos) {
        const std::string nome = std::to_string(k.equipamento) + (k.combustivel ? " fuel " : " ") + k.tipoOs;
        exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = :F, CODIGO_GRUPO = 5 WHERE CODIGO_MATERIAL = '100'"),
             {{QStringLiteral("F"), k.combustivel ? 2 : 3}});
        // All three settings are written for each case, with NULL and 0 where no order is asked
        // for, so that nothing carries over from the case before.
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = :E, EXIGE_OS_MNT_APLICACAO_DIRETA = :X, "
                            "TIPO_OS_APLICACAO_DIRETA = :T WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"),
             {{QStringLiteral("E"), k.equipamento}, {QStringLiteral("X"), *k.tipoOs ? 1 : 0},
              {QStringLiteral("T"), *k.tipoOs ? QVariant(QString::fromLatin1(k.tipoOs)) : QVariant()}});
        test::onModal([&](QWidget *) {
            // Pending layout and resize events have to be handled before measuring, or the sizes
            // read could be those from before the change.
            QApplication::processEvents();
            EXPECT_EQ(dialogo->gbDestino->height(), k.alturaDestino) << nome;
            EXPECT_EQ(dialogo->gbDestino->mapTo(dialogo.get(), QPoint(0, 0)).y(), 135) << nome;
            EXPECT_EQ(dialogo->pnlBem->isVisibleTo(dialogo.get()), k.equipamento == 1) << nome;
            EXPECT_EQ(dialogo->gbFrotas->isVisibleTo(dialogo.get()), k.frotas) << nome;
            if (k.frotas) {
                // 135 + 110 = 245: "Frotas" begins exactly where the taller "Destino" ends.
                EXPECT_EQ(dialogo->gbFrotas->mapTo(dialogo.get(), QPoint(0, 0)).y(), 245) << nome;
            }
            EXPECT_EQ(dialogo->height(), k.altura) << nome;
            // The account row, then the asset row where there is one, then the cost object.
            QWidget *depoisDaConta = proximoCampo(dialogo.get(), dialogo->DBEdit_Empenho);
            // The tab order has to follow the rows. When the asset row is hidden, the tab key must
            // go straight from the account to the cost object without stopping on the hidden edit.
            EXPECT_EQ(depoisDaConta, k.equipamento == 1 ? static_cast<QWidget *>(dialogo->DBEdit_Bem) : dialogo->DBEdit_Objeto) << nome;
            if (k.equipamento == 1) {
                EXPECT_EQ(proximoCampo(dialogo.get(), dialogo->DBEdit_Bem), dialogo->DBEdit_Objeto) << nome;
            }
            // The value is followed by the account in each layout, so optional boxes must not slip
            // in between them.
            EXPECT_EQ(proximoCampo(dialogo.get(), dialogo->DBEdit_Valor), dialogo->DBEdit_Empenho) << nome;
            dialogo->Q_Linha->Cancel();
            dialogo->close();
        });
        dialogo->abre(item());
    }
}

// The dialog as the clerk sees it in each layout the category gives it: every edit under its caption, the
// look-up buttons beside their edits, nothing overlapping or cut off, and the window within the screen.
TEST_F(LinhaDistJanela, EveryLayoutShowsItsCaptionsWithoutFaults)
{
    exec(QStringLiteral("INSERT INTO KORVA_FRO.PARAMETRO_EMPRESA (CODIGO_EMPRESA, CODIGO_GRUPO_COMBUSTIVEL, CODIGO_FAMILIA_COMBUSTIVEL) VALUES (1, 5, 2)"));
    const struct
    {
        // The three cases cover the plain dialog, the one with asset row, "Frotas" and fleet order
        // together, and the one with asset row and maintenance order.
        int equipamento;
        int familia; // 2: fuel
        const char *tipoOs;
    } casos[] = {{0, 3, ""}, {1, 2, "F"}, {1, 3, "M"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(std::to_string(k.equipamento) + " " + std::to_string(k.familia) + " " + k.tipoOs);
        exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = :F, CODIGO_GRUPO = 5 WHERE CODIGO_MATERIAL = '100'"),
             {{QStringLiteral("F"), k.familia}});
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = :E, EXIGE_OS_MNT_APLICACAO_DIRETA = :X, "
                            "TIPO_OS_APLICACAO_DIRETA = :T WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"),
             {{QStringLiteral("E"), k.equipamento}, {QStringLiteral("X"), *k.tipoOs ? 1 : 0},
              {QStringLiteral("T"), *k.tipoOs ? QVariant(QString::fromLatin1(k.tipoOs)) : QVariant()}});
        test::onModal([&](QWidget *) {
            QApplication::processEvents();
            // Each fault found is one text in the list; an empty list means none, and a failure
            // prints them one to a line.
            const QStringList faltas = test::windowFaults(dialogo.get());
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            // Pictures are kept only when the variable is set and not empty. The name joins the
            // asset flag and the order type, as in linha-1F.png or linha-0.png.
            if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOTS"))
                korva::test::keepShot(dialogo.get(), QStringLiteral("linha-%1%2.png").arg(k.equipamento).arg(QString::fromLatin1(k.tipoOs)));
            for (QToolButton *b : {dialogo->b_empenho, dialogo->b_objeto, dialogo->b_bem})
                EXPECT_EQ(b->toolTip(), QStringLiteral("Pesquisar (F3)")) << b->objectName().toStdString();
            dialogo->Q_Linha->Cancel();
            dialogo->close();
        });
        dialogo->abre(item());
    }
}

// A line of trip expenses is shown fixed: bold navy text on the locked colour. Under the unified chart its
// account still decides its cost object (account 3101 allows only 7), so that the line can be saved; the
// next line of the reused dialog is black on white and free again.
TEST_F(LinhaDistJanela, ATripExpenseLineIsShownFixedAndTheNextOneFree)
{
    // The line is stored with object 9, which ledger 31 does not allow, so the 7 seen after
    // opening can only have come from the account.
    linhaNoBanco(301, 3101, 9, 50);
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, ID_OBJETO_CUSTO_ITEM_ENTRADA) VALUES (1, 9, 301)"));
    const auto edits = [&] {
        // The list is built from the dialog on each call and serves both openings, so the locked
        // and the free look are checked on the same six edits, including those hidden in this
        // layout.
        return std::vector<ui::DBEdit *>{dialogo->DBEdit_Empenho, dialogo->DBEdit_Objeto, dialogo->DBEdit_Valor,
                                         dialogo->DBEdit_Bem,     dialogo->DBEdit_Quantidade, dialogo->DBEdit_Km};
    };
    test::onModal([&](QWidget *) {
        EXPECT_EQ(linha("CODIGO_OBJETO_CUSTO").AsInteger(), 7);
        for (ui::DBEdit *e : edits()) {
            EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
            EXPECT_TRUE(e->font().bold()) << e->objectName().toStdString();
            EXPECT_EQ(e->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x80)) << e->objectName().toStdString();
            EXPECT_EQ(e->palette().color(QPalette::Base), ui::clMenu()) << e->objectName().toStdString();
        }
        for (QToolButton *b : {dialogo->b_empenho, dialogo->b_objeto, dialogo->b_bem})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // The edits are locked but the line can still be saved; this is how the corrected object
        // reaches the table.
        dialogo->B_Grava->click();
    });
    EXPECT_TRUE(dialogo->abre(item(), 301));
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 301")).toInt(), 7);
    // The dialog object is the same one, so enabled state, font and colours all have to be put
    // back for a new line; forgetting one would leave it looking fixed.
    test::onModal([&](QWidget *) {
        for (ui::DBEdit *e : edits()) {
            EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
            EXPECT_FALSE(e->font().bold()) << e->objectName().toStdString();
            EXPECT_EQ(e->palette().color(QPalette::Text), QColor(Qt::black)) << e->objectName().toStdString();
        }
        EXPECT_EQ(dialogo->DBEdit_Valor->palette().color(QPalette::Base), ui::clWindow());
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    dialogo->abre(item());
}

// "Novo" saves the line and proposes what is left for the next; with nothing left it only warns.
TEST_F(LinhaDistJanela, NovoSavesTheLineAndStopsWhenNothingIsLeft)
{
    linhaNoBanco(301, 3102, QVariant(), 120);
    test::onModal([&](QWidget *) {
        EXPECT_DOUBLE_EQ(linha("VALOR").AsFloat(), 80);
        conta(3102);
        // "Novo" saves and starts the next line without closing, all within the same abre():
        // 120.00 + 80.00 uses up the 200.00, so the next line is in insert state with 0 proposed.
        dialogo->B_Novo->click();
        EXPECT_EQ(linhas(), 2);
        EXPECT_EQ(dialogo->Q_Linha->State(), dataset::dsInsert);
        EXPECT_DOUBLE_EQ(linha("VALOR").AsFloat(), 0) << "200.00 distributed";
        EXPECT_EQ(dialogo->lbADistribuir->text(), QStringLiteral("0,00"));
        dialogs->answer(core::mrOk, QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
        // With nothing left, the zero line in hand is not stored either: the count stays at 2.
        dialogo->B_Novo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(linhas(), 2);
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    // True although the line in hand was cancelled: the line that "Novo" stored earlier in the
    // same opening counts.
    EXPECT_TRUE(dialogo->abre(item()));
    EXPECT_EQ(dialogs->pending(), 0);
}

// Asset code 0 is no asset to look for: no asset message; the editable cost object takes 0, which its check
// refuses.
TEST_F(LinhaDistJanela, AssetCodeZeroLeavesTheCostObjectCheckToWarn)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    test::onModal([&](QWidget *) {
        conta(3103);
        linha("CODIGO_OBJETO_CUSTO").SetValue(9);
        // Zero is a value and not an empty field. The edit's exit looks for no asset, yet still
        // copies an asset's cost object to the line, here 0, which replaces the valid 9 and is
        // then refused.
        linha("CODIGO_BEM").SetValue(0);
        dialogs->answer(core::mrOk, QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"));
        EXPECT_THROW(dialogo->DBEdit_BemExit(), core::EAbort);
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(linha("CODIGO_OBJETO_CUSTO").AsInteger(), 0);
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    dialogo->abre(item());
}

// Under the unified chart the account's cost-object settings apply on leaving the account edit whatever its
// source: a direct application of material 100 (its group allows every account) to account 3101 takes the
// account's only cost object.
TEST_F(LinhaDistJanela, UnifiedChartAppliesTheAccountsCostObjectOnADirectApplication)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 81, CODIGO_GRUPO = 82 WHERE CODIGO_MATERIAL = '100'"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, PERMITE_TODAS_CONTAS_CONSUMO) VALUES (81, 82, 'Peças', 1)"));
    ItemLinhaDistribuicao i = item();
    // Only the direct application is set; the reference kind keeps its default and the group has
    // no stock-expense accounts, so account 3101 is accepted through the group's permission for
    // every account.
    i.aplicacaoDireta = true;
    test::onModal([&](QWidget *) {
        conta(3101);
        EXPECT_EQ(linha("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        EXPECT_EQ(linha("CODIGO_OBJETO_CUSTO").AsInteger(), 7);
        EXPECT_TRUE(dialogo->DBEdit_Objeto->ReadOnly());
        dialogo->Q_Linha->Cancel();
        dialogo->close();
    });
    dialogo->abre(i);
}

// The trip-expense picker's search bar over supplier 701's expenses 1 (account "3101", 40.00) and 2 ("3102", 25.50).
TEST_F(LinhaDistJanela, ThePickersSearchBarNarrowsTheExpenses)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL, "
                        "DESPESA_VALOR) VALUES (1, 9, 701, 31, 40), (2, 9, 701, 32, 25.5)"));
    // The picker is given the supplier, the company and the invoice, material and warehouse that
    // identify the item; the lines it creates are attached to the item by the last three.
    TF_Nota_Entrada_Detalhe_Item_Despesa_Novo picker(*c, {701, 1, 100, QStringLiteral("100"), 3});
    test::onModal([&](QWidget *) {
        EXPECT_EQ(picker.ComboCampo->currentText(), QStringLiteral("Cód. Veiculo"));
        EXPECT_EQ(picker.ComboOperador->currentText(), QStringLiteral("Contendo"));
        ASSERT_EQ(picker.GridDespesa->rowCount(), 2);
        // The vehicle code is a number.
        picker.Word_Search->setText(QStringLiteral("abc"));
        dialogs->answer(core::mrOk, QStringLiteral("Valor Inválido!"));
        picker.B_Localiza->click();
        // An invalid search leaves the list as it was instead of emptying it.
        EXPECT_EQ(picker.GridDespesa->rowCount(), 2);
        picker.ComboCampo->setCurrentText(QStringLiteral("Conta"));
        // "Finalizado" compares the end of the text: "02" finds account 3102 and leaves out 3101.
        picker.ComboOperador->setCurrentText(QStringLiteral("Finalizado"));
        picker.Word_Search->setText(QStringLiteral("02"));
        picker.B_Localiza->click();
        ASSERT_EQ(picker.GridDespesa->rowCount(), 1);
        EXPECT_EQ(picker.GridDespesa->item(0, 4)->text(), QStringLiteral("3102"));
        EXPECT_EQ(picker.GridDespesa->item(0, 8)->text(), QStringLiteral("25,50"));
        // Selecting all takes the rows listed after the search, not all that were loaded. So one
        // expense is stored, and expense 1, filtered out, must stay without a line.
        picker.B_SelecionaTodos->click();
        picker.B_Grava->click();
    });
    picker.exec();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(picker.gravadas(), 1);
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT ID_OBJETO_CUSTO_ITEM_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_CTE_VIAGEM_DESPESA = 1")).isNull());
    EXPECT_FALSE(c->scalar(QStringLiteral("SELECT ID_OBJETO_CUSTO_ITEM_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_CTE_VIAGEM_DESPESA = 2")).isNull());
}

// The bands "Veículo", "Conta contábil" and "Objeto de Custo" stand over their two columns each, also
// after a column is widened.
TEST_F(LinhaDistJanela, ThePickersBandsStandOverTheirColumns)
{
    TF_Nota_Entrada_Detalhe_Item_Despesa_Novo picker(*c, {701, 1, 100, QStringLiteral("100"), 3});
    test::onModal([&](QWidget *) {
        QHeaderView *h = picker.GridDespesa->horizontalHeader();
        // Compares each band with the columns as they are at the moment of the call, so the same
        // check serves before and after the resize.
        const auto confere = [&] {
            ASSERT_EQ(picker.lbBandas.size(), 3);
            const char *bandas[] = {"Veículo", "Conta contábil", "Objeto de Custo"};
            for (int b = 0; b < 3; ++b) {
                SCOPED_TRACE(bandas[b]);
                // The bands cover columns 2-3, 4-5 and 6-7: for b = 1 the first column is 2 + 2 x
                // 1 = 4.
                const int primeira = 2 + 2 * b;
                QLabel *l = picker.lbBandas[b];
                EXPECT_EQ(l->text(), QString::fromUtf8(bandas[b]));
                // The section's position is relative to the grid's viewport and the label's to its
                // own parent, so both are turned into screen coordinates before they are compared.
                const int inicio = picker.GridDespesa->viewport()->mapToGlobal(QPoint(h->sectionViewportPosition(primeira), 0)).x();
                EXPECT_EQ(l->mapToGlobal(QPoint(0, 0)).x(), inicio);
                EXPECT_EQ(l->width(), h->sectionSize(primeira) + h->sectionSize(primeira + 1));
            }
        };
        confere();
        // Column 3 is the second of "Veículo": widening it by 40 must widen that band and push the
        // other two 40 to the right, so both width and position are put to the test.
        h->resizeSection(3, h->sectionSize(3) + 40);
        confere();
        picker.close();
    });
    picker.exec();
}

// The picker as the clerk sees it at the largest window the screen holds, with two expenses listed: the
// grid's captions and bands, the search bar and the buttons, nothing overlapping or cut off; the values
// in pt-BR.
TEST_F(LinhaDistJanela, ThePickerShowsItsCaptionsWithoutFaults)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL, "
                        "DESPESA_VALOR) VALUES (1, 9, 701, 31, 1920), (2, 9, 701, 32, 25.5)"));
    TF_Nota_Entrada_Detalhe_Item_Despesa_Novo picker(*c, {701, 1, 100, QStringLiteral("100"), 3});
    test::onModal([&](QWidget *) {
        // resize() sets the size without the window frame, so the frame's share is taken off the
        // largest window size; otherwise the framed window would be larger than the screen allows.
        for (const QSize tamanho : {picker.size(), test::MaxWindowSize - (picker.frameGeometry().size() - picker.size())}) {
            SCOPED_TRACE(std::to_string(tamanho.width()) + "x" + std::to_string(tamanho.height()));
            picker.resize(tamanho);
            QApplication::processEvents();
            const QStringList faltas = test::windowFaults(&picker);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOTS"))
                korva::test::keepShot(&picker, QStringLiteral("despesa-%1.png").arg(tamanho.width()));
        }
        ASSERT_EQ(picker.GridDespesa->rowCount(), 2);
        EXPECT_EQ(picker.GridDespesa->item(0, 8)->text(), QStringLiteral("1.920,00"));
        picker.B_SelecionaTodos->click();
        // 1920.00 + 25.50 = 1945.50. The total of the selection is padded with zeros to eight
        // whole digits, while the total of the list is not; with all rows selected the two amounts
        // agree.
        EXPECT_EQ(picker.lbTotalSelecionado->text(), QStringLiteral("00.001.945,50"));
        EXPECT_EQ(picker.lbTotalDespesa->text(), QStringLiteral("1.945,50"));
        picker.close();
    });
    picker.exec();
}

// --- The item window's buttons

class LinhaDistItem : public LinhaDistJanela
{
};

TEST_F(LinhaDistItem, AddingStoresTheItemFirstAndListsTheNewLine)
{
    abreItem([&] {
        // Registered before the click because the button opens the dialog modally. The item window
        // is modal as well, so the callback is bound to the type of window expected.
        test::quandoAbrir<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo *w) {
            // The item window has its own line dialog, separate from the fixture's `dialogo`. The
            // helpers linha() and conta() would act on the wrong one, so the fields are reached
            // through the window here.
            ASSERT_EQ(w, janela->F_LinhaDistribuicao);
            EXPECT_DOUBLE_EQ(janela->F_LinhaDistribuicao->Q_Linha->FieldByName(QStringLiteral("VALOR")).AsFloat(), 200);
            janela->F_LinhaDistribuicao->Q_Linha->FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(3102);
            janela->F_LinhaDistribuicao->DBEdit_EmpenhoExit();
            janela->F_LinhaDistribuicao->Q_Linha->FieldByName(QStringLiteral("VALOR")).SetValue(150);
            janela->F_LinhaDistribuicao->B_Grava->click();
        });
        janela->B_AdicionaDistribuicao->click();
        ASSERT_EQ(janela->GridDistribuicao->rowCount(), 1);
        EXPECT_EQ(janela->GridDistribuicao->item(0, 5)->text(), QStringLiteral("150,00"));
        // 200.00 - 150.00 = 50.00: the window works out the balance again when the dialog closes,
        // and not only the grid.
        EXPECT_EQ(janela->lbADistribuir->text(), QStringLiteral("50,00"));
        // Storing the item first posts its dataset, so it must be put back in edit or the clerk
        // could not go on changing the item.
        EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit) << "back in edit after the save";
    });
    EXPECT_EQ(linhas(), 1);
}

TEST_F(LinhaDistItem, AddingChecksTheWarehouseBeforeStoringAndTheReceptionsAfter)
{
    // Warehouse 3 no longer stocks material 100: nothing is stored and the direct application goes.
    exec(QStringLiteral("UPDATE KORVA_MAT.ESTOQUE SET CODIGO_ALMOXARIFADO = 6"));
    abreItem([&] {
        campo("APLICACAO_DIRETA").SetValue(QStringLiteral("1"));
        dialogs->answer(core::mrOk, QStringLiteral("ATENÇÃO: O almoxarifado 3 não pertence a empresa 1, ou não pertence ao material 100! "
                                                   "Por favor, verifique! "));
        janela->B_AdicionaDistribuicao->click();
        // The warning also resets the direct application the clerk had marked, so the item is left
        // without it and must be marked again after the warehouse is corrected.
        EXPECT_EQ(campo("APLICACAO_DIRETA").AsString(), QStringLiteral("0"));
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(linhas(), 0);
    // The stock goes back to warehouse 3 so that the second half passes the warehouse check and
    // gets as far as comparing the receptions.
    exec(QStringLiteral("UPDATE KORVA_MAT.ESTOQUE SET CODIGO_ALMOXARIFADO = 3"));

    // Invoice 5001 of supplier 701 was received in warehouse 8: the item of warehouse 3 diverges, and the
    // line dialog does not open once the item is stored.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = :D WHERE SEQUENCIAL_NOTA_ENTRADA = 100"),
         {{QStringLiteral("D"), QDate(2026, 3, 9)}});
    // A reception names an entity and not a supplier. This row ties supplier 701 to entity 9001,
    // and without it the reception below could not be matched to the invoice.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (701, 9001)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (8, 'Câmara fria', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE) "
                        "VALUES (50, 1, 5001, '1', 9001)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) "
                        "VALUES (1, 50, '100', 8)"));
    abreItem([&] {
        // The message quotes both warehouses by number and name and the invoice's issue date,
        // which is why the date is set above.
        dialogs->answer(core::mrOk, QStringLiteral("O Almoxarifado: 3 - Almoxarifado Central está Divergente do Almoxarifado 8 - Câmara fria "
                                                   "Informado nos Itens da Nota: 5001 Série: 1 Emitida Dia: 09/03/2026 Por Favor, Verifique o Almoxarifado!"));
        janela->B_AdicionaDistribuicao->click();
        EXPECT_EQ(dialogs->pending(), 0);
        // The window may not have created its line dialog at all by this point, so the pointer is
        // tested before its visibility.
        EXPECT_FALSE(janela->F_LinhaDistribuicao && janela->F_LinhaDistribuicao->isVisible());
        EXPECT_EQ(janela->GridDistribuicao->rowCount(), 0);
    });
    EXPECT_EQ(linhas(), 0);
}

// Supplier 701's expenses 1 (40.00) and 2 (25.50) on ledger accounts of company 1; 3 on company 2's account,
// 4 already distributed.
TEST_F(LinhaDistItem, TripExpensesPickedBecomeLinesLinkedToThem)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO) "
                        "VALUES (41, 2, 'Outra empresa', '4101', 0)"));
    // Expenses 3 and 4 each fail one condition: 3 has a ledger account of company 2, and 4 already
    // names a line. The null links of 1 and 2 mark them as not yet distributed.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL, "
                        "CODIGO_OBJETO_CUSTO, QUANTIDADE, DESPESA_VALOR, ID_OBJETO_CUSTO_ITEM_ENTRADA) VALUES "
                        "(1, 9, 701, 31, 7, 100, 40, NULL), (2, 9, 701, 32, NULL, 0, 25.5, NULL), (3, 9, 701, 41, NULL, 0, 10, NULL), "
                        "(4, 9, 701, 31, 7, 0, 5, 999)"));
    linhaNoBanco(301, 3102, QVariant(), 10);
    abreItem([&] {
        test::quandoAbrir<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Despesa_Novo *p) {
            ASSERT_EQ(p->GridDespesa->rowCount(), 2) << "only the undistributed expenses of the company";
            p->B_SelecionaTodos->click();
            EXPECT_EQ(p->lbTotalSelecionado->text(), QStringLiteral("00.000.065,50"));
            // Inverting a full selection leaves none, so the total goes from 40.00 + 25.50 = 65.50
            // to zero. All are selected again because the save takes what is marked at that
            // moment.
            p->B_InverteSelecao->click();
            EXPECT_EQ(p->lbTotalSelecionado->text(), QStringLiteral("00.000.000,00"));
            p->B_SelecionaTodos->click();
            p->B_Grava->click();
        });
        janela->B_DespesaDistribuicao->click();
        EXPECT_EQ(janela->GridDistribuicao->rowCount(), 3);
    });
    // The join goes through the link written to the expense, so two rows prove that each expense
    // points to an existing line. The lines hold budget items 3101 and 3102, worked out from the
    // expenses' ledger accounts 31 and 32, and the expense's quantity of 100 becomes the fuel
    // quantity.
    const db::ResultSet rs = c->query(QStringLiteral("SELECT D.ID_CTE_VIAGEM_DESPESA, L.CODIGO_EMPENHO, L.CODIGO_OBJETO_CUSTO, L.VALOR, L.QUANTIDADE_COMBUSTIVEL "
                                                     "FROM KORVA_FIS.CTE_VIAGEM_DESPESA D JOIN KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA L "
                                                     "ON L.ID_OBJETO_CUSTO_ITEM_ENTRADA = D.ID_OBJETO_CUSTO_ITEM_ENTRADA WHERE D.ID_CTE_VIAGEM_DESPESA IN (1, 2) "
                                                     "ORDER BY D.ID_CTE_VIAGEM_DESPESA"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 1).toInt(), 3101);
    EXPECT_EQ(rs.value(0, 2).toInt(), 7);
    EXPECT_DOUBLE_EQ(rs.value(0, 3).toDouble(), 40);
    EXPECT_DOUBLE_EQ(rs.value(0, 4).toDouble(), 100);
    EXPECT_EQ(rs.value(1, 1).toInt(), 3102);
    EXPECT_DOUBLE_EQ(rs.value(1, 3).toDouble(), 25.5);
    // Expense 3 was not offered, so selecting all must not have linked it.
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT ID_OBJETO_CUSTO_ITEM_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_CTE_VIAGEM_DESPESA = 3")).isNull());
}

} // namespace
