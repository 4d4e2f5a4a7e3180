// The server-mode console's actions on the selection: cancellation, XML export, e-mail, preview and printing.
#include "tests/edoc_server/EdocServidorFixture.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_server/core/AcoesSelecao.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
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
#include "platform/db/ResultSet.h"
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

using namespace korva;
using namespace korva::test;
using namespace korva::test::servidor;

namespace {

// --- actions on the selection

TEST(AcoesSelecaoRegras, AnswersNamesAndTheValuesTheCancellationPackagesGet)
{
    // The cancellation answer's text after the protocol and the code.
    EXPECT_EQ(edoc_server::mensagemCancelamento(QStringLiteral("1352600001|135|Evento registrado"), QStringLiteral("|")),
              QStringLiteral("Evento registrado"));
    // Just the first two separators split the answer. "|255|Rejeicao: curta|x" has an empty
    // protocol, then code 255, and the rest is kept whole, so a separator inside the server's own
    // message survives.
    EXPECT_EQ(edoc_server::mensagemCancelamento(QStringLiteral("|255|Rejeicao: curta|x"), QStringLiteral("|")), QStringLiteral("Rejeicao: curta|x"));
    // With no separator there is no text field, and the result is empty rather than the whole
    // answer. The comparison with QString() accepts a null or an empty string alike.
    EXPECT_EQ(edoc_server::mensagemCancelamento(QStringLiteral("sem campos"), QStringLiteral("|")), QString());

    // A file is named after a key or a number only: never a path.
    const std::pair<const char *, const char *> nomes[] = {
        {"35261211222333000181550010000005011123456784", "35261211222333000181550010000005011123456784"},
        {" 501 ", "501"}, {"../501", ""}, {"501/../../x", ""}, {"", ""}, {"12a", ""}};
    // An empty expected name means the input was refused. Surrounding blanks are tolerated (" 501
    // " gives "501"), but one foreign character refuses the whole value: "12a" gives nothing, not
    // "12". The streamed entrada tells which row failed.
    for (const auto &[entrada, nome] : nomes)
        EXPECT_EQ(edoc_server::nomeArquivoDocumento(QString::fromLatin1(entrada)), QString::fromLatin1(nome)) << entrada;

    // The justification: the dialog's, else the stored one, else the fixed text.
    EXPECT_EQ(edoc_manager::justificativaCancelamento(QStringLiteral("Cliente desistiu da compra"), QStringLiteral("antiga")),
              QStringLiteral("Cliente desistiu da compra"));
    // Blanks alone count as nothing typed, so the stored text wins over a justification of three
    // spaces.
    EXPECT_EQ(edoc_manager::justificativaCancelamento(QStringLiteral("   "), QStringLiteral("Guardada na nota")), QStringLiteral("Guardada na nota"));
    // With a null dialog text and a null stored value the chain reaches its last step, so the
    // result is never empty for these inputs.
    EXPECT_EQ(edoc_manager::justificativaCancelamento(QString(), QVariant()), QString::fromUtf8("Erro na Digitação da Nota Fiscal"));

    // Reception and destination order: Null when neither the dialog nor the invoice has one; the invoice's own
    // in the several-documents mode, the dialog's otherwise.
    const struct
    {
        // resposta is the dialog's value and selecao the invoice's own, with 0 meaning that there
        // is none. The row {7, 0, true} matters most: in the several-documents mode the dialog's 7
        // is no fallback, and the result is Null.
        int resposta, selecao;
        bool varios;
        // The expected "no value" is an invalid QVariant and not the number 0, because the result
        // goes on to the database as Null.
        QVariant esperado;
    } valores[] = {{0, 0, false, QVariant()}, {0, 0, true, QVariant()}, {7, 0, false, 7}, {0, 9, false, QVariant()},
                   {7, 9, true, 9},           {7, 9, false, 7},         {7, 0, true, QVariant()}};
    // {7, 9} appears with both modes: true picks the invoice's 9 and false the dialog's 7. {0, 9,
    // false} stays Null, so the invoice's value does not stand in for an unanswered dialog either.
    for (const auto &v : valores)
        EXPECT_EQ(edoc_manager::valorCancelamento(v.resposta, v.selecao, v.varios), v.esperado) << v.resposta << " " << v.selecao << " " << v.varios;
}

// One text is used at both ends: typed in the dialog or put into the prepared answers, then looked
// for in the database, so a justification lost or replaced on the way shows up as a difference.
const QString kJustificativaCancelamento = QStringLiteral("Cliente desistiu da compra antes da saida");

// Returns a count and not a yes or no, because the tests distinguish three outcomes: 0 when the
// work was rolled back or never started, 1 for a proper cancellation, and 2 or more if the package
// ran again for the same invoice.
int cancelamentosErp(db::Connection &c, int id)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}})
        .toInt();
}
// The cancellation dialog answered: the justification typed and OK.
void confirmaCancelamento(const QString &justificativa)
{
    // Call this before the click that opens the dialog, since the test's next statement after that
    // click already reads the outcome. The justification is captured by value: the handler runs
    // after this function has returned, when a reference to its parameter could dangle.
    quandoAbrir<fiscal_services::TF_eDocCancelamento>([justificativa](fiscal_services::TF_eDocCancelamento *d) {
        d->MemoJustificativaCancelamento->setPlainText(justificativa);
        d->B_Sair->click();
    });
}

