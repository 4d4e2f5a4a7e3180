/*
 * Exercises the in-memory dataset through its public interface, along with the SQL text helpers,
 * the string list and the value conversion it stands beside. Most tests start from people(), which
 * returns an open table of three records standing on the first one, with or without cached
 * updates. Each test builds its own objects, but inside a test the steps build on one another:
 * positions, record counts and pending changes carry over from line to line, so moving a step
 * changes what the later ones must expect.
 */
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/SqlText.h"
#include "platform/dataset/Strings.h"
#include "platform/dataset/Values.h"
#include "platform/formats/Numbers.h"
#include "platform/core/Errors.h"
#include "tests/platform/dataset/EventOrder.h"

#include <gtest/gtest.h>

using namespace korva::dataset;

namespace {

// A small in-memory table: ID, NOME, VALOR, DATA, with three records.
std::unique_ptr<MemoryDataSet> people(bool cached = false)
{
    // The tests below rely on these exact records. Names differ in case for the case-insensitive
    // searches, one holds an apostrophe for the filter's quoting, and the third record has NULL in
    // VALOR and DATA.
    auto ds = std::make_unique<MemoryDataSet>();
    ds->setObjectName(QStringLiteral("Pessoas"));
    ds->AddFieldDef(QStringLiteral("ID"), ftInteger);
    ds->AddFieldDef(QStringLiteral("NOME"), ftString, 40);
    ds->AddFieldDef(QStringLiteral("VALOR"), ftFloat);
    ds->AddFieldDef(QStringLiteral("DATA"), ftDateTime);
    ds->SetCachedUpdates(cached);
    ds->Open();
    ds->AppendRecord({1, QStringLiteral("BOI GORDO"), 10.5, QDateTime(QDate(2026, 1, 10), QTime(0, 0))});
    ds->AppendRecord({2, QStringLiteral("Carne de boi"), 20.25, QDateTime(QDate(2026, 2, 1), QTime(0, 0))});
    ds->AppendRecord({3, QStringLiteral("GOTA D'AGUA"), QVariant(), QVariant()});
    // With the cache on, the three appended records are themselves pending inserts. Committing
    // makes them the starting point, so UpdatesPending() is false at first and CancelUpdates()
    // comes back to these three records and not to an empty table.
    if (cached)
        ds->CommitUpdates();
    // Appending leaves the last record current, while the tests count on record 1.
    ds->First();
    return ds;
}

// Collects NOME from the visible records in order and then returns to the record that was current.
// It walks the real cursor, so a pending edit is settled by the first move; call it in browse
// state.
QStringList names(DataSet &ds)
{
    QStringList out;
    const Bookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(QStringLiteral("NOME")).AsString();
    // GotoBookmark throws for a record that can no longer be reached, so the bookmark is tested
    // first. A filter that shows no records leaves nothing to return to.
    if (ds.BookmarkValid(b))
        ds.GotoBookmark(b);
    return out;
}

TEST(MemoryDataSet, EventOrderOfTheRecordProtocol)
{
    // Caching changes where a post ends up but must not change the order of events, so the same
    // table is run with it on and off.
    checkEventOrder([] { return people(true); });
    checkEventOrder([] { return people(false); });
}

// An abort raised in a Before event has to stop the operation before it touches anything. State,
// position, record count, field text and cache are compared with what they were when the operation
// began.
TEST(MemoryDataSet, SilentAbortInABeforeEventLeavesStateAndValues)
{
    struct Row
    {
        const char *name;
        std::function<void(DataSet &)> prepare;
        std::function<void(DataSet &)> operation;
        // Picks the event slot out of a given dataset. It is a function and not a stored reference
        // because each row's dataset is created only inside the loop.
        std::function<void(DataSet &)> &(*event)(DataSet &);
        // The state that was current when the operation was called: dsEdit where prepare opened an
        // edit, dsBrowse elsewhere.
        TDataSetState stateAfter;
    };
    const Row rows[] = {
        {"BeforePost",
         [](DataSet &d) {
             // The text is changed before the post, so this row also shows that a stopped post
             // keeps what was typed: nameBefore is read after prepare and is "DIGITADO".
             d.Edit();
             d.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("DIGITADO"));
         },
         [](DataSet &d) { d.Post(); }, [](DataSet &d) -> std::function<void(DataSet &)> & { return d.BeforePost; }, dsEdit},
        {"BeforeInsert", [](DataSet &) {}, [](DataSet &d) { d.Insert(); },
         [](DataSet &d) -> std::function<void(DataSet &)> & { return d.BeforeInsert; }, dsBrowse},
        {"BeforeEdit", [](DataSet &) {}, [](DataSet &d) { d.Edit(); },
         [](DataSet &d) -> std::function<void(DataSet &)> & { return d.BeforeEdit; }, dsBrowse},
        {"BeforeDelete", [](DataSet &) {}, [](DataSet &d) { d.Delete(); },
         [](DataSet &d) -> std::function<void(DataSet &)> & { return d.BeforeDelete; }, dsBrowse},
        {"BeforeCancel", [](DataSet &d) { d.Edit(); }, [](DataSet &d) { d.Cancel(); },
         [](DataSet &d) -> std::function<void(DataSet &)> & { return d.BeforeCancel; }, dsEdit},
        {"BeforeScroll", [](DataSet &) {}, [](DataSet &d) { d.Next(); },
         [](DataSet &d) -> std::function<void(DataSet &)> & { return d.BeforeScroll; }, dsBrowse},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto ds = people(true);
        r.prepare(*ds);
        const QString nameBefore = ds->FieldByName(QStringLiteral("NOME")).AsString();
        // Installed after prepare so that the abort can hit the tested operation alone.
        r.event(*ds) = [](DataSet &) { korva::core::Abort(); };
        EXPECT_THROW(r.operation(*ds), korva::core::EAbort);
        EXPECT_EQ(ds->State(), r.stateAfter);
        EXPECT_EQ(ds->RecNo(), 1);
        EXPECT_EQ(ds->RecordCount(), 3);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), nameBefore);
        // An edit that was not posted is not a cached change, so nothing is pending even in the
        // rows that stay in dsEdit.
        EXPECT_FALSE(ds->UpdatesPending());
    }
}

