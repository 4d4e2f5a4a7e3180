#pragma once

#include "forms/bases/U_Single_Form5.h"

class QGroupBox;

namespace korva::dataset {
class Query;
}

namespace korva::items {

class VerticalGrid;

// The three automatic entry-tax rules an item uses (ICMS, IPI, PIS/COFINS), each in a read-only vertical
// grid, opened with the rule keys the item keeps.
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_RegrasImposto(QWidget *parent = nullptr);

    korva::dataset::Query *Q_ICMS = nullptr;
    korva::dataset::Query *Q_IPI = nullptr;
    korva::dataset::Query *Q_PISCOFINS = nullptr;
    QGroupBox *GroupBox_ICMS = nullptr;
    QGroupBox *GroupBox_IPI = nullptr;
    QGroupBox *GroupBox_PISCOFINS = nullptr;
    VerticalGrid *Grid_ICMS = nullptr;
    VerticalGrid *Grid_IPI = nullptr;
    VerticalGrid *Grid_PISCOFINS = nullptr;

    double vID_ParametroICMS = 0;
    double vID_ParametroIPI = 0;
    double vID_ParametroPISCOFINS = 0;

    // Keeps the keys, shows the window modally and closes it afterwards.
    void ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI, double ID_ParametroPISCOFINS);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reabre(korva::dataset::Query &query, const char *parametro, double valor, VerticalGrid &grade);
};

extern TF_Nota_Entrada_Detalhe_Item_RegrasImposto *F_Nota_Entrada_Detalhe_Item_RegrasImposto;

} // namespace korva::items
