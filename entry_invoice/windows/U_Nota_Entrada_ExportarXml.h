#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::dataset {
class DataSource;
class Field;
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

// "Exportar XML": the entry invoices of a company (or of every company the user may see) and an entry
// period whose supplier XML is stored, ticked by the user and written under the company's base folder as
// base / CNPJ / yyyy-mm / "NF" + key + ".xml". Ticking changes nothing in the database.
class TF_Nota_Entrada_ExportarXml : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_ExportarXml(QWidget *parent = nullptr);

    // The list window's current company (0 for "<Todas>"); AtualizaDados locates it.
    double CodigoEmpresa = 0;
    korva::dataset::Query *Q_Empresa = nullptr; // CODIGO_EMPRESA, RAZAO_SOCIAL, CAMINHO_BASE, CGC
    QComboBox *Combo_Empresa = nullptr;        // item data: CODIGO_EMPRESA; "<Todas>" (0) last
    QLabel *lbCaminho = nullptr;
    QLineEdit *DataInicialEd = nullptr; // dd/mm/yyyy
    QLineEdit *DataFinalEd = nullptr;
    QLabel *lbLegendaAbertas = nullptr;
    QLabel *lbLegendaAdvertencias = nullptr;
    QLabel *lbLegendaDivergentes = nullptr;
    QLabel *lbLegendaCanceladas = nullptr;
    QLabel *lbLegendaDenegadas = nullptr;
    QLabel *lbLegendaFechadas = nullptr;
    korva::dataset::Query *Q_Nota_Entrada = nullptr; // cached: the ticks (CHECK) are never written
    korva::dataset::DataSource *DS_Nota_Entrada = nullptr;
    korva::ui::DBGrid *view_NotasEntrada = nullptr;
    QPushButton *b_SelecionarTodos = nullptr;
    QPushButton *b_DesmarcarTodos = nullptr;
    QPushButton *b_InverterSelecao = nullptr;
    QPushButton *B_Grava = nullptr; // "&Exportar"

    // Reopens the companies, locates CodigoEmpresa (the first company when it is not among them) and lists
    // its invoices of the period.
    void AtualizaDados();
    // Lists the invoices of the company now chosen in Combo_Empresa.
    void Combo_EmpresaCloseUp();
    void aplicaFormatos();
    // Every row's CHECK set to `valor`, or flipped; the current row stays, also on an error.
    void defineSelecao(int valor);
    void inverteSelecao();
    int contaSelecionados() const;
    // "&Exportar": the ticked invoices' XML into the company's base folder (see the class).
    void B_GravaClick();
    // The base folder and CNPJ of the chosen company (empty for "<Todas>" or when not configured).
    QString caminhoBase() const;
    QString cgcEmpresa() const;

private:
    void abreNotas();
    // Visits every row with its CHECK field.
    void visitaLinhas(const std::function<void(korva::dataset::Field &check)> &porLinha);
    void marca(int valor); // valor < 0: flip
};

} // namespace korva::entry_invoice
