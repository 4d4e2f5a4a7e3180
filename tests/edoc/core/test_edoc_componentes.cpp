/*
 * Checks how the NFe and CTe components get their settings from two sources, an ini file in the
 * host folder and rows in the database. Each test runs on a fixture that seeds two companies with
 * different values and points the host folder at a fresh temporary directory. A test writes an ini
 * file there when it needs one, creates a component for a company code, and compares its fields
 * with the seeded rows. Creating a component also loads that company into the shared settings read
 * through ParametrosEdocAtuais, so the order of loads matters.
 */
#include "edoc/core/EdocComponentes.h"
#include "platform/core/ModuleSettings.h"
#include "platform/fiscal/Certificate.h"
#include "tests/shell/ModuleFixture.h"
#include "tests/support/Pkcs12.h"

#include <QFile>
#include <QTemporaryDir>

using namespace korva::edoc;
using namespace korva::globals;
using namespace korva::forms;
using namespace korva::entry_invoice;
using namespace korva::shell;

using namespace korva;

namespace {

class EdocComponentesTest : public test::ModuleFixture
{
protected:
    // The base SetUp has to run first, because the statements after it already use the inherited
    // host.
    void SetUp() override
    {
        test::ModuleFixture::SetUp();
        DBSync(nullptr, host, nullptr);
        core::ModuleSettings::setHostFolder(dir.path());
        for (int empresa : {1, 2})
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (:E, 'Empresa', :C, :U)"),
                          db::Params{{QStringLiteral("E"), empresa},
                                     {QStringLiteral("C"), empresa == 1 ? QStringLiteral("12345678000195") : QStringLiteral("98765432000198")},
                                     {QStringLiteral("U"), empresa == 1 ? QStringLiteral("MS") : QStringLiteral("GO")}});
        // Only MS gets a time zone row; GO is left out so that a state without one can be tested.
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, FUSO_HORARIO) VALUES ('MS', '-04:00')"));
        certificate = dir.filePath(QStringLiteral("empresa1.pfx"));
        // The path is stored here but no certificate file exists yet; a test that reads the
        // certificate has to write it first. The logo is an empty string for company 1, while
        // company 2 has a logo and no certificate.
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO, MENSAGEIRO, ARQUIVO_LOGO) "
                                     "VALUES (1, :C, 'Cert.Senha1', 'M', '')"),
                      db::Params{{QStringLiteral("C"), certificate}});
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, ARQUIVO_LOGO) VALUES (2, 'N', '/logos/goias.png')"));
    }
    void TearDown() override
    {
        // The host folder is a static setting and would outlast this fixture, whose temporary
        // directory is deleted when dir is destroyed after TearDown.
        core::ModuleSettings::setHostFolder(QString());
        test::ModuleFixture::TearDown();
    }
    void writeConfig(const char *file, const char *content)
    {
        // The destructor of f flushes and closes the file on return, so the content is on disk
        // before the component reads it.
        QFile f(dir.filePath(QLatin1String(file)));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }

    QTemporaryDir dir;
    QString certificate;
};

TEST_F(EdocComponentesTest, WithoutTheSettingsFileTheComponentIsLeftAsItIs)
{
    const auto nfe = CriarComponenteNFe(1);
    EXPECT_TRUE(nfe->CNPJ.isEmpty());
    EXPECT_TRUE(nfe->CaminhoCertificado.isEmpty());
    EXPECT_TRUE(nfe->ConfigFile().isEmpty());
    EXPECT_EQ(ParametrosEdocAtuais().CNPJ, QStringLiteral("12345678000195")); // loaded all the same
}

// The web services' addresses come from the settings table, with or without the settings file.
TEST_F(EdocComponentesTest, TheServicesAddressesComeFromTheSettingsTable)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.SERVIDORES_SEFAZ (ID_SERVIDOR_SEFAZ, DOCUMENTO, SERVICO, UF, AMBIENTE, MODO, ENDERECO) "
                                 "VALUES (1, 'NFe', 'StatusServico', 'MS', 2, 'moNormal', 'https://homologacao.invalid/status')"));
    const auto nfe = CriarComponenteNFe(1);
    ASSERT_TRUE(nfe->Servidores);
    EXPECT_EQ(nfe->Servidores->endereco(QStringLiteral("NFe"), fiscal::ServicoSefaz::StatusServico, QStringLiteral("MS"), 2, QStringLiteral("moNormal")),
              QStringLiteral("https://homologacao.invalid/status"));
    // Same key except for environment 1 instead of 2: the lookup returns an empty address and does
    // not fall back to the other environment's row.
    EXPECT_TRUE(nfe->Servidores->endereco(QStringLiteral("NFe"), fiscal::ServicoSefaz::StatusServico, QStringLiteral("MS"), 1, QStringLiteral("moNormal"))
                    .isEmpty());
}

