// The detail window's related-document, attachment, invoice and bulletin lists offscreen, on the
// backend under test: what the grids show of the stored rows, and what their buttons change.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "globals/AnexoTemporario.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QToolButton>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 1001 (key 101, total 201.00) of the list fixture with one related row, its own attachment and
// one of its title, three sales-order invoice links and a linked bulletin worth 34.00.
class DetalheDocumentosTest : public test::DetalheNotaFixture
{
protected:
    // Rows are chosen so that the tests' numbers follow from them. The three invoice links add up
    // to 150 + 60 + 10 = 220, above the invoice total of 201.00, and dropping the 10.00 link still
    // leaves 210, so the sum error can be provoked by a delete. The bulletin item is 17 at 2, the
    // 34.00 taken off later.
    void dados() override
    {
        // The order matters wherever the backend enforces references: a parent row comes before
        // the rows that name it, such as title 500 before its attachment 7, sales order 3 before
        // its invoices, and bulletin 41 before its item.
        const QStringList linhas = {
            QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, NUMERO_DOCUMENTO) VALUES (1, 101, 'I', '77')"),
            QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, SEQUENCIAL_NOTA_ENTRADA) VALUES (500, '1001/1', 101)"),
            QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) VALUES (7, 500, 'Boleto', 'boleto.pdf')"),
            QStringLiteral("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, CODIGO_EMPRESA) VALUES (3, 'Exportação', 1)"),
            QStringLiteral("INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (31, 'INV-31', 3)"),
            QStringLiteral("INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (32, 'INV-32', 3)"),
            QStringLiteral("INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (33, 'INV-33', 3)"),
            QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) VALUES (1, 101, 31, 150)"),
            QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) VALUES (2, 101, 32, 60)"),
            QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) VALUES (3, 101, 33, 10)"),
            QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA) VALUES (1, 'KG')"),
            QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (301, 1, 81001, 61, 801)"),
            QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, OPERACAO, "
                           "SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA) VALUES (41, 1, 801, 61, 'P', 101, 1)"),
            QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, PESO, "
                           "VALOR_UNITARIO) VALUES (1, 41, 1, 17, 2)"),
        };
        for (const QString &l : linhas)
            host->execute(l);
        // The explicit length is needed because the content holds a zero byte: built from the bare
        // literal, the array would stop after the first 9 bytes. Counted out, it is 8 for the
        // header, 1 line feed, 3 binary bytes and 4 for the closing text, 16 in all. Change the
        // literal and the count together.
        conteudo = QByteArray("%PDF-1.4\n\0\x01\xff fim", 16);
        // The content is bound as a parameter since its binary bytes cannot be written into the
        // SQL text. The stored name carries parent-directory parts on purpose; the opening test
        // looks at the path that results from it.
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, NOME_ARQUIVO, ARQUIVO) "
                                     "VALUES (5, 101, 'Contrato', '../../contrato.pdf', :A)"),
                      {{QStringLiteral("A"), conteudo}});
        // The replacement viewer records each path and reports success, so no external program
        // starts. It captures this fixture, which is why the previous viewer is kept and must be
        // put back before the fixture is destroyed.
        anterior = globals::SetVisualizadorArquivo([this](const QString &c) {
            abertos << c;
            return true;
        });
    }
    void TearDown() override
    {
        // Restored before the base teardown, so that nothing run from there on can reach the
        // lambda tied to this fixture.
        globals::SetVisualizadorArquivo(anterior);
        DetalheNotaFixture::TearDown();
    }
    // Runs `passo` in the detail window of invoice 1001, opened by the list's Change; closed unsaved.
    void naNota(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        naDetalheDaNota(1001, passo);
    }
    // Leaves the query on the first row of the given kind, which the buttons and the open click
    // then act on. When no row matches it returns false with the cursor at the end, so callers
    // assert the result before going on.
    bool vaiParaAnexo(dataset::Query *q, const char *tipo)
    {
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String(tipo))
                return true;
        return false;
    }
    // Reads the table through the connection, so a test can tell a stored change from one that
    // shows just in the window's lists.
    QVariant valor(const QString &sql) { return host->scalar(sql); }

    QByteArray conteudo;
    QStringList abertos;
    // The viewer in place before the test, held for TearDown.
    globals::VisualizadorArquivo anterior;
};

