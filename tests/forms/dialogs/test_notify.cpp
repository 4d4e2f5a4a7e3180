#include "tests/forms/dialogs/DialogsFixture.h"

#include "globals/NotifyCore.h"
#include "forms/dialogs/U_Notify.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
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

// The composer's two look-ups through the window: the address button lists the current entity's addresses
// of the other types (a financial process: not its "FI" ones) with their type names and appends the chosen
// one to the row's cell after a ";"; the subject button lists the process's templates and puts the chosen
// subject in place of the typed one and its message below what was typed. Cancelling either changes nothing.
TEST_F(NotifyTest, TheAddressAndTemplateButtonsFillTheComposer)
{
    const char *sqls[] = {
        "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'ACOUGUE CENTRAL', 1)",
        "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (51, 702, 'CASA DE CARNES', 1)",
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 50, 'FI', 'financeiro@acougue.com.br')",
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (2, 50, 'CP', 'compras@acougue.com.br')",
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (3, 50, 'EX', 'export@acougue.com.br')",
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (4, 50, 'ZZ', 'arquivos@acougue.com.br')",
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (5, 51, 'PE', 'joao@casadecarnes.com.br')",
        "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES (7, 'Boleto em aberto', 'Segue o boleto.', 1)",
        "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES (8, 'Pedido de compra', 'Segue o pedido.', 2)",
    };
    for (const char *sql : sqls)
        host->execute(QString::fromUtf8(sql));
    std::map<QString, std::shared_ptr<TEntidade>> entidades;
    for (int id : {50, 51}) {
        auto e = std::make_shared<TEntidade>();
        e->idEntidade = id;
        entidades[QString::number(id)] = e;
    }
    TF_Notify w;
    w.gerenciarNotificacoes(1, QStringLiteral("KORVA_FIN.TITULO_RECEBER"), entidades, 1, false);
    w.show();
    auto *email = w.findChild<QToolButton *>(QStringLiteral("B_Email"));
    auto *assunto = w.findChild<QToolButton *>(QStringLiteral("B_Assunto"));
    ASSERT_NE(email, nullptr);
    ASSERT_NE(assunto, nullptr);
    dataset::MemoryDataSet &grade = *w.Q_Destinatario;
    ASSERT_TRUE(grade.Locate(QStringLiteral("ID_ENTIDADE"), 50.0));
    EXPECT_EQ(grade.FieldByName(QStringLiteral("EMAIL")).AsString(), QStringLiteral("financeiro@acougue.com.br"));

    // What a look-up listed: its column titles, then each row's cells joined by "|".
    auto escolhe = [this](int linha, QStringList *listado) {
        onModal([linha, listado](QWidget *m) {
            auto *p = qobject_cast<TF_PesquisaGlobal2 *>(m);
            ASSERT_NE(p, nullptr);
            dataset::Query &q = *p->Query;
            QStringList titulos;
            for (int i = 0; i < q.FieldCount(); ++i)
                titulos << q.Fields(i).FieldName();
            *listado << titulos.join(QLatin1Char('|'));
            QStringList ordenadas;
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList c;
                for (int i = 0; i < q.FieldCount(); ++i)
                    c << q.Fields(i).AsString();
                ordenadas << c.join(QLatin1Char('|'));
            }
            ordenadas.sort();
            *listado << ordenadas;
            if (linha < 0) {
                p->B_Cancela->click();
                return;
            }
            for (q.First(); !q.Eof(); q.Next())
                if (ordenadas.value(linha).startsWith(q.Fields(0).AsString() + QLatin1Char('|')))
                    break;
            p->B_OK->click();
        });
    };

    QStringList listado;
    escolhe(0, &listado); // arquivos@... (sorted first)
    email->click();
    EXPECT_EQ(listado, (QStringList{QStringLiteral("Email|Tipo de Email"), QStringLiteral("arquivos@acougue.com.br|Transferencia de Arquivos"),
                                    QStringLiteral("compras@acougue.com.br|Compras"), QStringLiteral("export@acougue.com.br|Exportação")}));
    EXPECT_EQ(grade.FieldByName(QStringLiteral("EMAIL")).AsString(), QStringLiteral("financeiro@acougue.com.br;arquivos@acougue.com.br"));
    listado.clear();
    escolhe(-1, &listado);
    email->click();
    EXPECT_EQ(grade.FieldByName(QStringLiteral("EMAIL")).AsString(), QStringLiteral("financeiro@acougue.com.br;arquivos@acougue.com.br"));

    // The other entity has no address of the process's type: its cell starts with the chosen one alone.
    ASSERT_TRUE(grade.Locate(QStringLiteral("ID_ENTIDADE"), 51.0));
    EXPECT_EQ(grade.FieldByName(QStringLiteral("EMAIL")).AsString(), QString());
    listado.clear();
    escolhe(0, &listado);
    email->click();
    EXPECT_EQ(listado, (QStringList{QStringLiteral("Email|Tipo de Email"), QStringLiteral("joao@casadecarnes.com.br|Pessoal")}));
    EXPECT_EQ(grade.FieldByName(QStringLiteral("EMAIL")).AsString(), QStringLiteral("joao@casadecarnes.com.br"));

    w.edAssunto->setText(QStringLiteral("Assunto digitado"));
    w.mmMensagem->setPlainText(QStringLiteral("Prezado cliente,"));
    listado.clear();
    escolhe(-1, &listado);
    assunto->click();
    EXPECT_EQ(w.edAssunto->text(), QStringLiteral("Assunto digitado"));
    EXPECT_EQ(w.mmMensagem->toPlainText(), QStringLiteral("Prezado cliente,"));
    listado.clear();
    escolhe(0, &listado);
    assunto->click();
    EXPECT_EQ(listado, (QStringList{QString::fromUtf8("Código|Assunto|Mensagem"), QStringLiteral("7|Boleto em aberto|Segue o boleto.")}));
    EXPECT_EQ(w.edAssunto->text(), QStringLiteral("Boleto em aberto"));
    EXPECT_EQ(w.mmMensagem->toPlainText(), QStringLiteral("Prezado cliente,\nSegue o boleto."));
    EXPECT_EQ(modalsSeen, 5);
}

} // namespace
} // namespace korva::test