TEST(MemoryDataSet, CachedChangesRememberOldValuesAndCancelUpdatesBringsBackDeletedRows)
{
    // Starts from committed records, which makes 10.5 the old value of VALOR in record 1.
    auto ds = people(true);
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(99);
    // The old value can already be read during the edit, before the post.
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("VALOR")).OldValue().toDouble(), 10.5);
    ds->Post();
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(100);
    ds->Post();
    // The old value is the one before the first cached change, not the one of the last post.
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("VALOR")).OldValue().toDouble(), 10.5);
    EXPECT_EQ(ds->UpdateStatus(), usModified);
    // Moves to ID 2 and deletes it. The record leaves the count, 3 to 2, but the cache keeps it
    // for CancelUpdates.
    ds->Next();
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->Append();
    ds->FieldByName(QStringLiteral("ID")).SetAsInteger(4);
    ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO"));
    ds->Post();
    // An inserted record has no earlier version, so its old values are NULL.
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("NOME")).OldValue().isNull());
    EXPECT_EQ(ds->UpdateStatus(), usInserted);
    EXPECT_TRUE(ds->UpdatesPending());

    // Three kinds of change are undone at once: the modified VALOR of ID 1, the deleted ID 2 and
    // the inserted ID 4. The list checked next is in the original order, so the deleted record
    // must come back to its own place and not at the end.
    ds->CancelUpdates();
    EXPECT_FALSE(ds->UpdatesPending());
    EXPECT_EQ(names(*ds), (QStringList{QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi"), QStringLiteral("GOTA D'AGUA")}));
    ds->First();
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 10.5);

    // A record inserted and deleted in the cache leaves nothing behind.
    ds->Append();
    ds->FieldByName(QStringLiteral("ID")).SetAsInteger(5);
    ds->Post();
    ds->Delete();
    EXPECT_FALSE(ds->UpdatesPending());
    // After CommitUpdates the current values are the old ones.
    ds->First();
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("BOI MAGRO"));
    ds->Post();
    ds->CommitUpdates();
    EXPECT_FALSE(ds->UpdatesPending());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("BOI MAGRO"));
}