TEST_F(DetalheDocumentosTest, TheListsShowTheInvoicesRowsAndTheAttachmentOpensByteIdentical)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_EQ(d->q_DocumentosRelacionados->RecordCount(), 1);
        // The row is stored as 'I'; the list shows the description instead of the code.
        EXPECT_EQ(d->q_DocumentosRelacionados->FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("Inconsistência"));
        EXPECT_FALSE(d->dbcomboTipo->isEnabled()); // one kind while rows exist
        EXPECT_EQ(d->Q_NotaEntradaInvoice->RecordCount(), 3);
        EXPECT_DOUBLE_EQ(d->valor_total_invoice.toDouble(), 220);
        EXPECT_EQ(d->Q_BO->RecordCount(), 1);
        // One is the invoice's own attachment, the other belongs to title 500, which is linked to
        // the invoice.
        EXPECT_EQ(d->Q_NotaEntradaAnexos->RecordCount(), 2);

        // The title's attachment cannot be changed here; the invoice's own can, and opens from a private copy.
        ASSERT_TRUE(vaiParaAnexo(d->Q_NotaEntradaAnexos, "T"));
        EXPECT_FALSE(d->B_ModificaAnexos->isEnabled());
        EXPECT_FALSE(d->B_ExcluiAnexos->isEnabled());
        ASSERT_TRUE(vaiParaAnexo(d->Q_NotaEntradaAnexos, "N"));
        EXPECT_TRUE(d->B_ModificaAnexos->isEnabled());
        d->cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
        // A fatal check, because the lines below index the first path.
        ASSERT_EQ(abertos.size(), 1);
        EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("/contrato.pdf")));
        EXPECT_TRUE(abertos[0].contains(QStringLiteral("korva-anexo-")));
        QFile f(abertos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conteudo);
    });
}

TEST_F(DetalheDocumentosTest, DeletingARelatedRowAndAnAttachmentAsksAndFreesTheKind)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        // Refusing comes first: the row must survive a No before the same click with a Yes removes
        // it.
        dialogs->answer(core::mrNo, QStringLiteral("Confirma exclusão do registro?"));
        d->b_delDocumentosRelacionados->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS")).toInt(), 1);
        dialogs->answer(core::mrYes, QStringLiteral("Confirma exclusão do registro?"));
        d->b_delDocumentosRelacionados->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS")).toInt(), 0);
        // With the last related row gone the kind can be chosen again.
        EXPECT_TRUE(d->dbcomboTipo->isEnabled());

        ASSERT_TRUE(vaiParaAnexo(d->Q_NotaEntradaAnexos, "N"));
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        d->B_ExcluiAnexos->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS")).toInt(), 0);
        EXPECT_EQ(d->Q_NotaEntradaAnexos->RecordCount(), 1); // the title's stays
        EXPECT_EQ(dialogs->pending(), 0);
    });
}

TEST_F(DetalheDocumentosTest, InvoiceLinksStillAboveTheTotalAfterADeleteAreToldWithTheSumError)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dataset::Query *q = d->Q_NotaEntradaInvoice;
        // The empty body is intended: the loop just moves the cursor to the 10.00 link, the row
        // the delete button will take. The end is tested first, so no field is read past the last
        // row.
        for (q->First(); !q->Eof() && q->FieldByName(QStringLiteral("ID_INVOICE")).AsInteger() != 33; q->Next()) {
        }
        // Both answers are queued before the click because the two dialogs open while it runs.
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        // 150 + 60 = 210 is still above 201.00.
        dialogs->answer(core::mrOk, QStringLiteral("A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! "));
        d->SpeedButton6->click();
        EXPECT_EQ(dialogs->pending(), 0);
        // The sum error does not bring the link back: two rows remain and the total is recomputed.
        EXPECT_EQ(q->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(d->valor_total_invoice.toDouble(), 210);
    });
}

TEST_F(DetalheDocumentosTest, RemovingABulletinUnlinksItAndTakesItsValueOffTheProducts)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir o registro selecionado?"));
        d->SpeedButton9->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = 41")).isNull());
        // The list is refreshed by the removal itself, without reopening the window.
        EXPECT_EQ(d->Q_BO->RecordCount(), 0);
        // 201.00 less 17 kg at 2.00.
        EXPECT_DOUBLE_EQ(d->MainTable->FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat(), 167);
        // The invoice total falls by the same 34.00 as the products' total, read here from the
        // record still open in the window.
        EXPECT_DOUBLE_EQ(d->MainTable->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 167);
    });
}

} // namespace
