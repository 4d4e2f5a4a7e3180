/*
 * Maintains the list of invoice layouts: a read-only grid shows code and description, and a detail
 * window does the inserting, changing and deleting. Both work on the same MainTable through
 * DS_MainTable, so the detail window acts on the row selected in the grid. The two printer form
 * methods simply pass on to the namespace's functions.
 */
#include "fiscal_services/windows/U_LayoutNotaFiscal.h"

#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_LayoutNotaFiscalDetalhe.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/ui/DBGrid.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::fiscal_services {

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(QWidget *parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_LayoutNotaFiscal"));
    setWindowTitle(QStringLiteral("Layout Nota Fiscal"));
    MainTable->SQL().Add(QStringLiteral("SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO FROM KORVA_FIS.LAYOUT_NOTA_FISCAL"));
    MainTable->SQL().Add(QStringLiteral("/* Clausula WHERE */"));
    MainTable->SQL().Add(QStringLiteral("/* Clausula ORDER BY */"));
    MainTable->SQL().Add(QStringLiteral("ORDER BY ID_LAYOUT_NOTA_FISCAL"));
    UPD_MainTable->InsertSQL().SetText(
        QStringLiteral("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)"));
    // The OLD_ parameter carries the key as it was read, so the row is found by its stored value.
    UPD_MainTable->ModifySQL().SetText(
        QStringLiteral("UPDATE KORVA_FIS.LAYOUT_NOTA_FISCAL SET DESCRICAO = :DESCRICAO WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL"));
    UPD_MainTable->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL"));
    // The key comes from the sequence as soon as a row is inserted, so it is already there when
    // the insert statement binds it.
    MainTable->AfterInsert = [](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_FIS.SQ_LAYOUT_NOTA_FISCAL")));
    };
    DBGrid1 = new ui::DBGrid(Client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_MainTable);
    // Editing in the cells is off, which leaves the detail window as the way to change a row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    forms::setGridColumns(DBGrid1, {{QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), QStringLiteral("Código"), 80},
                                    {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320}});
    Grid = DBGrid1;
    auto *corpo = new QVBoxLayout(Client);
    corpo->addWidget(DBGrid1);
    connect(B_Novo, &QToolButton::clicked, this, [this] { core::Guarded([this] { B_NovoClick(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { core::Guarded([this] { B_AlteraClick(); }); });
    forms::setSpeedButtonVisible(B_Localiza, false);
    forms::setSpeedButtonVisible(B_Print, false);
    // Created with this window as parent, which therefore destroys it.
    F_LayoutNotaFiscalDetalhe = new TF_LayoutNotaFiscalDetalhe(DS_MainTable, this);
    resize(560, 420);
}

TF_LayoutNotaFiscal::~TF_LayoutNotaFiscal() = default;

void TF_LayoutNotaFiscal::FormShow()
{
    TF_EntryGrid5::FormShow();
    // Closed first because opening a dataset that is already open would not run the query again;
    // each showing thus reads the current rows.
    MainTable->Close();
    MainTable->Open();
}

void TF_LayoutNotaFiscal::B_NovoClick()
{
    F_LayoutNotaFiscalDetalhe->NovoRegistro(*MainTable);
}

void TF_LayoutNotaFiscal::B_AlteraClick()
{
    // The base step comes first: if it throws, the detail window is not reached.
    TF_EntryGrid5::B_AlteraClick();
    F_LayoutNotaFiscalDetalhe->AlteraRegistro(*MainTable);
}

void TF_LayoutNotaFiscal::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    F_LayoutNotaFiscalDetalhe->ExcluiRegistro(*MainTable, true);
}

void TF_LayoutNotaFiscal::SetCustomForm(const QString &FormName, int ax, int ay)
{
    // The namespace must be written out: the bare name would find this method and call itself
    // without end.
    fiscal_services::SetCustomForm(FormName, ax, ay);
}

void TF_LayoutNotaFiscal::SetFormToPrinter(const QString &FormName)
{
    // Qualified for the same reason as in SetCustomForm.
    fiscal_services::SetFormToPrinter(FormName);
}

} // namespace korva::fiscal_services
