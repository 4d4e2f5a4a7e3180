// The native console's NFS-e tab offscreen against the document-manager stand-in: the service invoices of a key
// list sent as a batch of RPS and authorised, e-mailed, previewed as one merged PDF and printed by the server; the
// resend refused while an NFS-e of the selection is in typing; the warning of an empty list.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/NFSeTeste.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/OnModal.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace edoc_nativo_nfse_test {

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::standins::GerenciadorDocumentosStandin;

// The plant of the NFS-e tests in Sao Paulo, its manager login at the stand-in, the recipient 501 with one billing
// address; the service invoices 81 (number 1581) and 82 (1582), both in typing, in key list 33. The window's NF-e
// component holds the test certificate (the NFS-e go out under it).
class EdocNativoNFSe : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        banco = test::freshDatabase();
        tmpdir = std::make_unique<test::ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        test::empresaNFSe(c(), QStringLiteral("SAO PAULO"));
        test::emailsEntidade(c(), 501, {QStringLiteral("contas@cliente.com.br")}, 1);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N', EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', "
                                   "EDOC_USUARIO = 'u', EDOC_SENHA = 's', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1"),
                    {{QStringLiteral("P"), QString::number(standin.porta())}});
        c().execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        test::notaServico(c(), 81, 1581);
        test::notaServico(c(), 82, 1582);
        for (int id : {81, 82})
            c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (33, :N, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                        {{QStringLiteral("N"), id}});
        QFile ini(QDir(pastaHost.path()).filePath(QStringLiteral("nfeConfig.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[NFe]\nIntervaloConsulta=2000\nNumeroTentativas=3\n");
        ini.close();
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        DBSync(nullptr, &c(), nullptr);
        c().session().setEmpresa(1);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        tmpdir.reset();
        dialogos.reset();
    }
    db::Connection &c() { return *banco.connection; }
    QString situacao(int id)
    {
        return c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}}).toString();
    }

    TF_eDoc_Nativo *janela()
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
        if (w)
            test::configuraComponenteDeTeste(*w->spdNFe, pki);
        return w;
    }
    // The NFS-e tab of key list 33 shown through the manager's entry point; `acao` runs on it, then the window closes.
    void naAba(TF_eDoc_Nativo *w, const std::function<void()> &acao)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                acao();
                w->B_Sair->click();
            },
            &vistas);
        ref->gerenciarNFSe(33);
        EXPECT_EQ(vistas, 1);
    }
    // Ticks the rows of these numbers only.
    static void marca(TF_eDoc_Nativo *w, const QStringList &numeros)
    {
        for (w->Q_NFSe->First(); !w->Q_NFSe->Eof(); w->Q_NFSe->Next()) {
            w->Q_NFSe->Edit();
            w->Q_NFSe->FieldByName(QStringLiteral("SEL")).SetValue(numeros.contains(w->Q_NFSe->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString()) ? 1 : 0);
            w->Q_NFSe->Post();
        }
    }

    GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    QTemporaryDir pastaHost;
    QTemporaryDir pastaTemporaria;
    std::unique_ptr<test::ScopedEnv> tmpdir;
    std::unique_ptr<core::DialogScript> dialogos;
    edoc::RefGerenciadorEdoc ref;
};

