/*
 * Declares the consultation window's toolbar buttons, search hook and title-click sort.
 */
#pragma once

#include "forms/bases/U_Single_Form5.h"

namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// Consultation window of the "5" generation.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QToolButton *B_Localiza = nullptr;
    // This button and the next two have no click handler until a subclass connects one.
    QToolButton *b_detalhe = nullptr;
    QToolButton *b_imprime = nullptr;
    QToolButton *b_grafico = nullptr;

    virtual void B_LocalizaClick();
    void CliqueTitulo(korva::ui::DBGrid *grid, int column);
};

} // namespace korva::forms
