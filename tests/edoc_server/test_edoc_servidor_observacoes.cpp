// "Observações" of the server-mode console against the document-manager stand-in: on the MDF-e tab a manifest out
// of typing is refused with its warning and the selected manifests in typing get the editor's text as their
// complementary information, after the question for several; on the shipping-list tab the ticked invoice's body
// observation.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_server/windows/U_eDoc.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTabWidget>

using namespace korva;
using namespace korva::test;
using namespace korva::test::mdfe;
using korva::edoc_server::TF_eDoc;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

// Manifests 501 (the one-town manifest) and 503 in typing, 504 authorised, all closed for editing and handed over
// in key list 16.
class EdocServidorObservacoesMDFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A dialog that no test has queued an answer for ends up in this handler and fails the
        // test, so each expected message must be announced with answer() before the click that
        // raises it.
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("compras"), QStringLiteral("s1"));
        banco = freshDatabase();
        host = banco.connection.get();
        plantaMDFe(*host);
        mdfeUmaCidade(*host);
        insere(*host, QStringLiteral("KORVA_FIS.MDFE"), linhaMDFe(503, 503, kChave503));
        Colunas autorizado = linhaMDFe(504, 504, QStringLiteral("35261212345678000195580010000005041000005046"));
        // Only this row's situation is overridden; 503 keeps what linhaMDFe gives it, which makes
        // 504 the one manifest the console must refuse.
        autorizado[QStringLiteral("SITUACAO_MDFE")] = QStringLiteral("A");
        insere(*host, QStringLiteral("KORVA_FIS.MDFE"), autorizado);
        // The same starting text on every manifest lets the final comparison tell written rows
        // from untouched ones: a row still reading 'antes' was not changed.
        host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET INFORMACOES_COMPLEMENTARES = 'antes'"));
        host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M', EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', "
                                     "EDOC_USUARIO = 'compras', EDOC_SENHA = 's1', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1"),
                      {{QStringLiteral("P"), int(standin.porta())}});
        host->execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        // USERNAME is taken from the open connection, so the employee matches whichever user the
        // test database was opened with.
        host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'CLERK', :U, 51)"),
                      {{QStringLiteral("U"), host->user()}});
        for (int id : {501, 503, 504})
            host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (16, :N)"), {{QStringLiteral("N"), id}});
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    // Windows waiting for deferred deletion are destroyed first, while the library is still loaded
    // and the connection open; then the library is left and unloaded, the reverse of SetUp. The
    // script goes last, so a dialog raised during the shutdown is still caught.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        dialogos.reset();
    }
    // Schedules the step before the console is shown and runs it once the window is prepared. The
    // step must close the window itself. A failed assertion returns from this helper only, so the
    // calling test goes on with its variables as initialised.
    void abreMDFe(const std::function<void(TF_eDoc *)> &passo)
    {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        onModal([&](QWidget *) { test::quandoPreparado(janela, passo); });
        janela->gerenciarMDFe();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each manifest's mark `SEL` in the list.
    static void marca(dataset::Query *q, const QList<int> &marcados)
    {
        // Every row is written, with 1 or 0, so a second call also clears earlier marks: after
        // {503, 504}, calling with {501, 503} sets 504 back to 0.
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(marcados.contains(q->FieldByName(QStringLiteral("ID_MDFE")).AsInteger()) ? 1 : 0);
            q->Post();
        }
    }
    QString textos()
    {
        // Ordering by id gives the joined string a fixed sequence, so one comparison covers all
        // manifests at once.
        const db::ResultSet r = host->query(QStringLiteral("SELECT ID_MDFE, INFORMACOES_COMPLEMENTARES FROM KORVA_FIS.MDFE ORDER BY ID_MDFE"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1 %2").arg(r.value(i, 0).toInt()).arg(r.value(i, 1).toString());
        return l.join(QLatin1Char('|'));
    }

    GerenciadorDocumentosStandin standin;
    FreshDatabase banco;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogos;
};

TEST_F(EdocServidorObservacoesMDFe, RefusedOutOfTypingAndWrittenOnEverySelectedManifest)
{
    // Both flags start at the opposite of what is expected, so a step that never ran fails the
    // checks below instead of passing by accident.
    bool visivel = false, romaneio = true;
    QString mostrado;
    abreMDFe([&](TF_eDoc *w) {
        visivel = w->btnObservacaoMDFe->isVisible();
        romaneio = w->btnObservacoesRomaneio->isVisible();
        // 503 is in typing, yet 504 among the marked ones is enough for the refusal.
        marca(w->Q_MDFe, {503, 504});
        dialogos->answer(core::mrOk, QString::fromUtf8("Somente é permitido alterar observações de MDFe em digitaçao!"));
        w->btnObservacaoMDFe->click();
        marca(w->Q_MDFe, {501, 503});
        // Registered before the click because the editor opens inside it; the old text is read
        // before being replaced, and the question for two marked manifests arrives while saving.
        onModal([&](QWidget *modal) {
            auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
            ASSERT_NE(editor, nullptr);
            mostrado = editor->DBMemo1->toPlainText();
            editor->DBMemo1->setPlainText(QStringLiteral("Lacres 1020 e 1021"));
            dialogos->answer(core::mrYes, QString::fromUtf8("Atenção! Existe mais de uma MDFe selecionada. Esta observação será aplicada em "
                                                            "todas MDFe´s selecionadas.\rCofirma a operação?"));
            editor->B_Grava->click();
        });
        w->btnObservacaoMDFe->click();
        w->close();
    });
    EXPECT_TRUE(visivel);
    EXPECT_FALSE(romaneio);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(mostrado, QStringLiteral("antes"));
    // 501 and 503 carry the new text, while 504, unmarked for the second click, keeps its own.
    EXPECT_EQ(textos().toStdString(), "501 Lacres 1020 e 1021|503 Lacres 1020 e 1021|504 antes");
}

// The shipping list's "Observações": the first ticked invoice's body observation in the editor, the text written
// onto the ticked invoices (one here: no question); the MDF-e tab's button is not on this tab.
TEST_F(EdocServidorObservacoesMDFe, TheShippingListsObservationsOfTheTickedInvoice)
{
    // Shipping list 900 reaches invoice 70 through outgoing note 7070, which holds both numbers
    // and the body observation being edited.
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (900)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, VALOR_TOTAL, "
                                 "FORMA_EMISSAO, DATA_EMISSAO) VALUES (70, 1, 7001, '1', 'D', 100, 1, :D)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))}});
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, "
                                 "OBSERVACOES_CORPO) VALUES (7070, 1, 70, 900, 'Entrega pela doca 2')"));
    // Key list 14 receives the shipping list's number, 900, not the invoice's.
    host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 900, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    bool mdfe = true, romaneio = false;
    QString mostrado;
    onModal([&](QWidget *) {
        test::quandoPreparado(janela, [&](TF_eDoc *w) {
            mdfe = w->btnObservacaoMDFe->isVisible();
            romaneio = w->btnObservacoesRomaneio->isVisible();
            // The handler for the editor is set only once the console is prepared, so that it
            // meets the editor and not the console's own window.
            onModal([&](QWidget *modal) {
                auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
                ASSERT_NE(editor, nullptr);
                mostrado = editor->DBMemo1->toPlainText();
                editor->DBMemo1->setPlainText(QStringLiteral("Entrega pela doca 5"));
                // No answer is queued for this save, so a confirmation question would reach the
                // failing handler: the test also proves that a single invoice is saved without
                // asking.
                editor->B_Grava->click();
            });
            w->btnObservacoesRomaneio->click();
            w->close();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mdfe);
    EXPECT_TRUE(romaneio);
    EXPECT_EQ(mostrado, QStringLiteral("Entrega pela doca 2"));
    // Read back from the table rather than from the editor, which shows the text was really
    // stored.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACOES_CORPO FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 70")).toString(),
              QStringLiteral("Entrega pela doca 5"));
}

} // namespace
