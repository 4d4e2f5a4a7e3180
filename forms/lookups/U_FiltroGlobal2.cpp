/*
 * Collects filter criteria in an in-memory dataset and uses them to rewrite and reopen the
 * caller's list query. Filtro runs the whole sequence: Prepara takes the query's statement,
 * parameters and column names, the dialog edits Q_Criterio through data-aware controls, and Aplica
 * builds the new statement. Aplica first tries that statement on QryTeste and touches the caller's
 * query only if the trial opens. Prepara has to run before each Aplica, because Aplica empties the
 * saved parameter values when it finishes. OK tells the caller whether the list was really
 * reopened with the criteria.
 */
#include "forms/lookups/U_FiltroGlobal2.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

using namespace korva;

// The order of the columns matters as well as their names, since copyCriteria matches fields by
// position. The dataset is handed over already open, so the constructor can reach its fields at
// once to attach handlers.
std::unique_ptr<dataset::MemoryDataSet> TF_FiltroGlobal2::newCriteriaDataSet(QObject *parent)
{
    auto d = std::make_unique<dataset::MemoryDataSet>(parent);
    d->AddFieldDef(QStringLiteral("CONECTOR"), dataset::ftString, 2);
    d->AddFieldDef(QStringLiteral("CAMPO"), dataset::ftString, 30);
    d->AddFieldDef(QStringLiteral("OPERADOR"), dataset::ftString, 15);
    d->AddFieldDef(QStringLiteral("VALOR1"), dataset::ftString, 40);
    d->AddFieldDef(QStringLiteral("VALOR2"), dataset::ftString, 40);
    d->SetCachedUpdates(true);
    d->Open();
    return d;
}

