#pragma once

#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace korva::test {

// The tax authority's stand-in on loopback, over the test PKI written once per suite, with the addresses
// of its NF-e and CT-e services for the states given, and fiscal components set up to reach it.
class AutoridadeTeste
{
public:
    static inline const QString kSenha = QStringLiteral("Senha.Teste-1");

    // Once per suite.
    static void criaPki()
    {
        pasta = new QTemporaryDir;
        pkiOk = writeTestPki(pasta->path(), kSenha, pki);
    }
    static void removePki()
    {
        delete pasta;
        pasta = nullptr;
    }

    // Starts listening; false when the PKI or the socket failed.
    bool inicia(std::initializer_list<const char *> ufs)
    {
        if (!pkiOk)
            return false;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate::fromPath(pki.serverCertPem).value(0));
        tls.setPrivateKey(QSslKey(readFile(pki.serverKeyPem), QSsl::Rsa));
        tls.setCaCertificates(QSslCertificate::fromPath(pki.caPem));
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!sefaz.listen(tls))
            return false;
        sefaz.setCertificadosConfiaveis(readFile(pki.caPem));
        std::vector<fiscal::ServidorSefaz> rows;
        for (const char *doc : {"NFe", "CTe"})
            for (const char *service : {"ConsultaProtocolo", "RecepcaoEvento", "DistribuicaoDFe"})
                for (const char *uf : ufs)
                    rows.push_back({QLatin1String(doc), QLatin1String(service), QLatin1String(uf), 1, QStringLiteral("moNormal"),
                                    sefaz.url(QStringLiteral("/%1/%2/%3").arg(QLatin1String(doc), QLatin1String(uf), QLatin1String(service))).toString()});
        servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(rows);
        return true;
    }

    // A component of the company of that CNPJ and state, with the client certificate of the PKI.
    template <typename Componente>
    std::unique_ptr<Componente> componente(const QString &cnpj, const QString &uf) const
    {
        auto c = std::make_unique<Componente>();
        c->CNPJ = cnpj;
        c->UF = uf;
        c->Ambiente = 1;
        c->CaminhoCertificado = pki.clientPkcs12;
        c->SenhaCertificado = kSenha;
        c->CertificadosConfiaveis = pki.caPem;
        c->TimeoutSegundos = 5;
        c->Servidores = servidores;
        return c;
    }

    standins::SefazStandin sefaz;
    std::shared_ptr<fiscal::TabelaServidoresSefaz> servidores;

private:
    static inline QTemporaryDir *pasta = nullptr;
    static inline TestPki pki;
    static inline bool pkiOk = false;
};

} // namespace korva::test
