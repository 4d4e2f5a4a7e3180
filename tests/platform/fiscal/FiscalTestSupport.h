#pragma once

// What the fiscal kit's suites share: the national schemas, the command-line checks (xmllint, xmlsec1) and the
// values a document reads through the NF-e binding.

#include "platform/fiscal/SpdComponents.h"
#include "tests/support/AutoridadeDeTeste.h"
#include "tests/support/ChaveDeTeste.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"
#include "tests/support/RelogioDosPares.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace korva::test {

// A suite with the certificates of a test authority (its CA, a TLS server, the company's PKCS#12 under kSenhaPki),
// written once into a temporary folder.
class ComPkiDeTeste : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        pkiOk = writeTestPki(folder->path(), kSenhaPki, pki);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline TestPki pki;
    static inline bool pkiOk = false;
};

// A fiscal component of the fixtures' company (CNPJ 12345678000195, SP, production) with the test PKI's client
// certificate, trusting its CA, with a 5-second timeout.
template <class Componente>
void configuraComponenteDeTeste(Componente &spd, const TestPki &pki)
{
    spd.CNPJ = QStringLiteral("12345678000195");
    spd.UF = QStringLiteral("SP");
    spd.Ambiente = 1;
    spd.CaminhoCertificado = pki.clientPkcs12;
    spd.SenhaCertificado = kSenhaPki;
    spd.CertificadosConfiaveis = pki.caPem;
    spd.TimeoutSegundos = 5;
}

// The stand-in authority on TLS with the test PKI's server certificate, trusting the test CA for the clients'
// certificates, checking every message against the schemas of `esquemas`, with no documents yet, its clock at
// `relogio` (by default the day the tests' documents are received, whatever day the suite runs).
template <class Autoridade>
::testing::AssertionResult iniciaAutoridade(Autoridade &sefaz, const TestPki &pki, const QString &esquemas,
                                            const QDateTime &relogio = recebimentoDosDocumentosDeTeste())
{
    sefaz.setInstante(relogio);
    if (!sefaz.listen(tlsDoServidor(pki)))
        return ::testing::AssertionFailure() << "a autoridade de teste não abriu sua porta";
    sefaz.setCertificadosConfiaveis(readFile(pki.caPem));
    sefaz.setDiretorioEsquemas(esquemas);
    sefaz.carregar({});
    return ::testing::AssertionSuccess();
}

inline QString xsdPath(const char *relative)
{
    return QStringLiteral(KORVA_XSD_DIR "/") + QLatin1String(relative);
}

inline QString tx2Fixture(const char *name)
{
    return QString::fromUtf8(readFile(QStringLiteral(KORVA_FISCAL_FIXTURES "/tx2/") + QLatin1String(name)));
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs a command line and gives its exit code (-1 when it does not finish in 60 s) and its error output.
inline int run(const QString &program, const QStringList &args, QString *errors = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// xmllint --schema over the document: empty when it validates, else xmllint's messages.
inline QString xmllintErrors(const QTemporaryDir &dir, const QByteArray &xml, const char *xsd)
{
    const QString file = dir.filePath(QStringLiteral("xmllint.xml"));
    if (!writeBytes(file, xml))
        return QStringLiteral("não gravou");
    QString errors;
    const int rc = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), xsdPath(xsd), file}, &errors);
    return rc == 0 ? QString() : errors;
}

// xmlsec1 --verify of the signature of the element `elemento` (infNFe, infEvento, infInut; infCte in the CT-e
// namespace) against the CA.
inline bool xmlsec1Verifica(const QTemporaryDir &dir, const QByteArray &xml, const QString &caPem, const char *elemento,
                            const char *ns = "http://www.portalfiscal.inf.br/nfe")
{
    const QString file = dir.filePath(QStringLiteral("xmlsec1.xml"));
    if (!writeBytes(file, xml))
        return false;
    return run(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), caPem, QStringLiteral("--id-attr:Id"),
                                           QStringLiteral("%1:%2").arg(QLatin1String(ns), QLatin1String(elemento)), file}) == 0;
}

// Every value a view offers, by the tag's name in lower case (attributes without "@"), through a binding's walk.
struct ValoresLidos
{
    std::multimap<QString, QString> valores;

    template <class Read>
    void value(const char *tag, Read read)
    {
        const QString text = read();
        if (!text.isEmpty())
            valores.emplace(QString::fromUtf8(tag).remove(QLatin1Char('@')).toLower(), text);
    }

    template <class View, class Walk>
    void element(const char *, const View &child, Walk walk)
    {
        if (child.exists())
            walk();
    }

    bool tem(const QString &tag, const QString &valor) const
    {
        const auto range = valores.equal_range(tag.toLower());
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == valor)
                return true;
        return false;
    }
};

} // namespace korva::test
