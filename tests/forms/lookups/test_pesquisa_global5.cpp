#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/OnModal.h"

#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace korva;
using namespace korva::forms;

namespace {

class PesquisaVinculadaTest : public test::FormsFixture
{
protected:
    // The values of the first column the dialog lists.
    static QStringList ids(TF_PesquisaGlobal5 &d)
    {
        QStringList out;
        for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
            out << d.Query->Fields(0).Value().toString();
        d.Query->First();
        return out;
    }
};

// The caller's values are bound, never written into the statement: a text with an apostrophe is a
// value like any other; the search and the column sort keep the values; a look-up opened afterwards
// without values does not inherit them.
TEST_F(PesquisaVinculadaTest, ValuesAreBoundAndKeptBySearchAndSort)
{
    TF_PesquisaGlobal5 d;
    const QString sql = QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO WHERE VALOR >= :MINIMO AND ATIVO = :ATIVO");
    QStringList listados, ordenados;
    test::onModal([&](QWidget *) {
        listados = ids(d);
        d.TitleClick(1); // by name
        ordenados = ids(d);
        d.ComboBox2->setCurrentIndex(2); // Contendo
        d.Word_Search->setText(QStringLiteral("boi"));
        d.B_Localiza->click(); // one hit among the bound rows: accepted
    });
    const QVariant escolhido = d.Open(sql, db::Params{{QStringLiteral("MINIMO"), 20.0}, {QStringLiteral("ATIVO"), 1}}, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(listados, (QStringList{QStringLiteral("2"), QStringLiteral("3")})) << "10 is below the minimum, 4 is inactive";
    EXPECT_EQ(ordenados.size(), 2) << "the sort keeps the values";
    EXPECT_EQ(escolhido.toInt(), 2) << "BOI GORDO (1) is below the minimum";

    test::onModal([&](QWidget *) {
        listados = ids(d);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open(QStringLiteral("SELECT ID FROM FRM_PRODUTO WHERE NOME = :NOME"), db::Params{{QStringLiteral("NOME"), QStringLiteral("GOTA D'AGUA")}}, 1, 1, 1,
                     pgSingle)
                  .toInt(),
              3);

    test::onModal([&](QWidget *) {
        listados = ids(d);
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open(QStringLiteral("SELECT ID FROM FRM_PRODUTO WHERE ATIVO = :ATIVO"), 1, 1, 1, pgSingle).isNull());
    EXPECT_TRUE(listados.isEmpty()) << "ATIVO is NULL, not the 1 of the look-up before";
    EXPECT_EQ(dialogs->pending(), 0);
}

// A number column given a display format shows grouped thousands and two decimals in the grid (also after
// a column sort reopens the query); the value chosen stays the number; a look-up opened afterwards without
// formats shows the plain number.
TEST_F(PesquisaVinculadaTest, ANumberColumnShowsItsDisplayFormatAndGivesBackTheNumber)
{
    TF_PesquisaGlobal5 d;
    // 10 x 123456.789 = 1234567.89; 20 x 123456.789 = 2469135.78
    const QString sql = QStringLiteral("SELECT ID, VALOR * 123456.789 TOTAL FROM FRM_PRODUTO WHERE ID <= 2 ORDER BY ID");
    const auto celulas = [&d] {
        QStringList out;
        for (int r = 0; r < d.DBGrid1->model()->rowCount(); ++r)
            out << d.DBGrid1->model()->index(r, 1).data(Qt::DisplayRole).toString();
        return out;
    };
    QStringList vistas, ordenadas;
    test::onModal([&](QWidget *) {
        vistas = celulas();
        d.TitleClick(1); // the sort by the column reopens the query
        ordenadas = celulas();
        d.Query->First();
        while (!d.Query->Eof() && d.Query->Fields(0).Value().toInt() != 1)
            d.Query->Next();
        d.B_OK->click();
    });
    const QVariant total = d.Open(sql, db::Params{}, 2, 1, 1, pgSingle, {}, {{QStringLiteral("TOTAL"), QStringLiteral("###,###,###,##0.00")}});
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("1.234.567,89"), QStringLiteral("2.469.135,78")}));
    ordenadas.sort();
    EXPECT_EQ(ordenadas, (QStringList{QStringLiteral("1.234.567,89"), QStringLiteral("2.469.135,78")})) << "the sort keeps the format";
    EXPECT_NEAR(total.toDouble(), 1234567.89, 1e-6) << "the value given back is the number, not its text";

    test::onModal([&](QWidget *) {
        vistas = celulas();
        d.B_Cancela->click();
    });
    d.Open(sql, db::Params{}, 2, 1, 1, pgSingle);
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_FALSE(vistas[0].contains(QLatin1Char('.'))) << "no format carried over from the look-up before: " << vistas[0].toStdString();
    EXPECT_EQ(dialogs->pending(), 0);
}

} // namespace
