#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "tests/globals/DatasetRoutinesFixture.h"

#include <QByteArray>

using namespace korva::globals;

using namespace korva::dataset;

namespace korva::test {
namespace {

TEST_F(DatasetRoutines, AtualizaMantendoPosicaoReopensOnTheSameRecord)
{
    Query q;
    openList(q);
    q.SetRecNo(2);
    exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (77, 40, 'V40')"));
    exec(QStringLiteral("UPDATE KORVA.CLAUSULA_IN SET CARACTER = 'NOVO' WHERE NUMERO = 20"));

    AtualizaMantendoPosicao(q, QStringLiteral("NUMERO"));
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CARACTER")).AsString(), QStringLiteral("NOVO"));

    q.Last();
    exec(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE NUMERO >= 30"));
    AtualizaMantendoPosicao(q, QString());
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.RecNo(), 1) << "a record that is gone leaves the query on its first row";

    exec(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77"));
    AtualizaMantendoPosicao(q, QString());
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(DatasetRoutines, DadosAlteradosSeesChangesOfTheRecordBeingEdited)
{
    EXPECT_FALSE(DadosAlterados(nullptr));
    Query q;
    EXPECT_FALSE(DadosAlterados(&q)) << "closed";
    openList(q);
    EXPECT_FALSE(DadosAlterados(&q)) << "browsing";

    q.Edit();
    EXPECT_FALSE(DadosAlterados(&q)) << "nothing changed yet";
    q.FieldByName(QStringLiteral("CARACTER")).SetAsString(QStringLiteral("V10"));
    EXPECT_FALSE(DadosAlterados(&q)) << "the same text written again";
    q.FieldByName(QStringLiteral("NUMERO")).SetAsFloat(11);
    EXPECT_TRUE(DadosAlterados(&q));
    q.FieldByName(QStringLiteral("NUMERO")).SetAsFloat(10);
    EXPECT_FALSE(DadosAlterados(&q)) << "changed back";
    q.FieldByName(QStringLiteral("CARACTER")).Clear();
    EXPECT_TRUE(DadosAlterados(&q)) << "a text cleared";
    q.Cancel();

    q.Append();
    EXPECT_FALSE(DadosAlterados(&q)) << "a new record with every field null";
    q.FieldByName(QStringLiteral("CARACTER")).SetAsString(QStringLiteral("X"));
    EXPECT_TRUE(DadosAlterados(&q));
    q.Cancel();

    exec(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77"));
    q.Close();
    q.Open();
    EXPECT_FALSE(DadosAlterados(&q)) << "no rows";
}

TEST_F(DatasetRoutines, DadosAlteradosComparesBlobsByTheirBytes)
{
    Query q;
    q.SQL().Add(QStringLiteral("SELECT CODIGO_EMPRESA, LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 5"));
    q.SetCachedUpdates(true);
    q.Open();
    ASSERT_TRUE(q.FieldByName(QStringLiteral("LOGOTIPO")).IsBlob());
    q.Edit();
    q.FieldByName(QStringLiteral("LOGOTIPO")).SetValue(QByteArray("\x89PNG-logo", 9));
    EXPECT_FALSE(DadosAlterados(&q));
    q.FieldByName(QStringLiteral("LOGOTIPO")).SetValue(QByteArray("\x89PNG-novo", 9));
    EXPECT_TRUE(DadosAlterados(&q));
    q.Post();
    EXPECT_FALSE(DadosAlterados(&q)) << "after the post the record is no longer being edited";
}

TEST_F(DatasetRoutines, SqlTextRoutinesWorkOnAQuerysText)
{
    Query q;
    q.SQL().Add(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77"));
    q.SQL().Add(QStringLiteral("/*FILTRO(R) AND NUMERO > ::MINIMO FILTRO(R)*/"));
    q.SQL().Add(QStringLiteral("ORDER BY NUMERO"));
    AlternaBlocosSQL(q, {QStringLiteral("FILTRO")}, true);
    EXPECT_EQ(q.SQL()[1], QStringLiteral("/*FILTRO(I)*/ AND NUMERO > :MINIMO /*FILTRO(F)*/"));
    q.Params().ParamByName(QStringLiteral("MINIMO")).SetValue(15);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);

    SubstituiTextoSQL(q, QStringLiteral("ORDER BY NUMERO"), QStringLiteral("ORDER BY NUMERO DESC"));
    EXPECT_FALSE(q.Active()) << "a new text closes the query";
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO")).AsInteger(), 30);

    AlternaBlocosSQL(q, {QStringLiteral("FILTRO")}, false);
    EXPECT_EQ(q.SQL()[1], QStringLiteral("/*FILTRO(R) AND NUMERO > ::MINIMO FILTRO(R)*/"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
}

} // namespace
} // namespace korva::test