// "Cancela" on the NF-e tab of an authorised NF-e: the server cancels it; the database's cancellation runs
// once with the dialog's justification and the invoice is C with the server's protocol and the cancellation
// XML. A server error rolls everything back and leaves the invoice in P for "Resolve".
TEST_F(EdocServidor, CancelaRecordsTheCancellationOnceOrNothingWhenTheServerFails)
{
    // The server has to know the key as an authorised document before the window asks it to
    // cancel. The answer to the confirmation question is queued for the same reason: it must be
    // waiting when the click raises the question.
    standin.adicionaDocumento(kChaveNFe);
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"));
    // Everything the checks need is copied out of the window into these locals inside the
    // callback, because the window is not touched again once abreGerenciador has returned.
    QString log;
    QStringList defeitos;
    bool grupo = false, botoes = false;
    abreGerenciador([&](TF_eDoc *w) {
        confirmaCancelamento(kJustificativaCancelamento);
        w->btnCancela->click();
        log = w->RichProgresso->toPlainText();
        // isVisibleTo(w) tells whether the group would show if w itself were shown, so the result
        // does not depend on whether the window is on screen at that moment.
        grupo = w->GroupCancelamento->isVisibleTo(w);
        botoes = w->btnCancela->isEnabled() && w->btnEnvia->isEnabled();
        // The size is fixed before both the layout check and the picture, so that they judge the
        // same geometry. This comes after the values above have been read.
        w->resize(1362, 764);
        defeitos = windowFaults(w);
        korva::test::keepShot(w, QStringLiteral("edoc-cancelamento.png"));
    });
    // The faults found are joined into the failure message, so a failing run names them without
    // the picture having to be opened.
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C")) << log.toStdString();
    EXPECT_EQ(cancelamentosErp(*host, 7), 1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP")).toString(), kJustificativaCancelamento);
    const auto doc = standin.documento(kChaveNFe);
    // The lookup gives an optional. The test stops here when it is empty, because the lines below
    // dereference it.
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->situacao, QStringLiteral("CANCELADA"));
    // This has to hold for the next comparison to mean anything: a NULL column reads as an empty
    // string, so two missing protocols would otherwise compare as equal.
    EXPECT_FALSE(doc->protocoloCancelamento.isEmpty());
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(),
              doc->protocoloCancelamento);
    EXPECT_TRUE(host->scalar(QStringLiteral("SELECT XML_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString().contains(kChaveNFe));
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(),
              kJustificativaCancelamento);
    // startsWith pins the first three progress lines and their order, while the later registration
    // message is looked for anywhere in the log, so lines between the two are allowed.
    EXPECT_TRUE(log.startsWith(QStringLiteral("Configurando Cancelamento...\nCarregando dados Cancelamento...\nRecebendo Retorno...\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Evento registrado e vinculado a NF-e"))) << log.toStdString();
    EXPECT_TRUE(grupo);
    EXPECT_TRUE(botoes) << "the buttons come back after the cancellation";
    // No queued answer is left over, which shows that the confirmation question was really asked.
    // A question that was skipped would leave its answer pending.
    EXPECT_EQ(dialogos->pending(), 0);

    // The server fails: the error box, the log in red, the database untouched.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_PROTOCOLO_CANCELAMENTO = NULL WHERE ID_NOTA_FISCAL = 7"));
    // The first half left one row here. Without this delete the later check for 0 rows would fail
    // even when the rollback worked, and the protocol is set to NULL above for the same reason.
    host->execute(QStringLiteral("DELETE FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP"));
    // The server already holds kChaveNFe as cancelled, so the second half needs a document of its
    // own. Building a key with number 502 gives a fresh one, which is then written on invoice 7
    // and registered as authorised.
    const QString chaveNova = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                       QStringLiteral("55"), 1, 502, 1, 77);
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = 7"), {{QStringLiteral("K"), chaveNova}});
    standin.adicionaDocumento(chaveNova);
    // The programmed outcome is an exception and not a refusal. The difference decides the row's
    // fate: an exception leaves it in P, since the outcome at the server is unknown, whereas the
    // refusals programmed with rejeita in the tests below leave it in A.
    standin.programaCaminho(QStringLiteral("nfe/cancela"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Banco indisponivel")));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"));
    // Two answers are queued in the order the boxes appear: first the yes to the question, then
    // the OK on the error box that follows the failed request.
    dialogos->answer(core::mrOk, QString::fromUtf8("Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em vermelho no campo "
                                                   "\"Progresso\" !"));
    abreGerenciador([&](TF_eDoc *w) {
        confirmaCancelamento(kJustificativaCancelamento);
        w->btnCancela->click();
        log = w->RichProgresso->toPlainText();
    });
    // P is the one trace that stays. The cancellation row and the protocol are gone, as the next
    // two checks show, so the step that sets P must survive the rollback of the rest.
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("P")) << "the resolve settles what the server did";
    EXPECT_EQ(cancelamentosErp(*host, 7), 0);
    // isNull is asked on the column itself because an empty string would also read as empty text,
    // and the rollback has to restore NULL.
    EXPECT_TRUE(host->scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).isNull());
    // The manager's refusal in words, its own text after them.
    EXPECT_TRUE(log.endsWith(QStringLiteral("\n\nO Manager eDoc recusou a operação. Confira a resposta abaixo e tente de novo; se o erro continuar, "
                                            "fale com o responsável pelo Manager eDoc.\nResposta do Manager eDoc: Banco indisponivel")))
        << log.toStdString();
    // The failure struck before the server changed its document, so the two sides differ here:
    // authorised at the server, P in the database.
    EXPECT_EQ(standin.documento(chaveNova)->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// Invoice 7 sold on an order whose client Supplier Pay analyses (form 2), with the order's transaction code.
void notaSupplierPay(db::Connection &c)
{
    // The rows form the path from invoice to credit analysis, inserted from the far end: analysis
    // type, client, order, then the outgoing note that ties order 910 to invoice 7. The link runs
    // through NOTA_SAIDA, so without that last row invoice 7 leads to no order and to no billing.
    for (const char *sql : {
             "INSERT INTO KORVA_FIN.TIPO_ANALISE_CREDITO (ID_TIPO_ANALISE_CREDITO, DESCRICAO, SUPPLIER_ENVIO_NFE_FSDA) VALUES (910, 'SP', 0)",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO, ID_TIPO_ANALISE_CREDITO) VALUES (910, 'A', 2, 910)",
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, SUPPLIER_CODIGO_TRANSACAO) VALUES (910, 910, 'TX-910')",
             "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) VALUES (910, 1, 7, 910)",
         })
        c.execute(QString::fromLatin1(sql));
}
// Gives the recorded service calls as "operation:invoice", for example "cancelarfaturamento:7".
// Tests compare the complete list, so one equality shows that the expected call was made, that it
// was made once and that nothing else was recorded.
QStringList chamadasSupplierPay(db::Connection &c)
{
    // Sorting by date and then by invoice keeps the list stable when two calls carry the same
    // date.
    const db::ResultSet r = c.query(QStringLiteral("SELECT OPERACAO, ID_NOTA_FISCAL FROM KORVA_VEN.SUPPLIER_PAY_REQUISICAO ORDER BY DATA, ID_NOTA_FISCAL"));
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << QStringLiteral("%1:%2").arg(r.value(i, 0).toString()).arg(r.value(i, 1).toInt());
    return l;
}

