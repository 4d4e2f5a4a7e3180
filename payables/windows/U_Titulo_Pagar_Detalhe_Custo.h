#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "payables/core/TituloPagarDetalhe.h"

class QGroupBox;
class QLabel;
class QToolButton;

namespace korva::ui {
class DBEdit;
class DBMemo;
}

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;

// One line of a payable title's financial distribution ("Distribuição Financeira"): its value, its
// destination (a commitment, or a ledger account with the unified chart of accounts) and cost object,
// and its note. It edits the detail window's Q_Custo_Titulo_Pagar and stores the line in its own save.
class TF_Titulo_Pagar_Detalhe_Custo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    static TF_Titulo_Pagar_Detalhe_Custo *create(TF_Titulo_Pagar_Detalhe *detalhe);

    int plano_contas_unificado = 0;

    korva::ui::DBEdit *DBEdit1 = nullptr; // VALOR
    korva::ui::DBEdit *DBEdit2 = nullptr; // CODIGO_OBJETO_CUSTO
    korva::ui::DBEdit *DBEdit3 = nullptr; // CODIGO_EMPENHO
    korva::ui::DBMemo *DBMemo1 = nullptr; // OBSERVACAO
    QToolButton *b_ObjetoCusto = nullptr;  // the look-ups (F3 in their edits while the button is enabled)
    QToolButton *b_Empenho = nullptr;
    // "Histórico Contábil", shown by the accounting parameter "p$_visualiza_historico_titulo_pagar".
    QGroupBox *pnlHistorico = nullptr;
    korva::ui::DBEdit *DBEdit4 = nullptr; // CODIGO_HISTORICO
    QLabel *lblDescricaoHistorico = nullptr;
    QToolButton *b_Historico = nullptr;
    QLabel *lblDestino = nullptr;
    QLabel *lblContaContabil = nullptr;
    QLabel *lblDistribuido = nullptr;
    QLabel *lblADistribuir = nullptr;

    // Reads the account of `codigoEmpenho` for the title's company and fills, frees or clears the line's
    // cost object by it.
    void verifica_conta_contabil(const QVariant &codigoEmpenho);

    void B_GravaClick() override;
    void DBEdit3Exit();
    void DBEdit2Exit();
    void b_EmpenhoClick();
    void b_ObjetoCustoClick();
    void b_HistoricoClick();
    void DBEdit4Exit();

protected:
    void FormShow() override;
    // After the standard close the detail window's totals are read again.
    void closeEvent(QCloseEvent *event) override;

private:
    explicit TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe *detalhe);
    void FormCreate();
    QVariant empresaTitulo() const;
    // A look-up's choice written into the line's column (the line put in edit); false when cancelled.
    bool escolheEmCampo(const DefinicaoPesquisa &definicao, const char *coluna);
    bool unificado() const { return plano_contas_unificado == 1; }
    TF_Titulo_Pagar_Detalhe *m_detalhe;
};

} // namespace korva::payables
