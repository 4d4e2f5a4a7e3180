#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace korva::forms {

// SQL text routines of the window bases: the marker convention ("/* Clausula WHERE */" where filter
// conditions go, "/* Clausula ORDER BY */" after which the sort order goes), the look-up searches and
// the filter dialogs' statements. Values typed by the user never enter the text: they go into
// parameters.

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

// A name between double quotes, inner double quotes doubled.
QString quotedName(const QString &name);
// Index of the last line holding `text`, or -1.
int lastLineHolding(const QStringList &lines, const QString &text);

// How a title click treats the WHERE marker.
enum class WhereMarker {
    Never,             // look-up dialogs
    WhenNoOrderMarker, // consultation and detail windows: also when the order marker is on the first line
    WhenNoWhereMarker, // "5" lists
};
// The lines with the sort replaced: the last order marker and what follows go, then (by `where`) the
// WHERE marker, the order marker and `orderLine` are appended.
QStringList replaceOrderLines(QStringList lines, const QString &orderLine, WhereMarker where);

// Position of the last `marker` outside parentheses (a statement a filter wrapped keeps its own), or -1.
int outerMarkerIndex(const QString &text, const QString &marker);
// Title click of the "2" lists on a text: cut just before the outer order marker (or wrap the text as
// "SELECT * FROM (" + text + ") X" when it has none), then the marker and `orderLine`.
QString replaceOrderText(const QString &text, const QString &orderLine);
// The order line of the "2" list title click, toggling ASC and DESC.
QString toggledOrderLine(const QString &currentText, const QString &fieldName);

// Title click of the marker-less look-up: the new text (where part kept, direction toggled).
QString lookupTitleClickText(const QString &text, const QString &fieldName);

// The look-up's statement lines.
QStringList lookupLines2(const QString &sql);
QStringList lookupLines5(const QString &sql, const QString &orderField);
QStringList lookupLines5Report(const QString &sql);

// The operators of the look-ups, in list order.
QStringList operators2();
QStringList operators5();

// The comparison of an operator and the value to bind to :WordSearch (trimmed first).
struct Predicate
{
    QString comparison;
    QString value;
};
Predicate Predicado(const QString &operador, const QString &valor);

enum class CaseOption { Upper, Lower, Identical };
// The condition line of a search: WHERE + the column expression + the comparison with :WordSearch;
// `value` gets the case of the option. A column that does not hold text is searched by its text (no case),
// except that a number column is compared by value against a typed number (the bound text read as one), so
// that the search runs on every backend whatever the column's type.
enum class SearchColumn { Text, Number, Date, Other };
QString searchConditionLine(CaseOption option, const QString &column, const QString &operador, QString &value,
                            SearchColumn kind = SearchColumn::Text);
// A search's condition line and the values to bind to it, by name.
struct SearchCondition
{
    QString line;
    std::vector<std::pair<QString, QVariant>> values;
};
// The condition of a search on a column of that kind. A date column is compared with the period the typed
// text names in the form the grid shows it: "dd/mm/aaaa" a day (with " hh", " hh:mm" or " hh:mm:ss" an hour,
// a minute, a second), "mm/aaaa" a month, "aaaa" a year; "=" and the text operators find the column within
// the period, "<" before it, "<=" up to its end, ">" after it, ">=" from its start, "<>" outside it
// ("Iniciado" takes a day, "Finalizado" a day, month or year, as the text could begin or end). Any other
// text is searched as for a column of no other kind. The other kinds bind the text to :WordSearch, as
// searchConditionLine gives it.
SearchCondition searchCondition(CaseOption option, const QString &column, const QString &operador, const QString &typed,
                                SearchColumn kind = SearchColumn::Text);
// The period of a typed date text, as searchCondition reads it: [start, end); false when the text names
// none.
bool periodoDigitado(const QString &typed, QDateTime &inicio, QDateTime &fim, bool &comeca, bool &termina);
// The kind of a search column by its field type (dataset::TFieldType's ordinal).
SearchColumn searchColumnOf(int fieldType);
// Replaces the previous condition (from the last WHERE marker up to the last order marker) by the
// marker and `conditionLine`; the order lines stay.
QStringList replaceSearchCondition(QStringList lines, const QString &conditionLine);

// Value classes of the filter dialogs (from the field's class).
enum class ValueClass { String, DateTime, Other };
// The class of a field by its class name: exactly TStringField or TDateTimeField, else Other.
ValueClass valueClassOf(const QString &fieldClassName);

// A value bound for a filter: its parameter name and value.
struct BoundValue
{
    QString name;
    QVariant value;
};

// A typed value turned into what is bound: a text, a date (nullopt: no valid date "dd/mm/yyyy"), or
// the text as typed for any other field (a number when it reads as one).
bool filterValue(ValueClass cls, const QString &typed, QVariant &out);

// The statement of the free-text filter and its test statement.
struct FilterCommand
{
    QString command;
    QString test;
};
// `sortItems`: field names, optionally followed by " desc".
QString sortText(const QStringList &sortItems);
FilterCommand filtroGlobalCommand(const QString &sqlMainTable, const QString &criterio, const QString &condicaoExtra,
                                  const QStringList &sortItems);

// One criteria row of the "5" filter.
struct CriteriaRow
{
    QString conector;
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};
QStringList criteriaOperators();
// The rebuilt lines (without the order part), the order part, the values to bind, and the error
// (an invalid date) when any. Parameter names are FILTRO_<row>_<n>.
struct CriteriaSql
{
    QStringList lines;
    QStringList orderPart;
    std::vector<BoundValue> values;
    QString error;
};
CriteriaSql criteriaSql(const QStringList &sqlLines, const std::vector<CriteriaRow> &rows,
                        const std::function<ValueClass(const QString &campo)> &classOf);

} // namespace korva::forms
