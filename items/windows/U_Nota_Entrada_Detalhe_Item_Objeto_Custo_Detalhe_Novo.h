#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/DetalheLinhaDistribuicao.h"
#include "items/core/DialogosNota.h"
#include "items/core/DistribuicaoItem.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QGroupBox;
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

// What the line dialog knows of the item whose distribution it edits, read from the item window when it opens.
struct ItemLinhaDistribuicao
{
    double sequencialNota = 0;
    double codigoEmpresa = 0;
    QString situacaoNota;
    QString codigoMaterial;
    double codigoAlmoxarifado = 0;
    bool aplicacaoDireta = false;    // the item's "Aplicação Direta"
    int referenciada = 0;            // the invoice's reference kind
    double quantidadeConversao = 0;  // the item's QUANTIDADE_CONVERSAO (a maintenance order's quantity)
    ValoresADistribuir totais;       // "A Distribuir" (what is distributed is read again on every show)
    SaldoLinhaDistribuicao saldo;    // the row's balance (the other rows are read when it is posted)
};

// "Detalhes da Distribuição Financeira": one line of an item's financial distribution (account, cost object,
// asset, value and fuel data), over its own query of the line. Each field is checked as the user leaves it;
// the save checks the balance, the asset and, under the unified chart, the account before it writes.
class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Linha = nullptr;
    korva::dataset::DataSource *DS_Objeto_Custo_Empenho = nullptr;
    QWidget *pnlTotais = nullptr;          // the totals and the value, above "Destino"
    QLabel *lbDistribuido = nullptr;       // "Distribuído R$"
    QLabel *lbADistribuir = nullptr;       // "A Distribuir R$"
    QGroupBox *gbDestino = nullptr;        // "Destino"
    QLabel *lbEmpenho = nullptr;           // "Conta Contábil" / "Empenho"
    korva::ui::DBEdit *DBEdit_Empenho = nullptr;   // CODIGO_EMPENHO
    QToolButton *b_empenho = nullptr;
    korva::ui::DBEdit *DBText_Empenho = nullptr;   // DESCRICAO_EMPENHO
    QWidget *pnlBem = nullptr;
    korva::ui::DBEdit *DBEdit_Bem = nullptr;       // CODIGO_BEM
    QToolButton *b_bem = nullptr;
    korva::ui::DBEdit *DBText_Bem = nullptr;       // DESCRICAO_BEM
    korva::ui::DBEdit *DBEdit_Objeto = nullptr;    // CODIGO_OBJETO_CUSTO
    QToolButton *b_objeto = nullptr;
    korva::ui::DBEdit *DBText_Objeto = nullptr;    // DESCRICAO_OBJETO_CUSTO
    korva::ui::DBEdit *DBEdit_Valor = nullptr;     // VALOR
    QGroupBox *gbFrotas = nullptr;                 // "Frotas"
    korva::ui::DBEdit *DBEdit_Quantidade = nullptr; // QUANTIDADE_COMBUSTIVEL
    korva::ui::DBEdit *DBEdit_Km = nullptr;         // KM_ATUAL
    QGroupBox *gbManutencao = nullptr;                  // "Manutenção Industrial"
    korva::ui::DBEdit *DBEdit_OsManutencao = nullptr;   // NUM_OS_MANUTENCAO_INDUSTRIAL
    QToolButton *b_osManutencao = nullptr;
    korva::ui::DBEdit *DBEdit_QtdeOsManutencao = nullptr; // QUANTIDADE_OS_MANUTENCAO
    korva::ui::DBEdit *DBText_OsManutencao = nullptr;   // DESC_ORDEM_SERVICO
    QGroupBox *gbOsFrotas = nullptr;                    // "Ordem de Serviço Frotas"
    korva::ui::DBEdit *DBEdit_OsFrotas = nullptr;       // NUM_OS_FROTAS
    QToolButton *b_osFrotas = nullptr;
    korva::ui::DBEdit *DBEdit_QtdeOsFrotas = nullptr;   // QUANTIDADE_OS_MANUTENCAO
    korva::ui::DBEdit *DBText_OsFrotas = nullptr;       // DESC_ORDEM_SERVICO

    bool plano_contas_unificado = false;
    CategoriaLinhaDistribuicao categoria;
    bool informarEquipamento = false;
    bool combustivel = false;
    bool possuiDespesas = false;   // the line came from trip expenses: its destination is fixed
    // The ledger account of the line's account as `verifica_conta_contabil` last read it.
    ContaDoEmpenho Q_ContaContabil;

    // A new line (refused with a warning when nothing is left to distribute), or the stored line `id`.
    // Returns whether a line was written.
    bool abre(const ItemLinhaDistribuicao &item, std::optional<double> id = std::nullopt);
    // A new line once the balance allows it and `antesDeAbrir` passes (it has said why when it does not).
    bool abreNovo(const ItemLinhaDistribuicao &item, const std::function<bool()> &antesDeAbrir);
    void verifica_conta_contabil(const QVariant &codigo_empenho);
    void DBEdit_EmpenhoExit();
    void DBEdit_ObjetoExit();
    void DBEdit_BemExit();
    void b_empenhoClick();
    void b_objetoClick();
    void b_bemClick();
    void DBEdit_OsManutencaoExit();
    void DBEdit_OsFrotasExit();
    void b_osManutencaoClick();
    void b_osFrotasClick();
    // Saves the line and starts another, unless nothing is left to distribute.
    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    bool abreLinha(const ItemLinhaDistribuicao &item, std::optional<double> id, const std::function<bool()> &antesDeAbrir);
    void atualizaTotais();
    void verificaLinha();
    bool podeSair(QWidget *w) const;
    // The invoice's reference kind as the line's account sources apply it (by the item's material).
    ReferenciaNota referenciaLinha() const;
    ItemLinhaDistribuicao m_item;
    korva::dataset::UpdateSQL *m_upd = nullptr;
    bool m_gravou = false;
};

} // namespace korva::items
