#include "tests/forms/dialogs/DialogsFixture.h"

#include "globals/NotifyCore.h"
#include "forms/dialogs/U_Notify.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korva::globals;
using namespace korva::forms;
using namespace korva::shell;

namespace korva::test {
namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, int bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
    return path;
}

TNotificacoes notificacao(const QVariant &entidade, const QString &destinatario)
{
    TNotificacoes n;
    n.chave = entidade;
    n.tabela = QStringLiteral("KORVA_FIN.TITULO_RECEBER");
    n.remetente = QStringLiteral("cobranca@frigorifico.com.br");
    n.destinatario = destinatario;
    n.assunto = QStringLiteral("Boleto <empresa_cnpj>");
    n.mensagem = QStringLiteral("Prezado <NOME>, segue: <LISTA_ANEXO>.");
    n.nome = QStringLiteral("Cliente");
    n.codigoEmpresa = 1;
    n.idProcesso = 1;
    n.Entidade->idEntidade = entidade;
    n.Entidade->adicionarTag(QStringLiteral("<EMPRESA_CNPJ>"), QStringLiteral("12.345.678/0001-95"));
    n.Entidade->adicionarTag(QStringLiteral("<NOME>"), QStringLiteral("Açougue <APELIDO>"));
    n.Entidade->adicionarTag(QStringLiteral("<APELIDO>"), QStringLiteral("Central"));
    n.Entidade->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
    return n;
}

class NotifyTest : public DialogsFixture
{
protected:
    QTemporaryDir dir;
};

TEST_F(NotifyTest, NotificarWritesRowsWithTagsReplacedAndTheEntitysAttachments)
{
    const QString boleto = writeFile(dir, QStringLiteral("boleto.pdf"), 10);
    const QString nota = writeFile(dir, QStringLiteral("nota.xml"), 20);
    const QString alheio = writeFile(dir, QStringLiteral("outro.pdf"), 5);
    TNotificacoes n = notificacao(7, QStringLiteral("financeiro@cliente.com.br"));
    n.ListaAnexos.push_back(TAnexo{QStringLiteral("boleto.pdf"), boleto, QString(), 0});
    n.ListaAnexos.push_back(TAnexo{QStringLiteral("nota.xml"), nota, QString(), 7});
    n.ListaAnexos.push_back(TAnexo{QStringLiteral("outro.pdf"), alheio, QString(), 8});
    EXPECT_TRUE(korva::globals::notificar(*host, {n}));

    const db::ResultSet r = host->query(QStringLiteral("SELECT ASSUNTO, MENSAGEM, ENVIADO, TIPO, CHAVE, DESTINATARIO, ID_NOTIFICACAO, USUARIO_CRIACAO "
                                                       "FROM KORVA.NOTIFICACAO"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Boleto 12.345.678/0001-95"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Prezado Açougue Central, segue: boleto.pdf; nota.xml."));
    EXPECT_EQ(r.value(0, 2).toInt(), 0);
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("E"));
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("7"));
    EXPECT_EQ(r.value(0, 7).toString(), host->user());
    const db::ResultSet a = host->query(QStringLiteral("SELECT NOME_ARQUIVO, ANEXO FROM KORVA.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = :N "
                                                       "ORDER BY ID_NOTIFICACAO_ANEXO"),
                                        db::Params{{QStringLiteral("N"), r.value(0, 6)}});
    ASSERT_EQ(a.rowCount(), 2);
    EXPECT_EQ(a.value(0, 0).toString(), QStringLiteral("boleto.pdf"));
    EXPECT_EQ(a.value(0, 1).toByteArray(), QByteArray(10, 'x'));
    EXPECT_EQ(a.value(1, 0).toString(), QStringLiteral("nota.xml"));
}

