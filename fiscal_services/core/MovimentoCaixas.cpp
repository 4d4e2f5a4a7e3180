/*
 * Moves boxes between order items, inside one database or across the link to the central one.
 * CriaMovimentadorCaixas compares the two places and returns the mover that fits: one updates the
 * box rows in place, the other inserts copies in the target and deletes the originals. Both work
 * on connections they only refer to and leave commit or rollback to the caller. ModoReplicacao
 * brackets the work wherever the replication mode is needed, and the antesDoComando hook is told
 * of the steps as they come. The central connection comes from a replaceable provider shared by
 * the whole process.
 */
#include "fiscal_services/core/MovimentoCaixas.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Lote.h"

#include <map>
#include <optional>

namespace korva::fiscal_services {

using db::Connection;
using db::Params;
using db::ParamType;

// Nenhum leaves the switch and gives an empty string, which callers can test with isEmpty().
QString textoLocalPedido(LocalPedido local)
{
    switch (local) {
    case LocalPedido::Local:
        return QStringLiteral("LOCAL");
    case LocalPedido::Remoto:
        return QStringLiteral("REMOTO");
    case LocalPedido::Nenhum:
        break;
    }
    return {};
}

namespace {

ProvedorConexaoMaster &provedorMaster()
{
    // The provider is built on first use and kept for the life of the process. The default looks
    // "MASTER" up at each call, so a database registered later is still found.
    static ProvedorConexaoMaster provedor = []() -> db::Connection * {
        db::Database *master = db::Database::byName(QStringLiteral("MASTER"));
        return master ? &master->connection() : nullptr;
    };
    return provedor;
}

const QString kHabilita = QStringLiteral("KORVA.PKG_RPL.ENABLE_REPLICATION_MODE");
const QString kDesabilita = QStringLiteral("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE");
const QString kConsistencia = QStringLiteral("KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO");

// The replication mode switched off again on every connection it was switched on, also after a failure
// (whose own error is the one that counts).
class ModoReplicacao
{
public:
    ModoReplicacao(const MovimentadorCaixas &m, std::initializer_list<std::pair<Connection *, QString>> bases) : m_mov(m)
    {
        for (const auto &[c, nome] : bases) {
            if (m_mov.antesDoComando)
                m_mov.antesDoComando(QStringLiteral("habilita replicação ") + nome);
            Params p;
            c->call(kHabilita, p);
            m_ligadas.push_back({c, nome});
        }
    }
    // Switches the mode off where it was switched on; `falhou`: quietly, after a failure.
    void desliga(bool falhou)
    {
        // When a switch-off throws during a normal finish, the list has not been cleared yet, so
        // the destructor goes through all of its connections again, this time ignoring errors.
        for (const auto &[c, nome] : m_ligadas) {
            try {
                // After a failure the hook is not called, and the errors of the switch-off are
                // swallowed below so that they do not replace the one already on its way.
                if (!falhou && m_mov.antesDoComando)
                    m_mov.antesDoComando(QStringLiteral("desabilita replicação ") + nome);
                Params p;
                c->call(kDesabilita, p);
            } catch (...) {
                if (!falhou)
                    throw;
            }
        }
        m_ligadas.clear();
    }
    // Errors must not leave a destructor, hence the quiet form. After a successful desliga(false)
    // the list is empty and this does nothing.
    ~ModoReplicacao() { desliga(true); }

private:
    const MovimentadorCaixas &m_mov;
    std::vector<std::pair<Connection *, QString>> m_ligadas;
};

// LOCAL to LOCAL, and REMOTO to REMOTO (with the replication mode at the central database).
class MovimentoMesmaBase final : public MovimentadorCaixas
{
public:
    // The connection is kept by reference and must outlive the mover; `central` decides whether
    // move works under the replication mode.
    MovimentoMesmaBase(Connection &c, bool central) : m_c(c), m_central(central) {}

