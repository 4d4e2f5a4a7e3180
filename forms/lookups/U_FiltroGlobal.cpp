/*
 * Builds a filtered and sorted SELECT from a criterion text, a sort list and a base statement, and
 * tests it before handing it back. Filtro first takes over the list query's parameters and field
 * names, then either computes at once or runs the dialog. The operator buttons append text to the
 * criterion and record typed values as rows of ParametersValues, so text and rows have to stay in
 * step. computeResult joins them: it drops unused rows, opens a test statement on the dialog's own
 * query and only then publishes ResultCommand and the rows. SQL_MAINTABLE and CONDICAO_EXTRA are
 * read at that point, so the caller sets them before Filtro.
 */
#include "forms/lookups/U_FiltroGlobal.h"

#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/dataset/SqlText.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QCheckBox>
#include <QHash>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

using namespace korva;

namespace {

QToolButton *flatButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {})
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    ui::setControlKind(b, ui::ControlKind::TSpeedButton);
    return b;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    m_layout = forms::buildToolBarLayout(this, 70, 26, false);
    B_OK = forms::addSpeedButton(m_layout, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = forms::addSpeedButton(m_layout, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    auto *client = new QVBoxLayout(m_layout.Client);
    PageControl1 = forms::control<QTabWidget>(m_layout.Client, "PageControl1", ui::ControlKind::None);
    client->addWidget(PageControl1);

    // Created without a parent; addTab hands the page to the tab widget, which then owns it.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Critério de Seleção"));
    auto *g1 = new QGridLayout(TabSheet1);
    Label1 = forms::control<QLabel>(TabSheet1, "Label1", ui::ControlKind::None, QStringLiteral("Campos disponíveis"));
    ListFieldWhere = forms::control<QListWidget>(TabSheet1, "ListFieldWhere", ui::ControlKind::None);
    ListFieldWhere->setSortingEnabled(true);
    Label2 = forms::control<QLabel>(TabSheet1, "Label2", ui::ControlKind::None, QStringLiteral("Critério"));
    MemoWhere = forms::control<QPlainTextEdit>(TabSheet1, "MemoWhere", ui::ControlKind::TMemo);
    SpeedButton1 = flatButton(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"));
    SpeedButton2 = flatButton(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"));
    GroupBox1 = forms::control<QGroupBox>(TabSheet1, "GroupBox1", ui::ControlKind::None, QStringLiteral("Operadores"));
    auto *ops = new QGridLayout(GroupBox1);
    // Caption and hint of each button. The caption is also the key pressOperator compares, so a
    // changed or added caption needs its match there; an unmatched one does nothing when pressed.
    const QList<QPair<QString, QString>> buttons = {
        {QStringLiteral("="), QStringLiteral("Igual")},       {QStringLiteral("<>"), QStringLiteral("Diferente")},
        {QStringLiteral("<"), QStringLiteral("Menor")},       {QStringLiteral(">"), QStringLiteral("Maior")},
        {QStringLiteral("<="), QStringLiteral("Menor ou Igual")}, {QStringLiteral(">="), QStringLiteral("Maior ou Igual")},
        {QStringLiteral("Iniciado por"), {}},                 {QStringLiteral("Contendo"), {}},
        {QStringLiteral("Finalizado por"), {}},               {QStringLiteral("Período"), {}},
        {QStringLiteral("E"), {}},                            {QStringLiteral("OU"), {}},
        {QStringLiteral("("), QStringLiteral("Abre Parênteses")}, {QStringLiteral(")"), QStringLiteral("Fecha Parênteses")},
    };
    int i = 0;
    for (const auto &b : buttons) {
        auto *btn = flatButton(GroupBox1, QStringLiteral("SB_Operador%1").arg(i + 1), b.first, b.second);
        // Four buttons to a row: the sixth, i = 5, lands in row 1, column 1.
        ops->addWidget(btn, i / 4, i % 4);
        // Copied for the lambda, which runs long after the local list of buttons is gone.
        const QString caption = b.first;
        connect(btn, &QToolButton::clicked, this, [this, caption] { korva::core::Guarded([&] { pressOperator(caption); }); });
        ++i;
    }
    g1->addWidget(Label1, 0, 0);
    g1->addWidget(ListFieldWhere, 1, 0, 3, 1);
    g1->addWidget(Label2, 0, 1);
    g1->addWidget(MemoWhere, 1, 1);
    g1->addWidget(SpeedButton1, 2, 1);
    g1->addWidget(SpeedButton2, 2, 2);
    g1->addWidget(GroupBox1, 3, 1, 1, 2);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Classificação"));
    auto *g2 = new QGridLayout(TabSheet2);
    Label3 = forms::control<QLabel>(TabSheet2, "Label3", ui::ControlKind::None, QStringLiteral("Campos disponíveis"));
    ListFieldOrder = forms::control<QListWidget>(TabSheet2, "ListFieldOrder", ui::ControlKind::None);
    ListFieldOrder->setSortingEnabled(true);
    Label4 = forms::control<QLabel>(TabSheet2, "Label4", ui::ControlKind::None, QStringLiteral("Classificar por"));
    // Left unsorted, unlike the two lists of available fields: the order of its items is the order
    // of the sort.
    ListFieldOrderSelect = forms::control<QListWidget>(TabSheet2, "ListFieldOrderSelect", ui::ControlKind::None);
    B_adiciona = flatButton(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = flatButton(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    ckDesc = forms::control<QCheckBox>(TabSheet2, "ckDesc", ui::ControlKind::None, QStringLiteral("Decrescente"));
    g2->addWidget(Label3, 0, 0);
    g2->addWidget(ListFieldOrder, 1, 0, 3, 1);
    g2->addWidget(B_adiciona, 1, 1);
    g2->addWidget(B_Remove, 2, 1);
    g2->addWidget(ckDesc, 3, 1);
    g2->addWidget(Label4, 0, 2);
    g2->addWidget(ListFieldOrderSelect, 1, 2, 3, 1);

    // Has no QObject parent; the unique_ptr alone owns it, so it must not be given one that would
    // delete it too.
    Query1 = std::make_unique<dataset::Query>();
    Query1->setObjectName(QStringLiteral("Query1"));

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { MemoWhere->clear(); });
    // StrWhere is read at the click, so this brings back the criterion as it stood when prepare
    // last ran.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { MemoWhere->setPlainText(StrWhere); });
    connect(B_adiciona, &QToolButton::clicked, this, [this] { B_adicionaClick(); });
    connect(B_Remove, &QToolButton::clicked, this, [this] { B_RemoveClick(); });
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, [this] { B_adicionaClick(); });
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, [this] { B_RemoveClick(); });
    connect(B_OK, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_OKClick(); }); });
    // Closes without computeResult, so ResultCommand keeps its earlier value.
    connect(B_Cancela, &QToolButton::clicked, this, [this] { done(korva::core::mrCancel); });
}

