#pragma once

#include "forms/bases/U_Global_Form5.h"
#include "forms/reports/U_Print_Form.h"

namespace korva::dataset {
class DataSet;
}
namespace korva::reports {
class Report;
}

namespace korva::forms {

class TsiLang;

// Base of the "5" report-parameter windows: the click guard, the preview and the export of a report's
// data to a spreadsheet file or of the report to PDF.
class TF_Print_Form5 : public TF_Global_Form5
{
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);

    QToolButton *B_Visualiza = nullptr;
    QToolButton *B_Imprime = nullptr;
    QToolButton *B_Exportar = nullptr;
    QToolButton *B_Envia = nullptr;
    QToolButton *B_Sair = nullptr;
    QPrinter PrintDialog1;

    virtual void B_VisualizaClick(QObject *Sender) {}
    virtual void B_ImprimeClick(QObject *Sender) {}
    void B_ConfiguraClick(QObject *Sender);
    bool BotaoClicado() const { return m_guard.running(); }

    // Shows the report in the preview window and releases the window, also on error.
    void Preview(QObject *Sender, korva::reports::Report *Report);
    // The records of the query into an xlsx file, then offers to open it.
    void exportar_excel2(korva::dataset::DataSet *Q_Registro, const QString &caminho);
    // The same after asking before overwriting an existing file (the first NumeroTotalColunas fields,
    // 0 = all); says "Relatório exportado com sucesso".
    void exportar_excel(korva::dataset::DataSet *Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // The report into a PDF file, after asking before overwriting an existing one.
    void exportar_pdf(korva::reports::Report *ppRelatorio, const QString &caminho);
    // Opens the export dialog for the query and the report.
    void exportar_relatorio(korva::dataset::DataSet *Q_Registro, korva::reports::Report *ppRelatorio,
                            int NumeroTotalColunas);

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

private:
    korva::forms::ClickGuard m_guard;
};

} // namespace korva::forms
