// The plant's own CT-e and MDF-e on the server-mode console, on the demo database exactly as the launcher makes
// it and with the launcher's document-manager stand-in: the documents in typing carry the load of the plant's
// authorised NF-e, their data views filled as the freight and shipping sides fill them. Nothing is written by
// the test but the session rows the host writes and the selection the calling screen hands the console.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_server/windows/U_eDoc.h"
#include "host/DemoServicos.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/host/InicioDemo.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

using namespace korva;
using korva::edoc_server::TF_eDoc;

namespace {

class DemoEdocServidor : public test::DemoNaEmpresa<1>
{
protected:
    // The console opened by `abre` for the selection; `passo` runs once it has done what it does when shown.
    void naConsole(const std::function<void(TF_eDoc *)> &abre, const std::function<void(TF_eDoc *)> &passo)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                auto *janela = qobject_cast<TF_eDoc *>(w);
                ASSERT_NE(janela, nullptr);
                test::quandoPreparado(janela, passo);
            },
            &vistas);
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(true, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        abre(janela);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(vistas, 1);
    }
    QString nfeAutorizada()
    {
        return conn().scalar(QStringLiteral("SELECT MIN(CHAVE_ACESSO) FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 AND SITUACAO = 'A'")).toString();
    }
};

// The plant's CT-e in typing, handed over by the freight screen and sent: the manager authorises it.
TEST_F(DemoEdocServidor, ThePlantsCteInTypingIsSentThroughTheManager)
{
    const db::ResultSet cte = conn().query(
        QStringLiteral("SELECT ID_CTE, CHAVE_ACESSO, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = 1 AND SITUACAO = 'D' ORDER BY ID_CTE"));
    ASSERT_EQ(cte.rowCount(), 1);
    const int id = cte.value(0, 0).toInt();
    ASSERT_EQ(cte.value(0, 1).toString().size(), 44) << "the plant's CT-e in typing has no key";
    edoc_manager::GravaSelecao(conn(), edoc_manager::ChaveCTeGerenciar, {id});
    QString log;
    naConsole([](TF_eDoc *w) { w->gerenciarCTe(); },
              [&](TF_eDoc *w) {
                  w->btnEnvia->click();
                  log = w->RichProgresso->toPlainText();
                  w->resize(1362, 764);
                  korva::test::keepShot(w, QStringLiteral("edoc-servidor-cte-demo.png"));
              });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = :I"), db::Params{{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("A"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("CTe: ") + cte.value(0, 2).toString() + QStringLiteral(" : Resultado: 100"))) << log.toStdString();
    // The manager holds it now, by its key.
    EXPECT_TRUE(servicos.gerenciador().documento(cte.value(0, 1).toString()).has_value());
    EXPECT_EQ(dialogos->pending(), 0);
}

// The plant's MDF-e in typing, handed over by the shipping screen and sent: the manager authorises it.
TEST_F(DemoEdocServidor, ThePlantsMdfeInTypingIsSentThroughTheManager)
{
    const db::ResultSet mdfe = conn().query(QStringLiteral(
        "SELECT ID_MDFE, CHAVE_ACESSO, NUMERO_MDFE FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = 1 AND SITUACAO_MDFE = 'D' ORDER BY ID_MDFE"));
    ASSERT_EQ(mdfe.rowCount(), 1);
    const int id = mdfe.value(0, 0).toInt();
    ASSERT_EQ(mdfe.value(0, 1).toString().size(), 44) << "the plant's MDF-e in typing has no key";
    edoc_manager::GravaSelecao(conn(), 16, {id});
    QString log;
    naConsole([](TF_eDoc *w) { w->gerenciarMDFe(); },
              [&](TF_eDoc *w) {
                  w->btnEnvia->click();
                  log = w->RichProgresso->toPlainText();
                  w->resize(1362, 764);
                  korva::test::keepShot(w, QStringLiteral("edoc-servidor-mdfe-demo.png"));
              });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"), db::Params{{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("A"))
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The launcher's document manager listens on the port the plant's parameters name (so that a port another
// program holds is changed there): the demo's own 18080, one changed by the user, and 18080 for a blank, a
// zero or a port out of range.
TEST(DemoEdocServidorPorta, TheManagerListensOnThePortTheParametersName)
{
    test::FreshDatabase banco = test::freshDatabase(true);
    db::Connection &c = *banco.connection;
    EXPECT_EQ(host::DemoServicos::portaConfigurada(c), 18080);
    const struct
    {
        QVariant porta;
        int esperada;
    } casos[] = {{18187, 18187}, {65535, 65535}, {QVariant(QMetaType(QMetaType::Int)), 18080}, {0, 18080}, {65536, 18080}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.porta.toString().toStdString());
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("P"), caso.porta}});
        EXPECT_EQ(host::DemoServicos::portaConfigurada(c), caso.esperada);
    }
}

} // namespace
