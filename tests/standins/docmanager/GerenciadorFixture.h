#pragma once

// A document-manager stand-in on a free port with one user, and a client that speaks to it as the
// managers do: the cookie on every request, GET with the query as written, POST with the body as given.
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/standins/kit/KitClient.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QUrl>

namespace korva::test {

inline const QString CnpjEmpresa = QStringLiteral("11222333000181");

// The keys of the fixtures (state 35, December 2026, the company's CNPJ, series 1), with their check
// digits worked out apart.
inline const QString ChaveNFe = QStringLiteral("35261211222333000181550010000001231123456780");
inline const QString ChaveNFCe = QStringLiteral("35261211222333000181650010000004561223344550");
inline const QString ChaveCTe = QStringLiteral("35261211222333000181570010000007891334455662");
inline const QString ChaveMDFe = QStringLiteral("35261211222333000181580010000000121445566772");
// NF-e 124 and 125 (the latter with emission type 4, EPEC).
inline const QString ChaveNFe124 = QStringLiteral("35261211222333000181550010000001241123456796");
inline const QString ChaveNFe125Epec = QStringLiteral("35261211222333000181550010000001254123456801");
// The documents of these keys are issued at this instant; the manager's clock, which the date rules of its checks
// read, stands a minute after it.
inline const QDateTime EmissaoDasChaves = QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00-03:00"), Qt::ISODate);

struct Gerenciador
{
    explicit Gerenciador(standins::GerenciadorDocumentosStandin::Papel papel = standins::GerenciadorDocumentosStandin::Papel::Servidor)
        : standin(papel)
    {
        EXPECT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("erp"), QStringLiteral("s3gr3d0"));
        // Its checks of the content stay on: every NF-e, NFC-e, CT-e and MDF-e the tests send is a whole document
        // issued by the company of the cookie.
        standin.setInstante(EmissaoDasChaves.addSecs(60));
    }

    KitReply pede(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {}, int espera = 3000) const
    {
        KitCall call;
        call.method = metodo;
        call.url = QUrl(standin.urlBase() + QStringLiteral("/ManagerAPIWeb/") + caminho);
        call.body = corpo;
        call.timeoutMs = espera;
        if (!biscoito.isEmpty())
            call.headers.append(std::pair<QByteArray, QByteArray>("Cookie", biscoito));
        call.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/html"));
        return kitSend(call);
    }
    QString get(const QString &caminho) const { return QString::fromUtf8(pede("GET", caminho).body); }
    QString post(const QString &caminho, const QByteArray &corpo) const { return QString::fromUtf8(pede("POST", caminho, corpo).body); }
    // "arquivo=" and the URL-encoded TX2 text, as the managers post a batch.
    QString envia(const QString &familia, const QString &tx2) const
    {
        return post(familia + QStringLiteral("/envia"), "arquivo=" + QUrl::toPercentEncoding(tx2));
    }

    mutable standins::GerenciadorDocumentosStandin standin;
    QByteArray biscoito = "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=erp&senha=s3gr3d0;";
};

// The lines of a text joined with CR LF and URL-encoded as one piece (the e-mail posts).
inline QByteArray corpoInteiro(const QStringList &linhas)
{
    return QUrl::toPercentEncoding(linhas.join(QStringLiteral("\r\n")));
}

} // namespace korva::test