    void move(const std::vector<MovimentoCaixa> &caixas) override
    {
        if (caixas.empty())
            return;
        std::optional<ModoReplicacao> modo;
        // The optional stays empty for a local move, so no replication call is made. The list type
        // is spelled out because emplace cannot deduce it from bare braces.
        if (m_central)
            modo.emplace(*this, std::initializer_list<std::pair<Connection *, QString>>{{&m_c, QStringLiteral("remota")}});
        std::vector<Params> linhas;
        linhas.reserve(caixas.size());
        for (const MovimentoCaixa &m : caixas)
            linhas.push_back(Params{}
                                 .set(QStringLiteral("ID_ITEM_PEDIDO_LOTE"), m.idItemPedidoLote, ParamType::Integer)
                                 .set(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), m.seqItemPedidoDestino, ParamType::Integer));
        anuncia(QStringLiteral("atualiza caixas"));
        // The box id is the key and SEQUENCIAL_ITEM_PEDIDO the column changed, so each box keeps
        // its id and its row.
        db::atualizaEmLote(m_c, QStringLiteral("KORVA_VEN.ITEM_PEDIDO_LOTE"), {QStringLiteral("ID_ITEM_PEDIDO_LOTE")},
                           {QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")}, linhas);
        // The procedure receives only the box id, so it is called after the update has put the new
        // item on the row. The hook hears of this step once, while the call is made for each box.
        anuncia(QStringLiteral("consistência"));
        for (const MovimentoCaixa &m : caixas) {
            Params p;
            p.set(QStringLiteral("P_ID_ITEM_PEDIDO_LOTE"), m.idItemPedidoLote, ParamType::Integer);
            m_c.call(kConsistencia, p);
        }
        if (modo)
            modo->desliga(false);
    }

private:
    Connection &m_c;
    bool m_central;
};

// The columns of a box as a copy writes them, in this order.
const QString kInsereCopia = QStringLiteral(
    "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO, "
    "SEQUENCIAL_PRODUTO, SEQUENCIAL_CONTA_CORRENTE, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DATA_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO, "
    "DISTRIBUIDO, ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO, ID_LOTE_VALIDADE, USUARIO_CRIACAO, ID_ITEM_PRATELEIRA, "
    "CODIGO_ALMOXARIFADO, ID_ITEM_PEDIDO) VALUES (:ID_NOVO, :SEQ_DESTINO, :ID_LOTE, :PESO, :NUMERO_CAIXA, :DATA_PRODUCAO, :SEQUENCIAL_PRODUTO, "
    "NULL, :QUANTIDADE, :DATA_MOVIMENTACAO, :PESO_EMBALAGEM, NULL, NULL, :DISTRIBUIDO, NULL, NULL, 1, :ID_LOTE_VALIDADE, :USUARIO, "
    ":ID_ITEM_PRATELEIRA, :CODIGO_ALMOXARIFADO, (SELECT MIN(I.ID_ITEM_PEDIDO) FROM KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQ_DESTINO))");

// move reads these columns by position, from 0 for ID_ITEM_PEDIDO_LOTE to 12 for
// CODIGO_ALMOXARIFADO. A column added anywhere but at the end shifts the indexes used there.
const QString kLeCaixas = QStringLiteral(
    "SELECT ID_ITEM_PEDIDO_LOTE, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, "
    "DISTRIBUIDO, ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE IN (:IDS)");

// LOCAL to REMOTO and REMOTO to LOCAL: the box copied into the target database under a new id of its
// sequence, then deleted from the source one.
class MovimentoEntreBases final : public MovimentadorCaixas
{
public:
    // Only references to the connections are stored, so both must outlive the mover. The names
    // serve just the texts given to the hook.
    MovimentoEntreBases(Connection &origem, QString nomeOrigem, Connection &destino, QString nomeDestino)
        : m_origem(origem), m_destino(destino), m_nomeOrigem(std::move(nomeOrigem)), m_nomeDestino(std::move(nomeDestino))
    {
    }

