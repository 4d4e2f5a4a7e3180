// The NFS-e tab of the server-mode console offscreen against the document-manager stand-in: the list of a key
// list's service invoices, the send of their RPS and the resolve; and the dialog of the key entered by hand, which
// writes nothing without a supervisor's confirmation.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_server/windows/U_eDoc.h"
#include "fiscal_services/core/ChaveNFSeManual.h"
#include "fiscal_services/windows/U_eDocSetaChaveNFSe.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "standins/DemoData.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/NFSeTeste.h"
#include "tests/edoc_server/BoletosServidorTeste.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using korva::edoc_server::TF_eDoc;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

TEST(ChaveNFSeManualRegras, WhatIsTypedAndTheProtocolItStandsFor)
{
    const struct
    {
        const char *chave, *rps;
        bool aceita;
    } casos[] = {{"ABCD-XYZW", "77", true}, {"ABCD-XYZ", "77", true}, {"ABC-XYZ", "77", false},
                 {"  ABC-XYZ  ", "77", false}, {"ABCD-XYZW", "", false}, {"ABCD-XYZW", "  ", false}};
    for (const auto &k : casos)
        EXPECT_EQ(fiscal_services::recusaChaveNFSe(QString::fromLatin1(k.chave), QString::fromLatin1(k.rps)).isEmpty(), k.aceita)
            << k.chave << " / " << k.rps;
    EXPECT_EQ(fiscal_services::recusaChaveNFSe(QStringLiteral("ABC"), QStringLiteral("1")), QStringLiteral("Informe a chave!"));
    // Typed in lower case on 5 March 2024.
    EXPECT_EQ(fiscal_services::protocoloChaveNFSe(QStringLiteral("abcd-xyzw"), QDate(2024, 3, 5)),
              QStringLiteral("ABCD-XYZW_05/03/2024 00:00:00_1_2705101"));
}

class NFSeJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("compras"), QStringLiteral("s&nha;1"));
        banco = freshDatabase();
        host = banco.connection.get();
        insereNotasDaLista(*host);
        host->execute(QStringLiteral("DELETE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                                     "EDOC_SENHA, EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, 'M', '127.0.0.1', :P, 'G1', 'compras', "
                                     "'s&nha;1', '|', '2')"),
                      {{QStringLiteral("P"), int(standin.porta())}});
        host->execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        cadastrosNFSe(*host, QStringLiteral("SAO PAULO"));
        emailsEntidade(*host, 501, {QStringLiteral("contas@cliente.com.br")}, 1);
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        dialogos.reset();
    }

    // The invoices in key list 33 of this session.
    void listaChave(std::initializer_list<int> ids)
    {
        for (int id : ids)
            host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (33, :N, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                          {{QStringLiteral("N"), id}});
    }
    QString situacao(int id)
    {
        return host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}}).toString();
    }
    // Opens the manager on the NFS-e of key list 33 and runs `passo` once the window has done what it does when shown.
    void abreNFSe(const std::function<void(TF_eDoc *)> &passo)
    {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(w, nullptr);
        int vistas = 0;
        onModal(
            [&](QWidget *) {
                auto inicio = std::make_shared<QElapsedTimer>();
                inicio->start();
                auto tenta = std::make_shared<std::function<void()>>();
                QPointer<TF_eDoc> alvo(w);
                *tenta = [alvo, passo, inicio, tenta] {
                    if (!alvo) {
                        *tenta = nullptr;
                        return;
                    }
                    if (alvo->preparado() || inicio->elapsed() > 10000) {
                        EXPECT_TRUE(alvo->preparado());
                        passo(alvo);
                        if (alvo && alvo->isVisible())
                            alvo->B_Sair->click();
                        *tenta = nullptr;
                        return;
                    }
                    QTimer::singleShot(10, *tenta);
                };
                QTimer::singleShot(0, *tenta);
            },
            &vistas);
        w->gerenciarNFSe(33);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(vistas, 1);
    }

    GerenciadorDocumentosStandin standin;
    FreshDatabase banco;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogos;
};

