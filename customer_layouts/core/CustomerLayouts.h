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
// The standard forms: Quenmar (companies 4 and 5 on their plants' forms), Sorvelin and Ostrel (company 3
// on the shared form, which has no export of its own) and Solvenda.
void imprime_nota_entrada_quenmar(ContextoImpressao &ctx);
void imprime_nota_entrada_quenmar_tolmec(ContextoImpressao &ctx);
void imprime_nota_entrada_quenmar_sadrin(ContextoImpressao &ctx);
void imprime_nota_entrada_sorvelin(ContextoImpressao &ctx);
void ImprimeNotaEntradaOstrel(ContextoImpressao &ctx);
void imprimirNotaEntradaLayoutComum(ContextoImpressao &ctx);
void ImpressaoNotaEntradaSolvenda(ContextoImpressao &ctx);
// The continuous forms (the three Quenmar ones hand companies 4 and 5 to the plants' forms).
void ImpressaoNotaEntradaFendralGorvinta(ContextoImpressao &ctx);
void imprime_nota_entrada_quenmar_continuo(ContextoImpressao &ctx);
void imprime_nota_entrada_quenmar_varnol(ContextoImpressao &ctx);
void imprime_nota_entrada_quenmar_norvel(ContextoImpressao &ctx);
// The client of the list window's current row (LinhaJanela.h), the invoice's own for another owner.
void imprime_nota_entrada_pelmarq(ContextoImpressao &ctx);
void imprime_nota_entrada_durvant(ContextoImpressao &ctx);
// The Harvick sheets, numbering the invoice on its first print (LinhaJanela.h tells the list window).
void imprime_nota_entrada_harvick(ContextoImpressao &ctx);
void ImprimeNotaEntradaHarvickNovo(ContextoImpressao &ctx);
void imprime_nota_entrada_kelvora(ContextoImpressao &ctx);

struct LayoutCliente
{
    const char *nome; // "imprime_nota_entrada_tamisk"
    void (*rotina)(ContextoImpressao &ctx);
};
const std::vector<LayoutCliente> &layoutsCliente();

} // namespace korva::customer_layouts
