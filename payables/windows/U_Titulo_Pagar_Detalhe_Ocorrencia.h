#pragma once

#include "forms/bases/U_DetailGrid2.h"

class QLineEdit;
class QToolButton;

namespace korva::ui {
class DBEdit;
class DBMemo;
}

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;

// One occurrence of a payable title ("Detalhes Ocorrências"): its day, type, complement and
// observation, on the detail window's Q_HistoricoOcorrencia; the dialog only appends.
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    static TF_Titulo_Pagar_Detalhe_Ocorrencia *create(TF_Titulo_Pagar_Detalhe *detalhe);

    korva::ui::DBEdit *DBEdit2 = nullptr;     // DATA (shown disabled)
    korva::ui::DBEdit *DBEdit1 = nullptr;     // ID_OCORRENCIA_PAGAR
    QToolButton *b_ocorrencia = nullptr;
    korva::ui::DBEdit *DBEdit3 = nullptr;     // DESCRICAO_OCORRENCIA
    QLineEdit *AdrockMaskEdit1 = nullptr;     // the complement, copied into COMPLEMENTO at every change
    korva::ui::DBMemo *DBMemo1 = nullptr;     // OBSERVACAO

    void b_ocorrenciaClick();
    void DBEdit1Exit();
    void AdrockMaskEdit1Change();
    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(TF_Titulo_Pagar_Detalhe *detalhe);
    void FormCreate();
    TF_Titulo_Pagar_Detalhe *m_detalhe;
    // The type the complement edit was last set up for: leaving the type edit again without changing
    // the type keeps what was typed in the complement.
    QVariant m_tipoConfigurado;
};

} // namespace korva::payables
