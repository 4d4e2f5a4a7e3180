#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// Where a sales order lives: this database, or the central one reached through the "MASTER" link.
enum class LocalPedido { Nenhum, Local, Remoto };

// "LOCAL", "REMOTO", or empty while the order was not found.
QString textoLocalPedido(LocalPedido local);

// The central database of the "MASTER" link, on a connection of its own. By default the named database
// "MASTER" when the module has one (its parameters name the central database), else none: without it
// every order is looked for in this database only.
using ProvedorConexaoMaster = std::function<db::Connection *()>;
// Puts a provider in place and gives back the one it replaces.
ProvedorConexaoMaster DefineConexaoMaster(ProvedorConexaoMaster provedor);
// The connection of the link, nullptr when there is none.
db::Connection *ConexaoMaster();
// The module's own connection, the named database "Data_Base"; ConnectionError when it is not there.
db::Connection &ConexaoDataBase();

// One box and the order item it goes to.
struct MovimentoCaixa
{
    qint64 idItemPedidoLote = 0;
    qint64 seqItemPedidoDestino = 0;
};

// The move of shipped boxes from the item they hang under to an item of another order, by the two
// orders' places: in one database an update of the box (with the replication mode on at the central
// database), across the link a copy of the box with a new id in the target database and its deletion in
// the source one, with the replication mode on at both. Each statement runs in the transaction the caller
// holds on each connection; on a failure the replication mode is switched off again and the error goes
// on to the caller, whose rollback leaves both orders as they were.
class MovimentadorCaixas
{
public:
    virtual ~MovimentadorCaixas() = default;
    virtual void move(const std::vector<MovimentoCaixa> &caixas) = 0;

    // Called with the name of each statement right before it runs (for the tests' injected failures).
    std::function<void(const QString &comando)> antesDoComando;

protected:
    void anuncia(const QString &comando) const
    {
        if (antesDoComando)
            antesDoComando(comando);
    }
};

// The mover for boxes going from `origem` (on `conexaoOrigem`) to `destino` (on `conexaoDestino`); the
// connections are the same object when both places are the same.
std::unique_ptr<MovimentadorCaixas> CriaMovimentadorCaixas(LocalPedido origem, db::Connection &conexaoOrigem, LocalPedido destino,
                                                           db::Connection &conexaoDestino);

} // namespace korva::fiscal_services