// The clerk's journey: the tab alone with its list ("Normal" the only mode, no status service), "Envia" on the
// ticked RPS (authorised), "Reenvia Email" on it (one e-mail per billing address, through the server), "Preview"
// (the server's PDF merged and opened), "Imprime" (printed by the server on its default printer), "Exporta XML"
// (the server's XML of that number written into the chosen folder).
TEST_F(EdocNativoNFSe, SendEmailPreviewAndPrintOfAnRpsThroughTheManager)
{
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList abas, modos, abertos, defeitos;
    QString sefaz, total, logEnvio, logEmail;
    bool imprimiuArquivo = true;
    w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
        abertos << QFileInfo(arquivo).fileName();
        imprimiuArquivo = imprimir;
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
        return true;
    };
    w->mostraRelatorio = [](reports::Report &) { ADD_FAILURE() << "no conference for an authorised NFS-e"; };
    // The boleto step after the send: the company issues its boletos in the module, the invoice has none to print;
    // the refused run is logged as a failure, not as done.
    dialogos->answer(core::mrOk, QString::fromUtf8("Não há boletos a serem impressos!"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja reenviar o email da NFS-e?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Documentos impressos na impressora padrão!"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Exportar o XML?"));
    QTemporaryDir pastaXml;
    w->siSelecionaPasta = [&] { return pastaXml.path(); };
    QString logExporta;
    naAba(w, [&] {
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abas << w->PageControl1->tabText(i);
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos << w->comboModo->itemText(i);
        sefaz = w->lblSefaz->text();
        w->Q_NFSe->First();
        total = w->Q_NFSe->FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayText();
        marca(w, {QStringLiteral("1581")});
        w->btnEnvia->click();
        logEnvio = w->RichProgresso->toPlainText();
        marca(w, {QStringLiteral("1581")});
        w->btnReenvia->click();
        logEmail = w->RichProgresso->toPlainText();
        marca(w, {QStringLiteral("1581")});
        w->btnPreview->click();
        marca(w, {QStringLiteral("1581")});
        w->btnImprime->click();
        marca(w, {QStringLiteral("1581")});
        w->btnExporta->click();
        logExporta = w->RichProgresso->toPlainText();
        // The frame's margins come on top of the size asked for.
        w->resize(1362, 764);
        defeitos = test::windowFaults(w);
        test::keepShot(w, QStringLiteral("edoc-nativo-nfse.png"));
    });
    EXPECT_EQ(abas, QStringList{QStringLiteral("NFS-e")});
    EXPECT_EQ(modos, QStringList{QStringLiteral("Normal")});
    EXPECT_EQ(sefaz, QStringLiteral("-"));
    EXPECT_EQ(total, QStringLiteral("1.850,20"));
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();

    EXPECT_EQ(situacao(81), QStringLiteral("A")) << logEnvio.toStdString();
    EXPECT_EQ(situacao(82), QStringLiteral("D")) << "not ticked, not sent";
    EXPECT_EQ(logEnvio, QString::fromUtf8("Montando lote de envio NFSe...\nNFSe 1581 adicionada ao lote.\nEnviando Lote...aguardando retorno...\n"
                                          "NFS-e: 1581 : Autorizado o uso da NFS-e\n\n\nIniciando geração e envio dos Boletos...\n"
                                          "Falha no Envio dos Boletos!"))
        << logEnvio.toStdString();
    ASSERT_EQ(standin.documentos().size(), 1);
    EXPECT_EQ(standin.documentos().at(0).numero, QStringLiteral("1581"));

    const auto emails = standin.emails();
    ASSERT_EQ(emails.size(), 1) << logEmail.toStdString();
    EXPECT_EQ(emails[0].para, QStringLiteral("contas@cliente.com.br"));
    EXPECT_EQ(emails[0].assunto, QString::fromUtf8("Envio de Nota de Serviço Eletronica - 1581"));

    // The preview's merged PDF opened, then the print run's request to the server's printer.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Danfe\\d{14}\\.pdf$")).match(abertos.first()).hasMatch()) << abertos.first().toStdString();
    EXPECT_FALSE(imprimiuArquivo) << "the preview opens the file";
    const auto impressoes = standin.impressoes();
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_EQ(impressoes[0].documento, QStringLiteral("RPS1581-1"));
    EXPECT_EQ(impressoes[0].impressora, QString());
    EXPECT_EQ(impressoes[0].quantidade, QStringLiteral("1"));

    // The export: the server asked for that number of the company (its CNPJ) on its emission day, the file named by it.
    EXPECT_EQ(QDir(pastaXml.path()).entryList(QDir::Files), QStringList{QStringLiteral("1581.xml")}) << logExporta.toStdString();
    EXPECT_TRUE(logExporta.endsWith(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pastaXml.path())) << logExporta.toStdString();
    QString pedidoXml;
    for (const auto &r : standin.requisicoes())
        if (r.path.endsWith("nfse/exportaxml"))
            pedidoXml = QUrl::fromPercentEncoding(r.body);
    EXPECT_TRUE(pedidoXml.contains(QStringLiteral("DtInicial=14/12/2026\r\nDtFinal=14/12/2026\r\nNInicial=1581\r\nNFinal=1581")) &&
                pedidoXml.contains(QStringLiteral("CNPJ=12345678000195")) && pedidoXml.contains(QStringLiteral("\r\nNomeCidade=SAO PAULO\r\n")))
        << pedidoXml.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_TRUE(w->btnEnvia->isEnabled());
}

