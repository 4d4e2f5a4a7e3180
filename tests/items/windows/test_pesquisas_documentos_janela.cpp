// The referenced-documents dialog's look-up buttons offscreen on the backend under test: the chosen
// document fills the tab, a cancelled look-up empties the edit.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"
#include "tests/items/core/DocumentosFixture.h"
#include "tests/support/OnModal.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// The fixture's documents, reached by the look-ups as the module's "Data_Base".
class PesquisasJanela : public test::DocumentosFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because conn() is attached below.
        DocumentosFixture::SetUp();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(&conn());
    }
    void TearDown() override
    {
        // `database` holds a pointer to the fixture's connection, so it is released before the
        // base takes the fixture down.
        database.reset();
        DocumentosFixture::TearDown();
    }
    std::unique_ptr<db::Database> database;
};

// Answers the next look-up with the row whose first column reads `escolha` (empty: cancels it) and
// returns what it listed in that column.
QStringList respondePesquisa(const QString &escolha, int *vistas)
{
    auto listados = std::make_shared<QStringList>();
    // The lambda runs at a later click, after this function has returned. It therefore captures
    // the list's shared pointer and the choice by value, while `vistas` must point to a counter
    // that the caller keeps alive.
    test::onModal(
        [listados, escolha](QWidget *modal) {
            auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(modal);
            // The cast gives null for a modal of another class, and the ASSERT then leaves the
            // lambda before the pointer is used.
            ASSERT_NE(p, nullptr);
            dataset::Query &q = *p->Query;
            for (q.First(); !q.Eof(); q.Next())
                *listados << q.Fields(0).Value().toString();
            // Cancelling returns early, so B_OK is not clicked on a look-up that has already been
            // rejected.
            if (escolha.isEmpty()) {
                p->reject();
                return;
            }
            // The empty body is intended: the loop stops with the query on the first matching row,
            // and B_OK takes the current row.
            for (q.First(); !q.Eof() && q.Fields(0).Value().toString() != escolha; q.Next()) {
            }
            p->B_OK->click();
        },
        vistas);
    return *listados;
}

TEST_F(PesquisasJanela, TheCteLookUpFillsTheTabAndACancelledOneEmptiesTheEdit)
{
    // Turns any message dialog into a test failure. It has to stay in scope for the whole test.
    core::DialogScript dialogos{[](const QString &d) { ADD_FAILURE() << "dialog: " << d.toStdString(); }};
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo janela(conn(), referenciadora("CT"));
    janela.FormShow();
    janela.PageControl1->setCurrentWidget(janela.tsCte);
    int vistas = 0;
    respondePesquisa(QStringLiteral("9"), &vistas);
    janela.b_pesquisaCte->click();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(janela.edit(QStringLiteral("ID_CTE"))->text(), QStringLiteral("9"));
    // Only 9 was chosen; 7788 is the number of that same document, so the look-up fills more than
    // the key.
    EXPECT_EQ(janela.edit(QStringLiteral("NUMERO_DOCUMENTO"))->text(), QStringLiteral("7788"));

    respondePesquisa(QString(), &vistas);
    janela.b_pesquisaCte->click();
    // The counter is not reset between look-ups, so the second one brings it to 2. The edits were
    // full when it opened, which means that the cancel is what emptied them.
    EXPECT_EQ(vistas, 2);
    EXPECT_TRUE(janela.edit(QStringLiteral("ID_CTE"))->text().isEmpty());
    EXPECT_TRUE(janela.edit(QStringLiteral("NUMERO_DOCUMENTO"))->text().isEmpty());
}

TEST_F(PesquisasJanela, TheEntryInvoiceLookUpSetsTheChosenInvoice)
{
    core::DialogScript dialogos{[](const QString &d) { ADD_FAILURE() << "dialog: " << d.toStdString(); }};
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo janela(conn(), referenciadora("NE"));
    janela.FormShow();
    janela.PageControl1->setCurrentWidget(janela.tsNotaEntrada);
    int vistas = 0;
    respondePesquisa(QStringLiteral("4400"), &vistas);
    janela.b_pesquisaNotaEntrada->click();
    EXPECT_EQ(vistas, 1);
    // The row is found by 4400, its first column, yet the window keeps 101. The value listed first
    // is thus not the key that the dialog stores.
    EXPECT_EQ(janela.nota_entrada_relacionada.toInt(), 101);
    EXPECT_EQ(janela.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("Transportes Rio Claro"));
}

} // namespace
