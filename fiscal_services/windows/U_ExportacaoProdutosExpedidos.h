#pragma once

#include "fiscal_services/core/ExportacaoProdutosExpedidos.h"
#include "forms/bases/U_Single_Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace korva::forms {
class TNumEdit;
}

namespace korva::fiscal_services {

// "Exportação de Produtos Expedidos": moves the shipped boxes of a sales order (the origin) to another
// (the destination), here or on the central database, and back. The NF-e cancellation dialogs open it in
// the cancellation mode (SetarPedidoOrigemDestino) or undo a transfer without showing it.
class TF_ExportacaoProdutosExpedidos : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget *owner = nullptr);
    ~TF_ExportacaoProdutosExpedidos() override;

    korva::forms::TNumEdit *nedtPedOrigem = nullptr;
    korva::forms::TNumEdit *nedtPedDestino = nullptr;
    QToolButton *sbPedOrigem = nullptr;
    QToolButton *sbPedDestino = nullptr;
    QLabel *lblClienteOrigem = nullptr;
    QLabel *lblClienteDestino = nullptr;
    QLineEdit *Edt_ItemOrigem = nullptr;
    QLineEdit *Edt_ItemDestino = nullptr;
    QToolButton *sbItemOrigem = nullptr;
    QToolButton *sbItemDestino = nullptr;
    QLabel *lblItemOrigem = nullptr;
    QLabel *lblItemDestino = nullptr;
    QTableWidget *DBGridOrigem = nullptr;
    QTableWidget *DBGridDestino = nullptr;
    QToolButton *B_Insere = nullptr;       // ">"
    QToolButton *B_InsereTodos = nullptr;  // ">>"
    QToolButton *B_Retorna = nullptr;      // "<"
    QToolButton *B_RetornaTodos = nullptr; // "<<"

    // Presets the two orders (nothing when either is 0) and, unless an undo is under way, shows the
    // window modally.
    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    // Moves back every box of the destination without showing the window; false (with its message
    // shown) when that is not possible.
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);
    // Whether the origin order was left without boxes (set when the window closes in the cancellation mode).
    bool vFinalizadaTransferencia = false;

    ExportacaoProdutosExpedidos &regras() { return *m_regras; }

    void nedtPedOrigemExit();
    void nedtPedDestinoExit();
    void Edt_ItemOrigemExit();
    void Edt_ItemDestinoExit();
    void sbPedOrigemClick();
    void sbPedDestinoClick();
    void sbItemOrigemClick();
    void sbItemDestinoClick();
    // nTodos: 0 the selected boxes, 1 every box to the destination, 2 every box back to the origin.
    void transfere(LadoTransferencia de, int nTodos);

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void saiPedido(LadoTransferencia lado);
    void saiItem(LadoTransferencia lado);
    void mostraCaixas();
    void AtualizarBotoesTransferencia();
    void habilitaEdicao(bool sim);

    std::unique_ptr<ExportacaoProdutosExpedidos> m_regras;
};

} // namespace korva::fiscal_services
