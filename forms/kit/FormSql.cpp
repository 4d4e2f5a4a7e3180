#include "forms/kit/FormSql.h"

#include "platform/dataset/Strings.h"
#include "platform/dataset/Types.h"
#include "platform/db/SqlScanner.h"

#include <QDate>
#include <QRegularExpression>

namespace korva::forms {

QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

int lastLineHolding(const QStringList &lines, const QString &text)
{
    for (int i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

QStringList replaceOrderLines(QStringList lines, const QString &orderLine, WhereMarker where)
{
    const int o = lastLineHolding(lines, kOrderMarker);
    switch (where) {
    case WhereMarker::Never:
        if (o >= 0)
            lines = lines.mid(0, o);
        break;
    case WhereMarker::WhenNoOrderMarker:
        if (o > 0)
            lines = lines.mid(0, o);
        else
            lines << kWhereMarker;
        break;
    case WhereMarker::WhenNoWhereMarker:
        if (o >= 0)
            lines = lines.mid(0, o);
        if (lastLineHolding(lines, kWhereMarker) < 0)
            lines << kWhereMarker;
        break;
    }
    lines << kOrderMarker << orderLine;
    return lines;
}

int outerMarkerIndex(const QString &text, const QString &marker)
{
    // Markers of a statement nested in parentheses (a filter wraps the list's own SQL) do not count.
    int depth = 0;
    int found = -1;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (const db::SqlPiece piece = db::sqlPieceAt(text, i); piece.kind != db::SqlPieceKind::Code) {
            if (piece.kind == db::SqlPieceKind::BlockComment && depth == 0 && QStringView(text).mid(i).startsWith(marker))
                found = i;
            i = piece.end - 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && depth > 0) {
            --depth;
        }
    }
    return found;
}

QString replaceOrderText(const QString &text, const QString &orderLine)
{
    const int at = outerMarkerIndex(text, kOrderMarker);
    QString head;
    if (at >= 0) {
        head = text.left(at);
    } else {
        QString body = text;
        while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
            body.chop(1);
        head = QStringLiteral("SELECT * FROM (") + body + QStringLiteral(") X\n");
    }
    return head + kOrderMarker + QLatin1Char('\n') + orderLine + QLatin1Char('\n');
}

QString toggledOrderLine(const QString &currentText, const QString &fieldName)
{
    const QString q = quotedName(fieldName);
    const bool desc = currentText.contains(QStringLiteral("ORDER BY ") + q + QStringLiteral(" ASC /* ORDER ASC */"));
    return QStringLiteral("ORDER BY ") + q + (desc ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));
}

QString lookupTitleClickText(const QString &text, const QString &fieldName)
{
    QString t = text;
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    const int w = t.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    const int o = t.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    int cut = t.size();
    if (w >= 0)
        cut = w;
    if (o >= 0 && o < cut)
        cut = o;
    const QString before = t.left(cut);
    QString condition;
    if (w >= 0 && (o < 0 || w < o)) {
        const int start = w + 6;
        condition = o >= 0 ? t.mid(start, o - start) : t.mid(start);
    }
    const QString orderExpr = o >= 0 ? t.mid(o + 9) : QString();
    QString out = before;
    if (!condition.trimmed().isEmpty())
        out += QStringLiteral(" where ") + condition.trimmed();
    const QString q = quotedName(fieldName);
    const bool desc = text.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"), Qt::CaseInsensitive);
    if (orderExpr != q)
        out += QStringLiteral(" order by ") + q + (desc ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));
    return out;
}

QStringList lookupLines2(const QString &sql)
{
    // The derived table is named: PostgreSQL refuses one without a name.
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") X"), kWhereMarker, kOrderMarker};
}

QStringList lookupLines5(const QString &sql, const QString &orderField)
{
    QStringList l = lookupLines2(sql);
    if (!orderField.isEmpty())
        l << QStringLiteral("ORDER BY ") + quotedName(orderField.trimmed());
    return l;
}

QStringList lookupLines5Report(const QString &sql)
{
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kWhereMarker, kOrderMarker};
}

QStringList operators2()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("="),
            QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

QStringList operators5()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"), QStringLiteral("="),
            QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

Predicate Predicado(const QString &operador, const QString &valor)
{
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE"), QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE"), v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE"), QLatin1Char('%') + v};
    return {operador, v};
}