TEST_F(NotifyTest, AFailingNotificationIsNotStoredAndTheResultSaysSo)
{
    TNotificacoes semArquivo = notificacao(1, QStringLiteral("a@cliente.com.br"));
    semArquivo.ListaAnexos.push_back(TAnexo{QStringLiteral("sumiu.pdf"), dir.filePath(QStringLiteral("sumiu.pdf")), QString(), 0});
    TNotificacoes boa = notificacao(2, QStringLiteral("b@cliente.com.br"));
    dialogs->answer(korva::core::mrOk);
    // The failure comes first: a later success must not hide it.
    EXPECT_FALSE(korva::globals::notificar(*host, {semArquivo, boa}));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_TRUE(dialogs->shown()[0].text.startsWith(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ")));
    EXPECT_EQ(dialogs->shown()[0].type, korva::core::mtError);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT CHAVE FROM KORVA.NOTIFICACAO")).toString(), QStringLiteral("2"));
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO")).toInt(), 0);
    EXPECT_FALSE(korva::globals::notificar(*host, {}));
}

// Inside the caller's transaction the composer cannot roll back on its own: a missing attachment must
// still leave no notification behind once the caller commits.
TEST_F(NotifyTest, InsideTheCallersTransactionANotificationIsNeverStoredWithoutItsAttachment)
{
    TNotificacoes semArquivo = notificacao(1, QStringLiteral("a@cliente.com.br"));
    semArquivo.ListaAnexos.push_back(TAnexo{QStringLiteral("boleto.pdf"), writeFile(dir, QStringLiteral("boleto.pdf"), 10), QString(), 0});
    semArquivo.ListaAnexos.push_back(TAnexo{QStringLiteral("sumiu.pdf"), dir.filePath(QStringLiteral("sumiu.pdf")), QString(), 0});
    dialogs->answer(korva::core::mrOk);
    {
        db::Transaction externa(*host);
        EXPECT_FALSE(korva::globals::notificar(*host, {semArquivo}));
        externa.commit();
    }
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_TRUE(dialogs->shown()[0].text.startsWith(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ")));
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 0);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO")).toInt(), 0);
}

TEST(NotifyRules, ValidarEmail)
{
    const struct
    {
        const char *email;
        bool ok;
    } rows[] = {
        {"a@b.com.br", true}, {"ab@c.de", false}, {"abc@d.ef", true},   {"a@.bcom.br", false}, {"ab.@cd.com", false},
        {".ab@cd.com", false}, {"ab@cd.com.", false}, {"ab@@cd.com", false}, {"abcd@efgh", false},  {"joão@cd.com", false},
        {"ab@cd.com;", false}, {"a b@cd.com", true},  {"a,b@cd.com", true},  {"ab#c@d.com", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.email);
        EXPECT_EQ(korva::globals::validarEmail(QString::fromUtf8(row.email)), row.ok);
    }
}

TEST(NotifyRules, ListCheckStopsAtTheFirstProblem)
{
    TNotificacoes n = notificacao(5, QStringLiteral("a@cliente.com.br;"));
    n.nome = QStringLiteral("Fulano");
    EXPECT_EQ(korva::globals::problemaListaDeEmail({n}), QStringLiteral("Email Inválido para a Entidade: 5 - Fulano!"));
    n.destinatario = QString();
    EXPECT_EQ(korva::globals::problemaListaDeEmail({n}), QStringLiteral("É Necessário informar o Email para a Entidade: 5 - Fulano!"));
    n.mensagem = QStringLiteral("   ");
    EXPECT_EQ(korva::globals::problemaListaDeEmail({n}), QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: 5 - Fulano!"));
    n = notificacao(5, QStringLiteral("a@cliente.com.br;b@cliente.com.br"));
    EXPECT_EQ(korva::globals::problemaListaDeEmail({n}), QString());
}

TEST(NotifyRules, FileSizes)
{
    EXPECT_EQ(korva::globals::tamanhoFormatado(1024), QStringLiteral("1024 bytes"));
    EXPECT_EQ(korva::globals::tamanhoFormatado(1025), QStringLiteral("1 Kb"));
    EXPECT_EQ(korva::globals::tamanhoFormatado(1536), QStringLiteral("1,5 Kb"));
    EXPECT_EQ(korva::globals::tamanhoFormatado(3 * 1048576), QStringLiteral("3 Mb"));
    EXPECT_EQ(korva::globals::getTamanhoArquivoFormatado(QStringLiteral("/nao/existe")), QStringLiteral("-1 bytes"));
}

TEST_F(NotifyTest, SecondFileOfTheSameNameIsRefused)
{
    QDir(dir.path()).mkdir(QStringLiteral("b"));
    const QString a = writeFile(dir, QStringLiteral("Boleto.pdf"), 3);
    const QString b = writeFile(dir, QStringLiteral("b/boleto.PDF"), 3);
    TF_Notify w;
    EXPECT_TRUE(w.adicionarAnexo(a));
    dialogs->answer(korva::core::mrOk, QStringLiteral("ATENÇÃO: O Arquivo \" boleto.PDF\" já foi anexado. Por favor verifique."));
    EXPECT_FALSE(w.adicionarAnexo(b));
    ASSERT_EQ(w.listaAnexos.size(), 1u);
    EXPECT_EQ(w.listaAnexos[0].tamanhoArquivo, QStringLiteral("3 bytes"));
}

} // namespace
} // namespace korva::test
