/*
 * Opens the manifest history dialog from the invoice list and checks which rows of
 * HISTORICO_MANIFESTO it shows. Both tests follow the same order: select the invoices tab, move
 * the list's query to an invoice, register a callback through `onModal`, then run the button's
 * handler. The checks on the dialog sit in that callback, which ends by rejecting it. The callback
 * has to be registered before the handler runs, because it inspects the dialog while that is open.
 */
#include "entry_invoice/windows/U_HistoricoManifesto.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// The list window's "MDe" button on its invoices tab: the history of the current invoice's key (invoice 101
// holds kChave101 with two events; another key has one), with "&Sincronizar" shown.
class HistoricoListaTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        // Rows 1 and 2 share one key and row 3 has another, so a history read without the key
        // filter would count 3 rows where the first test expects 2.
        const struct
        {
            int id;
            QString chave;
            QDateTime data;
            const char *evento;
        } eventos[] = {{1, test::kChave101, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), "2"},
                       {2, test::kChave101, QDateTime(QDate(2026, 3, 12), QTime(15, 30)), "1"},
                       {3, test::kChave109, QDateTime(QDate(2026, 3, 11), QTime(8, 0)), "2"}};
        for (const auto &e : eventos)
            host->execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, USUARIO) "
                                         "VALUES (:I, :K, :D, :E, 'COMPRAS')"),
                          {{QStringLiteral("I"), e.id}, {QStringLiteral("K"), e.chave}, {QStringLiteral("D"), e.data}, {QStringLiteral("E"), QString::fromLatin1(e.evento)}});
    }

    // Moves the list to the invoice numbered `numero`.
    void vaiParaNota(qint64 numero)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        // Returning on the match leaves the query's cursor on that row, which makes it the current
        // invoice for the button.
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == numero)
                return;
        // Records a failure without stopping the test, so the caller still runs on after an
        // invoice is not found.
        ADD_FAILURE() << "invoice " << numero << " not listed";
    }
};

TEST_F(HistoricoListaTest, TheInvoicesTabShowsTheCurrentInvoicesHistoryWithSynchronise)
{
    lista->pgPrincipal->setCurrentWidget(lista->tsNotasEntrada);
    vaiParaNota(1001);
    // Without this count the test would pass if no dialog opened, since the other expectations run
    // only inside the callback.
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *h = qobject_cast<TF_HistoricoManifesto *>(w);
            // A failed ASSERT returns from the lambda only, here before `h` is dereferenced.
            ASSERT_NE(h, nullptr);
            EXPECT_FALSE(h->B_Grava->isHidden());
            EXPECT_EQ(h->B_Grava->text(), QStringLiteral("&Sincronizar"));
            // Newest first: the confirmation of 12/03, then the awareness of 10/03; the other key's event is not listed.
            dataset::Query &q = *h->Q_Historico;
            ASSERT_EQ(q.RecordCount(), 2);
            q.First();
            EXPECT_EQ(q.FieldByName(QStringLiteral("ID_HISTORICO_MANIFESTO")).AsInteger(), 2);
            EXPECT_EQ(q.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), test::kChave101);
            // "&Sincronizar" reads the same key again, with what was recorded meanwhile.
            host->execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO) "
                                         "VALUES (4, :K, :D, '3')"),
                          {{QStringLiteral("K"), test::kChave101}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, 13), QTime(10, 0))}});
            h->B_Grava->click();
            EXPECT_EQ(h->chave, test::kChave101);
            // The two seeded rows plus row 4 just inserted; 4 would mean the other key's event had
            // slipped in.
            EXPECT_EQ(h->Q_Historico->RecordCount(), 3);
            h->reject();
        },
        &vistas);
    lista->cxEditRepository1ButtonItem1PropertiesButtonClick();
    EXPECT_EQ(vistas, 1);
}

// The dialog still opens, but none of the three seeded rows may appear: an absent key must match
// nothing rather than lift the filter.
TEST_F(HistoricoListaTest, AnInvoiceWithoutKeyShowsAnEmptyHistory)
{
    lista->pgPrincipal->setCurrentWidget(lista->tsNotasEntrada);
    vaiParaNota(1002);
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *h = qobject_cast<TF_HistoricoManifesto *>(w);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->Q_Historico->RecordCount(), 0);
            h->reject();
        },
        &vistas);
    lista->cxEditRepository1ButtonItem1PropertiesButtonClick();
    EXPECT_EQ(vistas, 1);
}

} // namespace
