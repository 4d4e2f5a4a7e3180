// The detail window's dialogs of the items subsystem offscreen on the backend under test: the purchase-order
// link (check, refusals, item generation with the order's quantities and prices, the totals of the linked
// orders), the advance-title picker (offered only below the invoice total, settled titles only) and the
// write-off justification.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/DialogosNota.h"
#include "items/windows/U_Consulta_Divergencia_Baixar.h"
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Frete_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DBGrid.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QLabel>
#include <QFrame>
#include <QPlainTextEdit>
#include <QToolButton>

#include <map>
#include <tuple>

using namespace korva;
using namespace korva::items;

namespace {

// Issue date shared by invoice 100 and by the orders that `ordem` inserts, at midnight. The texts
// "10/03/2026" in the tests come from it, and so does the choice of index rate: with quotations of
// 1 February (4.00) and 1 March (5.00), 10 March takes 5.00. Moving it before March would change
// those converted values.
const QDateTime kEmissao(QDate(2026, 3, 10), QTime(0, 0));

// Invoice 100 of company 1 from supplier 701 (CNPJ 11222333000144); supplier 702 is a branch of it, 709
// another supplier. Order 2026/7 ("OC-7") of 702 has two open items: 10 KG of 100 at 2.50 with 4 already
// received, and 3 UN of 200 at 15.00; order 2026/8 ("OC-8") belongs to 709.
class DialogosNotaTest : public test::GlobalsFixture
{
protected:
    // Base data for the dialog fixtures below. A fixture with its own SetUp calls this one first
    // and then adds its rows, so the keys used here (suppliers 701, 702 and 709, invoice 100,
    // orders 7 and 8, items 71, 72 and 81) are taken when a test adds data.
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // An empty third member becomes a null CGC_MATRIZ, not an empty text, so 701 and 709 are
        // suppliers without a root. 702 carries the CNPJ of 701 as its root, which is what puts
        // the two into one supplier group.
        for (const auto &[codigo, cgc, matriz] : {std::tuple{701, "11222333000144", ""}, {702, "11222333000225", "11222333000144"},
                                                  {709, "99888777000166", ""}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES (:C, 'F', :G, :M)"),
                 {{QStringLiteral("C"), codigo}, {QStringLiteral("G"), QString::fromLatin1(cgc)},
                  {QStringLiteral("M"), *matriz ? QVariant(QString::fromLatin1(matriz)) : QVariant()}});
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, "
                            "SITUACAO, DATA_EMISSAO) VALUES (100, 1, 701, 5001, '1', 'A', :D)"),
             {{QStringLiteral("D"), kEmissao}});
        // With this flag the discount of a company 1 order enters the totals of the linked orders
        // (5 for order 7). No row is inserted for company 2, and the test of an order without
        // materials parameters relies on that.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CONSIDERA_DESC_OC_NE) VALUES (1, 1)"));
        // The two material types split the totals: the value of the 'M' material 100 is counted as
        // products and that of the 'S' material 200 as services. For order 7 that gives 25 and 45.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) "
                            "VALUES (1, '100', 'Sal grosso', 'KG', 'M'), (2, '200', 'Manutenção', 'UN', 'S')"));
        ordem(7, "OC-7", 702);
        ordem(8, "OC-8", 709);
        item(71, 7, "100", 10, 4, 2.5);
        item(72, 7, "200", 3, 0, 15);
        item(81, 8, "100", 5, 0, 1);
    }
    // Inserts an order of company 1 that is sent and approved, with fixed money values: total 70,
    // discount 5, IPI 2, surcharge 1. The 70 matches the items of order 7 (25 + 45) but is not
    // calculated, so a test that needs another total, company or index updates the row after this
    // call.
    void ordem(int numero, const char *documento, int fornecedor)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                            "DATA_EMISSAO, ENVIADA, APROVADO, VALOR_TOTAL, VALOR_DESCONTOS, IPI, VALOR_ACRESCIMOS) "
                            "VALUES (2026, :N, :D, 1, :F, :E, 1, 'S', 70, 5, 2, 1)"),
             {{QStringLiteral("N"), numero}, {QStringLiteral("D"), QString::fromLatin1(documento)}, {QStringLiteral("F"), fornecedor},
              {QStringLiteral("E"), kEmissao}});
    }
    // VALOR_TOTAL is taken from the ordered quantity, not from what is still to be received. Item
    // 71 is stored with 10 x 2.50 = 25, although only 6 are open, worth 15. The tests depend on
    // the difference: order totals use the 25, generated invoice items the 15.
    void item(int id, int ordem, const char *material, double quantidade, double recebida, double unitario)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, "
                            "QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL) VALUES (:I, 2026, :O, :M, 1, :Q, :R, :U, :T)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("O"), ordem}, {QStringLiteral("M"), QString::fromLatin1(material)},
              {QStringLiteral("Q"), quantidade}, {QStringLiteral("R"), recebida}, {QStringLiteral("U"), unitario},
              {QStringLiteral("T"), quantidade * unitario}});
    }
    // Invoice 100 as the detail window would hand it to a dialog. It is written by hand and must
    // agree with the row inserted in SetUp. The total of 300 exists only here, since that row is
    // inserted without a total. Being static, it can be called from the lambdas that capture
    // nothing.
    static NotaDialogo nota()
    {
        NotaDialogo n;
        n.sequencial = 100;
        n.codigoEmpresa = 1;
        n.situacao = QStringLiteral("A");
        n.cgcFornecedor = QStringLiteral("11222333000144");
        n.dataEmissao = kEmissao;
        n.valorTotal = 300;
        return n;
    }
    // A null or non-numeric result also gives 0, so use it for COUNT queries, where 0 can only
    // mean no rows.
    int conta(const QString &sql) { return c->scalar(sql).toInt(); }
    // Runs `passo` in the next modal window `janela` shows; a window left open is closed without saving.
    void naJanela(QDialog *janela, const std::function<void()> &abre, const std::function<void()> &passo)
    {
        // Counts how often the handler ran. The expectations of a test sit inside `passo`, so if
        // the window did not open they would simply not run and the test would pass. The count of
        // exactly 1 after `abre` turns that case into a failure.
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                // The step runs first because it may close the window itself by clicking save or
                // cancel. Only a window still open afterwards is closed, with 0, which is the
                // rejected result of a QDialog.
                passo();
                if (janela->isVisible())
                    janela->done(0);
            },
            &vistas);
        // The handler has to be registered before this call: a modal window holds the caller until
        // it is closed, so nothing after `abre` could reach it while it is open.
        abre();
        EXPECT_EQ(vistas, 1);
    }
    // Answers the next look-up with the row whose result column holds `codigo` and gives back what that column
    // listed.
    static void dialogosEscolhe(const QString &codigo, QStringList *listados, int resultado)
    {
        // Registers the answer and returns at once; the look-up opens later, when the test clicks
        // its button. That is why the arguments are captured by value. `listados` is a pointer and
        // must still be alive when the look-up is shown.
        test::onModal([codigo, listados, resultado](QWidget *w) {
            auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(w);
            ASSERT_NE(p, nullptr);
            dataset::Query &q = *p->Query;
            // First pass over the rows, to record what was offered. `resultado` counts columns
            // from 1, as the look-up definitions do, while Fields counts from 0, hence the minus
            // one.
            for (q.First(); !q.Eof(); q.Next())
                *listados << q.Fields(resultado - 1).Value().toString();
            // Second pass, made for its side effect: it stops with the query standing on the
            // wanted row, and OK then takes the row the query stands on. One pass could not do
            // both, because listing has to go on to the last row.
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(resultado - 1).Value().toString() == codigo)
                    break;
            p->B_OK->click();
        });
    }
    // Collects one column, counted from 0, in the order the database returned it. The tests
    // compare the list with a fixed one, so they check the sorting of a look-up as well as its
    // contents.
    static QStringList codigos(db::ResultSet rs, int coluna)
    {
        QStringList l;
        for (int i = 0; i < rs.rowCount(); ++i)
            l << rs.value(i, coluna).toString();
        return l;
    }
    // Types `texto` over the edit's text as the user does and writes it into the field.
    static void digita(ui::DBEdit *edit, const QString &texto)
    {
        // Selecting first makes the insert replace the old text instead of adding to it: typing
        // 300 over 302 has to give 300, not 302300. An empty `texto` deletes the selection, which
        // is how a test clears a field.
        edit->selectAll();
        if (texto.isEmpty())
            edit->del();
        else
            edit->insert(texto);
        // Moves the text into the dataset field without leaving the edit. The check attached to
        // leaving it does not run here, so a test that wants the check calls the matching Exit
        // method itself.
        edit->UpdateRecord();
    }
};

// --- Purchase-order link

class OrdemNotaTest : public DialogosNotaTest
{
protected:
    // Builds the link dialog with callbacks that stand in for the detail window. They capture the
    // fixture and read its members when they are called, so a test can still change `geraItens` or
    // `paiRecusa` after SetUp, as long as it does so before opening the window.
    void SetUp() override
    {
        DialogosNotaTest::SetUp();
        ServicosOrdemNota s;
        // The detail window may refuse to hand over its invoice, for example when its own save
        // fails. The call is counted before the throw, so a refused call shows up in `lidas` as
        // well.
        s.nota = [this] {
            ++lidas;
            if (paiRecusa)
                throw core::Exception(QStringLiteral("nota recusada"));
            return nota();
        };
        s.geraItens = [this] { return geraItens; };
        // The totals are kept in an optional, which lets a test tell a dialog that did not report
        // totals from one that reported zeros.
        s.aplicaTotais = [this](const TotaisOrdens &t) { totais = t; };
        janela = std::make_unique<TF_Nota_Entrada_Detalhe_Ordem_Novo>(std::move(s));
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture is torn down. Left to the member's own
        // destructor it would go only after TearDown had finished, with its datasets outliving
        // what the base had set up.
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    // Typing and leaving the order edit in one step. The exit is what looks the order up and fills
    // the labels and the order key; without it only the typed document would be in the field.
    void digitaOrdem(const QString &texto)
    {
        digita(janela->DBEdit1, texto);
        janela->DBEdit1Exit();
    }
    // Drives the link window, which needs no opening call from the test. Declaring it here hides
    // the two-function form of the base class, so tests of this fixture use this form.
    void naJanela(const std::function<void()> &passo)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                passo();
                if (janela->isVisible())
                    janela->done(0);
            },
            &vistas);
        janela->abre();
        EXPECT_EQ(vistas, 1);
    }
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Ordem_Novo> janela;
    bool geraItens = true;
    bool paiRecusa = false;
    int lidas = 0;
    std::optional<TotaisOrdens> totais;
};

