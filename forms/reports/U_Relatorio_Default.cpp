/*
 * Builds the header and footer shared by the banded reports and sends the result to the preview, a
 * printer or a PDF file. The base constructor creates the report and its bands, and the derived
 * constructors then add their own lines to them. The logo is loaded late, from a hook that runs
 * before printing, and a tag on the image limits this to one attempt.
 */
#include "forms/reports/U_Relatorio_Default.h"
#include "forms/reports/U_Relatorio_Default5.h"

#include "globals/U_KORVA.h"
#include "forms/reports/U_Preview.h"

#include <QPrinter>

using namespace korva::globals;

namespace korva::forms {

using namespace korva::reports;

namespace {
// The page turned to landscape is this much wider (mm).
constexpr double kLandscapeShift = 297.0 - 210.0;
} // namespace

TRelatorioBase::TRelatorioBase(bool cinco, QObject *parent) : QObject(parent)
{
    QuickRep = new Report(this);
    QuickRep->SetPrintIfEmpty(false);
    // On a 210 mm wide page these margins leave 190 mm, the width given to the lines across the
    // bands.
    QuickRep->SetMargins(QMarginsF(10, 10, 10, 10));

    QRBand2 = &QuickRep->AddBand(BandType::PageHeader, 22);
    QRBand2->SetName(QStringLiteral("QRBand2"));
    QRImage1 = &QRBand2->AddImage(QImage(), QRectF(0, 1, 45, 18));
    QRImage1->SetName(QStringLiteral("QRImage1"));
    QRLabel1 = &QRBand2->AddLabel(QStringLiteral("Título do Relatório"), QRectF(0, 6, 140, 9));
    QRLabel1->SetName(QStringLiteral("QRLabel1"));
    QRLabel1->SetBandAlign(BandAlign::Right).SetAlignment(Qt::AlignRight).SetFontSize(14).SetBold(true);

    QRBand4 = &QuickRep->AddBand(BandType::PageFooter, 9);
    QRBand4->SetName(QStringLiteral("QRBand4"));
    LinhaRodape = &QRBand4->AddLine(QRectF(0, 0, 190, 1));
    LinhaRodape->SetName(QStringLiteral("LinhaRodape")).SetBandAlign(BandAlign::Left);
    // The footer's texts: 8 points, named as in the layout.
    auto rodape = [](auto &element, const char *name) {
        element.SetName(QString::fromLatin1(name)).SetFontSize(8);
        // Handing back the element's own address keeps its concrete type, so the same lambda
        // serves Label and SysData.
        return &element;
    };
    QRLabel4 = rodape(QRBand4->AddLabel(cinco ? QStringLiteral(" KORVA - Sistemas Corporativos")
                                              : QStringLiteral("KORVA - Sistemas Corporativos"),
                                        QRectF(0, 2, 70, 5)),
                      "QRLabel4");
    QRLabel5 = rodape(QRBand4->AddLabel(QStringLiteral("Emissão:"), QRectF(92, 2, 15, 5)), "QRLabel5");
    QRSysData1 = rodape(QRBand4->AddSysData(SysDataKind::DateTime, QRectF(107, 2, 35, 5)), "QRSysData1");
    QRLabel6 = rodape(QRBand4->AddLabel(QStringLiteral("Página:"), QRectF(160, 2, 14, 5)), "QRLabel6");
    QRSysData2 = rodape(QRBand4->AddSysData(SysDataKind::PageNumber, QRectF(0, 2, 14, 5)), "QRSysData2");
    QRSysData2->SetBandAlign(BandAlign::Right).SetAlignment(Qt::AlignRight);

    // Code that assigns another OnBeforePrint drops this call and has to load the logo through one
    // of the public methods of the derived classes.
    QuickRep->OnBeforePrint = [this](Report &) { CarregaLogotipo(); };
}

void TRelatorioBase::CarregaLogotipo()
{
    // A disabled image is skipped without being tagged, so enabling it later still lets the logo
    // load.
    if (!QRImage1->Enabled() || QRImage1->Tag() != 0)
        return;
    // Tagged before the attempt, so a load that fails is not repeated.
    QRImage1->SetTag(1);
    try {
        QRImage1->SetPicture(LogotipoEmpresa());
    } catch (...) {
        // A report prints without the logo.
    }
}

void TRelatorioBase::PaisagemComRodape()
{
    // The orientation marks the work as done; a second pass would shift the footer by another 87
    // mm.
    if (QuickRep->PageOrientation() == Orientation::Landscape)
        return;
    QuickRep->SetOrientation(Orientation::Landscape);
    // The left positions go from 92 to 179, 107 to 194 and 160 to 247. QRSysData2 is not listed
    // because it is aligned to the right of its band.
    for (Element *e : {static_cast<Element *>(QRLabel5), static_cast<Element *>(QRSysData1),
                       static_cast<Element *>(QRLabel6)})
        e->SetLeft(e->Left() + kLandscapeShift);
    // The lines across the page follow its width.
    for (Band *band : {QRBand2, QRBand4})
        for (const auto &e : band->Elements())
            if (dynamic_cast<Shape *>(e.get()))
                e->SetWidth(QuickRep->PrintableWidth());
}

void TRelatorioBase::Preview(QWidget *parent)
{
    if (QuickRep->PageCount() == 0)
        return; // nothing is printed for an empty dataset
    TF_Preview preview(parent);
    preview.Execute(QuickRep);
}

// False covers three cases: no pages, a dialog that was not accepted, and a failed PrintTo.
bool TRelatorioBase::Print(QWidget *parent)
{
    if (QuickRep->PageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // Offers the full range in the dialog, 1 to 5 for a report of five pages. The test above
    // guarantees that the last page is at least 1.
    printer.setFromTo(1, QuickRep->PageCount());
    if (!ChoosePrinter(printer, parent))
        return false;
    return QuickRep->PrintTo(printer);
}

bool TRelatorioBase::ExportToPdf(const QString &path, QString *error)
{
    return QuickRep->ExportToPdf(path, error);
}

TF_Relatorio_Default::TF_Relatorio_Default(QObject *parent) : TRelatorioBase(false, parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Default"));
    // Top 20 plus height 2 gives 22, the height of the header band, so the line closes it.
    QRShape1 = &QRBand2->AddLine(QRectF(0, 20, 190, 2));
    QRShape1->SetName(QStringLiteral("QRShape1"));
    QRShape1->SetBandAlign(BandAlign::Left);
}

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject *parent) : TRelatorioBase(true, parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Default5"));
    QRShape2 = &QRBand2->AddLine(QRectF(0, 20, 190, 2));
    QRShape2->SetName(QStringLiteral("QRShape2"));
    QRShape2->SetBandAlign(BandAlign::Left);
    // Top 8 plus height 1 ends at the 9 mm height of the footer band.
    ShapeRodape = &QRBand4->AddLine(QRectF(0, 8, 190, 1));
    ShapeRodape->SetName(QStringLiteral("ShapeRodape"));
    ShapeRodape->SetBandAlign(BandAlign::Left);
    // When OnBeforePrint has already tried the logo, the tag makes this call return at once.
    QRBand2->BeforePrint = [this](Band &) { return QRBand2BeforePrint(); };
}

} // namespace korva::forms