SearchColumn searchColumnOf(int fieldType)
{
    switch (dataset::TFieldType(fieldType)) {
    case dataset::ftString:
    case dataset::ftFixedChar:
    case dataset::ftWideString:
    case dataset::ftMemo:
    case dataset::ftFmtMemo:
        return SearchColumn::Text;
    case dataset::ftSmallint:
    case dataset::ftInteger:
    case dataset::ftWord:
    case dataset::ftFloat:
    case dataset::ftCurrency:
    case dataset::ftBCD:
    case dataset::ftAutoInc:
    case dataset::ftLargeint:
        return SearchColumn::Number;
    case dataset::ftDate:
    case dataset::ftDateTime:
        return SearchColumn::Date;
    default:
        return SearchColumn::Other;
    }
}

QString searchConditionLine(CaseOption option, const QString &column, const QString &operador, QString &value, SearchColumn kind)
{
    QString expr = quotedName(column);
    if (kind != SearchColumn::Text) {
        // Upper and Lower take text only (PostgreSQL refuses them on a number); digits and dates have no
        // case, so the column's text is compared as typed.
        static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+([.]\\d+)?\\s*$"));
        const Predicate p = Predicado(operador, value);
        value = p.value;
        if (kind == SearchColumn::Number && p.comparison != QLatin1String("LIKE") && number.match(value).hasMatch())
            return QStringLiteral("WHERE ") + expr + QLatin1Char(' ') + p.comparison + QStringLiteral(" CAST(:WordSearch AS NUMERIC)");
        return QStringLiteral("WHERE CAST(") + expr + QStringLiteral(" AS VARCHAR(4000)) ") + p.comparison + QStringLiteral(" :WordSearch");
    }
    switch (option) {
    case CaseOption::Upper:
        expr = QStringLiteral("Upper(") + expr + QLatin1Char(')');
        value = value.toUpper();
        break;
    case CaseOption::Lower:
        expr = QStringLiteral("Lower(") + expr + QLatin1Char(')');
        value = value.toLower();
        break;
    case CaseOption::Identical:
        break;
    }
    const Predicate p = Predicado(operador, value);
    value = p.value;
    return QStringLiteral("WHERE ") + expr + QLatin1Char(' ') + p.comparison + QStringLiteral(" :WordSearch");
}

bool periodoDigitado(const QString &typed, QDateTime &inicio, QDateTime &fim, bool &comeca, bool &termina)
{
    const QString t = typed.trimmed();
    static const QRegularExpression dia(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)?)?$"));
    static const QRegularExpression mes(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression ano(QStringLiteral("^(\\d{4})$"));
    if (const QRegularExpressionMatch m = dia.match(t); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid())
            return false;
        comeca = true;
        termina = m.captured(4).isEmpty();
        if (m.captured(4).isEmpty()) {
            inicio = d.startOfDay();
            fim = d.addDays(1).startOfDay();
            return true;
        }
        const int h = m.captured(4).toInt();
        const int mi = !m.captured(5).isEmpty() ? m.captured(5).toInt() : 0;
        const int se = !m.captured(6).isEmpty() ? m.captured(6).toInt() : 0;
        const QTime hora(h, mi, se);
        if (!hora.isValid())
            return false;
        inicio = QDateTime(d, hora);
        fim = inicio.addSecs(!m.captured(6).isEmpty() ? 1 : !m.captured(5).isEmpty() ? 60 : 3600);
        return true;
    }
    if (const QRegularExpressionMatch m = mes.match(t); m.hasMatch()) {
        const QDate d(m.captured(2).toInt(), m.captured(1).toInt(), 1);
        if (!d.isValid())
            return false;
        inicio = d.startOfDay();
        fim = d.addMonths(1).startOfDay();
        comeca = false;
        termina = true;
        return true;
    }
    if (const QRegularExpressionMatch m = ano.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), 1, 1);
        inicio = d.startOfDay();
        fim = d.addYears(1).startOfDay();
        comeca = false;
        termina = true;
        return true;
    }
    return false;
}

