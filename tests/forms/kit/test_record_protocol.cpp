/*
 * Tests how a record window saves, deletes, closes and shows a record, with Protocol in place of a
 * real window and a test step in place of the modal showing. Each test compares three places: the
 * stored row, the state and pending updates of the dataset, and whether a transaction is still
 * open. Failures are provoked in the commit callback, which runs within the save or deletion, so
 * that everything done up to then has to be undone. Answers to the dialogs are queued before the
 * call that asks.
 */
#include "forms/kit/RecordProtocol.h"
#include "platform/core/Errors.h"
#include "tests/forms/FormsFixture.h"

#include <functional>

using namespace korva::forms;

using namespace korva;
using forms::RecordProtocol;

namespace {

// How the commit callback behaves in the current test.
bool g_commitRaises = false;
int g_commitCalls = 0;
// The argument of the latest callback call: true for a deletion, false for a save.
bool g_lastDeleting = false;

// The call is recorded before the exception is raised, so the tests can also check the calls that
// fail.
void testOnCommit(bool deleting)
{
    ++g_commitCalls;
    g_lastDeleting = deleting;
    if (g_commitRaises)
        throw korva::core::Exception(QStringLiteral("Falha no envio"));
}

// A routine of the save that runs a block committing inside it; `g_blockFails` makes it fail afterwards.
db::Connection *g_blockConnection = nullptr;
bool g_blockFails = false;

void commitInsideTheSave(bool)
{
    // Writes to product 2 while the tests save product 1, so the effect of the block can be told
    // apart from that of the save.
    g_blockConnection->execute(QStringLiteral("BEGIN UPDATE FRM_PRODUTO SET ATIVO = 0 WHERE ID = 2; COMMIT; END;"));
    if (g_blockFails)
        throw korva::core::Exception(QStringLiteral("Falha no envio"));
}

// The protocol without a window: the "showing" runs a test step.
class Protocol : public RecordProtocol
{
public:
    // Every instance starts with the recording callback; a test can replace OnCommit afterwards.
    explicit Protocol(Generation g = Generation::Two) : RecordProtocol(g) { OnCommit = testOnCommit; }
    // Runs while the record counts as shown; it may be empty.
    std::function<void()> whileShown;
    int shown = 0;
    int exits = 0;

protected:
    void runModal() override
    {
        ++shown;
        // The activation comes before the test step, so the step sees the rights and state that a
        // user would find in the open window.
        FormActivate();
        if (whileShown)
            whileShown();
    }
    void ExecutaOnExit() override { ++exits; }
};

class RecordProtocolTest : public test::FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        g_commitRaises = false;
        g_commitCalls = 0;
        // The block routine is a plain function without access to the fixture, so it gets the
        // connection through this pointer.
        g_blockConnection = &conn();
        g_blockFails = false;
    }
};

TEST_F(RecordProtocolTest, FailingCommitCallbackUndoesTheSaveAndKeepsTheChangesForASecondSave)
{
    dataset::Query &q = openProducts();
    Protocol p;
    p.MainTable = &q;
    p.Altera();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("BOI MAGRO"));
    g_commitRaises = true;
    EXPECT_THROW(p.Grava(), korva::core::Exception);
    // The database is back at the old name, while the dataset below is still in edit with the new
    // one. Both are needed for a second attempt without typing again.
    EXPECT_EQ(storedName(1), QStringLiteral("BOI GORDO"));
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(q.State(), dataset::dsEdit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BOI MAGRO"));
    EXPECT_TRUE(q.UpdatesPending());

    g_commitRaises = false;
    // No field is set again: this save has to write the change kept from the failed one.
    p.Grava();
    EXPECT_EQ(storedName(1), QStringLiteral("BOI MAGRO"));
    EXPECT_EQ(q.State(), dataset::dsBrowse);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_FALSE(g_lastDeleting);
    EXPECT_EQ(p.exits, 2); // the "2" save runs the focused edit's exit first
}

