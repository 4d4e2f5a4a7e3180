#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "host/DemoServicos.h"
#include "tests/host/InicioDemo.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/reports/Report.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTextEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using korva::edoc_server::TF_eDoc;

namespace {

// The demo plant with its stand-ins running, as the launcher starts them (the document manager on a free port
// instead of the launcher's fixed one): nothing written by the test but the session rows the host writes.
class EdocServidorDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script is in place before the demo starts, so a message raised during start-up is
        // caught as well. A text with no prepared answer reaches this callback and fails the test.
        dialogos = std::make_unique<core::DialogScript>([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
        banco = test::freshDatabase(true);
        ASSERT_TRUE(pasta.isValid());
        const QString erro = test::iniciaDemo(conn(), servicos, pasta.path(), 1);
        // A fatal failure here makes Google Test skip the test body but still run TearDown, so
        // TearDown has to cope with a demo that started halfway.
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    }
    void TearDown() override
    {
        // Objects released with deleteLater wait for an event loop that is no longer running here.
        // Delivering their deletion first destroys the windows while the library, the shell and
        // the connection still exist; the database is let go last for the same reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        dialogos.reset();
        banco = {};
    }
    db::Connection &conn() { return *banco.connection; }

    // The entry invoices' list of the last 60 days, every situation, on the invoice `nota`.
    entry_invoice::TF_Nota_Entrada_Novo *listaNaNota(qint64 nota)
    {
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        // The call above opens the list and leaves it in this global pointer. Null means it did
        // not open, and the callers stop on it with ASSERT_NE.
        entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
        if (!lista)
            return nullptr;
        for (QCheckBox *caixa : {lista->CkbAbertas, lista->CkbAdvertencia, lista->CkbDivergentes, lista->CkbCanceladas, lista->CkbDenegadas,
                                 lista->CkbFechadas})
            caixa->setChecked(true);
        // The period is counted from the server's date, not the local clock. With a server date of
        // 20/03/2026 the fields receive 19/01/2026 and 21/03/2026.
        const QDate hoje = conn().serverDateTime().date();
        for (QLineEdit *e : {lista->DataInicialEd, lista->cxDataInicial})
            e->setText(hoje.addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
        for (QLineEdit *e : {lista->DataFinalEd, lista->cxDataFinal})
            e->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        lista->btnLocalizaClick();
        // Locate also makes the invoice the current record of the list, which the later click on
        // BtneDoc relies on. An invoice the filters left out gives null.
        return lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota) ? lista : nullptr;
    }
    // The entry invoice the demo ties to the plant's NF-e in `situacao`, and that NF-e's number.
    std::pair<qint64, int> notaLigada(const char *situacao)
    {
        const db::ResultSet r = conn().query(QStringLiteral(
            "SELECT N.SEQUENCIAL_NOTA_ENTRADA, F.NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
            "WHERE N.CODIGO_EMPRESA = 1 AND F.SITUACAO = :S"),
            db::Params{{QStringLiteral("S"), QString::fromLatin1(situacao)}});
        // Exactly one match is required: with no row or with several the result is {0, 0}, and the
        // callers' ASSERT_NE(nota, 0) ends the test instead of working on an arbitrary invoice.
        return r.rowCount() == 1 ? std::pair{r.value(0, 0).toLongLong(), r.value(0, 1).toInt()} : std::pair<qint64, int>{0, 0};
    }
    QString situacaoNFe(int numero)
    {
        // Reads the table directly, so the tests compare what was stored and not what the window
        // displays.
        return conn()
            .scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 AND NUMERO_DOCUMENTO = :N"),
                    db::Params{{QStringLiteral("N"), numero}})
            .toString();
    }

    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase banco;
    // Members are destroyed in reverse order, so servicos goes before the temporary folder it was
    // started on is removed.
    QTemporaryDir pasta;
    host::DemoServicos servicos;
};