// The whole save path: leaving the edit finds the order, B_Grava stores the link, generates the
// items and reports the totals. The order is of branch 702 while the invoice is of 701, so it also
// shows that the group's root CNPJ decides and not the supplier code.
TEST_F(OrdemNotaTest, AnOrderOfTheSupplierGroupGeneratesItsOpenItemsWithTheOrdersQuantitiesAndPrices)
{
    naJanela([&] {
        // The spaces around the document are deliberate: the order has to be found although the
        // text was typed with them.
        digitaOrdem(QStringLiteral("  OC-7 "));
        EXPECT_EQ(janela->LabelData->text(), QStringLiteral("10/03/2026"));
        // Order 7 has no index in this test, so its total of 70 is shown unconverted, with a
        // decimal comma.
        EXPECT_EQ(janela->LabelValor->text(), QStringLiteral("70,00"));
        janela->B_Grava->click();
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 100 "
                                   "AND ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 7")),
              1);
    // 10 ordered less 4 received at 2.50; 3 at 15.00.
    const db::ResultSet itens = c->query(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA FROM KORVA_MAT.ITEM_ENTRADA "
                                                        "WHERE SEQUENCIAL_NOTA_ENTRADA = 100 ORDER BY CODIGO_MATERIAL"));
    // An assertion, not an expectation: the lines below read two rows, and with fewer of them the
    // test has to stop here.
    ASSERT_EQ(itens.rowCount(), 2);
    EXPECT_EQ(itens.value(0, 0).toString(), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(itens.value(0, 1).toDouble(), 6);
    EXPECT_DOUBLE_EQ(itens.value(0, 2).toDouble(), 2.5);
    // The value of the goods follows the open quantity: 6 x 2.50 = 15 for material 100 and 3 x
    // 15.00 = 45 for material 200.
    EXPECT_DOUBLE_EQ(itens.value(0, 3).toDouble(), 15);
    EXPECT_DOUBLE_EQ(itens.value(1, 1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(itens.value(1, 2).toDouble(), 15);
    EXPECT_DOUBLE_EQ(itens.value(1, 3).toDouble(), 45);
    // Products 25 (material), services 45, discount 5 (the company counts it), IPI 2, surcharge 1.
    ASSERT_TRUE(totais);
    // The totals cover the order as it was placed, so the products are 10 x 2.50 = 25. The item
    // generated above is worth just 15, because 4 of the 10 had been received before; the two
    // numbers are not meant to agree.
    EXPECT_DOUBLE_EQ(totais->produtos, 25);
    EXPECT_DOUBLE_EQ(totais->servicos, 45);
    EXPECT_DOUBLE_EQ(totais->descontos, 5);
    EXPECT_DOUBLE_EQ(totais->ipi, 2);
    EXPECT_DOUBLE_EQ(totais->acrescimos, 1);
}

// "Novo" after a valid order saves its link and generates its items even with the item generation off,
// sets the totals and leaves an empty link for the next order.
TEST_F(OrdemNotaTest, NovoSavesTheOrderGeneratesItsItemsAndLeavesAnEmptyLink)
{
    // Set before the window opens. With the flag off, items found afterwards can come only from
    // the "Novo" button.
    geraItens = false;
    naJanela([&] {
        digitaOrdem(QStringLiteral("OC-7"));
        janela->B_Novo->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        // The dialog must be ready for a second order without being reopened: the dataset is
        // already in a new record, and the document of the order just saved has not been carried
        // over.
        EXPECT_EQ(janela->Q_Ordem_Compra_Entregue->State(), dataset::dsInsert);
        EXPECT_TRUE(janela->Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM")).IsNull());
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE NUMERO_ORDEM_COMPRA = 7")), 1);
    // 10 ordered less 4 received, and 3.
    const db::ResultSet itens =
        c->query(QStringLiteral("SELECT QUANTIDADE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100 ORDER BY CODIGO_MATERIAL"));
    ASSERT_EQ(itens.rowCount(), 2);
    EXPECT_DOUBLE_EQ(itens.value(0, 0).toDouble(), 6);
    EXPECT_DOUBLE_EQ(itens.value(1, 0).toDouble(), 3);
    ASSERT_TRUE(totais);
    EXPECT_DOUBLE_EQ(totais->produtos, 25);
    EXPECT_DOUBLE_EQ(totais->servicos, 45);
}

// Inside a transaction of the caller the generation commits nothing of its own: rolling the caller's
// transaction back leaves no item.
TEST_F(OrdemNotaTest, TheGenerationCommitsOnlyWithTheTransactionItRunsIn)
{
    // The generation is called directly, without the dialog, so the only transaction around it is
    // the one started here.
    c->startTransaction();
    geraItemEntrada(*c, 100, 2026, 7);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100")), 2);
    // Still being in the transaction is half of the proof, since a commit inside the generation
    // would have ended it. The other half is the count falling from 2 to 0 after the rollback.
    EXPECT_TRUE(c->inTransaction());
    c->rollback();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100")), 0);
}

// Two refusals in a row. Leaving the edit with an order of supplier 709 gives the first message
// and empties the link; saving that empty link gives the second message and keeps the window open
// for another try.
TEST_F(OrdemNotaTest, AnOrderOutsideTheSupplierGroupIsRefusedAndSavingWithoutOneIsInvalid)
{
    // The answers are queued in the order in which the messages come up. The pending count of 0 at
    // the end shows that both were really asked.
    dialogs->answer(core::mrOk, QStringLiteral("Ordem de Compra não cadastrada ou já baixada!"));
    dialogs->answer(core::mrOk, QStringLiteral("Ordem de Compra inválida!"));
    naJanela([&] {
        digitaOrdem(QStringLiteral("OC-8"));
        EXPECT_TRUE(janela->Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM")).IsNull());
        janela->B_Grava->click();
        EXPECT_TRUE(janela->isVisible());
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")), 0);
}

// The order is valid and its key already filled in when cancel is clicked, so this is the case
// where something could be left behind. After the cancel neither table holds a row.
TEST_F(OrdemNotaTest, CancelLeavesNoLinkAndNoItems)
{
    naJanela([&] {
        digitaOrdem(QStringLiteral("OC-7"));
        janela->B_Sair->click();
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")), 0);
}

// The dialog asks for the invoice before it opens its dataset or shows itself. An exception from
// that call therefore passes out of `abre` with nothing to undo. The `naJanela` helper is not used
// because it expects a window.
TEST_F(OrdemNotaTest, ARefusedSaveOfTheInvoiceOpensNothing)
{
    paiRecusa = true;
    EXPECT_THROW(janela->abre(), core::Exception);
    EXPECT_EQ(lidas, 1);
    EXPECT_FALSE(janela->Q_Ordem_Compra_Entregue->Active());
    EXPECT_FALSE(janela->isVisible());
}

// Runs the look-up statement itself, without the window. Order 8 drops out because 709 is outside
// the group; order 7 drops out in the second half, once it is linked to invoice 100, whose status
// is 'A'.
TEST_F(OrdemNotaTest, TheLookupOffersTheGroupsOpenOrdersNotLinkedToAnOpenInvoice)
{
    // Instalment 2 is inserted before instalment 1 on purpose: the payment term must read "30/60",
    // sorted by instalment and not by order of insertion.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, PARCELA, DIAS) VALUES (2026, 7, 2, 60), "
                        "(2026, 7, 1, 30)"));
    const db::Params p{{QStringLiteral("FORNECEDOR"), QStringLiteral("11222333000144")},
                       {QStringLiteral("DATA_EMISSAO"), kEmissao},
                       {QStringLiteral("CODIGO_EMPRESA"), 1}};
    db::ResultSet rs = c->query(sqlPesquisaOrdemCompra(), p);
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("2026/7"));
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("OC-7"));
    // Pending: 6 at 2.50 and 3 at 15.00.
    EXPECT_DOUBLE_EQ(rs.value(0, 8).toDouble(), 60);
    EXPECT_EQ(rs.value(0, 11).toString(), QStringLiteral("30/60"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                        "NUMERO_ORDEM_COMPRA) VALUES (1, 100, 2026, 7)"));
    // Same statement and same parameters as above. The only difference is the link just inserted,
    // so the missing row is due to it.
    EXPECT_EQ(c->query(sqlPesquisaOrdemCompra(), p).rowCount(), 0);
}

// Order OC-7 issued 2026-02-20, due 2026-03-20, in dollars (4.00 from 2026-02-01, 5.00 from 2026-03-01), of
// process 2026/3 whose quotation gives its supplier 702 "28 DDL" (and supplier 709 "A vista"); order OC-9 of
// 702 due 2026-04-10 in an index quoted 0, without process, its instalments 45 days: 2 KG at 10.00. The server
// date is 2026-03-25; the invoice is of 2026-03-10.
TEST_F(OrdemNotaTest, TheLookupListsTheOrdersPlatformIdDeliveryDelayIndexAndTheQuotationsPaymentTerm)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'Dólar'), (3, 'Sem cotação')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, :A, 4), (2, :B, 5), (3, :A, 0)"),
         {{QStringLiteral("A"), QDateTime(QDate(2026, 2, 1), QTime(0, 0))}, {QStringLiteral("B"), QDateTime(QDate(2026, 3, 1), QTime(0, 0))}});
    // Order 7 is issued on 20 February, when the rate was 4.00, while the invoice is of 10 March,
    // when it was 5.00. The two dates lie on different sides of the second quotation, so a
    // conversion by the wrong date shows up as 280 instead of 350.
    exec(QStringLiteral("UPDATE KORVA_MAT.ORDEM_COMPRA SET ID_INTEGRACAO = 'NB-5521', PREVISAO_ENTREGA = :P, CODIGO_INDICE = 2, DATA_EMISSAO = :E, "
                        "ANO_PROCESSO = 2026, NUMERO_PROCESSO = 3 WHERE NUMERO_ORDEM_COMPRA = 7"),
         {{QStringLiteral("P"), QDateTime(QDate(2026, 3, 20), QTime(0, 0))}, {QStringLiteral("E"), QDateTime(QDate(2026, 2, 20), QTime(0, 0))}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO) VALUES (1, '28 DDL'), (2, 'A vista')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.COTACAO_COMPRA (ID_COTACAO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO) VALUES (1, 2026, 3)"));
    // The term of the other supplier, 709, comes first in the same quotation. Taking simply the
    // first row would give "A vista"; only a match on the order's own supplier gives "28 DDL".
    exec(QStringLiteral("INSERT INTO KORVA_MAT.COTACAO_COMPRA_FORNECEDOR (ID_COTACAO_COMPRA_FORNECEDOR, ID_COTACAO_COMPRA, CODIGO_FORNECEDOR, "
                        "ID_CONDICAO_PAGAMENTO_COMPRA) VALUES (1, 1, 709, 2), (2, 1, 702, 1)"));
    // Order 7 gets an instalment of 30 days although it also has a quoted term. That shows the
    // order of preference: the quotation wins, and the instalments are used only where there is
    // none, as for order 9.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, PARCELA, DIAS) VALUES (2026, 7, 1, 30), "
                        "(2026, 9, 1, 45)"));
    ordem(9, "OC-9", 702);
    // Order 9 was inserted with the fixed total of 70. Here it gets the 20 that matches its one
    // item, and an index whose quotation is 0.
    exec(QStringLiteral("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 20, PREVISAO_ENTREGA = :P, CODIGO_INDICE = 3 WHERE NUMERO_ORDEM_COMPRA = 9"),
         {{QStringLiteral("P"), QDateTime(QDate(2026, 4, 10), QTime(0, 0))}});
    item(91, 9, "100", 2, 0, 10);
    // Fixes today's date as the server sees it, because the delay would otherwise change with the
    // day the test runs. From 20 to 25 March it is 5 days. The time of 18:30 shows that whole days
    // are counted, without the hours of the last one.
    c->session().setServerClockOverride(QDateTime(QDate(2026, 3, 25), QTime(18, 30)));
    const db::ResultSet rs = c->query(sqlPesquisaOrdemCompra(), {{QStringLiteral("FORNECEDOR"), QStringLiteral("11222333000144")},
                                                                 {QStringLiteral("DATA_EMISSAO"), kEmissao},
                                                                 {QStringLiteral("CODIGO_EMPRESA"), 1}});
    // The clock is released right after the query and before the first assertion. A failing ASSERT
    // leaves the test at once and would otherwise leave the fixed date in place.
    c->session().setServerClockOverride(std::nullopt);
    // The column names are part of what is tested, since the look-up grid uses them as captions.
    // Letter case is ignored in the comparison because it can differ between database backends.
    const QStringList titulos{QStringLiteral("Ordem Compra"), QStringLiteral("Documento"),   QStringLiteral("Data"),
                              QStringLiteral("Cód. NIMBI"),   QStringLiteral("Processo Compra"), QStringLiteral("Previsão Entrega"),
                              QStringLiteral("Atraso"),       QStringLiteral("Valor"),       QStringLiteral("Vr.Pendente"),
                              QStringLiteral("Índice"),       QStringLiteral("Valor Índice"), QStringLiteral("Prazo Pagamento")};
    ASSERT_EQ(rs.columnCount(), titulos.size());
    for (int i = 0; i < titulos.size(); ++i)
        EXPECT_EQ(rs.columns().at(i).name.compare(titulos.at(i), Qt::CaseInsensitive), 0) << rs.columns().at(i).name.toStdString();
    ASSERT_EQ(rs.rowCount(), 2);
    // OC-7: 5 days late; 70 and the pending 60 at the 5.00 of the invoice's date; its supplier's quoted term.
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("OC-7"));
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("NB-5521"));
    EXPECT_EQ(rs.value(0, 4).toString(), QStringLiteral("2026/3"));
    EXPECT_EQ(rs.value(0, 5).toDateTime().date(), QDate(2026, 3, 20));
    EXPECT_EQ(rs.value(0, 6).toInt(), 5);
    // The value columns are in converted money: 70 x 5.00 = 350 for the total and 60 x 5.00 = 300
    // for the part still open. The column "Valor Índice" further down keeps the unconverted 70.
    EXPECT_DOUBLE_EQ(rs.value(0, 7).toDouble(), 350);
    EXPECT_DOUBLE_EQ(rs.value(0, 8).toDouble(), 300);
    EXPECT_EQ(rs.value(0, 9).toString(), QStringLiteral("Dólar"));
    EXPECT_DOUBLE_EQ(rs.value(0, 10).toDouble(), 70);
    EXPECT_EQ(rs.value(0, 11).toString(), QStringLiteral("28 DDL"));
    // OC-9: not yet due; an index quoted 0 converts by 1; no quotation: its instalments.
    EXPECT_EQ(rs.value(1, 1).toString(), QStringLiteral("OC-9"));
    EXPECT_TRUE(rs.value(1, 3).isNull());
    EXPECT_TRUE(rs.value(1, 4).isNull());
    // Due on 10 April and seen on 25 March, the order is 16 days early. The delay is given as 0,
    // not as a negative number.
    EXPECT_EQ(rs.value(1, 6).toInt(), 0);
    // A rate of 0 would wipe the value out if it were multiplied in. It is treated as 1, so 20
    // stays 20 in both the total and the open value.
    EXPECT_DOUBLE_EQ(rs.value(1, 7).toDouble(), 20);
    EXPECT_DOUBLE_EQ(rs.value(1, 8).toDouble(), 20);
    EXPECT_EQ(rs.value(1, 9).toString(), QStringLiteral("Sem cotação"));
    EXPECT_EQ(rs.value(1, 11).toString(), QStringLiteral("45"));
    // The order check converts by the index of the invoice's date too: 70 at 5.00, not the 4.00 of the order's.
    const auto ordem = verificaOrdemCompra(*c, QStringLiteral("11222333000144"), QStringLiteral("OC-7"), kEmissao);
    // The order check returns an empty result for an order it does not accept, so this has to hold
    // before the value is read.
    ASSERT_TRUE(ordem);
    EXPECT_DOUBLE_EQ(ordem->valor, 350);
}

