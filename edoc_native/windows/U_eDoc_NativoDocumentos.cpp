// TF_eDoc_Nativo's documents button: the shared action of both managers (fiscal_services/windows/DocumentosConsole)
// with this console's rule for its controls.

#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "fiscal_services/windows/DocumentosConsole.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"

#include <QTabWidget>
#include <QToolButton>

namespace korva::edoc_native {

void TF_eDoc_Nativo::btnDocumentosClick()
{
    if (!relatoriosDocumentos)
        relatoriosDocumentos = std::make_shared<fiscal_services::RelatoriosDocumentosConsole>();
    fiscal_services::ContextoDocumentos ctx;
    ctx.console = this;
    ctx.boletos = &boletos();
    ctx.conexao = &globals::DataModule_Library->Database1->connection();
    ctx.relatorios = relatoriosDocumentos.get();
    // The installations of country 5860 work from the print panel.
    const bool painel = globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
    ctx.habilitaControles = [this, painel](bool habilitar) {
        if (painel)
            habilitaControlesImpressao(habilitar, false);
        else
            habilitaControles(habilitar, false);
    };
    // The CT-e tab, the trip tab in front of it and the MDF-e tab print the transport documents.
    ctx.abaTransporte = abaCTeAtiva() || abaMDFeAtiva();
    // The transport documents' freight letter and fuel supply are the console's; the letters just issued, and those
    // issued before without one, then get their entry invoices.
    ctx.relatoriosTransporte.imprimeCartaFrete = [this](bool imprimir) { imprimeCartaFrete(imprimir); };
    ctx.relatoriosTransporte.previewAbastecimentoViagem = [this](bool imprimir) { previewAbastecimentoViagem(imprimir); };
    ctx.notaEntradaCartaFrete = [this] { geraNotaEntradaCartaFrete(); };
    fiscal_services::executaDocumentos(ctx);
}

void TF_eDoc_Nativo::conectaDocumentos()
{
    for (QToolButton *b : {btnDocumentos, btnDocumentosPy})
        if (b)
            connect(b, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnDocumentosClick(); }); });
}

} // namespace korva::edoc_native
