// TF_eDoc's shipping-list steps (the customer's shipping file, the carrier's e-mail, trip monitoring and
// traceability) and the invoices of a company without NF-e printed on pre-printed forms.

#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/ArquivoEmbarque.h"
#include "edoc_manager/core/EmailTransportadora.h"
#include "edoc_manager/core/MonitoramentoRomaneio.h"
#include "edoc_manager/core/NotaFormularioContinuo.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "fiscal_services/windows/ImpressaoLayout.h"
#include "globals/U_KORVA.h"
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"
#include "edoc_manager/windows/EtapasRomaneioJanela.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"

#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTabWidget>

namespace korva::edoc_server {

namespace {

// FindField gives null for a column the query does not have, and that reads here as an empty
// string. A caller cannot tell a missing column from a blank value, so a renamed column raises no
// error.
QString texto(dataset::Query *q, const char *nome)
{
    dataset::Field *f = q->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

// Same rule as texto, with 0 for a missing column.
double numero(dataset::Query *q, const char *nome)
{
    dataset::Field *f = q->FindField(QLatin1String(nome));
    return f ? f->AsFloat() : 0;
}

} // namespace

// BtnMonitoramentoClick leaves at once while its button is disabled, so enabling the button here
// is part of connecting it.
void TF_eDoc::conectaEmbarque()
{
    connect(btnImprimeNota, &QToolButton::clicked, this, [this] { btnImprimeNotaClick(); });
    connect(BtnCancelaIntegral, &QToolButton::clicked, this, [this] { BtnCancelaIntegralClick(); });
    connect(BtnCancelaFormulario, &QToolButton::clicked, this, [this] { BtnCancelaFormularioClick(); });
    connect(btnMonitoramento, &QPushButton::clicked, this, [this] { BtnMonitoramentoClick(); });
    btnMonitoramento->setEnabled(true);
    btnMonitoramento->setToolTip(QString());
}

// The callback keeps a pointer to this form, so an object that holds it must not outlive the form.
// The step objects built in this class are locals and end with their method.
edoc_manager::EnvioArquivoExpedicao::Log TF_eDoc::logEmbarque()
{
    return [this](const QString &t, const QColor &cor) { exibirLog(t, cor); };
}

// The dataset is walked only for the invoice ids; the data that goes into the file is then read
// from the database by those ids. The cursor of notas is left at the end.
void TF_eDoc::enviarArquivoExpedicaoEmail(dataset::Query *notas)
{
    if (!notas || !notas->Active())
        return;
    std::vector<double> ids;
    for (notas->First(); !notas->Eof(); notas->Next())
        ids.push_back(numero(notas, "ID_NOTA_FISCAL"));
    std::vector<edoc_manager::NotaArquivoExpedicao> lista = edoc_manager::lerNotasArquivoExpedicao(conexao(), ids);
    // The order number comes from the shipping-list row in front, not from the invoices, and the
    // loop below gives the same number to each of them. With Q_Romaneio closed it stays blank.
    const QString pedido = Q_Romaneio && Q_Romaneio->Active() ? texto(Q_Romaneio, "NUMERO_PEDIDO") : QString();
    for (edoc_manager::NotaArquivoExpedicao &n : lista)
        n.numeroPedido = pedido;
    edoc_manager::EnvioArquivoExpedicao envio(conexao(), GetNomeDiretorioTemp(), logEmbarque());
    envio.enviarArquivoExpedicaoEmail(lista);
}

void TF_eDoc::aposEnvioRomaneio()
{
    if (PageControl1->currentWidget() != TabSheetRomaneio)
        return;
    // The carrier's e-mail goes first, and nothing here catches an exception: if it raises one,
    // the shipping file's step is not reached.
    EnviarEmailTransportadora(selecionarNFe());
    enviarArquivoExpedicaoEmail(selecionarNFe());
}

// One steps object serves the whole sequence. The first two steps depend on the company's
// switches, while the trip integration is called in either case with the shipping lists of the
// selection.
void TF_eDoc::aposEnvioMonitoramento()
{
    edoc_manager::EtapasMonitoramentoRomaneio etapas(conexao(), edoc_manager::ServicosRomaneio::padrao(conexao()), logEmbarque());
    if (utilizaSistemaMonitoramento)
        etapas.enviarViagensMonitoramento(empresaAtiva());
    if (utilizaIntegracaoSafeTrace)
        etapas.enviarRastreabilidadeSafeTrace(empresaAtiva());
    enviarIntegracaoMonitoramentoViagem(etapas.romaneiosDaSelecao());
}

// Copies the rows into plain records, so the core step needs no dataset. No row is filtered here:
// the situation travels with each invoice for the core step to use.
void TF_eDoc::EnviarEmailTransportadora(dataset::Query *selecao)
{
    if (!selecao || !selecao->Active())
        return;
    std::vector<edoc_manager::NotaEmailTransportadora> lista;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        lista.push_back({texto(selecao, "SITUACAO"), numero(selecao, "ID_NOTA_FISCAL"), numero(selecao, "CODIGO_EMPRESA")});
    edoc_manager::EmailTransportadora(conexao(), logEmbarque()).EnviarEmailTransportadora(lista);
}

void TF_eDoc::enviarViagensMonitoramento()
{
    edoc_manager::EtapasMonitoramentoRomaneio(conexao(), edoc_manager::ServicosRomaneio::padrao(conexao()), logEmbarque())
        .enviarViagensMonitoramento(empresaAtiva());
}

void TF_eDoc::cancelarViagensMonitoramento()
{
    edoc_manager::EtapasMonitoramentoRomaneio(conexao(), edoc_manager::ServicosRomaneio::padrao(conexao()), logEmbarque())
        .cancelarViagensMonitoramento(empresaAtiva());
}

void TF_eDoc::enviarRastreabilidadeSafeTrace()
{
    edoc_manager::EtapasMonitoramentoRomaneio(conexao(), edoc_manager::ServicosRomaneio::padrao(conexao()), logEmbarque())
        .enviarRastreabilidadeSafeTrace(empresaAtiva());
}

// Unlike the other monitoring steps, this one takes its services from servicosRomaneioJanela with
// this form as an argument, so it cannot share the object aposEnvioMonitoramento builds with the
// default services.
void TF_eDoc::enviarIntegracaoMonitoramentoViagem(const QList<qint64> &romaneios)
{
    edoc_manager::EtapasMonitoramentoRomaneio(conexao(), edoc_manager::servicosRomaneioJanela(conexao(), this), logEmbarque())
        .enviarIntegracaoMonitoramentoViagem(romaneios, empresaAtiva());
}

void TF_eDoc::BtnMonitoramentoClick()
{
    if (!btnMonitoramento->isEnabled())
        return;
    if (core::MessageDlg(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"), core::mtConfirmation,
                         core::mbYes | core::mbNo) != core::mrYes)
        return;
    // The returned query is not used. The step below receives only the company, so this call is
    // made for the selection it refreshes and has to come first.
    selecionarNFe();
    enviarViagensMonitoramento();
}

void TF_eDoc::btnImprimeNotaClick()
{
    imprimirNotaLayout(selecionarNFe());
}

// Checks the selection, prints it through the core step and marks the same invoices again. The
// core decides what is printed; the printer and the window's part come in through
// passosImpressaoFormulario.
void TF_eDoc::imprimirNotaLayout(dataset::Query *selecao)
{
    const QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    // The check gets only the number of invoices, 0 included. A non-empty text is a refusal and
    // ends the method before anything is printed.
    const QString aviso = edoc_manager::validarSelecaoImpressao(conexao(), int(notas.size()));
    if (!aviso.isEmpty()) {
        core::MessageDlg(aviso, core::mtWarning, core::mbOK);
        return;
    }
    std::vector<edoc_manager::NotaImpressaoFormulario> lista;
    for (const edoc_manager::NFeSelecionada &n : notas)
        lista.push_back({double(n.idNotaFiscal), n.numeroDocumento});

    const edoc_manager::ImpressaoFormulario impressao = fiscal_services::passosImpressaoFormulario(this, conexao(), m_preferencia.impressora);
    const edoc_manager::ResultadoImpressaoFormulario r = edoc_manager::imprimirNotaLayout(conexao(), lista, impressao);
    // Compared by its beginning, so text after these words does not matter. Only this error opens
    // a dialog here.
    if (r.erro.startsWith(QStringLiteral("Layout não cadastrado")))
        core::MessageDlg(r.erro, core::mtError, core::mbOK);
    // Reached also when the result carries an error, so the user keeps the selection.
    remarcarSelecaoNFe(notas);
}

// Returns the core's warning, or an empty string when there is none. A failure is not reported
// through the return value but as an exception, so callers must be ready for both.
QString TF_eDoc::cancelarNotaImpressa(double id_nota_fiscal, const edoc_manager::DadosCancelamentoImpressa &dados)
{
    QString aviso;
    try {
        aviso = edoc_manager::cancelarNotaImpressa(conexao(), id_nota_fiscal, dados);
    } catch (const std::exception &) {
        // The database's message reaches the progress log through the caller.
        if (globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() != 5860)
            core::MessageDlg(edoc_manager::erroCancelamentoImpressa(), core::mtError, core::mbOK);
        // Passes on the original exception. Returning instead would give the caller an empty
        // warning, which reads as a cancellation that went through.
        throw;
    }
    if (!aviso.isEmpty())
        core::MessageDlg(aviso, core::mtWarning, core::mbOK);
    return aviso;
}

} // namespace korva::edoc_server