// Enter in the order edit checks the typed order where it stands: the labels and the order key are filled and
// the focus stays in the edit.
TEST_F(OrdemNotaTest, EnterInTheOrderEditChecksTheOrder)
{
    naJanela([&] {
        // Keyboard focus exists only in an active window. Without activating this one and waiting
        // for it, the focus widget tested at the end could be null whatever the dialog did.
        QApplication::setActiveWindow(janela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->DBEdit1->setFocus();
        // Real key events instead of the `digitaOrdem` helper. The helper calls the exit itself,
        // and here it must be the Return key alone that starts the check.
        QTest::keyClicks(janela->DBEdit1, QStringLiteral("OC-7"));
        QTest::keyClick(janela->DBEdit1, Qt::Key_Return);
        EXPECT_EQ(janela->LabelData->text(), QStringLiteral("10/03/2026"));
        EXPECT_EQ(janela->LabelValor->text(), QStringLiteral("70,00"));
        EXPECT_EQ(janela->Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsInteger(), 7);
        EXPECT_EQ(QApplication::focusWidget(), janela->DBEdit1);
    });
}

// The look-up button lists the group's open orders with the money columns grouped with two decimals (order
// 2026/7 totals 12345.60; open: 6 x 2.50 + 3 x 15.00 = 60.00); the document picked fills the link as typing
// it does.
TEST_F(OrdemNotaTest, TheLookupButtonShowsTheMoneyColumnsGroupedAndThePickedOrderFillsTheLink)
{
    // The total is raised above a thousand so that the grouping point becomes visible; the usual
    // 70 would read the same with or without it.
    exec(QStringLiteral("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 12345.6 WHERE NUMERO_ORDEM_COMPRA = 7"));
    naJanela([&] {
        std::map<QString, QString> mostrados;
        // The look-up opens on top of the link dialog, so its handler is registered from inside
        // the step of the first one. The click on the button further down returns only when the
        // look-up is closed, and by then `mostrados` is filled.
        test::onModal([&](QWidget *w) {
            auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(w);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->Query->RecordCount(), 1) << "OC-8 is of another supplier";
            // The texts are read from the grid's model, not from the query, since the formatting
            // is applied on the way to the grid. The query itself would give the bare number
            // 12345.6.
            QAbstractItemModel *m = p->DBGrid1->model();
            for (int col = 0; col < m->columnCount(); ++col)
                mostrados[m->headerData(col, Qt::Horizontal).toString().toUpper()] = m->index(0, col).data().toString();
            p->B_OK->click();
        });
        janela->b_pesquisa->click();
        // (captions compared in upper case: one backend gives plain captions in upper case)
        EXPECT_EQ(mostrados[QStringLiteral("VALOR")], QStringLiteral("12.345,60"));
        EXPECT_EQ(mostrados[QStringLiteral("VR.PENDENTE")], QStringLiteral("60,00"));
        // The order has no index, so the amount in the index's own unit equals the converted one.
        EXPECT_EQ(mostrados[QStringLiteral("VALOR ÍNDICE")], QStringLiteral("12.345,60"));
        EXPECT_EQ(mostrados[QStringLiteral("DOCUMENTO")], QStringLiteral("OC-7"));
        EXPECT_EQ(janela->Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM")).AsString(), QStringLiteral("OC-7"));
        EXPECT_EQ(janela->Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsInteger(), 7);
        EXPECT_EQ(janela->LabelData->text(), QStringLiteral("10/03/2026"));
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Order 2026/9 of company 2 (no materials parameters): 2 KG of 100 at 10.00, discount 5, IPI 2, surcharge 1.
TEST_F(OrdemNotaTest, AnOrderOfACompanyWithoutMaterialsParametersCountsItsValuesButNotItsDiscount)
{
    // The helper creates orders of company 1, so the order is moved to company 2 by the update
    // that follows.
    ordem(9, "OC-9", 702);
    exec(QStringLiteral("UPDATE KORVA_MAT.ORDEM_COMPRA SET CODIGO_EMPRESA = 2 WHERE NUMERO_ORDEM_COMPRA = 9"));
    item(91, 9, "100", 2, 0, 10);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                        "NUMERO_ORDEM_COMPRA) VALUES (1, 100, 2026, 7), (2, 100, 2026, 9)"));
    // Calculated straight from the stored links, without a dialog. Order 9 must stay in the sums
    // although its company has no parameter row: if it dropped out, products would be 25 and IPI
    // 2. A missing row only means that its discount of 5 is not counted.
    const TotaisOrdens t = totaisOrdensNota(*c, 100);
    // Products 25 + 20, services 45 (order 7 only), IPI 2 + 2, surcharge 1 + 1, discount 5 of order 7 only.
    EXPECT_DOUBLE_EQ(t.produtos, 45);
    EXPECT_DOUBLE_EQ(t.servicos, 45);
    EXPECT_DOUBLE_EQ(t.ipi, 4);
    EXPECT_DOUBLE_EQ(t.acrescimos, 2);
    EXPECT_DOUBLE_EQ(t.descontos, 5);
}

// The key that decides which suppliers belong together. While the root CNPJ is empty the
// supplier's own number is used; as soon as a root is given it takes over, so a branch and its
// root end up with the same key.
TEST(ChaveGrupoFornecedor, TheRootCnpjWinsOverTheSuppliersOwn)
{
    NotaDialogo n;
    n.cgcFornecedor = QStringLiteral("2");
    EXPECT_EQ(chaveGrupoFornecedor(n), QStringLiteral("2"));
    n.cgcMatriz = QStringLiteral("1");
    EXPECT_EQ(chaveGrupoFornecedor(n), QStringLiteral("1"));
}

// --- Advance titles

class AdiantamentoNotaTest : public DialogosNotaTest
{
protected:
    // Settled advance 1 of 100.00 with 30.00 already paid by another invoice; unsettled advance 2 of 50.00;
    // advance 3 of 709 (outside the group).
    void SetUp() override
    {
        DialogosNotaTest::SetUp();
        // The settlement date makes the difference between the titles: titles 1 and 3 have one,
        // title 2 has null and so counts as unsettled. Title 3 belongs to supplier 709 and is
        // there to be left out of the list.
        titulo(1, "ADT-1", 702, 100, QVariant(kEmissao));
        titulo(2, "ADT-2", 701, 50, QVariant());
        titulo(3, "ADT-3", 709, 80, QVariant(kEmissao));
        // A payment through another invoice, number 99. It takes title 1 down to 100 - 30 = 70
        // open without attaching the title to that invoice.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (99, 1, 30)"));
        // The dialog's only callback, by which the detail window is told to refresh. Counting the
        // calls shows that it is told after an attachment and left alone after a refusal or a
        // cancel.
        janela = std::make_unique<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento>([this] { ++atualizadas; });
    }
    void TearDown() override
    {
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    // Inserts an advance (origin 'A') of company 1 without an invoice number. That null is what
    // makes the title free; attaching it fills the column in.
    void titulo(int chave, const char *numero, int fornecedor, double valor, const QVariant &baixa)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, "
                            "DATA_BAIXA) VALUES (:K, 1, :F, :N, 'A', :V, :B)"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("F"), fornecedor}, {QStringLiteral("N"), QString::fromLatin1(numero)},
              {QStringLiteral("V"), valor}, {QStringLiteral("B"), baixa}});
    }
    // Adds a whole row to the selection and clears nothing, so calling it for row 0 and then row 1
    // leaves both selected. The test with the mixed choice of titles needs this.
    void seleciona(int linha) { janela->DBGrid1->selectionModel()->select(janela->DBGrid1->model()->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); }
    // Returned as a variant because null is a meaningful answer here: the title is not attached to
    // an invoice.
    QVariant notaDoTitulo(int chave)
    {
        return c->scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                         {{QStringLiteral("K"), chave}});
    }
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento> janela;
    int atualizadas = 0;
};

// Instalments of 200 against the invoice total of 300 leave room, so the picker is shown and
// `abre` returns true. The list holds two titles, since the one of 709 is outside the group.
// Adding the settled one writes invoice 100 into it and leaves the other free.
TEST_F(AdiantamentoNotaTest, TheGroupsOpenTitlesAreListedAndASettledOneIsAttached)
{
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            dataset::Query &q = *janela->Q_Titulo_Adiantamento;
            ASSERT_EQ(q.RecordCount(), 2);
            q.First();
            EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("ADT-1"));
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 70);
            seleciona(0);
            janela->B_Adiciona->click();
            janela->done(0);
        },
        &vistas);
    EXPECT_TRUE(janela->abre(nota(), 200));
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(notaDoTitulo(1).toInt(), 100);
    EXPECT_TRUE(notaDoTitulo(2).isNull());
    EXPECT_EQ(atualizadas, 1);
}

