/*
 * Compiles a filter text into a tree of conditions and evaluates it against the dataset's current
 * record. tokenize splits the text, Parser builds Logical, Negation and Comparison nodes by
 * recursive descent, and accepts walks the tree for a record. Syntax errors throw DatasetError
 * while parsing. Field names are looked up only when accepts runs, so a successful parse does not
 * prove that the fields exist.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Values.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"

#include <vector>

namespace korva::dataset {

namespace {

enum class Tok { Name, Number, Text, Op, Open, Close, And, Or, Not, Is, Null, End };

struct Token
{
    Tok kind = Tok::End;
    QString text;
};

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    auto fail = [&](const QString &why) {
        throw DatasetError(QStringLiteral("Filtro inválido (%1): %2").arg(why, s));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            out.push_back({Tok::Open, {}});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.push_back({Tok::Close, {}});
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Either quote character may open a text and the same one must close it. A doubled
            // quote stands for one, so 'D''Oeste' yields D'Oeste, and the other kind of quote is
            // ordinary inside.
            const QChar q = c;
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == q) {
                    if (i + 1 < n && s[i + 1] == q) {
                        text += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += s[i++];
            }
            if (!closed)
                fail(QStringLiteral("texto sem fim"));
            out.push_back({Tok::Text, text});
        } else if (c == QLatin1Char('[')) {
            // Brackets allow names with spaces or names equal to a keyword: [AND] becomes a Name.
            // The first ']' ends the name, as there is no escape for it.
            const auto end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                fail(QStringLiteral("nome sem ']'"));
            out.push_back({Tok::Name, s.mid(i + 1, end - i - 1)});
            i = int(end) + 1;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            QString op(c);
            // The longer operator is tried first; otherwise "<=" would become "<" followed by "=",
            // which the parser refuses as an operand.
            if (i + 1 < n && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>'))))
                op += s[++i];
            ++i;
            // The grammar has no arithmetic, so a minus is accepted only as a sign directly before
            // a digit.
            out.push_back({Tok::Op, op});
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && s[i + 1].isDigit())) {
            QString num(c);
            ++i;
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.') || s[i] == QLatin1Char(',')))
                num += s[i++];
            num.replace(QLatin1Char(','), QLatin1Char('.'));
            out.push_back({Tok::Number, num});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            QString word;
            // Dots belong to the word, so a qualified name such as ITENS.VALOR stays one token.
            // Keywords are recognised in any letter case, while names keep the case they were
            // written in.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('.') ||
                             s[i] == QLatin1Char('$') || s[i] == QLatin1Char('#')))
                word += s[i++];
            const QString u = word.toUpper();
            if (u == QLatin1String("AND"))
                out.push_back({Tok::And, {}});
            else if (u == QLatin1String("OR"))
                out.push_back({Tok::Or, {}});
            else if (u == QLatin1String("NOT"))
                out.push_back({Tok::Not, {}});
            else if (u == QLatin1String("IS"))
                out.push_back({Tok::Is, {}});
            else if (u == QLatin1String("NULL"))
                out.push_back({Tok::Null, {}});
            else
                out.push_back({Tok::Name, word});
        } else {
            fail(QStringLiteral("caractere '%1'").arg(c));
        }
    }
    // The closing End token lets the parser peek without checking bounds. Wherever the parser
    // takes End it fails at once, so m_pos is not read past the end.
    out.push_back({Tok::End, {}});
    return out;
}

// A default Operand is the NULL literal; the parser relies on this when it builds IS NULL.
struct Operand
{
    enum Kind { FieldRef, Number, Text, Null } kind = Null;
    QString text;
    double number = 0;
};

class Node : public FilterExpression
{
};

// Evaluation stops as soon as the left side settles the result, so fields named only on the right
// may not be looked up for a given record.
class Logical : public Node
{
public:
    Logical(bool isAnd, std::unique_ptr<FilterExpression> a, std::unique_ptr<FilterExpression> b)
        : m_and(isAnd), m_a(std::move(a)), m_b(std::move(b)) {}
    bool accepts(const DataSet &ds, TFilterOptions o) const override
    {
        return m_and ? (m_a->accepts(ds, o) && m_b->accepts(ds, o)) : (m_a->accepts(ds, o) || m_b->accepts(ds, o));
    }

private:
    bool m_and;
    std::unique_ptr<FilterExpression> m_a, m_b;
};

// There is no third "unknown" result as in SQL. When A is NULL, A = 1 is false, so NOT (A = 1)
// accepts the record, although A <> 1 rejects it.
class Negation : public Node
{
public:
    explicit Negation(std::unique_ptr<FilterExpression> a) : m_a(std::move(a)) {}
    bool accepts(const DataSet &ds, TFilterOptions o) const override { return !m_a->accepts(ds, o); }

private:
    std::unique_ptr<FilterExpression> m_a;
};

struct Resolved
{
    QVariant value;
    TFieldType type = ftUnknown;
    bool isField = false;
    bool pattern = false; // a text literal
};

// Fields are read anew on each call, so one parsed tree serves every record the dataset moves to.
Resolved resolve(const Operand &op, const DataSet &ds)
{
    switch (op.kind) {
    case Operand::FieldRef: {
        const Field &f = ds.FieldByName(op.text);
        return {f.Value(), f.DataType(), true, false};
    }
    case Operand::Number:
        return {op.number, ftFloat, false, false};
    case Operand::Text:
        return {op.text, ftString, false, true};
    case Operand::Null:
        break;
    }
    return {};
}

class Comparison : public Node
{
public:
    Comparison(QString op, Operand a, Operand b) : m_op(std::move(op)), m_a(std::move(a)), m_b(std::move(b)) {}
    bool accepts(const DataSet &ds, TFilterOptions o) const override
    {
        Resolved a = resolve(m_a, ds);
        Resolved b = resolve(m_b, ds);
        // This tests for the NULL literal, not for a NULL value. CIDADE = NULL therefore means the
        // same as CIDADE IS NULL, on whichever side NULL stands, and ordering operators against
        // NULL are false.
        if (m_b.kind == Operand::Null || m_a.kind == Operand::Null) {
            const bool isNull = (m_a.kind == Operand::Null ? b : a).value.isNull();
            if (m_op == QLatin1String("="))
                return isNull;
            if (m_op == QLatin1String("<>"))
                return !isNull;
            return false;
        }
        // A NULL field fails a comparison with a value or another field whatever the operator,
        // "<>" included.
        if (a.value.isNull() || b.value.isNull())
            return false;
        // The side that is a field decides how the other is read.
        const TFieldType type = a.isField ? a.type : b.isField ? b.type : a.type;
        int cmp = 0;
        // When both sides are fields, the left one sets the type. A numeric field compared with
        // the text '10' is compared as the number 10; if the text is no number, the record is
        // rejected, even for "<>".
        if (isNumericType(type) || (!a.isField && !b.isField && a.type == ftFloat)) {
            double x = 0, y = 0;
            if (!toNumber(a.value, x) || !toNumber(b.value, y))
                return false;
            cmp = x < y ? -1 : x > y ? 1 : 0;
        } else if (isDateTimeType(type)) {
            const QDateTime x = toDate(a.value);
            const QDateTime y = toDate(b.value);
            // Text that cannot be read as a date rejects the record instead of raising an error.
            if (!x.isValid() || !y.isValid())
                return false;
            cmp = x < y ? -1 : x > y ? 1 : 0;
        } else {
            // Text is ordered character by character, so in a text column '10' comes before '9'.
            QString x = valueToString(a.value, a.type);
            QString y = valueToString(b.value, b.type);
            const Qt::CaseSensitivity cs = o.testFlag(foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const bool partial = !o.testFlag(foNoPartialCompare);
            // A trailing asterisk means "starts with": NOME = 'SIL*' accepts SILVA and SIL, and
            // "<>" accepts the rest. Ordering operators, or foNoPartialCompare, leave the asterisk
            // an ordinary character.
            if (partial && (m_op == QLatin1String("=") || m_op == QLatin1String("<>"))) {
                // The literal may stand on either side, with the right one preferred. If neither
                // side is a literal, lit.pattern is false and the plain comparison below applies.
                const Resolved &lit = b.pattern ? b : a;
                const QString &fieldText = b.pattern ? x : y;
                QString pat = valueToString(lit.value, ftString);
                // Only the last character is special; an asterisk earlier in the literal must
                // match itself.
                if (lit.pattern && pat.endsWith(QLatin1Char('*'))) {
                    pat.chop(1);
                    const bool starts = fieldText.startsWith(pat, cs);
                    return m_op == QLatin1String("=") ? starts : !starts;
                }
            }
            cmp = x.compare(y, cs);
        }
        if (m_op == QLatin1String("="))
            return cmp == 0;
        if (m_op == QLatin1String("<>"))
            return cmp != 0;
        if (m_op == QLatin1String("<"))
            return cmp < 0;
        if (m_op == QLatin1String(">"))
            return cmp > 0;
        if (m_op == QLatin1String("<="))
            return cmp <= 0;
        return cmp >= 0;
    }

private:
    static bool toNumber(const QVariant &v, double &out)
    {
        if (v.typeId() == QMetaType::QString) {
            if (formats::TryStrToFloat(v.toString(), out))
                return true;
            bool ok = false;
            out = v.toString().trimmed().toDouble(&ok);
            return ok;
        }
        // A value that cannot be converted makes the comparison false, so one odd record does not
        // abort the filtering.
        try {
            out = valueToFloat(v, ftFloat);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    static QDateTime toDate(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QString) {
            QDateTime d;
            formats::TryStrToDateTime(v.toString(), d);
            return d;
        }
        return valueToDateTime(v, ftDateTime);
    }

    QString m_op;
    Operand m_a, m_b;
};

// Each level calls the next tighter one: OR, then AND, then NOT, then a comparison. A = 1 OR B = 2
// AND C = 3 is thus read as A = 1 OR (B = 2 AND C = 3).
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text), m_tokens(tokenize(text)) {}

    std::unique_ptr<FilterExpression> parse()
    {
        auto e = parseOr();
        // Leftover tokens, as in "A = 1 B", are an error and not ignored. An empty text fails
        // earlier, in operand(), so "no filter" has to be handled before calling parse.
        if (peek().kind != Tok::End)
            fail();
        return e;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    [[noreturn]] void fail() const { throw DatasetError(QStringLiteral("Filtro inválido: %1").arg(m_text)); }

    std::unique_ptr<FilterExpression> parseOr()
    {
        auto left = parseAnd();
        while (peek().kind == Tok::Or) {
            take();
            // std::move(left) is only a reference until the Logical is built, so it does not
            // matter which argument is evaluated first. Repeated operators group to the left.
            left = std::make_unique<Logical>(false, std::move(left), parseAnd());
        }
        return left;
    }
    std::unique_ptr<FilterExpression> parseAnd()
    {
        auto left = parseNot();
        while (peek().kind == Tok::And) {
            take();
            left = std::make_unique<Logical>(true, std::move(left), parseNot());
        }
        return left;
    }
    std::unique_ptr<FilterExpression> parseNot()
    {
        if (peek().kind == Tok::Not) {
            take();
            // NOT covers the whole comparison after it but stops before AND: NOT A = 1 AND B = 2
            // means (NOT A = 1) AND B = 2. The recursion allows NOT NOT.
            return std::make_unique<Negation>(parseNot());
        }
        // Parentheses enclose conditions, not operands: (A) = 1 fails because A alone is not a
        // condition.
        if (peek().kind == Tok::Open) {
            take();
            auto e = parseOr();
            if (take().kind != Tok::Close)
                fail();
            return e;
        }
        const Operand a = operand();
        if (peek().kind == Tok::Is) {
            take();
            bool negate = false;
            if (peek().kind == Tok::Not) {
                take();
                negate = true;
            }
            if (take().kind != Tok::Null)
                fail();
            // IS NULL and IS NOT NULL become "=" and "<>" against the NULL literal, which
            // Comparison handles before it looks at types.
            return std::make_unique<Comparison>(negate ? QStringLiteral("<>") : QStringLiteral("="), a, Operand{});
        }
        // A lone name is no condition, even for a boolean field; it needs an operator and a second
        // operand.
        if (peek().kind != Tok::Op)
            fail();
        const QString op = take().text;
        return std::make_unique<Comparison>(op, a, operand());
    }
    Operand operand()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::Name: return {Operand::FieldRef, t.text, 0};
        case Tok::Number: {
            bool ok = false;
            const double v = t.text.toDouble(&ok);
            if (!ok)
                fail();
            return {Operand::Number, t.text, v};
        }
        case Tok::Text: return {Operand::Text, t.text, 0};
        case Tok::Null: return {};
        default: fail();
        }
    }

    QString m_text;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
};

} // namespace

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text)
{
    // The nodes own copies of their names and literals, so the tree outlives both this temporary
    // Parser and the caller's text.
    return Parser(text).parse();
}

} // namespace korva::dataset
