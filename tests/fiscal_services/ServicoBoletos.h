#pragma once

// The boleto web service's stand-in over TLS, with a throw-away authority the client trusts, and the
// installation's settings (environment variables) pointing at its four bases for the test's lifetime.

#include "standins/boletos/BoletosStandin.h"
#include "standins/kit/LoopbackTls.h"
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korva::test {

class ServicoBoletos
{
public:
    static constexpr const char *kToken = "0123456789abcdef0123456789abcdef";
    static constexpr const char *kCnpjSh = "11222333000181";

    // False (with a failure added) when the stand-in cannot listen.
    bool inicia()
    {
        tls = standins::makeLoopbackTls();
        if (tls.isNull() || !pasta.isValid()) {
            ADD_FAILURE() << "sem certificado de teste";
            return false;
        }
        caminhoAc = pasta.filePath(QStringLiteral("ac.pem")).toUtf8();
        QFile f(QString::fromUtf8(caminhoAc));
        if (!f.open(QIODevice::WriteOnly) || f.write(tls.authorityPem) != tls.authorityPem.size()) {
            ADD_FAILURE() << "autoridade não gravada";
            return false;
        }
        f.close();
        servico.setCredenciais(QString::fromLatin1(kCnpjSh), QString::fromLatin1(kToken));
        if (!servico.listen(tls.server())) {
            ADD_FAILURE() << "o serviço de boletos não escuta";
            return false;
        }
        urls[0] = servico.baseBoletos(true).toUtf8();
        urls[1] = servico.baseBoletos(false).toUtf8();
        urls[2] = servico.baseCobranca(true).toUtf8();
        urls[3] = servico.baseCobranca(false).toUtf8();
        const std::pair<const char *, const char *> valores[] = {
            {"KORVA_BOLETOS_URL", urls[0].constData()},
            {"KORVA_BOLETOS_URL_HOMOLOGACAO", urls[1].constData()},
            {"KORVA_BOLETOS_URL_COBRANCA", urls[2].constData()},
            {"KORVA_BOLETOS_URL_COBRANCA_HOMOLOGACAO", urls[3].constData()},
            {"KORVA_BOLETOS_CNPJ_SH", kCnpjSh},
            {"KORVA_BOLETOS_TOKEN", kToken},
            {"KORVA_BOLETOS_CNPJ_CEDENTE_TESTE", "00000000000191"},
            {"KORVA_BOLETOS_AUTORIDADES", caminhoAc.constData()}};
        for (const auto &[nome, valor] : valores)
            env.emplace_back(std::make_unique<ScopedEnv>(nome, valor));
        return true;
    }

    // The requests of that method whose path holds `trecho`.
    QList<standins::RecordedRequest> pedidos(const QByteArray &metodo, const QString &trecho)
    {
        QList<standins::RecordedRequest> out;
        for (const auto &r : servico.http().requests())
            if (r.method == metodo && r.urlPath().contains(trecho))
                out << r;
        return out;
    }

    standins::LoopbackTls tls;
    QTemporaryDir pasta;
    QByteArray urls[4];
    QByteArray caminhoAc;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    standins::BoletosStandin servico;
};

} // namespace korva::test
