#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/FormSql.h"

#include <QDialog>
#include <QVariantList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace korva::dataset {
class Query;
}

namespace korva::forms {

// Filter of the "2" lists: a criterion composed with the field list and the operator buttons, and a
// sort list; gives a new SELECT around the list's initial SQL. The values typed through the buttons
// become parameters of the statement (named FILTRO_n), handed back with the list's own parameters.
class TF_FiltroGlobal : public QDialog
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget *parent = nullptr);
    ~TF_FiltroGlobal() override;

    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString ResultCommand;
    int ParametersCount = 0;
    // One row per parameter: value, name, data type.
    QList<QVariantList> ParametersValues;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListFieldWhere = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *MemoWhere = nullptr;
    QToolButton *SpeedButton1 = nullptr; // Limpar
    QToolButton *SpeedButton2 = nullptr; // Restaurar
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label3 = nullptr;
    QListWidget *ListFieldOrder = nullptr;
    QLabel *Label4 = nullptr;
    QListWidget *ListFieldOrderSelect = nullptr;
    QToolButton *B_adiciona = nullptr;
    QToolButton *B_Remove = nullptr;
    QCheckBox *ckDesc = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    std::unique_ptr<korva::dataset::Query> Query1;

    // Runs the filter on the list query; returns the new SQL after OK, the query's SQL after Cancel.
    // Hidden: computes the result at once (an invalid criterion is shown and aborts silently).
    QString Filtro(korva::dataset::Query &MainTable, bool Oculto);
    QString Expressao(const QString &titulo, const QString &operador);
    QString ExpressaoLike(int opcao);

    // The sort list as comma text, and from it.
    QString sortCommaText() const;
    void setSortCommaText(const QString &text);

    // The operator buttons: "=", "<>", "<", ">", "<=", ">=", "Iniciado por", "Contendo", "Finalizado por",
    // "Período", "E", "OU", "(", ")"; each appends its fragment to the criterion.
    void pressOperator(const QString &caption);
    void B_adicionaClick();
    void B_RemoveClick();
    // Computes and tests the result; sets the OK result.
    void B_OKClick();

private:
    void prepare(korva::dataset::Query &MainTable);
    void computeResult();
    QString selectedField() const;
    korva::forms::ValueClass classOf(const QString &field) const;
    // Binds a typed value as a new parameter; returns ":NAME". Aborts on an invalid date.
    QString bindValue(const QString &field, const QString &typed, const QString &dateMessage);
    // Adds a parameter FILTRO_n with `value`; returns ":FILTRO_n".
    QString addParameter(const QVariant &value, int dataType);
    void append(const QString &fragment);

    korva::dataset::Query *MTable = nullptr;
    QString StrWhere;
    korva::forms::ToolBarLayout m_layout;
};

} // namespace korva::forms
