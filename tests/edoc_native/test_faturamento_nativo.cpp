// The native console's shipping-list work through its window offscreen: the billing undo of two shipping lists
// whose second package fails (against the webhooks stand-in), and the observations editor opened from the
// shipping-list and MDF-e tabs, the commitment term printed and the access key copied.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/reports/Report.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "standins/webhooks/WebhooksStandin.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_manager/TermoCompromissoTeste.h"
#include "tests/support/OnModal.h"
#include "tests/support/Pkcs12.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QJsonObject>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using korva::edoc_native::TF_eDoc_Nativo;

namespace {

const QString kSenhaFaturamento = QStringLiteral("segredo");

// Company 1 (its certificate valid for 10 more days) with shipping lists 10 and 20 in the window's list (key 14):
// one billed order each (110, 120), its outgoing note (1010, 1020) and NF-e (1, 2, numbers 501 and 502, in typing,
// ticked by the list); every order ships a batch of P402 reclassified as P401, so an undo is told to the webhooks.
class FaturamentoNativoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = freshDatabase();
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        c = db.connection.get();
        const QDateTime hoje(QDate(2026, 12, 17), QTime(12, 0));
        c->session().setServerClockOverride(hoje);
        const QString certificado = QDir(pastaCertificado.path()).filePath(QStringLiteral("empresa.pfx"));
        ASSERT_TRUE(writePkcs12(certificado, kSenhaFaturamento, hoje.addDays(-300), hoje.addDays(10)));
        c->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO) "
                                  "VALUES (1, 'N', :C, :S)"),
                   {{QStringLiteral("C"), certificado}, {QStringLiteral("S"), kSenhaFaturamento}});
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO UM', '11222333000181', 'SC')"));
        c->execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c->user()}});
        for (const char *sql : {
                 "INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (4, '04', 'PRODUTO ACABADO')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (401, 'CARNE', 'CARNE', 4)",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (401, 'CARNE', 'P401')",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (402, 'LOTEA', 'P402')",
             })
            c->execute(QString::fromUtf8(sql));
        for (int i = 1; i <= 2; ++i) {
            const db::Params p = db::Params{}.set(QStringLiteral("I"), i);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (10 * :I)"), p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO) "
                                      "VALUES (100 + 10 * :I, 10 * :I, 1, :D, 'F')"),
                       db::Params(p).set(QStringLiteral("D"), QDate(2026, 12, 1)));
            c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                                      "VALOR_TOTAL, FORMA_EMISSAO, DATA_EMISSAO) VALUES (:I, 1, 500 + :I, '1', 'D', 100, 1, :D)"),
                       db::Params(p).set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))));
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO, "
                                      "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO_FATURADO, OBSERVACOES_CORPO) "
                                      "VALUES (1000 + 10 * :I, 1, :I, 100 + 10 * :I, 10 * :I, 100 + 10 * :I, 'antes')"),
                       p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) VALUES (7000 + :I, 401)"), p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) "
                                      "VALUES (900 + :I, 100 + 10 * :I, 7000 + :I)"),
                       p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) "
                                      "VALUES (:I, 900 + :I, 402, 3, 10)"),
                       p);
        }
        QFile f(QDir(pastaHost.path()).filePath(QStringLiteral("nfeConfig.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Geral]\n");
        f.close();
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        DBSync(nullptr, c, nullptr);
        c->session().setEmpresa(1);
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
    TF_eDoc_Nativo *janela(edoc::RefGerenciadorEdoc &ref)
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        return qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    }
    // The window on shipping lists 10 and 20, `acao` run while it is shown.
    void noRomaneio(TF_eDoc_Nativo *w, const std::function<void()> &acao)
    {
        for (int r : {10, 20})
            c->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, :R, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                       {{QStringLiteral("R"), r}});
        onModal([&, w](QWidget *) {
            acao();
            w->B_Sair->click();
        });
        w->gerenciarRomaneio();
    }
    QString situacaoPedido(int pedido)
    {
        return c->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"), db::Params{}.set(QStringLiteral("P"), pedido))
            .toString();
    }

    QTemporaryDir pastaHost, pastaTemporaria, pastaCertificado;
    std::unique_ptr<ScopedEnv> tmpdir;
    FreshDatabase db;
    db::Connection *c = nullptr;
    std::unique_ptr<core::DialogScript> dialogos;
    standins::WebhooksStandin webhooks;
};

