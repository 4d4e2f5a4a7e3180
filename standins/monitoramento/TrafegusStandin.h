#pragma once

#include "standins/kit/HttpStandin.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// A loopback stand-in of the Trafegus risk-management REST API, on the kit's HTTP server, under
// "/trafegus/api". Every call needs the registered basic credentials and the header X-App-Trafegus with
// the application code (401 {"error": [...]} otherwise) and a JSON body ("{}" on the GETs).
// - GET "veiculo/<placa>", "motorista/<cpf>", "ajudante/<cpf>", "transportador/<cnpj>": a known one
//   200 {"<kind>": [{"codigo": ..., ...}]}; an unknown one 200 {"error": [{"mensagem": "... não encontrado"}]}.
// - POST "veiculo" {"veiculo": [{"placa", "tipo_veiculo"}]} (a plate of seven letters and digits, a type
//   1, 2, 3, 5, 6 or 7) → {"codigo_veiculo"}; "motorista" {"motorista": [{"cpf_motorista", "nome"}]} (a CPF
//   of 11 digits, a name) → {"codigo_motorista"}; "ajudante" → {"codigo_embarcador"}; "transportador"
//   {"transportador": [{"documento_transportador", "tipo_pessoa": "pjur", "nome", "razao_social"}]} →
//   {"codigo_transportador"}; a refusal 400 {"error": [{"campo", "mensagem"}]}.
// - POST "viagem" {"viagem": [trip]}: a trip whose vehicles, drivers and carrier the service knows, with
//   its planned times as ISO date-times, becomes trip "<n>", scheduled: 200 {"viagem": [{"cod_viagem"}]};
//   unknown master data 400 {"mensagem": [...]}; a document without the trip's fields 422 {"error": [...]}.
// - PUT "viagem/<id>/status" {"status_viagem": {"id_novo_status": 1 | 2}}: 1 puts a scheduled trip into
//   progress, 2 cancels a scheduled or running one: 201 {"mensagem": ...}; an unknown trip 404, a move the
//   trip's state does not allow 409 {"error": [...]}.
class TrafegusStandin
{
public:
    static constexpr const char *Usuario = "embarcador";
    static constexpr const char *Senha = "tr4f-s3nh4";
    static constexpr const char *CodigoApp = "417";

    TrafegusStandin();
    ~TrafegusStandin();

    bool listen() { return m_http.listen(); }
    QString endereco() const;
    // The API `idApi` "Trafegus" with its resources pointing here.
    void registra(db::Connection &c, int idApi) const;

    // Master data the service already has: kind "veiculo", "motorista", "ajudante", "transportador".
    void adiciona(const QString &tipo, const QString &chave, const QString &codigo);
    bool conhece(const QString &tipo, const QString &chave) const;
    // "agendada", "em andamento", "cancelada"; empty for an unknown trip.
    QString estadoViagem(const QString &id) const;
    // The trip documents accepted, in order.
    QList<QJsonObject> viagens() const;

    HttpStandin &http() { return m_http; }

private:
    CannedResponse atende(const RecordedRequest &r);
    CannedResponse cadastro(const QString &tipo, const QJsonObject &corpo);
    CannedResponse viagem(const QJsonObject &corpo);
    CannedResponse status(const QString &id, const QJsonObject &corpo);

    QHash<QString, QHash<QString, QString>> m_cadastros;
    QHash<QString, QString> m_estados;
    QList<QJsonObject> m_viagens;
    int m_proximo = 900;
    HttpStandin m_http;
};

} // namespace korva::standins
