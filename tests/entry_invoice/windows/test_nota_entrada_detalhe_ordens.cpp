// The detail window's order groups offscreen, on the backend under test: the purchase-order grid and the
// refusal of a second order, the cattle-order and supply-order links made through their look-ups and
// removed after the question.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QToolButton>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 1001 (key 101, supplier 701) of the list fixture, already settling purchase order 2026/1 "OC-1"
// (account code 301, payment terms "30 DIAS"). Supply orders of a trip: 11 (code 101) and 12 (code 102) of
// supplier 701, 13 (code 103) of supplier 702. Cattle orders 21 (500.00) and 22 (0).
class DetalheOrdensTest : public test::DetalheNotaFixture
{
protected:
    // Seeds the rows the three tests rely on. Payment terms hang on a chain: order 2026/1 names
    // process 2026/1, which quotation 1 shares; supplier 701's entry in that quotation names
    // condition 5, "30 DIAS". Breaking one key of that chain would leave the terms asked for by
    // the grid test without a source.
    void dados() override
    {
        // The supply orders are inserted without SEQUENCIAL_NOTA_ENTRADA and the cattle orders
        // without a link row, so both groups start empty; only the purchase order is linked to key
        // 101 from the start.
        const QStringList linhas = {
            QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                           "CODIGO_EMPENHO, VALOR_TOTAL, ANO_PROCESSO, NUMERO_PROCESSO) VALUES (2026, 1, 'OC-1', 1, 701, 301, 150, 2026, 1)"),
            QStringLiteral("INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO) VALUES (5, '30 DIAS')"),
            QStringLiteral("INSERT INTO KORVA_MAT.COTACAO_COMPRA (ID_COTACAO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO) VALUES (1, 2026, 1)"),
            QStringLiteral("INSERT INTO KORVA_MAT.COTACAO_COMPRA_FORNECEDOR (ID_COTACAO_COMPRA_FORNECEDOR, ID_COTACAO_COMPRA, CODIGO_FORNECEDOR, "
                           "ID_CONDICAO_PAGAMENTO_COMPRA) VALUES (1, 1, 701, 5)"),
            QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                           "NUMERO_ORDEM_COMPRA) VALUES (1, 101, 2026, 1)"),
            QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, DATA_EMISSAO) VALUES (9, NULL)"),
            QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, "
                           "CODIGO_FORNECEDOR) VALUES (11, 9, 101, 701)"),
            QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, "
                           "CODIGO_FORNECEDOR) VALUES (12, 9, 102, 701)"),
            QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, "
                           "CODIGO_FORNECEDOR) VALUES (13, 9, 103, 702)"),
            QStringLiteral("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL) VALUES (21, 500)"),
            QStringLiteral("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL) VALUES (22, 0)"),
        };
        for (const QString &l : linhas)
            host->execute(l);
    }
    // Runs `passo` in the detail window of invoice 1001, opened by the list's Change; closed unsaved.
    void naNota(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        // The list's own query decides which invoice the Change button opens, so the cursor has to
        // stand on 1001 before the click.
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        for (q.First(); !q.Eof() && !achou; q.Next())
            achou = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == 1001;
        // Leaves the helper before the window opens, so `passo` does not run on some other
        // invoice.
        ASSERT_TRUE(achou);
        // The loop runs Next once more after the match and only then tests `achou`, which leaves
        // the cursor one row past 1001; this steps back onto it.
        q.Prior();
        int vistas = 0;
        // Armed before the click, because the modal window opens and closes within click().
        test::onModal(
            [&](QWidget *) {
                passo(detalhe);
                // A failed ASSERT inside `passo` returns from `passo` alone, so this still runs
                // and closes the window. The test skips the close when the step has already closed
                // it.
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        // Without this count a window that never opened would let the test pass with none of its
        // checks made.
        EXPECT_EQ(vistas, 1);
    }
    // Answers the next look-up with the row whose first column is `escolha` (0: cancel), noting what it offered.
    void escolheNaPesquisa(int escolha, QList<int> *oferecidas)
    {
        // The choice and the list pointer are captured by value since the handler runs after this
        // helper has returned. The list itself must outlive the click that opens the look-up.
        test::onModal([escolha, oferecidas](QWidget *modal) {
            auto *pesquisa = qobject_cast<forms::TF_PesquisaGlobal5 *>(modal);
            ASSERT_NE(pesquisa, nullptr);
            dataset::Query &q = *pesquisa->Query;
            // Collects every offered row before choosing, so a cancelled look-up reports its offer
            // too. Rows are appended, so a caller that reuses the list has to clear it first.
            for (q.First(); !q.Eof(); q.Next())
                *oferecidas << q.Fields(0).Value().toInt();
            if (escolha == 0) {
                pesquisa->reject();
                return;
            }
            // A second pass leaves the cursor on the wanted row, which is the one OK confirms. For
            // 102 among 101 and 102 it stops on the second row.
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(0).Value().toInt() == escolha)
                    break;
            pesquisa->B_OK->click();
        });
    }
    // Reads straight from the database, so the checks see what was stored and not what the
    // window's datasets hold.
    QVariant valor(const QString &sql) { return host->scalar(sql); }

};