// Follows an NF-e in typing through one visit to the window: opening state, service status,
// sending, DANFE preview. The situation must end as "A", and the preview must deliver a PDF.
TEST_F(EdocServidorDemo, TheEdocButtonOpensThePlantsNfeOnTheDemoManager)
{
    // The rural producer's invoice is the one the demo ties to the plant's NF-e in typing.
    const auto [nota, numeroNFe] = notaLigada("D");
    ASSERT_NE(nota, 0);
    const QString numero = QString::number(numeroNFe);
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNaNota(nota);
    ASSERT_NE(lista, nullptr);

    QStringList selecionadas;
    QString aba, modo, ambiente, sefaz, scan, validade, aviso, progresso;
    QString situacaoDepois;
    QByteArray pdf;
    // The starting values are the failing ones, so a handler that never ran cannot pass for a good
    // result.
    bool falha = true, configurado = false;
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *janela = qobject_cast<TF_eDoc *>(w);
            // Inside a lambda a fatal assertion leaves just the lambda; the test body goes on, and
            // the checks on the locals then fail too.
            ASSERT_NE(janela, nullptr);
            test::quandoPreparado(janela, [&](TF_eDoc *alvo) {
                aba = alvo->PageControl1->tabText(alvo->PageControl1->currentIndex());
                modo = alvo->comboModo->currentText();
                // isHidden tells whether the panel itself was hidden, whereas isVisible would also
                // be false when a parent is not on screen.
                falha = !alvo->pnlStatusComunicacaoManager->isHidden();
                configurado = alvo->cliente().configurado();
                validade = alvo->lblInfoDataCertificado->text();
                aviso = alvo->lblInfoCertificado->text();
                dataset::Query *q = alvo->Q_NFe;
                // Gathers the number of every ticked row, so a second ticked NF-e would show up as
                // a difference from the one-element list expected below.
                for (q->First(); !q->Eof(); q->Next())
                    if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                        selecionadas << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
                // The service's status, then the invoice sent, then its DANFE previewed.
                alvo->btnAtualizaStatus->click();
                ambiente = alvo->lblAmbiente->text();
                sefaz = alvo->lblSefaz->text();
                scan = alvo->lblScan->text();
                alvo->btnEnvia->click();
                progresso = alvo->RichProgresso->toPlainText();
                situacaoDepois = situacaoNFe(numeroNFe);
                // Takes the place of the window's file output. The bytes are read during the call,
                // so the check on the PDF does not depend on the file still existing afterwards; a
                // preview must arrive with imprimir false.
                alvo->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
                    EXPECT_FALSE(imprimir);
                    QFile f(arquivo);
                    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                    pdf = f.readAll();
                    return true;
                };
                alvo->mostraRelatorio = [](reports::Report &) {};
                alvo->btnPreview->click();
                // The whole log is read again and appended, which keeps the sending messages even
                // if the preview cleared them. Repeated text is harmless, as the checks look for
                // fragments.
                progresso += alvo->RichProgresso->toPlainText();
                // The size is fixed before the layout check and the picture, since both depend on
                // it.
                alvo->resize(1362, 764);
                EXPECT_TRUE(test::windowFaults(alvo).isEmpty()) << test::windowFaults(alvo).join(QStringLiteral("; ")).toStdString();
                korva::test::keepShot(alvo, QStringLiteral("edoc-demo.png"));
            });
        },
        &vistas);
    // The handler had to be registered first: the window is modal, so this click returns after it
    // has closed.
    lista->BtneDoc->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(aba, QStringLiteral("NFe"));
    EXPECT_TRUE(configurado);
    EXPECT_FALSE(falha) << "the demo's manager answers";
    EXPECT_EQ(modo, QStringLiteral("Normal"));
    EXPECT_EQ(selecionadas, QStringList{numero}) << "the invoice's NF-e is the one selected";
    // The certificate made for the run is valid for a year.
    EXPECT_TRUE(validade.startsWith(conn().serverDateTime().date().addDays(365).toString(QStringLiteral("dd/MM/yyyy")))) << validade.toStdString();
    EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
    EXPECT_EQ(ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(sefaz, QString::fromUtf8("Em operação"));
    EXPECT_EQ(scan, QStringLiteral("Inativo"));
    EXPECT_EQ(situacaoDepois, QStringLiteral("A")) << progresso.toStdString();
    EXPECT_TRUE(progresso.contains(QStringLiteral("Autorizado o uso da NF-e"))) << progresso.toStdString();
    EXPECT_TRUE(pdf.startsWith("%PDF")) << progresso.toStdString();
    EXPECT_FALSE(progresso.contains(QStringLiteral("outro servidor"))) << progresso.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The plant's authorised NF-e, opened from the entry invoice tied to it: its DANFE e-mailed to the
// recipient's invoice address, then cancelled; the NF-e the demo left in processing, opened from its own
// entry invoice, settled by "Resolve".
TEST_F(EdocServidorDemo, TheAuthorisedNfeIsMailedAndCancelledAndTheOneInProcessingResolved)
{
    const auto [nota, numero] = notaLigada("A");
    ASSERT_NE(nota, 0);
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNaNota(nota);
    ASSERT_NE(lista, nullptr);

    // Both answers are queued before the window opens, in the order of the clicks that raise the
    // questions. One that is never asked stays pending and fails the last check.
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"));
    QString email, cancelamento, resolve;
    QString situacaoCancelada, situacaoResolvida;
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *janela = qobject_cast<TF_eDoc *>(w);
            ASSERT_NE(janela, nullptr);
            test::quandoPreparado(janela, [&](TF_eDoc *alvo) {
                alvo->btnReenviaEmail->click();
                email = alvo->RichProgresso->toPlainText();
                // Armed before btnCancela is clicked, because the justification window opens
                // during that click. The NF-e standard asks for 15 to 255 characters of
                // justification; this text has 41.
                test::quandoAbrir<fiscal_services::TF_eDocCancelamento>([](fiscal_services::TF_eDocCancelamento *d) {
                    d->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Cliente desistiu da compra antes da saida"));
                    d->B_Sair->click();
                });
                alvo->btnCancela->click();
                cancelamento = alvo->RichProgresso->toPlainText();
                // Read right after the click, while the window is still open, so the value
                // reflects the cancellation alone.
                situacaoCancelada = situacaoNFe(numero);
            });
        },
        &vistas);
    lista->BtneDoc->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);

    EXPECT_EQ(situacaoCancelada, QStringLiteral("C")) << cancelamento.toStdString();

    // The packaging's invoice is tied to the NF-e in processing.
    const auto [notaProcessamento, emProcessamento] = notaLigada("P");
    ASSERT_NE(notaProcessamento, 0);
    // The list is searched again to move its current record from the cancelled invoice to this
    // one; BtneDoc would otherwise open the former.
    lista = listaNaNota(notaProcessamento);
    ASSERT_NE(lista, nullptr);
    // The same counter is passed again, so it goes from 1 to 2 when the second window is handled.
    test::onModal(
        [&](QWidget *w) {
            auto *janela = qobject_cast<TF_eDoc *>(w);
            ASSERT_NE(janela, nullptr);
            test::quandoPreparado(janela, [&](TF_eDoc *alvo) {
                alvo->btnResolve->click();
                resolve = alvo->RichProgresso->toPlainText();
                situacaoResolvida = situacaoNFe(emProcessamento);
            });
        },
        &vistas);
    lista->BtneDoc->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 2);

    const QList<standins::EmailGerenciador> enviados = servicos.gerenciador().emails();
    // Counted after both windows have closed: the resent DANFE is the single e-mail expected, so
    // one sent by the cancellation or by "Resolve" would fail here.
    ASSERT_EQ(enviados.size(), 1) << email.toStdString();
    EXPECT_TRUE(enviados.first().para.contains(QStringLiteral("@cliente"))) << enviados.first().para.toStdString();
    EXPECT_TRUE(email.contains(QString::fromUtf8("Destinatário :Supermercados Ipê Roxo Ltda"))) << email.toStdString();
    EXPECT_EQ(situacaoResolvida, QStringLiteral("A")) << resolve.toStdString();
    EXPECT_FALSE(resolve.contains(QStringLiteral("Exception"))) << resolve.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