// "Cancela" of an NF-e whose order Supplier Pay bills: once the cancellation is committed the billing is cancelled
// at the service, once, with its log lines.
TEST_F(EdocServidor, CancelaCancelsTheSupplierPayBillingOfTheInvoice)
{
    // The chain must exist before the window runs the cancellation, because the order behind the
    // invoice is what makes the billing step apply. The first cancellation test has no such rows
    // and checks no service call.
    notaSupplierPay(*host);
    standin.adicionaDocumento(kChaveNFe);
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"));
    QString log;
    abreGerenciador([&](TF_eDoc *w) {
        confirmaCancelamento(kJustificativaCancelamento);
        w->btnCancela->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C")) << log.toStdString();
    // The invoice is checked as C first and the service call second, the same order in which the
    // action works: the billing is touched after the commit.
    EXPECT_EQ(chamadasSupplierPay(*host), QStringList{QStringLiteral("cancelarfaturamento:7")}) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Supplier Pay - Solicitando Cancelamento ...\nSupplier Pay - Cancelamento Ok"))) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The Supplier Pay cancellation refused after a committed "Cancela": the invoice stays cancelled with its Supplier
// Pay step pending; the next "Resolve" takes it, asks the server nothing, keeps it cancelled and repeats the
// cancellation at the service, which clears the mark.
TEST_F(EdocServidor, ARefusedSupplierPayCancellationIsRepeatedByTheNextResolve)
{
    notaSupplierPay(*host);
    standin.adicionaDocumento(kChaveNFe);
    // A row in this table makes the service refuse that operation for invoice 7, and its MENSAGEM
    // is the text later expected in the log. It has to be there before the click.
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.SUPPLIER_PAY_RECUSA (ID_NOTA_FISCAL, OPERACAO, MENSAGEM) "
                                 "VALUES (7, 'cancelarfaturamento', 'Servico de credito indisponivel')"));
    // COALESCE turns a mark that was never set into 0, so the same reading serves twice: 1 after
    // the refusal and 0 after the successful repeat.
    const auto pendente = [this] {
        return host->scalar(QStringLiteral("SELECT COALESCE(SUPPLIER_PAY_PENDENTE, 0) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toInt();
    };
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"));
    QString log;
    abreGerenciador([&](TF_eDoc *w) {
        confirmaCancelamento(kJustificativaCancelamento);
        w->btnCancela->click();
        log = w->RichProgresso->toPlainText();
    });
    // The refusal comes after the commit, so it must not undo it: the invoice is C although the
    // service said no.
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C")) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Servico de credito indisponivel"))) << log.toStdString();
    // A refused call leaves no row among the recorded requests. The single row found at the end of
    // the test therefore belongs to the repeat and not to this attempt.
    EXPECT_TRUE(chamadasSupplierPay(*host).isEmpty());
    EXPECT_EQ(pendente(), 1);

    // The refusal is lifted so that the repeat can succeed. Left in place, it would refuse the
    // second call as well and the mark could not clear.
    host->execute(QStringLiteral("DELETE FROM KORVA_VEN.SUPPLIER_PAY_RECUSA"));
    // The request list keeps growing over the whole test. Remembering its size here lets the loop
    // below look at just what the second window sent.
    const auto antes = standin.requisicoes().size();
    abreGerenciador([&](TF_eDoc *w) {
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
    });
    // Requests are judged by their path and not by number: queries and resolves are counted, and
    // any other traffic of the window is allowed.
    int consultas = 0;
    for (const auto &r : standin.requisicoes().mid(antes))
        consultas += r.path.contains("consulta") || r.path.contains("resolve") ? 1 : 0;
    EXPECT_EQ(consultas, 0) << "nothing asked of the server";
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C")) << log.toStdString();
    // The count was not reset after the first window, so 1 means that the resolve did not run the
    // package a second time.
    EXPECT_EQ(cancelamentosErp(*host, 7), 1) << "the database's cancellation package, once";
    EXPECT_EQ(chamadasSupplierPay(*host), QStringList{QStringLiteral("cancelarfaturamento:7")}) << log.toStdString();
    EXPECT_EQ(pendente(), 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// An NF-e the server cancelled while its row waited in P (a cancellation whose answer never came back): "Resolve"
// finds it cancelled and records the whole cancellation, as "Cancela" does: the database's package once, C with
// the server's protocol and date and the cancellation XML; the Supplier Pay billing of its order is cancelled after
// the resolve.
TEST_F(EdocServidor, AResolveThatFindsTheNfeCancelledRecordsTheWholeCancellation)
{
    notaSupplierPay(*host);
    standin.adicionaDocumento(kChaveNFe);
    // The test talks to the server directly through its own client, so the user has to be
    // registered before the client is configured and the request is sent.
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    edoc_manager::ClienteManager cliente;
    configuraClienteTeste(cliente, standin.porta());
    // The cancellation bypasses the window on purpose: the server's document changes while the
    // database learns nothing. The values in the request are URL encoded, which is why the
    // justification is written with %20 for its blanks.
    cliente.post(QStringLiteral("nfe/cancela"), {QStringLiteral("ChaveNota=") + kChaveNFe + QStringLiteral("&Justificativa=Cliente%20desistiu%20da%20compra"),
                                                 QStringLiteral("CNPJ=11222333000181"), QStringLiteral("Grupo=G1")});
    const auto doc = standin.documento(kChaveNFe);
    ASSERT_TRUE(doc.has_value());
    // A precondition, not the subject of the test. If the direct request had not cancelled the
    // document, the resolve would have nothing to find and the checks below would mislead.
    ASSERT_EQ(doc->situacao, QStringLiteral("CANCELADA"));
    // The state a lost answer leaves behind: cancelled at the server, P here, with no protocol,
    // date, XML or package row yet recorded by this test.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7"));
    QString log;
    abreGerenciador([&](TF_eDoc *w) {
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C")) << log.toStdString();
    // The package has not run before in this test, so the one row found comes from the resolve. In
    // the previous test the same number meant the opposite: there the resolve added nothing.
    EXPECT_EQ(cancelamentosErp(*host, 7), 1) << "the database's cancellation package, once";
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(),
              doc->protocoloCancelamento);
    // Just the presence of the date is checked, while the protocol above is compared with the
    // server's own value.
    EXPECT_FALSE(host->scalar(QStringLiteral("SELECT DATA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).isNull());
    EXPECT_TRUE(host->scalar(QStringLiteral("SELECT XML_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString().contains(kChaveNFe))
        << log.toStdString();
    EXPECT_EQ(chamadasSupplierPay(*host), QStringList{QStringLiteral("cancelarfaturamento:7")}) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The cancellation rules with the server: for each family, a confirmed cancellation records C with the
// server's protocol and runs the database's package once; a refusal the server relays leaves the document
// authorised and the package's work rolled back.
class AcoesSelecaoServidor : public EdocServidor
{
protected:
    // The order matters: the base SetUp comes first, since standin and host are used right after
    // it, then the user, then the client with the server's port, and last the EnvioNFe that is
    // built from that client.
    void SetUp() override
    {
        EdocServidor::SetUp();
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        configuraClienteTeste(cliente, standin.porta());
        consultas = std::make_unique<edoc_server::EnvioNFe>(*host, cliente, edoc_server::FormaEmissaoAtual{}, edoc_manager::ContextoTx2NFe{},
                                                            [](const QString &, const QColor &) {});
    }
    // Builds the object under test without a window: progress text goes to log, warnings and
    // errors to their own lists, and the dialog's answers are filled in beforehand. Each call
    // returns a new object, while the three lists belong to the fixture and keep growing across
    // calls. The callbacks hold this, so the object must not outlive the fixture.
    std::unique_ptr<edoc_server::AcoesSelecao> acoes()
    {
        auto a = std::make_unique<edoc_server::AcoesSelecao>(
            *host, cliente, QStringLiteral("G1"), [this](const QString &t, const QColor &) { log << t; },
            [this](const QString &chave, double id) { return consultas->consultarNFe(chave, id); });
        a->aviso = [this](const QString &t) { avisos << t; };
        a->erro = [this](const QString &t) { erros << t; };
        a->respostas.justificativa = kJustificativaCancelamento;
        a->respostas.cancelamento_nota = true;
        return a;
    }
    // The column name is placed into the SQL text because a column cannot be a bound parameter.
    // Callers pass literals. CT-e 900 is the fixed row of the test that uses it, and a NULL column
    // reads as an empty string.
    QString campoCte(const char *coluna)
    {
        return host->scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE WHERE ID_CTE = 900").arg(QLatin1String(coluna))).toString();
    }
    // Counts just the package rows recorded as C for CT-e 900, so a row left with another
    // situation would not pass as a cancellation.
    int cancelamentosCte()
    {
        return host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO_ERP WHERE ID_CTE = 900 AND SITUACAO = 'C'")).toInt();
    }

    // Declared ahead of consultas, which is built from it. Members are destroyed in reverse order,
    // so the client is still there while consultas goes away.
    edoc_manager::ClienteManager cliente;
    std::unique_ptr<edoc_server::EnvioNFe> consultas;
    // Tests clear log or avisos when a check must concern one case alone, and leave erros to pile
    // up so that a single check at the end covers the whole run.
    QStringList log, avisos, erros;
};

// Runs the same cancellation four times, NF-e and NFS-e, accepted and refused, on an invoice of
// its own each time. Every case compares four things that must agree: the return value, the row's
// situation, the number of package rows and the document at the server.
TEST_F(AcoesSelecaoServidor, NfeAndNfseCancelledOnlyWhenTheServerSaysSo)
{
    // The company's city is set to the one carried by the NFS-e data below, so that both describe
    // the same municipality.
    host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = 'JOINVILLE' WHERE CODIGO_EMPRESA = 1"));
    const struct
    {
        const char *caso;
        bool nfse, recusa;
        const char *situacao;
        int pacotes;
    } casos[] = {{"NF-e accepted", false, false, "C", 1},
                 {"NF-e refused", false, true, "A", 0},
                 {"NFS-e accepted", true, false, "C", 1},
                 {"NFS-e refused", true, true, "A", 0}};
    // Starts at the number of the fixture's own invoice and is raised before use, so the cases
    // work on invoices 8 to 11 with document numbers 808 to 811. The check after the loop relies
    // on 8 being the accepted NF-e.
    int id = 7;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ++id;
        const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("42"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                       QStringLiteral("55"), 1, 800 + id, 1, id);
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, SITUACAO, "
                                     "CHAVE_ACESSO, FORMA_EMISSAO) VALUES (:I, 1, :N, '1', :D, 'A', :K, 1)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("N"), 800 + id}, {QStringLiteral("D"), kAgora}, {QStringLiteral("K"), chave}});
        // Built in every round but passed on just for the NFS-e cases. The pointer argument of
        // cancelarNFe makes the choice: a null pointer means NF-e.
        edoc_server::DadosNFSe nfse{QStringLiteral("JOINVILLE"), QStringLiteral("11222333000181"), QStringLiteral("1"),
                                    QString::number(800 + id), double(id), kAgora.date()};
        // An NFS-e is found again at the server by this handle, an NF-e by its access key. For an
        // NF-e the 0 is never read.
        qint64 handle = 0;
        if (c.nfse)
            handle = standin.adicionaNFSe(QStringLiteral("11222333000181"), QString::number(id), nfse.numero, nfse.serie, kAgora);
        else
            standin.adicionaDocumento(chave);
        if (c.recusa)
            standin.programaCaminho(c.nfse ? QStringLiteral("nfse/cancela") : QStringLiteral("nfe/cancela"),
                                    DesfechoGerenciador::rejeita(QStringLiteral("573"), QStringLiteral("Rejeicao: Duplicidade de Evento")), 1);
        // Emptied per case because the last line is compared below, and a line left by the
        // previous case could otherwise satisfy it.
        log.clear();
        const bool cancelada = acoes()->cancelarNFe(id, chave, c.nfse ? &nfse : nullptr);
        EXPECT_EQ(cancelada, !c.recusa);
        EXPECT_EQ(situacaoNFe(*host, id), QLatin1String(c.situacao));
        EXPECT_EQ(cancelamentosErp(*host, id), c.pacotes);
        const auto doc = c.nfse ? standin.documentoPorHandle(handle) : standin.documento(chave);
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->situacao, c.recusa ? QStringLiteral("AUTORIZADA") : QStringLiteral("CANCELADA"));
        const QString protocolo =
            host->scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}})
                .toString();
        // For a refusal the expected value is an empty string, which is how the untouched NULL
        // protocol reads.
        EXPECT_EQ(protocolo, c.recusa ? QString() : doc->protocoloCancelamento);
        if (c.recusa) {
            // The exact match shows that the log gets the server's message alone, without the code
            // 573 it was sent with.
            EXPECT_EQ(log.last(), QStringLiteral("Rejeicao: Duplicidade de Evento"));
        } else if (c.nfse) {
            EXPECT_EQ(log.last(), QStringLiteral("Cancelamento de NFSe feito com sucesso!"));
        }
    }
    // A second cancellation of an NF-e already cancelled is refused before anything changes.
    acoes()->cancelarNFe(8, QString());
    // The list was not cleared inside the loop, so this equality shows two things at once: the
    // second attempt on invoice 8 gave one warning, and none of the four cases before it gave any.
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!")});
    // Invoice 8 got its package row in the first case. Still 1 means that the refused second
    // attempt did not reach the package.
    EXPECT_EQ(cancelamentosErp(*host, 8), 1);
    EXPECT_TRUE(erros.isEmpty());
}

// One CT-e row, number 900, is rebuilt for each of four situations, all with the same access key.
// Beside the outcome the test checks whether a cancellation request left for the server at all,
// since two of the cases must be decided without one.
TEST_F(AcoesSelecaoServidor, CteCancelledWhenTheServerAcceptsOrIssuedOutsideTheSystem)
{
    // Model 57 in the key marks a CT-e, where the NF-e keys of this test file carry 55.
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("42"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                   QStringLiteral("57"), 1, 900, 1, 900);
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (1, 'PROPRIA', 0)"));
    // Category 2 carries the flag for documents issued outside the system. A CT-e of this category
    // becomes C and runs the package although the server is never asked.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (2, 'EXTERNA', 1)"));
    const struct
    {
        const char *caso;
        int categoria;
        // servidor says that the document is to be registered at the server, and together with
        // titulo it decides whether a cancellation request is expected.
        bool recusa, servidor, titulo;
        const char *situacao;
        int pacotes;
    } casos[] = {{"accepted", 1, false, true, false, "C", 1},
                 {"refused", 1, true, true, false, "A", 0},
                 {"issued outside the system", 2, false, false, false, "C", 1},
                 {"with a received title", 1, false, true, true, "A", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The ids are fixed, so the previous case's rows have to go before the CT-e is inserted
        // anew. The delete also resets the situation to A and the package count to 0.
        host->execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE WHERE ID_CTE = 900"));
        host->execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_CANCELAMENTO_ERP"));
        host->execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_TITULO_RECEBER"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO, ID_CATEGORIA_CTE, "
                                     "DATA_EMISSAO) VALUES (900, 1, 'A', '900', '1', :K, :C, :D)"),
                      {{QStringLiteral("K"), chave}, {QStringLiteral("C"), c.categoria}, {QStringLiteral("D"), kAgora}});
        // A title of 100 with 30 received blocks the cancellation, so partial payment is enough.
        // TITULO_RECEBER is not among the tables cleared above: title 91 is inserted once because
        // a single case asks for it, and a second such case would need another number.
        if (c.titulo) {
            host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) VALUES (91, 100, 30)"));
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (900, 91)"));
        }
        // The document is added just when the server does not hold the key yet. The first case
        // adds it, and the later ones find it there, whatever state that case left it in.
        if (c.servidor && !standin.documento(chave))
            standin.adicionaDocumento(chave);
        if (c.recusa)
            standin.programaCaminho(QStringLiteral("cte/cancela"), DesfechoGerenciador::rejeita(QStringLiteral("220"), QStringLiteral("Rejeicao: Prazo vencido")), 1);
        // Marks where this case's requests begin, since the server's list also holds those of the
        // earlier cases.
        const int pedidosAntes = int(standin.requisicoes().size());
        avisos.clear();
        const bool cancelado = acoes()->cancelarCTe(900);
        // The expected return value is derived from the expected situation: true exactly when the
        // row ends as C, which covers both the accepted and the outside case.
        EXPECT_EQ(cancelado, QLatin1String(c.situacao) == QLatin1String("C"));
        EXPECT_EQ(campoCte("SITUACAO"), QLatin1String(c.situacao));
        EXPECT_EQ(cancelamentosCte(), c.pacotes);
        bool pedidoCancelamento = false;
        const auto pedidos = standin.requisicoes();
        for (qsizetype i = pedidosAntes; i < pedidos.size(); ++i)
            pedidoCancelamento = pedidoCancelamento || pedidos.at(i).path.contains("cte/cancela");
        // Traced through the cases: accepted and refused give true, issued outside gives false
        // because servidor is false, and the received title gives false because the refusal comes
        // before any request.
        EXPECT_EQ(pedidoCancelamento, c.servidor && !c.titulo);
        if (c.titulo) {
            // One warning is required, but its wording is left open here, unlike the manifest test
            // below, which compares the text.
            EXPECT_EQ(avisos.size(), 1);
        }
    }
    // The accepted one carries the server's protocol; the refused one none.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// An NF-e or a CT-e that travels on a manifest the authority still holds open (authorised, in processing or
// closed) is refused before anything changes, the warning naming the manifest's situation; manifests in typing
// or cancelled do not hold it, and a newer open one counts even when an older one was cancelled.
TEST_F(AcoesSelecaoServidor, ADocumentOnAnOpenManifestIsNotCancelled)
{
    // The CT-e rows below use category 1, which is not flagged as issued outside, so the
    // cancellations allowed here go through the server.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (1, 'PROPRIA', 0)"));
    // The warnings differ by document just in this opening, and the case table supplies the quoted
    // situation. The expected text is the two joined, for example this opening followed by
    // "ENCERRADA"!.
    const QString nfe = QString::fromUtf8("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação ");
    const QString cte = QString::fromUtf8("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação ");
    const struct
    {
        const char *caso;
        bool ehCte;
        const char *antigo, *novo; // the situations of the two manifests that carry it (nullptr: none)
        const char *aviso;         // empty: the cancellation goes on
    } casos[] = {{"NF-e on an authorised manifest", false, nullptr, "A", "\"AUTORIZADA\"!"},
                 {"NF-e on a closed manifest", false, nullptr, "E", "\"ENCERRADA\"!"},
                 {"NF-e on a cancelled one and a newer one in processing", false, "C", "P", "\"PROCESSANDO\"!"},
                 {"NF-e only on manifests in typing or cancelled", false, "C", "D", ""},
                 {"CT-e on an authorised manifest", true, "C", "A", "\"AUTORIZADA\"!"},
                 {"CT-e on a cancelled manifest", true, nullptr, "C", ""}};
    // Raised before use, so the cases take ids 41 to 46, away from the other invoices this file
    // uses in the same fixture.
    int id = 40;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ++id;
        const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("42"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                       c.ehCte ? QStringLiteral("57") : QStringLiteral("55"), 1, 800 + id, 1, id);
        if (c.ehCte)
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO, "
                                         "ID_CATEGORIA_CTE, DATA_EMISSAO) VALUES (:I, 1, 'A', :N, '1', :K, 1, :D)"),
                          {{QStringLiteral("I"), id}, {QStringLiteral("N"), QString::number(800 + id)}, {QStringLiteral("K"), chave}, {QStringLiteral("D"), kAgora}});
        else
            host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                         "SITUACAO, CHAVE_ACESSO, FORMA_EMISSAO) VALUES (:I, 1, :N, '1', :D, 'A', :K, 1)"),
                          {{QStringLiteral("I"), id}, {QStringLiteral("N"), 800 + id}, {QStringLiteral("D"), kAgora}, {QStringLiteral("K"), chave}});
        // The number goes up even when a manifest is left out. For document 41 the older one, 411,
        // is skipped and the newer becomes 412; for 43 both 431 and 432 exist. The newer manifest
        // thus has the higher id, and the tens keep documents from sharing one.
        int manifesto = id * 10;
        for (const char *situacao : {c.antigo, c.novo}) {
            ++manifesto;
            if (!situacao)
                continue;
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (:M, :S)"),
                          {{QStringLiteral("M"), manifesto}, {QStringLiteral("S"), QLatin1String(situacao)}});
            // The link row reuses the manifest's number as its own id. MODELO_TIPO is 1 with
            // ID_CTE filled or 3 with ID_NOTA_FISCAL filled, and the other reference stays NULL.
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, ID_CTE, ID_NOTA_FISCAL) "
                                         "VALUES (:M, :M, :T, :C, :N)"),
                          {{QStringLiteral("M"), manifesto},
                           {QStringLiteral("T"), c.ehCte ? 1 : 3},
                           {QStringLiteral("C"), c.ehCte ? QVariant(id) : QVariant()},
                           {QStringLiteral("N"), c.ehCte ? QVariant() : QVariant(id)}});
        }
        // Registered for the refused cases too, so that a refusal can be put down to the manifest
        // and not to a document the server does not know.
        standin.adicionaDocumento(chave);
        const int pedidosAntes = int(standin.requisicoes().size());
        avisos.clear();
        const bool cancelado = c.ehCte ? acoes()->cancelarCTe(id) : acoes()->cancelarNFe(id, chave);
        // An empty text in the table stands for a cancellation that goes on, and the two branches
        // below follow from that.
        const bool recusado = *c.aviso != '\0';
        EXPECT_EQ(cancelado, !recusado);
        if (recusado) {
            EXPECT_EQ(avisos, QStringList{(c.ehCte ? cte : nfe) + QString::fromUtf8(c.aviso)});
            // An unchanged request count shows that the manifest check comes before anything is
            // sent to the server.
            EXPECT_EQ(int(standin.requisicoes().size()), pedidosAntes);
            const QString situacao =
                c.ehCte ? host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = :I"), {{QStringLiteral("I"), id}}).toString()
                        : situacaoNFe(*host, id);
            EXPECT_EQ(situacao, QStringLiteral("A"));
        } else {
            // A manifest that does not hold the document is passed over silently, without even a
            // warning.
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// "Exporta XML": each authorised XML written as the server holds it, byte for byte, under the folder chosen
// and nowhere else; the NFS-e under the folder too (not beside it).
TEST_F(AcoesSelecaoServidor, XmlExportWritesEachDocumentInsideTheFolder)
{
    // The content is chosen to reveal any rewriting: accented letters as raw UTF-8 bytes, an
    // escaped ampersand and a closing CR LF. Decoding and encoding again, or parsing and saving
    // the XML, could change at least one of them.
    const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe") + kChaveNFe.toLatin1() +
                           QByteArray("\"><emit><xNome>A\xc3\x87OUGUE S\xc3\x83O JO\xc3\x83O &amp; CIA</xNome></emit></infNFe></NFe></nfeProc>\r\n");
    standin.adicionaDocumento(kChaveNFe);
    standin.adicionaXml(kChaveNFe, xml);
    QTemporaryDir raiz;
    ASSERT_TRUE(QDir(raiz.path()).mkdir(QStringLiteral("xml")));
    // The target is a folder inside the temporary one, so that a file written beside it instead of
    // in it can be noticed by listing the parent.
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("xml"));

    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Exportar o XML?"));
    QString log;
    abreGerenciador([&](TF_eDoc *w) {
        // Replaces the folder choice with a fixed answer, so no folder dialog has to be handled.
        w->siSelecionaPasta = [&] { return pasta; };
        w->btnExportaXml->click();
        log = w->RichProgresso->toPlainText();
    });
    QFile f(QDir(pasta).filePath(kChaveNFe + QStringLiteral(".xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << log.toStdString();
    // The file is opened without text mode, so line ends are not translated on reading and the
    // comparison really covers every byte.
    EXPECT_EQ(f.readAll(), xml);
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("xml")});
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{kChaveNFe + QStringLiteral(".xml")});
    // The complete log is compared, so an extra line, such as an error reported beside the
    // success, would fail here.
    EXPECT_EQ(log, QStringLiteral("Recuperando XML\n\nXml gerado com Sucesso no caminho: ") + pasta) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);

    // The NFS-e: the server's export file under the folder as <number>.xml.
    const qint64 handle = standin.adicionaNFSe(QStringLiteral("11222333000181"), QStringLiteral("7"), QStringLiteral("501"), QStringLiteral("1"), kAgora);
    const edoc_server::DadosNFSe nfse{QStringLiteral("JOINVILLE"), QStringLiteral("11222333000181"), QStringLiteral("1"), QStringLiteral("501"), 7,
                                      kAgora.date()};
    // The key is empty because an NFS-e is identified by the data passed in last, and the file is
    // named after its number. The method returns the path it wrote.
    const QString arquivo = acoes()->exportarXmlNFe(QString(), pasta, &nfse);
    EXPECT_EQ(arquivo, QDir(pasta).filePath(QStringLiteral("501.xml")));
    QFile n(arquivo);
    ASSERT_TRUE(n.open(QIODevice::ReadOnly));
    // The expected text takes the protocol from the server's document, since the server assigns it
    // when the NFS-e is added.
    EXPECT_EQ(n.readAll(), QByteArray("<ListaNfse><Nfse><Numero>501</Numero><Serie>1</Serie><Protocolo>") + standin.documentoPorHandle(handle)->protocolo.toLatin1() +
                               QByteArray("</Protocolo><Situacao>AUTORIZADA</Situacao></Nfse></ListaNfse>"));
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("xml")});

    // A server error writes nothing.
    EXPECT_THROW(acoes()->exportarXmlNFe(QStringLiteral("42261211222333000181550010000009991000009990"), pasta), core::Error);
    // The two files are the NF-e and the NFS-e exported above. The failed export must not leave an
    // empty or partial third one.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 2);
}
// "Preview" of a shipping list with two authorised NF-e and one in typing: the two PDFs downloaded from the
// server merged in the order of the selection (701, then 702) and opened; the NF-e in typing shown as the
// DANFE conference with its stamp.
TEST_F(EdocServidor, PreviewMergesTheServersPdfsInSelectionOrderAndShowsTheConference)
{
    // The shipping list this inserts brings invoices 82 and 83 with it. The test then authorises
    // both and hangs a third one, 84, on the same list 500.
    insereOrdemCompraERomaneio(*host);
    QMap<int, QString> chaves;
    // Ids and numbers run in opposite directions: invoice 82 is number 702 and 83 is 701. Merging
    // by id would therefore put 702 first, so the expected order cannot come about by accident.
    for (const auto &[id, numero] : {std::pair{82, 702}, std::pair{83, 701}}) {
        chaves[numero] = GerenciadorDocumentosStandin::montaChave(QStringLiteral("42"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                  QStringLiteral("55"), 1, numero, 1, numero);
        host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = :I"),
                      {{QStringLiteral("K"), chaves[numero]}, {QStringLiteral("I"), id}});
        standin.adicionaDocumento(chaves[numero]);
    }
    // This row is what places invoice 84 on shipping list 500, so that selecting everything in the
    // window picks it up as well.
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) "
                                 "VALUES (353, 1, 500, 84)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                 "SITUACAO, VALOR_TOTAL, FORMA_EMISSAO) VALUES (84, 1, 703, '1', :D, 'D', 2850, 1)"),
                  {{QStringLiteral("D"), kAgora}});
    // The conference is drawn from this view row. The base header is adapted to invoice 84, and
    // the access key is removed because an invoice still in typing has none.
    Colunas conferencia = cabecalhoBase();
    conferencia[QStringLiteral("ID_NOTA")] = 84;
    conferencia[QStringLiteral("NUMERO_NOTA")] = QStringLiteral("703");
    conferencia.remove(QStringLiteral("CHAVE_ACESSO"));
    insereVisaoNFe(*host, conferencia);

    QStringList abertos;
    QByteArray juntado;
    int relatorios = 0, paginasRelatorio = 0;
    QTemporaryDir saida;
    const QString relatorioPdf = saida.filePath(QStringLiteral("conferencia.pdf"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    // The cast gives null when the reference holds another kind of window, hence the stop right
    // after it. ref stays in scope for as long as janela is used.
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    int vistas = 0;
    // Registered before gerenciarRomaneio, which runs the window modally. The inner
    // quandoPreparado puts the clicks off until the window is prepared, because a selection made
    // earlier would find nothing to tick.
    onModal(
        [&](QWidget *) {
            quandoPreparado(janela, [&](TF_eDoc *w) {
                // Takes the place of opening the file. The bytes are read inside the callback, so
                // the test does not depend on the file still being there once the window has gone.
                // Returning true reports the output as done.
                w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
                    EXPECT_FALSE(imprimir);
                    abertos << QFileInfo(arquivo).fileName();
                    QFile f(arquivo);
                    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                    juntado = f.readAll();
                    return true;
                };
                // Takes the place of the report preview: it counts the reports and saves this one
                // as a PDF, whose pages and text are examined after the window has closed.
                w->mostraRelatorio = [&](reports::Report &r) {
                    ++relatorios;
                    paginasRelatorio = r.PageCount();
                    r.ExportToPdf(relatorioPdf);
                };
                // Ticks all three invoices, so the preview has to separate the authorised ones
                // from the one in typing by itself.
                w->btnSelecionarTodos->click();
                w->btnPreview->click();
            });
        },
        &vistas);
    janela->gerenciarRomaneio();
    // Objects released with deleteLater are destroyed now. Otherwise they could stay alive into
    // the checks and the teardown of the fixture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);

    ASSERT_EQ(abertos.size(), 1);
    // The name is "Danfe" followed by exactly fourteen digits, so the digits are checked for their
    // form and not for their value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Danfe\\d{14}\\.pdf$")).match(abertos.first()).hasMatch()) << abertos.first().toStdString();
    // The text checks need an external tool and are skipped without it. The number of files,
    // reports, pages and requests is checked in any case.
    if (reporttest::havePdfToText()) {
        QTemporaryDir copia;
        const QString arquivo = copia.filePath(QStringLiteral("juntado.pdf"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(juntado);
        f.close();
        QStringList paginas = reporttest::pdfPages(arquivo);
        ASSERT_EQ(paginas.size(), 2);
        // Blanks are removed before the search because the key may be printed in groups of digits,
        // and the 44 digits would then not be found as one run.
        for (QString &p : paginas)
            p.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(paginas.at(0).contains(chaves[701])) << "701 first, as the selection lists it";
        EXPECT_TRUE(paginas.at(1).contains(chaves[702]));

        // The conference: one page, the DANFE of 703 with the stamp; looked at as an image.
        const QStringList textos = reporttest::pdfPages(relatorioPdf);
        ASSERT_EQ(textos.size(), 1);
        EXPECT_TRUE(textos.first().contains(QStringLiteral("MERCADO CENTRAL LTDA"))) << textos.first().toStdString();
        EXPECT_TRUE(textos.first().contains(QString::fromUtf8("Conferência"))) << textos.first().toStdString();
        const QString png = reporttest::renderFirstPage(relatorioPdf, QStringLiteral("edoc-servidor-conferencia-danfe"));
        QImage imagem(png);
        ASSERT_FALSE(imagem.isNull());
        // A rough check that the picture has the proportions of a page and is not a thin strip.
        EXPECT_GT(imagem.width(), imagem.height() / 2);
    }
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(paginasRelatorio, 1);
    const auto pdfs = standin.requisicoes();
    int pedidosPdf = 0;
    for (const auto &r : pdfs)
        pedidosPdf += r.path.contains("nfe/imprime") ? 1 : 0;
    // One request per authorised invoice, 701 and 702. A third would mean that invoice 84, which
    // has no key, was asked for too.
    EXPECT_EQ(pedidosPdf, 2) << "the NF-e in typing is not asked of the server";
    EXPECT_EQ(dialogos->pending(), 0);
}
// "Reenvia Email": one request per invoice address ('FA') of the recipient, with the subject and text of an
// NF-e; a recipient without any logs the red line and asks nothing.
TEST_F(EdocServidor, ReenviaEmailAsksTheServerOncePerInvoiceAddress)
{
    standin.adicionaDocumento(kChaveNFe);
    // Recipient 71 has three addresses, two of type FA and one of type CO, so picking by type can
    // be told from writing to everyone. Recipient 72 has none at all.
    for (const char *sql : {"INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (71, 'MERCADO CENTRAL LTDA')",
                            "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 71, 'FA', 'fiscal@mercado.com.br')",
                            "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (2, 71, 'FA', 'compras@mercado.com.br')",
                            "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (3, 71, 'CO', 'outro@mercado.com.br')",
                            "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (72, 'SEM EMAIL LTDA')",
                            "UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 71 WHERE ID_NOTA_FISCAL = 7"})
        host->execute(QString::fromUtf8(sql));
    // The same click is made twice. The first round ends by moving the invoice from recipient 71
    // to 72, so the second meets the recipient without an address.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
        QString log;
        abreGerenciador([&](TF_eDoc *w) {
            w->btnReenviaEmail->click();
            log = w->RichProgresso->toPlainText();
        });
        if (vez == 0) {
            const auto emails = standin.emails();
            ASSERT_EQ(emails.size(), 2) << log.toStdString();
            QStringList para;
            for (const auto &e : emails) {
                para << e.para;
                EXPECT_EQ(e.documento, kChaveNFe);
                EXPECT_EQ(e.assunto, QString::fromUtf8("NOTA FISCAL ELETRÔNICA : 501"));
                EXPECT_EQ(e.texto, QString::fromUtf8("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"));
                EXPECT_EQ(e.anexaPdf, QStringLiteral("1"));
            }
            // Sorted before comparing, because the order in which the addresses are served does
            // not matter here.
            para.sort();
            EXPECT_EQ(para, (QStringList{QStringLiteral("compras@mercado.com.br"), QStringLiteral("fiscal@mercado.com.br")}));
            EXPECT_TRUE(log.contains(QString::fromUtf8("! Nota: 501 ! Destinatário :MERCADO CENTRAL LTDA"))) << log.toStdString();
            host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 72 WHERE ID_NOTA_FISCAL = 7"));
        } else {
            // The server's list still holds the two messages of the first round, so an unchanged 2
            // means that this round sent none.
            EXPECT_EQ(standin.emails().size(), 2) << "nothing asked for a recipient without an address";
            EXPECT_TRUE(log.endsWith(QString::fromUtf8("Não  existe email cadastrado para destinatário: SEM EMAIL LTDA, nota :501"))) << log.toStdString();
        }
    }
    EXPECT_EQ(dialogos->pending(), 0);
}
// The " DFe " view of an imported supplier NF-e: "Exporta XML" saves the stored XML as it is, or says it is
// not there yet; "Preview" opens the supplier's DANFE from the server; "Imprime" prints it at the server.
TEST_F(EdocServidor, TheSupplierDocumentIsExportedPreviewedAndPrintedFromTheDfeView)
{
    // Marking entry 101 as an imported NF-e is what makes it a supplier document here. Its key is
    // registered at the server for the preview and the printing.
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1', ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    standin.adicionaDocumento(kChave101);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("fornecedor.xml"));
    QStringList logs, abertos, propostos;
    // Four clicks in one open window, in a fixed order: an export before the XML is stored, an
    // export after it, the preview and the printing. Each of the first three leaves its log in
    // logs, while the printing is checked through its message box and the server's list.
    const auto passo = [&](TF_eDoc *w) {
        // Replaces the save dialog: it receives the proposed file name and returns the path to
        // write to. Recording the proposals also shows when the dialog was not reached.
        w->SalvarXMLDFe = [&](const QString &nome) {
            propostos << nome;
            return arquivo;
        };
        w->saidaArquivo = [&](const QString &a, bool) {
            abertos << QFileInfo(a).fileName();
            return true;
        };
        w->btnExportaXml->click();
        logs << w->RichProgresso->toPlainText();
        // Stored while the window is open, so the second export succeeds just if the XML is looked
        // up at the click and not once when the window loads.
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, 1, :K, :X)"),
                      {{QStringLiteral("K"), kChave101}, {QStringLiteral("X"), QString::fromUtf8("<nfeProc><xNome>AÇOUGUE</xNome></nfeProc>")}});
        w->btnExportaXml->click();
        logs << w->RichProgresso->toPlainText();
        w->btnPreview->click();
        logs << w->RichProgresso->toPlainText();
        w->btnImprime->click();
    };
    dialogos->answer(core::mrOk, QString::fromUtf8("Documento impresso na impressora padrão!"));
    abreGerenciador(passo);
    // The three entries are read by index below, so the count has to be right first.
    ASSERT_EQ(logs.size(), 3);
    EXPECT_EQ(logs[0], QString::fromUtf8("Documento eletrônico ainda não disponibilizado pela Sefaz..."));
    EXPECT_EQ(logs[1], QString::fromUtf8("Documento eletrônico salvo na pasta selecionada..."));
    // One proposal for two export clicks: the first, made without a stored XML, stopped before
    // asking where to save.
    EXPECT_EQ(propostos, QStringList{kChave101 + QStringLiteral(".xml")});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString::fromUtf8("<nfeProc><xNome>AÇOUGUE</xNome></nfeProc>").toUtf8());
    EXPECT_TRUE(logs[2].endsWith(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."))) << logs[2].toStdString();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().startsWith(QStringLiteral("Danfe")));
    const auto impressoes = standin.impressoes();
    // The preview fetched a PDF and is not counted as a print, so this one entry belongs to the
    // print click.
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_EQ(impressoes.first().documento, kChave101);
    EXPECT_EQ(dialogos->pending(), 0);
}
// "Imprime" on a shipping list of an authorised NF-e (701) and one in processing (702): in printer mode the
// server prints 701 and the clerk is told 702 was not printed; in PDF mode 701's PDF is printed here and
// 702 waits for the conference. Before printing, the server is told whether the DANFEs show the taxable unit:
// yes while 701 has a line sold in boxes ("CX") taxed by the unit ("UN"), no once the line is taxed in boxes.
// With 702 cancelled and the company stamping cancelled invoices, 702 counts as printed and, being the last
// one, its conference is printed here with the cancelled stamp.
TEST_F(EdocServidor, ImprimePrintsTheAuthorisedAtTheServerOrAsPdfAndNamesTheOthers)
{
    // From this list invoice 83 is number 701 and 82 is number 702. Just 701 gets a key and a
    // document at the server, so 702 can never come out of the server's printer.
    insereOrdemCompraERomaneio(*host);
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("42"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                   QStringLiteral("55"), 1, 701, 1, 701);
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = 83"), {{QStringLiteral("K"), chave}});
    standin.adicionaDocumento(chave);
    // The line is sold in CX throughout. Its taxable unit is set per case below, and whether the
    // two differ decides the flag sent to the server.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, UNIDADE_MEDIDA) VALUES (1, 83, 'CX')"));
    // Used by the third case, where the cancelled 702 is drawn here from this view row instead of
    // being printed by the server.
    Colunas conferencia = cabecalhoBase();
    conferencia[QStringLiteral("ID_NOTA")] = 82;
    conferencia[QStringLiteral("NUMERO_NOTA")] = QStringLiteral("702");
    insereVisaoNFe(*host, conferencia);
    const struct
    {
        int pdf;
        const char *unidadeTributavel;
        const char *situacao702;
        int tarja;
        const char *mensagem;
        // A running total and not a number per case, because the server's list is not emptied in
        // between: 1 after the first case, still 1 after the second, where 701 is printed here,
        // and 2 after the third.
        int impressoesServidor;
        // Names without their digits and extension, in the order in which the files were handed
        // over.
        QStringList impressosAqui;
        bool mostraUnidadeTributavel;
    } casos[] = {{0, "UN", "P", 0,
                  "Os Documentos 702 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\rOS outros Documentos "
                  "Selecionados foram impressos!",
                  1, {}, true},
                 {1, "CX", "P", 0, "Documentos impressos na impressora padrão!", 1, {QStringLiteral("Danfe")}, false},
                 {0, "CX", "C", 1, "Documentos impressos na impressora padrão!", 2, {QStringLiteral("Cancelado")}, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pdf);
        SCOPED_TRACE(c.situacao702);
        // Both settings are written before the window is created, so it works with this case's
        // values from the start.
        host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = :P, NFE_TARJA_CANCELADA = :T WHERE CODIGO_EMPRESA = 1"),
                      {{QStringLiteral("P"), c.pdf}, {QStringLiteral("T"), c.tarja}});
        host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = :S WHERE ID_NOTA_FISCAL = 82"),
                      {{QStringLiteral("S"), QString::fromLatin1(c.situacao702)}});
        host->execute(QStringLiteral("UPDATE KORVA_NFE.ITEM_NOTA SET UNIDADE_TRIBUTAVEL = :U WHERE ID_ITEM_NOTA = 1"),
                      {{QStringLiteral("U"), QString::fromLatin1(c.unidadeTributavel)}});
        // The shipping lists' key list serves one call.
        if (linhasListaRomaneios(*host) == 0)
            host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:C, 500, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                          {{QStringLiteral("C"), edoc_manager::ChaveRomaneios}});
        dialogos->answer(core::mrOk, QString::fromUtf8(c.mensagem));
        QStringList impressos, textoCancelado;
        QString log;
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        onModal([&](QWidget *) {
            quandoPreparado(janela, [&](TF_eDoc *w) {
                w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
                    EXPECT_TRUE(imprimir);
                    // Cuts the trailing digits and the extension, so a name such as
                    // Danfe20261201080000.pdf is compared as "Danfe" and does not depend on the
                    // clock.
                    impressos << QFileInfo(arquivo).fileName().remove(QRegularExpression(QStringLiteral("[0-9]*\\.pdf$")));
                    // The text is read inside the callback, while the file is certain to exist,
                    // and just for the cancelled conference.
                    if (reporttest::havePdfToText() && impressos.last() == QLatin1String("Cancelado"))
                        textoCancelado = reporttest::pdfPages(arquivo);
                    return true;
                };
                w->btnSelecionarTodos->click();
                w->btnImprime->click();
                log = w->RichProgresso->toPlainText();
            });
        });
        janela->gerenciarRomaneio();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(int(standin.impressoes().size()), c.impressoesServidor);
        EXPECT_EQ(impressos, c.impressosAqui) << log.toStdString();
        // Empty in the cases without a cancelled conference and also when the PDF tool is not
        // installed, so the stamp is checked just where there is text to check.
        if (!textoCancelado.isEmpty()) {
            ASSERT_EQ(textoCancelado.size(), 1);
            EXPECT_TRUE(textoCancelado.first().contains(QStringLiteral("Cancelado"))) << textoCancelado.first().toStdString();
            EXPECT_TRUE(textoCancelado.first().contains(QStringLiteral("702"))) << textoCancelado.first().toStdString();
        }
        EXPECT_EQ(standin.imprimeUnidadeTributada(), c.mostraUnidadeTributavel);
        EXPECT_EQ(dialogos->pending(), 0);
    }
    // The first print the server received is 701, the one document registered there in this test.
    EXPECT_EQ(standin.impressoes().first().documento, chave);
}
} // namespace

