#pragma once

#include "forms/bases/U_Single_Form5.h"

class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::items {

// "Valores não retidos por Processos Administrativos/Judiciais": the processes that suspend one kind of
// an item's social-security retention ("P" principal, "A" additional) and the amount each keeps from being
// withheld. Each post and each delete is written at once.
class TF_Nota_Entrada_Detalhe_Item_Processos : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Item_Processos(QWidget *owner, double pCodigoEmpresa, const QString &pTipo, double pSequencialItemEntrada);

    korva::dataset::Query *qryItemProcesso = nullptr;
    korva::dataset::UpdateSQL *updItemProcesso = nullptr;
    korva::dataset::DataSource *dsItemProcesso = nullptr;
    korva::ui::DBGrid *grdProcessos = nullptr;
    QToolButton *B_Adiciona = nullptr;
    QToolButton *B_Exclui = nullptr;

    // The total not withheld: the sum of "Valor Retido" over the rows.
    double valorTotalDosProcessos();
    // Chooses the suspension of the current row through the look-up; a cancelled look-up cancels the row.
    void EscolheProcesso();
    void B_AdicionaClick();
    void B_ExcluiClick();
    void B_SairClick() override;

protected:
    void FormShow() override;

private:
    double FCodigoEmpresa = 0;
    QString FTipo{};
    double FSequencialItemEntrada = 0;
};

} // namespace korva::items
