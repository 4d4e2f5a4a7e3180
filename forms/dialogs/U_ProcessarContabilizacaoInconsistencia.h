#pragma once

#include "forms/bases/U_Single_Form5.h"

#include <functional>

namespace korva::dataset {
class DataSource;
class Query;
} // namespace korva::dataset
namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// The inconsistencies of the failed online accounting of this session, with their report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Inconsistencia = nullptr;
    korva::dataset::DataSource *DS_Inconsistencia = nullptr;
    korva::ui::DBGrid *cxGrid1 = nullptr;
    QToolButton *B_Imprime = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Prints the report straight to the printer; filled by the report layer (company and period lines
    // come from RelatorioBeforePrint).
    std::function<void(TF_ProcessarContabilizacaoInconsistencia &)> Relatorio;

    void B_ImprimeClick();
    void RelatorioBeforePrint();

protected:
    void FormCreate();
    void FormShow() override;
};

extern TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia;

} // namespace korva::forms