// Each row searches for one or more field values and names the record that must become current.
TEST(MemoryDataSet, LocateAndLookup)
{
    auto ds = people();
    struct Row
    {
        // Several field names are separated by semicolons, and the values then come as a list in
        // the same order.
        const char *fields;
        QVariant values;
        TLocateOptions options;
        int recNo; // 0: not found
    } rows[] = {
        {"NOME", QStringLiteral("carne de boi"), loCaseInsensitive, 2},
        {"NOME", QStringLiteral("carne de boi"), {}, 0},
        {"NOME", QStringLiteral("GOTA"), loPartialKey, 3},
        {"NOME", QStringLiteral("gota"), loPartialKey | loCaseInsensitive, 3},
        {"ID;NOME", QVariantList{2, QStringLiteral("CARNE")}, loCaseInsensitive | loPartialKey, 2},
        {"ID;NOME", QVariantList{1, QStringLiteral("CARNE")}, loCaseInsensitive | loPartialKey, 0},
        {"VALOR", 20.25, {}, 2},
        {"ID", QStringLiteral("3"), {}, 3},
        {"VALOR", QVariant(), {}, 3},
        {"DATA", QDateTime(QDate(2026, 2, 1), QTime(0, 0)), {}, 2},
    };
    // With several fields, one record has to match them all. The values 2 and "CARNE" find record
    // 2, since "Carne de boi" starts with that text when case is ignored; 1 and "CARNE" find
    // nothing, because record 1 is "BOI GORDO". The text "3" matches the integer 3, and a null
    // value finds the record whose VALOR is NULL.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.fields + (" " + r.values.toString().toStdString()));
        // Returning to record 1 gives a failed search a known position to stay on.
        ds->First();
        EXPECT_EQ(ds->Locate(QString::fromUtf8(r.fields), r.values, r.options), r.recNo != 0);
        EXPECT_EQ(ds->RecNo(), r.recNo == 0 ? 1 : r.recNo) << "a failed search does not move";
    }
    ds->First();
    // Lookup returns a field of the matching record without moving to it, which the next check on
    // RecNo confirms. When there is no match the result is null and no exception is thrown.
    EXPECT_EQ(ds->Lookup(QStringLiteral("ID"), 2, QStringLiteral("NOME")).toString(), QStringLiteral("Carne de boi"));
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_TRUE(ds->Lookup(QStringLiteral("ID"), 9, QStringLiteral("NOME")).isNull());
    // A mismatch between the number of fields and values is an error, not a failed search, and so
    // is an unknown field name.
    EXPECT_THROW(ds->Locate(QStringLiteral("ID;NOME"), 1), DatasetError);
    EXPECT_THROW(ds->Locate(QStringLiteral("NADA"), 1), DatasetError);
}

