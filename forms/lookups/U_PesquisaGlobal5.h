#pragma once

#include "forms/kit/LookupDialog.h"
#include "platform/db/Params.h"

namespace korva::forms {

// Look-up dialog, created once at load and kept for the module's life: as the "2" look-up, with an
// initial order, ROWID hidden, and a search with exactly one hit accepting it.
class TF_PesquisaGlobal5 : public korva::forms::PanelLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    QToolButton *B_Localiza = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = {});
    // As Open, with the values of the statement's :name parameters bound (never written into its text);
    // the searches and the column sorts of the dialog keep them. A parameter given no value is NULL.
    QVariant Open(const QString &SQL, const korva::db::Params &Valores, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = {});
    korva::forms::Predicate Predicado(const QString &operador, const QString &valor) const;
    void Pesquisar() override;
    void TitleClick(int column);

private:
    void hideRowId();
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;

} // namespace korva::forms
