// The private copy an attachment is opened through: the stored name reduced to a safe last name, a folder
// of the owner's alone, a file never executable and never written through, programs refused, and the
// viewer of the test in place of the desktop's.
#include "globals/AnexoTemporario.h"
#include "globals/ErroRotina.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace korva::globals;

namespace {

// Puts a recorder in place of the viewer: each path handed over lands in abertos, and abre is the
// answer the viewer gives.
class AnexoTemporario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda holds this fixture's address, so TearDown must put the previous viewer back
        // before the fixture is gone.
        anterior = SetVisualizadorArquivo([this](const QString &caminho) {
            abertos << caminho;
            return abre;
        });
    }
    void TearDown() override { SetVisualizadorArquivo(anterior); }

    VisualizadorArquivo anterior;
    QStringList abertos;
    // Read at each call, so a test can change the answer after SetUp.
    bool abre = true;
};

// Covers both kinds of path separator, names made of dots alone, leading and trailing dots,
// control characters and accented letters.
TEST_F(AnexoTemporario, TheStoredNameGivesOnlyASafeLastName)
{
    const struct
    {
        const char *armazenado;
        const char *copia;
    } casos[] = {
        {"nota fiscal (1).pdf", "nota fiscal (1).pdf"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\x\\..\\boleto.pdf", "boleto.pdf"},
        {"/tmp/evil/../relatorio.xlsx", "relatorio.xlsx"},
        {"..", "anexo"},
        {".bashrc", "bashrc"},
        {"a\nb\tc.txt", "a_b_c.txt"},
        {"pedido.pdf. . ", "pedido.pdf"},
        {"", "anexo"},
        {"recibo-março.png", "recibo-março.png"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.armazenado);
        EXPECT_EQ(NomeSeguroAnexo(QString::fromUtf8(c.armazenado)), QString::fromUtf8(c.copia));
    }
    // 300 letters plus ".pdf" make 304 characters; the cut to 120 is taken from the stem, leaving
    // 116 letters and the extension.
    EXPECT_EQ(NomeSeguroAnexo(QString(300, QLatin1Char('a')) + QStringLiteral(".pdf")).size(), 120);
    EXPECT_TRUE(NomeSeguroAnexo(QString(300, QLatin1Char('a')) + QStringLiteral(".pdf")).endsWith(QStringLiteral(".pdf")));
}

TEST_F(AnexoTemporario, TheCopyIsPrivateNotExecutableAndOpenedByTheViewer)
{
    const QByteArray conteudo("%PDF-1.4 conteúdo do anexo");
    const QString caminho = AbreAnexoTemporario(QStringLiteral("../../nota.pdf"), conteudo);
    // Fatal on purpose: it proves one single opening with the returned path, which all later
    // checks build on.
    ASSERT_EQ(abertos, QStringList{caminho});
    const QFileInfo arquivo(caminho);
    EXPECT_EQ(arquivo.fileName(), QStringLiteral("nota.pdf"));
    EXPECT_TRUE(arquivo.dir().dirName().startsWith(QStringLiteral("korva-anexo-")));
    // cleanPath resolves the ".." in the text, so this compares the folder's parent with the
    // temporary directory.
    EXPECT_EQ(QDir::cleanPath(arquivo.dir().absolutePath() + QStringLiteral("/..")), QDir::cleanPath(QDir::tempPath()));
    // The mask leaves out the owner's read and write bits, the only ones the copy may have.
    EXPECT_EQ(arquivo.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QFileInfo pasta(arquivo.absolutePath());
    EXPECT_EQ(pasta.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares bytes, so the two-byte "ú" also shows that no text conversion took place.
    EXPECT_EQ(f.readAll(), conteudo);
    // The same name again: a new folder, the first copy untouched.
    const QString outro = AbreAnexoTemporario(QStringLiteral("nota.pdf"), QByteArray("outro"));
    EXPECT_NE(QFileInfo(outro).absolutePath(), arquivo.absolutePath());
    EXPECT_EQ(QFileInfo(caminho).size(), conteudo.size());
}

TEST_F(AnexoTemporario, ProgramsAreRefusedAndNothingIsWritten)
{
    // The check has to see the name as it will be written: "programa.exe. " ends in .exe once the
    // trailing dot and space are dropped, and "x/../../run.bat" becomes run.bat. Case does not
    // matter, as in "instalar.SH".
    for (const char *nome : {"setup.exe", "instalar.SH", "atalho.desktop", "macro.js", "x/../../run.bat", "programa.exe. "}) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(AnexoExecutavel(QString::fromLatin1(nome)));
        EXPECT_THROW(AbreAnexoTemporario(QString::fromLatin1(nome), QByteArray("MZ")), ErroRotina);
    }
    // The refusal comes before the viewer is called.
    EXPECT_TRUE(abertos.isEmpty());
    // A name with no extension counts as a document.
    for (const char *nome : {"nota.pdf", "foto.JPG", "planilha.xlsx", "sem_tipo"})
        EXPECT_FALSE(AnexoExecutavel(QString::fromLatin1(nome))) << nome;
}

TEST_F(AnexoTemporario, AViewerThatCannotOpenIsReported)
{
    abre = false;
    try {
        AbreAnexoTemporario(QStringLiteral("nota.pdf"), QByteArray("x"));
        // Reached only when the call returns normally, which would hide the viewer's refusal from
        // the user.
        ADD_FAILURE() << "no error";
    } catch (const ErroRotina &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível abrir o anexo \"nota.pdf\"."));
    }
}

} // namespace
