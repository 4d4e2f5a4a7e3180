/*
 * Drives data-aware controls and scripted dialogs through Qt focus, key and mouse events and
 * checks both what the control shows and what the dataset holds. A typical case builds the table
 * with products(), wraps it in a DataSource, places controls in a Window, shows it and then sends
 * events; these are locals, so the window with its controls is destroyed before the source and the
 * dataset. Where a DialogScript is installed, its answers are queued before the action that opens
 * the dialog. No dataset is shared between cases, so a test may edit or delete records freely.
 */
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/core/Application.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

using namespace korva;
using namespace korva::dataset;
using namespace korva::ui;
using namespace korva::core;

namespace {

// Fails the running test for every dialog a script did not expect.
auto failTest = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// Returns an open table of three records, standing on record 1. The expected numbers in the tests
// come from these rows: VALOR adds up to 1500.5 + 980.25 + 450 = 2930.75, and ATIVO is "1", "0",
// "1". A change here moves footers, groups and check marks throughout.
std::unique_ptr<MemoryDataSet> products()
{
    auto ds = std::make_unique<MemoryDataSet>();
    // The order of the definitions matters twice: AppendRecord gives its values in it, and a grid
    // with no columns of its own uses it for its column numbers (NOME 1, VALOR 2, DATA 4).
    ds->AddFieldDef(QStringLiteral("CODIGO"), ftInteger);
    ds->AddFieldDef(QStringLiteral("NOME"), ftString, 40);
    ds->AddFieldDef(QStringLiteral("VALOR"), ftFloat);
    ds->AddFieldDef(QStringLiteral("ATIVO"), ftString, 1);
    ds->AddFieldDef(QStringLiteral("DATA"), ftDateTime);
    ds->Open();
    // Four values for five fields: DATA is left out and stays null, which the tests of empty dates
    // rely on.
    ds->AppendRecord({1, QStringLiteral("BOI GORDO"), 1500.5, QStringLiteral("1")});
    ds->AppendRecord({2, QStringLiteral("NOVILHA"), 980.25, QStringLiteral("0")});
    ds->AppendRecord({3, QStringLiteral("BEZERRO"), 450.0, QStringLiteral("1")});
    // Tests read BOI GORDO straight after the call, so the table has to be handed over on its
    // first record.
    ds->First();
    return ds;
}

// A shown, active window holding the controls of a test.
class Window : public QWidget
{
public:
    Window()
    {
        // A layout constructed with the widget as its parent installs itself, which is what makes
        // layout() usable in the next lines and in add().
        new QVBoxLayout(this);
        other = new QLineEdit(this);
        layout()->addWidget(other);
    }
    // Adding to the layout makes the window the parent of the control, so the window deletes it.
    // The concrete type comes back so that a call can be chained, as in add(new
    // QLabel(...))->setBuddy(edit).
    template <typename T>
    T *add(T *w)
    {
        layout()->addWidget(w);
        return w;
    }
    // Keyboard focus needs an active window, so this waits for activation before a test sends
    // keys. The ASSERT leaves just this helper on failure: the test is marked as failed but its
    // next lines still run.
    void showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
    // A neutral neighbour: giving it the focus is how a test makes the user leave the control
    // under test.
    QLineEdit *other;
};

// Moves the focus as a user would and requires that it stays there. It does not fit a case where
// the control left behind takes the focus back, because hasFocus() would then be false. As in
// showActive(), a failed ASSERT returns from the helper and not from the test.
void focus(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(w->hasFocus());
}

// Follows one text from the keystroke to the field: typing puts the dataset in dsEdit but leaves
// the field alone, leaving the edit writes the field, and OnExit runs after that write.
TEST(DBEditTest, WritesItsTextOnLeavingBeforeTheExitHandlerRuns)
{
    DialogScript dialogs(failTest);
    auto ds = products();
    DataSource source(ds.get());
    QStringList seen;
    Window w;
    auto *edit = w.add(new DBEdit);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("NOME"));
    // The handler records the field and not the edit's text, so the list proves the order: had it
    // run before the write, it would hold BOI GORDO.
    edit->OnExit = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        seen << ds->FieldByName(QStringLiteral("NOME")).AsString();
    };
    w.showActive();
    EXPECT_EQ(edit->text(), QStringLiteral("BOI GORDO"));
    focus(edit);
    // With the old text selected, the first key replaces it; otherwise the result would mix BOI
    // GORDO and VACA.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("VACA"));
    EXPECT_EQ(ds->State(), dsEdit) << "typing starts the edit";
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BOI GORDO")) << "nothing written while typing";
    focus(w.other);
    EXPECT_EQ(seen, QStringList{QStringLiteral("VACA")}) << "the exit handler sees the field already written";
    ds->Post();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("VACA"));

    // Another window taking over (a message box) is not leaving the edit.
    focus(edit);
    // The letter lands after the text already there, so the edit holds VACAS while the field still
    // holds VACA.
    QTest::keyClicks(edit, QStringLiteral("S"));
    // The event is sent by hand with the reason Qt gives when another window becomes active. The
    // edit must tell it from a real departure by that reason: no write, no second OnExit, and the
    // edit state kept.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &away);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("VACA"));
    // Post while the edit still holds typed text: the dataset asks for it first.
    ds->Post();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("VACAS"));
}

// A text the field refuses names the field as the clerk reads it: by the caption of the edit's form row or of the
// label that names it (without its key's "&" and its colon); a field with a label of its own keeps it; an edit without
// a caption names the column. One row per case.
TEST(DBEditTest, ARefusedNumberNamesTheFieldByItsCaption)
{
    // Each row picks where the caption comes from and the exact message expected; rotuloCampo,
    // when not null, becomes the field's own label and wins over the caption, as the third row
    // shows with Preço against Desconto Diário.
    const struct
    {
        const char *caso;
        int legenda; // 0 none, 1 form row, 2 label with buddy
        const char *texto, *rotuloCampo, *espera;
    } casos[] = {
        {"form row", 1, "Desconto Diário", nullptr, "'50123-2' não é um valor numérico válido (campo Desconto Diário)"},
        {"label naming the edit", 2, "&Desconto Diário:", nullptr, "'50123-2' não é um valor numérico válido (campo Desconto Diário)"},
        {"the field's own label", 1, "Desconto Diário", "Preço", "'50123-2' não é um valor numérico válido (campo Preço)"},
        {"no caption", 0, "", nullptr, "'50123-2' não é um valor numérico válido (campo VALOR)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        DialogScript dialogs(failTest);
        auto ds = products();
        if (c.rotuloCampo)
            ds->FieldByName(QStringLiteral("VALOR")).SetDisplayLabel(QString::fromUtf8(c.rotuloCampo));
        DataSource source(ds.get());
        Window w;
        auto *edit = new DBEdit;
        // The edit has to sit in a QFormLayout for its row to have a label, so this case puts a
        // panel with such a layout in the window instead of adding the edit directly.
        if (c.legenda == 1) {
            auto *painel = w.add(new QWidget);
            auto *form = new QFormLayout(painel);
            edit->setParent(painel);
            form->addRow(QString::fromUtf8(c.texto), edit);
        } else {
            w.add(edit);
            if (c.legenda == 2)
                w.add(new QLabel(QString::fromUtf8(c.texto)))->setBuddy(edit);
        }
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("VALOR"));
        w.showActive();
        focus(edit);
        edit->selectAll();
        // The edit accepts these keys as plain text; the refusal comes when the text is converted
        // for the numeric field.
        QTest::keyClicks(edit, QStringLiteral("50123-2"));
        try {
            // Called directly so that the error reaches the test as an exception. When the same
            // refusal happens on a focus change it ends up in a dialog, which the next test
            // covers.
            edit->UpdateRecord();
            ADD_FAILURE() << "accepted";
        } catch (const korva::core::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.espera));
        }
        // Ends the edit state that typing began, before the window, the source and the dataset are
        // torn down.
        ds->Cancel();
    }
}