SearchCondition searchCondition(CaseOption option, const QString &column, const QString &operador, const QString &typed, SearchColumn kind)
{
    SearchCondition r;
    if (kind == SearchColumn::Date) {
        QDateTime inicio, fim;
        bool comeca = false, termina = false;
        const bool texto = operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado");
        const bool aceito = periodoDigitado(typed, inicio, fim, comeca, termina) && (operador != QLatin1String("Iniciado") || comeca) &&
                            (operador != QLatin1String("Finalizado") || termina);
        if (aceito) {
            const QString c = quotedName(column);
            const QString de = QStringLiteral(":WordSearch");
            const QString ate = QStringLiteral(":WordSearchFim");
            QString cond;
            bool usaInicio = true, usaFim = true;
            if (texto || operador == QLatin1String("="))
                cond = c + QStringLiteral(" >= ") + de + QStringLiteral(" AND ") + c + QStringLiteral(" < ") + ate;
            else if (operador == QLatin1String("<>"))
                cond = QLatin1Char('(') + c + QStringLiteral(" < ") + de + QStringLiteral(" OR ") + c + QStringLiteral(" >= ") + ate + QLatin1Char(')');
            else if (operador == QLatin1String("<")) {
                cond = c + QStringLiteral(" < ") + de;
                usaFim = false;
            }
            else if (operador == QLatin1String("<=")) {
                cond = c + QStringLiteral(" < ") + ate;
                usaInicio = false;
            }
            else if (operador == QLatin1String(">")) {
                cond = c + QStringLiteral(" >= ") + ate;
                usaInicio = false;
            }
            else if (operador == QLatin1String(">=")) {
                cond = c + QStringLiteral(" >= ") + de;
                usaFim = false;
            }
            if (!cond.isEmpty()) {
                r.line = QStringLiteral("WHERE ") + cond;
                if (usaInicio)
                    r.values.emplace_back(QStringLiteral("WordSearch"), inicio);
                if (usaFim)
                    r.values.emplace_back(QStringLiteral("WordSearchFim"), fim);
                return r;
            }
        }
        kind = SearchColumn::Other;
    }
    QString value = typed;
    r.line = searchConditionLine(option, column, operador, value, kind);
    r.values.emplace_back(QStringLiteral("WordSearch"), value);
    return r;
}

QStringList replaceSearchCondition(QStringList lines, const QString &conditionLine)
{
    int w = lastLineHolding(lines, kWhereMarker);
    const int o = lastLineHolding(lines, kOrderMarker);
    if (w < 0)
        w = o >= 0 ? o : lines.size();
    const int end = o > w ? o : w + 1;
    for (int i = end - 1; i >= w && i < lines.size(); --i)
        lines.removeAt(i);
    lines.insert(w, conditionLine);
    lines.insert(w, kWhereMarker);
    return lines;
}

ValueClass valueClassOf(const QString &fieldClassName)
{
    if (fieldClassName == QLatin1String("TStringField"))
        return ValueClass::String;
    if (fieldClassName == QLatin1String("TDateTimeField"))
        return ValueClass::DateTime;
    return ValueClass::Other;
}