// The certificate's expiry asked for the NFS-e tab names the company's town (the other families do not).
TEST_F(NFSeJanela, TheCertificateRequestNamesTheCompanysTown)
{
    notaServico(*host, 81, 1581);
    listaChave({81});
    abreNFSe([](TF_eDoc *) {});
    QList<QByteArray> caminhos;
    for (const auto &r : standin.requisicoes())
        if (r.path.startsWith("/ManagerAPIWeb/nfse/modo?GETVENCIMENTOCERTIFICADO"))
            caminhos << r.path;
    ASSERT_FALSE(caminhos.isEmpty());
    EXPECT_TRUE(caminhos.last().startsWith("/ManagerAPIWeb/nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=SAO%20PAULO&Grupo=G1&CNPJ="))
        << caminhos.last().toStdString();
}

TEST_F(NFSeJanela, TheTabListsTheKeyListSendsTheBatchAndResolves)
{
    notaServico(*host, 81, 1581);
    notaServico(*host, 82, 1582, "A");
    listaChave({81, 82});
    QStringList abas, modos, marcas, defeitos;
    QString logEnvio;
    bool emailHabilitado = false;
    abreNFSe([&](TF_eDoc *w) {
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abas << w->PageControl1->tabText(i);
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos << w->comboModo->itemText(i);
        for (w->Q_NFSe->First(); !w->Q_NFSe->Eof(); w->Q_NFSe->Next())
            marcas << w->Q_NFSe->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char('=') +
                          w->Q_NFSe->FieldByName(QStringLiteral("SEL")).AsString();
        emailHabilitado = w->btnReenviaEmail->isEnabled();
        // Only the invoice in typing is marked: the send takes it.
        w->btnEnvia->click();
        logEnvio = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        defeitos = windowFaults(w);
        korva::test::keepShot(w, QStringLiteral("edoc-nfse.png"));
    });
    EXPECT_EQ(abas, QStringList{QStringLiteral("NFS-e")});
    EXPECT_EQ(modos, QStringList{QStringLiteral("Normal")});
    EXPECT_EQ(marcas, (QStringList{QStringLiteral("1581=1"), QStringLiteral("1582=0")}));
    EXPECT_TRUE(emailHabilitado);
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(situacao(81), QStringLiteral("A")) << logEnvio.toStdString();
    EXPECT_EQ(logEnvio, QStringLiteral("Montando lote de envio NFSe...\nNFSe 1581 adicionada ao lote.\nEnviando Lote...aguardando retorno...\n"
                                       "NFS-e: 1581 : Autorizado o uso da NFS-e\n"
                                       // The boleto step follows: its blank line, and no boleto for an invoice without titles.
                                       "\n"))
        << logEnvio.toStdString();
    ASSERT_EQ(standin.documentos().size(), 1);
    EXPECT_EQ(standin.documentos().at(0).numero, QStringLiteral("1581"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Resolve" of an NFS-e in processing that the server holds cancelled (cancelled at the town while the row waited):
// the whole cancellation is recorded, the database's package once, and the invoice is C.
TEST_F(NFSeJanela, AResolveThatFindsTheNfseCancelledRecordsTheWholeCancellation)
{
    notaServico(*host, 83, 1583, "P");
    listaChave({83});
    standin.adicionaNFSe(QStringLiteral("11222333000181"), QStringLiteral("83"), QStringLiteral("1583"), QStringLiteral("1"),
                         QDateTime(QDate(2026, 12, 14), QTime(10, 0)), QStringLiteral("CANCELADA"));
    QString log;
    abreNFSe([&](TF_eDoc *w) {
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacao(83), QStringLiteral("C")) << log.toStdString();
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = 83")).toInt(), 1)
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The send's boleto step: NFS-e 1581's outgoing note has title 101, whose account sends its boletos through the
// web service ("PM"): once the RPS is authorised the title is registered at the boleto stand-in, its PDF stored and
// opened.
TEST_F(NFSeJanela, TheSendsBoletoGoesThroughTheWebService)
{
    ServicoBoletos servico;
    ASSERT_TRUE(servico.inicia());
    notaServico(*host, 81, 1581);
    servidor::insereTituloBoletoWebService(*host, 1081);
    listaChave({81});
    AberturasDesktop aberturas;
    QString log;
    abreNFSe([&](TF_eDoc *w) {
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacao(81), QStringLiteral("A")) << log.toStdString();
    servidor::esperaBoletoWebServiceIncluido(servico, *host, aberturas, log);
    EXPECT_EQ(dialogos->pending(), 0);
    servico.env.clear();
}

// The e-mail loop over a selection of NFS-e: each one's e-mail asked of the server, in order, without a check
// or a question; the buttons back at the end.
TEST_F(NFSeJanela, TheEmailLoopMailsEachNFSeOfTheSelectionWithoutAsking)
{
    notaServico(*host, 81, 1581);
    notaServico(*host, 83, 1583);
    listaChave({81, 83});
    QList<standins::EmailGerenciador> emails;
    bool devolvido = false;
    abreNFSe([&](TF_eDoc *w) {
        w->btnEnvia->click();
        ASSERT_EQ(situacao(81), QStringLiteral("A"));
        ASSERT_EQ(situacao(83), QStringLiteral("A"));
        QStringList comandos;
        host->observeCommands([&](const QString &comando) { comandos << comando; });
        w->gerenciaEnvioemailsNFSe(w->Q_NFSe);
        host->observeCommands({});
        // The recipients of the selection read with its ids bound, not written into the statement.
        const QStringList leitura = comandos.filter(QStringLiteral("N.ID_ENTIDADE_DEST FROM KORVA_NFE.NOTA_FISCAL N"));
        ASSERT_EQ(leitura.size(), 1) << comandos.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(leitura[0].contains(QLatin1String("81")) || leitura[0].contains(QLatin1String("83"))) << leitura[0].toStdString();
        devolvido = w->btnEnvia->isEnabled();
        emails = standin.emails();
    });
    EXPECT_EQ(dialogos->pending(), 0);
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[0].para, QStringLiteral("contas@cliente.com.br"));
    EXPECT_EQ(emails[0].assunto, QString::fromUtf8("Envio de Nota de Serviço Eletronica - 1581"));
    EXPECT_EQ(emails[1].assunto, QString::fromUtf8("Envio de Nota de Serviço Eletronica - 1583"));
    EXPECT_TRUE(devolvido);
}

TEST_F(NFSeJanela, TheKeyDialogWritesNothingWithoutASupervisor)
{
    edoc_manager::ClienteManager cliente;
    configuraClienteTeste(cliente, standin.porta());
    const QString balconista = QStringLiteral("BALC%1").arg(QCoreApplication::applicationPid());
    standins::createDatabaseUser(*host, balconista, QStringLiteral("Segredo1"), false);
    fiscal_services::TF_eDocSetaChaveNFSe dialogo(*host, cliente);
    dialogo.edNFSe->setText(QStringLiteral("1583"));
    dialogo.show();
    QApplication::processEvents();
    dialogo.edChave->setText(QStringLiteral("abcd-xyzw"));
    EXPECT_EQ(dialogo.edChave->text(), QStringLiteral("ABCD-XYZW")) << "typed in capitals";
    EXPECT_FALSE(dialogo.edNFSe->isEnabled());
    const QString semSupervisor = QString::fromUtf8("A chave da NFS-e só pode ser informada com a confirmação de um supervisor.");

    // The confirmation left without a login.
    onModal([](QWidget *w) {
        auto *login = qobject_cast<forms::TF_Login_Confirmacao *>(w);
        ASSERT_NE(login, nullptr);
        login->B_Cancela->click();
    });
    dialogos->answer(core::mrOk, semSupervisor);
    dialogo.B_OK->click();
    // A clerk who proves his password but is no supervisor.
    onModal([&](QWidget *w) {
        auto *login = qobject_cast<forms::TF_Login_Confirmacao *>(w);
        ASSERT_NE(login, nullptr);
        login->Usuario->setText(balconista);
        login->Senha->setText(QStringLiteral("Segredo1"));
        login->B_OK->click();
    });
    dialogos->answer(core::mrOk, QString::fromUtf8("O usuário %1 não é supervisor.").arg(balconista));
    dialogos->answer(core::mrOk, semSupervisor);
    dialogo.B_OK->click();
    // A key too short asks again before any confirmation.
    dialogo.edChave->setText(QStringLiteral("ABC-XYZ"));
    dialogos->answer(core::mrOk, QStringLiteral("Informe a chave!"));
    dialogo.B_OK->click();

    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_TRUE(dialogo.isVisible()) << "the dialog stays open";
    EXPECT_FALSE(dialogo.chaveAplicada);
    for (const auto &r : standin.requisicoes())
        EXPECT_FALSE(r.urlPath().endsWith(QLatin1String("nfse/setachave"))) << "no request to the server";
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDocSetaChaveNFSe'")).toInt(), 0);
    dialogo.close();
}

} // namespace
