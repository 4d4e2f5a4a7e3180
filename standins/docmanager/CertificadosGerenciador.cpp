/*
 * Makes one signing certificate and its issuing authority on first demand and keeps both in a
 * single static holder for the rest of the process. Either public function may be called first,
 * because both lock the holder and create the authority if it is still missing.
 */
#include "standins/docmanager/CertificadosGerenciador.h"

#include "platform/fiscal/Certificate.h"
#include "standins/kit/LoopbackTls.h"

#include <QTemporaryFile>

#include <mutex>
#include <optional>

namespace korva::standins::gerenciador {

namespace {

struct Cofre
{
    std::mutex trava;
    LoopbackTls autoridade;
    std::optional<fiscal::Certificate> certificado;
};

Cofre &cofre()
{
    static Cofre c;
    return c;
}

// The caller must already hold `trava`, since the test and the assignment are separate steps.
LoopbackTls &autoridade(Cofre &c)
{
    if (c.autoridade.isNull())
        c.autoridade = makeLoopbackTls(QByteArrayLiteral("AC DO GERENCIADOR DE DOCUMENTOS"), 3650);
    return c.autoridade;
}

} // namespace

fiscal::Certificate certificadoDaEmpresa(const QString &)
{
    Cofre &c = cofre();
    const std::lock_guard<std::mutex> guard(c.trava);
    if (c.certificado)
        return *c.certificado;
    const QString senha = QStringLiteral("gerenciador");
    const QByteArray p12 = autoridade(c).clientPkcs12(QByteArrayLiteral("GERENCIADOR DE DOCUMENTOS DE TESTE"), senha);
    QTemporaryFile arquivo;
    // Flushed because `load` reads the file by its name, not through this object.
    if (p12.isEmpty() || !arquivo.open() || arquivo.write(p12) != p12.size() || !arquivo.flush())
        throw fiscal::CertificateError(QStringLiteral("O gerenciador não conseguiu preparar o certificado de assinatura."));
    // Stored only once loading succeeds, so after a throw the next call tries again.
    c.certificado = fiscal::Certificate::load(arquivo.fileName(), senha);
    return *c.certificado;
}

QByteArray autoridadeDosCertificados()
{
    Cofre &c = cofre();
    const std::lock_guard<std::mutex> guard(c.trava);
    return autoridade(c).authorityPem;
}

} // namespace korva::standins::gerenciador
