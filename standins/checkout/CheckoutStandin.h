#pragma once

#include "standins/kit/HttpStandin.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// A loopback stand-in of the card checkout API, on the kit's HTTP server, under "/api":
// - POST token: basic credentials of the registered user give {"access_token", "token_type", "expires_in"};
//   other credentials a 401 with an empty body;
// - every other route takes only a bearer token it issued and has not expired (401 otherwise);
// - links: POST links (a new link from the link object, checked field by field), PUT, GET and DELETE
//   links/<id>, GET links/<id>/payments (404 with an empty body while nobody paid through the link);
// - orders: GET orders/<number>, PUT orders/<number>/capture and /void, each with an optional ?amount= in
//   cents, refused above the authorised amount. The answer carries the transaction's status code.
// A test plays the buyer with `paga` and ends the issued tokens' life with `expiraTokens`.
class CheckoutStandin
{
public:
    static constexpr const char *Usuario = "loja-7";
    static constexpr const char *Senha = "s3gr3d0-checkout";

    CheckoutStandin();
    ~CheckoutStandin();

    bool listen() { return m_http.listen(); }
    QString endereco() const;
    // The checkout API `idApi` and its resources pointing here, in the registry of a database; without the
    // resources named in `semRecursos`.
    void registra(db::Connection &c, int idApi, const QStringList &semRecursos = {}) const;

    // The buyer pays the link: an order `orderNumber` for `centavos`, with the status text given.
    void paga(const QString &idLink, const QString &orderNumber, qint64 centavos, const QString &status);
    // The status text of an order, as the payment query by order number reports it.
    void situacaoPedido(const QString &orderNumber, const QString &status);
    // The lifetime of the next tokens, in seconds; the expiry date of the next links (none when null).
    void setValidadeToken(int segundos);
    void setValidadeLink(const QDateTime &validade);
    // The tokens issued so far are refused from now on.
    void expiraTokens();

    int tokensEmitidos() const;
    bool linkExiste(const QString &id) const;
    QJsonObject link(const QString &id) const;
    // The amounts captured and voided of an order, in cents.
    qint64 capturado(const QString &orderNumber) const;
    qint64 cancelado(const QString &orderNumber) const;
    HttpStandin &http() { return m_http; }

private:
    struct Pagamento
    {
        QString linkId;
        qint64 autorizado = 0;
        qint64 capturado = 0;
        qint64 cancelado = 0;
        QString status;
        QDateTime criado;
    };
    CannedResponse atende(const RecordedRequest &r);
    CannedResponse token(const RecordedRequest &r);
    CannedResponse links(const RecordedRequest &r, const QStringList &partes);
    CannedResponse pedidos(const RecordedRequest &r, const QStringList &partes);

    int m_validadeToken = 3600;
    QDateTime m_validadeLink;
    int m_tokens = 0;
    int m_links = 0;
    QSet<QString> m_tokensValidos;
    QHash<QString, QJsonObject> m_linksCriados;
    QHash<QString, Pagamento> m_pagamentos; // by order number
    HttpStandin m_http;
};

} // namespace korva::standins
