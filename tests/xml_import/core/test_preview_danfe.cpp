#include "xml_import/core/PreviewDanfe.h"

#include "platform/core/Messages.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString Chave = QStringLiteral("42260311444777000161550010000012341000012345");

// The stand-in serving the document `Chave` to user "importa" / password "s3nha", and the server as the
// company's parameters would describe it.
class PreviewDanfeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standin = std::make_unique<standins::GerenciadorDocumentosStandin>();
        ASSERT_TRUE(standin->listen());
        standin->setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
        standin->adicionaDocumento(Chave);
        servidor.host = QStringLiteral("127.0.0.1");
        servidor.porta = standin->porta();
        servidor.grupo = QStringLiteral("G1");
        servidor.usuario = QStringLiteral("importa");
        servidor.senha = QStringLiteral("s3nha");
        servidor.cnpj = QStringLiteral("11222333000181");
        servidor.tempoLimiteMs = 5000;
    }
    void TearDown() override
    {
        for (const QString &f : abertos)
            QFile::remove(f);
    }

    // The preview with the viewer replaced by a recorder, under a script that expects `mensagem` (none when
    // empty); the dialogs' texts are checked by the script.
    std::optional<QString> visualiza(const QString &mensagem = {}, const QString &chave = Chave)
    {
        core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        if (!mensagem.isEmpty())
            dialogos.answer(core::mrOk);
        const auto r = visualizaDanfe(servidor, chave, [this](const QString &caminho) {
            abertos << caminho;
            return true;
        });
        EXPECT_EQ(dialogos.pending(), 0);
        if (!mensagem.isEmpty() && !dialogos.shown().empty()) {
            EXPECT_TRUE(dialogos.shown().front().text.contains(mensagem)) << dialogos.shown().front().text.toStdString();
        }
        return r;
    }

    std::unique_ptr<standins::GerenciadorDocumentosStandin> standin;
    ServidorDocumentos servidor;
    QStringList abertos;
};

TEST_F(PreviewDanfeTest, DownloadsTheServersPdfToAPrivateFileAndOpensIt)
{
    const auto caminho = visualiza();
    ASSERT_TRUE(caminho.has_value());
    EXPECT_EQ(abertos, QStringList{*caminho});
    const QFileInfo info(*caminho);
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^danfe-%1-[A-Za-z0-9]{6}\\.pdf$").arg(Chave)).match(info.fileName()).hasMatch()) << info.fileName().toStdString();
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
    QFile f(*caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), standin->pdf(Chave));

    // The printing request, then the download of the address it answered.
    const auto &req = standin->requisicoes();
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].path, "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + Chave.toLatin1() + "&Url=1");
    EXPECT_EQ(req[0].header("encode"), "true");
    EXPECT_EQ(req[0].header("cnpj"), "11222333000181");
    EXPECT_EQ(req[0].header("grupo"), "G1");
    EXPECT_EQ(req[1].path, "/ManagerAPIWeb/arquivos/" + Chave.toLatin1() + ".pdf");
    EXPECT_TRUE(req[1].header("authorization").isEmpty()) << "the credentials go to the printing request only";
}

TEST_F(PreviewDanfeTest, ServerThatIsDownGivesAClearMessage)
{
    standin.reset(); // nothing listens on the port any more
    EXPECT_FALSE(visualiza(QStringLiteral("Não foi possível comunicar com o gerenciador de documentos em 127.0.0.1:%1 ao pedir o endereço do DANFE. "
                                          "Verifique se o serviço está em execução")
                               .arg(servidor.porta))
                     .has_value());
    EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(PreviewDanfeTest, RefusedAnswersOpenNothing)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
        QString mensagem;
        int requisicoes;
    };
    const Caso casos[] = {
        {"wrong password", [this] { servidor.senha = QStringLiteral("outra"); },
         QStringLiteral("recusou o pedido de o endereço do DANFE (HTTP 401)"), 1},
        {"address on another server", [this] { standin->setEnderecoRespondido("http://192.0.2.10/arquivos/x.pdf"); },
         QStringLiteral("não devolveu um endereço válido do DANFE"), 1},
        {"address on another port of the server's host",
         [this] { standin->setEnderecoRespondido(QStringLiteral("http://127.0.0.1:%1/arquivos/x.pdf").arg(servidor.porta + 1).toUtf8()); },
         QStringLiteral("não devolveu um endereço válido do DANFE"), 1},
        {"address with a login of its own",
         [this] { standin->setEnderecoRespondido(QStringLiteral("http://outro:senha@127.0.0.1:%1/arquivos/x.pdf").arg(servidor.porta).toUtf8()); },
         QStringLiteral("não devolveu um endereço válido do DANFE"), 1},
        {"address that is not http", [this] { standin->setEnderecoRespondido("file:///etc/passwd"); },
         QStringLiteral("não devolveu um endereço válido do DANFE"), 1},
        {"a download that is not a PDF", [this] { standin->setConteudoDocumento("#!/bin/sh\necho oi\n"); },
         QStringLiteral("não é um PDF"), 2},
        {"server error", [this] { standin->setStatusForcado(500); }, QStringLiteral("(HTTP 500)"), 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        c.prepara();
        EXPECT_FALSE(visualiza(c.mensagem).has_value());
        EXPECT_TRUE(abertos.isEmpty());
        EXPECT_EQ(standin->requisicoes().size(), c.requisicoes);
    }
}

TEST_F(PreviewDanfeTest, KeyThatIsNotFortyFourDigitsSendsNothing)
{
    EXPECT_FALSE(visualiza(QStringLiteral("A chave de acesso do documento não é válida"), QStringLiteral("4226&Url=0/../x")).has_value());
    EXPECT_TRUE(standin->requisicoes().isEmpty());
}

// The server of the company from its NF-e parameters, on the database.
class ServidorDocumentosTest : public test::BancoNotaEntradaTest
{
};

TEST_F(ServidorDocumentosTest, ParametersOfTheCompanyAndTheFirstMissingOneShown)
{
    test::cadastraEmpresaEEmitente(conn());
    {
        core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        dialogos.answer(core::mrOk, QStringLiteral("Atenção! Host não configurado!"));
        EXPECT_FALSE(servidorDocumentos(1).has_value());
    }
    exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO) VALUES (1, 'docs.local', 8085, 'G1', 'importa')"));
    {
        core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        dialogos.answer(core::mrOk, QStringLiteral("Atenção! Senha não configurada!"));
        EXPECT_FALSE(servidorDocumentos(1).has_value());
    }
    exec(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET XML_SENHA = 's3nha' WHERE CODIGO_EMPRESA = 1"));
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const auto s = servidorDocumentos(1);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(QStringList({s->host, QString::number(s->porta), s->grupo, s->usuario, s->senha, s->cnpj}),
              (QStringList{"docs.local", "8085", "G1", "importa", "s3nha", "11222333000181"}));
}

} // namespace
