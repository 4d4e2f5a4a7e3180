#pragma once

#include "forms/reports/U_Relatorio_Default.h"

#include <QString>

#include <initializer_list>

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

// A column of a payable-title report: the field, its caption, its width (mm), whether it is an amount (right
// aligned, in the report's money picture) and whether the summary sums it.
struct ColunaRelatorio
{
    const char *campo;
    const char *titulo;
    double largura;
    bool valor;
    bool total;
};
// Lays the columns out side by side from the band's left edge: the bold 7-point captions on `cabecalho` at
// `topo`, the fields on `detalhe` (dates, the fields named DATA_..., as dd/mm/yyyy), the sums on `resumo` after
// the caption "Total".
void montaColunasRelatorio(korva::reports::Band &cabecalho, double topo, korva::reports::Band &detalhe, korva::reports::Band &resumo,
                           std::initializer_list<ColunaRelatorio> colunas, const QString &formatoValor);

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
