#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/FormSql.h"

#include <QDialog>
#include <QVariantList>
#include <memory>

class QLabel;
class QToolButton;

namespace korva::dataset {
class DataSet;
class DataSource;
class MemoryDataSet;
class Query;
}
namespace korva::ui {
class DBComboBox;
class DBEdit;
class DBGrid;
}

namespace korva::forms {

// Filter of the "5" lists: criteria rows (connector, field, operator, values) rewrite the list query
// between its WHERE and ORDER BY markers; the values are bound as parameters FILTRO_<row>_<n>.
class TF_FiltroGlobal2 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget *parent = nullptr);
    ~TF_FiltroGlobal2() override;

    bool OK = false;

    // The criteria rows, kept in memory only: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2.
    std::unique_ptr<korva::dataset::MemoryDataSet> Q_Criterio;
    korva::dataset::DataSource *DS_Criterio = nullptr;
    std::unique_ptr<korva::dataset::Query> QryTeste;

    QLabel *Label5 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QWidget *DBCtrlGrid1 = nullptr;
    korva::ui::DBGrid *GridCriterio = nullptr;
    korva::ui::DBComboBox *DBComboBox3 = nullptr; // CONECTOR
    korva::ui::DBComboBox *DBComboBox1 = nullptr; // CAMPO
    korva::ui::DBComboBox *DBComboBox2 = nullptr; // OPERADOR
    korva::ui::DBEdit *DBEdit1 = nullptr;         // VALOR1
    korva::ui::DBEdit *DBEdit2 = nullptr;         // VALOR2
    QWidget *DBNavigator1 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;

    // Shows the dialog on the list query; on OK rewrites and reopens it.
    void Filtro(korva::dataset::Query &MTable);

    // The steps of Filtro, for automatic runs: take the list query, then apply the criteria.
    void Prepara(korva::dataset::Query &MTable);
    void Aplica();

    // Copies every row of `source` into `target` (closed and opened again first).
    static void copyCriteria(korva::dataset::DataSet &source, korva::dataset::DataSet &target);
    // A new criteria dataset with the five columns, open and empty.
    static std::unique_ptr<korva::dataset::MemoryDataSet> newCriteriaDataSet(QObject *parent = nullptr);

private:
    void operatorChanged();
    void updateValueEditors();

    korva::dataset::Query *m_table = nullptr;
    QVariantList ParametersValues;
    QStringList m_paramNames;
    QString CampoDefault;
    QStringList m_sqlCopy;
    korva::forms::ToolBarLayout m_layout;
};

} // namespace korva::forms