// Fields are paired by index up to the shorter of the two field lists, so both datasets need the
// same column order. If the source is closed, the target is still closed and reopened but gets no
// rows.
void TF_FiltroGlobal2::copyCriteria(dataset::DataSet &source, dataset::DataSet &target)
{
    target.Close();
    target.Open();
    if (!source.Active())
        return;
    // The walk moves the source's cursor, so its position is remembered here and put back at the
    // end if the bookmark is still valid. The target stays on the last row added.
    const dataset::Bookmark here = source.GetBookmark();
    source.First();
    while (!source.Eof()) {
        // When the target is a dialog's Q_Criterio, its handlers run during the copy. OPERADOR
        // comes before VALOR1 and VALOR2 in the column order, so whatever operatorChanged clears
        // is cleared before the two values are written.
        target.Append();
        for (int i = 0; i < source.FieldCount() && i < target.FieldCount(); ++i)
            target.Fields(i).SetValue(source.Fields(i).Value());
        target.Post();
        source.Next();
    }
    if (!here.isNull() && source.BookmarkValid(here))
        source.GotoBookmark(here);
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    const forms::OkCancelBar bar = forms::buildOkCancelBar(this, QStringLiteral("B_OK"), QStringLiteral("B_Cancela"));
    m_layout = bar.layout;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;

    // Created without a parent, so the unique_ptr alone owns it; DS_Criterio belongs to the dialog
    // and only points at it.
    Q_Criterio = newCriteriaDataSet();
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    DS_Criterio = new dataset::DataSource(this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    DS_Criterio->SetDataSet(Q_Criterio.get());
    QryTeste = std::make_unique<dataset::Query>();
    QryTeste->setObjectName(QStringLiteral("QryTeste"));

    auto *v = new QVBoxLayout(m_layout.Client);
    Label5 = forms::control<QLabel>(m_layout.Client, "Label5", ui::ControlKind::None, QStringLiteral("Critério de Seleção"));
    v->addWidget(Label5);
    DBNavigator1 = forms::control<QWidget>(m_layout.Client, "DBNavigator1", ui::ControlKind::None);
    // The navigator is a plain widget with two buttons of its own; their clicks are connected at
    // the end of the constructor, once the dataset handlers are in place.
    auto *nav = new QHBoxLayout(DBNavigator1);
    auto *insert = forms::control<QToolButton>(DBNavigator1, "nbInsert", ui::ControlKind::None);
    insert->setText(QStringLiteral("+"));
    auto *remove = forms::control<QToolButton>(DBNavigator1, "nbDelete", ui::ControlKind::None);
    remove->setText(QStringLiteral("-"));
    nav->addWidget(insert);
    nav->addWidget(remove);
    nav->addStretch();
    v->addWidget(DBNavigator1);

    DBCtrlGrid1 = forms::control<QWidget>(m_layout.Client, "DBCtrlGrid1", ui::ControlKind::None);
    auto *g = new QGridLayout(DBCtrlGrid1);
    Label1 = forms::control<QLabel>(DBCtrlGrid1, "Label1", ui::ControlKind::None, QStringLiteral("Campo"));
    Label2 = forms::control<QLabel>(DBCtrlGrid1, "Label2", ui::ControlKind::None, QStringLiteral("Operador"));
    Label3 = forms::control<QLabel>(DBCtrlGrid1, "Label3", ui::ControlKind::None, QStringLiteral("Valor"));
    DBComboBox3 = forms::control<ui::DBComboBox>(DBCtrlGrid1, "DBComboBox3", ui::ControlKind::TDBComboBox);
    DBComboBox3->SetDataSource(DS_Criterio);
    DBComboBox3->SetDataField(QStringLiteral("CONECTOR"));
    DBComboBox3->SetItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1 = forms::control<ui::DBComboBox>(DBCtrlGrid1, "DBComboBox1", ui::ControlKind::TDBComboBox);
    DBComboBox1->SetDataSource(DS_Criterio);
    DBComboBox1->SetDataField(QStringLiteral("CAMPO"));
    DBComboBox2 = forms::control<ui::DBComboBox>(DBCtrlGrid1, "DBComboBox2", ui::ControlKind::TDBComboBox);
    DBComboBox2->SetDataSource(DS_Criterio);
    DBComboBox2->SetDataField(QStringLiteral("OPERADOR"));
    DBComboBox2->SetItems(forms::criteriaOperators());
    DBEdit1 = forms::control<ui::DBEdit>(DBCtrlGrid1, "DBEdit1", ui::ControlKind::TDBEdit);
    DBEdit1->SetDataSource(DS_Criterio);
    DBEdit1->SetDataField(QStringLiteral("VALOR1"));
    DBEdit2 = forms::control<ui::DBEdit>(DBCtrlGrid1, "DBEdit2", ui::ControlKind::TDBEdit);
    DBEdit2->SetDataSource(DS_Criterio);
    DBEdit2->SetDataField(QStringLiteral("VALOR2"));
    // Row 0 holds the captions and row 1 the editors of the current criterion. Column 0 (the
    // connector) and column 4 (the second value) have no caption of their own.
    g->addWidget(Label1, 0, 1);
    g->addWidget(Label2, 0, 2);
    g->addWidget(Label3, 0, 3);
    g->addWidget(DBComboBox3, 1, 0);
    g->addWidget(DBComboBox1, 1, 1);
    g->addWidget(DBComboBox2, 1, 2);
    g->addWidget(DBEdit1, 1, 3);
    g->addWidget(DBEdit2, 1, 4);
    GridCriterio = forms::control<ui::DBGrid>(DBCtrlGrid1, "GridCriterio", ui::ControlKind::TDBGrid);
    GridCriterio->SetDataSource(DS_Criterio);
    // Rows are edited only through the boxes above; the grid shows them all and follows the same
    // data source.
    GridCriterio->SetReadOnly(true);
    g->addWidget(GridCriterio, 2, 0, 1, 5);
    v->addWidget(DBCtrlGrid1, 1);

    // A new row starts as "E" and "IGUAL". CampoDefault is read when the row is added, not when
    // the handler is set, so the value from the latest Prepara counts. It is written only if the
    // column box shows no text.
    Q_Criterio->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
        d.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
        if (DBComboBox1->currentText().isEmpty())
            d.FieldByName(QStringLiteral("CAMPO")).SetAsString(CampoDefault);
    };
    // Two separate reactions to the operator: this one changes the stored values when the field
    // changes, while the DataChange connection below only adjusts the editors, so moving between
    // rows does not clear anything.
    Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).OnChange = [this](dataset::Field &) { operatorChanged(); };
    connect(DS_Criterio, &dataset::DataSource::DataChange, this, [this] { updateValueEditors(); });
    connect(insert, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { Q_Criterio->Append(); }); });
    connect(remove, &QToolButton::clicked, this, [this] {
        korva::core::Guarded([this] {
            // Without this test the button would ask for a deletion when there is no row to
            // delete.
            if (!Q_Criterio->IsEmpty())
                Q_Criterio->Delete();
        });
    });
    // Focus leaves the editors before the dialog ends, and Aplica then settles a row still being
    // edited before it reads the criteria.
    connect(B_OK, &QToolButton::clicked, this, [this] {
        forms::takeFocusAway(this);
        done(korva::core::mrOk);
    });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { done(korva::core::mrCancel); });
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

// Drops values the chosen operator does not use, so that they cannot reach the statement. Going
// from ENTRE to IGUAL keeps VALOR1 and clears VALOR2; going to NULO clears both.
void TF_FiltroGlobal2::operatorChanged()
{
    const QString op = Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString().trimmed();
    if (op == QLatin1String("NULO"))
        Q_Criterio->FieldByName(QStringLiteral("VALOR1")).Clear();
    if (op != QLatin1String("ENTRE"))
        Q_Criterio->FieldByName(QStringLiteral("VALOR2")).Clear();
}

