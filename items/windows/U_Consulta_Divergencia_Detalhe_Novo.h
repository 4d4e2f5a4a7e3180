#pragma once

#include "forms/bases/U_Single_Form.h"

namespace korva::dataset {
class DataSource;
class Query;
} // namespace korva::dataset
namespace korva::ui {
class DBGrid;
}
class QFrame;
class QPlainTextEdit;

namespace korva::items {

// "Detalhes Divergências": the invoice's open divergences (red) and warnings.
class TF_Consulta_Divergencia_Detalhe_Novo : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Consulta_Divergencia_Detalhe_Novo(QWidget *parent = nullptr);
    korva::dataset::Query *Q_Compra = nullptr;
    korva::dataset::DataSource *DS_Compra = nullptr;
    korva::ui::DBGrid *DBGrid1 = nullptr;
    // The "Ocorrência" of the current row, read-only with both scroll bars, in a pop-up 643 wide under its
    // cell (a double click on the cell, or Alt+Down in the grid).
    QFrame *PopupOcorrencia = nullptr;
    QPlainTextEdit *MemoOcorrencia = nullptr;
    void mostraOcorrencia();
    // Opens the list for the invoice and shows it modally when it has rows; returns whether it was shown.
    bool abre(double sequencialNota);

protected:
    void FormShow() override;
};

} // namespace korva::items
