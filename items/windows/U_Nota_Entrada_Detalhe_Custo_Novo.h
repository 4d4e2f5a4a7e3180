#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/DialogosNota.h"

#include <QVariant>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
} // namespace korva::dataset
namespace korva::ui {
class DBEdit;
}

namespace korva::items {

// "Detalhes Distribuição Financeira": one line of the invoice's cost distribution (budget item, cost
// object, ledger account and value), over its own query of the invoice's lines, with the distributed and
// remaining amounts.
class TF_Nota_Entrada_Detalhe_Custo_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Custo_Novo(std::function<NotaDialogo()> nota, QWidget *parent = nullptr);

    korva::dataset::Query *Q_DistribuicaoCusto = nullptr;
    korva::dataset::DataSource *DS_DistribuicaoCusto = nullptr;
    QWidget *pnlValor = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr; // VALOR
    QGroupBox *GroupBox1 = nullptr;       // "Destino"
    QLabel *LabelEmpenho = nullptr;       // "Empenho" / "Conta Contábil"
    korva::ui::DBEdit *DBEdit2 = nullptr; // CODIGO_EMPENHO
    QWidget *b_empenho = nullptr;         // the budget-item look-up button
    korva::ui::DBEdit *DBText2 = nullptr; // DESCRICAO_EMPENHO
    korva::ui::DBEdit *DBEdit3 = nullptr; // CODIGO_OBJETO_CUSTO
    QWidget *b_objeto = nullptr;          // the cost-object look-up button
    korva::ui::DBEdit *DBText3 = nullptr; // DESCRICAO_OBJETO_CUSTO
    QWidget *pnlConta = nullptr;
    korva::ui::DBEdit *DBEdit4 = nullptr; // CONTA
    QWidget *b_conta = nullptr;           // the account look-up button
    korva::ui::DBEdit *DBText4 = nullptr; // DESCRICAO_CONTA_CONTABIL
    QLabel *LabelDistribuido = nullptr;
    QLabel *LabelADistribuir = nullptr;

    // Set by the first show, cleared by the detail window before every change: the exits act only while
    // it is set.
    bool vchecaFormShow = false;
    bool plano_contas_unificado = false;
    double old_conta = 0;
    double new_conta = 0;
    // The ledger account of the budget item as `verifica_conta_contabil` last read it.
    ContaDoEmpenho Q_ContaContabil;
    // The invoice's reference kind, read on every show.
    ReferenciaNota referencia;

    // A new line, or the line `id` of the invoice.
    void abre(std::optional<double> id = std::nullopt);
    void verifica_conta_contabil(const QVariant &codigo_empenho);
    void DBEdit2Enter();
    void DBEdit2Exit();
    void DBEdit3Exit();
    void DBEdit4Exit();
    // The look-ups of the budget item, the cost object and the account (F3 in their edits), each followed by
    // the edit's exit.
    void b_empenhoClick();
    void b_objetoClick();
    void b_contaClick();

protected:
    void FormShow() override;
    // Entering the budget-item edit runs its entry handler.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mudou() const;
    void atualizaTotais();
    void contaPadrao();
    NotaDialogo m_nota;
    std::function<NotaDialogo()> m_leNota;
    korva::dataset::UpdateSQL *m_upd = nullptr;
};

} // namespace korva::items