TEST_F(AdiantamentoNotaTest, TheReimbursementStillOpenSumsTheAdvancesReceivablesAndShowsUnderItsCaption)
{
    // Advance 11 (title 1) is reimbursed by receivable 41 (40.00, 15.00 received: 25.00 open) and 42 (10.00,
    // all received); receivable 43 (7.00 open) belongs to advance 12, which no listed title carries.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, VALOR_RESSARCIMENTO) VALUES (11, 0)"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ID_ADIANTAMENTO_FORNECEDOR = 11 WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    // Receivables as key, value and amount received. Receivable 42 is fully received, so it adds
    // nothing to the open sum and shows that the difference is taken, not the full value.
    for (const auto &[chave, valor, recebido] : {std::tuple{41, 40.0, 15.0}, {42, 10.0, 10.0}, {43, 7.0, 0.0}})
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, VALOR_RECEBIDO) VALUES (:K, 1, :V, :R)"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("V"), valor}, {QStringLiteral("R"), recebido}});
    // Ties each receivable to its advance: 41 and 42 to advance 11, and 43 to advance 12. The last
    // one would raise the sum from 25 to 32 if the receivables were not limited to the title's own
    // advance.
    for (const auto &[chave, adiantamento, titulo] : {std::tuple{1, 11, 41}, {2, 11, 42}, {3, 12, 43}})
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, "
                            "SEQUENCIAL_TITULO_RECEBER) VALUES (:K, :A, :T)"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("A"), adiantamento}, {QStringLiteral("T"), titulo}});
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            dataset::Query &q = *janela->Q_Titulo_Adiantamento;
            ASSERT_EQ(q.RecordCount(), 2);
            std::map<QString, double> ressarcimento;
            for (q.First(); !q.Eof(); q.Next())
                ressarcimento[q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()] = q.FieldByName(QStringLiteral("RESSARCIMENTO_ABERTO")).AsFloat();
            // The sum over advance 11: (40 - 15) + (10 - 10) = 25. A title without an advance
            // record gives 0.
            EXPECT_DOUBLE_EQ(ressarcimento[QStringLiteral("ADT-1")], 25);
            EXPECT_DOUBLE_EQ(ressarcimento[QStringLiteral("ADT-2")], 0);
            // The reimbursement leaves the advance's open value alone: 100 less the 30 another invoice paid.
            q.First();
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 70);
            QStringList legendas;
            // Only the columns the user can see are collected, because a caption on a hidden
            // column would prove nothing. A column may have no field, hence the test of the
            // pointer before its label is read.
            for (int c = 0; c < janela->DBGrid1->ColumnCount(); ++c)
                if (dataset::Field *f = janela->DBGrid1->ColumnField(c); f && !janela->DBGrid1->isColumnHidden(c))
                    legendas << f->DisplayLabel();
            EXPECT_TRUE(legendas.contains(QStringLiteral("Ressarcimento em Aberto"))) << legendas.join(QLatin1Char('|')).toStdString();
            janela->done(0);
        },
        &vistas);
    EXPECT_TRUE(janela->abre(nota(), 0));
    EXPECT_EQ(vistas, 1);
}

// The unsettled title 2 is refused with its number, alone or chosen with the settled title 1: every chosen
// title is checked before any is attached, so title 1 stays free too.
TEST_F(AdiantamentoNotaTest, AnUnsettledTitleIsRefusedWithItsNumber)
{
    // Both rounds use the same window and the same rows. The second one is meaningful because the
    // first attached nothing: title 1 is still free and can be offered together with title 2.
    for (const std::vector<int> &linhas : {std::vector<int>{1}, {0, 1}}) {
        dialogs->answer(core::mrOk, QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (ADT-2) para poder inclui-lo nos "
                                                   "Vencimentos desta Nota!"));
        test::onModal(
            [&](QWidget *) {
                for (int l : linhas)
                    seleciona(l);
                janela->B_Adiciona->click();
                janela->done(0);
            },
            nullptr);
        janela->abre(nota(), 0);
        EXPECT_EQ(dialogs->pending(), 0) << linhas.size();
        EXPECT_TRUE(notaDoTitulo(1).isNull()) << linhas.size();
        EXPECT_TRUE(notaDoTitulo(2).isNull()) << linhas.size();
        EXPECT_EQ(atualizadas, 0) << linhas.size();
    }
}

TEST_F(AdiantamentoNotaTest, InstalmentsCoveringTheInvoiceTotalOfferNothingAndCancelAttachesNothing)
{
    // Covered to the cent: the picker is not shown.
    EXPECT_FALSE(janela->abre(nota(), 300));
    int vistas = 0;
    test::onModal([&](QWidget *) { janela->B_Sair->click(); }, &vistas);
    // One cent below the total of 300 is enough for the picker to be shown. The return value tells
    // whether it was offered, not whether a title was chosen: it is true here although the user
    // cancels.
    EXPECT_TRUE(janela->abre(nota(), 299.99));
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(notaDoTitulo(1).isNull());
    EXPECT_EQ(atualizadas, 0);
}

// The rule behind `abre`, tested without a window. At 299.99 one cent is still uncovered and
// advances are offered. At 300 there is nothing left to cover, and instalments above the total,
// such as 310, offer nothing either.
TEST(OfereceAdiantamentos, OnlyBelowTheInvoiceTotal)
{
    struct Caso
    {
        double total, vencimentos;
        bool oferece;
    };
    for (const Caso &k : {Caso{300, 0, true}, {300, 299.99, true}, {300, 300, false}, {300, 300.004, false}, {300, 310, false}})
        EXPECT_EQ(ofereceAdiantamentos(k.total, k.vencimentos), k.oferece) << k.vencimentos;
}

// --- Justification

TEST_F(DialogosNotaTest, AnEmptyJustificationIsRefusedLineBreaksAreAcceptedAndCancelGivesCancel)
{
    TF_Consulta_Divergencia_Baixar janela;
    dialogs->answer(core::mrOk, QStringLiteral("Justificativa inválida !"));
    // One handler covers both clicks, since the refusal keeps the same window open. The first
    // click finds the memo empty and gives the message; the second finds a lone line break, which
    // counts as text and is accepted.
    test::onModal(
        [&](QWidget *) {
            janela.B_OK->click();
            EXPECT_TRUE(janela.isVisible());
            janela.Memo1->setPlainText(QStringLiteral("\r\n"));
            janela.B_OK->click();
        },
        nullptr);
    EXPECT_EQ(janela.exec(), QDialog::Accepted);
    EXPECT_EQ(dialogs->pending(), 0);
    // The same window is run a second time, so a new handler is registered for it. Cancel needs no
    // justification and gives no message.
    test::onModal([&](QWidget *) { janela.B_Cancela->click(); }, nullptr);
    EXPECT_EQ(janela.exec(), QDialog::Rejected);
}

// --- Freight apportionment

// Invoice 100 is the freight invoice; supplier 702 has goods invoices 300 series 1 (key 200) and series 2
// (key 201, the newer), and 301 (key 202); invoice 301 of company 2 (key 203) is another company's.
class FreteNotaTest : public DialogosNotaTest
{
protected:
    // Adds the goods invoices that the freight invoice can be linked to. Their days in March
    // follow the order of the keys, which makes 201 newer than 200. Key 203 carries the number 302
    // and belongs to company 2, so no company 1 invoice has that number.
    void SetUp() override
    {
        DialogosNotaTest::SetUp();
        for (const auto &[chave, numero, serie, empresa, dia] : {std::tuple{200, 300, "1", 1, 1}, {201, 300, "2", 1, 2}, {202, 301, "1", 1, 3},
                                                                {203, 302, "1", 2, 4}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, "
                                "SITUACAO, DATA_EMISSAO) VALUES (:K, :E, 702, :N, :S, 'A', :D)"),
                 {{QStringLiteral("K"), chave}, {QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero},
                  {QStringLiteral("S"), QString::fromLatin1(serie)}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, dia), QTime(0, 0))}});
        janela = std::make_unique<TF_Nota_Entrada_Frete_Novo>([] { return nota(); });
        // Takes the place of the look-up window. It runs the statement it is given to count the
        // rows on offer and then returns `escolha`. Left as it is, `escolha` is an empty variant,
        // which the dialog treats as a cancelled pick.
        janela->escolheNota = [this](const QString &sql) {
            ofertas = c->query(sql).rowCount();
            return escolha;
        };
    }
    void TearDown() override
    {
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    // The supplier comes first and is confirmed by its exit, since the number has a meaning only
    // within a supplier. The number has no exit here: it is looked up when the user saves.
    void fornecedorENota(const QString &fornecedor, const QString &numero)
    {
        digita(janela->DBEdit1, fornecedor);
        janela->DBEdit1Exit();
        digita(janela->DBEdit2, numero);
    }
    // The goods invoice tied to freight invoice 100, or null when no link is stored.
    QVariant ligada()
    {
        return c->scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.FRETE_NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_FRETE = 100"));
    }
    std::unique_ptr<TF_Nota_Entrada_Frete_Novo> janela;
    QVariant escolha;
    // Starts at -1 so that a pick that was not asked for can be told from one that offered no
    // rows.
    int ofertas = -1;
};

// The number 301 belongs to one invoice of supplier 702 in company 1, so it is linked without
// asking. The look-up button stays off until a supplier has been entered.
TEST_F(FreteNotaTest, TheSuppliersInvoiceIsLinkedByItsNumber)
{
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        EXPECT_FALSE(janela->b_nota->isEnabled());
        fornecedorENota(QStringLiteral("702"), QStringLiteral("301"));
        EXPECT_TRUE(janela->b_nota->isEnabled());
        EXPECT_EQ(janela->DBText1->text(), QStringLiteral("F"));
        janela->B_Grava->click();
    });
    EXPECT_EQ(ligada().toInt(), 202);
}

TEST_F(FreteNotaTest, TwoInvoicesWithTheNumberAskForThePick)
{
    // The older of the two invoices is picked. As the newer one, 201, is listed first, a link to
    // 200 can come only from the user's choice and not from taking the first row.
    escolha = 200;
    dialogs->answer(core::mrOk, QStringLiteral("Existe  mais de uma Nota de Entrada com o Número 300 cadastrada para este Fornecedor\n"
                                               "Por favor clique em OK e selecione a Nota desejada"));
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        fornecedorENota(QStringLiteral("702"), QStringLiteral("300"));
        janela->B_Grava->click();
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(ofertas, 2);
    EXPECT_EQ(ligada().toInt(), 200);
}

TEST_F(FreteNotaTest, ANumberThatIsNotAnIntegerIsRefusedAndCancelLinksNothing)
{
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        fornecedorENota(QStringLiteral("702"), QStringLiteral("30A"));
        // The method is called directly so that the exception can be caught and its text compared.
        // If it returns normally, the failure is added by hand, because the catch block would then
        // be skipped without a trace.
        try {
            janela->ObtemSequencialNota();
            ADD_FAILURE() << "not refused";
        } catch (const core::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'30A' não é um valor inteiro válido"));
        }
        janela->B_Sair->click();
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.FRETE_NOTA_ENTRADA")), 0);
}

// A number no invoice of the supplier and company has, or a pick cancelled, saves no link without its goods
// invoice; the dialog stays open.
TEST_F(FreteNotaTest, ANumberWithoutAnInvoiceOrACancelledPickSavesNoLink)
{
    // Two different ways to end without an invoice. The number 302 exists only in company 2 and
    // gives the first message. The number 300 gives the second one, and the pick then returns
    // nothing because `escolha` was left empty.
    dialogs->answer(core::mrOk, QStringLiteral("Nota de entrada não localizada"));
    dialogs->answer(core::mrOk, QStringLiteral("Existe  mais de uma Nota de Entrada com o Número 300 cadastrada para este Fornecedor\n"
                                               "Por favor clique em OK e selecione a Nota desejada"));
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        fornecedorENota(QStringLiteral("702"), QStringLiteral("302"));
        janela->B_Grava->click();
        EXPECT_TRUE(janela->isVisible());
        fornecedorENota(QStringLiteral("702"), QStringLiteral("300"));
        janela->B_Grava->click();
        EXPECT_TRUE(janela->isVisible());
        janela->B_Sair->click();
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.FRETE_NOTA_ENTRADA")), 0);
}

