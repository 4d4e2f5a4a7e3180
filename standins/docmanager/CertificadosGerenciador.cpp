#include "standins/docmanager/CertificadosGerenciador.h"

#include "platform/fiscal/Certificate.h"
#include "standins/kit/LoopbackTls.h"

#include <QHash>
#include <QTemporaryFile>

#include <mutex>

namespace korva::standins::gerenciador {

namespace {

struct Cofre
{
    std::mutex trava;
    LoopbackTls autoridade;
    QHash<QString, fiscal::Certificate> porCnpj;
};

Cofre &cofre()
{
    static Cofre c;
    return c;
}

LoopbackTls &autoridade(Cofre &c)
{
    if (c.autoridade.isNull())
        c.autoridade = makeLoopbackTls(QByteArrayLiteral("AC DO GERENCIADOR DE DOCUMENTOS"), 3650);
    return c.autoridade;
}

} // namespace

fiscal::Certificate certificadoDaEmpresa(const QString &cnpj)
{
    Cofre &c = cofre();
    const std::lock_guard<std::mutex> guard(c.trava);
    if (const auto it = c.porCnpj.constFind(cnpj); it != c.porCnpj.cend())
        return *it;
    const QString senha = QStringLiteral("gerenciador");
    const QByteArray p12 = autoridade(c).clientPkcs12(QByteArrayLiteral("EMPRESA DO GERENCIADOR:") + cnpj.toLatin1(), senha);
    QTemporaryFile arquivo;
    if (p12.isEmpty() || !arquivo.open() || arquivo.write(p12) != p12.size() || !arquivo.flush())
        throw fiscal::CertificateError(QStringLiteral("O gerenciador não conseguiu preparar o certificado da empresa %1.").arg(cnpj));
    const fiscal::Certificate certificado = fiscal::Certificate::load(arquivo.fileName(), senha);
    c.porCnpj.insert(cnpj, certificado);
    return certificado;
}

QByteArray autoridadeDosCertificados()
{
    Cofre &c = cofre();
    const std::lock_guard<std::mutex> guard(c.trava);
    return autoridade(c).authorityPem;
}

} // namespace korva::standins::gerenciador
