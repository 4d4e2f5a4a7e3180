/*
 * Runs a modal look-up driven by parametrosPesquisa, with optional marking of several rows and an
 * optional active/inactive filter. Open shows the dialog, queues a first search so that the filter
 * applies from the start, and turns the outcome into a list of strings through collect. Each
 * search rebuilds the statement from the caller's SQL and adds the search and activity conditions
 * to it. Marks are written to the SEL column in the query's cache, where collect reads them. The
 * parameters are reset at the end of Open, so the caller fills them before every call.
 */
#include "forms/lookups/U_PesquisaGlobal5Report.h"

#include "forms/kit/FormSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QRadioButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

using namespace korva;

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent) : PanelLookupDialog(parent, forms::operators5())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    B_Localiza = forms::addSpeedButton(m_layout, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));

    // The base dialog's client area has to use a vertical box layout; the activity panel goes in
    // at position 1 and the selection buttons at the end.
    auto *client = qobject_cast<QVBoxLayout *>(m_layout.Client->layout());
    pnlAtivo = forms::control<QWidget>(m_layout.Client, "pnlAtivo", ui::ControlKind::None);
    auto *a = new QHBoxLayout(pnlAtivo);
    chkAtivos = forms::control<QCheckBox>(pnlAtivo, "chkAtivos", ui::ControlKind::None, QStringLiteral("Ativos"));
    chkAtivos->setChecked(true);
    chkInativos = forms::control<QCheckBox>(pnlAtivo, "chkInativos", ui::ControlKind::None, QStringLiteral("Inativos"));
    a->addWidget(chkAtivos);
    a->addWidget(chkInativos);
    a->addStretch();
    client->insertWidget(1, pnlAtivo);
    pnlMultiplasSelecao = forms::control<QWidget>(m_layout.Client, "pnlMultiplasSelecao", ui::ControlKind::None);
    auto *m = new QHBoxLayout(pnlMultiplasSelecao);
    // Builds one flat button of the selection bar and adds it to the layout at once, so the order
    // of the calls below is the order on screen.
    auto flat = [&](const QString &name, const QString &hint) {
        auto *b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(hint);
        b->setAutoRaise(true);
        ui::setControlKind(b, ui::ControlKind::TSpeedButton);
        m->addWidget(b);
        return b;
    };
    b_SelecionarTodos = flat(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = flat(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = flat(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    m->addStretch();
    client->addWidget(pnlMultiplasSelecao);
    DBGrid1->setObjectName(QStringLiteral("cxGrid1"));

    // The marks live in the cache only.
    UPD_Query = new dataset::UpdateSQL(this);
    UPD_Query->setObjectName(QStringLiteral("UPD_Query"));
    // The three statements consist of an SQL comment only, so posting a mark has an update object
    // to work with but no table to change.
    UPD_Query->InsertSQL().Add(QStringLiteral("/* marcas */"));
    UPD_Query->ModifySQL().Add(QStringLiteral("/* marcas */"));
    UPD_Query->DeleteSQL().Add(QStringLiteral("/* marcas */"));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UPD_Query);

    // A double click marks the row (multiple selection) and accepts; the base connection is replaced.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { korva::core::Guarded([this] { DBGrid1DblClick(); }); });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { guardedSearch(); });
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] { searchThenFocusGrid(); });
    // The clicked signal comes only from the user; when Open resets the two boxes with setChecked,
    // no search starts.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { guardedSearch(); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { guardedSearch(); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { marcar(1); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { marcar(0); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { marcar(-1); }); });
    // The current row is painted first of all and keeps its colours even if it is inactive. RecNo
    // counts from 1 and the grid row from 0, so record 3 is row 2. Other rows are coloured only
    // with the activity filter on: "1" is black, any other text is red.
    DBGrid1->OnCellColor = [this](int row, int, dataset::Field *, ui::CellStyle &style) {
        if (row == Query->RecNo() - 1) {
            style.background = QColor(10, 36, 106);
            style.foreground = Qt::white;
        } else if (m_activeFilter) {
            dataset::Field *f = Query->FindField(parametrosPesquisa.nomeCampoAtivo);
            style.foreground = f && Query->displayTextAt(row, *f) != QLatin1String("1") ? QColor(Qt::red) : QColor(Qt::black);
        }
    };
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::resetParameters()
{
    parametrosPesquisa = TParametrosPesquisa();
}

