#pragma once

#include "forms/bases/U_DetailGrid5.h"

#include <optional>

class QLabel;
class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
} // namespace korva::dataset
namespace korva::ui {
class DBEdit;
}

namespace korva::items {

// "Adição": one addition of an imported item's declaration (number, manufacturer, discount), over its own
// query of the row; the save refuses an addition without number or manufacturer.
class TF_NotaEntradaDetalheItemAdicao_Novo : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheItemAdicao_Novo(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Adicao = nullptr;
    korva::dataset::DataSource *DS_Adicao = nullptr;
    korva::ui::DBEdit *DBEdit_NumeroAdicao = nullptr;   // NUMERO_ADICAO, at most 3 characters
    korva::ui::DBEdit *DBEdit_Fabricante = nullptr;     // CODIGO_FORNECEDOR, the manufacturer's supplier code
    QToolButton *b_fabricante = nullptr;
    korva::ui::DBEdit *DBText_Fabricante = nullptr;     // RAZAO_SOCIAL_FABRICANTE
    korva::ui::DBEdit *DBEdit_Desconto = nullptr;       // DESCONTO

    // A new addition of item `sequencialItem`, or its stored addition `id`; returns whether one was written.
    bool abre(double sequencialItem, std::optional<double> id = std::nullopt);
    // Deletes the addition `id` after the question; returns whether it went.
    bool exclui(double id);
    void DBEdit_FabricanteExit();
    void b_fabricanteClick();

private:
    void abreLinha(double id);
    double m_sequencialItem = 0;
    korva::dataset::UpdateSQL *m_upd = nullptr;
    bool m_gravou = false;
};

} // namespace korva::items