// Matches the editors to the current row's operator: NULO locks both, ENTRE opens both, and any
// other operator leaves only the first one editable. The cursor shape shows which box is locked.
void TF_FiltroGlobal2::updateValueEditors()
{
    if (!Q_Criterio->Active())
        return;
    const QString op = Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString().trimmed();
    DBEdit1->SetReadOnly(op == QLatin1String("NULO"));
    DBEdit1->setCursor(op == QLatin1String("NULO") ? Qt::ForbiddenCursor : Qt::IBeamCursor);
    DBEdit2->SetReadOnly(op != QLatin1String("ENTRE"));
    DBEdit2->setCursor(op != QLatin1String("ENTRE") ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

// Takes all that Aplica needs from the list query. The query is kept as a plain pointer without
// ownership, so it must outlive the following Aplica.
void TF_FiltroGlobal2::Prepara(dataset::Query &MTable)
{
    m_table = &MTable;
    DBComboBox1->SetItems(MTable.FieldNames());
    // Stays empty when the query has no fields, in which case new rows get an empty CAMPO.
    CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0).FieldName() : QString();
    ParametersValues.clear();
    m_paramNames.clear();
    // Names and values are saved as two parallel lists, entry i of one belonging to entry i of the
    // other, because Aplica later replaces the text of this same query and has to bind them again.
    for (int i = 0; i < MTable.ParamCount(); ++i) {
        ParametersValues << MTable.Params()[i].Value();
        m_paramNames << MTable.Params()[i].Name();
    }
    m_sqlCopy = MTable.SQL().lines();
    if (Q_Criterio->Active())
        Q_Criterio->First();
    OK = false;
}

// On cancel the list query is left exactly as it was and OK stays false. The criteria rows remain
// in Q_Criterio and are offered again next time.
void TF_FiltroGlobal2::Filtro(dataset::Query &MTable)
{
    Prepara(MTable);
    if (exec() != korva::core::mrOk) {
        ParametersValues.clear();
        return;
    }
    Aplica();
}

void TF_FiltroGlobal2::Aplica()
{
    if (!m_table)
        return;
    // A row still in edit state must be settled first; otherwise the walk below could miss what
    // was typed last.
    Q_Criterio->CheckBrowseMode();
    std::vector<forms::CriteriaRow> rows;
    Q_Criterio->First();
    while (!Q_Criterio->Eof()) {
        rows.push_back({Q_Criterio->FieldByName(QStringLiteral("CONECTOR")).AsString(), Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString(),
                        Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString(), Q_Criterio->FieldByName(QStringLiteral("VALOR1")).AsString(),
                        Q_Criterio->FieldByName(QStringLiteral("VALOR2")).AsString()});
        Q_Criterio->Next();
    }
    Q_Criterio->First();
    dataset::Query &table = *m_table;
    // Looks up the column's type in the list query while that query is still untouched. A column
    // name it does not know counts as Other.
    auto classOf = [&table](const QString &campo) {
        dataset::Field *f = table.FindField(campo);
        return f ? forms::valueClassOf(f->ClassName()) : forms::ValueClass::Other;
    };
    const forms::CriteriaSql built = forms::criteriaSql(m_sqlCopy, rows, classOf);
    // Nothing of the list query has been changed at this point, so a criterion that cannot be
    // turned into SQL leaves the list as it is.
    if (!built.error.isEmpty()) {
        ParametersValues.clear();
        korva::core::MessageDlg(built.error, korva::core::mtError, korva::core::mbOK);
        korva::core::Abort();
    }
    // Used for both the trial and the real query, so both run with the same values. The query's
    // own parameters go first, then the criteria values; a name absent from the statement is
    // skipped.
    auto bind = [&](dataset::Query &q) {
        for (int i = 0; i < m_paramNames.size(); ++i)
            if (dataset::Param *p = q.FindParam(m_paramNames[i]))
                p->SetValue(ParametersValues.value(i));
        for (const forms::BoundValue &b : built.values)
            if (dataset::Param *p = q.FindParam(b.name)) {
                // A plain date becomes midnight of that day, for example 5 March 2024 turns into 5
                // March 2024 00:00, and is typed as a date-time. Doubles are typed as float and
                // everything else as string.
                const bool isDate = b.value.typeId() == QMetaType::QDate;
                p->SetDataType(isDate ? dataset::ftDateTime : b.value.typeId() == QMetaType::Double ? dataset::ftFloat : dataset::ftString);
                p->SetValue(isDate ? QVariant(b.value.toDate().startOfDay()) : b.value);
            }
    };
    QStringList test = built.lines;
    // The trial only has to show that the statement opens, so it gets a condition that is false.
    // With no criteria there is no condition to extend, hence WHERE instead of AND. The order part
    // is left out here.
    test << (rows.empty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    bool valid = true;
    try {
        QryTeste->Close();
        QryTeste->SQL().Assign(test);
        bind(*QryTeste);
        QryTeste->Open();
    } catch (const std::exception &) {
        valid = false;
    }
    QryTeste->Close();
    // The list query is closed only after the trial has succeeded, so a rejected criterion leaves
    // the list open with its former statement. OK is set last, once the reopening has worked.
    if (valid) {
        QStringList lines = built.lines;
        lines << built.orderPart;
        table.Close();
        table.SQL().Assign(lines);
        bind(table);
        table.Open();
        OK = true;
    } else {
        korva::core::MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), korva::core::mtError, korva::core::mbOK);
    }
    // From here on the saved values are gone; a further Aplica without a new Prepara would bind
    // empty values to the query's own parameters.
    ParametersValues.clear();
}

} // namespace korva::forms
