#pragma once

#include "forms/bases/U_Single_Form.h"
#include "items/core/DialogosNota.h"

#include <functional>

class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
} // namespace korva::dataset
namespace korva::ui {
class DBGrid;
}

namespace korva::items {

// "Titulo Adiantamento": the supplier group's open advance and contract titles; the settled ones chosen
// are attached to the invoice's instalments.
class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    // `titulosAtualizados` runs after titles were attached (the detail window reads its payable titles again).
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(std::function<void()> titulosAtualizados = {}, QWidget *parent = nullptr);

    korva::dataset::Query *Q_Titulo_Adiantamento = nullptr;
    korva::dataset::DataSource *DS_Titulo_Adiantamento = nullptr;
    korva::ui::DBGrid *DBGrid1 = nullptr;
    QToolButton *B_Adiciona = nullptr; // "Adiciona no Vencimento"

    // Opens the list for the invoice; shows it modally only while the instalments (`totalVencimentos`) do
    // not cover the invoice's total and the list has rows. Returns whether it was shown.
    bool abre(const NotaDialogo &nota, double totalVencimentos);
    void B_AdicionaClick();

protected:
    void FormShow() override;

private:
    void abreLista();
    std::function<void()> m_titulosAtualizados;
    NotaDialogo m_nota;
};

} // namespace korva::items