TEST(MemoryDataSet, FilterTextAndPredicate)
{
    auto ds = people();
    // A trailing * in a text matches by prefix unless foNoPartialCompare is set. A doubled
    // apostrophe stands for one, dates are written day first, and decimals may use a comma or a
    // point. NULL passes none of the comparisons: "VALOR <> 10.5" gives "Carne de boi" alone,
    // although the VALOR of "GOTA D'AGUA" is not 10.5 either. It takes IS NULL to find that
    // record.
    const struct
    {
        const char *filter;
        TFilterOptions options;
        QStringList expected;
    } rows[] = {
        {"ID = 2", {}, {QStringLiteral("Carne de boi")}},
        {"ID >= 2 and VALOR > 20", {}, {QStringLiteral("Carne de boi")}},
        {"ID = 1 or ID = 3", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("GOTA D'AGUA")}},
        {"NOME = 'BOI*'", {}, {QStringLiteral("BOI GORDO")}},
        {"NOME = 'boi*'", foCaseInsensitive, {QStringLiteral("BOI GORDO")}},
        {"NOME = 'BOI*'", foNoPartialCompare, {}},
        {"NOME = 'GOTA D''AGUA'", {}, {QStringLiteral("GOTA D'AGUA")}},
        {"VALOR IS NULL", {}, {QStringLiteral("GOTA D'AGUA")}},
        {"not (VALOR is null) and DATA < '15/01/2026'", {}, {QStringLiteral("BOI GORDO")}},
        {"VALOR = 10,5", {}, {QStringLiteral("BOI GORDO")}},
        {"VALOR <> 10.5", {}, {QStringLiteral("Carne de boi")}},
        // Each comparison at equality: numbers, texts, dates, and the field on the right.
        {"ID <= 2", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"ID < 2", {}, {QStringLiteral("BOI GORDO")}},
        {"ID >= 2", {}, {QStringLiteral("Carne de boi"), QStringLiteral("GOTA D'AGUA")}},
        {"ID > 2", {}, {QStringLiteral("GOTA D'AGUA")}},
        {"2 >= ID", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"2 < ID", {}, {QStringLiteral("GOTA D'AGUA")}},
        {"VALOR <= 20,25", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"VALOR < 20.25", {}, {QStringLiteral("BOI GORDO")}},
        {"VALOR >= 10.5", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"VALOR > 10.5", {}, {QStringLiteral("Carne de boi")}},
        {"NOME <= 'Carne de boi'", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"NOME < 'Carne de boi'", {}, {QStringLiteral("BOI GORDO")}},
        {"NOME >= 'Carne de boi'", {}, {QStringLiteral("Carne de boi"), QStringLiteral("GOTA D'AGUA")}},
        {"NOME > 'Carne de boi'", {}, {QStringLiteral("GOTA D'AGUA")}},
        {"DATA <= '01/02/2026'", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"DATA < '01/02/2026'", {}, {QStringLiteral("BOI GORDO")}},
        {"DATA >= '10/01/2026'", {}, {QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi")}},
        {"DATA > '10/01/2026'", {}, {QStringLiteral("Carne de boi")}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.filter);
        // The filter is off while its options and text are replaced, so the view is built once,
        // from this row's pair, and never from new options with the previous text.
        ds->SetFiltered(false);
        ds->SetFilterOptions(r.options);
        ds->SetFilter(QString::fromUtf8(r.filter));
        ds->SetFiltered(true);
        EXPECT_EQ(names(*ds), r.expected);
        // While a filter is on, RecordCount() counts the records that pass, not those stored.
        EXPECT_EQ(ds->RecordCount(), r.expected.size());
    }
    // The text is parsed when it is set, so a syntax error shows here and not at the first move.
    EXPECT_THROW(ds->SetFilter(QStringLiteral("ID = = 2")), DatasetError);
    // An empty text removes the condition, which leaves the predicate alone to decide.
    ds->SetFilter(QString());
    ds->OnFilterRecord = [](DataSet &d) { return d.FieldByName(QStringLiteral("ID")).AsInteger() != 2; };
    // Switching the filter off and on again runs the new predicate over the whole table.
    ds->SetFiltered(false);
    ds->SetFiltered(true);
    EXPECT_EQ(names(*ds), (QStringList{QStringLiteral("BOI GORDO"), QStringLiteral("GOTA D'AGUA")}));
    // A posted record that no longer passes leaves the filtered view.
    ds->First();
    // Changing ID from 1 to 2 makes the record fail the predicate, so the view shrinks from two
    // records to one. The record is still stored, as the count of 3 without the filter shows.
    ds->Edit();
    ds->FieldByName(QStringLiteral("ID")).SetAsInteger(2);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST(MemoryDataSet, NavigationFlagsAndBookmarks)
{
    auto ds = people();
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 3);
    ds->First();
    ds->Next();
    const Bookmark onSecond = ds->GetBookmark();
    // A record inserted before it does not move the bookmark off its record.
    ds->First();
    // Insert places the new record ahead of the current one, so "Carne de boi" goes from position
    // 2 to 3 while the bookmark still leads to it.
    ds->Insert();
    ds->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("PRIMEIRO"));
    ds->Post();
    ds->Last();
    ASSERT_TRUE(ds->BookmarkValid(onSecond));
    ds->GotoBookmark(onSecond);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Carne de boi"));
    EXPECT_EQ(ds->RecNo(), 3);
    // Removes the bookmarked record itself. Its bookmark must become invalid and must not slide to
    // a neighbour.
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(onSecond));
    EXPECT_THROW(ds->GotoBookmark(onSecond), DatasetError);
    // Moving past the end keeps the last record.
    ds->Last();
    // The result is the number of records actually moved, which is 0 when already on the last one.
    // The attempt still sets Eof.
    EXPECT_EQ(ds->MoveBy(5), 0);
    EXPECT_TRUE(ds->Eof());
    // Going to a record by number clears the Eof flag left by the failed move.
    ds->SetRecNo(2);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->Eof());
}

