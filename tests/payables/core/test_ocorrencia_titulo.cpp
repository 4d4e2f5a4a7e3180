/*
 * Exercises the occurrences recorded against a payable title: first how the complement editor is
 * set up for each type, which needs no database, then adding and deleting through a dataset. The
 * fixture stores five occurrence types and title 80, and abre() wires the business handlers and
 * the insert, update and delete SQL to a cached query. A helper for each operation drives that
 * query and turns a refusal into the text of its messages, so a test compares either "" or the
 * full message. Results are then read back from the tables.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/OcorrenciaTitulo.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

using namespace korva::payables;
using namespace korva;

namespace {

TEST(ComplementoOcorrencia, TheEditFollowsTheType)
{
    using C = ComplementoOcorrencia;
    // Each row gives a type's settings and the editor state expected from them, for a title
    // numbered 1234-1 with bank number BCO-77. The first and third rows differ only in pede:
    // without a complement request the field is disabled and takes ".", with one it is enabled and
    // takes the title's number. The last row covers a type letter with no rule of its own:
    // enabled, no mask, and no value set.
    const struct
    {
        bool pede;
        const char *tipo, *campo;
        bool habilitado;
        C::Cor cor;
        const char *mascara;
        bool define;
        const char *valor;
    } casos[] = {
        {false, "C", "U", false, C::Menu, "", true, "."},
        {true, "D", "", true, C::Janela, "!99/99/0000;0;", false, ""},
        {true, "C", "U", true, C::Janela, "", true, "1234-1"},
        {true, "C", "R", true, C::Janela, "", true, "BCO-77"},
        {true, "C", "G", false, C::Botao, "", true, "."},
        {true, "V", "", false, C::Janela, "", true, "."},
        {true, "X", "", true, C::Janela, "", false, ""},
    };
    for (const auto &k : casos) {
        TipoOcorrencia t;
        t.existe = true;
        t.pedeComplemento = k.pede;
        t.tipoComplemento = QString::fromLatin1(k.tipo);
        t.campoModificacao = QString::fromLatin1(k.campo);
        const C c = ConfiguraComplemento(t, QStringLiteral("1234-1"), QStringLiteral("BCO-77"));
        EXPECT_EQ(c.habilitado, k.habilitado) << k.tipo << k.campo;
        EXPECT_EQ(c.cor, k.cor) << k.tipo << k.campo;
        EXPECT_EQ(c.mascara, QString::fromLatin1(k.mascara)) << k.tipo << k.campo;
        EXPECT_EQ(c.define, k.define) << k.tipo << k.campo;
        EXPECT_EQ(c.valor, QString::fromLatin1(k.valor)) << k.tipo << k.campo;
    }
}

class OcorrenciaTest : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        // Types 2 and 5 are the title-updating ones, aimed at different columns through campo (U
        // and R). Type 3 neither asks for a complement nor updates, which makes it the neutral
        // case. Changing a flag here shifts what both database tests prove.
        const struct
        {
            int id;
            const char *descricao, *tipo, *campo;
            int complemento, atualiza;
            bool permitida;
        } tipos[] = {{1, "Prorrogação", "D", "", 1, 0, true},        {2, "Alteração do número", "C", "U", 1, 1, true},
                     {3, "Aviso", "C", "", 0, 0, true},              {4, "Restrita", "C", "", 0, 0, false},
                     {5, "Número no banco", "C", "R", 1, 1, true}};
        for (const auto &t : tipos) {
            exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, "
                                "COMPLEMENTO, ATUALIZA_TITULO) VALUES (:I, :D, :T, :C, :P, :A)"),
                 {{QStringLiteral("I"), t.id}, {QStringLiteral("D"), QString::fromUtf8(t.descricao)}, {QStringLiteral("T"), QString::fromLatin1(t.tipo)},
                  {QStringLiteral("C"), QString::fromLatin1(t.campo)}, {QStringLiteral("P"), t.complemento}, {QStringLiteral("A"), t.atualiza}});
            // Permission is the presence of a row for the user, so type 4 exists but has none.
            // That lets the tests tell a forbidden type from an unknown one such as 99.
            if (t.permitida)
                exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (:I, :U)"),
                     {{QStringLiteral("I"), t.id}, {QStringLiteral("U"), c->user().toUpper()}});
        }
        titulo(80, QStringLiteral("1234-1"), 500, test::kHoje.addDays(5));
        abreLista(80);
    }
    void TearDown() override
    {
        // The query was given a raw pointer to upd, so it goes first. Left to the destructor,
        // members die in reverse order of declaration and upd would go before the query that
        // points to it.
        ocorrencias.reset();
        upd.reset();
        PayablesFixture::TearDown();
    }
    dataset::Query &abre()
    {
        // Replacing the query before upd keeps the same order on a second call, as exclui() opens
        // the history afresh each time.
        ocorrencias = std::make_unique<dataset::Query>();
        upd = std::make_unique<dataset::UpdateSQL>();
        upd->InsertSQL().SetText(SQLInsereOcorrencia());
        upd->ModifySQL().SetText(SQLAlteraOcorrencia());
        upd->DeleteSQL().SetText(SQLExcluiOcorrencia());
        ocorrencias->SetUpdateObject(upd.get());
        // With cached updates a Post or Delete stays in memory until ApplyUpdates sends it through
        // the SQL of upd. A refusal before that point therefore leaves the table untouched.
        ocorrencias->SetCachedUpdates(true);
        ocorrencias->SQL().SetText(SQLHistoricoOcorrencia());
        ocorrencias->ParamByName(QStringLiteral("sequencial_titulo_pagar")).SetValue(80);
        // These handlers run inside Append, Post and Delete, so an EAbort raised by one surfaces
        // from that call. The first also reads lista, which has to be open by then.
        ocorrencias->AfterInsert = [this](dataset::DataSet &) { Q_HistoricoOcorrenciaAfterInsert(*ocorrencias, *lista); };
        ocorrencias->BeforePost = [this](dataset::DataSet &) { Q_HistoricoOcorrenciaBeforePost(*ocorrencias); };
        ocorrencias->BeforeDelete = [this](dataset::DataSet &) { Q_HistoricoOcorrenciaBeforeDelete(*ocorrencias); };
        ocorrencias->Open();
        return *ocorrencias;
    }
    // Adds one occurrence: "" when stored, else the messages.
    QString adiciona(int tipo, const QVariant &complemento)
    {
        clearMessages();
        // Works on the query already open, so a test calls abre() once before its first addition.
        ocorrencias->Append();
        ocorrencias->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).SetValue(tipo);
        ocorrencias->FieldByName(QStringLiteral("COMPLEMENTO")).SetValue(complemento);
        try {
            ocorrencias->Post();
        } catch (const core::EAbort &) {
            // A refused Post leaves the new row pending; Cancel drops it so that the next Append
            // starts clean. Only EAbort is caught, so a database error still fails the test.
            ocorrencias->Cancel();
            return mostrados().join(QLatin1Char('|'));
        }
        ocorrencias->ApplyUpdates();
        ocorrencias->CommitUpdates();
        return {};
    }
    // Deletes the occurrence of key `id` through both checks: "" when deleted, else the messages.
    QString exclui(int id)
    {
        clearMessages();
        // Reopening brings in rows written by plain SQL since the last open, which the cached
        // query would not show.
        abre();
        while (!ocorrencias->Eof() && ocorrencias->FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).AsInteger() != id)
            ocorrencias->Next();
        EXPECT_FALSE(ocorrencias->Eof());
        try {
            // This check is called explicitly because no handler is wired to it; Delete then runs
            // the second one through BeforeDelete. Either may abort, and both come before
            // ApplyUpdates.
            VerificaPermissaoExclusaoOcorrencia(*ocorrencias);
            ocorrencias->Delete();
        } catch (const core::EAbort &) {
            return mostrados().join(QLatin1Char('|'));
        }
        ocorrencias->ApplyUpdates();
        ocorrencias->CommitUpdates();
        return {};
    }
    void ocorrencia(int id, int tipo, const QTime &hora, const QString &observacao = QString(), const QVariant &nota = QVariant(),
                    const QString &origem = QString())
    {
        // Written straight to the table, so none of the dataset handlers apply. DATA is the same
        // midnight for every row, and the hour given goes to DATA_CRIACAO alone.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                            "SEQUENCIAL_NOTA_ENTRADA, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, ORIGEM, DATA_CRIACAO) "
                            "VALUES (:I, :T, 80, :N, :D, 'X', '.', :O, :G, :C)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("T"), tipo}, {QStringLiteral("N"), nota},
              {QStringLiteral("D"), QDateTime(test::kHoje, QTime(0, 0))}, {QStringLiteral("O"), observacao},
              {QStringLiteral("G"), origem}, {QStringLiteral("C"), QDateTime(test::kHoje, hora)}});
    }
    QVariant doTitulo(const char *coluna)
    {
        // The column name is spliced into the text because a bind parameter can stand for a value,
        // not for a column.
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 80").arg(QLatin1String(coluna)));
    }
    std::unique_ptr<dataset::Query> ocorrencias;
    std::unique_ptr<dataset::UpdateSQL> upd;
};

TEST_F(OcorrenciaTest, SavedWithPermissionAndComplementTheDatabaseUpdatesTheTitle)
{
    EXPECT_TRUE(LeTipoOcorrencia(*c, 2).permitido);
    EXPECT_FALSE(LeTipoOcorrencia(*c, 4).permitido);
    EXPECT_FALSE(LeTipoOcorrencia(*c, 99).existe);
    abre();
    const QString semPermissao = QStringLiteral("error:Operação não permitida! Usuário: \"") + c->user()
        + QStringLiteral("\", não tem permissão na oocorrencia a pagar: \"Restrita\".  Por favor, verifique!");
    EXPECT_EQ(adiciona(4, QStringLiteral(".")), semPermissao);
    // Type 1 is permitted, so the null complement is what stops it.
    EXPECT_EQ(adiciona(1, QVariant()), QStringLiteral("warning:Por Favor informe o Complemento!"));
    EXPECT_EQ(adiciona(3, QStringLiteral(".")), QString());
    // The stored occurrence carries the user and the server's day.
    const db::ResultSet r = c->query(QStringLiteral("SELECT USUARIO, DATA FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_OCORRENCIA_PAGAR = 3"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), c->user());
    EXPECT_EQ(r.value(0, 1).toDateTime(), QDateTime(test::kHoje, QTime(0, 0)));
    EXPECT_EQ(doTitulo("NUMERO_TITULO").toString(), QStringLiteral("1234-1"));
    // Title-updating types: the number and the bank number written by the database.
    EXPECT_EQ(adiciona(2, QStringLiteral("1234-1A")), QString());
    EXPECT_EQ(adiciona(5, QStringLiteral("BCO-9")), QString());
    EXPECT_EQ(doTitulo("NUMERO_TITULO").toString(), QStringLiteral("1234-1A"));
    EXPECT_EQ(doTitulo("NUMERO_TITULO_BANCO").toString(), QStringLiteral("BCO-9"));
    // A type that does not update leaves the title alone.
    EXPECT_EQ(adiciona(3, QStringLiteral("OUTRO")), QString());
    EXPECT_EQ(doTitulo("NUMERO_TITULO").toString(), QStringLiteral("1234-1A"));
}

TEST_F(OcorrenciaTest, DeleteRightsAndOrder)
{
    // Each row is set up to meet a different check, with creation hours rising from 11 to 16.
    ocorrencia(11, 2, QTime(8, 0));
    ocorrencia(12, 5, QTime(9, 0));
    ocorrencia(13, 3, QTime(10, 0));
    ocorrencia(14, 4, QTime(11, 0));
    ocorrencia(15, 3, QTime(12, 0), QStringLiteral("(CVF) vencimento em dia fixo"), 801, QStringLiteral("A"));
    ocorrencia(16, 3, QTime(13, 0));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_LOGISTICA (ID_OCORRENCIA_LOGISTICA, ID_HISTORICO_OCORRENCIA) VALUES (42, 16)"));
    EXPECT_EQ(exclui(13), QStringLiteral("info:Usuário não possui permissão para excluir a Ocorrência !"));
    // No WHERE: every employee gets the right, so the refusals that follow come from the other
    // checks. Row 13, refused just above, is deleted at the end with nothing else changed about
    // it.
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1"));
    EXPECT_EQ(exclui(14), QStringLiteral("error:Operação não permitida! Usuário: \"") + c->user()
                              + QStringLiteral("\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"));
    EXPECT_EQ(exclui(16), QStringLiteral("info:Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (42). Por favor, efetue "
                                         "a exclusão pela tela de Ocorrência de Logística."));
    EXPECT_EQ(exclui(15), QStringLiteral("error:Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em "
                                         "dias Fixo. Por favor verifique."));
    // Title-updating occurrences go newest first.
    const QString ordem = QStringLiteral("error:Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem "
                                         "ser excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
                                         "excluída.");
    // Row 11 (type 2, 08:00) is blocked by row 12 (type 5, 09:00), so the order holds across
    // different updating types. Row 13 is newer than both but its type updates nothing, so it does
    // not block 12.
    EXPECT_EQ(exclui(11), ordem);
    EXPECT_EQ(exclui(12), QString());
    EXPECT_EQ(exclui(11), QString());
    EXPECT_EQ(exclui(13), QString());
    // Six rows less 11, 12 and 13 leave the three refused ones: 14, 15 and 16.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_OCORRENCIA")).toInt(), 3);
}

} // namespace