TEST_F(RecordProtocolTest, RefusedInsertStaysAnInsertWithItsValues)
{
    dataset::Query &q = openProducts();
    // Refuses the record before it is posted, unlike the tests above and below, where the failure
    // comes from the commit callback.
    q.BeforePost = [](dataset::DataSet &d) {
        if (d.FieldByName(QStringLiteral("NOME")).IsNull())
            throw korva::core::Exception(QStringLiteral("Informe o nome"));
    };
    Protocol p;
    p.MainTable = &q;
    p.Novo();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    EXPECT_THROW(p.Grava(), korva::core::Exception);
    // The dataset must still be inserting, with the ID that was entered. In edit state, the second
    // save would have no stored row to update.
    EXPECT_EQ(q.State(), dataset::dsInsert);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 9);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO"));
    p.Grava();
    EXPECT_EQ(storedName(9), QStringLiteral("NOVO"));
}

TEST_F(RecordProtocolTest, ACommitInsideARoutineOfTheSaveOrDeletionWaitsForItsEnd)
{
    dataset::Query &q = openProducts();
    g_blockFails = true;
    Protocol p;
    // Replaces the recording callback, so the save itself now runs a block with a COMMIT in it.
    p.OnCommit = commitInsideTheSave;
    p.MainTable = &q;
    p.Altera();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("BOI MAGRO"));
    EXPECT_THROW(p.Grava(), korva::core::Exception);
    // Nothing of the save stays: neither the record nor what the routine wrote before its "COMMIT;".
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(storedName(1), QStringLiteral("BOI GORDO"));
    // ATIVO was set to 0 ahead of the COMMIT in the block. Reading 1 shows that this COMMIT did
    // not end the transaction of the save.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ATIVO FROM FRM_PRODUTO WHERE ID = 2")).toInt(), 1);
    EXPECT_EQ(q.State(), dataset::dsEdit);
    EXPECT_TRUE(q.UpdatesPending());

    g_blockFails = false;
    p.Grava();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(storedName(1), QStringLiteral("BOI MAGRO"));
    // Once the save succeeds, the write of the block is stored together with the record.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ATIVO FROM FRM_PRODUTO WHERE ID = 2")).toInt(), 0);

    // A deletion likewise.
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET ATIVO = 1 WHERE ID = 2"));
    // The block now fails within a deletion: the record must still be there, and product 2 must
    // keep the ATIVO value of 1 restored above.
    g_blockFails = true;
    q.First();
    dialogs->answer(korva::core::mrYes, QStringLiteral("Deseja excluir registro?"));
    EXPECT_THROW(p.ExcluiRegistro(q), korva::core::Exception);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ATIVO FROM FRM_PRODUTO WHERE ID = 2")).toInt(), 1);
}

TEST_F(RecordProtocolTest, SaveCommitsTheTransactionTheCallerOpened)
{
    dataset::Query &q = openProducts();
    conn().startTransaction();
    // Changes product 4 outside the dataset, while the save below is for product 1.
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET NOME = 'ANTES' WHERE ID = 4"));
    Protocol p;
    p.MainTable = &q;
    p.Altera();
    q.FieldByName(QStringLiteral("VALOR")).SetAsFloat(99);
    p.Grava();
    EXPECT_FALSE(conn().inTransaction());
    // Must find nothing to undo. If the save had left the caller's transaction open, this would
    // bring back the old name of product 4.
    conn().rollback();
    EXPECT_EQ(storedName(4), QStringLiteral("ANTES"));
}