TEST_F(FreteNotaTest, AnotherCompanysInvoiceIsNotFound)
{
    EXPECT_TRUE(notasDoFornecedor(*c, QStringLiteral("302"), 702, 1).empty());
    // The spaces around the number are ignored, and the newest invoice comes first: 201 of 2 March
    // before 200 of 1 March. The result holds the keys of the invoices, not their numbers.
    EXPECT_EQ(notasDoFornecedor(*c, QStringLiteral(" 300 "), 702, 1), (std::vector<double>{201, 200}));
}

// --- Equipment history

// Asset 5 (id 50) was charged to invoice 100, asset 6 (id 60) to invoice 99 only.
class HistoricoEquipamentoTest : public DialogosNotaTest
{
protected:
    void SetUp() override
    {
        DialogosNotaTest::SetUp();
        // An asset has an internal id (50) and a code (5). The user types the code and the history
        // stores the id, so the two are given different values to keep a mix-up from going
        // unnoticed.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO) VALUES (50, 5, 'Caldeira'), (60, 6, 'Empilhadeira')"));
        // These charges decide which assets the dialog accepts. Asset 60 is charged to invoice 99,
        // so its code is a valid one that still does not belong to invoice 100.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, ID_BEM) "
                            "VALUES (1, 100, 50), (2, 99, 60)"));
        janela = std::make_unique<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>([] { return nota(); });
    }
    void TearDown() override
    {
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo> janela;
};

TEST_F(HistoricoEquipamentoTest, AnAssetOfTheInvoiceTakesTheNote)
{
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        digita(janela->DBEdit1, QStringLiteral("5"));
        janela->DBEdit1Exit();
        EXPECT_EQ(janela->DBText1->text(), QStringLiteral("Caldeira"));
        // The note contains a tab, which must reach the database unchanged. It is set on the field
        // directly, since the handling of the key in a memo is not the subject here.
        janela->Q_HistoricoEquip->FieldByName(QStringLiteral("OBSERVACOES")).SetValue(QStringLiteral("Troca\tda válvula"));
        janela->B_Grava->click();
    });
    const db::ResultSet rs = c->query(QStringLiteral("SELECT ID_BEM, OBSERVACOES FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 50);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("Troca\tda válvula"));
}

TEST_F(HistoricoEquipamentoTest, AnAssetOfAnotherInvoiceOrNoneIsRefusedAndCancelStoresNothing)
{
    const QString recusa = QStringLiteral("Bem Inválido! Não existe lançamento para o mesmo nesta nota !");
    dialogs->answer(core::mrOk, recusa);
    dialogs->answer(core::mrOk, recusa);
    // The refusal shows its message and then ends the exit with EAbort, so both have to be
    // expected. An emptied edit is refused in the same way as a foreign asset, and no asset id is
    // left in the record.
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        digita(janela->DBEdit1, QStringLiteral("6"));
        EXPECT_THROW(janela->DBEdit1Exit(), core::EAbort);
        digita(janela->DBEdit1, QString());
        EXPECT_THROW(janela->DBEdit1Exit(), core::EAbort);
        EXPECT_TRUE(janela->Q_HistoricoEquip->FieldByName(QStringLiteral("ID_BEM")).IsNull());
        janela->B_Sair->click();
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO")), 0);
}

// --- Divergences

TEST_F(DialogosNotaTest, TheDivergenceListLeavesResolvedOnesOutAndIsNotShownEmpty)
{
    // Two of the four rows may be listed, 1 and 3. Row 2 is resolved and row 4 belongs to invoice
    // 99. Row 3 has a null status, which has to count as unresolved; a plain "not equal to 'R'" in
    // SQL would lose it.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                        "VALUES (1, 100, 'Valor divergente', 'O', 'P'), (2, 100, 'Já resolvida', 'O', 'R'), (3, 100, 'Aviso', 'A', NULL), "
                        "(4, 99, 'Outra nota', 'O', 'P')"));
    TF_Consulta_Divergencia_Detalhe_Novo janela;
    int linhas = 0;
    test::onModal([&](QWidget *) {
        linhas = janela.Q_Compra->RecordCount();
        janela.B_Sair->click();
    }, nullptr);
    EXPECT_TRUE(janela.abre(100));
    EXPECT_EQ(linhas, 2);
    // Invoice 98 has no divergence, so `abre` returns false without showing a window, and no
    // handler is needed for it.
    EXPECT_FALSE(janela.abre(98));
}

// The focused row is white on dark blue; the other rows red for a divergence, black for a warning.
TEST_F(DialogosNotaTest, TheDivergenceListPaintsTheFocusedRowAndDivergencesInRed)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                        "VALUES (1, 100, 'Valor divergente', 'O', 'P'), (2, 100, 'Aviso', 'A', 'P'), (3, 100, 'Outra divergente', 'O', 'P'), "
                        "(4, 100, 'Outro aviso', 'A', 'P')"));
    TF_Consulta_Divergencia_Detalhe_Novo janela;
    // Per row: TIPO, foreground, background (invalid: the grid's own).
    std::vector<std::tuple<QString, QColor, QColor>> vistas;
    // The colours are read while the window is open, because they depend on the current row of the
    // live grid. They are compared afterwards, when a failing expectation can no longer leave the
    // window standing.
    test::onModal([&](QWidget *) {
        QAbstractItemModel *m = janela.DBGrid1->model();
        // Moves the focus to the second row, so that the focused row is not simply the one the
        // grid starts on.
        janela.DBGrid1->setCurrentIndex(m->index(1, 0));
        for (int r = 0; r < m->rowCount(); ++r)
            vistas.emplace_back(m->index(r, 0).data().toString(), m->index(r, 0).data(Qt::ForegroundRole).value<QColor>(),
                                m->index(r, 0).data(Qt::BackgroundRole).value<QColor>());
        janela.B_Sair->click();
    }, nullptr);
    ASSERT_TRUE(janela.abre(100));
    ASSERT_EQ(vistas.size(), 4u);
    const QColor azul(10, 36, 106);
    for (size_t r = 0; r < vistas.size(); ++r) {
        SCOPED_TRACE(r);
        const auto &[tipo, frente, fundo] = vistas[r];
        // The focused row has its own colours whatever its kind. For the others an invalid
        // background means that none is set and the grid's default is used.
        if (r == 1) {
            EXPECT_EQ(frente, QColor(Qt::white));
            EXPECT_EQ(fundo, azul);
        } else {
            EXPECT_EQ(frente, tipo == QLatin1String("O") ? QColor(Qt::red) : QColor(Qt::black));
            EXPECT_FALSE(fundo.isValid());
        }
    }
}

// A double click on a row's "Ocorrência" shows its whole text read-only in the 643-wide pop-up; a double click
// on another column does not.
TEST_F(DialogosNotaTest, TheOccurrenceOpensInAReadOnlyPopUp)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                        "VALUES (1, 100, 'Primeira', 'O', 'P'), (2, 100, 'Segunda linha um\nlinha dois', 'A', 'P')"));
    TF_Consulta_Divergencia_Detalhe_Novo janela;
    test::onModal([&](QWidget *) {
        QAbstractItemModel *m = janela.DBGrid1->model();
        int coluna = -1;
        // The column is found by its field name, because its position is not what is being tested.
        // Letter case is ignored for the same reason as with the captions of the order look-up.
        for (int i = 0; i < m->columnCount(); ++i)
            if (janela.DBGrid1->ColumnField(i)->FieldName().compare(QLatin1String("OCORRENCIA"), Qt::CaseInsensitive) == 0)
                coluna = i;
        ASSERT_GE(coluna, 0);
        // Any column other than the occurrence will do for the negative case: the first one, or
        // the second if the occurrence itself is first.
        const int tipo = coluna == 0 ? 1 : 0;
        janela.DBGrid1->setCurrentIndex(m->index(1, tipo));
        // The signal is sent directly instead of by mouse events. The current cell is set just
        // before, as a real double click would also have moved it there.
        Q_EMIT janela.DBGrid1->doubleClicked(m->index(1, tipo));
        EXPECT_FALSE(janela.PopupOcorrencia->isVisible());
        janela.DBGrid1->setCurrentIndex(m->index(1, coluna));
        Q_EMIT janela.DBGrid1->doubleClicked(m->index(1, coluna));
        EXPECT_TRUE(janela.PopupOcorrencia->isVisible());
        EXPECT_EQ(janela.PopupOcorrencia->width(), 643);
        EXPECT_TRUE(janela.MemoOcorrencia->isReadOnly());
        EXPECT_EQ(janela.MemoOcorrencia->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(janela.MemoOcorrencia->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The text of the second row must arrive complete, with its line break, which a single
        // grid row could not show properly.
        EXPECT_EQ(janela.MemoOcorrencia->toPlainText(), QStringLiteral("Segunda linha um\nlinha dois"));
        janela.PopupOcorrencia->hide();
        janela.B_Sair->click();
    }, nullptr);
    ASSERT_TRUE(janela.abre(100));
}

TEST_F(DialogosNotaTest, ADivergenceTiedToAnItemOccurrenceIsNotListed)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                        "VALUES (1, 100, 'Quantidade divergente', 'O', 'P'), (2, 100, 'Preço divergente', 'O', 'P')"));
    // Ties divergence 2 to an occurrence of an item. The two divergences are otherwise alike in
    // invoice, kind and status, so this row alone explains why the second one is missing from the
    // list.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_DIVERGENCIA, CODIGO_MATERIAL) "
                        "VALUES (1, 2, '100')"));
    const db::ResultSet rs = c->query(sqlDivergenciasNota(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100}});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("Quantidade divergente"));
}

// --- Tax lines

// Tax kinds: 20 IRRF (withholding return; code 1708 allowed), 21 INSS (only for category 9), 22 a fixed-rate
// kind; the invoice's category is 5.
class OutraTributacaoTest : public DialogosNotaTest
{
protected:
    void SetUp() override
    {
        DialogosNotaTest::SetUp();
        // Two flags drive the tests. The kind with INCLUIR_DIRF shows the withholding panel and
        // takes a code. The kind without PERMITIR_TODAS_CATEGORIAS, 21, is accepted only for the
        // categories listed for it in the next insert.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, INCLUIR_DIRF, PERMITIR_TODAS_CATEGORIAS) "
                            "VALUES (20, 'IRRF', 1, 1), (21, 'INSS', 0, 0), (22, 'TAXA', 0, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_TIPO_IMPOSTO) VALUES (9, 21)"));
        // Both withholding codes are registered, but only 1708 is permitted for kind 20. This
        // makes it possible to tell a code that is not allowed (0588) from one that does not
        // exist.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_RETENCAO_IRRF (ID_TIPO_RETENCAO_IRRF, CODIGO_RETENCAO, DESCRICAO) VALUES (1, '1708', 'Serviços'), "
                            "(2, '0588', 'Trabalho')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO (CODIGO_TIPO_IMPOSTO, ID_TIPO_RETENCAO_IRRF) VALUES (20, 1)"));
        ServicosOutraTributacao s;
        s.nota = [] {
            NotaImpostos n;
            n.nota = nota();
            n.codigoPais = 55;
            n.categoriaEntrada = 5;
            return n;
        };
        // The starting values of a new line as the detail window would give them, its key
        // included. A saved line is recognised by the key 500.
        s.novaLinha = [](const NotaImpostos &n) {
            return QVariantMap{{QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), 500}, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), n.nota.sequencial},
                               {QStringLiteral("DESTACADO"), 1}, {QStringLiteral("LIBERADO_IMPOSTO_CREDITADO"), 0}};
        };
        s.valida = [this](QVariantMap &, const NotaImpostos &, bool painel) { painelNaValidacao = painel; };
        // Saving ends here, in memory, and writes no row. The tests therefore look at `gravada`,
        // which stays empty as long as no save has got through.
        s.grava = [this](const QVariantMap &linha, bool inserindo) {
            gravada = linha;
            gravadaInserindo = inserindo;
        };
        janela = std::make_unique<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(std::move(s));
    }
    void TearDown() override
    {
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    // Types a value and then runs the exit that belongs to that edit, given as a pointer to the
    // member. Exits expected to throw are called separately in the tests, so that just the exit is
    // inside the expectation.
    void sai(ui::DBEdit *edit, const QString &texto, void (TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::*saida)())
    {
        digita(edit, texto);
        (janela.get()->*saida)();
    }
    dataset::Field &campo(const char *nome) { return janela->Q_Outra_Tributacao->FieldByName(QString::fromLatin1(nome)); }
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo> janela;
    std::optional<QVariantMap> gravada;
    bool gravadaInserindo = false;
    bool painelNaValidacao = false;
};