// Defined here, where Query is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TF_FiltroGlobal::~TF_FiltroGlobal() = default;

QString TF_FiltroGlobal::sortCommaText() const
{
    dataset::Strings s;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        s.Add(ListFieldOrderSelect->item(i)->text());
    return s.CommaText();
}

// Replaces the whole sort list and skips empty items. The available fields are not adjusted here;
// prepare does that from this list, so call it before Filtro.
void TF_FiltroGlobal::setSortCommaText(const QString &text)
{
    dataset::Strings s;
    s.SetCommaText(text);
    ListFieldOrderSelect->clear();
    for (const QString &item : s.lines())
        if (!item.isEmpty())
            ListFieldOrderSelect->addItem(item);
}

// Loads the state the buttons and computeResult work on, and so runs first on each Filtro call.
// The criterion and the sort list are left as they are, which lets a second call go on from the
// first.
void TF_FiltroGlobal::prepare(dataset::Query &MainTable)
{
    // Kept as a plain pointer for classOf, without ownership: the query has to outlive any later
    // use of the buttons.
    MTable = &MainTable;
    // Values this dialog bound already (through its buttons) stay when the list does not have them.
    const QList<QVariantList> bound = ParametersValues;
    ParametersValues.clear();
    for (int i = 0; i < MainTable.ParamCount(); ++i) {
        const dataset::Param &p = MainTable.Params()[i];
        ParametersValues << QVariantList{p.Value(), p.Name(), int(p.DataType())};
    }
    for (const QVariantList &row : bound) {
        const QString name = row.value(1).toString();
        // Other rows came from the list and were just read again. A FILTRO_ row is carried over
        // unless the list already has that parameter, which would make it appear twice. With list
        // parameters A and B and an earlier FILTRO_1, the result is three rows.
        if (name.startsWith(QLatin1String("FILTRO_"), Qt::CaseInsensitive) && !MainTable.FindParam(name))
            ParametersValues << row;
    }
    ParametersCount = int(ParametersValues.size());
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    QStringList selected;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        selected << ListFieldOrderSelect->item(i)->text();
    for (const QString &name : MainTable.FieldNames()) {
        ListFieldWhere->addItem(name);
        // A field already in the sort list, ascending or with " desc", is not offered again. The
        // comparison is case-sensitive.
        if (!selected.contains(name) && !selected.contains(name + QStringLiteral(" desc")))
            ListFieldOrder->addItem(name);
    }
    StrWhere = MemoWhere->toPlainText();
}

