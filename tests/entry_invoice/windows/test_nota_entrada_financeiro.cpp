/*
 * Drives the finance tab of an invoice's detail window and checks the payable titles and cost
 * distribution it leaves in the database. Each test first shapes the seeded rows with SQL, since
 * the window has to open on finished data, then opens invoice 1001 through `abre`, switches to the
 * tab and clicks or just looks. Dialog answers are queued ahead of the click that raises them, and
 * pending() tells whether they were used up. Results are read back over the `host` connection as
 * well as from the window's datasets, so a change that is only on screen does not pass. The list's
 * invoice query is shared with the detail window, which lets a test edit the invoice from outside.
 */
#include "entry_invoice/core/ParcelasNota.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QToolButton>

#include <functional>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// The module over the invoices of NotaEntradaFixture.h; invoice 1001 (key 101) carries three payable
// titles of its own, as the automatic freight instalments leave them, and a line of distribution.
class FinanceiroNotaTest : public test::DetalheNotaFixture
{
protected:
    // Runs before a test's own changes, which delete or extend these rows. Titles 9001 to 9003
    // fall due 30, 60 and 90 days after 10/03/2026, that is on 09/04, 09/05 and 08/06, and their 3
    // x 67.00 make up the invoice's 201.00.
    void dados() override
    {
        for (int t : {1, 2, 3})
            host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA, "
                                         "VALOR, ORIGEM, DATA_VENCIMENTO) VALUES (:T, 1, 701, 101, 67.00, 'M', :D)"),
                          {{QStringLiteral("T"), 9000 + t}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, 10).addDays(30 * t), QTime(0, 0))}});
        // One line worth the whole invoice, with origin 'M', the mark of a line entered by the
        // clerk; generated lines carry 'A'.
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ORIGEM) "
                                     "VALUES (1, 101, 3001, 201.00, 'M')"));
        // Ties the connected database user to an employee whose flag for deleting financial
        // distribution is on.
        host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_DISTRIB_FIN) VALUES (1, 'CLERK', :U, 1)"),
                      {{QStringLiteral("U"), host->user()}});
    }
    // Freight invoice: the carrier of supplier 701's entity has an instalment rule and the company closes
    // freight financially.
    void deFrete()
    {
        // No WHERE: every category becomes a freight one, so this applies to all invoices that
        // have a category. Call it before `abre`, so that the window opens on freight data.
        host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1"));
        // Inserts the configuration row. A test that needs other settings next to these should
        // update this row and not insert a second one.
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)"));
        // The rule has no instalments yet; a test that generates titles adds them under rule 4.
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_REGRAS (ID_TRANSP_PARAMETROS_REGRAS, DESCRICAO) VALUES (4, 'TRES VEZES')"));
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, ID_TRANSP_PARAMETROS_REGRAS) VALUES (8, 50, 4)"));
    }
    void abre(qint64 numero, const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        naDetalheDaNota(numero, passo);
    }
    // Counts stored titles by the invoice key 101, independently of what the grid has loaded.
    int titulos() { return host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toInt(); }

};

TEST_F(FinanceiroNotaTest, RemovingOneTitleOfAFreightInvoiceAsksBeforeAllGo)
{
    deFrete();
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        // The finance datasets are checked only after this switch, as a user would reach them.
        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 3);
        EXPECT_EQ(d->Q_DistribuicaoCusto->RecordCount(), 1);
        ASSERT_TRUE(d->b_exclui_titulo->isEnabled());
        // With No all three titles stay; with Yes a single click on one title takes all three,
        // which is what the question warns of.
        dialogs->answer(core::mrNo, kPerguntaExcluiTitulosFrete);
        d->b_exclui_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(titulos(), 3);
        dialogs->answer(core::mrYes, kPerguntaExcluiTitulosFrete);
        d->b_exclui_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(titulos(), 0);
        EXPECT_TRUE(d->Q_Titulo_Pagar->IsEmpty());
    });
}