// "Imprime" of a company that prints through one PDF: each printable NFS-e fetched from the server with its line in
// the log, the cancelled one left out, the merged file printed.
TEST_F(EdocNativoNFSe, PrintingThroughOnePdfLogsEachDownload)
{
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    struct Saida
    {
        QString nome;
        QByteArray pdf;
        bool imprimir;
    };
    std::vector<Saida> saidas;
    w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        saidas.push_back({QFileInfo(arquivo).fileName(), f.readAll(), imprimir});
        return true;
    };
    dialogos->answer(core::mrOk, QString::fromUtf8("Não há boletos a serem impressos!"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Documentos impressos na impressora padrão!"));
    QString logImpressao;
    naAba(w, [&] {
        marca(w, {QStringLiteral("1581")});
        w->btnEnvia->click();
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1, NFE_TARJA_CANCELADA = 1 WHERE CODIGO_EMPRESA = 1"));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 82"));
        w->RichProgresso->clear();
        marca(w, {QStringLiteral("1581"), QStringLiteral("1582")});
        w->btnImprime->click();
        logImpressao = w->RichProgresso->toPlainText();
    });
    EXPECT_TRUE(logImpressao.contains(QStringLiteral("Realizando download da NFS-e 1581 ..."))) << logImpressao.toStdString();
    EXPECT_FALSE(logImpressao.contains(QStringLiteral("Realizando download da NFS-e 1582"))) << "cancelled: not fetched";
    ASSERT_EQ(saidas.size(), 1u) << logImpressao.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Danfe\\d{14}\\.pdf$")).match(saidas[0].nome).hasMatch()) << saidas[0].nome.toStdString();
    EXPECT_TRUE(saidas[0].imprimir);
    EXPECT_TRUE(saidas[0].pdf.startsWith("%PDF"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// As each invoice joins the batch its number, series and key are read again into the list: 1582 was numbered 1590 of
// series 2 after the list opened, and the row shows it when the batch logs it, before the list is reopened.
TEST_F(EdocNativoNFSe, TheBatchBringsEachInvoicesNumberUpToDateInTheList)
{
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrOk, QString::fromUtf8("Não há boletos a serem impressos!"));
    QString naLista;
    QObject::connect(w->RichProgresso, &QTextEdit::textChanged, w, [&] {
        if (naLista.isEmpty() && w->RichProgresso->toPlainText().contains(QStringLiteral("adicionada ao lote")) &&
            w->Q_NFSe->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(82)))
            naLista = w->Q_NFSe->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char('/') +
                      w->Q_NFSe->FieldByName(QStringLiteral("SERIE")).AsString();
    });
    QString log;
    naAba(w, [&] {
        marca(w, {QStringLiteral("1582")});
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1590, SERIE = '2' WHERE ID_NOTA_FISCAL = 82"));
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(naLista, QStringLiteral("1590/2"));
    EXPECT_TRUE(log.contains(QStringLiteral("NFSe 1590 adicionada ao lote."))) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Reenvia Email" with an NFS-e in typing among the selection refuses the whole action and names it; nothing is
// asked of the server. "Preview" of the one in typing shows it in the conference report instead.
TEST_F(EdocNativoNFSe, ResendRefusedWhileAnNFSeOfTheSelectionIsInTyping)
{
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 81"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    int conferencias = 0;
    w->saidaArquivo = [](const QString &, bool) {
        ADD_FAILURE() << "nothing printable";
        return true;
    };
    w->mostraRelatorio = [&](reports::Report &) { ++conferencias; };
    dialogos->answer(core::mrOk, QString::fromUtf8("Para a(s) NFSe(s) 1582 selecionada(s) não é permitido envio de email! Somente é permitido "
                                                   "enviar e-mail de NFSes Autorizadas ou Canceladas! "));
    naAba(w, [&] {
        marca(w, {QStringLiteral("1581"), QStringLiteral("1582")});
        w->btnReenvia->click();
        marca(w, {QStringLiteral("1582")});
        w->btnPreview->click();
    });
    EXPECT_TRUE(standin.emails().isEmpty());
    EXPECT_EQ(conferencias, 1);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Resolve" on an RPS in processing the server knows neither by its id nor by its number and series: both attempts
// logged, the invoice back in typing for a new send.
TEST_F(EdocNativoNFSe, ResolveOfAnRpsTheServerDoesNotKnowTypesItAgain)
{
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 82"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QString log;
    naAba(w, [&] {
        marca(w, {QStringLiteral("1582")});
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacao(82), QStringLiteral("D"));
    EXPECT_EQ(log, QString::fromUtf8("Resolvendo...\nNFSe 1582\nConsultando primeira tentativa...\n  NFSe não localizada...\n"
                                     "Consultando segunda tentativa......\n  NFSe não localizada, envie-a novamente...\n"))
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Envia" while the company's certificate is expired at the manager: the failure panel with the manager's warning,
// every action off (the end of the send does not bring them back) and the progress log away; the invoice waits in
// processing for the resolve. The next opening puts the panel away and gives the actions back.
TEST_F(EdocNativoNFSe, ASendWithAnExpiredCertificateShowsTheFailurePanel)
{
    standin.setVencimentoCertificado(QStringLiteral("12345678000195"), QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QString memo;
    bool painel = false, progresso = true;
    QStringList ligados;
    naAba(w, [&] {
        marca(w, {QStringLiteral("1581")});
        w->btnEnvia->click();
        painel = !w->pnlStatusComunicacaoManager->isHidden();
        memo = w->MemoMensagemFalhaComunicacao->toPlainText();
        progresso = w->GroupBoxProgresso->isVisibleTo(w);
        for (QWidget *b : {static_cast<QWidget *>(w->btnEnvia), static_cast<QWidget *>(w->btnResolve), static_cast<QWidget *>(w->btnImprime),
                           static_cast<QWidget *>(w->btnPreview), static_cast<QWidget *>(w->btnReenvia), static_cast<QWidget *>(w->btnExporta),
                           static_cast<QWidget *>(w->btnAtualizaStatus), static_cast<QWidget *>(w->btnDocumentos)})
            if (b->isEnabled())
                ligados << b->objectName();
        w->resize(1366, 768);
        korva::test::keepShot(w, QStringLiteral("edoc-nativo-nfse-certificado.png"));
    });
    EXPECT_TRUE(painel);
    EXPECT_EQ(memo, QString::fromUtf8("\n\nAtenção! CERTIFICADO VENCIDO EM 10/01/2026 08:00:00"));
    EXPECT_FALSE(progresso);
    EXPECT_TRUE(ligados.isEmpty()) << ligados.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(situacao(81), QStringLiteral("P"));

    standin.setVencimentoCertificado(QStringLiteral("12345678000195"), QDateTime(QDate(2027, 1, 10), QTime(8, 0)));
    bool painelDepois = true, enviaDepois = false;
    naAba(w, [&] {
        painelDepois = !w->pnlStatusComunicacaoManager->isHidden();
        enviaDepois = w->btnEnvia->isEnabled();
    });
    EXPECT_FALSE(painelDepois);
    EXPECT_TRUE(enviaDepois);
    EXPECT_EQ(dialogos->pending(), 0);
}

// A key list without a service invoice: the warning, and the window is not shown.
TEST_F(EdocNativoNFSe, AnEmptyListWarnsAndShowsNothing)
{
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    int vistas = 0;
    test::onModal(
        [w](QWidget *) {
            ADD_FAILURE() << "shown";
            w->B_Sair->click();
        },
        &vistas);
    dialogos->answer(core::mrOk, QString::fromUtf8("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
    ref->gerenciarNFSe(34);
    EXPECT_EQ(vistas, 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_nativo_nfse_test