// Here the refused write is set off by leaving the edit, so the error has no caller to reach: it
// is shown in a dialog, the focus returns to the edit with the wrong text still in it, and OnExit
// is held back.
TEST(DBEditTest, ARefusedTextKeepsTheFocusAndSkipsTheExitHandler)
{
    DialogScript dialogs(failTest);
    // Queued before the focus moves, since the dialog opens during that move. The second argument
    // is the text the dialog must show.
    dialogs.answer(mrOk, QStringLiteral("'abc' não é um valor numérico válido (campo VALOR)"));
    auto ds = products();
    DataSource source(ds.get());
    int exits = 0;
    Window w;
    auto *edit = w.add(new DBEdit);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("VALOR"));
    edit->OnExit = [&](QObject *) { ++exits; };
    w.showActive();
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // Plain setFocus and not the focus() helper, which would require the other edit to keep the
    // focus; here it has to go back. The event loop run after it lets that return take place
    // before the checks.
    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus()) << "the focus comes back for a correction";
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 1500.5);
    // Esc abandons the text; leaving then writes nothing and runs the exit handler.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("1500,5"));
    focus(w.other);
    EXPECT_EQ(exits, 1);
}

// F3 acts as a click on the attached button, so a disabled button must leave the count at 1. The
// second half checks the background colour for the two ways an edit gets locked: a read-only field
// and a disabled control.
TEST(DBEditTest, F3OpensTheLookupOnlyWhenItsButtonIsEnabledAndLockedFieldsTakeTheMenuColour)
{
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *edit = w.add(new DBEdit);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("CODIGO"));
    auto *button = w.add(new QToolButton);
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    edit->SetLookupButton(button);
    w.showActive();
    focus(edit);
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(clicks, 1);

    EXPECT_EQ(edit->palette().color(QPalette::Base), clWindow());
    ds->FieldByName(QStringLiteral("CODIGO")).SetReadOnly(true);
    // The field's flag is set on the dataset side, and the edit is checked after a move to another
    // record, when it has taken up the field's new state.
    ds->Next();
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), clMenu());
    // The field is made writable again first, so that the menu colour in the last check can come
    // from the disabled control alone.
    ds->FieldByName(QStringLiteral("CODIGO")).SetReadOnly(false);
    ds->Prior();
    edit->setEnabled(false);
    EXPECT_EQ(edit->palette().color(QPalette::Base), clMenu());
}

// A date column shows a time of midnight only when its column's picture asks for the hour (the classic
// date text drops it); a picture of a date column applies to every row, a null stays empty.
TEST(DBGridTest, AColumnsPictureShowsTheHourOfADateAlsoAtMidnight)
{
    auto ds = products();
    const QDate dia(2026, 12, 20);
    // Records 1 and 2 get a date, one at midnight and one at 09:05:07; record 3 stays null for the
    // last check. Record numbers start at 1 and model rows at 0, so record 1 is read at index(0,
    // data).
    for (const auto &[linha, hora] : {std::pair{1, QTime(0, 0)}, std::pair{2, QTime(9, 5, 7)}}) {
        ds->SetRecNo(linha);
        ds->Edit();
        ds->FieldByName(QStringLiteral("DATA")).SetAsDateTime(QDateTime(dia, hora));
        ds->Post();
    }
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    grid->SetDataSource(&source);
    w.showActive();
    QAbstractItemModel *m = grid->model();
    // No column was added, so the grid has one per field and DATA, the fifth definition, is column
    // 4.
    const int data = 4;
    EXPECT_EQ(m->index(0, data).data().toString(), QStringLiteral("20/12/2026"));
    EXPECT_EQ(m->index(1, data).data().toString(), QStringLiteral("20/12/2026 09:05:07"));
    // Written straight into the column, the picture applies to the next read of a cell. In it mm
    // is the month and nn the minutes, which is how 9:05:07 comes out as 09:05:07.
    grid->Columns(data).DisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    EXPECT_EQ(m->index(0, data).data().toString(), QStringLiteral("20/12/2026 00:00:00"));
    EXPECT_EQ(m->index(1, data).data().toString(), QStringLiteral("20/12/2026 09:05:07"));
    EXPECT_EQ(m->index(2, data).data().toString(), QString());
}

// Checks the link between dataset and grid in both directions: moves, values not yet posted, a row
// being appended, and a write made through the model. With no grouping, model row n stands for
// record n + 1.
TEST(DBGridTest, ShowsAndFollowsTheRowsAndReflectsCancel)
{
    auto ds = products();
    // The picture is set on the field, not on a grid column, and the grid must honour it. Its
    // comma and point are placeholders for the separators: 1500.5 is shown as 1.500,50.
    ds->FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    grid->SetDataSource(&source);
    w.showActive();
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 5);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("1.500,50"));
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("BEZERRO"));

    ds->Next();
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the grid follows the dataset";
    // Choosing a cell sets two things at once: row 2 moves the dataset to record 3, and column 1
    // becomes the selected column, whose field is NOME.
    grid->setCurrentIndex(m->index(2, 1));
    EXPECT_EQ(ds->RecNo(), 3) << "the dataset follows the grid";
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(grid->SelectedField()->FieldName(), QStringLiteral("NOME"));

    // The cell of the current record shows the value being edited before any Post, and Cancel must
    // bring the stored BEZERRO back to the screen.
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("ALTERADO"));
    ds->Cancel();
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("BEZERRO"));
    // The new record has a row (index 3) from the moment Append is called; cancelling it takes
    // that row away again.
    ds->Append();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    ds->Cancel();
    EXPECT_EQ(m->rowCount(), 3);

    // Editing through the grid, and the read-only flag.
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    // Writing a cell first moves the dataset to that cell's record, here record 1, and then
    // changes the field. The test posts the change itself, unlike a check-box column, which posts
    // on its own.
    EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral("PELO GRID")));
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Post();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("PELO GRID"));
    grid->SetReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

