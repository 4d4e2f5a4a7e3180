#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/DialogosNota.h"

#include <functional>

class QAction;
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

// What the order-link dialog asks of the detail window that opens it.
struct ServicosOrdemNota
{
    std::function<NotaDialogo()> nota;
    // The item generation is on (GERAR_ITEM_ENTRADA 1) and the invoice shows its items.
    std::function<bool()> geraItens;
    // The invoice's items were generated: the detail window reads them again.
    std::function<void()> atualizaItens;
    // The totals of the linked orders written to the invoice (products, services, IPI and, when they
    // apply, discounts and surcharges with their exit handlers).
    std::function<void(const TotaisOrdens &)> aplicaTotais;
};

// "Detalhes Ordem Compra": links one of the supplier group's purchase orders to the invoice, over its own
// query of the invoice's order links (with the order's account code and value; the detail window gives it
// the payment terms too, which the link check fills in); saving may generate the invoice's items from the order and sets the
// invoice's totals from all its orders.
class TF_Nota_Entrada_Detalhe_Ordem_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Ordem_Novo(ServicosOrdemNota servicos, QWidget *parent = nullptr);

    korva::dataset::Query *Q_Ordem_Compra_Entregue = nullptr;
    korva::dataset::DataSource *DS_Ordem_Compra_Entregue = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr; // NUMERO_ORDEM
    QToolButton *b_pesquisa = nullptr;
    QLabel *LabelData = nullptr;
    QLabel *LabelProcesso = nullptr;
    QLabel *LabelValor = nullptr;
    // The hidden pop-up item of the order edit: Enter runs the order check.
    QAction *Verifica1 = nullptr;

    // Inserts a link for the invoice the services name and shows the dialog modally.
    void abre();
    // The order check of the typed document number.
    void DBEdit1Exit();
    // The order look-up; a chosen order's document number runs the order check.
    void b_pesquisaClick();
    void GeraItemEntrada();
    void atualizaDados();
    void B_GravaClick() override;
    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    void limpaRotulos();
    void executaGeracao(double nota, int ano, int ordem);
    ServicosOrdemNota m_servicos;
    NotaDialogo m_nota;
    korva::dataset::UpdateSQL *m_upd = nullptr;
};

} // namespace korva::items
