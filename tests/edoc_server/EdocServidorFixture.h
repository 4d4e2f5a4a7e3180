#pragma once

// The server-mode console opened as the clerk opens it (the list window's e-Doc button) on a seeded database
// and the document-manager stand-in: what the console's window tests share.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_server/core/AcoesSelecao.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "forms/kit/U_Controles.h"
#include "forms/reports/U_Preview.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/ui/DBGrid.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/ListasTeste.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/fiscal_services/BotaoContingenciaTeste.h"
#include "tests/support/CupsScheduler.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/OnModal.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesNFeDeTeste.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>


namespace korva::test::servidor {

using korva::edoc_server::TF_eDoc;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

// No time zone is passed, so this is an instant in local time.
const QDateTime kAgora(QDate(2026, 12, 17), QTime(9, 0));
// The key agrees with the NF-e row seeded in SetUp: after the issuer's CNPJ 11222333000181 and
// model 55 come series 001 and number 000000501, matching SERIE '1' and NUMERO_DOCUMENTO 501.
// Change them together.
const QString kChaveNFe = QStringLiteral("35261211222333000181550010000005011123456784");

class EdocServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before anything else so that a dialog raised during setup is reported too.
        // ADD_FAILURE marks the test as failed but lets it continue.
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.setInstante(test::recebimentoDosDocumentosDeTeste());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("compras"), QStringLiteral("s&nha;1"));
        banco = freshDatabase();
        host = banco.connection.get();
        // Fixes the session's server date, so results that depend on it do not vary with the day
        // the tests run.
        host->session().setServerClockOverride(kHoje);
        insereNotasDaLista(*host);
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                     "SITUACAO, VALOR_TOTAL, CHAVE_ACESSO, FORMA_EMISSAO) VALUES (7, 1, 501, '1', :D, 'A', 1920, :C, 1)"),
                      {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 8), QTime(9, 0))}, {QStringLiteral("C"), kChaveNFe}});
        // Links entry note 101 to NF-e 7. An UPDATE that matches no row raises no error, so this
        // relies on insereNotasDaLista having created note 101.
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        // Deleting first leaves company 1 with just the parameters inserted next, whatever the
        // earlier seeding put there. The sales parameters below are replaced the same way.
        host->execute(QStringLiteral("DELETE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                                     "EDOC_SENHA, EDOC_DELIMITADOR, IMPRESSORAS_EDOC, ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO) "
                                     "VALUES (1, 'M', '127.0.0.1', :P, 'G1', 'compras', 's&nha;1', '|', 'Impressora Padrão eDoc; HP Fiscal ;', 1, 5)"),
                      {{QStringLiteral("P"), int(standin.porta())}});
        host->execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        // USERNAME is the user of this very connection, so looking up the employee by the
        // connected user finds CLERK.
        host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'CLERK', :U, 51)"),
                      {{QStringLiteral("U"), host->user()}});
        // The shell is loaded only after the seeding is complete, then given the connection, and
        // the company is selected last. TearDown undoes this with LibExit before unload.
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        // deleteLater() only posts an event, and no event loop is running here to deliver it.
        // Sending those events now destroys the windows while the shell is still loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        // Released last, so a dialog raised while the shell closes still counts as a failure.
        dialogos.reset();
    }

    // Opens the manager from the e-Doc button of invoice 1001 and runs `passo` once the window has done
    // what it does when shown; the step closes it (or the test fails after 10 seconds).
    void abreGerenciador(const std::function<void(TF_eDoc *)> &passo)
    {
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
        ASSERT_NE(lista, nullptr);
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        // The loop's Next() runs once more after the match, before achou ends the loop.
        for (q.First(); !q.Eof() && !achou; q.Next())
            achou = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == 1001;
        ASSERT_TRUE(achou);
        // Undoes that extra Next(), putting the cursor back on invoice 1001, the row the button is
        // to act on.
        q.Prior();
        int vistas = 0;
        // Must be set up before the click, which blocks while the window is open. The lambda takes
        // passo and vistas by reference, which holds because this function outlives the modal
        // window.
        onModal(
            [&](QWidget *w) {
                // A failed ASSERT in here leaves only the lambda, not abreGerenciador or the test.
                auto *janela = qobject_cast<TF_eDoc *>(w);
                ASSERT_NE(janela, nullptr);
                quandoPreparado(janela, passo);
            },
            &vistas);
        lista->BtneDoc->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Without this count, a click that opened no window would let the test pass with its step
        // never run.
        EXPECT_EQ(vistas, 1);
    }
    // Runs `passo` from the window's event loop once it is prepared, never inside its own waits.
    static void quandoPreparado(TF_eDoc *janela, std::function<void(TF_eDoc *)> passo) { test::quandoPreparado(janela, std::move(passo)); }
    // Gives the captions of the push buttons under Panel1, at any depth, in the order findChildren
    // returns them. Tool buttons are left out, as they are not QPushButton. isHidden() looks at
    // the button's own state, so a button inside a hidden parent is still listed unless it was
    // hidden itself.
    QStringList botoesVisiveis(TF_eDoc *w)
    {
        QStringList out;
        for (QPushButton *b : w->Panel1->findChildren<QPushButton *>())
            if (!b->isHidden())
                out << b->text();
        return out;
    }

    GerenciadorDocumentosStandin standin;
    FreshDatabase banco;
    // Borrowed from banco, which owns the connection; it is null until SetUp fills it and must not
    // be deleted.
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogos;
};

// Reads the status straight from the table rather than from the window. For id 7 it starts as "A",
// the value SetUp inserts.
inline QString situacaoNFe(db::Connection &c, int id)
{
    return c.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}}).toString();
}

} // namespace korva::test::servidor