TEST_F(RecordProtocolTest, FailedDeletionBringsTheRowBack)
{
    dataset::Query &q = openProducts();
    q.SetRecNo(2);
    Protocol p;
    g_commitRaises = true;
    dialogs->answer(korva::core::mrYes, QStringLiteral("Deseja excluir registro?"));
    EXPECT_THROW(p.ExcluiRegistro(q), korva::core::Exception);
    EXPECT_TRUE(g_lastDeleting);
    EXPECT_EQ(storedCount(), 4);
    // The row has to return in the dataset as well as in the table, without a pending deletion
    // that a later save would carry out.
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_TRUE(q.Locate(QStringLiteral("ID"), 2));

    g_commitRaises = false;
    // Each deletion asks anew, so the second attempt needs its own answer.
    dialogs->answer(korva::core::mrYes, QStringLiteral("Deseja excluir registro?"));
    p.ExcluiRegistro(q);
    EXPECT_EQ(storedCount(), 3);
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(RecordProtocolTest, DeletionNeedsYes)
{
    dataset::Query &q = openProducts();
    Protocol two;
    dialogs->answer(korva::core::mrNo, QStringLiteral("Deseja excluir registro?"));
    two.ExcluiRegistro(q);
    Protocol five(RecordProtocol::Generation::Five);
    five.ExcluiRegistro(q, false, korva::core::mrNo); // no question: the caller's answer
    EXPECT_EQ(storedCount(), 4);
    // A refused deletion does not reach the commit callback, whether the no came from the dialog
    // or from the caller.
    EXPECT_EQ(g_commitCalls, 0);
    five.ExcluiRegistro(q, false, korva::core::mrYes);
    EXPECT_EQ(storedCount(), 3);
    // The single dialog is that of the first protocol; both calls with an answer passed in asked
    // nothing.
    EXPECT_EQ(int(dialogs->shown().size()), 1);
}

// The close with unsaved changes, by answer; `posted`: the change already went to the cache (the
// record was posted, e.g. by moving in a grid) before the close.
struct CloseCase
{
    const char *name;
    int answer;
    bool posted;
    bool closes;
    QString stored;
    // State of the dataset after the close was decided. A cancelled close leaves an unposted
    // change in edit, but a posted one in browse.
    dataset::TDataSetState state;
};

TEST_F(RecordProtocolTest, CloseWithChangesAsksOnceAndFollowsTheAnswer)
{
    const CloseCase cases[] = {
        {"yes saves", korva::core::mrYes, false, true, QStringLiteral("ALTERADO"), dataset::dsBrowse},
        {"no discards", korva::core::mrNo, false, true, QStringLiteral("BOI GORDO"), dataset::dsBrowse},
        {"cancel stays", korva::core::mrCancel, false, false, QStringLiteral("BOI GORDO"), dataset::dsEdit},
        {"yes saves the cache", korva::core::mrYes, true, true, QStringLiteral("ALTERADO"), dataset::dsBrowse},
        {"no discards the cache", korva::core::mrNo, true, true, QStringLiteral("BOI GORDO"), dataset::dsBrowse},
        {"cancel keeps the cache", korva::core::mrCancel, true, false, QStringLiteral("BOI GORDO"), dataset::dsBrowse},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        dataset::Query &q = openProducts();
        Protocol p;
        p.MainTable = &q;
        p.Altera();
        q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
        if (c.posted) {
            // Posting puts the change into the cache, and moving away means that the current
            // record no longer shows it. The close has to notice it all the same.
            q.Post();
            q.Last();
        }
        dialogs->answer(c.answer, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(p.FormCloseQuery(), c.closes);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(storedName(1), c.stored);
        EXPECT_EQ(q.State(), c.state);
        // The queued answer was used up, so the question was really asked.
        EXPECT_EQ(dialogs->pending(), 0);
        if (c.answer == korva::core::mrCancel) {
            // After a cancel only a posted change is in the cache; an unposted one is still held
            // by the record in edit.
            EXPECT_EQ(q.UpdatesPending(), c.posted);
        }
        if (c.answer == korva::core::mrNo) {
            EXPECT_FALSE(q.UpdatesPending());
            // In the posted cases the cursor was moved to the last row, so product 1 is looked up
            // again.
            ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 1));
            EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BOI GORDO"));
            // A later save writes only its own change.
            q.Last();
            // Edits product 4. If the discarded change were still in the cache, this save would
            // write ALTERADO to product 1 too.
            p.Altera();
            q.FieldByName(QStringLiteral("VALOR")).SetAsFloat(41);
            p.Grava();
            EXPECT_EQ(storedName(1), QStringLiteral("BOI GORDO"));
            EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM FRM_PRODUTO WHERE ID = 4")).toDouble(), 41);
            // Reopened, the list reads the old values.
            q.Close();
            q.Open();
            EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
            EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BOI GORDO"));
        }
        // The cases share the stored rows: a yes leaves ALTERADO in product 1, and the later save
        // after a no leaves 41 in product 4. Both are put back for the next case.
        conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET NOME = 'BOI GORDO', VALOR = 10 WHERE ID = 1"));
        conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET VALOR = 40 WHERE ID = 4"));
    }
}

