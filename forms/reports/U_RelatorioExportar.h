#pragma once

#include "forms/bases/U_Consult_Form5.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::dataset {
class DataSet;
}
namespace korva::reports {
class Report;
}

namespace korva::forms {

class TF_Print_Form5;

// Asks for the format (spreadsheet or PDF) and the file, and exports the query or the report.
class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    korva::dataset::DataSet *Q_Registro = nullptr;
    korva::reports::Report *ppRelatorio = nullptr;

    QLabel *Label1 = nullptr;
    QComboBox *cxComboFormaExportar = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *caminho = nullptr;
    QToolButton *b_arquivo = nullptr;

    void b_arquivoClick();
    void B_LocalizaClick() override;
    // The file chosen in the save dialog (empty: cancelled); tests replace it.
    std::function<QString()> SaveDialog1;

protected:
    void FormShow() override;

private:
    TF_Print_Form5 *m_exportador = nullptr;
};

} // namespace korva::forms
