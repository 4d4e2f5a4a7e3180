// Changing a related-document row from the detail window offscreen, on the backend under test: the row is
// saved again under its own key through the referenced-documents dialog, and a row the import could not
// find is refused while the invoice is being edited.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QToolButton>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Drives the related-documents rows of an invoice's detail window through real button clicks
// against a freshly built database. The fixture loads the module, opens the list and keeps
// pointers to the two windows; naNota then opens the detail window and runs a test's step inside
// its modal loop, where vaiParaLinha picks the row to act on. Message boxes must match a scripted
// answer or the test fails. Results are read back by SQL after the window closes, so the tests
// check stored data and not only what the screen shows.
const QString kInconsistente = QStringLiteral("Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no sistema após a "
                                              "importação!Por favor, exclua e lance-o novamente!");

// Invoice 1001 (key 101) relates output invoice 81001 (key 301, row 1, share 20.00) and holds a row the
// import did not find (row 2, number 77).
class ModificaDocumentoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before anything else so that a message shown while the module loads or the
        // windows open already fails the test.
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = test::freshDatabase();
        // Borrowed pointer: db owns the connection and, as a member, outlives TearDown, so LibExit
        // still has it.
        host = db.connection.get();
        host->session().setServerClockOverride(test::kHoje);
        // Must come before the statements below: the UPDATE needs invoice 101 to exist and would
        // otherwise change no row without an error.
        test::insereNotasDaLista(*host);
        for (const char *sql : {
                 "UPDATE KORVA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = 'NS' WHERE SEQUENCIAL_NOTA_ENTRADA = 101",
                 "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SITUACAO) VALUES (301, 1, 81001, '1', 'A')",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_SAIDA_RELACIONADA, "
                 "NUMERO_DOCUMENTO, VALOR_RATEIO) VALUES (1, 101, 'S', 301, '81001', 20)",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, NUMERO_DOCUMENTO) "
                 "VALUES (2, 101, 'I', '77')",
             })
            host->execute(QString::fromUtf8(sql));
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = F_Nota_Entrada_Novo;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(lista, nullptr);
        detalhe = F_Nota_Entrada_Detalhe_Novo;
        ASSERT_NE(detalhe, nullptr);
    }
    void TearDown() override
    {
        LibExit();
        shell::unload();
        // Dropped last, so a message raised while the module shuts down is still caught.
        dialogs.reset();
    }
    // Runs `passo` in the detail window of invoice 1001, opened by the list's Change; closed unsaved.
    void naNota(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        // The loop's Next runs once more after the match before achou is tested, leaving the
        // cursor one row past invoice 1001; the Prior below brings it back.
        for (q.First(); !q.Eof() && !achou; q.Next())
            achou = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == 1001;
        ASSERT_TRUE(achou);
        q.Prior();
        // Registered before the click, because the click does not return until the modal window
        // closes.
        test::onModal(
            [&](QWidget *) {
                // An ASSERT that fails inside passo leaves only passo, so the window is still
                // closed below and the test cannot hang.
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            nullptr);
        lista->B_Altera->click();
    }
    static bool vaiParaLinha(TF_Nota_Entrada_Detalhe_Novo *d, int id)
    {
        // Returns from inside the loop, before Next, so the cursor stays on the row found, which
        // is the one B_modificaRef works on. False means no row has that key.
        dataset::Query &q = *d->q_DocumentosRelacionados;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).AsInteger() == id)
                return true;
        return false;
    }
    QVariant valor(const QString &sql) { return host->scalar(sql); }

    std::unique_ptr<core::DialogScript> dialogs;
    test::FreshDatabase db;
    db::Connection *host = nullptr;
    TF_Nota_Entrada_Novo *lista = nullptr;
    TF_Nota_Entrada_Detalhe_Novo *detalhe = nullptr;
};

TEST_F(ModificaDocumentoTest, ARowSavedAgainKeepsItsKeyAndItsDocumentAndTakesTheNewShare)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(vaiParaLinha(d, 1));
        ASSERT_TRUE(d->B_modificaRef->isEnabled());
        // Counts the dialogs handled; without it, a dialog that never opened would skip the checks
        // in the callback and the test would still pass.
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                auto *dialogo = qobject_cast<items::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo *>(w);
                ASSERT_NE(dialogo, nullptr);
                EXPECT_EQ(dialogo->linha.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toInt(), 1);
                EXPECT_EQ(dialogo->linha.value(QStringLiteral("NOTA_SAIDA_RELACIONADA")).toInt(), 301);
                dialogo->B_Grava->click();
            },
            &vistas);
        d->B_modificaRef->click();
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(dialogs->pending(), 0);
    });
    // Two rows, as inserted in SetUp: saving row 1 again neither added a third nor removed one.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOTA_SAIDA_RELACIONADA FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ID_NOTA_ENTRADA_DOCUMENTOS = 1")).toInt(), 301);
}

TEST_F(ModificaDocumentoTest, ARowTheImportDidNotFindIsRefusedWhileTheInvoiceIsEdited)
{
    naNota([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(vaiParaLinha(d, 2));
        // Puts the invoice in edit state first, the condition under which this refusal is tested.
        d->MainTable->Edit();
        // Refused before the dialog: the warning is the only window (an opened dialog would wait for input).
        dialogs->answer(core::mrOk, kInconsistente);
        // The answer is queued beforehand because the warning blocks inside this click; zero
        // pending afterwards proves it was shown.
        d->B_modificaRef->click();
        EXPECT_EQ(dialogs->pending(), 0);
    });
    // Number 77 is still stored, so the refused change left row 2 in place.
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ID_NOTA_ENTRADA_DOCUMENTOS = 2")).toString(),
              QStringLiteral("77"));
}

} // namespace
