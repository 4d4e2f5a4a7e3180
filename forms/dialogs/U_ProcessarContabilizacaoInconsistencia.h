#pragma once

#include "forms/bases/U_Single_Form5.h"


namespace korva::dataset {
class DataSource;
class Query;
} // namespace korva::dataset
namespace korva::reports {
class Report;
}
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

    // The rows' report ("Relação Inconsistências Contabilização"), over Q_Inconsistencia; its company and
    // period lines come from RelatorioBeforePrint.
    korva::reports::Report *Relatorio = nullptr;

    // The report straight to the printer (the print dialog chooses it), without preview.
    void B_ImprimeClick();
    void RelatorioBeforePrint();

protected:
    void FormCreate();
    void criaRelatorio();
    void FormShow() override;
};

extern TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia;

} // namespace korva::forms
