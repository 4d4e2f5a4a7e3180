#include "forms/reports/U_Listagem.h"
#include "forms/reports/U_Listagem5.h"

#include "forms/reports/ListReportHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Messages.h"

#include <QFontMetrics>

#include <functional>

using namespace korva;
using namespace korva::reports;

namespace korva::listagem {

double larguraColuna(ui::DBGrid &grid, int column)
{
    const ui::GridColumn &c = grid.Columns(column);
    int px = c.Width;
    if (px <= 0)
        px = grid.columnWidth(column);
    if (px <= 0) {
        const dataset::Field *f = grid.ColumnField(column);
        px = std::min(300, QFontMetrics(grid.font()).averageCharWidth() * (f ? f->DisplayWidth() : 10) + 8);
    }
    return px * korva::forms::kListagemMmPorPixel;
}

QStringList dispoeColunas(korva::forms::TRelatorioBase &report, Band &header, Band &detail, const QList<Coluna> &colunas)
{
    QStringList printed;
    const double top = 0.5;
    for (const Coluna &c : colunas) {
        const double left = header.RightmostEdge() + korva::forms::kListagemEspacoColunas;
        Label &label = header.AddLabel(c.titulo, QRectF(left, top, c.largura, header.Height() - 1));
        label.SetName(QStringLiteral("QRLabel_") + c.campo).SetBold(true).SetFontSize(8).SetAlignment(c.alinhamentoTitulo);
        DataText &text = detail.AddDataText(c.campo, QRectF(left, 0, c.largura, detail.Height()));
        text.SetName(QStringLiteral("QRDBText_") + c.campo).SetFontSize(8).SetAlignment(c.alinhamentoDado);
        if (text.Right() > detail.Width() && report.QuickRep->PageOrientation() == Orientation::Portrait)
            report.PaisagemComRodape();
        if (text.Right() > detail.Width()) {
            header.RemoveElement(&label);
            detail.RemoveElement(&text);
            continue;
        }
        printed << c.campo;
    }
    return printed;
}

} // namespace korva::listagem

namespace korva::forms {

using namespace korva;
using namespace korva::reports;

namespace {

void criaBandas(TRelatorioBase &r, Band *&header, Band *&detail)
{
    header = &r.QuickRep->AddBand(BandType::ColumnHeader, 6);
    header->SetName(QStringLiteral("ColumnHeaderBand1")).SetColor(QColor(192, 192, 192));
    detail = &r.QuickRep->AddBand(BandType::Detail, 5);
    detail->SetName(QStringLiteral("DetailBand1")).SetColor(Qt::white);
}

bool alinhaDireita5(dataset::TFieldType t)
{
    using namespace dataset;
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftLargeint:
        return true;
    default:
        return false;
    }
}

Qt::Alignment horizontal(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    return a ? a : Qt::AlignLeft;
}

using Alinhamento = std::function<void(const ui::GridColumn &, const dataset::Field *, listagem::Coluna &)>;

// The report takes the grid's dataset (with none, nothing more) and a column per grid column taken
// (visible ones only, or all), titled as in the grid and aligned by the variant's rule.
void criaDaGrade(TRelatorioBase &r, Band &header, Band &detail, ui::DBGrid *Grid, bool soVisiveis,
                 const Alinhamento &alinha)
{
    dataset::DataSet *ds = Grid ? Grid->DataSet() : nullptr;
    r.QuickRep->SetDataSet(ds);
    if (!ds)
        return;
    QList<listagem::Coluna> colunas;
    for (int i = 0; i < Grid->ColumnCount(); ++i) {
        const ui::GridColumn &c = Grid->Columns(i);
        if (soVisiveis && !c.Visible)
            continue;
        const dataset::Field *f = Grid->ColumnField(i);
        listagem::Coluna col;
        col.campo = c.FieldName;
        col.titulo = !c.Title.isEmpty() ? c.Title : (f ? f->DisplayLabel() : c.FieldName);
        col.largura = listagem::larguraColuna(*Grid, i);
        alinha(c, f, col);
        colunas << col;
    }
    listagem::dispoeColunas(r, header, detail, colunas);
}

} // namespace

TF_Listagem::TF_Listagem(QObject *parent) : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Listagem"));
    criaBandas(*this, ColumnHeaderBand1, DetailBand1);
    QRShape1->SetEnabled(false);
    LinhaRodape->SetEnabled(false);
    QRShapeRodape = &QRBand4->AddLine(QRectF(0, 0, QuickRep->PrintableWidth(), 0.6));
    QRShapeRodape->SetName(QStringLiteral("QRShapeRodape"));
    QRShapeRodape->SetPenWidth(0.4);
}

void TF_Listagem::CriaRelatorio(ui::DBGrid *Grid)
{
    criaDaGrade(*this, *ColumnHeaderBand1, *DetailBand1, Grid, true,
                [](const ui::GridColumn &c, const dataset::Field *f, listagem::Coluna &col) {
                    // The grid keeps one alignment per column: the title follows the grid's default (left).
                    col.alinhamentoTitulo = Qt::AlignLeft;
                    col.alinhamentoDado = horizontal(c.Alignment ? c.Alignment : (f ? f->Alignment() : Qt::AlignLeft));
                });
}

TF_Listagem5::TF_Listagem5(QObject *parent) : TF_Relatorio_Default5(parent)
{
    setObjectName(QStringLiteral("F_Listagem5"));
    criaBandas(*this, ColumnHeaderBand1, DetailBand1);
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid *Grid)
{
    criaDaGrade(*this, *ColumnHeaderBand1, *DetailBand1, Grid, false,
                [](const ui::GridColumn &, const dataset::Field *f, listagem::Coluna &col) {
                    const Qt::Alignment a = f && alinhaDireita5(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
                    col.alinhamentoTitulo = a;
                    col.alinhamentoDado = a;
                });
}

namespace {

template <class Listagem> void visualiza(const forms::ListReportRequest &request)
{
    Listagem report;
    report.CriaRelatorio(request.grid);
    report.QRLabel1->SetCaption(request.title);
    report.Preview(request.window);
}

} // namespace

void VisualizaListagem(const forms::ListReportRequest &request)
{
    if (!request.grid) {
        korva::core::MessageDlg(QStringLiteral("Relatório de listagem não disponível para esta grade."), korva::core::mtInformation, korva::core::mbOK);
        return;
    }
    if (request.kind == forms::ListReportKind::Listagem5)
        visualiza<TF_Listagem5>(request);
    else
        visualiza<TF_Listagem>(request);
}

} // namespace korva::forms