// Starts again from the caller's SQL, not from the current text, so conditions of an earlier
// search do not pile up. The query is left closed.
void TF_PesquisaGlobal5Report::rebuildSql()
{
    Query->Close();
    Query->SQL().Assign(forms::lookupLines5Report(parametrosPesquisa.Sql));
}

// Returns null on cancel or on an error, and a list on OK; that list can be empty when there is no
// row or no mark. Callers have to tell the two apart.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> list;
    try {
        const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        rebuildSql();
        Query->Open();
        // The active column is a column of that exact name.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && Query->FindField(QStringLiteral("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        // Thrown inside this method's own try block, so a wrong column name is reported to the
        // user and the caller gets null before the dialog is shown.
        if (!parametrosPesquisa.nomeCampoAtivo.isEmpty() && !Query->FindField(parametrosPesquisa.nomeCampoAtivo))
            throw korva::core::Exception(QStringLiteral("Campo %1 não encontrado na pesquisa.").arg(parametrosPesquisa.nomeCampoAtivo));
        m_activeFilter = !parametrosPesquisa.nomeCampoAtivo.isEmpty();
        pnlAtivo->setVisible(m_activeFilter);
        forms::setSpeedButtonVisible(B_Localiza, true);
        Panel1->show();
        Pesquisar1->setEnabled(true);
        QStringList columns = Query->FieldNames();
        ComboBox1->clear();
        ComboBox1->addItems(columns);
        for (int i = 0; i < Query->FieldCount(); ++i) {
            dataset::Field &f = Query->Fields(i);
            const bool isSel = f.FieldName().compare(QStringLiteral("SEL"), Qt::CaseInsensitive) == 0;
            const bool isActive = m_activeFilter && f.FieldName().compare(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive) == 0;
            // The active column is hidden because the filter and the row colour already express
            // it. SEL shows up only when several rows may be chosen, and then without a caption.
            f.SetVisible(!isActive && (!isSel || multi));
            if (isSel && multi)
                f.SetDisplayLabel(QString());
        }
        // Compares without regard to case and runs backwards, so that a removal does not shift
        // entries still to be checked.
        auto removeEntry = [this](const QString &name) {
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
                    ComboBox1->removeItem(i);
        };
        if (m_activeFilter)
            removeEntry(parametrosPesquisa.nomeCampoAtivo);
        if (multi)
            removeEntry(QStringLiteral("SEL"));
        // The default is applied after the removals, so it counts only the entries left. With SEL,
        // CODIGO, NOME and multiple selection, 1 picks CODIGO. A text that is no number gives 0,
        // so index -1 and no selection.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
        // Every look-up starts with an empty search text.
        Word_Search->clear();
        Word_Search->setFocus();
        // These states are set before the queued search runs; it fires once exec starts its event
        // loop and reads them then. If it finds exactly one row, the dialog accepts itself
        // straight away.
        chkAtivos->setChecked(true);
        chkInativos->setChecked(false);
        // The first listing is already filtered.
        QTimer::singleShot(0, this, [this] { guardedSearch(); });
        fitToColumns();
        if (exec() == korva::core::mrOk)
            list = collect();
    } catch (...) {
        // No exception leaves this method: it is reported here, and the clean-up below runs in
        // every case.
        korva::core::HandleException(std::current_exception());
        list.reset();
    }
    Query->Close();
    // Has to come after collect, which still reads the selection mode and the result column.
    resetParameters();
    return list;
}

// The shape of the list depends on the mode. Single selection gives every column of the current
// row. Multiple selection gives one value per marked row, except when the query holds just one
// row.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::collect()
{
    auto list = std::make_unique<QStringList>();
    if (!Query->Active() || Query->IsEmpty())
        return list;
    auto wholeRow = [&] {
        for (int i = 0; i < Query->FieldCount(); ++i)
            *list << Query->Fields(i).AsString();
    };
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query->CheckBrowseMode();
        // With a single row the mark is not consulted: the whole row is returned, which fits
        // Pesquisar accepting a lone hit that nobody has marked.
        if (Query->RecordCount() == 1) {
            wholeRow();
            return list;
        }
        // Used directly as a field index, so here 0 is the first column and 1 the second. With
        // rows marked for CODIGO 10 and 12 and the index of CODIGO, the list is "10", "12".
        const int column = parametrosPesquisa.ResultField.toInt();
        dataset::Field *sel = Query->FindField(QStringLiteral("SEL"));
        Query->First();
        while (!Query->Eof()) {
            if (sel && sel->AsInteger() == 1 && column >= 0 && column < Query->FieldCount())
                *list << Query->Fields(column).AsString();
            Query->Next();
        }
    } else {
        wholeRow();
    }
    return list;
}