TEST(DBGridTest, ColumnsColoursTitleClicksFootersAndCellButtons)
{
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    // Once a column is added, the grid shows the added columns in place of one per field; the
    // count checked below is 2 and not 5.
    GridColumn nome;
    nome.FieldName = QStringLiteral("NOME");
    nome.Title = QStringLiteral("Nome");
    nome.ButtonStyle = true;
    nome.FooterKind = GridColumn::Count;
    // A footer picture may carry literal text before the number: a count of 3 gives Total:3.
    nome.FooterFormat = QStringLiteral("Total:,0");
    grid->AddColumn(nome);
    GridColumn valor;
    valor.FieldName = QStringLiteral("VALOR");
    valor.FooterKind = GridColumn::Sum;
    valor.FooterFormat = QStringLiteral(",0.00");
    grid->AddColumn(valor);
    // The fields read the row being drawn.
    grid->OnCellColor = [ds = ds.get()](int, int, Field *, CellStyle &style) {
        if (ds->FieldByName(QStringLiteral("ATIVO")).AsString() != QLatin1String("1")) {
            style.foreground = Qt::red;
            style.strikeOut = true;
        }
    };
    grid->SetDataSource(&source);
    // Starts at -1 because 0 is a real column number: a click reported for the first column must
    // differ from no click at all.
    int titleClicks = -1;
    int buttonClicks = -1;
    QObject::connect(grid, &DBGrid::TitleClick, [&](int c) { titleClicks = c; });
    QObject::connect(grid, &DBGrid::EditButtonClick, [&](int c) { buttonClicks = c; });
    w.resize(500, 300);
    w.showActive();
    QAbstractItemModel *m = grid->model();
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_FALSE(m->index(0, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A struck-through row's font: struck, not bold; the others keep the grid's font.
    EXPECT_FALSE(m->index(0, 0).data(Qt::FontRole).isValid());
    EXPECT_TRUE(m->index(1, 0).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_FALSE(m->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(ds->RecNo(), 1) << "colouring does not move the dataset";
    EXPECT_EQ(grid->FooterText(0), QStringLiteral("Total:3"));
    EXPECT_EQ(grid->FooterText(1), QStringLiteral("2.930,75"));
    // The footer is summed again from the changed record: 0.25 + 980.25 + 450 = 1430.50.
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(0.25);
    ds->Post();
    EXPECT_EQ(grid->FooterText(1), QStringLiteral("1.430,50"));

    // The click goes to the header's viewport, five pixels inside section 1; the viewport position
    // of the section is used because mouse coordinates are relative to that viewport.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(titleClicks, 1);
    // The ellipsis button sits at the right end of the cell, and a row shows it while it is
    // current. Record 1 is current here, so row 0 is the one to click.
    const QRect cell = grid->visualRect(m->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
    EXPECT_EQ(buttonClicks, 0);
}

// A grid that counts its layouts.
class GradeContada : public DBGrid
{
public:
    int layouts = 0;

protected:
    // Qt calls this virtual each time the view works out the place of its headers, scroll bars and
    // viewport, so the count tells how often the grid was laid out. The base call has to stay, or
    // the grid would not be laid out at all.
    void updateGeometries() override
    {
        ++layouts;
        DBGrid::updateGeometries();
    }
};

// Fields of the current record written one after another (as an editor window writes a whole record) lay the
// grid out again only when that shows or hides its footer: with a sum footer its text follows each value
// (1,500.50 becomes 30.00: 1,460.25) and nothing is laid out; without a footer neither.
TEST(DBGridTest, AFieldChangeLaysTheGridOutOnlyWhenItsFooterShowsOrHides)
{
    for (bool rodape : {true, false}) {
        SCOPED_TRACE(rodape);
        auto ds = products();
        DataSource source(ds.get());
        Window w;
        auto *grid = new GradeContada;
        w.add(grid);
        GridColumn nome;
        nome.FieldName = QStringLiteral("NOME");
        grid->AddColumn(nome);
        GridColumn valor;
        valor.FieldName = QStringLiteral("VALOR");
        // The picture is set in both runs, but without a kind the column has no footer: FooterText
        // must then be empty.
        if (rodape)
            valor.FooterKind = GridColumn::Sum;
        valor.FooterFormat = QStringLiteral(",0.00");
        grid->AddColumn(valor);
        grid->SetDataSource(&source);
        w.resize(500, 300);
        w.showActive();
        // Showing the window has already laid the grid out, so the count starts here, just before
        // the writes.
        grid->layouts = 0;
        ds->Edit();
        // Three writes to the record being edited, none posted. The last one counts: 30 + 980.25 +
        // 450 = 1460.25, and the footer must show that sum before and after Post.
        for (double v : {10.0, 20.0, 30.0})
            ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(v);
        ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("BOI MAGRO"));
        EXPECT_EQ(grid->layouts, 0);
        EXPECT_EQ(grid->FooterText(1), rodape ? QStringLiteral("1.460,25") : QString()) << "the footer follows the record being edited";
        ds->Post();
        EXPECT_EQ(grid->FooterText(1), rodape ? QStringLiteral("1.460,25") : QString());
    }
}

// A record posted, or the controls enabled again after a walk that changed every record, leaves the grid's
// rows as they were: the cells show the new values, and the grid keeps its layout, the width the clerk gave a
// column and the current row. A row more lays the grid out again.
TEST(DBGridTest, APostOrAWalkKeepsTheGridsLayoutAndARowMoreLaysItOutAgain)
{
    // One way of changing the dataset and what the grid must show afterwards. linha is a model
    // row, starting at 0, while muda works with records, starting at 1.
    struct Caso
    {
        const char *nome;
        std::function<void(MemoryDataSet &)> muda;
        int linha;
        QString nomeNaLinha;
        QString valorNaLinha;
    };
    const std::vector<Caso> casos = {
        {"gravado",
         [](MemoryDataSet &ds) {
             // Works on whichever record is current; the loop below puts the dataset on record 2
             // before calling it, hence row 1 in the expectations.
             ds.Edit();
             ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("BOI MAGRO"));
             ds.Post();
         },
         1, QStringLiteral("BOI MAGRO"), QStringLiteral("980,25")},
        {"percorrido",
         [](MemoryDataSet &ds) {
             // The walk goes through every record with the controls disabled and adds 1 to each
             // VALOR, so record 2 goes from 980.25 to 981.25. The position is restored before
             // EnableControls, so the grid finds record 2 current when it catches up.
             const int atual = ds.RecNo();
             ds.DisableControls();
             for (ds.First(); !ds.Eof(); ds.Next()) {
                 ds.Edit();
                 ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(ds.FieldByName(QStringLiteral("VALOR")).AsFloat() + 1);
                 ds.Post();
             }
             ds.SetRecNo(atual);
             ds.EnableControls();
         },
         1, QStringLiteral("NOVILHA"), QStringLiteral("981,25")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto ds = products();
        ds->FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));
        DataSource source(ds.get());
        Window w;
        auto *grid = new GradeContada;
        w.add(grid);
        grid->SetDataSource(&source);
        w.resize(500, 300);
        w.showActive();
        ds->SetRecNo(2);
        // A width the grid would not arrive at by itself: if a change made it work out the columns
        // again, the extra 37 pixels would be lost and the check would notice.
        const int largura = grid->horizontalHeader()->sectionSize(1) + 37;
        grid->horizontalHeader()->resizeSection(1, largura);
        // A model reset makes a view drop its current index and selection, so changed values have
        // to reach the grid without one.
        int reinicios = 0;
        QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&] { ++reinicios; });
        // Zeroed after the move to record 2 and the widening of the column, so that just the work
        // of muda is counted.
        grid->layouts = 0;

        caso.muda(*ds);
        QAbstractItemModel *m = grid->model();
        EXPECT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->index(caso.linha, 1).data().toString(), caso.nomeNaLinha);
        EXPECT_EQ(m->index(caso.linha, 2).data().toString(), caso.valorNaLinha);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), largura) << "the width the clerk gave the column stays";
        EXPECT_EQ(reinicios, 0);
        EXPECT_EQ(grid->layouts, 0);

        // The opposite case: a new row must appear in the model and in the vertical header, and
        // become the current one at index 3.
        ds->Append();
        ds->FieldByName(QStringLiteral("CODIGO")).SetAsInteger(4);
        ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("GARROTE"));
        ds->Post();
        EXPECT_EQ(m->rowCount(), 4);
        EXPECT_EQ(grid->verticalHeader()->count(), 4);
        EXPECT_EQ(m->index(3, 1).data().toString(), QStringLiteral("GARROTE"));
        EXPECT_EQ(grid->currentIndex().row(), 3);
    }
}

