/*
 * Moves shipped boxes between two orders, each of which may live in the local or in the master
 * database, and keeps the items and the transfer log in step. Each side's state is filled in
 * order: saiPedido finds the order, saiItem chooses an item or all of them and fixes the database,
 * caixas lists the boxes, and transfere moves them. The cancellation entry points drive the same
 * steps without a user: SetarPedidoOrigemDestino sets the pair and the flags, iniciaCancelamento
 * moves everything forward, and DesfazerTransferenciaPedidoOrigemDestino brings it back. The flags
 * for cancellation and undo change which order states and empty lists are accepted.
 */
#include "fiscal_services/core/ExportacaoProdutosExpedidos.h"

#include "platform/db/Connection.h"
#include "platform/db/Lote.h"

#include <map>
#include <optional>
#include <set>

namespace korva::fiscal_services {

using db::Connection;
using db::Params;
using db::ParamType;

namespace {

const QString kTodos = QStringLiteral("<Todos>");

// A product code field: empty or zero means every item.
bool todosOsItens(const QString &codigo)
{
    // Blank, "0" and "000" all mean every item, while "12" or a code with letters such as "A0"
    // names one product. The ok flag is what separates a real zero from text that fails to parse,
    // since both give n = 0.
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n == 0;
}

// The product's code as the box lists write it: eight digits when it is a number.
QString codigoOitoDigitos(const QVariant &codigo)
{
    // 123 becomes "00000123"; a code that is not a number is only trimmed, and a null one comes
    // out empty.
    bool ok = false;
    const qint64 n = codigo.toString().trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) : codigo.toString().trimmed();
}

Params pedidoParam(double pedido)
{
    return Params{}.set(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido, ParamType::Float);
}

// saiPedido reads the state and the customer by position, as columns 1 and 2, so the column order
// is part of the contract.
const QString kSqlPedido = QStringLiteral(
    "SELECT /*PRG #6174*/ P.SEQUENCIAL_PEDIDO, P.SITUACAO, C.RAZAO_SOCIAL FROM KORVA_VEN.PEDIDO P "
    "JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// Ends in an open WHERE so that saiItem can append a product filter and the ordering. Used
// unchanged, it answers whether an order has any items.
const QString kSqlItens = QStringLiteral(
    "SELECT /*PRG #6174*/ I.SEQUENCIAL_ITEM_PEDIDO, PR.DESCRICAO FROM KORVA_VEN.ITEM_PEDIDO I "
    "JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// The boxes of an order's items, every item or those whose ordered product has the code.
const QString kSqlCaixas = QStringLiteral(
    "SELECT /*PRG #6174*/ L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO, PE.CODIGO_PRODUTO, "
    "PE.DESCRICAO, L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE, I.SEQUENCIAL_PRODUTO PRODUTO_PEDIDO, "
    "(SELECT MAX(LE.CODIGO_SIF) FROM KORVA_PCP.LOTE_ENTRADA LE WHERE LE.ID_LOTE_ENTRADA = L.ID_LOTE) CODIGO_SIF "
    "FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
    "JOIN KORVA_VEN.PRODUTO PI ON PI.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    "LEFT JOIN KORVA_VEN.PRODUTO PE ON PE.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
    "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
// Kept apart from kSqlCaixas because the optional product filter has to go in between.
const QString kSqlCaixasOrdem = QStringLiteral(" ORDER BY L.NUMERO_CAIXA, L.ID_ITEM_PEDIDO_LOTE");

// The target order's item that takes a box's product: the item of that product, the item whose product
// is a composition with it as a part, or a composition holding such a composition; the direct one first.
const QString kSqlItemDestino = QStringLiteral(
    "SELECT /*PRG #6174*/ I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
    "AND (:ITEM = 0 OR I.SEQUENCIAL_ITEM_PEDIDO = :ITEM) "
    "AND (I.SEQUENCIAL_PRODUTO = :PRODUTO "
    "OR EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    "AND C.SEQUENCIAL_PRODUTO_COMPONENTE = :PRODUTO) "
    "OR EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO C1 JOIN KORVA_VEN.COMPOSICAO C2 ON C2.SEQUENCIAL_PRODUTO = C1.SEQUENCIAL_PRODUTO_COMPONENTE "
    "WHERE C1.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND C2.SEQUENCIAL_PRODUTO_COMPONENTE = :PRODUTO)) "
    "ORDER BY CASE WHEN I.SEQUENCIAL_PRODUTO = :PRODUTO THEN 0 ELSE 1 END, I.SEQUENCIAL_ITEM_PEDIDO");

const QString kAtualizaItem = QStringLiteral("KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO");

// Takes a set, so an item that gained or lost many boxes is processed once. The connection must be
// the one of the database that holds the items; the caller passes source and target items
// separately for that reason.
void atualizaItens(Connection &c, const std::set<qint64> &itens, bool marcaExpedido)
{
    if (itens.empty())
        return;
    // The flag is written before the procedure runs below, so the procedure already finds EXPEDIDO
    // = 1 on these items.
    if (marcaExpedido) {
        std::vector<Params> linhas;
        for (qint64 item : itens)
            linhas.push_back(Params{}
                                 .set(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item, ParamType::Integer)
                                 .set(QStringLiteral("EXPEDIDO"), 1, ParamType::Integer));
        db::atualizaEmLote(c, QStringLiteral("KORVA_VEN.ITEM_PEDIDO"), {QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")}, {QStringLiteral("EXPEDIDO")},
                           linhas);
    }
    for (qint64 item : itens) {
        Params p;
        p.set(QStringLiteral("P_SEQUENCIAL_ITEM_PEDIDO"), item, ParamType::Integer);
        c.call(kAtualizaItem, p);
    }
}

} // namespace

// Tells whether an order has to be transferred item by item. An order is "composto" when a product
// is marked for composition or its material is a virtual composition, and "similar" when a product
// stands on either side of a substitution in GRUPO_PRODUTO. An order without items gives false for
// both.
ComposicaoPedido ComposicaoOuSimilarPedido(db::Connection &c, double pedido)
{
    ComposicaoPedido r;
    const Params p = pedidoParam(pedido);
    r.composto = c.scalar(QStringLiteral("SELECT /*PRG #6174*/ COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I "
                                         "JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                         "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND (COALESCE(PR.ROMANEIO_COMPOSICAO, 0) = 1 "
                                         "OR KORVA_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) = 1)"),
                          p)
                     .toInt() > 0;
    r.similar = c.scalar(QStringLiteral("SELECT /*PRG #6174*/ COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
                                        "AND EXISTS (SELECT 1 FROM KORVA_VEN.GRUPO_PRODUTO G WHERE G.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                        "OR G.PRODUTO_SUBSTITUIDO = I.SEQUENCIAL_PRODUTO)"),
                         p)
                    .toInt() > 0;
    return r;
}

// Returns true when the new move cancels out the box's last logged one, in which case the caller
// must not log it again. Box 501 moved from order 10 to 20 leaves a row; moving it from 20 back to
// 10 finds that row, deletes it and leaves no trace of either move. The delete runs in the
// caller's transaction.
bool DesfazerControleEtiqueta(db::Connection &c, qint64 numeroCaixa, double pedidoA, double pedidoB)
{
    // Newest first, as only row 0 is examined: an older transfer between the same orders does not
    // count once the box has gone elsewhere.
    const db::ResultSet r = c.query(QStringLiteral("SELECT ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO "
                                                   "FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = :NUMERO_CAIXA "
                                                   "ORDER BY ID_CONTROLE_ETIQUETA DESC"),
                                    Params{}.set(QStringLiteral("NUMERO_CAIXA"), numeroCaixa, ParamType::Integer));
    if (r.isEmpty())
        return false;
    const double o = r.value(0, 1).toDouble();
    const double d = r.value(0, 2).toDouble();
    // The pair is compared in both directions, because on the way back the source and target are
    // swapped relative to the logged row.
    if (!((o == pedidoA && d == pedidoB) || (o == pedidoB && d == pedidoA)))
        return false;
    c.execute(QStringLiteral("DELETE FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA = :ID"),
              Params{}.set(QStringLiteral("ID"), r.value(0, 0), ParamType::Integer));
    return true;
}

ExportacaoProdutosExpedidos::ExportacaoProdutosExpedidos(db::Connection &local, db::Connection *master) : m_local(local), m_master(master) {}

// Gives null for Nenhum, and also for Remoto when no master connection was supplied. Callers that
// loop over both places rely on this to skip the missing one.
db::Connection *ExportacaoProdutosExpedidos::conexao(LocalPedido l) const
{
    if (l == LocalPedido::Local)
        return &m_local;
    if (l == LocalPedido::Remoto)
        return m_master;
    return nullptr;
}

// Looks the order up and stores its place, state and customer in the side; an empty return means
// accepted. The query runs only when the number differs from pedidoAntigo, so leaving the field
// unchanged costs nothing. Zero clears the side instead of being searched.
QString ExportacaoProdutosExpedidos::saiPedido(LadoTransferencia qual, double pedido)
{
    Lado &l = ladoRef(qual);
    const bool origem = qual == LadoTransferencia::Origem;
    l.pedido = pedido;
    if (pedido == 0) {
        l.cliente = QStringLiteral("-");
        l.local = LocalPedido::Nenhum;
        l.localItem = LocalPedido::Nenhum;
        l.situacao.clear();
    } else if (pedido != l.pedidoAntigo) {
        // Both places are cleared before the search. The item place belongs to the previous order,
        // and keeping it would let caixas query the new order in the old database.
        l.localItem = LocalPedido::Nenhum;
        l.local = LocalPedido::Nenhum;
        // A cancelled NF-e's own order may be invoiced already; any other origin may not.
        auto aceita = [&](const QString &situacao) {
            if (origem)
                return situacao != QLatin1String("F") || executandoCancelamentoNFe;
            return situacao != QLatin1String("F") && situacao != QLatin1String("C");
        };
        // Local comes first and wins when both databases hold an acceptable order. A local row in
        // a refused state does not end the search: an order with state "F" locally and an open one
        // in the master is taken from the master.
        for (LocalPedido onde : {LocalPedido::Local, LocalPedido::Remoto}) {
            Connection *c = conexao(onde);
            if (!c)
                continue;
            const db::ResultSet r = c->query(kSqlPedido, pedidoParam(pedido));
            if (!r.isEmpty() && aceita(r.value(0, 1).toString().trimmed())) {
                l.local = onde;
                l.situacao = r.value(0, 1).toString().trimmed();
                l.cliente = r.value(0, 2).toString();
                break;
            }
        }
        if (l.local == LocalPedido::Nenhum) {
            l.cliente.clear();
            return origem ? QStringLiteral("Pedido Inexistente ou já Faturado!") : QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!");
        }
    }
    // Reached only when the order was accepted or unchanged. A refusal returns earlier, so typing
    // the refused number again repeats the search.
    l.pedidoAntigo = pedido;
    // Tested only while the destination is being entered, and after the lookup, so the side is
    // already filled when this message comes back.
    if (!origem && m_destino.pedido == m_origem.pedido)
        return QStringLiteral("Pedido de Origem e Destino iguais, verifique!");
    return {};
}

// Chooses the product to transfer and fixes localItem, the database that caixas and transfere will
// use. It must follow saiPedido, since without an order it returns at once and leaves the item
// state untouched.
QString ExportacaoProdutosExpedidos::saiItem(LadoTransferencia qual, const QString &codigoProduto)
{
    Lado &l = ladoRef(qual);
    if (l.pedido == 0)
        return {};
    const bool todos = todosOsItens(codigoProduto);
    QString sql = kSqlItens;
    Params p = pedidoParam(l.pedido);
    if (!todos) {
        sql += QStringLiteral(" AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
        p.set(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed(), ParamType::String);
    }
    sql += QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    LocalPedido achado = LocalPedido::Nenhum;
    db::ResultSet item;
    // Both databases are tried again here whatever saiPedido found, so localItem can differ from
    // local.
    for (LocalPedido onde : {LocalPedido::Local, LocalPedido::Remoto}) {
        Connection *c = conexao(onde);
        if (!c)
            continue;
        item = c->query(sql, p);
        // A destination order without any item here takes the code too (its boxes are still to come).
        const bool semItens = onde == LocalPedido::Local && l.local == LocalPedido::Local && qual == LadoTransferencia::Destino && item.isEmpty() &&
                              c->query(kSqlItens, pedidoParam(l.pedido)).isEmpty();
        if (!item.isEmpty() || semItens) {
            achado = onde;
            break;
        }
    }
    if (achado == LocalPedido::Nenhum) {
        l.descricaoItem.clear();
        l.localItem = LocalPedido::Nenhum;
        return QStringLiteral("Item Pedido inexistente!");
    }
    l.codigoProduto = todos ? QStringLiteral("0") : codigoProduto.trimmed();
    if (!todos) {
        l.descricaoItem = item.isEmpty() ? QString() : item.value(0, 1).toString();
        // With the same product on several items, the first by sequence is taken. It restricts the
        // receiving item in transfere, whereas caixas filters by product code and so lists the
        // boxes of all items of that product. Zero means no particular item.
        l.seqItemPedido = item.isEmpty() ? 0 : item.value(0, 0).toDouble();
    } else {
        if (qual == LadoTransferencia::Origem) {
            // Moving a whole order is refused when its products are composed or similar. Only the
            // origin is checked, in the database where its items were found, and the composition
            // message takes precedence when both apply.
            const ComposicaoPedido comp = ComposicaoOuSimilarPedido(*conexao(achado), l.pedido);
            if (comp.algum()) {
                l.descricaoItem.clear();
                l.localItem = LocalPedido::Nenhum;
                return comp.composto ? QStringLiteral("O Pedido Origem possui itens com produto composto! É necessário transferir item a item!")
                                     : QStringLiteral("O Pedido Origem possui itens com produto similar! É necessário transferir item a item!");
            }
        }
        l.descricaoItem = kTodos;
        l.seqItemPedido = 0;
    }
    // Set last, so that a refused item leaves localItem at Nenhum, which caixas and transfere
    // treat as nothing selected.
    l.localItem = achado;
    return {};
}

// Lists the boxes of a side as selected by saiItem, ordered by box number. The list is empty when
// no item place has been set. The values are read by column position and depend on the order in
// kSqlCaixas.
std::vector<CaixaExpedida> ExportacaoProdutosExpedidos::caixas(LadoTransferencia qual) const
{
    const Lado &l = lado(qual);
    std::vector<CaixaExpedida> lista;
    Connection *c = conexao(l.localItem);
    if (!c || l.pedido == 0)
        return lista;
    QString sql = kSqlCaixas;
    Params p = pedidoParam(l.pedido);
    if (!todosOsItens(l.codigoProduto)) {
        // PI is the product ordered, not the one in the box (PE), so a substitute shipped for the
        // chosen product is still listed.
        sql += QStringLiteral(" AND PI.CODIGO_PRODUTO = :CODIGO_PRODUTO");
        p.set(QStringLiteral("CODIGO_PRODUTO"), l.codigoProduto, ParamType::String);
    }
    const db::ResultSet r = c->query(sql + kSqlCaixasOrdem, p);
    lista.reserve(std::size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        CaixaExpedida cx;
        cx.tipo = l.localItem;
        cx.id_item_pedido_lote = r.value(i, 0).toLongLong();
        cx.sequencial_item_pedido = r.value(i, 1).toLongLong();
        cx.numero_caixa = r.value(i, 2).toLongLong();
        cx.sequencial_produto = r.value(i, 3).toLongLong();
        cx.produto = QString(codigoOitoDigitos(r.value(i, 4)) + QStringLiteral(" - ") + r.value(i, 5).toString()).left(250);
        cx.peso = r.value(i, 6).toDouble();
        cx.data_producao = r.value(i, 7).toDate();
        cx.quantidade = r.value(i, 8).toDouble();
        cx.produto_pedido = r.value(i, 9).toLongLong();
        cx.produto_expedido = cx.sequencial_produto;
        cx.codigo_SIF = r.value(i, 10);
        lista.push_back(std::move(cx));
    }
    return lista;
}

// Moves the boxes of one side to the other and returns the number moved, an error text, or the
// products left out. The checks come before any transaction is opened, so a refusal has changed
// nothing. Boxes whose product has no item in the target order are skipped and named in
// naoTransferidos, while the rest still move.
ExportacaoProdutosExpedidos::Resultado ExportacaoProdutosExpedidos::transfere(LadoTransferencia de, const std::vector<qint64> &selecionadas,
                                                                              bool todas)
{
    Resultado res;
    const bool paraDestino = de == LadoTransferencia::Origem;
    const Lado &fonte = lado(de);
    const Lado &alvo = lado(paraDestino ? LadoTransferencia::Destino : LadoTransferencia::Origem);
    const std::vector<CaixaExpedida> lista = caixas(de);
    // During an undo an empty side is a success, as there is nothing to bring back; otherwise it
    // is an error.
    if (lista.empty()) {
        if (!vDesfazerTransferenciaPedido)
            res.erro = QStringLiteral("Nenhum Registro encontrado para transferir !");
        return res;
    }
    // Looks at origin and destination rather than at source and target, so the rule is the same in
    // both directions: one chosen origin item needs one chosen destination item.
    if (m_origem.seqItemPedido != 0 && m_destino.seqItemPedido == 0) {
        res.erro = QStringLiteral("Selecione o item de destino!");
        return res;
    }
    // These pointers refer to elements of lista, which must therefore stay unchanged until the log
    // is written.
    std::vector<const CaixaExpedida *> escolhidas;
    if (todas) {
        for (const CaixaExpedida &c : lista)
            escolhidas.push_back(&c);
    } else {
        std::map<qint64, const CaixaExpedida *> porId;
        for (const CaixaExpedida &c : lista)
            porId[c.id_item_pedido_lote] = &c;
        // An id that is not among the boxes just read is passed over; if none remains, the check
        // below reports an empty selection.
        for (qint64 id : selecionadas)
            if (const auto it = porId.find(id); it != porId.end())
                escolhidas.push_back(it->second);
    }
    if (escolhidas.empty()) {
        res.erro = QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
        return res;
    }
    if (fonte.pedido == 0) {
        res.erro = QStringLiteral("É necessário selecionar o pedido onde se encontram as etiquetas !");
        return res;
    }
    if (alvo.pedido == 0 || alvo.localItem == LocalPedido::Nenhum) {
        res.erro = QStringLiteral("É necessário selecionar o pedido para onde serão movidas as etiquetas !");
        return res;
    }
    if (!executandoCancelamentoNFe && fonte.situacao == QLatin1String("F")) {
        res.erro = QStringLiteral("Não é permitido exportar caixas de Pedidos já Faturados!");
        return res;
    }

    // The source connection exists because caixas returned boxes through it, and saiItem sets a
    // place only after querying its connection.
    Connection &cFonte = *conexao(fonte.localItem);
    Connection &cAlvo = *conexao(alvo.localItem);
    // The receiving side commits first: should the second commit fail, a box is found twice, never lost.
    std::optional<db::Transaction> tAlvo;
    // One transaction per distinct connection. With both orders in the same database, this one
    // covers source and target together, and the second stays empty.
    tAlvo.emplace(cAlvo);
    std::optional<db::Transaction> tFonte;
    if (&cFonte != &cAlvo)
        tFonte.emplace(cFonte);
    std::optional<db::Transaction> tLocal;
    // True only when both orders are in the master: the log and the consistency rows are written
    // locally even then, and need a transaction of their own.
    if (&m_local != &cFonte && &m_local != &cAlvo)
        tLocal.emplace(m_local);

    const double alvoItem = alvo.seqItemPedido;
    std::map<qint64, std::optional<qint64>> itemPorProduto;
    std::vector<MovimentoCaixa> movimentos;
    std::vector<const CaixaExpedida *> movidas;
    std::set<qint64> itensFonte, itensAlvo;
    QString ultimoNaoTransferido;
    // An order that does not exist locally makes MAX return null, which reads as 0 and turns the
    // consistency deletion off.
    const bool geraConsistencia =
        m_local
            .scalar(QStringLiteral("SELECT MAX(COALESCE(CP.GERA_CONSISTENCIA_ENTRADA, 0)) FROM KORVA_VEN.PEDIDO P "
                                   "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
                                   "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                    pedidoParam(fonte.pedido))
            .toInt() == 1;
    for (const CaixaExpedida *cx : escolhidas) {
        // The target item is looked up once per product. A product without one is stored as
        // nullopt, so a hundred such boxes still cost a single query. With alvoItem 0 any item of
        // the target order may take the box; otherwise only that item may.
        auto it = itemPorProduto.find(cx->produto_expedido);
        if (it == itemPorProduto.end()) {
            Params p = pedidoParam(alvo.pedido);
            p.set(QStringLiteral("ITEM"), alvoItem, ParamType::Float);
            p.set(QStringLiteral("PRODUTO"), cx->produto_expedido, ParamType::Integer);
            const db::ResultSet r = cAlvo.query(kSqlItemDestino, p);
            it = itemPorProduto.emplace(cx->produto_expedido, r.isEmpty() ? std::nullopt : std::optional<qint64>(r.value(0, 0).toLongLong())).first;
        }
        if (!it->second) {
            if (res.naoTransferidos.isEmpty())
                res.naoTransferidos = QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.\r") + cx->produto;
            else if (cx->produto != ultimoNaoTransferido)
                res.naoTransferidos += QStringLiteral("\r") + cx->produto;
            ultimoNaoTransferido = cx->produto;
        } else {
            movimentos.push_back({cx->id_item_pedido_lote, *it->second});
            movidas.push_back(cx);
            itensFonte.insert(cx->sequencial_item_pedido);
            itensAlvo.insert(*it->second);
        }
        if (geraConsistencia)
            m_local.execute(QStringLiteral("DELETE FROM KORVA_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = :NUMERO_CAIXA "
                                           "AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                            pedidoParam(fonte.pedido).set(QStringLiteral("NUMERO_CAIXA"), cx->numero_caixa, ParamType::Integer));
    }

    if (!movimentos.empty()) {
        // The mover is built for the pair of places, and gets the hook before move so that it can
        // call it too.
        std::unique_ptr<MovimentadorCaixas> mov = CriaMovimentadorCaixas(fonte.localItem, cFonte, alvo.localItem, cAlvo);
        mov->antesDoComando = antesDoComando;
        mov->move(movimentos);
        if (antesDoComando)
            antesDoComando(QStringLiteral("atualiza itens"));
        // The source items are refreshed (in their own database) outside the cancellation, and when an undo
        // takes the boxes back, so that the destination order is left as it was before the transfer.
        if (!executandoCancelamentoNFe || vDesfazerTransferenciaPedido)
            atualizaItens(cFonte, itensFonte, false);
        atualizaItens(cAlvo, itensAlvo, true);

        // The transfer log of the boxes moved.
        if (antesDoComando)
            antesDoComando(QStringLiteral("registro de transferência"));
        // Boxes whose move cancels a logged one drop out here, so the log gains rows only for the
        // others.
        std::vector<const CaixaExpedida *> registrar;
        for (const CaixaExpedida *cx : movidas)
            if (!DesfazerControleEtiqueta(m_local, cx->numero_caixa, fonte.pedido, alvo.pedido))
                registrar.push_back(cx);
        if (!registrar.empty()) {
            // One sequence value per row, fetched together: ids[i] belongs to registrar[i], so the
            // count requested must equal the number of rows.
            const std::vector<qint64> ids = db::valoresSequencia(m_local, QStringLiteral("KORVA_VEN.SQ_CONTROLE_ETIQUETA"), int(registrar.size()));
            const QDateTime agora = m_local.serverDateTime();
            db::Lote log(m_local, QStringLiteral("INSERT INTO KORVA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM, "
                                                 "SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, USUARIO_TRANSFERENCIA) "
                                                 "VALUES (:ID, :NUMERO_CAIXA, :ORIGEM, :DESTINO, :DATA, :USUARIO)"));
            for (std::size_t i = 0; i < registrar.size(); ++i)
                log.adiciona(Params{}
                                 .set(QStringLiteral("ID"), ids[i], ParamType::Integer)
                                 .set(QStringLiteral("NUMERO_CAIXA"), registrar[i]->numero_caixa, ParamType::Integer)
                                 .set(QStringLiteral("ORIGEM"), fonte.pedido, ParamType::Float)
                                 .set(QStringLiteral("DESTINO"), alvo.pedido, ParamType::Float)
                                 .set(QStringLiteral("DATA"), agora, ParamType::DateTime)
                                 .set(QStringLiteral("USUARIO"), m_local.user(), ParamType::String));
            log.executa();
        }
    }
    if (antesDoComando)
        antesDoComando(QStringLiteral("commit"));
    tAlvo->commit();
    if (tFonte)
        tFonte->commit();
    if (tLocal)
        tLocal->commit();
    // Counts the boxes actually moved; those named in naoTransferidos are not included.
    res.movidas = int(movimentos.size());
    return res;
}

// Prepares the pair for a cancellation without checking the orders, and does nothing if either is
// zero. The cancellation flag makes saiPedido accept an invoiced origin and transfere accept an
// invoiced source.
void ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double origem, double destino)
{
    if (origem == 0 || destino == 0)
        return;
    executandoCancelamentoNFe = true;
    // Cleared before the query, so that if it throws, the flag does not keep the answer for the
    // previous pair.
    vSimilarComposicao = false;
    m_origem.pedido = origem;
    m_destino.pedido = destino;
    m_origem.codigoProduto = m_destino.codigoProduto = QStringLiteral("0");
    vSimilarComposicao = ComposicaoOuSimilarPedido(m_local, origem).algum();
}

// Counts boxes in the database found by saiPedido, not the one chosen by saiItem. Zero also comes
// back when the order has no place yet, so saiPedido has to run before the result means an empty
// order.
int ExportacaoProdutosExpedidos::caixasNoPedido(const Lado &l) const
{
    Connection *c = conexao(l.local);
    if (!c)
        return 0;
    return c->scalar(QStringLiteral("SELECT /*PRG #6174*/ COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I "
                                    "ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                     pedidoParam(l.pedido))
        .toInt();
}

// Looks up both orders and, in the plain case, moves every box from origin to destination. Only
// the error text is passed on: boxes left out for lack of a matching item do not make it fail, and
// transferenciaFinalizada shows them as still being in the origin.
QString ExportacaoProdutosExpedidos::iniciaCancelamento()
{
    for (LadoTransferencia l : {LadoTransferencia::Origem, LadoTransferencia::Destino}) {
        const double pedido = lado(l).pedido;
        // Forces saiPedido to query again; the order's state may have changed since the same
        // number was last looked up.
        ladoRef(l).pedidoAntigo = 0;
        if (pedido != 0)
            if (QString erro = saiPedido(l, pedido); !erro.isEmpty())
                return erro;
    }
    // An undo must not push boxes forward, and composed or similar products have to be moved item
    // by item, so in both cases only the orders are prepared.
    if (vDesfazerTransferenciaPedido || vSimilarComposicao)
        return {};
    if (QString erro = saiItem(LadoTransferencia::Origem, QStringLiteral("0")); !erro.isEmpty())
        return erro;
    if (QString erro = saiItem(LadoTransferencia::Destino, QStringLiteral("0")); !erro.isEmpty())
        return erro;
    if (!caixas(LadoTransferencia::Origem).empty())
        return transfere(LadoTransferencia::Origem, {}, true).erro;
    return {};
}

// The transfer counts as finished when the origin holds no more boxes. For a composed or similar
// origin its items must also be found, so that a missing order is not taken for an emptied one.
bool ExportacaoProdutosExpedidos::transferenciaFinalizada() const
{
    if (m_origem.pedido == 0)
        return false;
    if (vSimilarComposicao) {
        Connection *c = conexao(m_origem.local);
        if (!c || c->query(kSqlItens, pedidoParam(m_origem.pedido)).isEmpty())
            return false;
    }
    return caixasNoPedido(m_origem) == 0;
}

// Brings the boxes of a cancelled transfer back from destination to origin. A zero order means
// there was no transfer and counts as success; on failure the reason goes to erro when the caller
// passed one.
bool ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double origem, double destino, QString *erro)
{
    if (origem == 0 || destino == 0)
        return true;
    // Must be set before iniciaCancelamento, which would otherwise start by moving the origin's
    // boxes to the destination.
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    SetarPedidoOrigemDestino(origem, destino);
    if (QString e = iniciaCancelamento(); !e.isEmpty()) {
        if (erro)
            *erro = e;
        return false;
    }
    // Nothing is moved back automatically here. The undo succeeds only if the destination is
    // already empty; otherwise the user has to return the boxes item by item first.
    if (vSimilarComposicao) {
        if (caixasNoPedido(m_destino) > 0) {
            if (erro)
                *erro = QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para "
                                       "o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\" de todos os Pedidos de Destino");
            return false;
        }
        return true;
    }
    // iniciaCancelamento stops before the item step during an undo, so both sides still need their
    // item place before transfere can run.
    for (LadoTransferencia l : {LadoTransferencia::Origem, LadoTransferencia::Destino})
        if (QString e = saiItem(l, QStringLiteral("0")); !e.isEmpty()) {
            if (erro)
                *erro = e;
            return false;
        }
    // The source is the destination order this time. If it has no boxes, the undo flag turns the
    // empty list into a success.
    const Resultado r = transfere(LadoTransferencia::Destino, {}, true);
    if (!r.erro.isEmpty()) {
        if (erro)
            *erro = r.erro;
        return false;
    }
    return true;
}

} // namespace korva::fiscal_services