TEST(MemoryDataSet, CalculatedFields)
{
    auto ds = std::make_unique<MemoryDataSet>();
    ds->AddFieldDef(QStringLiteral("QUANTIDADE"), ftFloat);
    ds->AddFieldDef(QStringLiteral("UNITARIO"), ftFloat);
    // Calculated fields have to be added while the dataset is closed; the last check of this test
    // shows the refusal once it is open.
    Field &total = ds->AddCalculatedField(QStringLiteral("TOTAL"), ftFloat);
    total.SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    int calls = 0;
    TDataSetState seen = dsInactive;
    // Runs each time the calculated values are needed again. It records the state it sees, because
    // that state is what permits the write to TOTAL.
    ds->OnCalcFields = [&](DataSet &d) {
        ++calls;
        seen = d.State();
        d.FieldByName(QStringLiteral("TOTAL")).SetAsFloat(d.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat() *
                                                          d.FieldByName(QStringLiteral("UNITARIO")).AsFloat());
    };
    ds->Open();
    ds->AppendRecord({2, 1500.5});
    // 2 × 1500.5 is 3001, shown with a point for thousands and a comma for decimals.
    EXPECT_EQ(total.DisplayText(), QStringLiteral("3.001,00"));
    EXPECT_EQ(seen, dsCalcFields);
    ds->Edit();
    // TOTAL follows the edit buffer without waiting for a post: 3 × 1500.5 is 4501.5. Cancelling
    // restores the quantity of 2, and the total must go back to 3001 with it.
    ds->FieldByName(QStringLiteral("QUANTIDADE")).SetAsFloat(3);
    EXPECT_DOUBLE_EQ(total.AsFloat(), 4501.5) << "recomputed while editing";
    ds->Cancel();
    EXPECT_DOUBLE_EQ(total.AsFloat(), 3001);
    EXPECT_THROW(total.SetAsFloat(1), DatasetError) << "only OnCalcFields writes a calculated field";
    EXPECT_GT(calls, 0);
    EXPECT_THROW(ds->AddCalculatedField(QStringLiteral("OUTRO"), ftFloat), DatasetError);
}

TEST(MemoryDataSet, FieldValuesConversionsAndTexts)
{
    auto ds = people();
    ds->Edit();
    // The name is given in lower case on purpose: fields are found without regard to case. These
    // references are used for the whole test, even after the cancel at the end.
    Field &id = ds->FieldByName(QStringLiteral("id"));
    Field &nome = ds->FieldByName(QStringLiteral("NOME"));
    Field &valor = ds->FieldByName(QStringLiteral("VALOR"));
    Field &data = ds->FieldByName(QStringLiteral("DATA"));
    EXPECT_EQ(id.ClassName(), QStringLiteral("TIntegerField"));
    EXPECT_EQ(nome.ClassName(), QStringLiteral("TStringField"));
    EXPECT_EQ(valor.ClassName(), QStringLiteral("TFloatField"));
    EXPECT_EQ(data.ClassName(), QStringLiteral("TDateTimeField"));

    // The same number has several texts. AsString and Text give the plain "1234,5", while
    // DisplayText applies the display format and gives "1.234,50".
    valor.SetAsString(QStringLiteral("1234,5"));
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 1234.5);
    EXPECT_EQ(valor.AsString(), QStringLiteral("1234,5"));
    valor.SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    EXPECT_EQ(valor.DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(valor.Text(), QStringLiteral("1234,5"));
    valor.SetText(QStringLiteral("2.345,75"));
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 2345.75) << "typed text may carry thousands separators";
    EXPECT_THROW(valor.SetAsString(QStringLiteral("abc")), DatasetError);
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 2345.75) << "a refused text leaves the value";
    // Clearing the text stores NULL and not zero. Reading it as a number still gives 0, so
    // IsNull() is what tells the two apart.
    valor.SetAsString(QString());
    EXPECT_TRUE(valor.IsNull());
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 0);
    EXPECT_EQ(valor.AsString(), QString());

    // Spaces around the digits are ignored.
    id.SetAsString(QStringLiteral(" 42 "));
    EXPECT_EQ(id.AsInteger(), 42);
    id.SetAsFloat(2.5);
    EXPECT_EQ(id.AsInteger(), 2) << "integers round half to even";

    data.SetAsString(QStringLiteral("05/03/2026"));
    EXPECT_EQ(data.AsDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(data.AsString(), QStringLiteral("05/03/2026"));
    // In this format mm is the month and nn the minutes.
    data.SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    EXPECT_EQ(data.DisplayText(), QStringLiteral("05/03/2026 00:00"));
    // Well-formed text is not enough: the day must exist in the calendar.
    EXPECT_THROW(data.SetAsString(QStringLiteral("31/02/2026")), DatasetError);

    nome.SetAsString(QString());
    EXPECT_TRUE(nome.IsNull()) << "an empty text is NULL";
    // The mask adds the space for display: the field is given "ABC1D23" and shows "ABC 1D23".
    nome.SetEditMask(QStringLiteral("LLL 0A00"));
    nome.SetAsString(QStringLiteral("ABC1D23"));
    EXPECT_EQ(nome.DisplayText(), QStringLiteral("ABC 1D23"));
    nome.SetEditMask(QString());

    // Validation refuses a value and leaves the previous one; change runs after acceptance.
    QStringList changes;
    // Inside the handler the field already reads as the proposed value, so the length tested is
    // that of the new text. "CURTO" has 5 letters and passes; "COMPRIDO" has 8 and is refused. The
    // handler refuses by throwing, and its exception reaches the caller of SetAsString.
    nome.OnValidate = [](Field &f) {
        if (f.AsString().size() > 5)
            throw korva::core::Exception(QStringLiteral("Nome muito longo"));
    };
    nome.OnChange = [&](Field &f) { changes << f.AsString(); };
    nome.SetAsString(QStringLiteral("CURTO"));
    EXPECT_THROW(nome.SetAsString(QStringLiteral("COMPRIDO")), korva::core::Exception);
    EXPECT_EQ(nome.AsString(), QStringLiteral("CURTO"));
    // One entry only: the refused text never got as far as OnChange.
    EXPECT_EQ(changes, QStringList{QStringLiteral("CURTO")});
    // The dataset is still in edit state here, so the refusal comes from the read-only flag.
    nome.SetReadOnly(true);
    EXPECT_THROW(nome.SetAsString(QStringLiteral("X")), DatasetError);
    ds->Cancel();
    // The flag is cleared first, so the next refusal can come only from the dataset having left
    // the edit state.
    nome.SetReadOnly(false);
    EXPECT_THROW(nome.SetAsString(QStringLiteral("X")), DatasetError) << "writing needs edit or insert state";
    // FieldByName treats an unknown name as an error, while FindField returns null. Use the second
    // where the field is optional.
    EXPECT_THROW(ds->FieldByName(QStringLiteral("NAO_EXISTE")), DatasetError);
    EXPECT_EQ(ds->FindField(QStringLiteral("NAO_EXISTE")), nullptr);
}