// A column's hint shows over every cell of it; over the ellipsis button the button's own hint. A row whose
// record the column's condition refuses has no button: neither its hint nor its click.
TEST(DBGridTest, CellHintsAndTheButtonOnlyWhereTheRowAllowsIt)
{
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    GridColumn nome;
    nome.FieldName = QStringLiteral("NOME");
    nome.ButtonStyle = true;
    nome.Hint = QStringLiteral("Nome do produto");
    nome.ButtonHint = QStringLiteral("Detalhes do produto");
    // The fields read the row asked about: the button only on active products.
    nome.ButtonWhen = [ds = ds.get()] { return ds->FieldByName(QStringLiteral("ATIVO")).AsString() == QLatin1String("1"); };
    grid->AddColumn(nome);
    GridColumn valor;
    valor.FieldName = QStringLiteral("VALOR");
    grid->AddColumn(valor);
    grid->SetDataSource(&source);
    int buttonClicks = 0;
    QObject::connect(grid, &DBGrid::EditButtonClick, [&](int) { ++buttonClicks; });
    w.resize(500, 300);
    w.showActive();
    QAbstractItemModel *m = grid->model();
    // A point five pixels inside the right edge, where the button is drawn if the row has one. The
    // same spot is asked about in rows without a button, to show that the cell's hint takes over
    // there.
    const auto onButton = [&](int row) {
        const QRect cell = grid->visualRect(m->index(row, 0));
        return QPoint(cell.right() - 5, cell.center().y());
    };
    const auto onText = [&](int row) {
        const QRect cell = grid->visualRect(m->index(row, 0));
        return QPoint(cell.left() + 5, cell.center().y());
    };

    // Row 1 (BOI GORDO, active) is current: its button and its hint.
    EXPECT_EQ(grid->HintAt(onButton(0)), QStringLiteral("Detalhes do produto"));
    EXPECT_EQ(grid->HintAt(onText(0)), QStringLiteral("Nome do produto"));
    EXPECT_EQ(grid->HintAt(onText(1)), QStringLiteral("Nome do produto"));
    EXPECT_EQ(grid->HintAt(onButton(1)), QStringLiteral("Nome do produto")) << "a row that is not current has no button";
    const QRect valorCell = grid->visualRect(m->index(0, 1));
    EXPECT_EQ(grid->HintAt(valorCell.center()), QString()) << "a column without a hint";
    // Three rows do not fill the grid, so a point three pixels above the viewport's bottom lies
    // under no cell.
    EXPECT_EQ(grid->HintAt(QPoint(5, grid->viewport()->height() - 3)), QString()) << "below the rows";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onButton(0));
    EXPECT_EQ(buttonClicks, 1);

    // Row 2 (NOVILHA, inactive) made current: no button, so the cell's hint and no click.
    ds->SetRecNo(2);
    QApplication::processEvents();
    ASSERT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->HintAt(onButton(1)), QStringLiteral("Nome do produto"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onButton(1));
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(ds->RecNo(), 2) << "asking a row's condition does not move the dataset";

    // The hint the clerk sees is the one the grid gives at the mouse.
    ds->SetRecNo(3);
    QApplication::processEvents();
    // Record 3 is active and current, so it has a button. The event is sent to the viewport, where
    // Qt delivers tool tips of item views, and carries the point both in the viewport and on the
    // screen.
    QHelpEvent help(QEvent::ToolTip, onButton(2), grid->viewport()->mapToGlobal(onButton(2)));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Detalhes do produto"));
    // The tool tip is global to the application, so it is taken down before other tests run.
    QToolTip::hideText();
}

// Columns that name bands put a band row above their titles (the header twice as high as one without);
// a grid whose columns name none keeps the single row; a hidden column inside a band is passed over.
TEST(DBGridTest, BandsStandAboveTheColumnTitles)
{
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *simples = w.add(new DBGrid);
    auto *bandas = w.add(new DBGrid);
    // Both grids get the same fields, so their headers differ by the band row and can be compared.
    // In the banded one NOME is hidden, which leaves CODIGO as the visible column of Produto.
    for (DBGrid *g : {simples, bandas}) {
        for (const char *campo : {"CODIGO", "NOME", "VALOR"}) {
            GridColumn c;
            c.FieldName = QString::fromLatin1(campo);
            if (g == bandas)
                c.Band = QLatin1String(campo) == QLatin1String("VALOR") ? QStringLiteral("Preço") : QStringLiteral("Produto");
            c.Visible = !(g == bandas && QLatin1String(campo) == QLatin1String("NOME"));
            g->AddColumn(c);
        }
        g->SetDataSource(&source);
    }
    w.showActive();
    EXPECT_FALSE(simples->HasBands());
    EXPECT_TRUE(bandas->HasBands());
    const int uma = simples->horizontalHeader()->height();
    EXPECT_GT(uma, 0);
    // The band row is as high as the row of titles, so the header doubles exactly.
    EXPECT_EQ(bandas->horizontalHeader()->height(), 2 * uma);
    // Drawing into a pixmap makes the grid paint itself, with the hidden column inside its band.
    EXPECT_FALSE(bandas->grab().isNull());
}

TEST(DBGridTest, APickListColumnShowsCaptionsAndStoresTheChosenValue)
{
    // VALOR holds 1500.5, 980.25 and 450: only the first has an item; the third is made null below.
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    GridColumn formato;
    formato.FieldName = QStringLiteral("VALOR");
    // Each item pairs a stored value with its caption, and its position is what the edit role
    // gives: 0 for null, 1 for 2 (Dois), 2 for 1500.5.
    formato.PickList = {{QVariant(), QString()}, {2, QStringLiteral("Dois")}, {1500.5, QStringLiteral("Mil e quinhentos")}};
    grid->AddColumn(formato);
    grid->SetDataSource(&source);
    // The null is written before the window shows, and First brings the dataset back to record 1,
    // which the editor part below expects.
    ds->Last();
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALOR")).Clear();
    ds->Post();
    ds->First();
    w.showActive();
    QAbstractItemModel *m = grid->model();
    // The caption of the stored value; a value off the list shows as it is; null shows the empty item.
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Mil e quinhentos"));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("980,25"));
    EXPECT_EQ(m->index(2, 0).data().toString(), QString());
    // The edit role gives the position of the item and not the value: 1500.5 is item 2, 980.25 is
    // on no item and gives -1, and null finds the empty item 0.
    EXPECT_EQ(m->index(0, 0).data(Qt::EditRole).toInt(), 2);
    EXPECT_EQ(m->index(1, 0).data(Qt::EditRole).toInt(), -1);
    EXPECT_EQ(m->index(2, 0).data(Qt::EditRole).toInt(), 0);

    // The editor is a drop-down list of the captions, on the row's item.
    const QModelIndex cell = m->index(0, 0);
    // The cell is made current before its editor is opened. Item views create their editors as
    // children of the viewport, so that is where the combo box is looked for.
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *combo = grid->viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Dois"));
    EXPECT_EQ(combo->currentIndex(), 2);
    // Choosing "Dois" (one item up) stores 2 at once; choosing the empty item clears the field.
    QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 2.0);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Dois"));
    // setData takes an item's position as well: 0 stands for the null item and clears the field,
    // after moving the dataset to record 2.
    EXPECT_TRUE(m->setData(m->index(1, 0), 0));
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("VALOR")).IsNull());
    // An index off the list changes nothing.
    m->setData(m->index(1, 0), 7);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("VALOR")).IsNull());
}

