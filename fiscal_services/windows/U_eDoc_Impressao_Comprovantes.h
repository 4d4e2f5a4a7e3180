#pragma once

#include "forms/reports/U_Print_Form5.h"

class QCheckBox;

namespace korva::fiscal_services {

// The choice of the delivery receipts to print or preview; the manager prints what is ticked when the
// dialog closes with OK, previewing when vVisualiza is set.
class TF_eDoc_Impressao_Comprovantes : public korva::forms::TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_eDoc_Impressao_Comprovantes(QWidget *parent = nullptr);

    QCheckBox *cbxComprovanteEntrega = nullptr;
    QCheckBox *cbxRelacaoCanhotos = nullptr;
    bool vVisualiza = false;

    void B_ImprimeClick(QObject *Sender) override;
    void B_VisualizaClick(QObject *Sender) override;

protected:
    void FormShow() override;

private:
    void escolhe(bool visualiza);
};

// Shows the dialog over `parent`; false when the clerk leaves it, otherwise what was ticked and whether to preview.
bool escolheComprovantes(QWidget *parent, bool &comprovante, bool &canhotos, bool &visualiza);

} // namespace korva::fiscal_services
