#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/DialogosNota.h"

#include <functional>
#include <optional>

class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
} // namespace korva::dataset
namespace korva::ui {
class DBEdit;
class DBMemo;
} // namespace korva::ui

namespace korva::items {

// "Detalhes Histórico do Equipamento": a note against one of the assets the invoice's items were charged
// to, over its own query of the invoice's equipment notes.
class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(std::function<NotaDialogo()> nota, QWidget *parent = nullptr);

    korva::dataset::Query *Q_HistoricoEquip = nullptr;
    korva::dataset::DataSource *DS_HistoricoEquip = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr; // CODIGO_BEM
    QToolButton *b_bem = nullptr;
    korva::ui::DBEdit *DBText1 = nullptr; // DESCRICAO
    korva::ui::DBMemo *DBMemo1 = nullptr; // OBSERVACOES

    // A new note (no key) or the note `id` of the invoice.
    void abre(std::optional<double> id = std::nullopt);
    // The asset check; a refused asset raises a silent abort after its message, the focus kept in the edit.
    void DBEdit1Exit();
    void b_bemClick();

private:
    NotaDialogo m_nota;
    std::function<NotaDialogo()> m_leNota;
    korva::dataset::UpdateSQL *m_upd = nullptr;
};

} // namespace korva::items