    void move(const std::vector<MovimentoCaixa> &caixas) override
    {
        if (caixas.empty())
            return;
        // Declared before the work starts so that it covers everything below: if a later step
        // throws, its destructor switches the mode off on both connections.
        ModoReplicacao modo(*this, {{&m_origem, m_nomeOrigem}, {&m_destino, m_nomeDestino}});
        QVariantList ids;
        std::map<qint64, qint64> destinoDe;
        for (const MovimentoCaixa &m : caixas) {
            ids.append(m.idItemPedidoLote);
            destinoDe[m.idItemPedidoLote] = m.seqItemPedidoDestino;
        }
        // Rows are stored by box id because the query need not return them in the order of
        // `caixas`; the loop below looks each one up.
        std::map<qint64, QVector<QVariant>> lidas;
        db::consultaEmLista(m_origem, kLeCaixas, QStringLiteral("IDS"), ids, ParamType::Integer, {},
                            [&](const QVector<QVariant> &r) { lidas[r.value(0).toLongLong()] = r; });
        anuncia(QStringLiteral("novos ids"));
        // The ids come from the target's own sequence, since the source id means nothing there.
        // One is fetched for each box, and n hands them out in the order of `caixas`.
        const std::vector<qint64> novos = db::valoresSequencia(m_destino, QStringLiteral("KORVA_VEN.SQ_ITEM_PEDIDO_LOTE"), int(caixas.size()));
        db::Lote copia(m_destino, kInsereCopia);
        // The copy records the user of the target connection as its creator, not the one stored on
        // the source row.
        const QString usuario = m_destino.user();
        std::size_t n = 0;
        for (const MovimentoCaixa &m : caixas) {
            const auto it = lidas.find(m.idItemPedidoLote);
            // The box may have gone since the caller chose it. The error is raised before executa
            // and before the deletions, so the source rows are untouched.
            if (it == lidas.end())
                throw db::DatabaseError(QStringLiteral("A caixa %1 não está mais no pedido de origem.").arg(m.idItemPedidoLote));
            const QVector<QVariant> &r = it->second;
            // The values not listed here are fixed in kInsereCopia: the copy starts with LIBERADO
            // 1 and with no current-account entry, return date, reception item or exit item.
            // SEQ_DESTINO is used twice there, for the item itself and to find its ID_ITEM_PEDIDO.
            copia.adiciona(Params{}
                               .set(QStringLiteral("ID_NOVO"), novos[n++], ParamType::Integer)
                               .set(QStringLiteral("SEQ_DESTINO"), m.seqItemPedidoDestino, ParamType::Integer)
                               .set(QStringLiteral("ID_LOTE"), r.value(1), ParamType::Integer)
                               .set(QStringLiteral("PESO"), r.value(2), ParamType::Float)
                               .set(QStringLiteral("NUMERO_CAIXA"), r.value(3), ParamType::Integer)
                               .set(QStringLiteral("DATA_PRODUCAO"), r.value(4), ParamType::DateTime)
                               .set(QStringLiteral("SEQUENCIAL_PRODUTO"), r.value(5), ParamType::Integer)
                               .set(QStringLiteral("QUANTIDADE"), r.value(6), ParamType::Float)
                               .set(QStringLiteral("DATA_MOVIMENTACAO"), r.value(7), ParamType::DateTime)
                               .set(QStringLiteral("PESO_EMBALAGEM"), r.value(8), ParamType::Float)
                               .set(QStringLiteral("DISTRIBUIDO"), r.value(9), ParamType::Integer)
                               .set(QStringLiteral("ID_LOTE_VALIDADE"), r.value(10), ParamType::Integer)
                               .set(QStringLiteral("USUARIO"), usuario, ParamType::String)
                               .set(QStringLiteral("ID_ITEM_PRATELEIRA"), r.value(11), ParamType::Integer)
                               .set(QStringLiteral("CODIGO_ALMOXARIFADO"), r.value(12), ParamType::Integer));
        }
        anuncia(QStringLiteral("copia caixas"));
        // The copies go in before the originals are deleted, so a failed insert stops the move
        // while the source still has its boxes. The two connections hold separate transactions,
        // and the caller has to end both.
        copia.executa();
        anuncia(QStringLiteral("exclui caixas"));
        for (const MovimentoCaixa &m : caixas)
            m_origem.execute(QStringLiteral("DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = :ID"),
                             Params{}.set(QStringLiteral("ID"), m.idItemPedidoLote, ParamType::Integer));
        // The normal finish reports a failed switch-off to the caller, which leaving it to the
        // destructor would hide.
        modo.desliga(false);
    }

private:
    Connection &m_origem;
    Connection &m_destino;
    QString m_nomeOrigem, m_nomeDestino;
};

// Any place other than Remoto is named "local", Nenhum included.
QString nomeBase(LocalPedido l)
{
    return l == LocalPedido::Remoto ? QStringLiteral("remota") : QStringLiteral("local");
}

} // namespace

ProvedorConexaoMaster DefineConexaoMaster(ProvedorConexaoMaster provedor)
{
    // The old provider is moved out before the new one takes its place, so a caller can restore it
    // later by passing the returned value back.
    ProvedorConexaoMaster anterior = std::move(provedorMaster());
    provedorMaster() = std::move(provedor);
    return anterior;
}

db::Connection &ConexaoDataBase()
{
    db::Database *d = db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw db::ConnectionError(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return d->connection();
}

// An empty provider and one that finds no database both give nullptr, so the caller must check the
// result; ConexaoDataBase throws instead.
db::Connection *ConexaoMaster()
{
    const ProvedorConexaoMaster &p = provedorMaster();
    return p ? p() : nullptr;
}

std::unique_ptr<MovimentadorCaixas> CriaMovimentadorCaixas(LocalPedido origem, db::Connection &conexaoOrigem, LocalPedido destino,
                                                           db::Connection &conexaoDestino)
{
    // With equal places conexaoDestino is not used, and the replication mode applies only when
    // that place is Remoto. Different places always take the copying mover, in either direction.
    if (origem == destino)
        return std::make_unique<MovimentoMesmaBase>(conexaoOrigem, origem == LocalPedido::Remoto);
    return std::make_unique<MovimentoEntreBases>(conexaoOrigem, nomeBase(origem), conexaoDestino, nomeBase(destino));
}

} // namespace korva::fiscal_services
