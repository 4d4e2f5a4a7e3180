#pragma once

#include <QString>

namespace korva::dataset {
class Query;
}
namespace korva::db {
class Database;
}

namespace korva::forms {

// The commit callback of a detail window: false from a save, true from a deletion. Raising undoes the
// whole save or deletion.
using TOnCommit = void (*)(bool deleting);
void doNothingOnCommit(bool deleting);

// The current user's rights, as the host set them for the session.
struct Rights
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
// Reads the rights on "Data_Base" (or `database`); a failing query raises.
Rights readRights(db::Database *database = nullptr);

// Saves `table`: post, apply the cached updates, call `onCommit(false)`, commit the open transaction
// (started here when none was open; one the caller opened is committed too), then clear the cache.
// Statements that commit by themselves wait for this commit. On failure: roll back, put the record
// back into edit (an insert stays an insert), keep the cache and raise again.
void gravaRegistro(dataset::Query &table, TOnCommit onCommit);

// Deletes the current record of `table` at once: delete, apply, `onCommit(true)`, commit, clear the
// cache. On failure: roll back, discard every cached change (the row comes back) and raise again.
void excluiRegistro(dataset::Query &table, TOnCommit onCommit);

// Before a child dialog opens: a parent record in insert or edit is saved (as gravaRegistro) and put back
// into edit, so that the child can refer to a stored parent. A refused save raises with the parent still
// in edit with its changes, and the caller opens nothing; a parent that is not being edited is left alone.
void gravaPaiAntesDoFilho(dataset::Query &pai, TOnCommit onCommit);

// The record protocol of the detail windows, without the window: the window supplies how it is shown
// and its view-only controls.
class RecordProtocol
{
public:
    enum class Generation { Two, Five };
    explicit RecordProtocol(Generation generation) : m_generation(generation) {}
    virtual ~RecordProtocol() = default;

    dataset::Query *MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    TOnCommit OnCommit = doNothingOnCommit;

    void NovoRegistro(dataset::Query &MTable);
    void AlteraRegistro(dataset::Query &MTable);
    void ConsultaRegistro(dataset::Query &MTable);
    // "5" windows pass `Pergunta` false to take `Retorno` as the answer (6 = Yes).
    void ExcluiRegistro(dataset::Query &MTable, bool Pergunta = true, int Retorno = 0);

    virtual void Novo();
    virtual void Grava();
    void Altera();
    void Cancela();

    // The close with unsaved changes: asks "Dados alterados. Deseja gravar o registro?" when there are
    // any; returns whether the window may close. A failing save raises (the window stays open).
    bool FormCloseQuery();
    // The window became active: a pending view-only showing puts the save controls aside.
    void FormActivate();

    bool SaveObjectsNow() const { return m_saveObjectsNow; }
    Generation generation() const { return m_generation; }

protected:
    // Shows the window modally and returns when it closed.
    virtual void runModal() = 0;
    // Runs the focused edit's pending exit handler.
    virtual void ExecutaOnExit() {}
    // View-only controls: put the save controls aside / give them back / the show handler.
    virtual void putAsideControls() {}
    virtual void restoreControls() {}
    virtual void reattachShowHandler() {}
    // ConsultaRegistro: disable the save and insert controls, and afterwards enable or restore them.
    virtual void disableSaveControls() {}
    virtual void restoreSaveControls() {}
    // Texts in the window's language.
    virtual QString textExcluir() const;
    virtual QString textGravar() const;

private:
    void readTheRights();
    void cancelLeftoverEdit();

    Generation m_generation;
    bool m_saveObjectsNow = false;
};

} // namespace korva::forms