bool filterValue(ValueClass cls, const QString &typed, QVariant &out)
{
    switch (cls) {
    case ValueClass::String:
        out = typed;
        return true;
    case ValueClass::DateTime: {
        const QDate d = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return false;
        out = d;
        return true;
    }
    case ValueClass::Other: {
        static const QRegularExpression number(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
        const QString t = typed.trimmed();
        if (number.match(t).hasMatch())
            out = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        else
            out = typed;
        return true;
    }
    }
    return false;
}

QString sortText(const QStringList &sortItems)
{
    QStringList parts;
    for (const QString &item : sortItems) {
        if (item.endsWith(QLatin1String(" desc"))) {
            parts << QLatin1Char('"') + item.left(item.size() - 5) + QStringLiteral("\" desc");
        } else {
            dataset::Strings one;
            one.Add(item);
            parts << one.CommaText();
        }
    }
    return parts.join(QLatin1Char(',')).trimmed();
}

FilterCommand filtroGlobalCommand(const QString &sqlMainTable, const QString &criterio, const QString &condicaoExtra,
                                  const QStringList &sortItems)
{
    const QString memo = criterio.trimmed();
    const QString extra = condicaoExtra.trimmed();
    QString condition;
    if (!memo.isEmpty() && !extra.isEmpty())
        condition = QLatin1Char('(') + memo + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    else if (!memo.isEmpty())
        condition = QLatin1Char('(') + memo + QLatin1Char(')');
    else if (!extra.isEmpty())
        condition = QLatin1Char('(') + extra + QLatin1Char(')');
    const QString base = QStringLiteral("SELECT * FROM ( ") + sqlMainTable + QStringLiteral(") X");
    FilterCommand r;
    r.command = base;
    if (!condition.isEmpty())
        r.command += QStringLiteral(" where ") + condition.trimmed();
    const QString sort = sortItems.isEmpty() ? QString() : sortText(sortItems);
    if (!sort.isEmpty())
        r.command += kOrderMarker + QStringLiteral(" order by ") + sort;
    r.test = base + (condition.isEmpty() ? QStringLiteral(" where 1 = 0") : QStringLiteral(" where ") + condition.trimmed() + QStringLiteral(" and 1 = 0"));
    return r;
}

QStringList criteriaOperators()
{
    return {QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"), QStringLiteral("ENTRE"),
            QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"), QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),
            QStringLiteral("MAIOR IGUAL"), QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
}

CriteriaSql criteriaSql(const QStringList &sqlLines, const std::vector<CriteriaRow> &rows,
                        const std::function<ValueClass(const QString &campo)> &classOf)
{
    CriteriaSql r;
    QStringList lines = sqlLines;
    const int o = lastLineHolding(lines, kOrderMarker);
    if (o > 0) {
        r.orderPart = lines.mid(o);
        lines = lines.mid(0, o);
    }
    const int w = lastLineHolding(lines, kWhereMarker);
    if (w > 0)
        lines = lines.mid(0, w);

    static const QList<QPair<QString, QString>> plain = {
        {QStringLiteral("IGUAL"), QStringLiteral("=")},        {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
        {QStringLiteral("MAIOR"), QStringLiteral(">")},        {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
        {QStringLiteral("MENOR"), QStringLiteral("<")},        {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")},
        {QStringLiteral("INICIADO"), QStringLiteral("LIKE")},  {QStringLiteral("FINALIZADO"), QStringLiteral("LIKE")},
        {QStringLiteral("CONTENDO"), QStringLiteral("LIKE")},
    };
    const QString dateError = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    int rowNo = 0;
    for (const CriteriaRow &row : rows) {
        ++rowNo;
        const QString campo = row.campo.trimmed();
        const QString op = row.operador.trimmed();
        const QString v1 = row.valor1.trimmed();
        const QString v2 = row.valor2.trimmed();
        const ValueClass cls = classOf ? classOf(campo) : ValueClass::Other;
        int n = 0;
        auto bind = [&](const QString &typed, ValueClass c) -> QString {
            QVariant value;
            if (!filterValue(c, typed, value)) {
                r.error = dateError;
                return {};
            }
            const QString name = QStringLiteral("FILTRO_%1_%2").arg(rowNo).arg(++n);
            r.values.push_back({name, value});
            return QLatin1Char(':') + name;
        };
        QString sqlOp;
        QString value;
        bool known = false;
        for (const auto &p : plain) {
            if (p.first == op) {
                sqlOp = p.second;
                known = true;
                QString typed = v1;
                if (op == QLatin1String("INICIADO"))
                    typed = v1 + QLatin1Char('%');
                else if (op == QLatin1String("FINALIZADO"))
                    typed = QLatin1Char('%') + v1;
                else if (op == QLatin1String("CONTENDO"))
                    typed = QLatin1Char('%') + v1 + QLatin1Char('%');
                // A pattern is always a text.
                value = bind(typed, sqlOp == QLatin1String("LIKE") ? ValueClass::String : cls);
                break;
            }
        }
        if (!known) {
            if (op == QLatin1String("ENTRE")) {
                sqlOp = QStringLiteral("BETWEEN");
                const QString a = bind(v1, cls);
                const QString b = bind(v2, cls);
                value = a + QStringLiteral(" AND ") + b;
            } else if (op == QLatin1String("NULO")) {
                sqlOp = QStringLiteral("IS NULL");
            } else if (op == QLatin1String("DENTRO")) {
                sqlOp = QStringLiteral("IN");
                QStringList names;
                for (QString item : v1.split(QLatin1Char(','))) {
                    item = item.trimmed();
                    if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
                        item = item.mid(1, item.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
                    names << bind(item, cls == ValueClass::DateTime ? ValueClass::DateTime : cls);
                }
                value = QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
            } else {
                sqlOp = QStringLiteral("=");
                value = bind(v1, cls);
            }
        }
        if (!r.error.isEmpty())
            return r;
        if (rowNo == 1)
            lines << kWhereMarker << QStringLiteral("WHERE ");
        QString conector;
        if (rowNo > 1)
            conector = row.conector.trimmed() == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND");
        lines << conector + QStringLiteral("  ") + quotedName(campo) + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + value;
    }
    r.lines = lines;
    return r;
}

} // namespace korva::forms
