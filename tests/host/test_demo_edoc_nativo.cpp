// The branch's own NF-e on the native console, on the demo database exactly as the launcher makes it and with
// the launcher's stand-ins: the authority's addresses of every service, the branch's certificate signed by the
// run's authority, the XML folder and the mail server come from the launcher alone. Nothing is written by the
// test but the session rows the host writes.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "host/DemoServicos.h"
#include "tests/host/InicioDemo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "shell/KorvaCompras.h"
#include "standins/kit/MailMessage.h"
#include "standins/kit/SmtpSink.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;

namespace {

// The branch (company 2) is the one that issues in process.
class DemoEdocNativo : public test::DemoNaEmpresa<2>
{
protected:
    QString situacao(int id)
    {
        return conn()
            .scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
            .toString();
    }
    // The console of the branch opened by `abre` on the selection the calling screen handed it; "Envia", its
    // window kept as `foto`; the progress log.
    QString enviaNaConsole(const std::function<void(TF_eDoc_Nativo *)> &abre, const QString &foto)
    {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
        auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
        EXPECT_NE(w, nullptr);
        if (!w)
            return QString();
        w->aguardarConsulta = [](int) {};
        QString log;
        bool exibida = false;
        test::onModal([&](QWidget *) {
            exibida = true;
            w->btnEnvia->click();
            log = w->RichProgresso->toPlainText();
            w->resize(1362, 764);
            korva::test::keepShot(w, foto);
            w->B_Sair->click();
        });
        abre(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(exibida);
        return log;
    }
};

// The branch's NF-e in typing sent from its console: the service's status first, then "Envia"; the authority
// stand-in authorises it (every message checked against the national schemas and the signature against the
// run's authority), the processed XML stored and written into the launcher's XML folder; its DANFE previewed,
// its e-mail received; a skipped range voided; the NF-e cancelled.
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
    QString log, ambiente, sefaz, validade, aviso, situacaoNoPainel, protocoloNoPainel;
    QByteArray danfe;
    QString situacaoCancelada, logCancelamento, situacaoAposEnvio;
    bool exibida = false;
    test::onModal([&](QWidget *) {
        exibida = true;
        validade = w->lblInfoDataCertificado->text();
        aviso = w->lblInfoCertificado->text();
        w->btnAtualizaStatus->click();
        ambiente = w->lblAmbiente->text();
        sefaz = w->lblSefaz->text();
        EXPECT_EQ(w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text(), QStringLiteral("Digitação"));
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        // The panel shows the NF-e as the send left it, not as it was before.
        situacaoAposEnvio = situacao(id);
        situacaoNoPainel = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text();
        protocoloNoPainel = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText9"))->text();
        // "Preview": the DANFE, its PDF handed over as the console hands it to the viewer.
        w->saidaArquivo = test::guardaArquivoEm(danfe);
        w->btnPreview->click();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-nativo-demo.png"));

        // A range of the series skipped by a failure voided at the authority.
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Inutilizar essa faixa de numeração?"));
        dialogos->answer(core::mrOk, QStringLiteral("102 - Inutilizacao de numero homologado"));
        test::quandoAbrir<fiscal_services::TF_Inutilizacao_eDoc>([&](fiscal_services::TF_Inutilizacao_eDoc *j) {
            j->DBEdit1->setText(QStringLiteral("1"));
            j->DBEdit2->setText(QStringLiteral("2090"));
            j->DBEdit3->setText(QStringLiteral("2095"));
            j->DBEdit4->setText(QStringLiteral("Numeracao pulada por falha no sistema"));
            j->B_Grava->click();
            j->B_Sair->click();
        });
        w->btnInutiliza->click();

        // Then the NF-e cancelled, with its justification.
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"));
        test::quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Pedido cancelado pelo cliente antes da saida"));
            d->B_OK->click();
        });
        w->btnCancela->click();
        situacaoCancelada = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text();
        logCancelamento = w->RichProgresso->toPlainText();
        w->B_Sair->click();
    });
    w->gerenciarNFe(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    EXPECT_FALSE(log.contains(QStringLiteral("moNormal"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Autorizacao do"))) << log.toStdString();
    EXPECT_EQ(situacaoAposEnvio, QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(situacaoNoPainel.toStdString(), "Autorizada");
    const QString protocolo = conn()
                                  .scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                                          db::Params{{QStringLiteral("I"), id}})
                                  .toString();
    EXPECT_FALSE(protocolo.isEmpty());
    EXPECT_TRUE(protocoloNoPainel.startsWith(protocolo)) << protocoloNoPainel.toStdString();
    const QString xml = conn()
                            .scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                                    db::Params{{QStringLiteral("I"), id}})
                            .toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>"))) << xml.left(200).toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta.filePath(QStringLiteral("xml"))).filePath(chave + QStringLiteral("-nfe.xml"))));
    EXPECT_FALSE(ambiente.isEmpty());
    EXPECT_FALSE(sefaz.isEmpty());
    EXPECT_FALSE(validade.isEmpty()) << aviso.toStdString();

    // The DANFE of the preview: a PDF whose bar code, read from the rendered page, is the access key.
    ASSERT_TRUE(danfe.startsWith("%PDF")) << log.toStdString();
    test::esperaChaveNoDanfe(danfe, chave);

    // The authorised NF-e went to its recipient through the launcher's mail server, over TLS, with its XML and
    // its DANFE.
    const QList<standins::MailMessage> mensagens = servicos.smtp().messages();
    ASSERT_EQ(mensagens.size(), 1) << log.toStdString();
    const standins::MailMessage &m = mensagens.first();
    EXPECT_TRUE(m.tls);
    const QString destinatario = conn()
                                     .scalar(QStringLiteral("SELECT E.EMAIL FROM KORVA_NFE.NOTA_FISCAL N JOIN KORVA_VEN.ENTIDADE_EMAIL E ON E.ID_ENTIDADE = "
                                                            "N.ID_ENTIDADE_DEST AND E.TIPO_MAIL = 'FA' WHERE N.ID_NOTA_FISCAL = :I"),
                                             db::Params{{QStringLiteral("I"), id}})
                                     .toString();
    EXPECT_FALSE(destinatario.isEmpty());
    EXPECT_TRUE(m.recipients.contains(destinatario.toUtf8())) << m.recipients.join(' ').toStdString();
    bool comXml = false, comPdf = false;
    for (const standins::MailAttachment &a : m.attachments) {
        comXml = comXml || (a.fileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) && a.data.contains(chave.toUtf8()));
        comPdf = comPdf || (a.contentType == "application/pdf" && a.data.startsWith("%PDF"));
    }
    EXPECT_TRUE(comXml);
    EXPECT_TRUE(comPdf);

    // The range voided: the authority's protocol kept.
    ASSERT_EQ(servicos.sefaz().inutilizacoes().size(), 1u);
    EXPECT_EQ(servicos.sefaz().inutilizacoes()[0].inicial, 2090);
    EXPECT_EQ(servicos.sefaz().inutilizacoes()[0].final, 2095);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_MAT.INUTILIZACAO_NFE")).toString(),
              servicos.sefaz().inutilizacoes()[0].protocolo);
    // Cancelled by its event at the authority, the panel showing it.
    EXPECT_EQ(situacao(id), QStringLiteral("C")) << logCancelamento.toStdString();
    EXPECT_EQ(situacaoCancelada.toStdString(), "Cancelada");
    int cancelamentos = 0;
    for (const standins::EventoRegistrado &e : servicos.sefaz().eventos())
        if (e.chave == chave && e.tipo == QLatin1String("110111"))
            ++cancelamentos;
    EXPECT_EQ(cancelamentos, 1);
    EXPECT_EQ(dialogos->pending(), 0);
}


