#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DBGrid.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

using namespace korva;
using namespace korva::forms;

namespace {

// What a look-up showed: its width, its column captions and widths, the search text, the faults.
struct Shown
{
    int width = 0;
    QStringList captions;
    int columnsWidth = 0;
    QString searchText = QStringLiteral("?");
    QStringList faults;
};

Shown look(LookupDialog *d, QLineEdit *search, QToolButton *cancel)
{
    Shown s;
    s.width = d->width();
    QHeaderView *h = d->DBGrid1->horizontalHeader();
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c)) {
            s.captions << d->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
            // A caption fits its column.
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << s.captions.last().toStdString();
        }
    s.columnsWidth = h->length();
    if (search)
        s.searchText = search->text();
    s.faults = test::windowFaults(d);
    cancel->click();
    return s;
}

class LookupLayout : public test::FormsFixture
{
};

// A SELECT of many columns: the dialog is as wide as its columns (well over the old 356 pixels) and never
// wider than the screen, each column shows its caption whole.
const char *kWideSql = "SELECT NOME \"Razão Social\", ID \"Código\", VALOR \"Valor Total da Nota\", DATA_CADASTRO \"Data Cadastro\" "
                       "FROM FRM_PRODUTO";

TEST_F(LookupLayout, Lookup2IsWideEnoughForItsColumnsAndShowsTheirCaptions)
{
    TF_PesquisaGlobal2 d;
    Shown s;
    test::onModal([&](QWidget *) { s = look(&d, d.Word_Search, d.B_Cancela); });
    EXPECT_TRUE(d.Open(QString::fromUtf8(kWideSql), 2, 1, 1, pgWordSearch).isNull());
    EXPECT_EQ(s.captions, (QStringList{QStringLiteral("Razão Social"), QStringLiteral("Código"), QStringLiteral("Valor Total da Nota"),
                                       QStringLiteral("Data Cadastro")}));
    EXPECT_GE(s.width, 520);
    EXPECT_GE(s.width, s.columnsWidth);
    EXPECT_LE(s.width, 1366);
    EXPECT_TRUE(s.faults.isEmpty()) << s.faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LookupLayout, ACallersWiderRequestIsKeptAndANarrowSelectGetsAReadableWidth)
{
    TF_PesquisaGlobal5 d;
    Shown wide, narrow;
    d.resize(750, 450); // as the purchase-order look-up asks
    test::onModal([&](QWidget *) { wide = look(&d, d.Word_Search, d.B_Cancela); });
    d.Open(QStringLiteral("SELECT ID \"Código\" FROM FRM_PRODUTO"), 1, 1, 1, pgWordSearch);
    EXPECT_EQ(wide.width, 750);
    // The next call, without a request, fits its own columns again (one narrow column: the minimum).
    test::onModal([&](QWidget *) { narrow = look(&d, d.Word_Search, d.B_Cancela); });
    d.Open(QStringLiteral("SELECT ID \"Código\" FROM FRM_PRODUTO"), 1, 1, 1, pgWordSearch);
    EXPECT_EQ(narrow.width, 520);
}

TEST_F(LookupLayout, EachCallStartsWithAnEmptySearchText)
{
    TF_PesquisaGlobal2 d2;
    TF_PesquisaGlobal5 d5;
    const QString sql = QStringLiteral("SELECT ID \"Código\", NOME \"Nome\" FROM FRM_PRODUTO");
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        Shown s2, s5;
        d2.Word_Search->setText(QStringLiteral("boi")); // what the previous search left
        d5.Word_Search->setText(QStringLiteral("boi"));
        test::onModal([&](QWidget *) { s2 = look(&d2, d2.Word_Search, d2.B_Cancela); });
        d2.Open(sql, 1, 2, 1, pgWordSearch);
        test::onModal([&](QWidget *) { s5 = look(&d5, d5.Word_Search, d5.B_Cancela); });
        d5.Open(sql, 1, 2, 1, pgWordSearch);
        EXPECT_EQ(s2.searchText, QString());
        EXPECT_EQ(s5.searchText, QString());
        // The empty search lists every row.
        EXPECT_FALSE(d5.B_Localiza->isEnabled());
    }
}

TEST_F(LookupLayout, CallerFilledLookupFitsItsColumns)
{
    TF_PesquisaGlobal d;
    d.Query->SQL().SetText(QString::fromUtf8(kWideSql));
    d.WordSearch = false;
    Shown s;
    test::onModal([&](QWidget *) { s = look(&d, d.Word_Search, d.B_Cancela); });
    EXPECT_TRUE(d.Open().isNull());
    EXPECT_EQ(s.captions.size(), 4);
    EXPECT_GE(s.width, s.columnsWidth);
    EXPECT_TRUE(s.faults.isEmpty()) << s.faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