// Invoice 1001 of 201.00 (100.00 + its key) with nothing paid: the carrier's rule of 50 % at 30 days and the rest
// at 60 gives 100.50 and 100.50; the receivable already offset against the invoice is offset against the last.
TEST_F(FinanceiroNotaTest, TheInstalmentActionOfAFreightInvoiceMakesTheCarriersInstalments)
{
    deFrete();
    // Removes the three seeded titles, so the two counted later can only come from the button.
    host->execute(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR"));
    // Two instalments of 50 % under the carrier's rule 4: 201.00 x 50 % = 100.50 at 30 days, and
    // the remaining 100.50 at 60.
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                                 "PERCENTUAL, DIAS_VENCIMENTO) VALUES (1, 4, 1, 50, 30)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                                 "PERCENTUAL, DIAS_VENCIMENTO) VALUES (2, 4, 2, 50, 60)"));
    // Title kind 5 is paired with the connected user here and set on the category in the next
    // statement; the two numbers must match.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (5, :U)"), {{QStringLiteral("U"), host->user()}});
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 5"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, UTILIZA_COMPENSACAO_FINANCEIRA) VALUES (1, 1, 1)"));
    // The offset names receivable 77 but no payable yet. The generated title's key is expected to
    // be filled in on this row.
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER) VALUES (101, 77)"));
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        ASSERT_TRUE(d->b_adiciona_titulo->isEnabled());
        d->b_adiciona_titulo->click();
        EXPECT_EQ(d->Q_Titulo_Pagar->RecordCount(), 2);
    });
    // Ordered by due date, so row 1 is the later instalment, whose key the offset check below
    // uses.
    const db::ResultSet r =
        host->query(QStringLiteral("SELECT VALOR, SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 101 ORDER BY DATA_VENCIMENTO"));
    // Stops the test before rows 0 and 1 are read if fewer were made.
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 100.50);
    EXPECT_DOUBLE_EQ(r.value(1, 0).toDouble(), 100.50);
    // Looks for the last instalment's key; an offset tied to the first would give 0.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                           {{QStringLiteral("T"), r.value(1, 1)}})
                  .toInt(),
              1);
}

TEST_F(FinanceiroNotaTest, AFailedSaveBeforeChangingALineKeepsTheChangesAndShowsTheError)
{
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        ASSERT_EQ(d->Q_DistribuicaoCusto->RecordCount(), 1);
        dataset::Query &q = *lista->Q_Nota_Entrada;
        // Edits the invoice through the list's query while the detail window is open on it. The
        // new series is the change to be kept, and the cleared supplier is what makes the save
        // fail.
        q.FieldByName(QStringLiteral("SERIE")).SetValue(QStringLiteral("7"));
        q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
        dialogs->answer(core::mrOk, QStringLiteral("Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada"));
        // Changing a line saves the invoice first, so the missing supplier is reported by this
        // click.
        d->b_ModificaCusto->click();
        EXPECT_EQ(dialogs->pending(), 0);
        // Three checks belong together: the typed series is still there, the record is still being
        // edited, and the stored series is still "1". A cancelled edit would fail the first, a
        // partial save the last.
        EXPECT_EQ(q.FieldByName(QStringLiteral("SERIE")).AsString(), QStringLiteral("7"));
        EXPECT_TRUE(q.State() == dataset::dsEdit);
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(), QStringLiteral("1"));
    });
}

} // namespace