TEST(MemoryDataSet, DisabledControlsHearOneChangeAtTheEnd)
{
    auto ds = people();
    DataSource source(ds.get());
    int dataChanges = 0;
    int stateChanges = 0;
    QObject::connect(&source, &DataSource::DataChange, [&](Field *) { ++dataChanges; });
    QObject::connect(&source, &DataSource::StateChange, [&] { ++stateChanges; });
    // The loop below moves, edits and posts through three records, and each step would otherwise
    // notify the data source.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ds->Edit();
        ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(1);
        ds->Post();
    }
    EXPECT_EQ(dataChanges, 0);
    EXPECT_EQ(stateChanges, 0);
    ds->EnableControls();
    // The many suppressed notices are replaced by a single refresh when the controls are enabled
    // again.
    EXPECT_EQ(dataChanges, 1);
    EXPECT_EQ(stateChanges, 0) << "the state is the same as when the controls were disabled";
    // A data source replaced or destroyed is simply no longer told.
    source.SetDataSet(nullptr);
    // The second DataChange comes from detaching the source just above. This move happens after
    // that and must not add a third.
    ds->First();
    EXPECT_EQ(dataChanges, 2) << "replacing the dataset refreshes the controls once";
}

TEST(MemoryDataSet, RequiredFieldAndClosedDataset)
{
    auto ds = people();
    ds->FieldByName(QStringLiteral("ID")).SetRequired(true);
    ds->Append();
    // ID was left empty, so the post is refused. The dataset stays in insert state, which lets the
    // caller fill in the field and post again, or cancel as done here.
    EXPECT_THROW(ds->Post(), DatasetError);
    EXPECT_EQ(ds->State(), dsInsert);
    ds->Cancel();
    ds->Close();
    // The field objects outlive the closing and can still be read, giving NULL, whereas moving or
    // editing throws.
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("NOME")).IsNull());
    EXPECT_THROW(ds->Next(), DatasetError);
    EXPECT_THROW(ds->Edit(), DatasetError);
}

