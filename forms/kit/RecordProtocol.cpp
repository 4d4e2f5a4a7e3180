/*
 * Runs a record through a detail window: open it for insert, edit or viewing, show the window,
 * save or delete, and decide at the close whether to ask. Saves and deletions send the cached
 * updates, run the commit callback and commit in one transaction, and the cache is cleared only
 * after that commit. MainTable is set before the steps that use it. A snapshot of the field
 * values, kept by window, lets the close tell later changes from those the showing made.
 */
#include "forms/kit/RecordProtocol.h"
#include "forms/kit/RegistroMostrado.h"

#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Messages.h"

#include <QHash>
#include <QStringList>

#include <memory>

using namespace korva::globals;

namespace korva::forms {

using dataset::Query;

void doNothingOnCommit(bool) {}

Rights readRights(db::Database *database)
{
    auto q = std::make_unique<Query>();
    if (database)
        q->SetDatabase(database);
    q->SQL().Add(QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                                "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL"));
    q->Open();
    Rights r;
    // A 1 withholds the right; NVL turns an unset value into 0, so unset means allowed.
    r.NO_Insert = q->FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    r.NO_Update = q->FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    r.NO_Delete = q->FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
    return r;
}

namespace {

bool editing(const dataset::DataSet &t)
{
    return t.State() == dataset::dsEdit || t.State() == dataset::dsInsert;
}

} // namespace

void gravaPaiAntesDoFilho(dataset::Query &pai, TOnCommit onCommit)
{
    if (pai.State() != dataset::dsInsert && pai.State() != dataset::dsEdit)
        return;
    gravaRegistro(pai, onCommit);
    // Saving ends the edit state, so it is opened again here; after a failed save gravaRegistro
    // has done that itself.
    pai.Edit();
}

void gravaRegistro(dataset::Query &table, TOnCommit onCommit)
{
    // Adopts a transaction the caller opened; blocks ending in "COMMIT;" wait for this commit.
    db::Transaction tx(table.connection(), db::Transaction::Mode::Adopt);
    try {
        if (editing(table))
            table.Post();
        table.ApplyUpdates();
        if (onCommit)
            onCommit(false);
        tx.commit();
    } catch (...) {
        tx.rollback();
        // A failure after Post leaves the record out of edit, so it is reopened; if Post itself
        // failed, the record is still in edit or insert and is left so.
        if (table.Active() && !editing(table))
            table.Edit();
        throw;
    }
    // Kept after the commit: clearing the cache earlier would leave a failed save with nothing to
    // apply again.
    table.CommitUpdates();
}

void excluiRegistro(dataset::Query &table, TOnCommit onCommit)
{
    db::Transaction tx(table.connection(), db::Transaction::Mode::Adopt);
    try {
        table.Delete();
        table.ApplyUpdates();
        if (onCommit)
            onCommit(true);
        tx.commit();
    } catch (...) {
        tx.rollback();
        table.CancelUpdates();
        throw;
    }
    table.CommitUpdates();
}

void RecordProtocol::readTheRights()
{
    const Rights r = readRights(DataModule_Library ? DataModule_Library->Database1 : nullptr);
    NO_Insert = r.NO_Insert;
    NO_Update = r.NO_Update;
    NO_Delete = r.NO_Delete;
}

void RecordProtocol::cancelLeftoverEdit()
{
    // The window can close with the record still in edit, for example when nothing was changed;
    // the caller gets the table back out of edit.
    if (MainTable && editing(*MainTable))
        MainTable->Cancel();
}

void RecordProtocol::NovoRegistro(dataset::Query &MTable)
{
    readTheRights();
    restoreControls();
    MainTable = &MTable;
    // Together with restoreControls this undoes a view-only showing left by an earlier
    // AlteraRegistro on the same window.
    m_saveObjectsNow = false;
    Novo();
    runModal();
    cancelLeftoverEdit();
}

void RecordProtocol::AlteraRegistro(dataset::Query &MTable)
{
    MainTable = &MTable;
    readTheRights();
    reattachShowHandler();
    // Without the update right the window still opens; FormActivate then puts the save controls
    // aside.
    m_saveObjectsNow = NO_Update;
    Altera();
    runModal();
    cancelLeftoverEdit();
}

void RecordProtocol::ConsultaRegistro(dataset::Query &MTable)
{
    MainTable = &MTable;
    disableSaveControls();
    try {
        runModal();
    } catch (...) {
        restoreSaveControls();
        throw;
    }
    restoreSaveControls();
}

