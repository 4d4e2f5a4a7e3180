#pragma once

#include "forms/kit/FormKit.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace korva::dataset {
class DataSource;
class MemoryDataSet;
class Query;
class UpdateSQL;
}
namespace korva::i18n {
class TsiLang;
}
namespace korva::ui {
class DBGrid;
}
class TF_FiltroGlobal2;

// List window of the "5" generation: owns its MainTable, keeps the filter's criteria rows until it
// closes and enables its buttons by rights and data.
class TF_EntryGrid5 : public QDialog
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
    korva::ui::DBGrid *Grid = nullptr;
    QObject *cxGridTV = nullptr;
    QObject *cxGridBandTV = nullptr;

    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;
    QWidget *Template_Panel1 = nullptr;
    QToolButton *B_Novo = nullptr;
    QToolButton *B_Altera = nullptr;
    QToolButton *B_Exclui = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Pesquisa_Principal = nullptr;
    QToolButton *B_Filtro = nullptr;
    QToolButton *B_Print = nullptr;
    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Altera1 = nullptr;
    QAction *Exclui1 = nullptr;
    QAction *Filtro1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Sair1 = nullptr;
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

    virtual void FormShow();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The filter dialog, while open; tests may run it without showing it.
    virtual void runFilterDialog(TF_FiltroGlobal2 &dialog);
    korva::forms::ToolBarLayout m_layout;

private:
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QPointer<TF_FiltroGlobal2> F_FiltroGlobal2;
};