// Hidden mode works with the criterion and sort list already in the controls. An error there
// leaves through Abort, so the caller gets no return value.
QString TF_FiltroGlobal::Filtro(dataset::Query &MainTable, bool Oculto)
{
    prepare(MainTable);
    if (Oculto) {
        computeResult();
        return ResultCommand;
    }
    if (exec() == korva::core::mrOk)
        return ResultCommand;
    return MainTable.SQL().Text();
}

// Empty when there is no current item or it is not selected; a current item alone is not enough.
// Clearing the list in prepare drops the selection.
QString TF_FiltroGlobal::selectedField() const
{
    QListWidgetItem *item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Without a list query or a matching field the class is Other, so the lookup itself never fails.
forms::ValueClass TF_FiltroGlobal::classOf(const QString &field) const
{
    dataset::Field *f = MTable ? MTable->FindField(field) : nullptr;
    return f ? forms::valueClassOf(f->ClassName()) : forms::ValueClass::Other;
}

// Converts the typed text by the class of the field and records it. On failure the message is
// shown and Abort leaves before anything is recorded.
QString TF_FiltroGlobal::bindValue(const QString &field, const QString &typed, const QString &dateMessage)
{
    QVariant value;
    if (!forms::filterValue(classOf(field), typed, value)) {
        korva::core::MessageDlg(dateMessage, korva::core::mtError, korva::core::mbOK);
        korva::core::Abort();
    }
    // A date is bound as a date-time at the start of its day. Of the remaining types, a double
    // goes as a float and the rest as text.
    if (value.typeId() == QMetaType::QDate)
        return addParameter(value.toDate().startOfDay(), dataset::ftDateTime);
    return addParameter(value, value.typeId() == QMetaType::Double ? dataset::ftFloat : dataset::ftString);
}

QString TF_FiltroGlobal::addParameter(const QVariant &value, int dataType)
{
    // A name that neither the criterion nor the list's parameters use yet.
    const QString text = MemoWhere->toPlainText();
    // Both places are searched because either can hold a name the other lacks: text typed by hand,
    // or a row whose fragment is not in the criterion yet. The text search matches prefixes, so
    // :FILTRO_10 also marks FILTRO_1 as used, which merely skips a number. With :FILTRO_1 in the
    // text and a row FILTRO_2, the new name is FILTRO_3.
    auto used = [&](const QString &name) {
        if (text.contains(QLatin1Char(':') + name, Qt::CaseInsensitive))
            return true;
        return std::any_of(ParametersValues.begin(), ParametersValues.end(),
                           [&](const QVariantList &row) { return row.value(1).toString().compare(name, Qt::CaseInsensitive) == 0; });
    };
    int n = 1;
    while (used(QStringLiteral("FILTRO_%1").arg(n)))
        ++n;
    const QString name = QStringLiteral("FILTRO_%1").arg(n);
    ParametersValues << QVariantList{value, name, dataType};
    ParametersCount = int(ParametersValues.size());
    return QLatin1Char(':') + name;
}

// Adds at the end of the criterion, wherever the cursor is. An empty fragment, the result of a
// prompt left blank, changes nothing.
void TF_FiltroGlobal::append(const QString &fragment)
{
    if (!fragment.isEmpty())
        MemoWhere->setPlainText(MemoWhere->toPlainText() + fragment);
}

// Gives a fragment such as " FIELD >= :FILTRO_1", with the name as quotedName writes it. The value
// is asked for first and the field checked afterwards; with no field or an empty value nothing is
// bound and the result is empty.
QString TF_FiltroGlobal::Expressao(const QString &titulo, const QString &operador)
{
    const QString value = korva::core::InputBox(titulo, QString(), QString());
    const QString field = selectedField();
    if (field.isEmpty()) {
        korva::core::MessageDlg(QStringLiteral("Selecione um campo disponível!"), korva::core::mtError, korva::core::mbOK);
        return {};
    }
    if (value.isEmpty())
        return {};
    return QLatin1Char(' ') + forms::quotedName(field) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ')
         + bindValue(field, value, QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
}

// Option 1 matches the start, 2 any position, and any other number the end. Unlike Expressao, it
// checks the field before asking and raises an exception when none is selected.
QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString field = selectedField();
    if (field.isEmpty())
        throw korva::core::Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    const QString caption = opcao == 1 ? QStringLiteral("Iniciado por") : opcao == 2 ? QStringLiteral("Contendo") : QStringLiteral("Finalizado por");
    const QString value = korva::core::InputBox(caption, QString(), QString()).trimmed();
    if (value.isEmpty())
        return {};
    // For the value "ab" the options give "ab%", "%ab%" and "%ab". The wildcards are part of the
    // bound value, not of the SQL text.
    const QString pattern = opcao == 1 ? QString(value + QLatin1Char('%')) : opcao == 2 ? QString(QLatin1Char('%') + value + QLatin1Char('%')) : QString(QLatin1Char('%') + value);
    // A pattern is a text whatever the field.
    return QLatin1Char(' ') + forms::quotedName(field) + QStringLiteral(" like ") + addParameter(pattern, dataset::ftString);
}

// The six comparison captions are passed on as the SQL operator itself, with the table giving just
// the prompt title. E and OU become AND and OR, and a caption with no branch is ignored.
void TF_FiltroGlobal::pressOperator(const QString &caption)
{
    static const QHash<QString, QString> prompts = {
        {QStringLiteral("="), QStringLiteral("Valor igual a")},     {QStringLiteral("<>"), QStringLiteral("Diferente de")},
        {QStringLiteral("<"), QStringLiteral("Menor que")},         {QStringLiteral(">"), QStringLiteral("Maior que")},
        {QStringLiteral("<="), QStringLiteral("Menor ou igual a")}, {QStringLiteral(">="), QStringLiteral("Maior ou igual a")},
    };
    if (prompts.contains(caption)) {
        append(Expressao(prompts.value(caption), caption));
    } else if (caption == QLatin1String("Iniciado por")) {
        append(ExpressaoLike(1));
    } else if (caption == QLatin1String("Contendo")) {
        append(ExpressaoLike(2));
    } else if (caption == QLatin1String("Finalizado por")) {
        append(ExpressaoLike(3));
    } else if (caption == QStringLiteral("Período")) {
        const QString field = selectedField();
        if (field.isEmpty()) {
            korva::core::MessageDlg(QStringLiteral("Selecione um campo disponível!"), korva::core::mtError, korva::core::mbOK);
            return;
        }
        const QString first = korva::core::InputBox(QStringLiteral("Valor Inicial"), QString(), QString());
        const QString last = korva::core::InputBox(QStringLiteral("Valor Final"), QString(), QString());
        const QString message = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
        // Two values are bound before the fragment is written. If the second fails, the first
        // would stay behind as a row that no text names, so the rows are put back and the
        // exception passed on.
        const QList<QVariantList> kept = ParametersValues;
        try {
            const QString a = bindValue(field, first, message);
            // The first name is not in the criterion yet; its row alone keeps this call from
            // reusing it. On a fresh filter the pair is FILTRO_1 and FILTRO_2.
            const QString b = bindValue(field, last, message);
            append(QLatin1Char(' ') + forms::quotedName(field) + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b);
        } catch (...) {
            ParametersValues = kept;
            ParametersCount = int(kept.size());
            throw;
        }
    } else if (caption == QLatin1String("E")) {
        append(QStringLiteral(" AND "));
    } else if (caption == QLatin1String("OU")) {
        append(QStringLiteral(" OR "));
    } else if (caption == QLatin1String("(")) {
        append(QStringLiteral(" ( "));
    } else if (caption == QLatin1String(")")) {
        append(QStringLiteral(" ) "));
    }
}

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem *item = ListFieldOrder->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // takeItem gives up the item without freeing it, hence the delete. The name was copied before,
    // since the item is gone afterwards.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? name + QStringLiteral(" desc") : name);
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem *item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    QString name = item->text();
    // Undoes the suffix B_adicionaClick adds: "NAME desc" goes back as "NAME". The 5 is the length
    // of " desc" with its space, so the two must change together.
    if (name.endsWith(QLatin1String(" desc")))
        name.chop(5);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(name);
}

