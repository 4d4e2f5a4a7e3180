#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "host/DemoServicos.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using korva::edoc_server::TF_eDoc;

namespace {

// The demo plant with its stand-ins running, as the launcher starts it: an entry invoice of the plant
// tied to one of the plant's own NF-e, opened from the list window's e-Doc button.
class EdocServidorDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
        banco = test::freshDatabase(true);
        ASSERT_TRUE(pasta.isValid());
        QString erro;
        ASSERT_TRUE(servicos.inicia(conn(), pasta.path(), 0, &erro)) << erro.toStdString();
        // The demo's fixed port is the launcher's; here the manager answers on a free one.
        conn().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"),
                       db::Params{{QStringLiteral("P"), int(servicos.portaGerenciador())}});
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 1"));
        conn().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) SELECT 1, 1 FROM DUAL "
                                      " WHERE NOT EXISTS (SELECT 1 FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1)"));
        core::ModuleSettings::setHostFolder(pasta.path());
        conn().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"), db::Params{{QStringLiteral("empresa"), 1.0}});
        int ordem = 1;
        for (const auto &[nome, valor] : {std::pair{"USER NAME", conn().user()}, {"DEFAULT COMPANY", QStringLiteral("1")}, {"LANGUAGE", QStringLiteral("1")}})
            conn().execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :O, :V)"),
                           db::Params{{QStringLiteral("N"), QString(QStringLiteral("*BDE*") + QLatin1String(nome))}, {QStringLiteral("O"), ordem++},
                                      {QStringLiteral("V"), valor}});
        shell::load();
        ::DBSync(nullptr, &conn(), nullptr);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        dialogos.reset();
        banco = {};
    }
    db::Connection &conn() { return *banco.connection; }

    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase banco;
    QTemporaryDir pasta;
    host::DemoServicos servicos;
};

TEST_F(EdocServidorDemo, TheEdocButtonOpensThePlantsNfeOnTheDemoManager)
{
    const db::ResultSet nfe = conn().query(QStringLiteral(
        "SELECT ID_NOTA_FISCAL, NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 ORDER BY ID_NOTA_FISCAL"));
    ASSERT_FALSE(nfe.isEmpty());
    const int idNfe = nfe.value(0, 0).toInt();
    const QString numero = nfe.value(0, 1).toString();
    const qint64 nota = conn().scalar(QStringLiteral("SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1"))
                            .toLongLong();
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = :N WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                   db::Params{{QStringLiteral("N"), idNfe}, {QStringLiteral("S"), nota}});

    ::Ex_F_Nota_Entrada_Novo(nullptr, false);
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    ASSERT_NE(lista, nullptr);
    for (QCheckBox *caixa : {lista->CkbAbertas, lista->CkbAdvertencia, lista->CkbDivergentes, lista->CkbCanceladas, lista->CkbDenegadas,
                             lista->CkbFechadas})
        caixa->setChecked(true);
    const QDate hoje = conn().serverDateTime().date();
    for (QLineEdit *e : {lista->DataInicialEd, lista->cxDataInicial})
        e->setText(hoje.addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
    for (QLineEdit *e : {lista->DataFinalEd, lista->cxDataFinal})
        e->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    lista->btnLocalizaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota));

    QStringList selecionadas;
    QString aba, modo;
    bool falha = true, configurado = false;
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *janela = qobject_cast<TF_eDoc *>(w);
            ASSERT_NE(janela, nullptr);
            auto inicio = std::make_shared<QElapsedTimer>();
            inicio->start();
            auto tenta = std::make_shared<std::function<void()>>();
            QPointer<TF_eDoc> alvo(janela);
            *tenta = [&, alvo, inicio, tenta] {
                if (!alvo)
                    return;
                if (!alvo->preparado() && inicio->elapsed() < 10000) {
                    QTimer::singleShot(10, *tenta);
                    return;
                }
                aba = alvo->PageControl1->tabText(alvo->PageControl1->currentIndex());
                modo = alvo->comboModo->currentText();
                falha = !alvo->pnlStatusComunicacaoManager->isHidden();
                configurado = alvo->cliente().configurado();
                dataset::Query *q = alvo->Q_NFe;
                for (q->First(); !q->Eof(); q->Next())
                    if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                        selecionadas << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
                alvo->resize(1362, 764);
                EXPECT_TRUE(test::windowFaults(alvo).isEmpty()) << test::windowFaults(alvo).join(QStringLiteral("; ")).toStdString();
                korva::test::keepShot(alvo, QStringLiteral("edoc-demo.png"));
                alvo->B_Sair->click();
                *tenta = nullptr;
            };
            QTimer::singleShot(0, *tenta);
        },
        &vistas);
    lista->BtneDoc->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(aba, QStringLiteral("NFe"));
    EXPECT_TRUE(configurado);
    EXPECT_FALSE(falha) << "the demo's manager answers";
    EXPECT_EQ(modo, QStringLiteral("Normal"));
    EXPECT_EQ(selecionadas, QStringList{numero}) << "the invoice's NF-e is the one selected";
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
