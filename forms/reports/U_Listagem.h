#pragma once

#include "forms/reports/ListReportHook.h"
#include "forms/reports/U_Relatorio_Default.h"

namespace korva::ui {
class DBGrid;
}

namespace korva::listagem {

// A column taken into a list report.
struct Coluna
{
    QString campo;
    QString titulo;
    double largura = 0; // mm
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft;
    Qt::Alignment alinhamentoDado = Qt::AlignLeft;
};

// Lays the columns out on the column-header and detail bands of a list report (turning it to landscape
// when needed); returns the fields of the columns printed.
QStringList dispoeColunas(korva::forms::TRelatorioBase &report, korva::reports::Band &header, korva::reports::Band &detail,
                          const QList<Coluna> &colunas);

// Width of a grid column in mm.
double larguraColuna(korva::ui::DBGrid &grid, int column);

} // namespace korva::listagem

namespace korva::forms {

// Distance between two columns of a list report, and the unit of the grid's widths (mm per pixel).
inline constexpr double kListagemEspacoColunas = 10 * 25.4 / 96;
inline constexpr double kListagemMmPorPixel = 25.4 / 96;

// A list report laid out at run time from the columns of a list window's grid.
class TF_Listagem : public TF_Relatorio_Default
{
    Q_OBJECT
public:
    explicit TF_Listagem(QObject *parent = nullptr);

    korva::reports::Band *ColumnHeaderBand1 = nullptr;
    korva::reports::Band *DetailBand1 = nullptr;
    korva::reports::Shape *QRShapeRodape = nullptr;

    // One title and one data text per visible column of the grid, in the grid's order; the page turns to
    // landscape when they do not fit, and columns that do not fit even then are left out.
    void CriaRelatorio(korva::ui::DBGrid *Grid);
};

// Builds the list report of a grid ("5" or not by `request.kind`), sets its title, previews it and frees
// it. This is what the list windows' print action calls: install it with
// korva::forms::setListReportPreview(&VisualizaListagem).
void VisualizaListagem(const korva::forms::ListReportRequest &request);

} // namespace korva::forms
