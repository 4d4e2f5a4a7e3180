#pragma once

#include "customer_layouts/core/LayoutFrame.h"

#include <vector>

namespace korva::customer_layouts {

// The entry-invoice forms built here, each named as the print routine behind its export. A routine
// reads the invoice from ctx.fonte, fills and closes the caller's report and marks the invoice when a job
// went to the printer; a print that stops ends with the silent abort (core::EAbort).
void imprime_nota_entrada_tamisk(ContextoImpressao &ctx);
void imprime_nota_entrada_brustanCP(ContextoImpressao &ctx);
void imprime_nota_entrada_miravex(ContextoImpressao &ctx);

struct LayoutCliente
{
    const char *nome; // "imprime_nota_entrada_tamisk"
    void (*rotina)(ContextoImpressao &ctx);
};
const std::vector<LayoutCliente> &layoutsCliente();

} // namespace korva::customer_layouts
