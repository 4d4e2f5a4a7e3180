// The console's cancellations that reach past the document manager: the printed invoices of a company on
// pre-printed forms cancelled in the database only ("Integral" and "Formulário" of the form panel), and the
// trip of a cancelled NF-e's shipping list withdrawn from the carrier's monitoring service.
#include "soap_interfaces/SoapDeclarations.h"
#include "standins/soap/ViagemStandin.h"
#include "tests/edoc_server/EdocServidorFixture.h"

namespace korva::test::servidor {

namespace {

const QString kJustificativaImpressa = QStringLiteral("Formulario amassado na impressora matricial");

QString perguntaCancelamentoImpressa()
{
    return QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?");
}

// The cancellation dialog answered with the justification: OK (its tool-bar button B_Sair) or "Sair".
void respondeCancelamento(bool confirma)
{
    quandoAbrir<fiscal_services::TF_eDocCancelamento>([confirma](fiscal_services::TF_eDocCancelamento *d) {
        d->MemoJustificativaCancelamento->setPlainText(kJustificativaImpressa);
        if (confirma)
            d->B_Sair->click();
        else
            d->SpeedButton3->click();
    });
}

struct LinhaCancelamentoErp
{
    int linhas = 0;
    int reimprime = -1;
    QString justificativa;
};

LinhaCancelamentoErp cancelamentoErp(db::Connection &c, int id)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT REIMPRIME_NOTA, JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = :I"),
                                    {{QStringLiteral("I"), id}});
    LinhaCancelamentoErp l;
    l.linhas = r.rowCount();
    if (l.linhas == 1) {
        l.reimprime = r.value(0, 0).toInt();
        l.justificativa = r.value(0, 1).toString();
    }
    return l;
}

bool pediuAoGerenciador(const GerenciadorDocumentosStandin &standin, const char *caminho)
{
    for (const auto &r : standin.requisicoes())
        if (r.path.contains(caminho))
            return true;
    return false;
}

} // namespace

