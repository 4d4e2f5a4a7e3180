#include "forms/bases/U_EntryGrid2.h"

#include "forms/kit/FormSql.h"
#include "forms/reports/ListReportHook.h"
#include "forms/kit/RecordProtocol.h"
#include "globals/U_Datamodule_Library.h"
#include "forms/lookups/U_FiltroGlobal.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Errors.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>

using namespace korva;

TF_EntryGrid2::TF_EntryGrid2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    m_layout = forms::buildToolBarLayout(this, 70, 26, false);
    Panel_ToolBar = m_layout.Panel_ToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
    B_Novo = forms::addSpeedButton(m_layout, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = forms::addSpeedButton(m_layout, QStringLiteral("B_Altera"), QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = forms::addSpeedButton(m_layout, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    B_Filtro = forms::addSpeedButton(m_layout, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = forms::addSpeedButton(m_layout, QStringLiteral("B_Print"), QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    B_Print->setEnabled(false);
    B_Sair = forms::addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

    const forms::ListMenu menu = forms::buildListMenu(this, {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair});
    PopupMenu1 = menu.PopupMenu1;
    Novo1 = menu.Novo1;
    Altera1 = menu.Altera1;
    Exclui1 = menu.Exclui1;
    Filtro1 = menu.Filtro1;
    Imprime1 = menu.Imprime1;
    Sair1 = menu.Sair1;

    connect(B_Altera, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_AlteraClick(); }); });
    connect(B_Exclui, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_ExcluiClick(); }); });
    connect(B_Filtro, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_FiltroClick(); }); });
    connect(B_Print, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_PrintClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_SairClick(); }); });
    forms::installEnterRule(this, forms::EnterRule::Always);
    setListWindowCreated(true);
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!korva::core::Guarded([this] { FormShow(); }))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TF_EntryGrid2::FormShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    korva::core::ProcessMessages();
    const forms::Rights r = forms::readRights(DataModule_Library ? DataModule_Library->Database1 : nullptr);
    NO_Insert = r.NO_Insert;
    NO_Update = r.NO_Update;
    NO_Delete = r.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable)
        MainTable->Open();
}

void TF_EntryGrid2::runFilter(bool hidden, const QString &condicao)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (!MainTableFiltro)
        return;
    const QString kept = MainTableFiltro->SQL().Text();
    auto dialog = std::make_unique<TF_FiltroGlobal>();
    dialog->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialog->MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
    dialog->CONDICAO_EXTRA = hidden ? condicao : ULTIMA_CONDICAO_EXTRA;
    dialog->setSortCommaText(ULTIMO_ORDER_BY_Filtro);
    const QString sql = dialog->Filtro(*MainTableFiltro, hidden);
    const QList<QVariantList> params = dialog->ParametersValues;
    const QString criterio = dialog->MemoWhere->toPlainText();
    const QString sort = dialog->sortCommaText();
    dialog.reset();
    if (sql.trimmed().toLower() == kept.trimmed().toLower())
        return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = sort;
    if (hidden)
        ULTIMA_CONDICAO_EXTRA = condicao;
    korva::core::WaitCursor wait;
    MainTableFiltro->Close();
    MainTableFiltro->SQL().SetText(sql);
    for (const QVariantList &row : params) {
        if (dataset::Param *p = MainTableFiltro->FindParam(row.value(1).toString())) {
            p->SetDataType(dataset::TFieldType(row.value(2).toInt()));
            p->SetValue(row.value(0));
        }
    }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::B_FiltroClick()
{
    runFilter(false, {});
}

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao)
{
    runFilter(true, Condicao);
}

void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!MainTable || !identifier.match(pChaveUnica).hasMatch())
        throw korva::core::Exception(QStringLiteral("Chave inválida: %1").arg(pChaveUnica));
    dataset::Query q;
    q.SQL().Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X"));
    q.SQL().Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    for (int i = 0; i < q.ParamCount(); ++i) {
        dataset::Param &p = q.Params()[i];
        if (p.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const dataset::Field &key = MainTable->FieldByName(pChaveUnica);
            p.SetDataType(key.DataType());
            p.SetValue(key.Value());
        } else if (dataset::Param *own = MainTable->FindParam(p.Name())) {
            p.Assign(*own);
        } else if (i < MainTable->ParamCount()) {
            p.Assign(MainTable->Params()[i]);
        }
    }
    q.Open();
    if (q.IsEmpty())
        return;
    // The cached row takes the database's values; nothing is sent.
    const bool clean = !MainTable->UpdatesPending();
    MainTable->Edit();
    for (int i = 0; i < q.FieldCount() && i < MainTable->FieldCount(); ++i) {
        dataset::Field &f = MainTable->Fields(i);
        if (!f.ReadOnly())
            f.SetValue(q.Fields(i).Value());
    }
    MainTable->Post();
    if (clean)
        MainTable->CommitUpdates();
}

namespace {

TF_EntryGrid2 *owningList(QObject *dataSet, QWidget *grid)
{
    for (QObject *o = dataSet; o; o = o->parent())
        if (auto *w = qobject_cast<TF_EntryGrid2 *>(o))
            return w;
    if (grid)
        return qobject_cast<TF_EntryGrid2 *>(grid->window());
    return nullptr;
}

void sortByColumn(ui::DBGrid *grid, int column, bool toggle)
{
    if (!grid)
        return;
    dataset::Field *field = grid->ColumnField(column);
    auto *q = field ? qobject_cast<dataset::Query *>(field->DataSet()) : nullptr;
    if (!q)
        return;
    korva::core::WaitCursor wait;
    const QString name = field->FieldName();
    const QString text = q->SQL().Text();
    const QString line = toggle ? forms::toggledOrderLine(text, name) : QStringLiteral("ORDER BY ") + forms::quotedName(name);
    q->SQL().SetText(forms::replaceOrderText(text, line));
    q->Open();
    if (TF_EntryGrid2 *list = owningList(q, grid); list && list->MainTableFiltro == q)
        list->ULTIMO_ORDER_BY_Filtro = forms::quotedName(name);
}

} // namespace

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid *grid, int column)
{
    sortByColumn(grid, column, true);
}

void OrdenaColunaGrid(ui::DBGrid *&grid, int column)
{
    sortByColumn(grid, column, false);
}

void TF_EntryGrid2::B_PrintClick()
{
    forms::ListReportRequest r;
    r.window = this;
    r.title = QStringLiteral("Listagem ") + windowTitle();
    if (Grid) {
        r.kind = forms::ListReportKind::Listagem;
        r.grid = Grid;
    } else if (cxGridTV || cxGridBandTV) {
        r.kind = forms::ListReportKind::Listagem5;
        r.gridView = cxGridTV ? cxGridTV : cxGridBandTV;
    } else {
        return;
    }
    forms::previewListReport(r);
}

void TF_EntryGrid2::B_SairClick()
{
    close();
}
