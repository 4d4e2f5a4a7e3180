#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

// "Exportar XML": the company's entry invoices of a period that keep their XML, written to a local folder
// one file per access key.
class TF_Nota_Entrada_ExportarXml : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_ExportarXml(QWidget *parent = nullptr);

    double CodigoEmpresa = 0;
    QLineEdit *DataInicialEd = nullptr; // dd/mm/yyyy
    QLineEdit *DataFinalEd = nullptr;
    QLabel *lbLegendaAbertas = nullptr;
    QLabel *lbLegendaAdvertencias = nullptr;
    QLabel *lbLegendaDivergentes = nullptr;
    QLabel *lbLegendaCanceladas = nullptr;
    QLabel *lbLegendaDenegadas = nullptr;
    QLabel *lbLegendaFechadas = nullptr;
    korva::dataset::Query *Q_Nota_Entrada = nullptr;
    korva::dataset::DataSource *DS_Nota_Entrada = nullptr;
    korva::ui::DBGrid *Grid = nullptr;
    QPushButton *btnAtualizar = nullptr;
    QPushButton *btnExportar = nullptr;

    // Reads the invoices of the company whose entry date lies in the period of the edits, with the amounts'
    // display formats, the key's edit mask and (companies of country 5860) the document number's mask.
    void AtualizaDados();
    void aplicaFormatos();
    // Writes the XML of every listed invoice into `pasta` as "<access key>.xml"; returns how many.
    int ExportaPara(const QString &pasta);
    void btnExportarClick();
};

} // namespace korva::entry_invoice
