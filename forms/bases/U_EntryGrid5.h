#pragma once

#include "forms/kit/ListWindow.h"

#include <QPointer>
#include <memory>

namespace korva::dataset {
class DataSource;
class MemoryDataSet;
class Query;
class UpdateSQL;
}
namespace korva::i18n {
class TsiLang;
}

namespace korva::forms {

class TF_FiltroGlobal2;

// List window of the "5" generation: owns its MainTable, keeps the filter's criteria rows until it
// closes and enables its buttons by rights and data.
class TF_EntryGrid5 : public korva::forms::ListWindow
{
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);
    ~TF_EntryGrid5() override;

    std::unique_ptr<korva::dataset::Query> MainTable;
    korva::dataset::DataSource *DS_MainTable = nullptr;
    korva::dataset::UpdateSQL *UPD_MainTable = nullptr;
    // The criteria kept between filters, in memory only.
    std::unique_ptr<korva::dataset::MemoryDataSet> Q_Criterio_Filtro2;
    korva::i18n::TsiLang *siLang_F_EntryGrid5 = nullptr;
    static const QStringList IDS_0;

    bool noInsert() const { return NO_Insert; }
    bool noUpdate() const { return NO_Update; }
    bool noDelete() const { return NO_Delete; }

    void Ativa_Desativa_Botoes();
    void CliqueTitulo(korva::ui::DBGrid *grid, int column);
    // Grid-suite title click: `pGrid` names the window's component whose data source is sorted, by
    // `fieldName`, descending when the view shows it sorted ascending.
    void CliqueTituloCxGrid(const QString &pGrid, const QString &fieldName, bool sortedAscending);

    void FormShow() override;
    void B_FiltroClick() override;
    virtual void B_LocalizaClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The filter dialog, while open; tests may run it without showing it.
    virtual void runFilterDialog(TF_FiltroGlobal2 &dialog);
    QString listReportTitle() const override;

private:
    using ListWindow::NO_Insert;
    using ListWindow::NO_Update;
    using ListWindow::NO_Delete;
    QPointer<TF_FiltroGlobal2> F_FiltroGlobal2;
};

} // namespace korva::forms