// The edits are left in the order of the form, because each depends on the one before: the kind
// decides whether a code is asked for, and the value is calculated from base and rate. Here 1000
// at 1.5 per cent gives 15.
TEST_F(OutraTributacaoTest, AWithholdingLineTakesItsCodeAndItsValueFromBaseAndRate)
{
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        sai(janela->DBEdit1, QStringLiteral("20"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit);
        EXPECT_EQ(campo("NOME_IMPOSTO").AsString(), QStringLiteral("IRRF"));
        // Asks whether the panel would be visible within the dialog, which does not depend on the
        // dialog itself being on the screen.
        EXPECT_TRUE(janela->pnlRetencao->isVisibleTo(janela.get()));
        sai(janela->DBEdit2, QStringLiteral("1708"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit2Exit);
        EXPECT_EQ(campo("DESCRICAO_CODIGO_RETENCAO").AsString(), QStringLiteral("Serviços"));
        sai(janela->DBEdit3, QStringLiteral("1000"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit3Exit);
        sai(janela->DBEdit4, QStringLiteral("1,5"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit4Exit);
        EXPECT_DOUBLE_EQ(campo("IMPOSTO_CREDITADO").AsFloat(), 15);
        janela->B_Grava->click();
        EXPECT_FALSE(janela->isVisible());
    });
    ASSERT_TRUE(gravada);
    EXPECT_TRUE(gravadaInserindo);
    // The validation is told that the withholding panel was in use, as it must be for kind 20.
    EXPECT_TRUE(painelNaValidacao);
    EXPECT_EQ(gravada->value(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).toInt(), 500);
    EXPECT_EQ(gravada->value(QStringLiteral("CODIGO_RETENCAO")).toString(), QStringLiteral("1708"));
    EXPECT_DOUBLE_EQ(gravada->value(QStringLiteral("BASE_CALCULO")).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(gravada->value(QStringLiteral("IMPOSTO_CREDITADO")).toDouble(), 15);
}

TEST_F(OutraTributacaoTest, AKindNotAllowedForTheCategoryAndACodeNotAllowedForTheKindAreRefused)
{
    // The three messages in the order they appear: kind 21 for an invoice of category 5, code 0588
    // for kind 20, and code 0, which is not registered. Kind 20 is entered in between, because a
    // code can be checked only against an accepted kind.
    dialogs->answer(core::mrOk, QString::fromUtf8(kTipoImpostoNaoPermitido));
    dialogs->answer(core::mrOk, QStringLiteral("Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!"));
    dialogs->answer(core::mrOk, QStringLiteral("Atenção! Código Retenção não localizado. Por favor verifique."));
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        digita(janela->DBEdit1, QStringLiteral("21"));
        EXPECT_THROW(janela->DBEdit1Exit(), core::EAbort);
        sai(janela->DBEdit1, QStringLiteral("20"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit);
        digita(janela->DBEdit2, QStringLiteral("0588"));
        EXPECT_THROW(janela->DBEdit2Exit(), core::EAbort);
        digita(janela->DBEdit2, QStringLiteral("0"));
        EXPECT_THROW(janela->DBEdit2Exit(), core::EAbort);
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_FALSE(gravada);
}

// Base 200 at 10 per cent gives 20. Releasing the value lets the user overwrite it, here with 33.
// Leaving the base untouched respects that, while a new base of 300 takes the release back and
// calculates again: 300 at 10 per cent is 30.
TEST_F(OutraTributacaoTest, AChangedBaseUnchecksTheReleasedValueAndAKindOutsideTheReturnClearsTheCode)
{
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        sai(janela->DBEdit1, QStringLiteral("20"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit);
        sai(janela->DBEdit2, QStringLiteral("1708"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit2Exit);
        sai(janela->DBEdit3, QStringLiteral("200"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit3Exit);
        sai(janela->DBEdit4, QStringLiteral("10"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit4Exit);
        janela->CheckBox1->click();
        EXPECT_EQ(campo("LIBERADO_IMPOSTO_CREDITADO").AsInteger(), 1);
        EXPECT_FALSE(janela->DBEdit5->ReadOnly());
        campo("IMPOSTO_CREDITADO").SetValue(33);
        // Leaving the base unchanged keeps the released value.
        janela->DBEdit3Exit();
        EXPECT_DOUBLE_EQ(campo("IMPOSTO_CREDITADO").AsFloat(), 33);
        sai(janela->DBEdit3, QStringLiteral("300"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit3Exit);
        EXPECT_FALSE(janela->CheckBox1->isChecked());
        EXPECT_EQ(campo("LIBERADO_IMPOSTO_CREDITADO").AsInteger(), 0);
        EXPECT_DOUBLE_EQ(campo("IMPOSTO_CREDITADO").AsFloat(), 30);
        // Kind 22 has no withholding, so the panel goes and the code 1708 entered before must go
        // with it. Otherwise it would be saved unseen with a kind it does not belong to.
        sai(janela->DBEdit1, QStringLiteral("22"), &TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit);
        EXPECT_FALSE(janela->pnlRetencao->isVisibleTo(janela.get()));
        EXPECT_TRUE(campo("CODIGO_RETENCAO").IsNull());
        janela->B_Sair->click();
    });
    EXPECT_FALSE(gravada);
}

// Kinds 3 (PIS), 20, 21 and 22 are registered for country 55, 23 is not, and 24 is not an entry kind.
TEST_F(OutraTributacaoTest, TheKindLookupOffersTheCountrysEntryKindsOfTheCategoryOutsideTheInvoicesOwnTaxes)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (55, 55, 'BRASIL')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (23, 'CIDE', 1), (24, 'SAIDA', 0)"));
    // Kinds 23 and 24 each fail a single condition: 23 is an entry kind that is not registered for
    // the country, 24 is registered but not an entry kind.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (55, 3), (55, 20), (55, 21), (55, 22), (55, 24)"));
    struct Caso
    {
        bool frete;
        double categoria;
        QStringList esperados;
    };
    // Read against the first case, each of the others changes one thing. On a freight invoice kind
    // 3 is offered too; with category 9 instead of 5 kind 21 is allowed, since it is registered
    // for that category.
    for (const Caso &k : {Caso{false, 5, {"20", "22"}}, {true, 5, {"3", "20", "22"}}, {false, 9, {"20", "21", "22"}}}) {
        const PesquisaItem p = pesquisaTipoImpostoOutro(55, k.frete, k.categoria);
        EXPECT_EQ(p.resultado, 1);
        EXPECT_EQ(codigos(c->query(p.sql, p.params), 0), k.esperados) << k.frete << "/" << k.categoria;
    }
    // The window: the chosen kind runs the kind check, the withholding look-up lists the kind's allowed codes.
    QStringList tipos, retencoes;
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        // Prepared just before the click that opens the look-up. The choice must have the same
        // effect as typing the code, so the name and the withholding panel are checked without an
        // exit being called by the test.
        dialogosEscolhe(QStringLiteral("20"), &tipos, 1);
        janela->b_imposto->click();
        EXPECT_EQ(campo("CODIGO_TIPO_IMPOSTO").AsInteger(), 20);
        EXPECT_EQ(campo("NOME_IMPOSTO").AsString(), QStringLiteral("IRRF"));
        EXPECT_TRUE(janela->pnlRetencao->isVisibleTo(janela.get()));
        dialogosEscolhe(QStringLiteral("1708"), &retencoes, 1);
        janela->b_retencao->click();
        EXPECT_EQ(campo("DESCRICAO_CODIGO_RETENCAO").AsString(), QStringLiteral("Serviços"));
        janela->B_Sair->click();
    });
    EXPECT_EQ(tipos, (QStringList{"20", "22"}));
    EXPECT_EQ(retencoes, (QStringList{"1708"}));
    EXPECT_FALSE(gravada);
}

// Fixture for the invoice's own tax lines. It has no SetUp, because the kind of invoice has to be
// known when the window is built: a test first calls `cria`. As in the fixture before, saved lines
// are caught in memory instead of being written.
class TributacaoNotaTest : public DialogosNotaTest
{
protected:
    void cria(bool ehFrete)
    {
        ServicosTributacaoNota s;
        // Captures the flag by value, since the callback is kept by the window and runs after
        // `cria` has returned.
        s.nota = [ehFrete] {
            NotaImpostos n;
            n.nota = nota();
            n.ehFrete = ehFrete;
            return n;
        };
        s.novaLinha = [](const NotaImpostos &n) {
            return QVariantMap{{QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), 600}, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), n.nota.sequencial},
                               {QStringLiteral("ORIGEM"), QStringLiteral("M")}};
        };
        // Puts its two arguments into the text, so that a test can see from "obs 1/3" that the
        // note was requested for tax kind 1 and taxation type 3.
        s.observacao = [](const NotaImpostos &, double tipo, double tributacao) { return QStringLiteral("obs %1/%2").arg(tipo).arg(tributacao); };
        s.grava = [this](QVariantMap &linha, const NotaImpostos &, bool inserindo) {
            gravada = linha;
            gravadaInserindo = inserindo;
        };
        janela = std::make_unique<TF_Nota_Entrada_Detalhe_Tributacao_Novo>(std::move(s));
    }
    void TearDown() override
    {
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    dataset::Field &campo(const char *nome) { return janela->Q_Grid_Tributacao->FieldByName(QString::fromLatin1(nome)); }
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Tributacao_Novo> janela;
    std::optional<QVariantMap> gravada;
    bool gravadaInserindo = false;
};

// Buttons count from 0 and the stored codes from 1, so button 2 means code 3. Of the five taxation
// types only buttons 1 and 2, exempt and other, can be chosen on a new line. A change of type also
// rebuilds the note.
TEST_F(TributacaoNotaTest, ANewLineIsAnExemptIcmsLineWithOnlyExemptAndOtherOffered)
{
    cria(false);
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        EXPECT_EQ(campo("CODIGO_TIPO_IMPOSTO").AsInteger(), 1);
        EXPECT_EQ(campo("CODIGO_TIPO_TRIBUTACAO").AsInteger(), 2);
        EXPECT_TRUE(janela->DBEdit1->isEnabled());
        EXPECT_FALSE(janela->DBEdit2->isEnabled());
        EXPECT_FALSE(janela->DBEdit3->isEnabled());
        const bool esperado[] = {false, true, true, false, false};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(janela->DBRadioGroup2->button(i)->isEnabled(), esperado[i]) << i;
        janela->DBRadioGroup2->button(2)->click();
        EXPECT_EQ(campo("CODIGO_TIPO_TRIBUTACAO").AsInteger(), 3);
        EXPECT_EQ(campo("OBSERVACOES").AsString(), QStringLiteral("obs 1/3"));
        // Choosing the tax type again on a new line makes it exempt again.
        janela->DBRadioGroup1->button(1)->click();
        EXPECT_EQ(campo("CODIGO_TIPO_IMPOSTO").AsInteger(), 2);
        EXPECT_EQ(campo("CODIGO_TIPO_TRIBUTACAO").AsInteger(), 2);
        janela->DBRadioGroup2->button(2)->click();
        EXPECT_EQ(campo("CODIGO_TIPO_TRIBUTACAO").AsInteger(), 3);
        EXPECT_EQ(campo("OBSERVACOES").AsString(), QStringLiteral("obs 2/3"));
        campo("BASE_CALCULO").SetValue(120);
        janela->B_Grava->click();
    });
    ASSERT_TRUE(gravada);
    EXPECT_TRUE(gravadaInserindo);
    EXPECT_DOUBLE_EQ(gravada->value(QStringLiteral("BASE_CALCULO")).toDouble(), 120);
    EXPECT_EQ(gravada->value(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).toInt(), 3);
}

