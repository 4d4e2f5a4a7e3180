#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/DialogosNota.h"

#include <functional>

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

// "Rateio de Frete": links a goods invoice of a supplier to the freight invoice open in the detail window,
// over its own query of the freight invoice's links.
class TF_Nota_Entrada_Frete_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Frete_Novo(std::function<NotaDialogo()> nota, QWidget *parent = nullptr);

    korva::dataset::Query *Q_Frete_Nota = nullptr;
    korva::dataset::DataSource *DS_Frete_Nota = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr; // supplier code
    QToolButton *b_fornecedor = nullptr;
    korva::ui::DBEdit *DBText1 = nullptr; // supplier name
    korva::ui::DBEdit *DBEdit2 = nullptr; // invoice number
    QToolButton *b_nota = nullptr;

    // The pick among several invoices with the typed number: a look-up over `sql` whose sixth column is the
    // key; null when cancelled. Set by tests; by default the global look-up.
    std::function<QVariant(const QString &sql)> escolheNota;

    void abre();
    void DBEdit1Exit();
    void b_fornecedorClick();
    void b_notaClick();
    // The goods invoice's key from the typed number, the supplier and the company.
    void ObtemSequencialNota();
    void B_GravaClick() override;
    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    NotaDialogo m_nota;
    std::function<NotaDialogo()> m_leNota;
    korva::dataset::UpdateSQL *m_upd = nullptr;
};

} // namespace korva::items
