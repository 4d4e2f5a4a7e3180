// The branch's own NF-e on the native console, on the demo database exactly as the launcher makes it and with
// the launcher's stand-ins: the authority's addresses of every service, the branch's certificate signed by the
// run's authority, the XML folder and the mail server come from the launcher alone. Nothing is written by the
// test but the session rows the host writes.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "host/DemoServicos.h"
#include "tests/host/InicioDemo.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "shell/KorvaCompras.h"
#include "standins/kit/SmtpSink.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;

namespace {

class DemoEdocNativo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
        banco = test::freshDatabase(true);
        ASSERT_TRUE(pasta.isValid());
        // The branch (company 2) is the one that issues in process.
        const QString erro = test::iniciaDemo(conn(), servicos, pasta.path(), 2);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        conn().session().setEmpresa(2);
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
    QString situacao(int id)
    {
        return conn()
            .scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
            .toString();
    }

    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase banco;
    QTemporaryDir pasta;
    host::DemoServicos servicos;
};

// The branch's NF-e in typing sent from its console: the service's status first, then "Envia"; the authority
// stand-in authorises it (every message checked against the national schemas and the signature against the
// run's authority), the processed XML stored and written into the launcher's XML folder.
TEST_F(DemoEdocNativo, TheBranchsNfeInTypingIsSentAndAuthorised)
{
    const db::ResultSet nfe = conn().query(QStringLiteral(
        "SELECT ID_NOTA_FISCAL, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 2 AND SITUACAO = 'D' ORDER BY ID_NOTA_FISCAL"));
    ASSERT_FALSE(nfe.isEmpty());
    const int id = nfe.value(0, 0).toInt();
    const QString chave = nfe.value(0, 1).toString();

    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    w->aguardarConsulta = [](int) {};
    QString log, ambiente, sefaz, validade, aviso;
    bool exibida = false;
    test::onModal([&](QWidget *) {
        exibida = true;
        validade = w->lblInfoDataCertificado->text();
        aviso = w->lblInfoCertificado->text();
        w->btnAtualizaStatus->click();
        ambiente = w->lblAmbiente->text();
        sefaz = w->lblSefaz->text();
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-nativo-demo.png"));
        w->B_Sair->click();
    });
    w->gerenciarNFe(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    EXPECT_FALSE(log.contains(QStringLiteral("moNormal"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Autorizacao do"))) << log.toStdString();
    EXPECT_EQ(situacao(id), QStringLiteral("A")) << log.toStdString();
    const QString xml = conn()
                            .scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                                    db::Params{{QStringLiteral("I"), id}})
                            .toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>"))) << xml.left(200).toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta.filePath(QStringLiteral("xml"))).filePath(chave + QStringLiteral("-nfe.xml"))));
    EXPECT_FALSE(ambiente.isEmpty());
    EXPECT_FALSE(sefaz.isEmpty());
    EXPECT_FALSE(validade.isEmpty()) << aviso.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