// The focus leaving the line's panel for the tool bar saves the line and closes the dialog; a message box
// taking the focus from the panel saves nothing.
TEST_F(TributacaoNotaTest, LeavingThePanelForTheToolBarSavesTheLine)
{
    // Focus alone drives this test: no save button is clicked. The window is activated first
    // because focus changes are delivered only to an active window, and the events are processed
    // after each change so that the dialog has seen it before the next step.
    cria(false);
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        janela->activateWindow();
        campo("BASE_CALCULO").SetValue(80);
        janela->DBEdit1->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(janela->DBEdit1->hasFocus());
        // A second top-level window plays the part of a message box: it takes the focus away from
        // the panel without the user having moved on to the tool bar.
        QWidget vizinha;
        vizinha.show();
        vizinha.activateWindow();
        vizinha.setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(gravada) << "focus gone to another window";
        janela->activateWindow();
        janela->DBEdit1->setFocus();
        QApplication::processEvents();
        // The button is given a focus policy so that it can act as the place the focus moves to
        // inside the same window.
        janela->B_Grava->setFocusPolicy(Qt::StrongFocus);
        janela->B_Grava->setFocus();
        QApplication::processEvents();
        // A second pass, for whatever the first one has put into the queue. The helper closes a
        // window still open without saving, so the save has to be finished by the end of this
        // step.
        QApplication::processEvents();
    });
    ASSERT_TRUE(gravada);
    EXPECT_TRUE(gravadaInserindo);
    EXPECT_DOUBLE_EQ(gravada->value(QStringLiteral("BASE_CALCULO")).toDouble(), 80);
}

// The flag for freight switches the whole line off, even though it is a new one that would be open
// for input on a goods invoice.
TEST_F(TributacaoNotaTest, OnAFreightInvoiceNothingIsEditableAndCancelWritesNothing)
{
    cria(true);
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        EXPECT_FALSE(janela->DBEdit1->isEnabled());
        EXPECT_FALSE(janela->DBRadioGroup1->isEnabled());
        EXPECT_FALSE(janela->DBRadioGroup2->isEnabled());
        EXPECT_FALSE(janela->DBEdit4->isEnabled());
        janela->B_Sair->click();
    });
    EXPECT_FALSE(gravada);
}

// The freight flag outweighs the rest: a new line with origin 'M' is still locked there. On a
// goods invoice a new line is open whatever its origin, and a stored one only with origin 'M'.
TEST(LinhaTributacaoEditavel, OnlyNewOrHandTypedLinesOfAGoodsInvoice)
{
    struct Caso
    {
        bool frete, inserindo;
        const char *origem;
        bool editavel;
    };
    for (const Caso &k : {Caso{false, true, "", true}, {false, false, "M", true}, {false, false, "A", false}, {true, true, "M", false}})
        EXPECT_EQ(linhaTributacaoEditavel(k.frete, k.inserindo, QString::fromLatin1(k.origem)), k.editavel) << k.origem;
}

// --- Cost distribution line

// Budget items 3101 (its account 31 "3101" has a cost centre and one cost object, 7) and 3102 (account 32
// "3102" without cost centre), both active financial ones of a 'D' group; cost object 8 is free.
class CustoNotaTest : public DialogosNotaTest
{
protected:
    void SetUp() override
    {
        DialogosNotaTest::SetUp();
        // The configuration table may already hold its row, so it is updated in that case and
        // inserted only when the table is empty. This keeps it at one row with the unified chart
        // of accounts switched on.
        if (conta(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")) == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (1)"));
        else
            exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D')"));
        // The codes of the budget items equal the numbers of the accounts inserted next. In
        // unified mode the account is found through that equality, so 3101 leads to account key 31
        // and 3102 to key 32.
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                            "VALUES (3101, 'Manutenção', 1, 1, 1), (3102, 'Material de escritório', 1, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO) "
                            "VALUES (31, 1, 'Manutenção de máquinas', '3101', 1), (32, 1, 'Escritório', '3102', 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Abate', 1), (8, 'Desossa', 1)"));
        // Account 31 has a cost centre and exactly this one cost object, which allows the dialog
        // to fill it in. Object 8 exists but is tied to no account.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (31, 7)"));
        // The status is read from the fixture when the dialog asks for the invoice, so a test can
        // close the invoice after SetUp by setting `situacao`.
        janela = std::make_unique<TF_Nota_Entrada_Detalhe_Custo_Novo>([this] {
            NotaDialogo n = nota();
            n.situacao = situacao;
            return n;
        });
    }
    void TearDown() override
    {
        janela.reset();
        DialogosNotaTest::TearDown();
    }
    // Inserts a stored cost line of 80.00 on invoice 100. The account key is '31' whatever the
    // budget item, so with 3102 the row is good for its amount but not for a check of the account.
    void linha(int id, int empenho, const QVariant &objeto)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, "
                            "CODIGO_CONTA_CONTABIL, VALOR) VALUES (:I, 100, :E, :O, '31', 80)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("E"), empenho}, {QStringLiteral("O"), objeto}});
    }
    // Enter, type, leave, in the order the user causes them. The entry matters because the exit
    // treats a code that has not changed differently from a new one.
    void empenho(const QString &codigo)
    {
        janela->DBEdit2Enter();
        digita(janela->DBEdit2, codigo);
        janela->DBEdit2Exit();
    }
    dataset::Field &campo(const char *nome) { return janela->Q_DistribuicaoCusto->FieldByName(QString::fromLatin1(nome)); }
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Custo_Novo> janela;
    QString situacao = QStringLiteral("A");
};

TEST_F(CustoNotaTest, UnifiedModeFillsAndLocksTheAccountsOnlyCostObject)
{
    // The amount to distribute comes from the database row: the test expects 1,300.00 although the
    // invoice handed over by the callback says 300.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 1300 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        EXPECT_EQ(janela->LabelEmpenho->text(), QStringLiteral("Conta Contábil"));
        EXPECT_FALSE(janela->pnlConta->isVisibleTo(janela.get()));
        EXPECT_EQ(janela->LabelDistribuido->text(), QStringLiteral("0,00"));
        EXPECT_EQ(janela->LabelADistribuir->text(), QStringLiteral("1.300,00"));
        campo("VALOR").SetValue(120);
        empenho(QStringLiteral("3101"));
        EXPECT_EQ(campo("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        // Filled in by the exit of the budget item, without the user touching the cost object.
        // Since the account allows no other, the look-up button and the edit are locked as well.
        EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO").AsInteger(), 7);
        EXPECT_FALSE(janela->b_objeto->isEnabled());
        EXPECT_TRUE(janela->DBEdit3->ReadOnly());
        janela->B_Grava->click();
    });
    const db::ResultSet rs = c->query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 3101);
    EXPECT_EQ(rs.value(0, 1).toInt(), 7);
    // The typed number was 3101, but the line stores the key of the account, 31.
    EXPECT_EQ(rs.value(0, 2).toString(), QStringLiteral("31"));
    EXPECT_DOUBLE_EQ(rs.value(0, 3).toDouble(), 120);
}

TEST_F(CustoNotaTest, AnAccountWithoutCostCentreClearsTheCostObjectAndAnUnknownOneIsRefused)
{
    dialogs->answer(core::mrOk, QString::fromUtf8(kEmpenhoInvalidoUnificado));
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        // A cost object is put in beforehand, so that the null afterwards shows it was removed and
        // not just left empty.
        campo("CODIGO_OBJETO_CUSTO").SetValue(8);
        empenho(QStringLiteral("3102"));
        EXPECT_TRUE(campo("CODIGO_OBJETO_CUSTO").IsNull());
        EXPECT_FALSE(janela->b_objeto->isEnabled());
        janela->DBEdit2Enter();
        digita(janela->DBEdit2, QStringLiteral("3999"));
        EXPECT_THROW(janela->DBEdit2Exit(), core::EAbort);
        janela->B_Sair->click();
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO")), 0);
}

TEST_F(CustoNotaTest, EditingWithoutChangingTheBudgetItemKeepsTheCostObject)
{
    // A stored line of 3101 with cost object 8 (not the account's own).
    linha(900, 3101, 8);
    // Opened with the key of a stored line, the dialog edits it instead of starting a new one. If
    // leaving an unchanged budget item ran the fill again, object 8 would silently be replaced by
    // 7.
    naJanela(janela.get(), [&] { janela->abre(900); }, [&] {
        EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO").AsInteger(), 8);
        empenho(QStringLiteral("3101"));
        EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO").AsInteger(), 8);
        janela->B_Sair->click();
    });
}

TEST_F(CustoNotaTest, AClosedInvoiceShowsTheLineReadOnly)
{
    // Has to be set before `abre`, which is when the dialog asks for the invoice and decides what
    // may be edited.
    situacao = QStringLiteral("F");
    linha(900, 3101, 7);
    naJanela(janela.get(), [&] { janela->abre(900); }, [&] {
        EXPECT_FALSE(janela->GroupBox1->isEnabled());
        EXPECT_FALSE(janela->pnlValor->isEnabled());
        EXPECT_FALSE(janela->B_Novo->isEnabled());
        EXPECT_FALSE(janela->B_Grava->isEnabled());
    });
}

// The totals are the detail window's: an ICMS-transfer invoice of value 0 distributes its credited ICMS
// (1,234.56 of the taxed line; the exempt line's 99.00 left out), less the stored line's 80.00.
TEST_F(CustoNotaTest, TheTotalsAreTheInvoicesAmountToDistribute)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, NOTA_TRANSFERENCIA_ICMS) "
                        "VALUES (91, 'TRANSF ICMS', 1)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 0, SEQUENCIAL_CATEGORIA_ENTRADA = 91 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    // Both lines are of tax kind 1; they differ in the taxation type. Only the line of type 1
    // counts, so the 99 of the second must not appear in the amount.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                        "CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (1, 100, 1, 1, 1234.56), (2, 100, 1, 2, 99)"));
    linha(900, 3102, QVariant());
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        EXPECT_EQ(janela->LabelDistribuido->text(), QStringLiteral("80,00"));
        // 1,234.56 of credited ICMS less the 80.00 already distributed leaves 1,154.56. The
        // invoice's own value of 0 plays no part.
        EXPECT_EQ(janela->LabelADistribuir->text(), QStringLiteral("1.154,56"));
        janela->Q_DistribuicaoCusto->Cancel();
        janela->B_Sair->click();
    });
}

