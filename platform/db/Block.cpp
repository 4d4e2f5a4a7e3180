/*
 * Breaks an anonymous block into statements that a caller can run in order. parseBlock strips
 * BEGIN and END, cuts the body at semicolons with splitTopLevel, then tries each piece as a fixed
 * word, an SQL statement, an assignment and finally a routine call. Argument lists go through
 * splitTopLevel again, with a comma. A piece that fits no form raises DatabaseError with the
 * block's text.
 */
#include "platform/db/Block.h"

#include "platform/db/Errors.h"
#include "platform/db/SqlScanner.h"

#include <QRegularExpression>

namespace korva::db {

// The result has at least one part, and a trailing separator adds an empty one: "a;b;" gives "a",
// "b" and "". Splitting "f(1,2),'a,b'" at commas gives two parts, "f(1,2)" and "'a,b'".
QStringList splitTopLevel(const QString &text, QChar separator)
{
    QStringList parts;
    QString current;
    int depth = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (const SqlPiece piece = sqlPieceAt(text, i); piece.kind != SqlPieceKind::Code) {
            // Quotes and block comments are kept as written; a line comment becomes a blank.
            if (piece.kind == SqlPieceKind::LineComment) {
                // The blank keeps the words on both sides of the comment from running together.
                current += QLatin1Char(' ');
                i = piece.end; // with its line break
            } else {
                current += QStringView(text).mid(i, piece.end - i);
                // One less than the end, because the loop's own increment then lands on the first
                // character after the piece.
                i = piece.end - 1;
            }
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == separator && depth == 0) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

static QString simplifiedStatement(const QString &s)
{
    return s.trimmed();
}

std::vector<BlockStatement> parseBlock(const QString &block)
{
    // The DECLARE group is matched only so that declarations can be refused below with a message
    // of their own.
    static const QRegularExpression head(QStringLiteral("^\\s*(DECLARE\\b.*?)?\\bBEGIN\\b"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // Anchored to the end of the text, so an END earlier in the body is not taken for the closing
    // one.
    static const QRegularExpression tail(QStringLiteral("\\bEND\\s*;?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const auto h = head.match(block);
    if (!h.hasMatch())
        throw DatabaseError(QStringLiteral("Bloco anônimo inválido."), block);
    if (h.capturedLength(1) > 0)
        throw DatabaseError(QStringLiteral("Bloco anônimo com declarações não é suportado."), block);
    QString body = block.mid(h.capturedEnd());
    const auto t = tail.match(body);
    if (!t.hasMatch())
        throw DatabaseError(QStringLiteral("Bloco anônimo sem END."), block);
    body.truncate(t.capturedStart());

    // The name may contain dots. The match inside the parentheses is greedy and runs to the last
    // one: "PKG.F(a, g(b))" gives "PKG.F" and "a, g(b)".
    static const QRegularExpression word(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$#.]*)\\s*(\\((.*)\\))?\\s*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression assign(QStringLiteral("^:([A-Za-z_][A-Za-z0-9_$#]*)\\s*:=\\s*(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // The word boundary leaves a routine such as UPDATE_X(1) to the call branch, since an
    // underscore continues the word.
    static const QRegularExpression sqlStart(QStringLiteral("^(INSERT|UPDATE|DELETE|MERGE|SELECT|LOCK)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$#]*)\\s*=>\\s*(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);

    std::vector<BlockStatement> out;
    for (const QString &raw : splitTopLevel(body, QLatin1Char(';'))) {
        const QString s = simplifiedStatement(raw);
        // Skips the empty part after the last semicolon; "BEGIN END;" therefore gives an empty
        // list.
        if (s.isEmpty())
            continue;
        BlockStatement st;
        const QString upper = s.toUpper();
        if (upper == QLatin1String("COMMIT")) {
            st.kind = BlockStatement::Kind::Commit;
        } else if (upper == QLatin1String("ROLLBACK")) {
            st.kind = BlockStatement::Kind::Rollback;
        } else if (upper == QLatin1String("NULL")) {
            st.kind = BlockStatement::Kind::Null;
        } else if (sqlStart.match(s).hasMatch()) {
            st.kind = BlockStatement::Kind::Sql;
            st.text = s;
        } else {
            QString callText = s;
            if (const auto a = assign.match(s); a.hasMatch()) {
                st.kind = BlockStatement::Kind::Assign;
                st.target = a.captured(1);
                // For ":R := F(1)" the target is "R" and the text still to be parsed is "F(1)".
                callText = a.captured(2).trimmed();
            } else {
                st.kind = BlockStatement::Kind::Call;
            }
            const auto w = word.match(callText);
            if (!w.hasMatch()) {
                // A right side such as ":A + 1" is not a routine name with arguments. It travels
                // as a single argument with an empty `text`, which is how runBlock recognises an
                // expression.
                if (st.kind == BlockStatement::Kind::Assign) {
                    st.text.clear(); // an expression, evaluated by the database
                    st.arguments.push_back({QString(), callText});
                    out.push_back(std::move(st));
                    continue;
                }
                throw DatabaseError(QStringLiteral("Comando não suportado em bloco anônimo: %1").arg(s), block);
            }
            st.text = w.captured(1).toUpper();
            // Kept apart from the arguments because "F" and "F()" both have none, and runBlock
            // writes the parentheses back only for the second.
            st.hasArgumentList = w.capturedLength(2) > 0;
            // Without the blank test "F()" would get one empty argument, as splitTopLevel returns
            // a part even for empty text.
            if (st.hasArgumentList && !w.captured(3).trimmed().isEmpty()) {
                for (const QString &arg : splitTopLevel(w.captured(3), QLatin1Char(','))) {
                    BlockStatement::Argument a;
                    if (const auto m = named.match(arg); m.hasMatch()) {
                        // "p_id => 10" gives the formal "P_ID" and the value "10"; the value keeps
                        // its case.
                        a.formal = m.captured(1).toUpper();
                        a.value = m.captured(2).trimmed();
                    } else {
                        a.value = arg.trimmed();
                    }
                    st.arguments.push_back(a);
                }
            }
        }
        out.push_back(std::move(st));
    }
    return out;
}

} // namespace korva::db
