/*
 * Registers a drawing function for each kind of printed document, plus the PDF printer, as plain
 * function pointers the fiscal kit can call.
 */
#include "platform/fiscal_print/Instalacao.h"

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/Dacte.h"
#include "platform/fiscal_print/Damdfe.h"
#include "platform/fiscal_print/Danfce.h"
#include "platform/fiscal_print/Danfe.h"
#include "platform/fiscal_print/ImpressaoPdf.h"

namespace korva::fiscalprint {

void instalaDocumentosAuxiliares()
{
    // Each pair ties a kind to the function that draws it; a renderer must have the signature the
    // table expects.
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfe, &renderizaDanfe);
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfce, &renderizaDanfce);
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Dacte, &geraDacte);
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Damdfe, &geraDamdfe);
    fiscal::instalaImpressoraPdf(&imprimePdf);
}

} // namespace korva::fiscalprint