void RecordProtocol::ExcluiRegistro(dataset::Query &MTable, bool Pergunta, int Retorno)
{
    int answer = Retorno;
    // Generation Two asks whatever `Pergunta` says. In Five, false with 6 deletes without asking,
    // while false with the default 0 deletes nothing.
    if (m_generation == Generation::Two || Pergunta)
        answer = korva::core::MessageDlg(textExcluir(), korva::core::mtConfirmation, korva::core::mbYes | korva::core::mbNo);
    if (answer != korva::core::mrYes)
        return;
    MainTable = &MTable;
    excluiRegistro(MTable, OnCommit);
}

void RecordProtocol::Novo()
{
    MainTable->Insert();
}

void RecordProtocol::Grava()
{
    // Runs the focused edit's exit handler before the record is posted; for Five, FormCloseQuery
    // runs it.
    if (m_generation == Generation::Two)
        ExecutaOnExit();
    gravaRegistro(*MainTable, OnCommit);
}

void RecordProtocol::Altera()
{
    MainTable->Edit();
}

void RecordProtocol::Cancela()
{
    MainTable->CancelUpdates();
}

bool RecordProtocol::FormCloseQuery()
{
    if (!MainTable || NO_Update)
        return true;
    if (m_generation == Generation::Five && editing(*MainTable))
        ExecutaOnExit();
    // Cached updates count as changes at once. Edits in the open record count only if they also
    // differ from the snapshot, so values filled in by the showing raise no question.
    const bool changed = (MainTable->CachedUpdates() && MainTable->UpdatesPending()) || (::DadosAlterados(MainTable) && !registroComoMostrado(*this));
    if (!changed)
        return true;
    switch (korva::core::MessageDlg(textGravar(), korva::core::mtConfirmation, korva::core::mbYes | korva::core::mbNo | korva::core::mbCancel)) {
    case korva::core::mrYes:
        Grava();
        return true;
    case korva::core::mrNo:
        Cancela();
        return true;
    // Cancel, or any other answer, keeps the window open and the changes untouched.
    default:
        return false;
    }
}

void RecordProtocol::FormActivate()
{
    if (!m_saveObjectsNow)
        return;
    putAsideControls();
    // Cleared so that later activations do not put the controls aside a second time.
    m_saveObjectsNow = false;
}

QString RecordProtocol::textExcluir() const
{
    return QStringLiteral("Deseja excluir registro?");
}

QString RecordProtocol::textGravar() const
{
    return QStringLiteral("Dados alterados. Deseja gravar o registro?");
}

namespace {

struct RegistroMostrado
{
    // Only compared, never followed: a snapshot taken from another table does not match.
    const dataset::Query *tabela = nullptr;
    QStringList valores;
};

// By window; each showing replaces its window's entry.
QHash<const RecordProtocol *, RegistroMostrado> &registrosMostrados()
{
    static QHash<const RecordProtocol *, RegistroMostrado> r;
    return r;
}

QStringList valoresEmEdicao(const dataset::Query *q)
{
    QStringList valores;
    // An empty list means there is nothing to compare, as for a record being inserted.
    if (!q || !q->Active() || q->State() != dataset::dsEdit)
        return valores;
    for (int i = 0; i < q->FieldCount(); ++i) {
        const dataset::Field &f = q->Fields(i);
        // The marker keeps null apart from an empty string, and hex makes blobs compare byte by
        // byte.
        valores << (f.IsNull() ? QStringLiteral("\x01") : f.IsBlob() ? QString::fromLatin1(f.AsBytes().toHex()) : f.Value().toString());
    }
    return valores;
}

} // namespace

void guardaRegistroMostrado(const RecordProtocol &janela)
{
    RegistroMostrado &r = registrosMostrados()[&janela];
    r.tabela = janela.MainTable;
    r.valores = valoresEmEdicao(janela.MainTable);
}

bool registroComoMostrado(const RecordProtocol &janela)
{
    const auto it = registrosMostrados().constFind(&janela);
    // An empty snapshot never matches, so two empty lists do not pass for an unchanged record.
    return it != registrosMostrados().constEnd() && it->tabela == janela.MainTable && !it->valores.isEmpty() &&
           valoresEmEdicao(janela.MainTable) == it->valores;
}


} // namespace korva::forms