TEST(SqlText, ParameterNamesAndCommentOnlyStatements)
{
    // A name is listed once, in its first spelling, even if it returns in another case: :A, :b and
    // :a give A and b. Colons inside quoted texts and comments do not count, nor do the := and ::
    // operators. In the second row the line break ends the -- comment, so :D after it is a
    // parameter again.
    const struct
    {
        const char *sql;
        QStringList names;
    } rows[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b OR A > :a", {QStringLiteral("A"), QStringLiteral("b")}},
        {"SELECT ':X' FROM T /* :Y */ WHERE C = :C -- :Z\n AND D = :D", {QStringLiteral("C"), QStringLiteral("D")}},
        {"BEGIN :R := F(:P); END;", {QStringLiteral("R"), QStringLiteral("P")}},
        {"SELECT X::text FROM T WHERE K = :OLD_K", {QStringLiteral("OLD_K")}},
        {"SELECT TO_CHAR(D, 'HH24:MI') FROM T", {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.sql);
        EXPECT_EQ(sqlParameterNames(QString::fromUtf8(r.sql)), r.names);
    }
    // Both comment styles and the blanks around them count as nothing to run. Any statement after
    // a comment makes the answer false.
    EXPECT_TRUE(isCommentOnly(QStringLiteral("/* inserido para permitir alterar */")));
    EXPECT_TRUE(isCommentOnly(QStringLiteral("  -- nada\n /* a */ ")));
    EXPECT_FALSE(isCommentOnly(QStringLiteral("/* a */ UPDATE DUAL SET DUMMY = DUMMY")));
}

TEST(Strings, LinesCommaTextAndChanges)
{
    Strings s;
    int changes = 0;
    // Counts notifications, which are compared further down.
    s.OnChange = [&] { ++changes; };
    s.Add(QStringLiteral("SELECT * FROM T"));
    s.Add(QStringLiteral("/* Clausula WHERE */"));
    s.Insert(1, QStringLiteral("WHERE 1 = 1"));
    // Each line ends with a line break, the last one included.
    EXPECT_EQ(s.Text(), QStringLiteral("SELECT * FROM T\nWHERE 1 = 1\n/* Clausula WHERE */\n"));
    // Searching ignores case, so the lower-case text finds the third line.
    EXPECT_EQ(s.IndexOf(QStringLiteral("/* clausula where */")), 2);
    // The delete and the replacement are reported together by EndUpdate. With the two adds and the
    // insert before them, that makes 4 notifications and not 5.
    s.BeginUpdate();
    s.Delete(1);
    s.Put(0, QStringLiteral("SELECT 1 FROM DUAL"));
    s.EndUpdate();
    EXPECT_EQ(changes, 4);
    // Quotes hold together an item containing spaces, and a doubled quote inside them stands for
    // one. The blank after the second comma is skipped, which is why the text written back lacks
    // it.
    s.SetCommaText(QStringLiteral("NOME,\"VALOR desc\", \"A \"\"B\"\"\""));
    EXPECT_EQ(s.lines(), (QStringList{QStringLiteral("NOME"), QStringLiteral("VALOR desc"), QStringLiteral("A \"B\"")}));
    EXPECT_EQ(s.CommaText(), QStringLiteral("NOME,\"VALOR desc\",\"A \"\"B\"\"\""));
}

} // namespace

TEST(MemoryDataSet, AppendRowStoresAWholeRecordWithoutPerFieldWork)
{
    auto ds = people();
    DataSource source(ds.get());
    int eventos = 0, mudancas = 0;
    // One counter serves the dataset events and the two field events of NOME. AppendRow must fire
    // none of them, unlike an Append followed by Post.
    for (auto *e : {&ds->OnNewRecord, &ds->BeforeInsert, &ds->BeforePost, &ds->AfterPost, &ds->AfterScroll})
        *e = [&](DataSet &) { ++eventos; };
    ds->FieldByName(QStringLiteral("NOME")).OnValidate = [&](Field &) { ++eventos; };
    ds->FieldByName(QStringLiteral("NOME")).OnChange = [&](Field &) { ++eventos; };
    QObject::connect(&source, &DataSource::DataChange, [&](Field *) { ++mudancas; });

    // Texts are converted to the fields' types, an empty text is NULL and missing values are NULL.
    ds->AppendRow({QStringLiteral("4"), QString(), QStringLiteral("2,5")});
    // Compared at this point because the pending edit posted further down goes through the normal
    // protocol and does raise BeforePost and AfterPost.
    EXPECT_EQ(eventos, 0);
    // The data source hears one DataChange for the whole record and none per field.
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->RecNo(), 4) << "the appended record is the current one";
    // Integers are held as 64-bit values, so the text "4" has to arrive as qint64.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).Value(), QVariant(qint64(4)));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("NOME")).IsNull());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 2.5);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("DATA")).IsNull());

    // A pending edit is posted first; the new record keeps its own values.
    ds->First();
    // The edit on record 1 is still open when the next row is appended. Its 99 must land in record
    // 1, which the last check of this block reads back.
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALOR")).SetAsFloat(99);
    ds->AppendRow({5, QStringLiteral("NOVO"), 1.0});
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOVO"));
    ds->First();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR")).AsFloat(), 99.0);

    // Refused: more values than fields, a required field without a value, a text that is no number.
    ds->FieldByName(QStringLiteral("ID")).SetRequired(true);
    // The table has four fields and this row brings five values.
    EXPECT_THROW(ds->AppendRow({6, QStringLiteral("A"), 1.0, QVariant(), 7}), DatasetError);
    EXPECT_THROW(ds->AppendRow({QVariant(), QStringLiteral("SEM ID")}), DatasetError);
    EXPECT_THROW(ds->AppendRow({7, QStringLiteral("X"), QStringLiteral("abc")}), DatasetError);
    // Three records from people() and the two accepted rows. The refused ones must leave nothing
    // behind, not even a partly filled record.
    EXPECT_EQ(ds->RecordCount(), 5);
}

