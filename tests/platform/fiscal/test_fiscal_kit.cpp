/*
 * Checks three things against real files and real zlib output: opening PKCS#12 certificates,
 * loading component settings from INI files, and inflating Base64 documents. The file-based tests
 * write their input into a temporary directory owned by the fixture, then hand its path to the
 * code under test. Most checks run over tables of named cases, with SCOPED_TRACE adding the case
 * name to a failure. Small helpers turn a thrown error into its message, so refusals can be
 * compared as whole texts. Several tests also look at what is left after a refusal: the settings
 * of the component, or whether a good certificate still opens.
 */
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SpdComponents.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <functional>
#include <memory>

using namespace korva::fiscal;
using namespace korva;

namespace {

// Expected times are built in UTC so they mean the same moment on a machine in any time zone.
QDateTime utc(int y, int m, int d, int h, int min, int s)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// Must return void, because ASSERT_TRUE leaves the function with a plain return. That return ends
// only this helper: after a failed open the failure is recorded, but the calling test goes on. The
// file is flushed and closed when f goes out of scope, so the bytes are on disk before the caller
// opens the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The message of the CertificateError that loading throws, or "" when it loads.
QString loadError(const QString &path, const QString &password)
{
    // Only CertificateError is turned into text. An exception of another type passes through and
    // fails the test, so the error type is checked along with the message.
    try {
        Certificate::load(path, password);
    } catch (const CertificateError &e) {
        return e.message();
    }
    return QString();
}

class CertificateTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty directory,
    // which is removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // Gives a path inside the directory and creates nothing, which is why it can also name a file
    // meant to be missing. Names must be Latin-1, since they are read through QLatin1String.
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

// One certificate to write and what must be read back. The common name goes in as bytes, while the
// subject is expected as decoded text with "/CN=" in front, so a wrong decoding of the accents
// shows up as a difference.
struct ValidCase
{
    const char *name;
    QString password;
    QByteArray commonName;
    QDateTime notBefore;
    QDateTime notAfter;
    QString subject;
};

TEST_F(CertificateTest, AValidFileGivesItsSubjectDatesAndKey)
{
    const ValidCase cases[] = {
        {"plain", QStringLiteral("Cert.Senha1"), "FRIGORIFICO SERRA ALTA:12345678000195", utc(2024, 3, 1, 12, 0, 0),
         utc(2031, 2, 28, 23, 59, 59), QStringLiteral("/CN=FRIGORIFICO SERRA ALTA:12345678000195")},
        // Company names carry accents; the subject must read as text, not as escaped bytes.
        {"accented name and password", QStringLiteral("Açougue-Çã"), "FRIGORÍFICO SÃO JOSÉ LTDA:98765432000198",
         utc(2025, 1, 15, 3, 0, 0), utc(2026, 1, 15, 2, 59, 59), QStringLiteral("/CN=FRIGORÍFICO SÃO JOSÉ LTDA:98765432000198")},
        // After 2049 the expiry is written as a GeneralizedTime.
        {"expiry after 2049", QStringLiteral("x"), "EMPRESA:11222333000181", utc(2049, 12, 31, 0, 0, 0), utc(2055, 6, 30, 18, 30, 0),
         QStringLiteral("/CN=EMPRESA:11222333000181")},
        {"empty password", QString(), "EMPRESA:11222333000181", utc(2024, 3, 1, 0, 0, 0), utc(2027, 3, 1, 0, 0, 0),
         QStringLiteral("/CN=EMPRESA:11222333000181")},
    };
    for (const ValidCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, so each load has to come after the write of its own case.
        const QString path = file("a1.pfx");
        ASSERT_TRUE(test::writePkcs12(path, c.password, c.notBefore, c.notAfter, c.commonName));
        const Certificate cert = Certificate::load(path, c.password);
        EXPECT_EQ(cert.subject(), c.subject);
        // QDateTime compares moments, not clock readings: 23:59:59 UTC equals 20:59:59 in a zone
        // three hours behind. A local time from the certificate can therefore match the UTC value
        // of the table.
        EXPECT_EQ(cert.notBefore(), c.notBefore);
        EXPECT_EQ(cert.notAfter(), c.notAfter);
        // The equality above would hold for a UTC result too, so the promise that the expiry comes
        // in local time needs its own check.
        EXPECT_EQ(cert.notAfter().timeSpec(), Qt::LocalTime);
        // These two are ASSERT and not EXPECT because the pair check below needs both pointers; a
        // null one must stop the test here.
        ASSERT_NE(cert.x509(), nullptr);
        ASSERT_NE(cert.privateKey(), nullptr);
        EXPECT_EQ(X509_check_private_key(cert.x509(), cert.privateKey()), 1); // the key is the certificate's
    }
}

// An expired certificate still opens: its expiry is what the caller checks and warns about.
TEST_F(CertificateTest, AnExpiredCertificateOpensWithItsPastExpiry)
{
    const QString path = file("vencido.pfx");
    ASSERT_TRUE(test::writePkcs12(path, QStringLiteral("s"), utc(2020, 5, 10, 0, 0, 0), utc(2021, 5, 10, 0, 0, 0)));
    const Certificate cert = Certificate::load(path, QStringLiteral("s"));
    EXPECT_EQ(cert.notAfter(), utc(2021, 5, 10, 0, 0, 0));
    EXPECT_LT(cert.notAfter(), QDateTime::currentDateTime());
    EXPECT_NE(cert.privateKey(), nullptr);
}

TEST_F(CertificateTest, WhatCannotBeOpenedSaysWhy)
{
    const QString good = file("bom.pfx");
    ASSERT_TRUE(test::writePkcs12(good, QStringLiteral("Cert.Senha1"), utc(2024, 1, 1, 0, 0, 0), utc(2034, 1, 1, 0, 0, 0)));
    const QByteArray der = test::readFile(good);
    ASSERT_FALSE(der.isEmpty());
    writeFile(file("texto.pfx"), "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    writeFile(file("vazio.pfx"), QByteArray());
    // Half of the bytes, rounded down: the outer DER length still announces the full size, so the
    // structure ends too early. The case is opened with the right password, so the missing bytes
    // are the only reason left for the refusal.
    writeFile(file("metade.pfx"), der.left(der.size() / 2));
    QDir(dir.path()).mkdir(QStringLiteral("pasta.pfx"));

    // PEM text, an empty file and a truncated one share this message, with only the path changing.
    const auto notPkcs12 = [](const QString &p) { return QStringLiteral("O arquivo %1 não é um certificado digital PKCS#12 válido.").arg(p); };
    // Messages are compared whole, path and system text included, so rewording one breaks its row.
    // A path of blanks must give the same message as an empty one, and a password that differs
    // only in case counts as wrong.
    const struct
    {
        const char *name;
        QString path;
        QString password;
        QString message;
    } cases[] = {
        {"wrong password", good, QStringLiteral("errada"), QStringLiteral("Senha do certificado digital incorreta.")},
        {"no password", good, QString(), QStringLiteral("Senha do certificado digital incorreta.")},
        {"password in another case", good, QStringLiteral("cert.senha1"), QStringLiteral("Senha do certificado digital incorreta.")},
        {"missing file", file("nao_existe.pfx"), QStringLiteral("x"),
         QStringLiteral("Não foi possível ler o certificado digital %1: No such file or directory").arg(file("nao_existe.pfx"))},
        {"no path", QString(), QStringLiteral("x"), QStringLiteral("Caminho do certificado digital não informado.")},
        {"blank path", QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("Caminho do certificado digital não informado.")},
        {"folder", file("pasta.pfx"), QStringLiteral("x"),
         QStringLiteral("Não foi possível ler o certificado digital %1: file to open is a directory").arg(file("pasta.pfx"))},
        {"PEM text", file("texto.pfx"), QStringLiteral("x"), notPkcs12(file("texto.pfx"))},
        {"empty file", file("vazio.pfx"), QStringLiteral("x"), notPkcs12(file("vazio.pfx"))},
        {"truncated file", file("metade.pfx"), QStringLiteral("Cert.Senha1"), notPkcs12(file("metade.pfx"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects an empty message, so a file that loads by mistake, giving "", fails here
        // as well.
        EXPECT_EQ(loadError(c.path, c.password), c.message);
    }
    // The good file still opens afterwards (no error left behind in OpenSSL's queue).
    EXPECT_NO_THROW(Certificate::load(good, QStringLiteral("Cert.Senha1")));
}

// --- component settings -------------------------------------------------------------------------------

struct Kind
{
    const char *name;
    // Each call makes a new component, so no setting passes from one use to the next. The object
    // is destroyed through a TspdComponent pointer, which relies on that class having a virtual
    // destructor.
    std::function<std::unique_ptr<TspdComponent>()> make;
    QString configFileName;
};

// Tests that loop over this table cover every row, so a new kind of component joins them by adding
// one here.
const Kind kKinds[] = {
    {"NF-e", [] { return std::make_unique<TspdNFe>(); }, QStringLiteral("nfeConfig.ini")},
    {"CT-e", [] { return std::make_unique<TspdCTe>(); }, QStringLiteral("cteConfig.ini")},
    {"MDF-e", [] { return std::make_unique<TspdMDFe>(); }, QStringLiteral("mdfeConfig.ini")},
    {"NFC-e", [] { return std::make_unique<TspdNFCe>(); }, QStringLiteral("nfceConfig.ini")},
};

class ComponentTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Returns the path so that a file can be written right inside a table of cases. The path comes
    // back even if the write failed, because the assertion in writeFile ends only writeFile.
    QString write(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QLatin1String(name));
        writeFile(path, content);
        return path;
    }
};

TEST_F(ComponentTest, TheConfigFileFillsTheSettingsOfEachKind)
{
    // The values differ from the defaults seen in the tests below: Ambiente 0 against 1, Timeout
    // 15 against 30, Porta 587 against 25, moContingencia against moNormal. A key that the loader
    // skipped would therefore be noticed. The blank in the logo path and the accent in the sender
    // check that values arrive whole and correctly decoded.
    const QString path = write("config.ini", "[Geral]\nCNPJ=12345678000195\nUF=MS\nAmbiente=0\nModoOperacao=moContingencia\n"
                                             "ArquivoServidoresHom=/srv/hom.ini\nArquivoServidoresProd=/srv/prod.ini\n"
                                             "DiretorioEsquemas=/opt/esquemas\nDiretorioTemplates=/opt/modelos\n"
                                             "DiretorioLog=/var/log/fiscal\nDiretorioXml=/dados/xml\n"
                                             "Timeout=15\nCertificadosConfiaveis=/etc/fiscal/ac-sefaz.pem\n"
                                             "[Impressao]\nLogotipoEmitente=/logos/serra alta.png\nModeloRetrato=retrato.rtm\n"
                                             "[Email]\nServidor=smtp.serraalta.com.br\nPorta=587\n"
                                             "Remetente=Frigorífico Serra Alta <nfe@serraalta.com.br>\nUsuario=nfe\nSenha=s3gr3d0\n");
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.name);
        const auto c = k.make();
        EXPECT_EQ(c->ConfigFileName(), k.configFileName);
        c->LoadConfig(path);
        // ConfigFile is the path that was loaded, while ConfigFileName is the kind's own file
        // name. They differ here because one config.ini serves every kind.
        EXPECT_EQ(c->ConfigFile(), path);
        EXPECT_EQ(c->CNPJ, QStringLiteral("12345678000195"));
        EXPECT_EQ(c->UF, QStringLiteral("MS"));
        EXPECT_EQ(c->Ambiente, 0);
        EXPECT_EQ(c->ModoOperacao, QStringLiteral("moContingencia"));
        EXPECT_EQ(c->ArquivoServidoresHom, QStringLiteral("/srv/hom.ini"));
        EXPECT_EQ(c->ArquivoServidoresProd, QStringLiteral("/srv/prod.ini"));
        EXPECT_EQ(c->DiretorioEsquemas, QStringLiteral("/opt/esquemas"));
        EXPECT_EQ(c->DiretorioTemplates, QStringLiteral("/opt/modelos"));
        EXPECT_EQ(c->DiretorioLog, QStringLiteral("/var/log/fiscal"));
        EXPECT_EQ(c->DiretorioXml, QStringLiteral("/dados/xml"));
        EXPECT_EQ(c->TimeoutSegundos, 15);
        EXPECT_EQ(c->CertificadosConfiaveis, QStringLiteral("/etc/fiscal/ac-sefaz.pem"));
        // PrintSettings() reaches the print settings through the base class, whatever the kind.
        // The members behind it have different names, so two of them are checked on concrete types
        // after the loop.
        EXPECT_EQ(c->PrintSettings().LogotipoEmitente, QStringLiteral("/logos/serra alta.png"));
        EXPECT_EQ(c->PrintSettings().ModeloRetrato, QStringLiteral("retrato.rtm"));
        EXPECT_EQ(c->EmailSettings.ServidorSmtp, QStringLiteral("smtp.serraalta.com.br"));
        EXPECT_EQ(c->EmailSettings.Porta, 587);
        EXPECT_EQ(c->EmailSettings.Remetente, QStringLiteral("Frigorífico Serra Alta <nfe@serraalta.com.br>"));
        EXPECT_EQ(c->EmailSettings.Usuario, QStringLiteral("nfe"));
        EXPECT_EQ(c->EmailSettings.Senha, QStringLiteral("s3gr3d0"));
    }
    // Each kind keeps its print settings in its own member.
    TspdCTe cte;
    cte.LoadConfig(path);
    EXPECT_EQ(cte.DacteSettings.LogotipoEmitente, QStringLiteral("/logos/serra alta.png"));
    TspdMDFe mdfe;
    mdfe.LoadConfig(path);
    EXPECT_EQ(mdfe.DAMDFESettings.ModeloRetrato, QStringLiteral("retrato.rtm"));
}

TEST_F(ComponentTest, KeysTheFileDoesNotHaveKeepTheirValues)
{
    const QString path = write("parcial.ini", "[Geral]\nUF=GO\n");
    TspdNFe nfe;
    // Set before loading and absent from the file, so these three must survive. Port 465 is not
    // the default of 25, so a loader that reset missing keys to their defaults would be caught.
    nfe.CNPJ = QStringLiteral("98765432000198");
    nfe.DanfeSettings.LogotipoEmitente = QStringLiteral("/logos/goias.png");
    nfe.EmailSettings.Porta = 465;
    nfe.LoadConfig(path);
    EXPECT_EQ(nfe.UF, QStringLiteral("GO"));
    EXPECT_EQ(nfe.CNPJ, QStringLiteral("98765432000198"));
    EXPECT_EQ(nfe.Ambiente, 1); // homologation unless the file says otherwise
    EXPECT_EQ(nfe.ModoOperacao, QStringLiteral("moNormal"));
    EXPECT_EQ(nfe.DanfeSettings.LogotipoEmitente, QStringLiteral("/logos/goias.png"));
    EXPECT_EQ(nfe.EmailSettings.Porta, 465);
    EXPECT_TRUE(nfe.AtualizarArquivoServidores);
}

// A config file that cannot be read, or whose environment or port is not a valid one, is refused and
// leaves the component as it was: a typo must not send documents to production.
TEST_F(ComponentTest, AnUnreadableOrInvalidConfigIsRefused)
{
    QDir(dir.path()).mkdir(QStringLiteral("pasta.ini"));
    // Building the table already writes the INI files, through the calls to write. nfeConfig.ini
    // is only named and never created, which makes it the missing file.
    const struct
    {
        const char *name;
        QString path;
        QString message;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("nfeConfig.ini")),
         QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(dir.filePath(QStringLiteral("nfeConfig.ini")))},
        {"folder", dir.filePath(QStringLiteral("pasta.ini")),
         QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(dir.filePath(QStringLiteral("pasta.ini")))},
        {"environment not a number", write("amb1.ini", "[Geral]\nCNPJ=1\nAmbiente=homologacao\n"),
         QStringLiteral("Arquivo de configuração %1 inválido: Ambiente deve ser 0 (produção) ou 1 (homologação).")
             .arg(dir.filePath(QStringLiteral("amb1.ini")))},
        {"environment out of range", write("amb2.ini", "[Geral]\nAmbiente=2\n"),
         QStringLiteral("Arquivo de configuração %1 inválido: Ambiente deve ser 0 (produção) ou 1 (homologação).")
             .arg(dir.filePath(QStringLiteral("amb2.ini")))},
        {"port not a number", write("porta1.ini", "[Email]\nPorta=smtp\n"),
         QStringLiteral("Arquivo de configuração %1 inválido: Porta deve ser um número de 1 a 65535.").arg(dir.filePath(QStringLiteral("porta1.ini")))},
        {"port out of range", write("porta2.ini", "[Email]\nPorta=70000\n"),
         QStringLiteral("Arquivo de configuração %1 inválido: Porta deve ser um número de 1 a 65535.").arg(dir.filePath(QStringLiteral("porta2.ini")))},
        // A call to the tax authority must end: no timeout of zero or of hours.
        {"timeout of zero", write("timeout1.ini", "[Geral]\nTimeout=0\n"),
         QStringLiteral("Arquivo de configuração %1 inválido: Timeout deve ser um número de 1 a 120 segundos.").arg(dir.filePath(QStringLiteral("timeout1.ini")))},
        {"timeout too long", write("timeout2.ini", "[Geral]\nTimeout=3600\n"),
         QStringLiteral("Arquivo de configuração %1 inválido: Timeout deve ser um número de 1 a 120 segundos.").arg(dir.filePath(QStringLiteral("timeout2.ini")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new component for each case, so the checks after the refusal see the effect of this
        // file alone.
        TspdNFe nfe;
        nfe.CNPJ = QStringLiteral("98765432000198");
        try {
            nfe.LoadConfig(c.path);
            // Records the failure without leaving the test, so the state checks below and the
            // remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
        // A refused file must not be remembered as the loaded one.
        EXPECT_TRUE(nfe.ConfigFile().isEmpty());
        // The case amb1.ini shows why this matters: it has CNPJ=1 before its bad Ambiente. A
        // loader that assigned values while still reading would leave "1" here, so the file has to
        // be checked in full before any setting changes.
        EXPECT_EQ(nfe.CNPJ, QStringLiteral("98765432000198"));
        EXPECT_EQ(nfe.Ambiente, 1);
        EXPECT_EQ(nfe.EmailSettings.Porta, 25);
        EXPECT_EQ(nfe.TimeoutSegundos, 30);
    }
}

TEST_F(ComponentTest, TheCertificateExpiryComesFromTheConfiguredFile)
{
    const QString path = dir.filePath(QStringLiteral("a1.pfx"));
    ASSERT_TRUE(test::writePkcs12(path, QStringLiteral("Cert.Senha1"), utc(2024, 6, 1, 0, 0, 0), utc(2025, 6, 1, 14, 45, 0)));
    TspdNFe nfe;
    nfe.CaminhoCertificado = path;
    nfe.SenhaCertificado = QStringLiteral("Cert.Senha1");
    EXPECT_EQ(nfe.GetVencimentoCertificado(), utc(2025, 6, 1, 14, 45, 0));
    // Same object and same file, only the password changes. The expiry found a moment ago must not
    // be given again, so the certificate has to be opened with the current password on each call.
    nfe.SenhaCertificado = QStringLiteral("outra");
    EXPECT_THROW(nfe.GetVencimentoCertificado(), CertificateError);
    nfe.CaminhoCertificado.clear();
    EXPECT_THROW(nfe.GetVencimentoCertificado(), CertificateError);
}

// --- compressed documents -----------------------------------------------------------------------------

// `data` deflated with the given zlib window bits: 31 gzip, 15 zlib, -15 raw deflate.
QByteArray deflated(const QByteArray &data, int windowBits)
{
    // Zeroed so that the allocator fields are null, which makes zlib use its own; they must be set
    // before deflateInit2.
    z_stream zs = {};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound is the most that one pass can produce for this size, so a single deflate call
    // with Z_FINISH can complete the stream. It is asked after deflateInit2 because the answer
    // depends on the chosen wrapper. The buffer starts uninitialized, and the resize below cuts
    // off what was not written.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    // The cast is there only for the pointer type: deflate reads its input and does not write to
    // it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    // Runs before the result is judged, so zlib's state is freed whether or not the stream was
    // completed.
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// Ends every line with CR LF, the last and shorter one too: 200 characters become lines of 76, 76
// and 48. Empty input stays empty.
QByteArray withLineBreaks(const QByteArray &base64)
{
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

// The message of the error the decompression throws, or "" when it succeeds.
QString unzipError(const QByteArray &base64)
{
    try {
        TspdComponent::DescompactarXMLZip(base64);
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Kept as UTF-8 bytes with accented letters, so the comparison after inflating is byte by byte and
// shows any change of encoding on the way.
const QByteArray kXml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe><xNome>FRIGORÍFICO SÃO JOSÉ AÇOUGUE LTDA</xNome>"
                                       "<xObs>Peças de carne bovina, 1ª qualidade</xObs></resNFe>")
                            .toUtf8();

TEST(DescompactarXMLZip, GzipAndZlibContentComesBackAsWritten)
{
    const QByteArray gzip = deflated(kXml, 31);
    const QByteArray zlib = deflated(kXml, 15);
    // deflated gives an empty array when it fails. Stopping here keeps a failure of the helper
    // from looking like one of the decompression.
    ASSERT_FALSE(gzip.isEmpty());
    ASSERT_FALSE(zlib.isEmpty());
    const struct
    {
        const char *name;
        QByteArray base64;
    } cases[] = {
        {"gzip", gzip.toBase64()},
        {"zlib", zlib.toBase64()},
        {"gzip with surrounding blanks", "\n  " + gzip.toBase64() + " \t\n"},
        // xs:base64Binary allows whitespace inside the text.
        {"gzip in 76-column lines", withLineBreaks(gzip.toBase64())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TspdComponent::DescompactarXMLZip(c.base64), kXml);
    }
}

TEST(DescompactarXMLZip, BadInputIsAClearError)
{
    const QByteArray gzip = deflated(kXml, 31);
    QByteArray badCrc = gzip;
    // A gzip stream ends with 8 bytes, four of CRC-32 and four of length, so size - 8 is the first
    // CRC byte. XOR with a nonzero value is certain to change it, while the data and the length
    // stay right.
    badCrc[badCrc.size() - 8] = char(badCrc[badCrc.size() - 8] ^ 0x5A); // the CRC-32 of the trailer
    const QString invalid = QStringLiteral("Documento compactado inválido ou incompleto.");
    // The damaged streams are cut or changed before encoding, so their Base64 is well formed and
    // the refusal has to come from inflating. With the trailer missing, the compressed data are
    // complete but the checksum is not there to confirm them, and that too counts as incomplete.
    const struct
    {
        const char *name;
        QByteArray base64;
        QString message;
    } cases[] = {
        {"not Base64", "não é base64!", QStringLiteral("Documento compactado inválido: o texto não está em Base64.")},
        {"Base64 with a stray character", gzip.toBase64().insert(8, '*'), QStringLiteral("Documento compactado inválido: o texto não está em Base64.")},
        {"empty", QByteArray(), invalid},
        {"plain XML, not compressed", kXml.toBase64(), invalid},
        {"raw deflate without header", deflated(kXml, -15).toBase64(), invalid},
        {"cut in half", gzip.left(gzip.size() / 2).toBase64(), invalid},
        {"trailer missing", gzip.left(gzip.size() - 8).toBase64(), invalid},
        {"wrong checksum", badCrc.toBase64(), invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unzipError(c.base64), c.message);
    }
}

// A small text that inflates past 64 MiB is refused before it can fill the memory.
TEST(DescompactarXMLZip, ContentLargerThan64MiBIsRefused)
{
    constexpr qsizetype kLimit = 64 * 1024 * 1024;
    const QByteArray atLimit = deflated(QByteArray(kLimit, ' '), 31).toBase64();
    // The limit itself is allowed: exactly 67,108,864 bytes are read, and one more is refused
    // below.
    EXPECT_EQ(TspdComponent::DescompactarXMLZip(atLimit).size(), kLimit);
    const QByteArray overLimit = deflated(QByteArray(kLimit + 1, ' '), 31).toBase64();
    // Blanks shrink about a thousandfold: 64 MiB becomes some 65 KB of gzip and under 90 KB of
    // Base64. The size of the text received therefore says nothing about the size it inflates to.
    EXPECT_LT(overLimit.size(), 200 * 1024);
    EXPECT_EQ(unzipError(overLimit), QStringLiteral("Documento compactado grande demais."));
}

// Each document of a distribution reply stays under 64 MiB, and all of them together under 128 MiB.
TEST(DescompactarXMLZip, TheDocumentsOfOneReplyHaveABoundTogether)
{
    // 45 MiB is well under the limit for a single document, so when three are refused the cause
    // can only be their sum. The compressed text is made once and repeated in each reply.
    const QByteArray doc = deflated(QByteArray(45 * 1024 * 1024, ' '), 31).toBase64();
    // Builds a reply with the given number of copies, numbered from 1. It holds doc by reference,
    // so it can be used only while doc exists.
    const auto resposta = [&](int documentos) {
        QByteArray r = "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>138</cStat><loteDistDFeInt>";
        for (int i = 0; i < documentos; ++i)
            r += "<docZip NSU=\"" + QByteArray::number(i + 1) + "\" schema=\"procNFe_v4.00.xsd\">" + doc + "</docZip>";
        // fromLatin1 is enough because the markup and the Base64 are plain ASCII.
        return QString::fromLatin1(r + "</loteDistDFeInt></retDistDFeInt>");
    };
    // 90 MiB in two documents are read.
    EXPECT_EQ(LerPaginaDistribuicao(resposta(2)).documentos.size(), 2u);
    // A third makes 135 MiB.
    try {
        LerPaginaDistribuicao(resposta(3));
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error &e) {
        // Compares the bytes of what() with the literal, without going through QString, so both
        // must be in the same encoding for the accented letters to match.
        EXPECT_STREQ(e.what(), "Documentos da distribuição grandes demais: juntos passam de 128 MiB.");
    }
}

} // namespace