// A check-box column over ATIVO ("1" marked, "0" not): the cells show the mark and no text; a click anywhere
// in a cell, or the space bar on the current cell, flips the mark and posts the row at once; a read-only
// grid shows the marks and changes none.
TEST(DBGridTest, ACheckBoxColumnFlipsTheMarkOnAClickAndPostsIt)
{
    // ATIVO holds "1", "0", "1"; the third is made null below (shown unmarked, marked by a click).
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    GridColumn marca;
    marca.FieldName = QStringLiteral("ATIVO");
    marca.Title = QStringLiteral("Sel.");
    marca.CheckBox = true;
    // The two values are what a click writes into the field. A null matches neither: it is shown
    // unmarked, and its first click writes "1".
    marca.CheckedValue = QStringLiteral("1");
    marca.UncheckedValue = QStringLiteral("0");
    grid->AddColumn(marca);
    GridColumn nome;
    nome.FieldName = QStringLiteral("NOME");
    grid->AddColumn(nome);
    grid->SetDataSource(&source);
    ds->Last();
    ds->Edit();
    ds->FieldByName(QStringLiteral("ATIVO")).Clear();
    ds->Post();
    ds->First();
    w.showActive();
    QAbstractItemModel *m = grid->model();
    // Draws the marks as one character per row, x or -, from the model alone: "x--" at the start.
    const auto marcas = [&] {
        QString t;
        for (int r = 0; r < m->rowCount(); ++r)
            t += m->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('-');
        return t.toStdString();
    };
    // Reads the stored values by walking the records, and leaves the dataset on the last one.
    // Anything about the current record must therefore be checked before this is called, as the
    // loop below does.
    const auto ativos = [&] {
        QStringList t;
        for (int r = 1; r <= ds->RecordCount(); ++r) {
            ds->SetRecNo(r);
            t << (ds->FieldByName(QStringLiteral("ATIVO")).IsNull() ? QStringLiteral("null") : ds->FieldByName(QStringLiteral("ATIVO")).AsString());
        }
        return t.join(QLatin1Char(',')).toStdString();
    };
    EXPECT_EQ(marcas(), "x--");
    EXPECT_EQ(m->index(0, 0).data().toString(), QString());
    // The cell can be checked but not edited, so no text editor opens over the mark.
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);

    // The place is worked out from the cell's rectangle at the time of the click. onde is a plain
    // function pointer, so the lambdas passed for it must capture nothing.
    const auto clica = [&](int linha, QPoint (*onde)(const QRect &)) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onde(grid->visualRect(m->index(linha, 0))));
    };
    // The rows build on each other and cannot be reordered: starting from 1,0,null the clicks give
    // 0,0,null, then 0,1,null, then 0,1,1 and, with the second row clicked again, 0,0,1.
    const struct
    {
        const char *caso;
        int linha;
        QPoint (*onde)(const QRect &);
        const char *marcas, *ativos;
    } cliques[] = {
        {"the marked first row, on the cell's left edge", 0, [](const QRect &r) { return QPoint(r.left() + 2, r.center().y()); }, "---", "0,0,null"},
        {"the second row, on the cell's right edge", 1, [](const QRect &r) { return QPoint(r.right() - 2, r.center().y()); }, "-x-", "0,1,null"},
        {"the null third row, in the middle", 2, [](const QRect &r) { return r.center(); }, "-xx", "0,1,1"},
        {"the second row again", 1, [](const QRect &r) { return r.center(); }, "--x", "0,0,1"},
    };
    for (const auto &c : cliques) {
        SCOPED_TRACE(c.caso);
        clica(c.linha, c.onde);
        // Asked first, before ativos() moves the dataset, so state and record number are those the
        // click left behind.
        EXPECT_EQ(ds->State(), dsBrowse) << "posted at once";
        EXPECT_EQ(ds->RecNo(), c.linha + 1);
        EXPECT_EQ(marcas(), c.marcas);
        EXPECT_EQ(ativos(), c.ativos);
    }
    // A click on the other column marks nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(0, 1)).center());
    EXPECT_EQ(ativos(), "0,0,1");
    // The space bar on the current cell of the column.
    grid->setFocus();
    // The last call of ativos() left the dataset on record 3, so the first row has to be chosen
    // again before the space bar is pressed; its mark goes from "0" to "1".
    grid->setCurrentIndex(m->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(ativos(), "1,0,1");
    EXPECT_EQ(ds->State(), dsBrowse);

    // A read-only grid has to refuse by all three ways: the item flag, a click, and a write
    // straight to the model, which returns false.
    grid->SetReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsUserCheckable);
    clica(1, [](const QRect &r) { return r.center(); });
    EXPECT_FALSE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(marcas(), "x-x");
    EXPECT_EQ(ativos(), "1,0,1");
}