// The conversion in place gives a field's stored form as the copying one does; a refused text stays as it was.
TEST(Values, CoerceInPlaceStoresWhatAFieldStores)
{
    // A value, the field type it is converted to, and the stored form expected.
    struct Caso
    {
        QVariant valor;
        TFieldType tipo;
        QVariant esperado;
    };
    for (const Caso &c : {Caso{QStringLiteral("4"), ftInteger, QVariant(qint64(4))}, Caso{QStringLiteral("2,5"), ftFloat, QVariant(2.5)},
                          Caso{3, ftFloat, QVariant(3.0)}, Caso{2.5, ftFloat, QVariant(2.5)}, Caso{QStringLiteral("BOI"), ftString, QVariant(QStringLiteral("BOI"))},
                          Caso{QString(), ftString, QVariant()}, Caso{QStringLiteral(""), ftFloat, QVariant()}, Caso{QVariant(), ftInteger, QVariant()},
                          Caso{7, ftString, QVariant(QStringLiteral("7"))}}) {
        // The conversion overwrites its argument, so it works on a copy and the row keeps its
        // input for the failure message.
        QVariant v = c.valor;
        coerceInPlace(v, c.tipo);
        EXPECT_EQ(v, c.esperado) << c.valor.toString().toStdString() << " " << int(c.tipo);
        // The type is compared separately because QVariant treats an integer 3 and a floating 3.0
        // as equal. Without this check, the row that turns 3 into 3.0 would pass even if nothing
        // were converted.
        EXPECT_EQ(v.typeId(), c.esperado.typeId()) << c.valor.toString().toStdString();
    }
    QVariant ruim = QStringLiteral("abc");
    // The bare conversion throws ConvertError, whereas a field given the same kind of text throws
    // DatasetError.
    EXPECT_THROW(coerceInPlace(ruim, ftFloat), korva::formats::ConvertError);
    EXPECT_EQ(ruim, QVariant(QStringLiteral("abc")));
}

TEST(MemoryDataSet, AppendRowKeepsTheCacheAndTheFilter)
{
    auto ds = people(true);
    // A shorter list is allowed: VALOR and DATA stay NULL. With the cache on, the row counts as a
    // pending insert like one added through Append and Post, so CancelUpdates removes it again.
    ds->AppendRow({4, QStringLiteral("QUARTO")});
    EXPECT_EQ(ds->UpdateStatus(), usInserted);
    EXPECT_TRUE(ds->UpdatesPending());
    ds->CancelUpdates();
    EXPECT_EQ(names(*ds), QStringList({QStringLiteral("BOI GORDO"), QStringLiteral("Carne de boi"), QStringLiteral("GOTA D'AGUA")}));

    // A record the filter refuses is kept but not shown; the current record stays where it was.
    ds->SetFilter(QStringLiteral("ID = 2"));
    ds->SetFiltered(true);
    ds->AppendRow({5, QStringLiteral("ESCONDIDO")});
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    ds->SetFiltered(false);
    // The three original records and the hidden one; "QUARTO" went away with the cancelled
    // updates.
    EXPECT_EQ(ds->RecordCount(), 4);
}