// Shared by OK and hidden mode. The members the caller reads are set at the very end, so a
// criterion that fails the test leaves the previous result and rows in place.
void TF_FiltroGlobal::computeResult()
{
    QStringList sort;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        sort << ListFieldOrderSelect->item(i)->text();
    const forms::FilterCommand c = forms::filtroGlobalCommand(SQL_MAINTABLE, MemoWhere->toPlainText(), CONDICAO_EXTRA, sort);
    // Parameters of earlier criteria that the text no longer names are dropped.
    QList<QVariantList> kept;
    const QStringList names = dataset::sqlParameterNames(c.command);
    for (const QVariantList &row : ParametersValues) {
        const QString name = row.value(1).toString();
        const bool filterParam = name.startsWith(QLatin1String("FILTRO_"), Qt::CaseInsensitive);
        // The list's own parameters are kept even if the statement does not name them. A FILTRO_
        // row needs a match, in any case of letters: if the user deleted :FILTRO_1 and left
        // :FILTRO_2, just the second survives.
        if (!filterParam || std::any_of(names.begin(), names.end(), [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; }))
            kept << row;
    }
    try {
        Query1->Close();
        // The test variant of the command goes to Query1, so the list's query is neither closed
        // nor changed by the check.
        Query1->SQL().SetText(c.test);
        for (const QVariantList &row : kept) {
            // Looked up after the text is set, because the parameters wanted are those of the new
            // statement. Rows it does not have are passed over.
            if (dataset::Param *p = Query1->FindParam(row.value(1).toString())) {
                p->SetDataType(dataset::TFieldType(row.value(2).toInt()));
                p->SetValue(row.value(0));
            }
        }
        // Opening makes the database judge the criterion; the rows are not used, so the query is
        // closed at once.
        Query1->Open();
        Query1->Close();
    } catch (const std::exception &e) {
        // Closed again before the message, so Query1 is not left open while the user reads it.
        Query1->Close();
        korva::core::MessageDlg(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") + QString::fromUtf8(e.what()),
                       korva::core::mtError, korva::core::mbOK);
        korva::core::Abort();
    }
    ParametersValues = kept;
    ParametersCount = int(kept.size());
    ResultCommand = c.command;
}

void TF_FiltroGlobal::B_OKClick()
{
    // A failed test leaves here by Abort, so done is not reached and the dialog stays open for the
    // criterion to be corrected.
    computeResult();
    done(korva::core::mrOk);
}

} // namespace korva::forms