namespace {

using namespace korva;
using korva::edoc_server::TF_eDoc;

// The receipts' button of the shipping list's invoices, 701 authorised and 702 in processing, both ticked:
// what the clerk ticks in the receipts' dialog is what comes out, printed or previewed; 702 is named after it,
// and "the others were printed" is said only when something was.
TEST_F(EdocServidor, TheReceiptsButtonPrintsWhatTheDialogTicksAndNamesTheRefused)
{
    insereOrdemCompraERomaneio(*host);
    // Gives the connection's own user access to company 1, which this test sets up in addition to
    // what the other tests need.
    host->execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
                  {{QStringLiteral("U"), host->user()}});
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ESPECIE = 'NFe' WHERE ID_NOTA_FISCAL IN (82, 83)"));
    // Gives 701 an item with quantity and value, so that its receipt has something to list.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, "
                                 "VALOR_UNITARIO) VALUES (1, 83, 'P01', 'CORTE BOVINO', 'KG', 10, 3.5)"));
    const QString recusada = QString::fromUtf8("Os Documentos 702 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    const struct
    {
        const char *nome;
        bool comprovante, canhotos;
        const char *botao;
        int saidas;
        bool impressa;
        const char *texto;
        // seleciona is true unless a row says otherwise, and just the last case sets it to false.
        // outrosImpressos chooses whether the second sentence is expected in the message.
        bool outrosImpressos, seleciona = true;
    } casos[] = {{"receipt printed", true, false, "B_Imprime", 1, true, "1a. Via", true},
                 {"stub list previewed", false, true, "B_Visualiza", 1, false, "No. 701", true},
                 {"dialog left", true, true, "B_Sair", 0, false, "", false},
                 {"nothing selected", true, false, "B_Imprime", 0, false, "", false, false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        if (linhasListaRomaneios(*host) == 0)
            host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:C, 500, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                          {{QStringLiteral("C"), edoc_manager::ChaveRomaneios}});
        // Three messages are possible: nothing selected, 702 refused with the others printed, or
        // 702 refused alone. The last belongs to the dialog left without output, where claiming
        // that others were printed would be untrue.
        dialogos->answer(core::mrOk, !k.seleciona         ? QString::fromUtf8("Nenhum Documento Selecionado para Impressão do Comprovante!")
                                     : k.outrosImpressos ? recusada + QStringLiteral("\nOS outros Documentos Selecionados foram impressos!")
                                                         : recusada);
        // Each output is kept as the texts of its first page together with the flag that tells
        // printing from previewing.
        std::vector<std::pair<QStringList, bool>> saidas;
        int dialogosVistos = 0;
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        onModal([&](QWidget *) {
            quandoPreparado(janela, [&](TF_eDoc *w) {
                w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &f, bool imprimir) { saidas.emplace_back(f.textos(0), imprimir); };
                // Here no handler is registered for the receipts' dialog, because the button must
                // stop at the warning. Leaving early also keeps the selecting click below from
                // ticking everything again.
                if (!k.seleciona) {
                    w->btnDesmarcarTodos->click();
                    w->btnComprovantes->click();
                    return;
                }
                w->btnSelecionarTodos->click();
                // Prepared before the button is clicked, since the dialog opens during that click.
                // Both boxes are set explicitly, so the outcome does not depend on how the dialog
                // presets them.
                test::quandoAbrir<fiscal_services::TF_eDoc_Impressao_Comprovantes>([&](fiscal_services::TF_eDoc_Impressao_Comprovantes *d) {
                    ++dialogosVistos;
                    d->cbxComprovanteEntrega->setChecked(k.comprovante);
                    d->cbxRelacaoCanhotos->setChecked(k.canhotos);
                    // The button is found by its object name from the case table. A name that does
                    // not exist would give a null pointer, so new rows must use names present in
                    // the dialog.
                    d->findChild<QToolButton *>(QString::fromLatin1(k.botao))->click();
                });
                EXPECT_TRUE(w->btnComprovantes->isEnabled());
                w->btnComprovantes->click();
            });
        });
        janela->gerenciarRomaneio();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The dialog appears once when something is selected, even if it is then left without
        // output, and not at all when nothing is.
        EXPECT_EQ(dialogosVistos, k.seleciona ? 1 : 0);
        // Stops the case on a wrong count, because the first output is read by index below.
        ASSERT_EQ(int(saidas.size()), k.saidas);
        if (k.saidas > 0) {
            EXPECT_EQ(saidas[0].second, k.impressa);
            EXPECT_TRUE(saidas[0].first.contains(QString::fromLatin1(k.texto))) << saidas[0].first.join(QLatin1Char('|')).toStdString();
        }
        // The receipt comes back signed: what the customer and the carrier sign under.
        if (k.saidas > 0 && k.comprovante) {
            // Applies to the printed receipt alone: the stub list has no signature block, and the
            // case that leaves the dialog ticks the receipt but yields no output.
            for (const char *t : {"Recebi (emos) a Mercadoria em Perfeito Estado", "Cliente Assinatura e Carimbo", "Transportadora/Entregador"})
                EXPECT_TRUE(saidas[0].first.contains(QString::fromLatin1(t))) << t;
        }
        // Checked in every round, so an expected message that did not appear is reported for its
        // own case and cannot be taken up by the next.
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

} // namespace
