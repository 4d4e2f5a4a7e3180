#include "forms/reports/U_Preview.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/NumEdit.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/core/Application.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

using namespace korva;

namespace {

QToolButton *pageButton(QToolBar *bar, const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = forms::control<QToolBar>(this, "ToolBar1", ui::ControlKind::None);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(ToolBar1);

    auto big = [this](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setFixedSize(87, 50);
        b->setAutoRaise(true);
        ToolBar1->addWidget(b);
        return b;
    };
    B_Sair = big(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = big(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    ToolBar1->addSeparator();
    Label2 = forms::control<QLabel>(ToolBar1, "Label2", ui::ControlKind::None, QStringLiteral("Paginação"));
    ToolBar1->addWidget(Label2);
    SpeedButton3 = pageButton(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
    SpeedButton4 = pageButton(ToolBar1, QStringLiteral("SpeedButton4"), QStringLiteral("<"), QStringLiteral("Página anterior"));
    NumEdit1 = forms::control<TNumEdit>(ToolBar1, "NumEdit1", ui::ControlKind::TNumEdit);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->setFixedWidth(60);
    ToolBar1->addWidget(NumEdit1);
    SpeedButton5 = pageButton(ToolBar1, QStringLiteral("SpeedButton5"), QStringLiteral(">"), QStringLiteral("Próxima página"));
    SpeedButton6 = pageButton(ToolBar1, QStringLiteral("SpeedButton6"), QStringLiteral(">|"), QStringLiteral("Última página"));
    ToolBar1->addSeparator();
    Label3 = forms::control<QLabel>(ToolBar1, "Label3", ui::ControlKind::None, QStringLiteral("Zoom"));
    ToolBar1->addWidget(Label3);
    AdrockComboBox1 = forms::control<QComboBox>(ToolBar1, "AdrockComboBox1", ui::ControlKind::None);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    ToolBar1->addWidget(AdrockComboBox1);

    ppViewer1 = forms::control<reports::ReportPreview>(this, "ppViewer1", ui::ControlKind::None);
    ppViewer1->setDeadSpace(30);
    layout->addWidget(ppViewer1, 1);

    Panel1 = forms::control<QWidget>(this, "Panel1", ui::ControlKind::None);
    auto *status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 2, 4, 2);
    L_Status = forms::control<QLabel>(Panel1, "L_Status", ui::ControlKind::None);
    status->addWidget(L_Status);
    layout->addWidget(Panel1);

    PopupMenu1 = forms::addContextMenu(this, QStringLiteral("PopupMenu1"));
    Imprime1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QStringLiteral("Ctrl+P"));
    Irparapgina1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QStringLiteral("Ctrl+G"));
    Zoom1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QStringLiteral("Ctrl+Z"));
    Sair1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"), QStringLiteral("Esc"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    connect(Sair1, &QAction::triggered, this, &QDialog::close);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_ImprimeClick(); }); });
    connect(Imprime1, &QAction::triggered, this, [this] { korva::core::Guarded([this] { B_ImprimeClick(); }); });
    connect(Irparapgina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(Zoom1, &QAction::triggered, this, [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ppViewer1->firstPage(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { ppViewer1->priorPage(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { ppViewer1->nextPage(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { ppViewer1->lastPage(); });
    connect(AdrockComboBox1, &QComboBox::activated, this, [this] { AdrockComboBox1Change(); });
    connect(ppViewer1, &reports::ReportPreview::pageChanged, this, [this](int page) { NumEdit1->SetValue(page); });
    connect(ppViewer1, &reports::ReportPreview::statusChanged, L_Status, &QLabel::setText);
    NumEdit1->OnEnter = [this](QObject *) { NumEdit1Enter(); };
    NumEdit1->OnExit = [this](QObject *) { NumEdit1Exit(); };
    NumEdit1->installEventFilter(this);
}

void TF_Preview::Attach(reports::Report *Report)
{
    ppViewer1->setReport(Report);
    L_Status->setText(ppViewer1->statusText());
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::Execute(reports::Report *Report)
{
    Attach(Report);
    forms::openMaximised(this, forms::screenArea(this));
    exec();
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->setZoomMode(reports::ReportPreview::PageWidth);
}

void TF_Preview::AdrockComboBox1Change()
{
    const QString text = AdrockComboBox1->currentText();
    if (text == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomMode(reports::ReportPreview::PageWidth);
    else if (text == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomMode(reports::ReportPreview::WholePage);
    else if (text == QStringLiteral("Tamanho Normal"))
        ppViewer1->setZoomPercentage(100);
    else
        ppViewer1->setZoomPercentage(QString(text).remove(QLatin1Char('%')).toInt());
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter()
{
    if (Executed)
        return;
    Executed = true;
    if (reports::Report *r = ppViewer1->report(); r && !r->Prepared())
        r->Prepare();
}

void TF_Preview::NumEdit1Exit()
{
    const int page = int(NumEdit1->Value());
    if (page > 0)
        ppViewer1->gotoPage(page);
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->print();
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        // The window's menu keys win over the edit's own (Ctrl+Z is not the edit's undo here).
        const QKeySequence keys(static_cast<QKeyEvent *>(event)->keyCombination());
        for (QAction *a : {Imprime1, Irparapgina1, Zoom1, Sair1})
            if (a->shortcut() == keys) {
                event->ignore();
                return true;
            }
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (NumEdit1KeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        if (ppViewer1->atTop() && ppViewer1->currentPage() > 1) {
            ppViewer1->priorPage();
            ppViewer1->scrollToBottom();
        } else {
            ppViewer1->scrollSteps(-10);
        }
        return true;
    case Qt::Key_PageDown:
        if (ppViewer1->atBottom() && ppViewer1->currentPage() < ppViewer1->pageCount()) {
            ppViewer1->nextPage();
            ppViewer1->scrollToTop();
        } else {
            ppViewer1->scrollSteps(10);
        }
        return true;
    case Qt::Key_Home:
        if (ctrl)
            ppViewer1->firstPage();
        else
            ppViewer1->scrollToTop();
        return true;
    case Qt::Key_End:
        if (ctrl)
            ppViewer1->lastPage();
        else
            ppViewer1->scrollToBottom();
        return true;
    case Qt::Key_Up:
        ppViewer1->scrollSteps(-1);
        return true;
    case Qt::Key_Down:
        ppViewer1->scrollSteps(1);
        return true;
    case Qt::Key_Left:
        ppViewer1->scrollSteps(0, -1);
        return true;
    case Qt::Key_Right:
        ppViewer1->scrollSteps(0, 1);
        return true;
    default:
        return false;
    }
}

} // namespace korva::forms