// "Financeiro" of a freight invoice makes its distribution from the invoices it carried. Invoice 1001 of 201.00
// carried 1004 (commitment 3001 0.50, 3002 2.00) and 1006 (3001 0.50, 3003 4.00): the commitments weigh 1, 2
// and 4 of 7, so 20100 cents give 2871 (2871.43), 5743 (5742.86) and the last the rest, 11486: 28.71, 57.43
// and 114.86, adding up to the invoice. The clerk's
// own line keeps the invoice as it is; the automatic lines of an earlier visit are made again, not added to;
// without a cost-system date, or with one after the entry date, nothing is generated.
TEST_F(FinanceiroNotaTest, TheFinanceTabMakesAFreightInvoicesDistributionFromTheInvoicesItCarried)
{
    host->execute(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR"));
    // Keys 104 and 106 are invoices 1004 and 1006, carried by 101. Only the first element names
    // its type; the second takes it from there.
    for (auto [id, nota] : {std::pair{1, 104}, {2, 106}})
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA) "
                                     "VALUES (:I, 101, :N)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("N"), nota}});
    // Commitment 3001 appears on both carried invoices, so its 0.50 and 0.50 must merge into one
    // line of weight 1. The ids start at 11 to keep clear of the seeded line's id 1.
    for (auto [id, nota, empenho, valor] : {std::tuple{11, 104, 3001, 0.5}, {12, 104, 3002, 2.0}, {13, 106, 3001, 0.5}, {14, 106, 3003, 4.0}})
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ORIGEM) "
                                     "VALUES (:I, :N, :E, :V, 'M')"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("N"), nota}, {QStringLiteral("E"), empenho}, {QStringLiteral("V"), valor}});
    // Turns each stored line into text such as "3001 28.71 A". Two fixed decimals avoid comparing
    // floating-point values, and the origin letter tells generated lines from the clerk's.
    const auto linhas = [&] {
        QStringList l;
        const db::ResultSet r = host->query(QStringLiteral("SELECT CODIGO_EMPENHO, VALOR, ORIGEM FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 101 "
                                                           "ORDER BY CODIGO_EMPENHO"));
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, 0).toString() + QLatin1Char(' ') + QString::number(r.value(i, 1).toDouble(), 'f', 2) + QLatin1Char(' ') + r.value(i, 2).toString();
        return l;
    };
    // Opening the tab is the whole action: generation happens on the visit, with no button
    // pressed. The argument is the number of lines the grid must then show.
    const auto visita = [&](int linhasNaGrade) {
        abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            d->PageControl1->setCurrentWidget(d->TabSheetCusto);
            EXPECT_EQ(d->Q_DistribuicaoCusto->RecordCount(), linhasNaGrade);
        });
    };
    const QStringList geradas{QStringLiteral("3001 28.71 A"), QStringLiteral("3002 57.43 A"), QStringLiteral("3003 114.86 A")};

    // The clerk's line (201.00, from the fixture) stays alone.
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (DATA_SISTEMA_CUSTO_NE) VALUES (:D)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    // The cost-system date, 01/01/2026, lies before the entry date and would allow generation, so
    // it is the clerk's line alone that holds it back.
    visita(1);
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("3001 201.00 M")});

    // Without it, the carried invoices' commitments in proportion; twice gives the same three lines.
    host->execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    visita(3);
    EXPECT_EQ(linhas(), geradas);
    // Spoils the generated amounts on purpose. A visit that left the lines alone would show 1.00,
    // and one that added to them would show six lines; only making them again restores the three
    // expected ones.
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_CUSTO SET VALOR = 1.00 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    visita(3);
    EXPECT_EQ(linhas(), geradas);

    // A cost-system date after the entry date (10/03/2026), or none: nothing is made.
    for (const QVariant &data : {QVariant(QDateTime(QDate(2026, 3, 11), QTime(0, 0))), QVariant()}) {
        // Names the date in a failure message, since both cases share the same checks; the null
        // case prints as empty text.
        SCOPED_TRACE(data.toString().toStdString());
        // Clears the lines left by the earlier visits, so an empty result speaks for this date
        // alone.
        host->execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        // The configuration row already exists, so it is updated; the empty QVariant stores NULL.
        // The other case, 11/03/2026, is just one day past the entry date.
        host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D"), {{QStringLiteral("D"), data}});
        visita(0);
        EXPECT_TRUE(linhas().isEmpty());
    }
}