// While the detail window sets the dialog up for a change the exits do nothing: no check, no message.
TEST_F(CustoNotaTest, ExitsDoNothingWhileTheDialogIsSetUpForAChange)
{
    linha(900, 3101, 8);
    naJanela(janela.get(), [&] { janela->abre(900); }, [&] {
        // From here on the exits are switched off. The codes set below do not exist, so an exit
        // that still ran would refuse them; the unchanged description shows that no lookup
        // replaced it.
        janela->vchecaFormShow = false;
        campo("CODIGO_EMPENHO").SetValue(3999);
        janela->DBEdit2Exit();
        campo("CODIGO_OBJETO_CUSTO").SetValue(9999);
        janela->DBEdit3Exit();
        campo("CONTA").SetValue(QStringLiteral("9999"));
        janela->DBEdit4Exit();
        EXPECT_EQ(campo("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        EXPECT_EQ(dialogs->pending(), 0);
        // The record holds codes that would not pass the checks, so the change is dropped before
        // the window is closed.
        janela->Q_DistribuicaoCusto->Cancel();
        janela->B_Sair->click();
    });
}

// Invoice 100 refers to entry invoice 200, whose one cost line carries budget item 3101.
TEST_F(CustoNotaTest, AnInvoiceReferringToAnotherKeepsToTheAccountsOfItsCostLines)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO) "
                        "VALUES (200, 1, 701, 4001, '1', 'F')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                        "VALUES (800, 200, 3101, 50)"));
    // This row makes invoice 100 refer to invoice 200. It has to be there before the dialog opens,
    // since the reference is worked out then.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, "
                        "NOTA_ENTRADA_RELACIONADA) VALUES (1, 100, 'E', 200)"));
    dialogs->answer(core::mrOk, QString::fromUtf8(kEmpenhoInvalidoUnificado));
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        EXPECT_EQ(janela->referencia.tipo, 1);
        // 3102 is a valid account of the company, but no cost line of invoice 200 uses it.
        janela->DBEdit2Enter();
        digita(janela->DBEdit2, QStringLiteral("3102"));
        EXPECT_THROW(janela->DBEdit2Exit(), core::EAbort);
        // The refusal must not block the dialog: the account that invoice 200 does use is accepted
        // right afterwards.
        empenho(QStringLiteral("3101"));
        EXPECT_EQ(campo("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        janela->B_Sair->click();
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// The reference kind the database gives an invoice by what its referenced documents are; 1 restricts to the
// accounts of the related invoices' cost lines, 2 to the stock-expense accounts of the items' groups.
TEST_F(CustoNotaTest, TheReferenceKindFollowsTheReferencedDocumentsAndRestrictsTheDefaultAccount)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO) "
                        "VALUES (200, 1, 701, 4001, '1', 'F'), (201, 1, 701, 4002, '1', 'F')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                        "VALUES (800, 200, 3101, 50)"));
    struct Caso
    {
        const char *caso;
        QVariant entrada, saida; // the referenced entry and output invoices, null for no row
        int tipo;
        bool temDocumentos;
        const char *contaPadrao3101, *contaPadrao3102; // classic-mode default accounts of the two budget items
    };
    // The empty texts mean that no default account is allowed. Note the third case against the
    // first: both have kind 0, but without documents the accounts are free, while with documents
    // of no usable kind neither budget item gets one. That is why the reference carries
    // `temDocumentos` besides its kind.
    const Caso casos[] = {
        {"no documents", {}, {}, 0, false, "3101", "3102"},
        {"an invoice with cost lines", 200, {}, 1, true, "3101", ""},
        {"an invoice without cost lines", 201, {}, 0, true, "", ""},
        {"an output invoice", {}, 55, 2, true, "", "3102"},
    };
    // Material 100 of invoice 100's item is in group 1 / family 1, whose stock-expense account is 3102.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_GRUPO = 1, CODIGO_FAMILIA = 1 WHERE CODIGO_MATERIAL = '100'"));
    // Gives the output-invoice case its allowed account. The path runs from the invoice's item to
    // its material, from there to group and family, and on to the stock-expense account 3102.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_GRUPO, CODIGO_FAMILIA, CONTA_DESPESA_ESTOQUE) VALUES (1, 1, 1, 3102)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (1, 100, '100')"));
    for (const Caso &k : casos) {
        // Clears the row of the previous case, so that each one starts from an invoice without
        // references.
        exec(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        if (!k.entrada.isNull() || !k.saida.isNull())
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, "
                                "NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA) VALUES (1, 100, 'E', :E, :S)"),
                 {{QStringLiteral("E"), k.entrada}, {QStringLiteral("S"), k.saida}});
        const ReferenciaNota r = referenciaDaNota(*c, 100);
        EXPECT_EQ(r.tipo, k.tipo) << k.caso;
        EXPECT_EQ(r.temDocumentos, k.temDocumentos) << k.caso;
        EXPECT_EQ(contaPadraoEmpenho(*c, 3101, 1, QVariant(), r), QString::fromLatin1(k.contaPadrao3101)) << k.caso;
        EXPECT_EQ(contaPadraoEmpenho(*c, 3102, 1, QVariant(), r), QString::fromLatin1(k.contaPadrao3102)) << k.caso;
    }
}

// Classic mode's default account: budget item 3101's account for company 1 is "3102"; once the budget item
// has an account fixed on it (ledger 33, "3103"), that one is the default; a budget item with neither takes
// the account numbered as itself.
TEST_F(CustoNotaTest, TheDefaultAccountIsTheOneFixedOnTheBudgetItemFirst)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO) "
                        "VALUES (33, 1, 'Produção', '3103', 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (3101, 1, NULL, '3102')"));
    // The entry for company 1 applies although its cost object is null and the question is asked
    // without one. It wins over the account numbered 3101 like the budget item.
    EXPECT_EQ(contaPadraoEmpenho(*c, 3101, 1, QVariant()), QStringLiteral("3102"));
    // Budget item 3102 has no entry and no fixed account at this point, so the account with its
    // own number is the answer.
    EXPECT_EQ(contaPadraoEmpenho(*c, 3102, 1, QVariant()), QStringLiteral("3102"));
    exec(QStringLiteral("UPDATE KORVA_GER.EMPENHO SET CODIGO_CONTA_CONTABIL = 33 WHERE CODIGO_EMPENHO = 3101"));
    // The entry with "3102" is still stored; the account fixed on the budget item simply comes
    // first. The fixed one is given by key, 33, and returned by its number, "3103".
    EXPECT_EQ(contaPadraoEmpenho(*c, 3101, 1, QVariant()), QStringLiteral("3103"));
}

// The cost line's look-ups offer what the checks accept. Budget item 3103 is inactive; account 33 ("3103")
// has a child; the connected user is assigned cost objects 7 and 9 (9 inactive), and in the classic chart
// budget item 3101 is tied to cost object 7 for company 1.
TEST_F(CustoNotaTest, TheLookupsOfferTheBudgetItemsCostObjectsAndAccountsTheChecksAccept)
{
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                        "VALUES (3103, 'Inativo', 0, 1, 1)"));
    // Three accounts for the leaf and activity rules: 33 becomes a parent in the next update, 34
    // is its child and can be chosen, and 35 is switched off further down.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO, CLASSIFICACAO) "
                        "VALUES (33, 1, 'Inativo', '3103', 1, '3.1.03'), (34, 1, 'Filha', '310301', 1, '3.1.03.01'), (35, 1, 'Inativa', '3105', 1, '3.1.05')"));
    exec(QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CODIGO_CONTA_PAI = 33 WHERE CODIGO_CONTA_CONTABIL = 34"));
    exec(QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET ATIVA = 0 WHERE CODIGO_CONTA_CONTABIL = 35"));
    exec(QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '3.1.02' WHERE CODIGO_CONTA_CONTABIL = 32"));
    exec(QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '3.1.01' WHERE CODIGO_CONTA_CONTABIL = 31"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (9, 'Graxaria', 0)"));
    // Removes a possible earlier employee 77 first, so that the insert with the connected user's
    // name does not meet a duplicate.
    exec(QStringLiteral("DELETE FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 77"));
    exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME) VALUES (77, :U)"), {{QStringLiteral("U"), c->user()}});
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (7, 77), (9, 77)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (3101, 1, 7, '3101')"));
    // Runs a look-up definition and lists its result column. The definition counts that column
    // from 1 and `codigos` from 0.
    const auto lista = [&](const PesquisaItem &p) { return codigos(c->query(p.sql, p.params), p.resultado - 1); };
    // Unified: the active financial items numbering a leaf account; the reference kind 1 of an invoice whose
    // related invoice's cost line carries 3102 keeps only that one.
    EXPECT_EQ(lista(pesquisaEmpenho(c->user(), true, 1)), (QStringList{"3101", "3102"}));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO) "
                        "VALUES (200, 1, 701, 4001, '1', 'F')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                        "VALUES (800, 200, 3102, 50)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, "
                        "NOTA_ENTRADA_RELACIONADA) VALUES (1, 100, 'E', 200)"));
    const ReferenciaNota referencia = referenciaDaNota(*c, 100);
    ASSERT_EQ(referencia.tipo, 1);
    EXPECT_EQ(lista(pesquisaEmpenho(c->user(), true, 1, referencia)), (QStringList{"3102"}));
    EXPECT_EQ(lista(pesquisaContaContabil(1, referencia)), (QStringList{"3102"}));
    // Classic: the company's items tied to a cost object of the user.
    EXPECT_EQ(lista(pesquisaEmpenho(c->user(), false, 1)), (QStringList{"3101"}));
    // A user without cost objects is offered nothing in the classic mode, even though the budget
    // item itself is active and tied to the company.
    EXPECT_TRUE(lista(pesquisaEmpenho(QStringLiteral("outro"), false, 1)).isEmpty());
    // Active accounts without children, by classification.
    EXPECT_EQ(lista(pesquisaContaContabil(1)), (QStringList{"3101", "3102", "310301"}));
    // Cost objects: active ones of the user; classic, tied to the budget item.
    EXPECT_EQ(lista(pesquisaObjetoCusto(c->user(), true, 3101, 1, ContaDoEmpenho{})), (QStringList{"7"}));
    // Object 7 is active and assigned to the user, but in the classic mode it is tied to budget
    // item 3101 only, so 3102 gets an empty list.
    EXPECT_EQ(lista(pesquisaObjetoCusto(c->user(), false, 3102, 1, ContaDoEmpenho{})), QStringList{});

    // The window (unified): the chosen budget item runs its exit, which fills the account's one cost object.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
    // The reference to invoice 200 has just been deleted. Without that the window would be limited
    // to 3102, and 3101 could not be chosen.
    QStringList empenhos;
    naJanela(janela.get(), [&] { janela->abre(); }, [&] {
        // The code is in the second column of this look-up, unlike the tax look-ups above, where
        // it is in the first.
        dialogosEscolhe(QStringLiteral("3101"), &empenhos, 2);
        qobject_cast<QToolButton *>(janela->b_empenho)->click();
        EXPECT_EQ(campo("CODIGO_EMPENHO").AsInteger(), 3101);
        EXPECT_EQ(campo("DESCRICAO_EMPENHO").AsString(), QStringLiteral("Manutenção"));
        EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO").AsInteger(), 7);
        janela->B_Sair->click();
    });
    EXPECT_EQ(empenhos, (QStringList{"3101", "3102"}));
    // Limited to invoice 100, because invoice 200 was given a cost line earlier in this test.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 100")), 0);
}

// The cost object is filled in only when there is exactly one to choose, as with account 31. With
// none or several and a cost centre, the field is released for the user. Without a cost centre, or
// without an account, it is cleared, even if the account has a cost object.
TEST(ObjetoCustoDaConta, ByCostCentreAndCostObjects)
{
    struct Caso
    {
        bool encontrada;
        int centro, objetos;
        ObjetoCustoConta esperado;
    };
    for (const Caso &k : {Caso{true, 1, 1, ObjetoCustoConta::Preenche}, {true, 1, 2, ObjetoCustoConta::Libera}, {true, 1, 0, ObjetoCustoConta::Libera},
                          {true, 0, 1, ObjetoCustoConta::Limpa}, {false, 0, 0, ObjetoCustoConta::Limpa}}) {
        ContaDoEmpenho conta;
        conta.encontrada = k.encontrada;
        conta.possuiCentroCusto = k.centro;
        conta.possuiObjetoCusto = k.objetos;
        EXPECT_EQ(objetoCustoDaConta(conta), k.esperado) << k.centro << "/" << k.objetos;
    }
}

} // namespace
