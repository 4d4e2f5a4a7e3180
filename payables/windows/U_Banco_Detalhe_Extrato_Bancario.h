#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "payables/windows/U_Banco_Detalhe.h"

class QToolButton;

namespace korva::ui {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
}

namespace korva::payables {

// One statement-history row of a bank ("Banco Extrato Bancário"): the text of the bank statement and the
// bank histories used for its credits and debits; the current row of the bank detail window's
// Q_HistConcBanco. Lives as long as the bank detail window.
class TF_Banco_Detalhe_Extrato_Bancario : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    static TF_Banco_Detalhe_Extrato_Bancario *create(TF_Banco_Detalhe *banco);

    korva::ui::DBEdit *edtDescricao = nullptr;      // HISTORICO_CORRESPONDENTE, upper case
    korva::ui::DBEdit *edtHistCredito = nullptr;    // CODIGO_HISTORICO_BANCARIO
    korva::ui::DBEdit *edtDescCredito = nullptr;    // DESC_HIST_CRE, shown only
    QToolButton *btnPesquisaCredito = nullptr;
    korva::ui::DBEdit *edtHistDebito = nullptr;     // CODIGO_HISTORICO_BANCARIO_DEB
    korva::ui::DBEdit *edtDescDebito = nullptr;     // DESC_HIST_DEB, shown only
    QToolButton *btnPesquisaDebito = nullptr;
    korva::ui::DBCheckBox *cbAtualizaExtrato = nullptr;   // ATUALIZA_EXTRATO
    korva::ui::DBRadioGroup *rgFormaBusca = nullptr;      // FORMA_BUSCA_HIST_BANCARIO

    AbrePesquisaCadastro abrePesquisa;

    // Leaving a history: an unknown one or one of the other kind is refused (the focus stays); a valid one
    // shows its description; an empty edit clears it.
    void edtHistCreditoExit();
    void edtHistDebitoExit();
    void btnPesquisaCreditoClick();
    void btnPesquisaDebitoClick();

    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    explicit TF_Banco_Detalhe_Extrato_Bancario(TF_Banco_Detalhe *banco);
    void FormCreate();
    void saidaHistorico(korva::ui::DBEdit *edit, QChar tipo, const char *campoCodigo, const char *campoDescricao);
    void pesquisaHistorico(korva::ui::DBEdit *edit, QChar tipo, const char *campoCodigo, void (TF_Banco_Detalhe_Extrato_Bancario::*saida)());
    TF_Banco_Detalhe *m_banco;
};

} // namespace korva::payables
