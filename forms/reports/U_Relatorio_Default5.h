/*
 * Declares the report base that has a second footer line and public methods for loading the logo,
 * which share a single attempt per report.
 */
#pragma once

#include "forms/reports/U_Relatorio_Default.h"

namespace korva::forms {

class TF_Relatorio_Default5 : public TRelatorioBase
{
public:
    explicit TF_Relatorio_Default5(QObject *parent = nullptr);
    korva::reports::Shape *QRShape2 = nullptr;
    korva::reports::Shape *ShapeRodape = nullptr;
    void QuickRepBeforePrint() { CarregaLogotipo(); }
    bool QRBand2BeforePrint()
    {
        CarregaLogotipo();
        return true;
    }
};

} // namespace korva::forms
