#pragma once

#include "forms/bases/U_Single_Form.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos.h"

namespace korva::dataset {
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::payables {

// Every attachment of an entry invoice and of the payable titles that belong to it
// ("Titulo Pagar Detalhe Anexos Nota Entrada"); the "Arquivo" link opens the file.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget *parent = nullptr);

    korva::dataset::Query *Q_NotaEntradaAnexos = nullptr;
    korva::ui::DBGrid *cxGridAnexos = nullptr;
    AbreArquivo abreArquivo;

    // Opens the invoice's list; false when it has no rows.
    bool abre(const QVariant &sequencialNotaEntrada);
    // The link of the "Arquivo" column: the current row's file, from the invoice's or the title's table.
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
};

} // namespace korva::payables
