#include "forms/kit/ListWindow.h"

#include "forms/reports/ListReportHook.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace korva::globals;

namespace korva::forms {

ListWindow::ListWindow(Generation generation, QWidget *parent) : QDialog(parent), m_generation(generation)
{
    const bool five = generation == Generation::Five;
    setObjectName(five ? QStringLiteral("F_EntryGrid5") : QStringLiteral("F_EntryGrid2"));
    m_layout = buildToolBarLayout(this, 70, 26, false);
    Panel_ToolBar = m_layout.Panel_ToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
    B_Novo = addSpeedButton(m_layout, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"), five);
    B_Altera = addSpeedButton(m_layout, QStringLiteral("B_Altera"), QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"), five);
    B_Exclui = addSpeedButton(m_layout, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"), five);
    if (five) {
        addSeparator(m_layout, QStringLiteral("Template_Separator1"));
        B_Localiza = addSpeedButton(m_layout, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"), true);
        B_Pesquisa_Principal = addSpeedButton(m_layout, QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                                              QStringLiteral("Localiza um registro"), true);
        setSpeedButtonVisible(B_Pesquisa_Principal, false);
    }
    B_Filtro = addSpeedButton(m_layout, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"), five);
    if (five)
        addSeparator(m_layout, QStringLiteral("Template_Separator2"));
    B_Print = addSpeedButton(m_layout, QStringLiteral("B_Print"), QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"), five);
    if (five)
        addSeparator(m_layout, QStringLiteral("Template_Separator3"));
    else
        B_Print->setEnabled(false);
    B_Sair = addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                            five ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"), five);
    if (five) {
        Template_Panel1 = control<QWidget>(this, "Template_Panel1", ui::ControlKind::None);
        ToolBar1->addWidget(Template_Panel1);
    }

    const ListMenu menu = buildListMenu(this, {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair});
    PopupMenu1 = menu.PopupMenu1;
    Novo1 = menu.Novo1;
    Altera1 = menu.Altera1;
    Exclui1 = menu.Exclui1;
    Filtro1 = menu.Filtro1;
    Imprime1 = menu.Imprime1;
    Sair1 = menu.Sair1;

    // B_Novo has no handler here: the subclass binds its own.
    connect(B_Altera, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_AlteraClick(); }); });
    connect(B_Exclui, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_ExcluiClick(); }); });
    connect(B_Filtro, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_FiltroClick(); }); });
    connect(B_Print, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_PrintClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_SairClick(); }); });
    installEnterRule(this, five ? EnterRule::SingleForm : EnterRule::Always);
    setListWindowCreated(true);
}

void ListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!korva::core::Guarded([this] { FormShow(); }))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void ListWindow::readRights()
{
    const Rights r = forms::readRights(DataModule_Library ? DataModule_Library->Database1 : nullptr);
    NO_Insert = r.NO_Insert;
    NO_Update = r.NO_Update;
    NO_Delete = r.NO_Delete;
}

void ListWindow::B_PrintClick()
{
    ListReportRequest r;
    r.window = this;
    r.title = listReportTitle();
    r.kind = m_generation == Generation::Two && Grid ? ListReportKind::Listagem : ListReportKind::Listagem5;
    if (Grid)
        r.grid = Grid;
    else if (cxGridTV || cxGridBandTV)
        r.gridView = cxGridTV ? cxGridTV : cxGridBandTV;
    else
        return;
    previewListReport(r);
}

void ListWindow::B_SairClick()
{
    close();
}

} // namespace korva::forms
