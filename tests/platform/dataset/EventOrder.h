/*
 * Checks that a dataset fires its events, and its data source its signals, in one exact order for
 * each operation of the record protocol. EventLog hooks both and appends a name per notification
 * to a single list, so the order between dataset and data source is visible too. checkEventOrder
 * builds a new dataset for each table row, runs the setup, empties the log, runs the operation and
 * compares the list with the row. The caller supplies the dataset through a factory, so the same
 * table can serve different configurations.
 */
#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records the dataset's events and its data source's signals in the order they arrive.
class EventLog
{
public:
    // Takes over the listed event slots of the dataset, replacing handlers assigned before. The
    // closures keep a pointer to this log, so it must stay at the same address while the dataset
    // or the source can still notify it.
    EventLog(korva::dataset::DataSet &ds, korva::dataset::DataSource &source)
    {
        using korva::dataset::DataSet;
        // The slot is taken by reference so that the assignment reaches the dataset itself. The
        // name is kept as a bare pointer, which is enough for the string literals passed below.
        auto hook = [this](std::function<void(DataSet &)> &event, const char *name) {
            event = [this, name](DataSet &) { entries.push_back(name); };
        };
        hook(ds.BeforeOpen, "BeforeOpen");
        hook(ds.AfterOpen, "AfterOpen");
        hook(ds.BeforeClose, "BeforeClose");
        hook(ds.AfterClose, "AfterClose");
        hook(ds.BeforeInsert, "BeforeInsert");
        hook(ds.AfterInsert, "AfterInsert");
        hook(ds.BeforeEdit, "BeforeEdit");
        hook(ds.AfterEdit, "AfterEdit");
        hook(ds.BeforePost, "BeforePost");
        hook(ds.AfterPost, "AfterPost");
        hook(ds.BeforeCancel, "BeforeCancel");
        hook(ds.AfterCancel, "AfterCancel");
        hook(ds.BeforeDelete, "BeforeDelete");
        hook(ds.AfterDelete, "AfterDelete");
        hook(ds.BeforeScroll, "BeforeScroll");
        hook(ds.AfterScroll, "AfterScroll");
        hook(ds.OnNewRecord, "OnNewRecord");
        QObject::connect(&source, &korva::dataset::DataSource::StateChange, [this] { entries.push_back("StateChange"); });
        // A null field means that the whole record may have changed. A change to one field is
        // logged with its name, so setting NOME gives "DataChange(NOME)" and moving to another
        // record gives "DataChange".
        QObject::connect(&source, &korva::dataset::DataSource::DataChange, [this](korva::dataset::Field *f) {
            entries.push_back(f ? "DataChange(" + f->FieldName().toStdString() + ")" : "DataChange");
        });
        QObject::connect(&source, &korva::dataset::DataSource::UpdateData, [this] { entries.push_back("UpdateData"); });
    }
    // Public so that checkEventOrder can drop what the setup recorded before the operation runs.
    std::vector<std::string> entries;
};

// One row of the event-order table: what is done first (not recorded), the operation, the events.
struct EventOrderRow
{
    const char *name;
    std::function<void(korva::dataset::DataSet &)> setup;
    std::function<void(korva::dataset::DataSet &)> operation;
    std::vector<std::string> expected;
};

// The event order of the record protocol. `make` gives an open dataset with at least two records and
// a text field NOME, ready to be edited.
inline void checkEventOrder(const std::function<std::unique_ptr<korva::dataset::DataSet>()> &make)
{
    using korva::dataset::DataSet;
    // Setup for the rows that start from the dataset just as the factory returns it.
    const auto none = [](DataSet &) {};
    // The scroll events appear where the current record changes: cancelling an insert has them,
    // cancelling an edit does not. In the rows that change state, StateChange comes after the
    // Before events and ahead of DataChange, so a listener already sees the new state when it
    // refreshes its data.
    const std::vector<EventOrderRow> rows = {
        {"Insert", none, [](DataSet &d) { d.Insert(); },
         {"BeforeInsert", "BeforeScroll", "StateChange", "OnNewRecord", "DataChange", "AfterInsert", "AfterScroll"}},
        {"Append", none, [](DataSet &d) { d.Append(); },
         {"BeforeInsert", "BeforeScroll", "StateChange", "OnNewRecord", "DataChange", "AfterInsert", "AfterScroll"}},
        {"Post after insert",
         [](DataSet &d) {
             d.Insert();
             d.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO"));
         },
         [](DataSet &d) { d.Post(); }, {"UpdateData", "BeforePost", "StateChange", "DataChange", "AfterPost"}},
        {"Edit", none, [](DataSet &d) { d.Edit(); }, {"BeforeEdit", "StateChange", "DataChange", "AfterEdit"}},
        {"Field change", [](DataSet &d) { d.Edit(); },
         [](DataSet &d) { d.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("X")); }, {"DataChange(NOME)"}},
        {"Post after edit",
         [](DataSet &d) {
             d.Edit();
             d.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
         },
         [](DataSet &d) { d.Post(); }, {"UpdateData", "BeforePost", "StateChange", "DataChange", "AfterPost"}},
        {"Cancel an edit", [](DataSet &d) { d.Edit(); }, [](DataSet &d) { d.Cancel(); },
         {"BeforeCancel", "StateChange", "DataChange", "AfterCancel"}},
        {"Cancel an insert", [](DataSet &d) { d.Insert(); }, [](DataSet &d) { d.Cancel(); },
         {"BeforeCancel", "BeforeScroll", "StateChange", "DataChange", "AfterCancel", "AfterScroll"}},
        {"Delete", none, [](DataSet &d) { d.Delete(); }, {"BeforeDelete", "BeforeScroll", "DataChange", "AfterDelete", "AfterScroll"}},
        {"Next", none, [](DataSet &d) { d.Next(); }, {"BeforeScroll", "DataChange", "AfterScroll"}},
        {"Next from a modified edit posts first",
         [](DataSet &d) {
             // Whether the record was modified decides what Next does before it moves. Here NOME
             // was set, so the edit is posted; in the following row the insert is untouched and
             // gets cancelled. UpdateData is expected twice because it is sent once before that
             // decision and again by the post itself, as in the plain Post rows.
             d.Edit();
             d.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
         },
         [](DataSet &d) { d.Next(); },
         {"UpdateData", "UpdateData", "BeforePost", "StateChange", "DataChange", "AfterPost", "BeforeScroll", "DataChange",
          "AfterScroll"}},
        {"Next from an untouched insert cancels it", [](DataSet &d) { d.Insert(); }, [](DataSet &d) { d.Next(); },
         {"UpdateData", "BeforeCancel", "BeforeScroll", "StateChange", "DataChange", "AfterCancel", "AfterScroll", "BeforeScroll",
          "DataChange", "AfterScroll"}},
        {"Close", none, [](DataSet &d) { d.Close(); }, {"BeforeClose", "StateChange", "DataChange", "AfterClose"}},
    };
    for (const EventOrderRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new dataset per row keeps the state and records left by one operation from reaching
        // the next.
        std::unique_ptr<DataSet> ds = make();
        korva::dataset::DataSource source(ds.get());
        EventLog log(*ds, source);
        row.setup(*ds);
        // Without this the setup's own events would lead the list. For "Post after edit" those are
        // BeforeEdit, StateChange, DataChange, AfterEdit and DataChange(NOME).
        log.entries.clear();
        row.operation(*ds);
        // Whole lists are compared, so an extra or repeated event fails just as a missing or
        // misplaced one does.
        EXPECT_EQ(log.entries, row.expected);
    }
}