forms::Predicate TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor) const
{
    return forms::Predicado(operador, valor);
}

// Builds a fresh statement from the caller's SQL, the typed condition and the activity boxes, then
// reopens the query. If that fails, the former text is put back and the exception goes on to the
// caller.
void TF_PesquisaGlobal5Report::Pesquisar()
{
    // With neither box ticked no row could qualify, so the current listing is kept and the user is
    // asked to choose.
    if (m_activeFilter && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        korva::core::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), korva::core::mtInformation, korva::core::mbOK);
        return;
    }
    // Kept before rebuildSql replaces the text, so the handler below can restore it.
    const QStringList kept = Query->SQL().lines();
    // The column's kind as the last opening gave it, before the statement is rebuilt.
    const dataset::Field *coluna = Query->FindField(ComboBox1->currentText());
    const forms::SearchColumn tipo = coluna ? forms::searchColumnOf(coluna->DataType()) : forms::SearchColumn::Text;
    try {
        rebuildSql();
        // The case option decides how text is compared; if neither upper nor lower case is chosen,
        // it is taken as typed.
        const forms::CaseOption option = Search.RadioMaiuscula->isChecked()   ? forms::CaseOption::Upper
                                         : Search.RadioMinuscula->isChecked() ? forms::CaseOption::Lower
                                                                               : forms::CaseOption::Identical;
        const forms::SearchCondition condicao =
            forms::searchCondition(option, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), tipo);
        QStringList lines = forms::replaceSearchCondition(Query->SQL().lines(), condicao.line);
        if (m_activeFilter) {
            const QString column = forms::quotedName(Query->FindField(parametrosPesquisa.nomeCampoAtivo)->FieldName());
            // One box ticked adds its own condition, 1 for active or 0 for inactive. Both ticked
            // means no restriction, and only an empty line is added.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                lines << QStringLiteral(" AND ") + column + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                lines << QStringLiteral(" AND ") + column + QStringLiteral(" = 0 ");
            else
                lines << QString();
        }
        Query->SQL().Assign(lines);
        // Values are bound after the text is assigned, because their parameters belong to the new
        // statement.
        forms::bindSearchValues(*Query, condicao);
        Query->Open();
    } catch (...) {
        // The query stays closed after a failure. The other methods allow for that: marcar reopens
        // it, while collect and the double click do nothing on a closed query.
        Query->Close();
        Query->SQL().Assign(kept);
        throw;
    }
    if (Query->RecordCount() == 1)
        done(korva::core::mrOk);
    else if (Query->RecordCount() > 1)
        Query->First();
}

// Walks all rows and writes SEL: 1 marks, 0 unmarks and -1 inverts. Without a SEL column, or
// without rows, nothing happens.
void TF_PesquisaGlobal5Report::marcar(int how)
{
    if (!Query->Active())
        Query->Open();
    if (Query->IsEmpty())
        return;
    dataset::Field *sel = Query->FindField(QStringLiteral("SEL"));
    if (!sel)
        return;
    // The user's row is remembered and the controls are detached, so the grid does not follow the
    // walk; the cursor goes back before the controls are attached again.
    const dataset::Bookmark here = Query->GetBookmark();
    Query->DisableControls();
    Query->First();
    while (!Query->Eof()) {
        Query->Edit();
        // When inverting, 1 becomes 0 and any other value becomes 1.
        sel->SetAsInteger(how == -1 ? (sel->AsInteger() == 1 ? 0 : 1) : how);
        Query->Post();
        Query->Next();
    }
    if (Query->BookmarkValid(here))
        Query->GotoBookmark(here);
    Query->EnableControls();
}

// The mark is set, not toggled, so double-clicking a row already marked keeps it. Rows marked
// earlier are returned along with this one.
void TF_PesquisaGlobal5Report::DBGrid1DblClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        if (dataset::Field *sel = Query->FindField(QStringLiteral("SEL"))) {
            // The mark must be posted before the OK click, since collect reads SEL from the stored
            // rows.
            Query->Edit();
            sel->SetAsInteger(1);
            Query->Post();
        }
    }
    B_OK->click();
}

} // namespace korva::forms