TEST_F(RecordProtocolTest, CloseAsksNothingWithoutChangesOrWithoutTheUpdateRight)
{
    dataset::Query &q = openProducts();
    Protocol p;
    p.MainTable = &q;
    p.Altera();
    EXPECT_TRUE(p.FormCloseQuery()); // nothing changed
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
    // The change is still there, but without the right to update it could not be saved, so the
    // close goes ahead without a question.
    p.NO_Update = true;
    EXPECT_TRUE(p.FormCloseQuery());
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(RecordProtocolTest, CloseWithYesAndFailingSaveRaisesAndStaysInEdit)
{
    dataset::Query &q = openProducts();
    Protocol p;
    p.MainTable = &q;
    p.Altera();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
    g_commitRaises = true;
    dialogs->answer(korva::core::mrYes);
    // The failure of the save comes out of the close query as an exception, not as a false result.
    EXPECT_THROW(p.FormCloseQuery(), korva::core::Exception);
    EXPECT_EQ(q.State(), dataset::dsEdit);
    EXPECT_EQ(storedName(1), QStringLiteral("BOI GORDO"));
}

TEST_F(RecordProtocolTest, ShowingsReadTheRightsAndCancelWhatWasLeftUnsaved)
{
    dataset::Query &q = openProducts();
    // True takes a right away, in the order insert, update, delete, as the flags checked below
    // show.
    setRights(false, true, false);
    Protocol p;
    bool pending = false;
    p.whileShown = [&] {
        pending = p.SaveObjectsNow();
        // Changes the record while it is shown and does not save it; the end of the showing has to
        // throw this away.
        q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("VISTO"));
    };
    p.AlteraRegistro(q);
    EXPECT_TRUE(p.NO_Update);
    EXPECT_FALSE(pending); // the activation took the view-only step
    EXPECT_EQ(q.State(), dataset::dsBrowse);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BOI GORDO"));

    setRights(true, false, true);
    // The insert is open during the showing even though the right to insert is missing; only
    // NO_Insert tells of it.
    p.whileShown = [&] { EXPECT_EQ(q.State(), dataset::dsInsert); };
    const int before = q.RecordCount();
    p.NovoRegistro(q);
    EXPECT_TRUE(p.NO_Insert);
    EXPECT_FALSE(p.NO_Update);
    EXPECT_TRUE(p.NO_Delete);
    // The unsaved insert was cancelled on return, so no empty row stays in the list.
    EXPECT_EQ(q.RecordCount(), before);
    EXPECT_EQ(p.shown, 2);
}

TEST_F(RecordProtocolTest, ConsultationDoesNotEdit)
{
    dataset::Query &q = openProducts();
    Protocol p;
    // Checked during the showing, since a browse state afterwards could also come from a cancelled
    // edit.
    p.whileShown = [&] { EXPECT_EQ(q.State(), dataset::dsBrowse); };
    p.ConsultaRegistro(q);
    EXPECT_EQ(p.MainTable, &q);
}

} // namespace
