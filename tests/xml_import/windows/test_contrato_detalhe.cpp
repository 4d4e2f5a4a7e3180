/*
 * Opens the invoice detail window on an invoice tied to an expense contract and checks whether the
 * instalment chosen in the import is filled in. The rows come from dados(), the choice is left in
 * the list window's v_numero_titulo, and vNotaImportadaXML decides whether AlteraRegistro uses it.
 * The window is modal, so its watcher is armed before AlteraRegistro and does the checks while the
 * record is still being edited.
 */
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 101 (open, supplier 701, category 1 asking for an expense contract) tied to contract 10, whose open
// instalment C10-1 (title 5001) is 1,500.00 due 10/04/2026; the import chose that instalment.
class ContratoDetalheTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (10, 'MANUTENCAO', 701)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, ID_CONTRATO, NUMERO_TITULO, DATA_VENCIMENTO, "
                                     "VALOR, ORIGEM) VALUES (5001, 1, 10, 'C10-1', :V, 1500.00, 'T')"),
                      {{QStringLiteral("V"), QDateTime(QDate(2026, 4, 10), QTime(0, 0))}});
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_CONTRATO = 10 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    }
    void TearDown() override
    {
        // The flag outlives the fixture; left true, it would carry over into the next test's
        // AlteraRegistro.
        vNotaImportadaXML = false;
        DetalheNotaFixture::TearDown();
    }
};

TEST_F(ContratoDetalheTest, AnInvoiceTheImportJustCreatedTakesTheChosenInstalment)
{
    const struct
    {
        const char *titulo;
        bool importada;
        // Null values mean the title number must stay null, although v_numero_titulo holds C10-1
        // in both cases.
        QVariant numero, sequencial;
    } casos[] = {{"just imported", true, QStringLiteral("C10-1"), 5001}, {"opened otherwise", false, QVariant(), QVariant()}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        lista->v_numero_titulo = QStringLiteral("C10-1");
        dataset::Query &q = *lista->Q_Nota_Entrada;
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 101));
        vNotaImportadaXML = c.importada;
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                EXPECT_EQ(w, detalhe);
                EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).Value().isNull(), c.numero.isNull());
                if (!c.numero.isNull()) {
                    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), c.numero.toString());
                    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), c.sequencial.toInt());
                    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TITULO")).Value().toDouble(), 1500.00);
                    EXPECT_EQ(q.FieldByName(QStringLiteral("VENCIMENTO_PARCELA")).Value().toDate(), QDate(2026, 4, 10));
                }
                // Ends the modal window, which lets AlteraRegistro return to the test.
                detalhe->done(0);
            },
            &vistas);
        detalhe->AlteraRegistro(q);
        EXPECT_EQ(vistas, 1);
        // Both cases share this query, so an edit left open would reach the next Locate.
        if (q.State() == dataset::dsEdit)
            q.Cancel();
    }
}

} // namespace
