#pragma once

#include "forms/reports/U_Relatorio_Default.h"

#include <QString>

namespace korva::dataset {
class DataSet;
}

namespace korva::payables {

// The situation filters of the list as the listing's header shows them.
struct FiltrosListagem
{
    bool abertos = false, liquidados = false, vencidos = false, pagFor = false;
    QString empresa; // the company row chosen in the list ("<Todas>" included)
    QString usuario; // the session user, in the footer
};

// "Listagem de Títulos a Pagar": the list's titles (A4 portrait, margins 6.35 mm) with the filter boxes
// and the company in the header, one line per title, the totals of the four amounts, and the footer
// with the session user; the company logo loaded before printing.
class TRB_ListagemTituloPagar : public korva::forms::TF_Relatorio_Default
{
public:
    TRB_ListagemTituloPagar(korva::dataset::DataSet *titulos, const FiltrosListagem &filtros, QObject *parent = nullptr);

    korva::reports::Band *Detalhe = nullptr;
    korva::reports::Band *Resumo = nullptr;
};

} // namespace korva::payables
