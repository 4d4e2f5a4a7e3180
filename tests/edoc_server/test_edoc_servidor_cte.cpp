// The clerk's CT-e journey through the server-mode console, offscreen, against the document-manager stand-in:
// the CT-e entry point with its modes, the marked CT-e sent one by one (one failing its checks stays in typing),
// the resolve refused outside the normal mode, the service status with an expired certificate.
#include "edoc_server/windows/U_eDoc.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/EdocServidorCTeFixture.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace edoc_servidor_cte_test {

using namespace korva;
using korva::edoc_server::TF_eDoc;
using korva::standins::GerenciadorDocumentosStandin;

TEST_F(EdocServidorCTe, TheClerkSendsTheMarkedCTeOneByOne)
{
    QStringList modos;
    QString log, auxiliar;
    bool cteNaFrente = false;
    abreCTe([&](TF_eDoc *w) {
        cteNaFrente = w->abaCTeNaFrente();
        auxiliar = w->lblImpressao->text();
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos << w->comboModo->itemText(i);
        marcaTodos(w);
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        w->grab().save(QStringLiteral("/tmp/h30-edoc-cte-envio.png"));
    });
    EXPECT_TRUE(cteNaFrente);
    EXPECT_EQ(auxiliar.toStdString(), "DACTE");
    EXPECT_EQ(modos, (QStringList{"Normal", "FS-DA", "SVC-RS", "SVC-SP"}));
    EXPECT_EQ(situacao(1), "A") << log.toStdString();
    EXPECT_EQ(situacao(2), "D");
    EXPECT_EQ(situacao(3), "A");
    EXPECT_FALSE(standin.documento(chave(102)).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("CTe: 101 : Resultado: 100  Autorizado o uso da CT-e"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("ERRO TAG CTe ") + chave(102) + QString::fromUtf8(".O campo Base de Cálculo ICMS deverá ser preenchido.")));
    EXPECT_EQ(dialogos->pending(), 0);
}

// Resolve only in the normal mode; the status with an expired certificate keeps "Atualiza" off and shows the panel.
TEST_F(EdocServidorCTe, ResolveOutsideNormalAndTheExpiredCertificate)
{
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    standin.setVencimentoCertificado(QStringLiteral("12345678000195"), QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
    QString painel;
    bool painelVisivel = false, atualiza = true;
    abreCTe([&](TF_eDoc *w) {
        w->comboModo->setCurrentIndex(2); // SVC-RS, without asking the server
        marcaTodos(w);
        w->btnResolve->click();
        w->comboModo->setCurrentIndex(0);
        w->btnAtualizaStatus->setEnabled(true);
        w->btnAtualizaStatus->click();
        painel = w->MemoMensagemFalhaComunicacao->toPlainText();
        painelVisivel = w->pnlStatusComunicacaoManager->isVisible();
        atualiza = w->btnAtualizaStatus->isEnabled();
        w->resize(1362, 764);
        w->grab().save(QStringLiteral("/tmp/h30-edoc-cte-certificado.png"));
    });
    EXPECT_EQ(painel.trimmed(), QString::fromUtf8("Atenção! CERTIFICADO VENCIDO EM 10/01/2026 08:00:00"));
    EXPECT_TRUE(painelVisivel);
    EXPECT_FALSE(atualiza);
    EXPECT_EQ(situacao(1), "D");
    EXPECT_EQ(dialogos->pending(), 0);
}

// Marking a CT-e issued by hand ("CT") last leaves only printing and preview.
TEST_F(EdocServidorCTe, AManualCTeMarkedLastLeavesOnlyPrintingAndPreview)
{
    test::cteBase(*banco.connection, 4, chave(104), 104);
    listaCTe(4);
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT' WHERE ID_CTE = 4"));
    struct Estado
    {
        bool envia, resolve, imprime, preview;
    };
    Estado automatico{}, manual{};
    abreCTe([&](TF_eDoc *w) {
        dataset::Query *q = w->Q_Cte;
        const auto marca = [q](int id) {
            ASSERT_TRUE(q->Locate(QStringLiteral("ID_CTE"), QVariant(id)));
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(1);
            q->Post();
        };
        const auto estado = [w] {
            return Estado{w->btnEnvia->isEnabled(), w->btnResolve->isEnabled(), w->btnImprime->isEnabled(), w->btnPreview->isEnabled()};
        };
        // The marks the list came with taken off first.
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(0);
            q->Post();
        }
        marca(1);
        automatico = estado();
        marca(4);
        manual = estado();
    });
    EXPECT_TRUE(automatico.envia);
    EXPECT_TRUE(automatico.resolve);
    EXPECT_FALSE(manual.envia);
    EXPECT_FALSE(manual.resolve);
    EXPECT_TRUE(manual.imprime);
    EXPECT_TRUE(manual.preview);
}

} // namespace edoc_servidor_cte_test

namespace edoc_servidor_cte_test {

// "Averbar Seguro" on the CT-e tab: refused without control of the server; otherwise the run starts its log
// and, for a CT-e whose insurer does not use the endorsement service, writes nothing more; the list is read
// again with the clerk's selection marked (the pending cancelled CT-e go through a key list of their own).
TEST_F(EdocServidorCTe, TheEndorsementButtonOfTheCTeTab)
{
    db::Connection &c = *banco.connection;
    // Authorised CT-e: the list marks none of them when it is read.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A'"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE) VALUES (2, 'Seguradora Papel', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO) VALUES (1, 1, 2, 4)"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle."));
    bool visivel = false;
    QString log;
    int marcados = -1;
    abreCTe([&](TF_eDoc *w) {
        visivel = w->btnAverbarSeguroManual->isVisible();
        w->FSemControle = true;
        w->RichProgresso->setPlainText(QStringLiteral("antes"));
        w->btnAverbarSeguroManual->click();
        EXPECT_EQ(w->RichProgresso->toPlainText(), QStringLiteral("antes"));
        w->FSemControle = false;
        dataset::Query *q = w->Q_Cte;
        q->First();
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(1);
        q->Post();
        w->btnAverbarSeguroManual->click();
        log = w->RichProgresso->toPlainText().trimmed();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        w->grab().save(QStringLiteral("/tmp/h41-edoc-cte-averbar.png"));
        marcados = 0;
        for (q->First(); !q->Eof(); q->Next())
            marcados += q->FieldByName(QStringLiteral("SEL")).AsInteger();
    });
    EXPECT_TRUE(visivel);
    EXPECT_EQ(log, QString::fromUtf8("Iniciando processo de Averbação Seguro CTe..."));
    EXPECT_EQ(marcados, 1);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_servidor_cte_test
