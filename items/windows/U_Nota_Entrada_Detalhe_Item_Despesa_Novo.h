#pragma once

#include "forms/bases/U_Single_Form.h"
#include "items/core/LinhaDistribuicao.h"

#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korva::db {
class Connection;
}

namespace korva::items {

// "Distribuição Financiera de Despesa": the supplier's trip expenses not yet distributed; the picked ones
// become distribution lines of the item, each expense linked to its line, in one transaction.
class TF_Nota_Entrada_Detalhe_Item_Despesa_Novo : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    // The item the lines are written for.
    struct Item
    {
        double codigoFornecedor = 0;
        double codigoEmpresa = 0;
        double sequencialNota = 0;
        QString codigoMaterial;
        double codigoAlmoxarifado = 0;
    };
    TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(korva::db::Connection &conexao, const Item &item, QWidget *parent = nullptr);

    // The search bar: a column by its caption, an operator and the text.
    QComboBox *ComboCampo = nullptr;
    QComboBox *ComboOperador = nullptr;
    QLineEdit *Word_Search = nullptr;
    QPushButton *B_Localiza = nullptr;    // "&Localizar"
    QTableWidget *GridDespesa = nullptr; // "Selecionado", "Viagem", "Cód. Veiculo", "Descrição Veiculo", "Conta", "Descrição Conta",
                                         // "Cód. Obj. Custo", "Descrição Objeto Custo", "Valor Despesa"
    QWidget *pnlBandas = nullptr;         // the bands "Veículo", "Conta contábil", "Objeto de Custo" over their columns
    QVector<QLabel *> lbBandas;
    QLabel *lbTotalSelecionado = nullptr; // "Total Selecionado:"
    QLabel *lbTotalDespesa = nullptr;     // the footer sum of "Valor Despesa"
    QPushButton *B_SelecionaTodos = nullptr;
    QPushButton *B_DesmarcaTodos = nullptr;
    QPushButton *B_InverteSelecao = nullptr;
    QPushButton *B_Grava = nullptr;       // "&Grava"

    // The lines written by the last save.
    int gravadas() const { return m_gravadas; }
    void B_GravaClick();
    void B_LocalizaClick();
    void totaliza();

protected:
    void FormShow() override;

private:
    void carrega();
    void posicionaBandas();
    void marca(int modo); // 1 all, 0 none, -1 invert
    korva::db::Connection &m_conexao;
    Item m_item;
    QVector<DespesaViagem> m_despesas;
    std::optional<CondicaoDespesa> m_pesquisa; // the search the list was read with
    bool m_pesquisando = false;
    int m_gravadas = 0;
};

} // namespace korva::items