TEST_F(EdocComponentesTest, SettingsFileThenTheCompanysValues)
{
    // CNPJ and UF are also in the company's row and get replaced, so SP becomes MS. Ambiente and
    // DiretorioTemplates keep the file's values.
    writeConfig("nfeConfig.ini", "[Geral]\nCNPJ=00000000000000\nUF=SP\nAmbiente=0\nDiretorioTemplates=/opt/templates\n"
                                 "[Impressao]\nLogotipoEmitente=/logos/do_arquivo.png\n");
    ASSERT_TRUE(test::writeCertificate(certificate, QStringLiteral("Cert.Senha1"), 400));
    const auto nfe = CriarComponenteNFe(1);
    EXPECT_FALSE(nfe->AtualizarArquivoServidores);
    EXPECT_EQ(nfe->CNPJ, QStringLiteral("12345678000195"));
    EXPECT_EQ(nfe->UF, QStringLiteral("MS"));
    EXPECT_EQ(nfe->Ambiente, 0);
    EXPECT_EQ(nfe->DiretorioTemplates, QStringLiteral("/opt/templates"));
    EXPECT_EQ(nfe->DanfeSettings.LogotipoEmitente, QStringLiteral("/logos/do_arquivo.png")); // empty logo setting keeps the file's
    const QDateTime expiry = nfe->GetVencimentoCertificado();
    // daysTo counts calendar dates, so a midnight passing or a time zone shift may move the result
    // by one day.
    EXPECT_NEAR(QDateTime::currentDateTime().daysTo(expiry), 400, 1);
    // A wrong password and a missing file say so.
    nfe->SenhaCertificado = QStringLiteral("errada");
    try {
        nfe->GetVencimentoCertificado();
        ADD_FAILURE();
    } catch (const fiscal::CertificateError &e) {
        EXPECT_STREQ(e.what(), "Senha do certificado digital incorreta.");
    }
    nfe->CaminhoCertificado = dir.filePath(QStringLiteral("nao_existe.pfx"));
    EXPECT_THROW(nfe->GetVencimentoCertificado(), fiscal::CertificateError);
}

TEST_F(EdocComponentesTest, EachCreationReloadsItsCompany)
{
    writeConfig("cteConfig.ini", "[Geral]\nModoOperacao=moNormal\n");
    const auto first = CriarComponenteCTe(1);
    const auto second = CriarComponenteCTe(2);
    // Checked after company 2 was loaded, which shows that the first component keeps its own
    // values when the shared settings change.
    EXPECT_EQ(first->CNPJ, QStringLiteral("12345678000195"));
    EXPECT_EQ(second->CNPJ, QStringLiteral("98765432000198"));
    EXPECT_EQ(second->DacteSettings.LogotipoEmitente, QStringLiteral("/logos/goias.png"));
    // A company without parameters empties the settings.
    CarregarParametrosEdoc(3);
    EXPECT_TRUE(ParametrosEdocAtuais().CNPJ.isEmpty());
    EXPECT_TRUE(ParametrosEdocAtuais().Mensageiro.isEmpty());
}

TEST_F(EdocComponentesTest, MessengerAndTimeZone)
{
    CarregarParametrosEdoc(2);
    // Company 2 is the loaded one, so the answer for company 1 cannot come from the shared
    // settings.
    EXPECT_EQ(RetornaMensageiro(1), QStringLiteral("M"));
    EXPECT_EQ(ParametrosEdocAtuais().Mensageiro, QStringLiteral("N")); // untouched
    EXPECT_EQ(RetornaFusoHorario(QStringLiteral("MS")), QStringLiteral("-04:00"));
    EXPECT_TRUE(RetornaFusoHorario(QStringLiteral("GO")).isEmpty());
}

// The certificate password and the rest of the company's settings do not outlive the module.
TEST_F(EdocComponentesTest, TheNextLoadStartsWithoutThePreviousCompanysSettings)
{
    CarregarParametrosEdoc(1);
    // These preconditions stop the test if nothing was loaded, since the empty fields checked
    // later would then prove nothing.
    ASSERT_EQ(ParametrosEdocAtuais().SenhaCertificado, QStringLiteral("Cert.Senha1"));
    ASSERT_EQ(ParametrosEdocAtuais().Mensageiro, QStringLiteral("M"));
    LibExit();
    shell::unload();
    shell::load();
    // The reference is taken only after the reload, so it refers to the settings of the new load.
    const TParametrosEdoc &s = ParametrosEdocAtuais();
    EXPECT_TRUE(s.SenhaCertificado.isEmpty());
    EXPECT_TRUE(s.CaminhoCertificado.isEmpty());
    EXPECT_TRUE(s.CNPJ.isEmpty());
    EXPECT_TRUE(s.UF.isEmpty());
    EXPECT_TRUE(s.Mensageiro.isEmpty());
    EXPECT_TRUE(s.ArquivoLogo.isEmpty());
}

} // namespace