// A grid given a least number of rows keeps room for them (besides its titles, footer and scroll bar) in a
// window squeezed below it (a grid's own least height holds fewer than four rows).
TEST(DBGridTest, AGridKeepsRoomForItsLeastRows)
{
    // The table holds three records, so room for five or eight rows cannot come from the rows
    // themselves: it has to come from the least number asked for.
    const struct
    {
        const char *caso;
        int linhas;
        bool rodape;
    } casos[] = {{"five rows", 5, false}, {"five rows and a footer", 5, true}, {"eight rows and a footer", 8, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        auto ds = products();
        DataSource source(ds.get());
        Window w;
        auto *grid = w.add(new DBGrid);
        GridColumn nome;
        nome.FieldName = QStringLiteral("NOME");
        grid->AddColumn(nome);
        GridColumn valor;
        valor.FieldName = QStringLiteral("VALOR");
        if (c.rodape)
            valor.FooterKind = GridColumn::Sum;
        grid->AddColumn(valor);
        grid->SetDataSource(&source);
        grid->SetMinimumRows(c.linhas);
        w.showActive();
        // The requested height of 40 is far below what is needed. The window's layout sets its
        // least size from its controls, so the window stays taller and the grid keeps its
        // viewport; with eight rows that is at least eight default row heights.
        w.resize(400, 40);
        QApplication::processEvents();
        EXPECT_GE(grid->viewport()->height(), c.linhas * grid->verticalHeader()->defaultSectionSize());
        EXPECT_EQ(grid->FooterVisible(), c.rodape);
        EXPECT_EQ(grid->MinimumRows(), c.linhas);
    }
}

// The header draws the current column's title in bold: each column is as wide as its bold title with the
// header's margins, whatever width its field gives (a one-letter field under a long title), also once the
// data changes and the widths are set again.
// Columns added one by one to a grid that already shows rows (as a window builds its grids), shown or hidden
// meanwhile, come out as those of a grid laid out once over the same columns: the same widths, the hidden
// column hidden, the footer summed (1,500.50 + 980.25 + 450.00) and counted, the band's row above the titles
// and the footer's room under the rows; the current record stays where it was.
TEST(DBGridTest, ColumnsAddedOneByOneToAGridShowingRowsAreLaidOutAsAtOnce)
{
    // One list of columns feeds both grids, so any difference between them comes from how the
    // columns were added. The indices below are NOME 1, ATIVO 2 (hidden) and VALOR 3 (summed and
    // under a band).
    std::vector<GridColumn> colunas;
    for (auto [campo, titulo] : {std::pair{"CODIGO", "Código do Produto"}, std::pair{"NOME", "Nome"}, std::pair{"ATIVO", "Ativo"},
                                 std::pair{"VALOR", "Valor"}}) {
        GridColumn c;
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        colunas.push_back(c);
    }
    colunas[1].FooterKind = GridColumn::Count;
    colunas[2].Visible = false;
    colunas[3].FooterKind = GridColumn::Sum;
    colunas[3].FooterFormat = QStringLiteral(",0.00");
    colunas[3].Band = QStringLiteral("Preço");
    for (bool visivel : {true, false}) {
        SCOPED_TRACE(visivel ? "shown while adding" : "hidden while adding");
        auto ds = products();
        // Record 2 and not the first, so that a jump back to the start while columns are added
        // would be seen.
        ds->Next();
        DataSource source(ds.get());
        Window w;
        // The reference grid: it knows all its columns before it gets any data.
        auto *deUmaVez = w.add(new DBGrid);
        for (const GridColumn &c : colunas)
            deUmaVez->AddColumn(c);
        deUmaVez->SetDataSource(&source);
        auto *umaAUma = w.add(new DBGrid);
        // The source comes first here, so this grid already shows rows, one column per field, when
        // the first column is added and takes the place of those.
        umaAUma->SetDataSource(&source);
        w.resize(700, 500);
        w.showActive();
        if (!visivel)
            umaAUma->hide();
        for (const GridColumn &c : colunas)
            umaAUma->AddColumn(c);
        // Brings the hidden grid back in the second run and changes nothing in the first. The
        // events processed next let the layout share out the height before the two grids are
        // compared.
        umaAUma->show();
        QApplication::processEvents();
        ASSERT_EQ(umaAUma->model()->columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(umaAUma->columnWidth(c), deUmaVez->columnWidth(c)) << c;
            EXPECT_EQ(umaAUma->isColumnHidden(c), c == 2) << c;
        }
        // A count with no picture is shown as the bare number.
        EXPECT_EQ(umaAUma->FooterText(1), QStringLiteral("3"));
        EXPECT_EQ(umaAUma->FooterText(3), QStringLiteral("2.930,75"));
        EXPECT_TRUE(umaAUma->HasBands());
        EXPECT_EQ(umaAUma->horizontalHeader()->height(), deUmaVez->horizontalHeader()->height());
        EXPECT_EQ(umaAUma->viewport()->geometry().top(), deUmaVez->viewport()->geometry().top()) << "the titles above the rows";
        EXPECT_EQ(umaAUma->viewport()->height(), deUmaVez->viewport()->height()) << "the footer below them";
        EXPECT_EQ(ds->RecNo(), 2);
        EXPECT_EQ(umaAUma->currentIndex().row(), 1);
    }
}

TEST(DBGridTest, EveryTitleShowsWholeAlsoInBold)
{
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    // ATIVO is one character wide under a long title, so its width must come from the title and
    // not from the field.
    for (auto [campo, titulo] : {std::pair{"ATIVO", "Situação do Cadastro"}, std::pair{"CODIGO", "Documento"}, std::pair{"VALOR", "Valor Total"}}) {
        GridColumn c;
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        grid->AddColumn(c);
    }
    grid->SetDataSource(&source);
    w.showActive();
    // Measures with a bold copy of the header's own font, since that is how the title of the
    // current column is drawn and bold text usually runs wider.
    QFont negrito = grid->horizontalHeader()->font();
    negrito.setBold(true);
    const int margem = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    // At least as wide, not equal: a field may ask for more room than its title. The margin counts
    // twice, once for each side of the text.
    const auto confere = [&](const char *quando) {
        SCOPED_TRACE(quando);
        for (int c = 0; c < grid->ColumnCount(); ++c)
            EXPECT_GE(grid->columnWidth(c), QFontMetrics(negrito).horizontalAdvance(grid->Columns(c).Title) + 2 * margem) << grid->Columns(c).Title.toStdString();
    };
    confere("opened");
    // Makes another column current, so its title turns bold, and then changes a record with the
    // controls disabled; the widths must still hold when the grid catches up on EnableControls.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    ds->DisableControls();
    ds->Edit();
    ds->FieldByName(QStringLiteral("CODIGO")).SetValue(7);
    ds->Post();
    ds->EnableControls();
    confere("after a change");
}

TEST(DBGridTest, GroupedRowsStandUnderTheirHeadersAndTheCurrentRowSkipsThem)
{
    // By ATIVO: records 1 and 3 (from 1) are "1", record 2 is "0"; grouped, "0" comes first.
    auto ds = products();
    DataSource source(ds.get());
    Window w;
    auto *grid = w.add(new DBGrid);
    GridColumn ativo;
    ativo.FieldName = QStringLiteral("ATIVO");
    ativo.Title = QStringLiteral("Situação");
    // The column grouped by is hidden, yet its title and value make up the header text, as in
    // Situação: 0.
    ativo.Visible = false;
    grid->AddColumn(ativo);
    GridColumn nome;
    nome.FieldName = QStringLiteral("NOME");
    grid->AddColumn(nome);
    grid->OnCellColor = [ds = ds.get()](int record, int, Field *, CellStyle &style) {
        if (ds->FieldByName(QStringLiteral("CODIGO")).AsInteger() == 2 && record == 1)
            style.foreground = Qt::red; // the hook gets the record, not the grid's row
    };
    grid->SetDataSource(&source);
    grid->SetGroupField(QStringLiteral("ATIVO"));
    w.resize(400, 300);
    w.showActive();
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), 5);
    // Three records and two headers make five rows. A header has no record, which RecordOfRow
    // tells as -1; the others give the record counted from 0.
    const struct
    {
        int record;
        const char *texto;
    } linhas[] = {{-1, "Situação: 0"}, {1, "NOVILHA"}, {-1, "Situação: 1"}, {0, "BOI GORDO"}, {2, "BEZERRO"}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid->RecordOfRow(row), linhas[row].record);
        // A header keeps its text in column 0 and spans both columns, while a record is read from
        // NOME in column 1.
        EXPECT_EQ(m->index(row, linhas[row].record < 0 ? 0 : 1).data().toString(), QString::fromUtf8(linhas[row].texto));
        // With no flags at all a header can be neither selected nor edited, which is what makes
        // the current row pass over it.
        EXPECT_EQ(m->flags(m->index(row, 1)) == Qt::NoItemFlags, linhas[row].record < 0);
        EXPECT_EQ(grid->columnSpan(row, 0), linhas[row].record < 0 ? 2 : 1);
    }
    EXPECT_EQ(m->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->index(3, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(m->index(0, 0).data(Qt::FontRole).value<QFont>().bold());

    // The grid and the dataset follow each other through the grouping.
    EXPECT_EQ(grid->currentIndex().row(), 3);
    ds->Next();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    grid->setCurrentIndex(m->index(4, 1));
    EXPECT_EQ(ds->RecNo(), 3);
    // Up from the first row of a group goes over its header.
    grid->setFocus();
    // From row 4 the first Up goes to row 3, record 1. The second would land on the header at row
    // 2 and goes on to row 1, record 2.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(ds->RecNo(), 1);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(ds->RecNo(), 2);

    // A record that changes group moves under its new header; editing through the grid writes its record.
    ds->First();
    ds->Edit();
    ds->FieldByName(QStringLiteral("ATIVO")).SetAsString(QStringLiteral("0"));
    ds->Post();
    EXPECT_EQ(grid->RowOfRecord(0), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->RecordOfRow(3), -1);
    EXPECT_EQ(m->index(3, 0).data().toString(), QStringLiteral("Situação: 1"));
    // Row 2 is now NOVILHA, so the write must reach record 2; a row taken for a record would
    // change BEZERRO.
    EXPECT_TRUE(m->setData(m->index(2, 1), QStringLiteral("NOVILHA PRENHE")));
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOVILHA PRENHE"));

    // An empty field name ends the grouping: the headers go and row and record have the same
    // number again.
    grid->SetGroupField(QString());
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(grid->RecordOfRow(2), 2);
}

TEST(MessageServiceTest, AScriptedYesOrNoDrivesAQuestion)
{
    // Stands for a window that asks before deleting: any answer other than mrYes leaves the record
    // in place.
    auto ask = [](DataSet &ds) {
        if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) == mrYes)
            ds.Delete();
    };
    auto ds = products();
    {
        // Each script lives in a block of its own and ends before the next is installed. The
        // dataset is shared by both blocks, so the refusal leaves 3 records and the consent then
        // leaves 2.
        DialogScript dialogs(failTest);
        dialogs.answer(mrNo, QStringLiteral("Deseja excluir registro?"));
        ask(*ds);
        EXPECT_EQ(ds->RecordCount(), 3);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        DialogScript dialogs(failTest);
        dialogs.answer(mrYes);
        ask(*ds);
        EXPECT_EQ(ds->RecordCount(), 2);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].type, mtConfirmation);
        EXPECT_EQ(dialogs.shown()[0].buttons, mbYes | mbNo);
        // The call gave no caption; this one follows from the type mtConfirmation.
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Confirmação"));
    }
    // Holds mrYes to the number 6, which is the value of IDYES in the Windows API.
    EXPECT_EQ(int(mrYes), 6);
    DialogScript dialogs(failTest);
    // Answers are used up in the order they are queued, one per dialog: IDYES for MessageBox, IDOK
    // for ShowMessage, valor for InputBox, the cancel for the first InputQuery and novo for the
    // second.
    dialogs.answer(IDYES).answer(IDOK).input(QStringLiteral("valor")).cancelInput().input(QStringLiteral("novo"));
    EXPECT_EQ(MessageBox(QStringLiteral("Continuar?"), QStringLiteral(".:: Advertência ::."), MB_YESNO | MB_ICONWARNING), IDYES);
    ShowMessage(QStringLiteral("Processamento Concluído!"));
    EXPECT_EQ(InputBox(QStringLiteral("Iniciado por"), QString(), QString()), QStringLiteral("valor"));
    QString v = QStringLiteral("antes");
    // A cancelled query returns false and must leave the variable as it was.
    EXPECT_FALSE(InputQuery(QStringLiteral("Valor"), QStringLiteral("Informe"), v));
    EXPECT_EQ(v, QStringLiteral("antes"));
    EXPECT_TRUE(InputQuery(QStringLiteral("Valor"), QStringLiteral("Informe"), v));
    EXPECT_EQ(v, QStringLiteral("novo"));
    // The script keeps the text of each dialog, which for an input is its prompt; the InputBox
    // above was given an empty one, hence the third entry.
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Continuar?"), QStringLiteral("Processamento Concluído!"), QString(),
                                            QStringLiteral("Informe"), QStringLiteral("Informe")}));
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(dialogs.shown()[0].type, mtWarning);
}

