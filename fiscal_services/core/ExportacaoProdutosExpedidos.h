#pragma once

#include "fiscal_services/core/MovimentoCaixas.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// Whether an order's items hold composed products (ROMANEIO_COMPOSICAO, or a virtual composition of the
// material) or products of a similar-product group (directly or as the product replaced): such boxes
// are moved item by item. Any item of the order counts.
struct ComposicaoPedido
{
    bool composto = false;
    bool similar = false;
    bool algum() const { return composto || similar; }
};
ComposicaoPedido ComposicaoOuSimilarPedido(db::Connection &c, double pedido);

// One shipped box of an order as the box lists show it.
struct CaixaExpedida
{
    LocalPedido tipo = LocalPedido::Nenhum;
    qint64 id_item_pedido_lote = 0;
    qint64 sequencial_item_pedido = 0;
    qint64 numero_caixa = 0;
    qint64 sequencial_produto = 0;
    QString produto; // the box product's code in eight digits, " - " and its description (250 characters at most)
    double peso = 0;
    QDate data_producao;
    double quantidade = 0;
    qint64 produto_pedido = 0;   // the item's product
    qint64 produto_expedido = 0; // the box's product
    QVariant codigo_SIF;
};

enum class LadoTransferencia { Origem, Destino };

// The rules of the shipped-box transfer between two sales orders, without widgets: the order and item
// look-ups of each side (this database first, then the central one of the "MASTER" link), the box lists,
// the moves with their transfer log, and the cancellation and undo modes the NF-e cancellation uses.
class ExportacaoProdutosExpedidos
{
public:
    // `master`: the central database, nullptr when the link is not there.
    explicit ExportacaoProdutosExpedidos(db::Connection &local, db::Connection *master = ConexaoMaster());

    struct Lado
    {
        double pedido = 0;           // the order field's value
        double pedidoAntigo = 0;     // the value last looked up
        LocalPedido local = LocalPedido::Nenhum;
        QString situacao;
        QString cliente;             // the client's name, "-" for an empty field
        QString codigoProduto = QStringLiteral("0");
        QString descricaoItem;       // "<Todos>" or the product's description
        double seqItemPedido = 0;    // 0 = every item
        LocalPedido localItem = LocalPedido::Nenhum; // where the box list is read; Nenhum while closed
    };
    const Lado &lado(LadoTransferencia l) const { return l == LadoTransferencia::Origem ? m_origem : m_destino; }

    // Leaving an order field: looks the order up (a non-zero value that differs from the one looked up
    // last). The error text for the clerk, empty when the field is accepted.
    QString saiPedido(LadoTransferencia l, double pedido);
    // Leaving an item field (product code, "0" for every item), when the side's order is set.
    QString saiItem(LadoTransferencia l, const QString &codigoProduto);
    // The side's box list (empty while closed).
    std::vector<CaixaExpedida> caixas(LadoTransferencia l) const;

    struct Resultado
    {
        QString erro;            // a check that stopped the transfer (nothing moved)
        QString naoTransferidos; // the note of the products the target order does not take
        int movidas = 0;
    };
    // Moves boxes from side `de` to the other: the boxes of `selecionadas` (ids, in selection order), or
    // all of the side's list with `todas`. `nTodos`: 0 the selected ones, 1 all to the destination, 2 all
    // back to the origin. One transaction on each database involved: a failure leaves both orders as they
    // were and reaches the caller.
    Resultado transfere(LadoTransferencia de, const std::vector<qint64> &selecionadas, bool todas);

    // Cancellation mode: the two orders preset (nothing when either is 0); computes whether the origin
    // holds composed or similar products.
    void SetarPedidoOrigemDestino(double origem, double destino);
    // The cancellation mode's opening: without composed or similar products, every box of the origin
    // moves to the destination. The first check that stopped, empty otherwise.
    QString iniciaCancelamento();
    // Whether no box is left in the origin order (with composed or similar products: and it has items).
    bool transferenciaFinalizada() const;
    // Moves every box the destination order holds back to the origin; with composed or similar products
    // moves nothing and answers false (with `erro`) while the destination still holds boxes.
    bool DesfazerTransferenciaPedidoOrigemDestino(double origem, double destino, QString *erro = nullptr);

    bool executandoCancelamentoNFe = false;
    bool vDesfazerTransferenciaPedido = false;
    bool vSimilarComposicao = true;

    // Handed to the movers (the tests' injected failures).
    std::function<void(const QString &comando)> antesDoComando;

private:
    Lado &ladoRef(LadoTransferencia l) { return l == LadoTransferencia::Origem ? m_origem : m_destino; }
    db::Connection *conexao(LocalPedido l) const;
    // The order's boxes count at its place.
    int caixasNoPedido(const Lado &l) const;

    db::Connection &m_local;
    db::Connection *m_master;
    Lado m_origem;
    Lado m_destino;
};

// The box's latest transfer-log row, when it joins the two orders (either way), is deleted: the box went
// back where it came from. False when there was none to delete.
bool DesfazerControleEtiqueta(db::Connection &c, qint64 numeroCaixa, double pedidoA, double pedidoB);

} // namespace korva::fiscal_services