// Order 120 is cancelled, so the package of list 20 refuses: list 10 is undone (its order free again, its note gone)
// with its notice to the webhooks; list 20 keeps its order, note and NF-e and nothing is told of it. The refusal is
// in red in the log and no "Processamento Concluído!" is shown.
TEST_F(FaturamentoNativoTest, UndoingTwoShippingListsStopsAtTheSecondsFailedPackage)
{
    ASSERT_TRUE(webhooks.listen());
    webhooks.registra(*c);
    c->execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 120"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    QString log;
    bool botaoNaAba = false;
    noRomaneio(w, [&] {
        botaoNaAba = w->btnDesfazer->isVisible();
        dialogos->answer(core::mrYes, QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"));
        w->btnDesfazer->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_TRUE(botaoNaAba);
    EXPECT_EQ(dialogos->pending(), 0);
    QStringList avisos;
    for (const QJsonObject &o : webhooks.posts())
        avisos << QStringLiteral("%1:%2").arg(o.value(QStringLiteral("operacao")).toString()).arg(o.value(QStringLiteral("id_integracao")).toInt());
    EXPECT_EQ(avisos, QStringList{QStringLiteral("delete:10")});
    EXPECT_EQ(situacaoPedido(110), QStringLiteral("L"));
    EXPECT_EQ(situacaoPedido(120), QStringLiteral("C"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1020")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1010")).toInt(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("NFe 502 - "))) << log.toStdString();
    for (const core::DialogRecord &d : dialogos->shown())
        EXPECT_NE(d.text, QString::fromUtf8("Processamento Concluído!"));
}

// "Observações" of the shipping list opens the editor on the first ticked NF-e's outgoing note (its text in the
// memo) and writes the text onto both ticked invoices after the question.
TEST_F(FaturamentoNativoTest, TheObservationsEditorFromTheShippingListTab)
{
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    QString mostrado;
    bool mdfe = true;
    noRomaneio(w, [&] {
        mdfe = w->btnObservacaoMDFe->isVisible();
        onModal([&](QWidget *modal) {
            auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
            ASSERT_NE(editor, nullptr);
            mostrado = editor->DBMemo1->toPlainText();
            editor->DBMemo1->setPlainText(QStringLiteral("Carga refrigerada"));
            dialogos->answer(core::mrYes);
            editor->B_Grava->click();
        });
        w->btnObservacoesRomaneio->click();
    });
    EXPECT_FALSE(mdfe);
    EXPECT_EQ(mostrado, QStringLiteral("antes"));
    const db::ResultSet r = c->query(QStringLiteral("SELECT OBSERVACOES_CORPO FROM KORVA_MAT.NOTA_SAIDA ORDER BY SEQUENCIAL_NOTA_SAIDA"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Carga refrigerada"));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("Carga refrigerada"));
}

// A click on the NF-e's key pops the copy menu up; its item puts the key on the clipboard.
TEST_F(FaturamentoNativoTest, AClickOnTheKeyOffersItsCopy)
{
    const QString chave = QStringLiteral("42261211222333000181550010000005011000005018");
    c->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :C WHERE ID_NOTA_FISCAL = 1"), {{QStringLiteral("C"), chave}});
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    QApplication::clipboard()->clear();
    bool menu = false;
    onModal([&](QWidget *) {
        QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(2, 2), w->DBText4->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->DBText4, &solta);
        menu = w->ppChaveAcesso->isVisible();
        w->ppChaveAcesso->close();
        w->CopiarChaveAcesso1->trigger();
        w->B_Sair->click();
    });
    w->gerenciarNFe(1);
    EXPECT_TRUE(menu);
    EXPECT_EQ(QApplication::clipboard()->text(), chave);
}

// The MDF-e tab's "Observações": with an authorised manifest among the ticked ones the warning alone; with the
// manifest in typing alone ticked, its complementary information in the editor and the typed text written onto it.
TEST_F(FaturamentoNativoTest, TheMDFeTabsObservationsOfTheTickedManifestInTyping)
{
    test::mdfe::insere(*c, QStringLiteral("KORVA_FIS.MDFE"), test::mdfe::linhaMDFe(501, 501, test::mdfe::kChave501));
    test::mdfe::Colunas autorizado = test::mdfe::linhaMDFe(503, 503, test::mdfe::kChave503);
    autorizado[QStringLiteral("SITUACAO_MDFE")] = QStringLiteral("A");
    test::mdfe::insere(*c, QStringLiteral("KORVA_FIS.MDFE"), autorizado);
    for (int id : {501, 503})
        c->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (16, :N, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                   {{QStringLiteral("N"), id}});
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    const auto marcados = [w](const QList<int> &ids) {
        dataset::Query *q = w->Q_MDFe;
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(ids.contains(q->FieldByName(QStringLiteral("ID_MDFE")).AsInteger()) ? 1 : 0);
            q->Post();
        }
    };
    bool visivel = false;
    QString mostrado;
    // This plant has no certificate for its MDF-e component: the tab says so when it opens, and goes on.
    dialogos->answer(core::mrOk, QString::fromUtf8("Não foi possível localizar o certificado digital. Favor verifique o parâmetro "
                                                   "\"caminho do certificado\"!\rCaminho do certificado digital não informado."));
    onModal([&](QWidget *) {
        visivel = w->btnObservacaoMDFe->isVisible();
        marcados({501, 503});
        dialogos->answer(core::mrOk, QString::fromUtf8("Somente é permitido alterar observações de MDFe em digitaçao!"));
        w->btnObservacaoMDFe->click();
        marcados({501});
        onModal([&](QWidget *modal) {
            auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
            ASSERT_NE(editor, nullptr);
            mostrado = editor->DBMemo1->toPlainText();
            editor->DBMemo1->setPlainText(QStringLiteral("Lacre 1020"));
            editor->B_Grava->click();
        });
        w->btnObservacaoMDFe->click();
        w->B_Sair->click();
    });
    w->gerenciarMDFe();
    EXPECT_TRUE(visivel);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(mostrado, QStringLiteral("CARGA REFRIGERADA"));
    const db::ResultSet r = c->query(QStringLiteral("SELECT ID_MDFE, INFORMACOES_COMPLEMENTARES FROM KORVA_FIS.MDFE ORDER BY ID_MDFE"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Lacre 1020"));
    EXPECT_EQ(r.value(1, 1).toString(), QStringLiteral("CARGA REFRIGERADA"));
}

// "Termo Compromisso" of the shipping list: without the company's model the warning alone; with it, the model
// printed on the shipping list of the ticked invoice (the print dialog answered with a PDF printer). Shipping
// list 20 is left without its invoice, so list 10 alone is ticked.
TEST_F(FaturamentoNativoTest, TheCommitmentTermIsPrintedFromTheCompanysModel)
{
    c->execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 20"));
    insereModeloTermoCompromisso(*c, QStringLiteral("TERMO DO ROMANEIO"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext not installed";
    const QString pdf = QDir(pastaTemporaria.path()).filePath(QStringLiteral("termo.pdf"));
    int impressoes = 0;
    const reports::PrinterChooser anterior = reports::SetPrinterChooser([&](QPrinter &p, QWidget *) {
        ++impressoes;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    bool visivel = false;
    noRomaneio(w, [&] {
        visivel = w->btnTermoCompromisso->isVisible() && w->btnTermoCompromisso->isEnabled();
        dialogos->answer(core::mrOk, edoc_manager::mensagemTermoCompromissoSemDocumento());
        w->btnTermoCompromisso->click();
        c->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET ID_DOCUMENTO_TERMO_COMPROMISSO = 31 WHERE CODIGO_EMPRESA = 1"));
        w->Q_ParametrosVendas->Close();
        w->btnTermoCompromisso->click();
    });
    reports::SetPrinterChooser(anterior);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(impressoes, 1);
    const QStringList paginas = reporttest::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("TERMO DO ROMANEIO 10"))) << paginas.first().toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