TEST(MessageServiceTest, AnUnexpectedDialogIsReported)
{
    // Declared outside the block because it is filled by the script's callback and read after the
    // script is gone.
    QStringList reported;
    {
        DialogScript dialogs([&](const QString &what) { reported << what; });
        // This answer is bound to another text than the one asked below, so the question counts as
        // unexpected although an answer was queued.
        dialogs.answer(mrYes, QStringLiteral("Outra pergunta?"));
        EXPECT_EQ(MessageDlg(QStringLiteral("Pergunta?"), mtConfirmation, mbYes | mbNo), mrNo) << "refused answers say no";
        // A dialog with no fitting answer still returns at once: here mrCancel, for the yes-or-no
        // question above mrNo, and for the input below its default value.
        EXPECT_EQ(MessageDlg(QStringLiteral("Sem roteiro"), mtError, mbOK), mrCancel);
        EXPECT_EQ(InputBox(QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("padrão")), QStringLiteral("padrão"));
        EXPECT_EQ(dialogs.unexpectedCount(), 3);
    }
    ASSERT_EQ(reported.size(), 3);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("Pergunta?")));
    EXPECT_TRUE(reported[1].contains(QStringLiteral("Sem roteiro")));

    // Without a script, an offscreen run never waits on a dialog: the handler is told.
    QStringList unscripted;
    setUnscriptedDialogHandler([&](const DialogRecord &r) { unscripted << r.text; });
    ShowMessage(QStringLiteral("Ninguém responde"));
    // The handler refers to a local list, so it is removed before the test ends; a later dialog
    // would otherwise write to a list that no longer exists.
    setUnscriptedDialogHandler({});
    EXPECT_EQ(unscripted, QStringList{QStringLiteral("Ninguém responde")});
}

