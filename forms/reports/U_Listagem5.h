#pragma once

#include "forms/reports/U_Listagem.h"
#include "forms/reports/U_Relatorio_Default5.h"

namespace korva::forms {

// The "5" list report: every column of the grid, numbers right-aligned.
class TF_Listagem5 : public TF_Relatorio_Default5
{
public:
    explicit TF_Listagem5(QObject *parent = nullptr);

    korva::reports::Band *ColumnHeaderBand1 = nullptr;
    korva::reports::Band *DetailBand1 = nullptr;

    void CriaRelatorio(korva::ui::DBGrid *Grid);
};

} // namespace korva::forms
