/*
 * Runs a list window that owns its query, update object and data source. Query events call
 * Ativa_Desativa_Botoes, so the buttons follow the rows after opening, posting and deleting.
 * Filter criteria live in a memory dataset that is copied into each dialog and copied back only on
 * OK. FormShow opens that dataset and closeEvent closes it.
 */
#include "forms/bases/U_EntryGrid5.h"

#include "forms/kit/FormSql.h"
#include "forms/kit/RecordProtocol.h"
#include "globals/U_Datamodule_Library.h"
#include "forms/lookups/U_FiltroGlobal2.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/i18n/LangDispatcher.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolButton>

using namespace korva::globals;

namespace korva::forms {

using namespace korva;

const QStringList TF_EntryGrid5::IDS_0 = {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")};

TF_EntryGrid5::TF_EntryGrid5(QWidget *parent) : ListWindow(Generation::Five, parent)
{
    siLang_F_EntryGrid5 = new i18n::TsiLang(this);
    siLang_F_EntryGrid5->setObjectName(QStringLiteral("siLang_F_EntryGrid5"));
    // The library data module may be absent; the language object then simply has no dispatcher.
    if (DataModule_Library)
        siLang_F_EntryGrid5->setDispatcher(DataModule_Library->siLangDispatcher_Main);

    MainTable = std::make_unique<dataset::Query>();
    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->SetCachedUpdates(true);
    UPD_MainTable = new dataset::UpdateSQL(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    MainTable->SetUpdateObject(UPD_MainTable);
    DS_MainTable = new dataset::DataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable.get());
    // These handlers capture the window, which is why the destructor clears them.
    MainTable->AfterOpen = [this](dataset::DataSet &) { Ativa_Desativa_Botoes(); };
    MainTable->AfterPost = [this](dataset::DataSet &) { Ativa_Desativa_Botoes(); };
    MainTable->AfterDelete = [this](dataset::DataSet &) { Ativa_Desativa_Botoes(); };
    Q_Criterio_Filtro2 = TF_FiltroGlobal2::newCriteriaDataSet();
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2->Close();

    connect(B_Localiza, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_LocalizaClick(); }); });
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // Cleared before Close and the query's destruction, so no event can reach buttons of a window
    // being torn down.
    MainTable->AfterOpen = nullptr;
    MainTable->AfterPost = nullptr;
    MainTable->AfterDelete = nullptr;
    MainTable->Close();
}

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->Open();
    korva::core::ProcessMessages();
    // Rights must be read before Open, because AfterOpen already sets the buttons from them.
    readRights();
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::closeEvent(QCloseEvent *event)
{
    Q_Criterio_Filtro2->Close();
    QDialog::closeEvent(event);
}

// Combines rights with data: an empty list with all rights leaves New enabled and Change, Print
// and Delete disabled. Change depends on rows alone, not on NO_Update.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    // A hidden button keeps its state.
    auto set = [](QToolButton *b, bool enabled) {
        if (!forms::speedButtonHidden(b))
            b->setEnabled(enabled);
    };
    set(B_Novo, !NO_Insert);
    const bool rows = MainTable->Active() && !MainTable->IsEmpty();
    set(B_Altera, rows);
    set(B_Print, rows);
    set(B_Exclui, rows && !NO_Delete);
    // Menu entries copy the buttons, so they must come last; for a hidden button they copy the
    // state it kept.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::CliqueTitulo(ui::DBGrid *grid, int column)
{
    forms::sortGridByColumn(grid, column, forms::WhereMarker::WhenNoWhereMarker);
}

// Here pGrid may name a DBGrid or, failing that, a DataSource; if neither leads to a Query nothing
// happens. The direction is the reverse of the one shown: sortedAscending true gives DESC, false
// gives ASC.
void TF_EntryGrid5::CliqueTituloCxGrid(const QString &pGrid, const QString &fieldName, bool sortedAscending)
{
    korva::core::WaitCursor wait;
    auto *grid = findChild<ui::DBGrid *>(pGrid);
    auto *source = grid ? grid->DataSource() : findChild<dataset::DataSource *>(pGrid);
    auto *q = source ? qobject_cast<dataset::Query *>(source->DataSet()) : nullptr;
    if (!q)
        return;
    const QString line = QStringLiteral("ORDER BY ") + forms::quotedName(fieldName) + QLatin1Char(' ')
                       + (sortedAscending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    q->SQL().Assign(forms::replaceOrderLines(q->SQL().lines(), line, forms::WhereMarker::WhenNoWhereMarker));
    q->Open();
}

void TF_EntryGrid5::B_LocalizaClick()
{
    forms::takeFocusAway(this);
}

// Kept apart from B_FiltroClick so that an override can replace the run while the copying of
// criteria stays the same.
void TF_EntryGrid5::runFilterDialog(TF_FiltroGlobal2 &dialog)
{
    dialog.Filtro(*MainTable);
}

void TF_EntryGrid5::B_FiltroClick()
{
    auto dialog = std::make_unique<TF_FiltroGlobal2>(this);
    // A QPointer, so it returns to null by itself when the dialog is destroyed at the end of this
    // method.
    F_FiltroGlobal2 = dialog.get();
    if (!Q_Criterio_Filtro2->Active())
        Q_Criterio_Filtro2->Open();
    // The dialog edits its own copy, so leaving it without OK keeps the previous criteria intact.
    TF_FiltroGlobal2::copyCriteria(*Q_Criterio_Filtro2, *dialog->Q_Criterio);
    runFilterDialog(*dialog);
    if (dialog->OK)
        TF_FiltroGlobal2::copyCriteria(*dialog->Q_Criterio, *Q_Criterio_Filtro2);
}

QString TF_EntryGrid5::listReportTitle() const
{
    return siLang_F_EntryGrid5->text(IDS_0) + windowTitle();
}

} // namespace korva::forms
