#pragma once

#include "forms/bases/U_Single_Form5.h"

namespace korva::dataset {
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::payables {

// The payable titles of an entry invoice with their open and paid values ("Vencimentos da Nota de
// Entrada"), read only.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget *parent = nullptr);

    // The invoice whose titles are listed; set before showing.
    int pb_Sequencial_Nota_Entrada = 0;

    korva::dataset::Query *Q_VencimentosNotaEntrada = nullptr;
    korva::ui::DBGrid *DBGrid1 = nullptr;

protected:
    void FormShow() override;
};

} // namespace korva::payables