TEST_F(DetalheOrdensTest, PurchaseOrderGridShowsTheLinkAndASecondOrderIsRefusedBeforeTheDialog)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        // Taken through the grid's data source, so the test covers the rows the user sees in the
        // grid.
        dataset::DataSet *oc = d->view_OC->DataSource()->DataSet();
        ASSERT_NE(oc, nullptr);
        ASSERT_EQ(oc->RecordCount(), 1);
        EXPECT_EQ(oc->FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsInteger(), 301);
        EXPECT_EQ(oc->FieldByName(QStringLiteral("PRAZO_PAGAMENTO")).AsString(), QStringLiteral("30 DIAS"));
        // The company's parameters allow one order per invoice (no row reads as 0).
        ASSERT_TRUE(d->b_add_ordem->isEnabled());
        // The expected text and its answer are queued before the click. The text being used up,
        // checked by pending() below, shows that the refusal came; no look-up handler is armed
        // here.
        dialogs->answer(core::mrOk, QStringLiteral("Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de "
                                                   "Compra para a mesma nota fiscal. Por favor verifique."));
        d->b_add_ordem->click();
        EXPECT_EQ(dialogs->pending(), 0);
        // Counts the whole table without a filter: the single row is the seeded link, so the
        // refused click added none.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE")).toInt(), 1);
    });
}

TEST_F(DetalheOrdensTest, SupplyOrderLinkedFromTheSuppliersOpenOrdersAndUnlinkedAfterTheQuestion)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->btnAdicionaOrdemAbastecimento->isEnabled());
        EXPECT_EQ(d->Q_OrdemAbastecimento->RecordCount(), 0);
        QList<int> oferecidas;
        // 102 is the second row offered, so the link can only be right if the look-up honours the
        // chosen row and not just the first.
        escolheNaPesquisa(102, &oferecidas);
        d->btnAdicionaOrdemAbastecimento->click();
        EXPECT_EQ(oferecidas, (QList<int>{101, 102})) << "only supplier 701's orders";
        // The link is a column of the order's own row, holding the invoice key 101 and not the
        // number 1001. Row 12 is the one with order code 102.
        EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO WHERE ID_CTE_VIAGEM_ABASTECIMENTO = 12")).toInt(), 101);
        ASSERT_EQ(d->Q_OrdemAbastecimento->RecordCount(), 1);
        // DisplayText gives the formatted value, padded to five digits: 102 shows as "00102".
        EXPECT_EQ(d->Q_OrdemAbastecimento->FieldByName(QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO")).DisplayText(), QStringLiteral("00102"));

        // A cancelled look-up links nothing; the linked order is no longer offered.
        oferecidas.clear();
        escolheNaPesquisa(0, &oferecidas);
        d->btnAdicionaOrdemAbastecimento->click();
        EXPECT_EQ(oferecidas, (QList<int>{101}));
        EXPECT_EQ(d->Q_OrdemAbastecimento->RecordCount(), 1);

        // Answering No first proves that the question guards the removal; the same click with Yes
        // then removes the link.
        dialogs->answer(core::mrNo, QStringLiteral("Deseja remover a Ordem de Abastecimento selecionada?"));
        d->btnExcluiOrdemAbastecimento->click();
        EXPECT_EQ(d->Q_OrdemAbastecimento->RecordCount(), 1);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja remover a Ordem de Abastecimento selecionada?"));
        d->btnExcluiOrdemAbastecimento->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(d->Q_OrdemAbastecimento->RecordCount(), 0);
        // Unlinking has to leave null in the column; a 0 would fail here.
        EXPECT_TRUE(valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO WHERE ID_CTE_VIAGEM_ABASTECIMENTO = 12")).isNull());
    });
}

TEST_F(DetalheOrdensTest, CattleOrderLinkedThroughTheLookUpAndRemovedAfterTheQuestion)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->btnAdicionaOc->isEnabled());
        QList<int> oferecidas;
        // Order 22 has a total of 0 and must not appear in the offer, which leaves 21 (500.00)
        // alone.
        escolheNaPesquisa(21, &oferecidas);
        d->btnAdicionaOc->click();
        EXPECT_EQ(oferecidas, (QList<int>{21})) << "an order without value is not offered";
        ASSERT_EQ(d->qryOrdCompAnimais->RecordCount(), 1);
        EXPECT_EQ(d->qryOrdCompAnimais->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).AsInteger(), 21);
        // Unlike a supply order, a cattle order is linked by a row of its own in a link table, so
        // linking and removing are checked by counting rows.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toInt(), 1);

        dialogs->answer(core::mrNo, QStringLiteral("Deseja excluir registro?"));
        d->btnExcluiOc->click();
        EXPECT_EQ(d->qryOrdCompAnimais->RecordCount(), 1);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        d->btnExcluiOc->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(d->qryOrdCompAnimais->RecordCount(), 0);
        // No filter by invoice here: the table must be empty, so a link row left under another key
        // would fail too.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO")).toInt(), 0);
    });
}

} // namespace
