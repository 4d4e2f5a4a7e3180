#pragma once

#include "platform/reports/Report.h"

#include <QObject>

class QWidget;

namespace korva::forms {

// What the two banded report bases share: an A4 portrait report with the company logo and the title in
// the page header, and the system's name, the issue date and the page number in the page footer.
class TRelatorioBase : public QObject
{
    Q_OBJECT
public:
    korva::reports::Report *QuickRep = nullptr;
    korva::reports::Band *QRBand2 = nullptr;        // page header
    korva::reports::ImageElement *QRImage1 = nullptr;
    korva::reports::Label *QRLabel1 = nullptr;      // title
    korva::reports::Band *QRBand4 = nullptr;        // page footer
    korva::reports::Shape *LinhaRodape = nullptr;   // line at the top of the footer
    korva::reports::Label *QRLabel4 = nullptr;
    korva::reports::Label *QRLabel5 = nullptr;
    korva::reports::SysData *QRSysData1 = nullptr;
    korva::reports::Label *QRLabel6 = nullptr;
    korva::reports::SysData *QRSysData2 = nullptr;

    // Turns the page to landscape and moves the footer's date and page number to its right edge.
    void PaisagemComRodape();

    // Shows the report in the preview window (modal); prints on a printer chosen in the print dialog;
    // prints into a PDF file.
    void Preview(QWidget *parent = nullptr);
    bool Print(QWidget *parent = nullptr);
    bool ExportToPdf(const QString &path, QString *error = nullptr);

protected:
    TRelatorioBase(bool cinco, QObject *parent);
    // Puts the company's logo into QRImage1 once per report (errors are ignored).
    void CarregaLogotipo();
};

class TF_Relatorio_Default : public TRelatorioBase
{
    Q_OBJECT
public:
    explicit TF_Relatorio_Default(QObject *parent = nullptr);
    korva::reports::Shape *QRShape1 = nullptr;
    void F_Relatorio_DefaultBeforePrint() { CarregaLogotipo(); }
};

} // namespace korva::forms