// Guarded runs a piece of code and returns false when it throws. The default handling shows the
// error in a dialog, except for the one raised by Abort, which ends the action without a word.
TEST(ApplicationTest, ExceptionHandlerIsReplacedAndRestoredAndTheSilentAbortIsNeverShown)
{
    DialogScript dialogs(failTest);
    // One answer for two failures: if Abort opened a dialog as well, the script would have to
    // report it.
    dialogs.answer(mrOk, QStringLiteral("Fornecedor inexistente ou inativo!"));
    EXPECT_FALSE(Guarded([] { Abort(); }));
    EXPECT_FALSE(Guarded([] { throw Exception(QStringLiteral("Fornecedor inexistente ou inativo!")); }));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, mtError);
    {
        QStringList caught;
        // While this object lives it receives what Guarded catches, the silent abort included:
        // leaving that one out is the work of the default handling, not of Guarded. The end of the
        // block puts the earlier handler back.
        ScopedExceptionHandler mine([&](std::exception_ptr e) { caught << exceptionMessage(e); });
        Guarded([] { throw std::runtime_error("falha"); });
        Guarded([] { Abort(); });
        EXPECT_EQ(caught, (QStringList{QStringLiteral("falha"), QStringLiteral("Operation aborted")}));
    }
    // An empty handler is what stands for the default, so a false value here shows that nothing
    // was left installed.
    EXPECT_FALSE(CurrentExceptionHandler()) << "the default is back";
    EXPECT_TRUE(isSilentAbort(std::make_exception_ptr(EAbort())));
    EXPECT_FALSE(isSilentAbort(std::make_exception_ptr(Exception(QStringLiteral("x")))));
    EXPECT_EQ(QString::fromUtf8(EAbort().what()), QStringLiteral("Operation aborted"));
}

// Each data control knows its kind as soon as it is constructed; the plain QToolButton has to be
// given one. The kinds form a hierarchy of their own, asked through inheritsKind and apart from
// the C++ classes.
TEST(ControlKindTest, ControlsCarryTheirKind)
{
    DBEdit edit;
    DBMemo memo;
    DBCheckBox check;
    DBComboBox combo;
    DBLookupComboBox lookup;
    DBDateEdit date;
    DBRadioGroup radio;
    DBGrid grid;
    QToolButton speed;
    setControlKind(&speed, ControlKind::TSpeedButton);
    const struct
    {
        QObject *control;
        ControlKind kind;
        // Whether the kind descends from TCustomEdit: true for the edit, the memo and the date
        // edit, false for the combo boxes although text can be shown in them.
        bool customEdit;
    } rows[] = {
        {&edit, ControlKind::TDBEdit, true},          {&memo, ControlKind::TDBMemo, true},
        {&check, ControlKind::TDBCheckBox, false},    {&combo, ControlKind::TDBComboBox, false},
        {&lookup, ControlKind::TDBLookupComboBox, false}, {&date, ControlKind::TDBDateEdit, true},
        {&radio, ControlKind::TDBRadioGroup, false},  {&grid, ControlKind::TDBGrid, false},
        {&speed, ControlKind::TSpeedButton, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(controlKindName(r.kind).toStdString());
        EXPECT_EQ(controlKind(r.control), r.kind);
        EXPECT_EQ(inheritsKind(controlKind(r.control), ControlKind::TCustomEdit), r.customEdit);
    }
    // A kind can be replaced on a living control, and its ancestry goes with it: as TDBDateEdit
    // the control counted as a TCustomEdit, as TcxDBDateEdit it does not.
    setControlKind(&date, ControlKind::TcxDBDateEdit);
    EXPECT_EQ(controlKind(&date), ControlKind::TcxDBDateEdit);
    EXPECT_FALSE(inheritsKind(ControlKind::TcxDBDateEdit, ControlKind::TCustomEdit));
    EXPECT_TRUE(inheritsKind(ControlKind::TDBRadioGroup, ControlKind::TCustomRadioGroup));
    EXPECT_FALSE(isWindowedKind(ControlKind::TSpeedButton));
    EXPECT_TRUE(isWindowedKind(ControlKind::TPanel));
    // The kind is kept on the object as a property holding its name, so it can be read without
    // knowing the control's class.
    EXPECT_EQ(speed.property(kControlKindProperty).toString(), QStringLiteral("TSpeedButton"));
}

// Puts five kinds of control on one record, three of them on fields of their own and two on ATIVO,
// and checks for each that it shows the field and writes it back. Nothing is posted, so one Cancel
// at the end undoes all the writes.
TEST(DataControlsTest, CheckBoxComboLookupRadioAndDateWriteTheirField)
{
    DialogScript dialogs(failTest);
    auto ds = products();
    DataSource source(ds.get());
    // A second table for the lookup. Its keys are 1 and 3, so the second entry stores 3, and a
    // control that stored its position would be found out.
    MemoryDataSet kinds;
    kinds.AddFieldDef(QStringLiteral("CODIGO"), ftInteger);
    kinds.AddFieldDef(QStringLiteral("DESCRICAO"), ftString);
    kinds.Open();
    kinds.AppendRecord({1, QStringLiteral("Um")});
    kinds.AppendRecord({3, QStringLiteral("Três")});
    DataSource kindSource(&kinds);

    Window w;
    auto *check = w.add(new DBCheckBox);
    check->SetDataSource(&source);
    check->SetDataField(QStringLiteral("ATIVO"));
    auto *lookup = w.add(new DBLookupComboBox);
    lookup->SetDataSource(&source);
    lookup->SetDataField(QStringLiteral("CODIGO"));
    // The list comes from the second source: KeyField is what gets stored in CODIGO, ListField is
    // what the user reads.
    lookup->SetListSource(&kindSource);
    lookup->SetKeyField(QStringLiteral("CODIGO"));
    lookup->SetListField(QStringLiteral("DESCRICAO"));
    auto *radio = w.add(new DBRadioGroup);
    // The two lists run in parallel: the button at position 0 reads Ativo and stands for "1", the
    // one at position 1 reads Inativo and stands for "0".
    radio->SetItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    radio->SetValues({QStringLiteral("1"), QStringLiteral("0")});
    radio->SetDataSource(&source);
    radio->SetDataField(QStringLiteral("ATIVO"));
    auto *combo = w.add(new DBComboBox);
    combo->SetItems({QStringLiteral("BOI GORDO"), QStringLiteral("VACA")});
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("NOME"));
    auto *date = w.add(new DBDateEdit);
    date->SetDataSource(&source);
    date->SetDataField(QStringLiteral("DATA"));
    w.showActive();

    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(lookup->currentText(), QStringLiteral("Um"));
    EXPECT_EQ(radio->ItemIndex(), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("BOI GORDO"));

    // The click unmarks the box and writes "0"; the radio group sits on the same field and must
    // move to its second button without being touched.
    check->click();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ATIVO")).AsString(), QStringLiteral("0"));
    EXPECT_EQ(radio->ItemIndex(), 1) << "controls on the same field follow each other";
    radio->button(0)->click();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ATIVO")).AsString(), QStringLiteral("1"));
    EXPECT_TRUE(check->isChecked());
    lookup->setCurrentIndex(1);
    // Qt emits activated when a user picks an entry and not when code sets the index, so the test
    // emits it itself to stand for that choice.
    Q_EMIT lookup->activated(1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 3);
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("VACA"));

    focus(date);
    // The text has fixed separators, so the eight digits have to start at the first position: 05,
    // 03 and 2026 fall into day, month and year. The field is written when the focus leaves.
    date->setCursorPosition(0);
    QTest::keyClicks(date, QStringLiteral("05032026"));
    focus(w.other);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DATA")).AsDateTime().date(), QDate(2026, 3, 5));
    // Takes back every field written since the first click, and the controls must follow: the date
    // is null again and its text is down to the bare separators.
    ds->Cancel();
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("DATA")).IsNull());
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(lookup->currentText(), QStringLiteral("Um"));
    EXPECT_EQ(date->text(), QStringLiteral("//"));
}

} // namespace
