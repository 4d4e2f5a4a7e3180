#pragma once

#include "forms/kit/LookupDialog.h"

namespace korva::forms {

// Look-up dialog, created once at load and kept for the module's life: the caller's SELECT with a
// search on a chosen column.
class TF_PesquisaGlobal2 : public korva::forms::PanelLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    QToolButton *B_Pesquisa = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    // OK: the value of column ResultField (1-based) of the current row; Cancel: Null.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    korva::forms::Predicate Predicado(const QString &operador, const QString &valor) const;
    void Pesquisar() override;
    void TitleClick(int column);
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;

} // namespace korva::forms
