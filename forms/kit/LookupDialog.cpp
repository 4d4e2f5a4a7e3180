#include "forms/kit/LookupDialog.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

LookupDialog::LookupDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    m_layout = buildToolBarLayout(this, 70, 26, false);
    B_OK = addSpeedButton(m_layout, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = addSpeedButton(m_layout, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    auto *v = new QVBoxLayout(m_layout.Client);
    Panel1 = new QWidget(m_layout.Client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ui::setControlKind(Panel1, ui::ControlKind::TPanel);
    v->addWidget(Panel1);
    Query = std::make_unique<dataset::Query>();
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1 = new dataset::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query.get());
    DBGrid1 = new ui::DBGrid(m_layout.Client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetReadOnly(true);
    v->addWidget(DBGrid1, 1);

    PopupMenu1 = addContextMenu(this, QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuItem(this, PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QStringLiteral("F3"));
    PopupMenu1->addSeparator();
    OK1 = new QAction(QStringLiteral("OK"), this);
    OK1->setObjectName(QStringLiteral("OK1"));
    ui::setControlKind(OK1, ui::ControlKind::TMenuItem);
    PopupMenu1->addAction(OK1);
    Cancela1 = addMenuItem(this, PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QStringLiteral("Esc"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->mapToGlobal(p)); });
    // Enter in the grid accepts.
    auto *enter = new QAction(DBGrid1);
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    enter->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->addAction(enter);
    connect(enter, &QAction::triggered, this, [this] { B_OK->click(); });

    connect(B_OK, &QToolButton::clicked, this, [this] { done(korva::core::mrOk); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { done(korva::core::mrCancel); });
    connect(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    connect(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
    connect(Pesquisar1, &QAction::triggered, this, [this] { guardedSearch(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
}

LookupDialog::~LookupDialog()
{
    DataSource1->SetDataSet(nullptr);
}

void LookupDialog::guardedSearch()
{
    if (!Pesquisar1->isEnabled())
        return;
    korva::core::Guarded([this] {
        korva::core::WaitCursor wait;
        Pesquisar();
    });
}

void LookupDialog::searchThenFocusGrid()
{
    guardedSearch();
    DBGrid1->setFocus();
}

QAction *LookupDialog::addLocalizarMenu(QMenu *&PopupMenu2)
{
    PopupMenu2 = addContextMenu(this, QStringLiteral("PopupMenu2"));
    auto *item = new QAction(QStringLiteral("&Localizar"), this);
    item->setObjectName(QStringLiteral("Localizar1"));
    ui::setControlKind(item, ui::ControlKind::TMenuItem);
    PopupMenu2->addAction(item);
    connect(item, &QAction::triggered, this, &LookupDialog::searchThenFocusGrid);
    return item;
}

void LookupDialog::fitToColumns()
{
    QHeaderView *header = DBGrid1->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) < header->sectionSizeHint(c))
            header->resizeSection(c, header->sectionSizeHint(c));
    QSize screen(1366, 768);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        screen = screen.boundedTo(s->availableSize());
    int margins = 0;
    if (QLayout *l = m_layout.Client->layout())
        margins = l->contentsMargins().left() + l->contentsMargins().right();
    const int wanted = gridColumnsWidth(DBGrid1) + margins;
    const int asked = width() != m_fittedWidth && testAttribute(Qt::WA_Resized) ? width() : 0;
    const int w = qBound(520, qMax(wanted, asked), screen.width());
    const int h = qBound(420, height(), screen.height());
    resize(w, h);
    m_fittedWidth = w;
}

QVariant LookupDialog::runAndTake(int resultField)
{
    QVariant result;
    fitToColumns();
    if (exec() == korva::core::mrOk && Query->Active() && !Query->IsEmpty() && resultField >= 1 && resultField <= Query->FieldCount())
        result = Query->Fields(resultField - 1).Value();
    Query->Close();
    return result;
}

SearchPanel buildSearchPanel(QWidget *parent, const QStringList &operators)
{
    SearchPanel p;
    auto *g = new QGridLayout(parent);
    p.ComboBox1 = new QComboBox(parent);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ui::setControlKind(p.ComboBox1, ui::ControlKind::TComboBox);
    p.ComboBox2 = new QComboBox(parent);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    p.ComboBox2->addItems(operators);
    ui::setControlKind(p.ComboBox2, ui::ControlKind::TComboBox);
    p.Word_Search = new QLineEdit(parent);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ui::setControlKind(p.Word_Search, ui::ControlKind::TEdit);
    p.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), parent);
    p.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    p.RadioMaiuscula->setChecked(true);
    p.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), parent);
    p.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), parent);
    p.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    g->addWidget(p.ComboBox1, 0, 0);
    g->addWidget(p.ComboBox2, 0, 1);
    g->addWidget(p.Word_Search, 0, 2);
    g->addWidget(p.RadioMaiuscula, 1, 0);
    g->addWidget(p.RadioMinuscula, 1, 1);
    g->addWidget(p.RadioIdentico, 1, 2);
    return p;
}

void bindSearchValues(dataset::Query &query, const SearchCondition &condition)
{
    for (const auto &[name, value] : condition.values) {
        if (value.typeId() == QMetaType::QDateTime)
            query.ParamByName(name).SetAsDateTime(value.toDateTime());
        else
            query.ParamByName(name).SetAsString(value.toString());
    }
}

void runPanelSearch(dataset::Query &query, const SearchPanel &panel)
{
    const CaseOption option = panel.RadioMaiuscula->isChecked()   ? CaseOption::Upper
                              : panel.RadioMinuscula->isChecked() ? CaseOption::Lower
                                                                  : CaseOption::Identical;
    const dataset::Field *coluna = query.FindField(panel.ComboBox1->currentText());
    const SearchColumn tipo = coluna ? searchColumnOf(coluna->DataType()) : SearchColumn::Text;
    const SearchCondition condicao =
        searchCondition(option, panel.ComboBox1->currentText(), panel.ComboBox2->currentText(), panel.Word_Search->text(), tipo);
    const QStringList kept = query.SQL().lines();
    query.Close();
    try {
        query.SQL().Assign(replaceSearchCondition(kept, condicao.line));
        bindSearchValues(query, condicao);
        query.Open();
    } catch (...) {
        // The dialog stays as it was.
        query.Close();
        query.SQL().Assign(kept);
        throw;
    }
}

PanelLookupDialog::PanelLookupDialog(QWidget *parent, const QStringList &operators)
    : LookupDialog(parent), Search(buildSearchPanel(Panel1, operators)), ComboBox1(Search.ComboBox1),
      ComboBox2(Search.ComboBox2), Word_Search(Search.Word_Search)
{
}

} // namespace korva::forms