// "Integral" on the NF-e tab of a company on pre-printed forms: the printed invoice (A) is cancelled in the
// database only, once, with the dialog's justification and no reprint; nothing is asked of the document
// manager. The cancellation group shows 50 pixels tall; "Formulário" stays off outside the shipping list.
TEST_F(EdocServidor, IntegralCancelsThePrintedInvoiceInTheDatabaseOnly)
{
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    dialogos->answer(core::mrYes, perguntaCancelamentoImpressa());
    bool grupo = false, integral = false, formulario = true, extras = false;
    int altura = 0;
    QStringList defeitos;
    abreGerenciador([&](TF_eDoc *w) {
        respondeCancelamento(true);
        w->BtnCancelaIntegral->click();
        grupo = w->GroupCancelamento->isVisibleTo(w);
        altura = w->GroupCancelamento->height();
        integral = w->BtnCancelaIntegral->isEnabled();
        formulario = w->BtnCancelaFormulario->isEnabled();
        extras = w->btnComprovantePy->isEnabled() && w->btnDocumentosPy->isEnabled();
        w->resize(1362, 764);
        defeitos = windowFaults(w);
        if (const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS"); !pasta.isEmpty())
            w->grab().save(QDir(pasta).filePath(QStringLiteral("edoc-servidor-cancela-impressa.png")));
    });
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C"));
    const LinhaCancelamentoErp erp = cancelamentoErp(*host, 7);
    EXPECT_EQ(erp.linhas, 1);
    EXPECT_EQ(erp.reimprime, 0);
    EXPECT_EQ(erp.justificativa, kJustificativaImpressa);
    EXPECT_FALSE(pediuAoGerenciador(standin, "cancela"));
    EXPECT_TRUE(grupo);
    EXPECT_EQ(altura, 50);
    EXPECT_TRUE(integral);
    EXPECT_FALSE(formulario);
    EXPECT_TRUE(extras);
    EXPECT_EQ(dialogos->pending(), 0);
}

// A database failure of the cancellation: the error box, the database's message in red in the log, the invoice
// still printed and the panel's buttons back.
TEST_F(EdocServidor, AFailedPrintedCancellationIsRolledBackAndLogged)
{
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    // The cancellation's record cannot be written.
    host->execute(QStringLiteral("DROP TABLE KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP"));
    dialogos->answer(core::mrYes, perguntaCancelamentoImpressa());
    dialogos->answer(core::mrOk, edoc_manager::erroCancelamentoImpressa());
    QString log;
    bool integral = false;
    abreGerenciador([&](TF_eDoc *w) {
        respondeCancelamento(true);
        w->BtnCancelaIntegral->click();
        log = w->RichProgresso->toPlainText();
        integral = w->BtnCancelaIntegral->isEnabled();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("A"));
    EXPECT_TRUE(log.contains(QStringLiteral("NOTA_FISCAL_CANCELAMENTO_ERP"), Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_TRUE(integral);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Formulário" on the shipping-list tab: off when the tab opens, on once a cancellation run ended there (the
// dialog left, nothing cancelled); then the forms of both printed invoices are cancelled and the invoices go
// back to typing to be printed again, each recorded once with the reprint flag.
TEST_F(EdocServidor, FormularioCancelsOnlyTheFormsOfTheShippingListsInvoices)
{
    insereOrdemCompraERomaneio(*host);
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (82, 83)"));
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    dialogos->answer(core::mrYes, perguntaCancelamentoImpressa());
    dialogos->answer(core::mrYes, perguntaCancelamentoImpressa());
    bool aoAbrir = true, aposIntegralDeixado = false, aposFormulario = false;
    QString situacoesAposDeixar;
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    int vistas = 0;
    onModal(
        [&](QWidget *) {
            quandoPreparado(janela, [&](TF_eDoc *w) {
                aoAbrir = w->BtnCancelaFormulario->isEnabled();
                w->btnSelecionarTodos->click();
                respondeCancelamento(false);
                w->BtnCancelaIntegral->click();
                aposIntegralDeixado = w->BtnCancelaFormulario->isEnabled();
                situacoesAposDeixar = situacaoNFe(*host, 82) + situacaoNFe(*host, 83);
                w->btnSelecionarTodos->click();
                respondeCancelamento(true);
                w->BtnCancelaFormulario->click();
                aposFormulario = w->BtnCancelaFormulario->isEnabled();
            });
        },
        &vistas);
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);
    EXPECT_FALSE(aoAbrir);
    EXPECT_TRUE(aposIntegralDeixado);
    EXPECT_EQ(situacoesAposDeixar, QStringLiteral("AA"));
    EXPECT_TRUE(aposFormulario);
    for (int id : {82, 83}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(situacaoNFe(*host, id), QStringLiteral("D"));
        const LinhaCancelamentoErp erp = cancelamentoErp(*host, id);
        EXPECT_EQ(erp.linhas, 1);
        EXPECT_EQ(erp.reimprime, 1);
    }
    EXPECT_FALSE(pediuAoGerenciador(standin, "cancela"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// An authorised NF-e of a shipping list announced to the carrier's monitoring (trip 5511) cancelled with
// "Cancela": once the invoice is cancelled, the withdrawal of the trip goes to the monitoring service with the
// shipping list's protocol, and its answer (the service does not know the trip) is logged in red.
TEST_F(EdocServidor, CancellingTheLastApprovedInvoiceWithdrawsTheShippingListsTrip)
{
    soap_interfaces::registerSoapDeclarations();
    standins::ViagemStandin monitoramento(QStringLiteral("frig01"), QStringLiteral("segredo-1"));
    ASSERT_TRUE(monitoramento.listen());
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R', WEB_SERVICE_URL = :U, "
                                 "WEB_SERVICE_USUARIO = 'frig01', WEB_SERVICE_SENHA = 'segredo-1', CODIGO_CANCELAMENTO = '99' WHERE CODIGO_EMPRESA = 1"),
                  {{QStringLiteral("U"), monitoramento.url()}});
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                                 "UTILIZA_SISTEMA_MONITORAMENTO) VALUES (1, 70, 'MONITORADA', 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO, "
                                 "PROTOCOLO_ENVIO_MONI, TRANSBORDO_CARGA) VALUES (30, 1, 70, 'A', 5511, 0)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, "
                                 "SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (300, 1, 501, 7, 30, 'I')"));
    standin.adicionaDocumento(kChaveNFe);
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"));
    QString log;
    abreGerenciador([&](TF_eDoc *w) {
        quandoAbrir<fiscal_services::TF_eDocCancelamento>([](fiscal_services::TF_eDocCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Cliente desistiu da compra antes da saida"));
            d->B_Sair->click();
        });
        w->btnCancela->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("C")) << log.toStdString();
    const QList<standins::ViagemCall> chamadas = monitoramento.calls();
    ASSERT_EQ(chamadas.size(), 1) << log.toStdString();
    EXPECT_EQ(chamadas.first().operation, QStringLiteral("CancelarViagem"));
    EXPECT_EQ(chamadas.first().idViagem, 5511);
    EXPECT_EQ(chamadas.first().identificador, QStringLiteral("30"));
    EXPECT_TRUE(log.endsWith(QString::fromUtf8("\n\nIniciando o cancelamento da Integração da Viagem...\nErro: 0 - Viagem 5511 não encontrada.")))
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace korva::test::servidor
