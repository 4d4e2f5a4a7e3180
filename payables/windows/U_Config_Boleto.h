#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "payables/windows/U_Banco_Detalhe.h"

class QToolButton;

namespace korva::ui {
class DBEdit;
class DBRadioGroup;
}

namespace korva::payables {

class TF_TipoCodBar;

// One line of a bar-code type's field map ("Detalhes Pagamento Eletrônico"): the current row of the type
// window's Q_Config_Boleto. Lives as long as the type window.
class TF_Config_Boleto : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    static TF_Config_Boleto *create(TF_TipoCodBar *tipo);

    korva::ui::DBEdit *DBEdit1 = nullptr; // ORDEM
    korva::ui::DBEdit *DBEdit2 = nullptr; // NOME_CAMPO
    korva::ui::DBEdit *DBEdit3 = nullptr; // DESCRICAO
    korva::ui::DBEdit *DBEdit4 = nullptr; // POSICAO
    korva::ui::DBEdit *DBEdit5 = nullptr; // TAMANHO
    QToolButton *B_PesquisaCampo = nullptr;
    korva::ui::DBRadioGroup *rgTipo = nullptr; // TIPO: "Código Barra" 0, "Linha Digitável" 1

    AbrePesquisaCadastro abrePesquisa;

    // Leaving "Campo": an invalid column is shown (the focus may leave); a valid one names a new line
    // whose description is still empty.
    void DBEdit2Exit();
    // The column look-up (F3 or the button): the chosen name goes into "Campo", then its exit runs.
    void B_PesquisaCampoClick();

private:
    explicit TF_Config_Boleto(TF_TipoCodBar *tipo);
    void FormCreate();
    TF_TipoCodBar *m_tipo;
};

} // namespace korva::payables