// The NF-e the branch keeps for a contingency (its key made in form 4, EPEC) sent from the console in the EPEC
// form with one of the demo's contingency reasons: the authority registers its EPEC event (110140), and the
// console, finding the registration shared, completes it at once by the NF-e's own authorisation; the console
// then goes back to the normal form.
TEST_F(DemoEdocNativo, TheBranchsContingencyNfeIsSentInEpecAndCompleted)
{
    const db::ResultSet nfe = conn().query(QStringLiteral(
        "SELECT ID_NOTA_FISCAL, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 2 AND SITUACAO = 'D' ORDER BY ID_NOTA_FISCAL"));
    int id = 0;
    QString chave;
    for (int i = 0; i < nfe.rowCount(); ++i)
        if (nfe.value(i, 1).toString().mid(34, 1) == QLatin1String("4")) {
            id = nfe.value(i, 0).toInt();
            chave = nfe.value(i, 1).toString();
        }
    ASSERT_NE(id, 0) << "the demo has no NF-e of the branch keyed for the EPEC contingency";

    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    w->aguardarConsulta = [](int) {};
    QString log, modoEpec, modoDepois, motivo;
    QStringList motivos;
    bool exibida = false;
    const auto escolheModo = [&](const QString &nome) {
        const int i = w->comboModo->findText(nome);
        ASSERT_GE(i, 0) << nome.toStdString();
        w->comboModo->setCurrentIndex(i);
        Q_EMIT w->comboModo->activated(i);
    };
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"));
    test::onModal([&](QWidget *) {
        exibida = true;
        escolheModo(QStringLiteral("EPEC"));
        modoEpec = w->spdNFe->ModoOperacao;
        for (int i = 0; i < w->ComboBoxMotivoContingencia->count(); ++i)
            motivos << w->ComboBoxMotivoContingencia->itemText(i);
        w->ComboBoxMotivoContingencia->setCurrentIndex(0);
        motivo = w->ComboBoxMotivoContingencia->currentText();
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        escolheModo(QStringLiteral("Normal"));
        modoDepois = w->spdNFe->ModoOperacao;
        w->B_Sair->click();
    });
    w->gerenciarNFe(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    EXPECT_EQ(modoEpec, QStringLiteral("moEPEC"));
    EXPECT_EQ(modoDepois, QStringLiteral("moNormal"));
    // The demo's three reasons, the first one chosen.
    EXPECT_EQ(motivos.size(), 3) << motivos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(motivo, QString::fromUtf8("Falha de comunicação com a SEFAZ autorizadora"));
    EXPECT_TRUE(log.contains(QString::fromUtf8("NFe emitida em Contingência EPEC"))) << log.toStdString();
    // The EPEC event registered at the authority for the NF-e's key, once.
    int epec = 0;
    for (const standins::EventoRegistrado &e : servicos.sefaz().eventos())
        if (e.chave == chave && e.tipo == QLatin1String("110140"))
            ++epec;
    EXPECT_EQ(epec, 1);
    // Completed: authorised in form 4 with the reason kept, its processed XML the NF-e of form 4 with its protocol.
    EXPECT_EQ(situacao(id), QStringLiteral("A")) << log.toStdString();
    const db::ResultSet nota = conn().query(QStringLiteral("SELECT FORMA_EMISSAO, JUSTIFICATIVA_CONTINGENCIA, NUMERO_PROTOCOLO, ARQUIVO_NFE "
                                                           "FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                                            db::Params{{QStringLiteral("I"), id}});
    ASSERT_EQ(nota.rowCount(), 1);
    EXPECT_EQ(nota.value(0, 0).toInt(), 4);
    EXPECT_EQ(nota.value(0, 1).toString(), motivo);
    EXPECT_EQ(nota.value(0, 2).toString().size(), 15);
    const QString xml = nota.value(0, 3).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>4</tpEmis>"))) << xml.left(400).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>")));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The NF-e the branch sent before the day began and whose answer the console never read (it stayed in
// processing): "Resolve" consults it at the authority by its key and records the authorisation the authority
// holds with its protocol.
TEST_F(DemoEdocNativo, TheBranchsNfeLeftInProcessingIsConsultedAndSettled)
{
    const db::ResultSet nfe = conn().query(QStringLiteral(
        "SELECT ID_NOTA_FISCAL, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 2 AND SITUACAO = 'P' ORDER BY ID_NOTA_FISCAL"));
    ASSERT_EQ(nfe.rowCount(), 1);
    const int id = nfe.value(0, 0).toInt();
    const QString chave = nfe.value(0, 1).toString();
    // What the authority holds for it.
    QString protocoloNaAutoridade;
    for (const standins::DocumentoAutoridade &d : servicos.sefaz().documentos())
        if (d.chave == chave)
            protocoloNaAutoridade = d.protocolo;
    ASSERT_EQ(protocoloNaAutoridade.size(), 15) << "the authority does not know the branch's NF-e in processing";

    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    w->aguardarConsulta = [](int) {};
    QString log, situacaoNoPainel;
    bool exibida = false;
    test::onModal([&](QWidget *) {
        exibida = true;
        EXPECT_EQ(w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text(), QStringLiteral("Processamento"));
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
        situacaoNoPainel = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text();
        w->B_Sair->click();
    });
    w->gerenciarNFe(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    EXPECT_TRUE(log.contains(QStringLiteral("Consultando NFe"))) << log.toStdString();
    EXPECT_EQ(situacao(id), QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(situacaoNoPainel.toStdString(), "Autorizada");
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
                  .toString(),
              protocoloNaAutoridade);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The branch's CT-e in typing (its own truck carrying its authorised NF-e to the client, who pays the freight),
// ticked in the freight screen and sent from the console's CT-e tab: the authority authorises it (the message
// checked against the national schemas, the signature against the run's authority) and the processed CT-e is
// stored with its protocol.
TEST_F(DemoEdocNativo, TheBranchsCteInTypingIsSentAndAuthorised)
{
    const db::ResultSet cte = conn().query(
        QStringLiteral("SELECT ID_CTE, CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = 2 AND SITUACAO = 'D' ORDER BY ID_CTE"));
    ASSERT_EQ(cte.rowCount(), 1);
    const int id = cte.value(0, 0).toInt();
    const QString chave = cte.value(0, 1).toString();
    ASSERT_EQ(chave.size(), 44) << "the branch's CT-e in typing has no key";
    // The freight screen's selection, as it hands the CT-e to the console.
    edoc_manager::GravaSelecao(conn(), edoc_manager::ChaveCTeGerenciar, {id});
    const QString log = enviaNaConsole([](TF_eDoc_Nativo *w) { w->gerenciarCTe(); }, QStringLiteral("edoc-nativo-cte-demo.png"));

    const db::ResultSet r = conn().query(QStringLiteral("SELECT SITUACAO, NUMERO_PROTOCOLO, ARQUIVO_CTE FROM KORVA_FIS.CTE WHERE ID_CTE = :I"),
                                         db::Params{{QStringLiteral("I"), id}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(r.value(0, 1).toString().size(), 15) << log.toStdString();
    const QString xml = r.value(0, 2).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cteProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chCTe>") + chave + QStringLiteral("</chCTe>"))) << xml.left(200).toStdString();
    // It carries the branch's authorised NF-e.
    const QString nfe = conn()
                            .scalar(QStringLiteral("SELECT MIN(CHAVE_ACESSO) FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 2 AND SITUACAO = 'A'"))
                            .toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chave>") + nfe + QStringLiteral("</chave>"))) << xml.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The branch's MDF-e in typing (its own truck with the load of its authorised NF-e), ticked in the shipping
// screen and sent from the console's MDF-e tab: authorised by the authority stand-in, its processed document
// stored with the protocol.
TEST_F(DemoEdocNativo, TheBranchsMdfeInTypingIsSentAndAuthorised)
{
    const db::ResultSet mdfe = conn().query(QStringLiteral(
        "SELECT ID_MDFE, CHAVE_ACESSO FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = 2 AND SITUACAO_MDFE = 'D' ORDER BY ID_MDFE"));
    ASSERT_EQ(mdfe.rowCount(), 1);
    const int id = mdfe.value(0, 0).toInt();
    const QString chave = mdfe.value(0, 1).toString();
    ASSERT_EQ(chave.size(), 44) << "the branch's MDF-e in typing has no key";
    // The shipping screen's selection, as it hands the MDF-e to the console.
    edoc_manager::GravaSelecao(conn(), 16, {id});
    const QString log = enviaNaConsole([](TF_eDoc_Nativo *w) { w->gerenciarMDFe(); }, QStringLiteral("edoc-nativo-mdfe-demo.png"));

    const db::ResultSet r = conn().query(QStringLiteral("SELECT SITUACAO_MDFE, NUMERO_PROTOCOLO, ARQUIVO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"),
                                         db::Params{{QStringLiteral("I"), id}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(r.value(0, 1).toString().size(), 15) << log.toStdString();
    const QString xml = r.value(0, 2).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<mdfeProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chMDFe>") + chave + QStringLiteral("</chMDFe>"))) << xml.left(300).toStdString();
    const QString nfe = conn()
                            .scalar(QStringLiteral("SELECT MIN(CHAVE_ACESSO) FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 2 AND SITUACAO = 'A'"))
                            .toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chNFe>") + nfe + QStringLiteral("</chNFe>"))) << xml.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The branch's own purchase of cattle from the rural producer, in its entry-invoice list: its e-Doc button
// opens the native console on the branch's NF-e of the purchase, in typing.
TEST_F(DemoEdocNativo, TheBranchsProducerInvoiceOpensTheNativeConsoleOnItsNfe)
{
    ::Ex_F_Nota_Entrada_Novo(nullptr, false);
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    ASSERT_NE(lista, nullptr);
    const QDate hoje = conn().serverDateTime().date();
    for (QLineEdit *e : {lista->DataInicialEd, lista->cxDataInicial})
        e->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    for (QLineEdit *e : {lista->DataFinalEd, lista->cxDataFinal})
        e->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    lista->btnLocalizaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), 91)) << "the branch's producer invoice is not in its list";
    const int esperada = conn()
                             .scalar(QStringLiteral("SELECT NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = (SELECT ID_NOTA_FISCAL FROM "
                                                    "KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 2 AND NOTA_ENTRADA = 91)"))
                             .toInt();
    EXPECT_EQ(esperada, 2001);
    QString situacaoNoPainel, numeroNoPainel;
    bool nativa = false;
    test::onModal([&](QWidget *janela) {
        auto *w = qobject_cast<TF_eDoc_Nativo *>(janela);
        nativa = w != nullptr;
        if (w) {
            situacaoNoPainel = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text();
            numeroNoPainel = w->Q_NFe->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
            w->B_Sair->click();
        } else {
            janela->close();
        }
    });
    lista->BtneDoc->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(nativa);
    EXPECT_EQ(situacaoNoPainel, QStringLiteral("Digitação"));
    EXPECT_EQ(numeroNoPainel, QString::number(esperada));
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
