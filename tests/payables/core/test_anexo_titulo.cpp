/*
 * Checks the files attached to payable titles: the temporary copy, the rule on which names may be
 * opened, the saving of a new attachment and the list an invoice shows. The first two need no
 * database; the rest run on a fixture whose helpers insert attachment rows and turn the invoice
 * query into short texts. Saving goes through a dataset with cached updates: handlers validate on
 * Post, then the row and the file contents are written under one transaction.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/AnexoTitulo.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace korva::payables;
using namespace korva;

namespace {

// A file that cannot be opened gives a marker text, so a missing copy cannot pass for an empty
// one.
QByteArray lido(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
}

TEST(AnexoCopia, APrivateCopyUnderAFixedPattern)
{
    // The size is passed because the bytes hold a NUL; without it QByteArray would stop after the
    // eight characters of "%PDF-1.4".
    const QByteArray conteudo("%PDF-1.4\0\xff\x01 fim", 16);
    const QString a = CopiaTemporariaAnexo(QStringLiteral("../../etc/passwd.pdf"), conteudo);
    const QString b = CopiaTemporariaAnexo(QStringLiteral("C:\\Users\\x\\passwd.PDF"), QByteArray("outro"));
    const QFileInfo ia(a), ib(b);
    EXPECT_NE(a, b); // the same stored name never overwrites another copy
    EXPECT_EQ(ia.absolutePath(), ib.absolutePath());
    EXPECT_TRUE(ia.fileName().startsWith(QLatin1String("anexo-"))) << a.toStdString();
    EXPECT_TRUE(ia.fileName().endsWith(QLatin1String(".pdf"))) << a.toStdString();
    EXPECT_FALSE(a.contains(QLatin1String("passwd")));
    EXPECT_TRUE(ia.absolutePath().startsWith(QDir::tempPath()));
    EXPECT_NE(ia.absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_EQ(lido(a), conteudo);
    EXPECT_EQ(lido(b), QByteArray("outro"));
    const auto outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    EXPECT_EQ(ia.permissions() & outros, QFileDevice::Permissions());
    EXPECT_FALSE(ia.permissions() & QFileDevice::ExeOwner);
    // Only the group and other bits are checked on the directory, as its owner needs the execute
    // bit to enter it.
    EXPECT_EQ(QFileInfo(ia.absolutePath()).permissions() & outros, QFileDevice::Permissions());
    // No usable type, no suffix.
    for (const char *nome : {"LEIAME", "x.p df", "arquivo.", ".oculto"}) {
        // The four names have no dot, a blank inside the suffix, nothing after the dot, and a dot
        // only at the start. Looking for any dot also proves that no bare one is left at the end
        // of the copy's name.
        const QString semTipo = QFileInfo(CopiaTemporariaAnexo(QString::fromLatin1(nome), "x")).fileName();
        EXPECT_FALSE(semTipo.contains(QLatin1Char('.'))) << nome << " " << semTipo.toStdString();
    }
}

TEST(AnexoCopia, ProgramsAreNotHandedToTheDesktop)
{
    const struct
    {
        const char *nome;
        bool abre;
    } casos[] = {{"nota.pdf", true},      {"planilha.xlsx", true}, {"LEIAME", true},       {"setup.EXE", false},
                 {"instala.sh", false},   {"atalho.desktop", false}, {"macro.vbs", false}, {"pasta/nota.pdf.js", false},
                 {"foto.jpeg", true},     {"app.AppImage", false}};
    // The last suffix decides, whatever its case: "pasta/nota.pdf.js" is refused for its js
    // although pdf comes before it. A name without a suffix may be opened.
    for (const auto &k : casos)
        EXPECT_EQ(AnexoPodeSerAberto(QString::fromLatin1(k.nome)), k.abre) << k.nome;
}

class AnexoTest : public test::PayablesFixture
{
protected:
    void anexo(int id, int titulo, const char *nome)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) "
                            "VALUES (:I, :T, 'Documento', :N)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("T"), titulo}, {QStringLiteral("N"), QString::fromLatin1(nome)}});
    }
    // Gives each row as TIPO:ORIGEM:ID_ANEXO, for example "N:Nota Entrada:7". The invoice query is
    // wrapped as a subquery so that the order is fixed here and whole lists can be compared.
    QStringList anexosDaNota(int nota)
    {
        QStringList out;
        const db::ResultSet r = c->query(QStringLiteral("SELECT * FROM (") + SQLNotaEntradaAnexos() + QStringLiteral(") X ORDER BY TIPO, ID_ANEXO"),
                                         {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, QStringLiteral("TIPO")).toString() + QLatin1Char(':') + r.value(i, QStringLiteral("ORIGEM")).toString()
                    + QLatin1Char(':') + r.value(i, QStringLiteral("ID_ANEXO")).toString();
        return out;
    }
};

TEST_F(AnexoTest, TheFileIsStoredWholeAndRequired)
{
    titulo(90, QStringLiteral("A-1"), 100, test::kHoje);
    dataset::Query &t = abreLista(90);
    dataset::Query q;
    dataset::UpdateSQL upd;
    upd.InsertSQL().SetText(SQLInsereAnexo());
    upd.ModifySQL().SetText(SQLAlteraAnexo());
    upd.DeleteSQL().SetText(SQLExcluiAnexo());
    q.SetUpdateObject(&upd);
    q.SetCachedUpdates(true);
    q.SQL().SetText(SQLTituloPagarAnexos());
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(90);
    // The handlers are set before Append, since the insert event belongs to that call and the
    // checks run inside Post.
    q.AfterInsert = [&](dataset::DataSet &) { Q_TituloPagarAnexosAfterInsert(q, t); };
    q.BeforePost = [&](dataset::DataSet &) { Q_TituloPagarAnexosBeforePost(q); };
    q.Open();
    // Returns what the user was shown when Post is aborted, or an empty text when it goes through.
    // Old messages are cleared first so that each result holds only its own refusal.
    auto grava = [&]() -> QString {
        clearMessages();
        try {
            q.Post();
        } catch (const core::EAbort &) {
            return mostrados().join(QLatin1Char('|'));
        }
        return {};
    };
    // The same new row is kept through the refusals and completed field by field. With both fields
    // empty the missing file is reported first, the description only once a file name is set.
    q.Append();
    EXPECT_EQ(grava(), QStringLiteral("error:OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
    q.FieldByName(QStringLiteral("NOME_ARQUIVO")).SetValue(NomeArquivoSemPasta(QStringLiteral("/home/clerk/docs/boleto.pdf")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString(), QStringLiteral("boleto.pdf"));
    EXPECT_EQ(grava(), QStringLiteral("error:OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."));
    q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("Boleto de março"));
    ASSERT_EQ(grava(), QString());

    QTemporaryFile arquivo;
    ASSERT_TRUE(arquivo.open());
    const QByteArray bytes("\x00\x01\xfe\xff binário", 12);
    arquivo.write(bytes);
    // Closing flushes the written bytes, so reading the file by name finds them; the file itself
    // stays until the object is destroyed.
    arquivo.close();
    const QVariant id = q.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).Value();
    {
        // ApplyUpdates comes first, as the contents are stored under the id of the row it inserts;
        // one commit then covers both.
        db::Transaction tx(*c);
        q.ApplyUpdates();
        GravaArquivoAnexo(*c, id, LeArquivoParaAnexo(arquivo.fileName()));
        tx.commit();
    }
    q.CommitUpdates();
    const ArquivoAnexo a = LeArquivoAnexoTitulo(*c, id);
    ASSERT_TRUE(a.existe);
    EXPECT_EQ(a.nome, QStringLiteral("boleto.pdf"));
    EXPECT_EQ(a.conteudo, bytes);
    // A file that cannot be read is refused before anything is written.
    EXPECT_THROW(LeArquivoParaAnexo(QDir::tempPath() + QStringLiteral("/nao-existe-korva.pdf")), core::Exception);
}

TEST_F(AnexoTest, AnInvoiceShowsItsOwnAndItsTitlesAttachments)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (801, 1, 900)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, NOME_ARQUIVO) "
                        "VALUES (7, 801, 'XML', 'nota.xml')"));
    for (int k : {90, 91, 92, 93}) {
        titulo(k, QStringLiteral("T-%1").arg(k), 100, test::kHoje);
        anexo(k * 10, k, "doc.pdf");
    }
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 801 WHERE SEQUENCIAL_TITULO_PAGAR IN (90, 91)"));
    // Title 93 pays a settlement that includes the invoice.
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO) VALUES (5)"));
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (5, 801)"));
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (5, 93)"));
    // N sorts before T, so the invoice's own attachment leads. Titles 90 and 91 come in through
    // their invoice column and 93 through settlement 5; 92 has no tie to the invoice yet, so 920
    // is absent.
    EXPECT_EQ(anexosDaNota(801), (QStringList{QStringLiteral("N:Nota Entrada:7"), QStringLiteral("T:Título - T-90:900"),
                                              QStringLiteral("T:Título - T-91:910"), QStringLiteral("T:Título - T-93:930")}));
    // With instalment rows only their titles count, not those merely pointing at the invoice.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (801, 92, 10)"));
    // Titles 90 and 91 still point at the invoice but give way to 92, the one in the instalment
    // row. Title 93 stays, because the settlement path does not depend on instalments.
    EXPECT_EQ(anexosDaNota(801), (QStringList{QStringLiteral("N:Nota Entrada:7"), QStringLiteral("T:Título - T-92:920"),
                                              QStringLiteral("T:Título - T-93:930")}));
    // Row 7 was inserted without contents, so existe tells that the attachment row was found, not
    // that it holds a file.
    EXPECT_TRUE(LeArquivoAnexoNota(*c, 7).existe);
    EXPECT_FALSE(LeArquivoAnexoNota(*c, 8).existe);
}

} // namespace
