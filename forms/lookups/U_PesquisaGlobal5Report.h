#pragma once

#include "forms/kit/LookupDialog.h"

#include <QStringList>
#include <memory>

class QCheckBox;

namespace korva::dataset {
class UpdateSQL;
}

namespace korva::forms {

// What the caller hands to the report look-up; back at the defaults after every Open.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;    // 0-based column collected from each marked row
    QVariant DefaultField = 2;   // 1-based position in the column list
    QVariant DefaultOperator = 3; // 1-based position in the operator list
    QString nomeCampoAtivo;      // the active/inactive column
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// Look-up dialog, created once at load and kept for the module's life: the report parameters' look-up
// with the active/inactive filter and multiple selection.
class TF_PesquisaGlobal5Report : public korva::forms::PanelLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    QToolButton *B_Localiza = nullptr;
    QWidget *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QWidget *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    korva::dataset::UpdateSQL *UPD_Query = nullptr;

    // OK: a new list the caller owns; Cancel or a failure (reported to the user): none.
    std::unique_ptr<QStringList> Open();
    korva::forms::Predicate Predicado(const QString &operador, const QString &valor) const;
    void Pesquisar() override;
    // Marks: 1 all, 0 none, -1 invert.
    void marcar(int how);
    void DBGrid1DblClick();

private:
    void resetParameters();
    void rebuildSql();
    std::unique_ptr<QStringList> collect();
    bool m_activeFilter = false;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;

} // namespace korva::forms
