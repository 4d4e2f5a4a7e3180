#pragma once

#include "standins/kit/HttpStandin.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// A loopback stand-in of the Ravex route-planning and trip service, on the kit's HTTP server. Every reply
// is JSON {"success": true|false, "data": ...} (with "message" when refused); under "/ravex":
// - POST "/token", a form body "username", "password", "grant_type=password": the registered user gets
//   200 {"access_token": "RX-<n>", "token_type": "bearer", "expires_in": 7200}; anything else 400
//   {"error": "invalid_grant"};
// - the invoiced trip under "/api/viagens-faturadas": GET "/identificador/<romaneio>" (found or not), POST ""
//   (a new trip, its id in "data"), GET "/<viagem>/entregas/referencia/<ponto>" (found or not), POST
//   "/<viagem>/entregas", POST "/<viagem>/entregas/<entrega>/notas-fiscais", POST
//   "/<viagem>/entregas/<entrega>/notas-fiscais/<nota>/itens", PUT "/<viagem>/cancelar" {"motivoId"};
//   a trip, delivery or invoice that is not the service's, or cancelled, is refused ("success": false);
// - the planned routes under "/api/roteirizacao": GET "/rotas?pDataInicial=<ISO>&pDataFinal=<ISO>" (the
//   routes planned for a moment in that period), GET "/rotas/<id>/pedidos" (the route's orders), PUT
//   "/<roteiro>/cancelar" and "/<roteiro>/pedidos/cancelar";
// - the fleet under "/api": POST "/tipos-veiculo", GET "/transportadoras/<CNPJ ou CPF>" (a carrier it knows,
//   {"data": {"id", "documento"}}), POST "/veiculos" (of a vehicle type it registered) and PUT "/veiculos/<id>";
// - the order export under "/api": POST "/grupos-referencia" {"nome"}, GET "/estados/<sigla>/<país>" and
//   "/cidades/<estado>/<nome>" (those it knows, {"data": {"id", ...}}), POST "/pontos-referencia" (in a town
//   it knows), POST "/produtos", POST "/pedidos" (of a reference point it registered) and POST
//   "/pedidos/<id>/itens" (of an order and a product it registered).
// It checks what it receives: a bearer token it issued (401 otherwise), a JSON body ("{}" on the GETs and
// on the route cancellations), every key of each body in place with its JSON type, and the weights and
// values that must carry a decimal point written with one (400 otherwise, with the key in "message").
class RavexStandin
{
public:
    static constexpr const char *Usuario = "frigorifico.ravex";
    static constexpr const char *Senha = "s3nh@ Ravex&1";

    RavexStandin();
    ~RavexStandin();

    bool listen() { return m_http.listen(); }
    QString endereco() const;
    // The API `idApi` "Ravex" with its resources pointing here.
    void registra(db::Connection &c, int idApi) const;

    // What the service holds of the invoiced trips: per trip id its "identificador" and state ("ATIVA",
    // "CANCELADA"), its deliveries, invoices and items (their bodies, in the order received).
    struct Viagem
    {
        QString identificador;
        QString estado = QStringLiteral("ATIVA");
        int motivo = 0;
        QJsonObject corpo;
    };
    struct Entrega
    {
        QString viagem;
        QJsonObject corpo;
    };
    struct Nota
    {
        QString viagem;
        QString entrega;
        QJsonObject corpo;
    };
    struct Item
    {
        QString nota;
        QJsonObject corpo;
    };
    QHash<QString, Viagem> viagens() const;
    // Ids in the order created.
    QStringList idsEntregas() const;
    QHash<QString, Entrega> entregas() const;
    QStringList idsNotas() const;
    QHash<QString, Nota> notas() const;
    QStringList idsItens() const;
    QHash<QString, Item> itens() const;

    // A route the service planned for that moment: its vehicle's plate, distance in metres and orders
    // (number and loading order, -1 for none).
    void planejaRota(const QString &id, const QDateTime &quando, const QString &placa, double metros, const QList<std::pair<qint64, int>> &pedidos);
    // The route imports cancelled ("<roteiro>"), and those whose orders were cancelled.
    QStringList rotasCanceladas() const;
    QStringList pedidosCancelados() const;

    // The next `vezes` requests of that step ("viagem", "entrega", "nota", "item", "cancelar", "rotas",
    // "pedidosRota", "cancelarRota", "cancelarPedidos", "tipoVeiculo", "veiculo", "grupo", "ponto", "produto",
    // "pedido", "itemPedido") are refused with that status and {"success": false}.
    void recusa(const QString &etapa, int status = 200, int vezes = 1);
    int logins() const;

    // A carrier the service already knows, by its tax number.
    void conheceTransportadora(const QString &documento, const QString &id);
    // The vehicle types and vehicles registered, by id, their bodies.
    QHash<QString, QJsonObject> tiposVeiculo() const;
    QHash<QString, QJsonObject> veiculos() const;
    // A state and a town it knows; what the order export registered, by kind ("grupos", "pontos",
    // "produtos", "pedidos", "itens"): ids in the order created and their bodies.
    void conheceCidade(const QString &sigla, const QString &idEstado, const QString &nome, const QString &idCidade);
    QList<std::pair<QString, QJsonObject>> registrados(const QString &tipo) const;

    HttpStandin &http() { return m_http; }

private:
    CannedResponse atende(const RecordedRequest &r);
    CannedResponse viagem(const RecordedRequest &r, const QStringList &partes, const QJsonObject &corpo);
    CannedResponse roteirizacao(const RecordedRequest &r, const QStringList &partes);
    CannedResponse cadastros(const RecordedRequest &r, const QStringList &partes, const QJsonObject &corpo);
    bool recusada(const QString &etapa, CannedResponse &resposta);

    struct Rota
    {
        QDateTime quando;
        QString placa;
        double metros = 0;
        QList<std::pair<qint64, int>> pedidos;
    };
    QHash<QString, Viagem> m_viagens;
    QStringList m_idsEntregas;
    QHash<QString, Entrega> m_entregas;
    QStringList m_idsNotas;
    QHash<QString, Nota> m_notas;
    QStringList m_idsItens;
    QHash<QString, Item> m_itens;
    QList<std::pair<QString, Rota>> m_rotas;
    QStringList m_rotasCanceladas;
    QStringList m_pedidosCancelados;
    QHash<QString, std::pair<int, int>> m_recusas;
    QHash<QString, QString> m_transportadoras;
    QHash<QString, QString> m_estados;
    QHash<QString, QString> m_cidades;
    QHash<QString, QList<std::pair<QString, QJsonObject>>> m_registros;
    QHash<QString, QJsonObject> m_tipos;
    QHash<QString, QJsonObject> m_veiculos;
    QStringList m_tokens;
    int m_logins = 0;
    int m_proximoId = 7000;
    HttpStandin m_http;
};

} // namespace korva::standins
