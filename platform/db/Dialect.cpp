/*
 * Rewrites the module's Oracle-flavoured SQL for SQLite or PostgreSQL in one pass from left to
 * right. Literals, comments and quoted names are taken as whole pieces, parameters become '?' with
 * their positions noted, and dotted names are gathered into chains and matched against sequences,
 * registered functions, special words and schemas. translate() keeps the results by statement text
 * and, for PostgreSQL, adds the text with numbered placeholders. The kept results depend on the
 * routine registry, so a new registry generation empties the store.
 */
#include "platform/db/Dialect.h"

#include "platform/db/Connection.h"
#include "platform/db/Identifiers.h"
#include "platform/db/Routines.h"
#include "platform/db/SqlScanner.h"

#include <QRegularExpression>

namespace korva::db {

namespace {

bool isIdentStart(QChar c)
{
    return isSqlNameStart(c);
}

bool isIdentChar(QChar c)
{
    return isSqlNameChar(c);
}

// A name as Oracle stores an unquoted one: upper-case letters, digits, _, $ and #, starting with a letter.
bool isUpperCaseName(QStringView name)
{
    if (name.isEmpty() || name[0] < u'A' || name[0] > u'Z')
        return false;
    for (QChar ch : name) {
        const char16_t u = ch.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' || u == '#'))
            return false;
    }
    return true;
}

// Skips white space and comments from `i`; returns the index of the next significant character.
int skipBlank(const QString &s, int i)
{
    return skipSqlBlanks(s, i);
}

} // namespace

// Leading blanks and comments are skipped, and the word must end where the keyword ends:
// "SELECTED" does not count. Text that starts with a parenthesis gives false.
bool isDataStatement(const QString &sql)
{
    const int i = skipSqlBlanks(sql, 0);
    static const QLatin1String words[] = {QLatin1String("SELECT"), QLatin1String("WITH"), QLatin1String("INSERT"),
                                          QLatin1String("UPDATE"), QLatin1String("DELETE"), QLatin1String("VALUES")};
    for (const QLatin1String &w : words)
        if (sql.size() >= i + w.size() && QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
            (sql.size() == i + w.size() || !isSqlNameChar(sql[i + w.size()])))
            return true;
    return false;
}

Dialect::Dialect(Backend backend) : m_backend(backend) {}

// The order matters: the first ten become SQLite's attached databases, so inserting or moving a
// name changes how its tables are addressed there.
const QStringList &Dialect::schemas()
{
    static const QStringList list = {
        QStringLiteral("KORVA"),     QStringLiteral("KORVA_MAT"),  QStringLiteral("KORVA_FIN"),
        QStringLiteral("KORVA_FIS"), QStringLiteral("KORVA_NFE"),  QStringLiteral("KORVA_VEN"),
        QStringLiteral("KORVA_GER"), QStringLiteral("KORVA_PDV"),  QStringLiteral("KORVA_PEC"),
        QStringLiteral("KORVA_RH"),  QStringLiteral("KORVA_PCP"),  QStringLiteral("KORVA_FRO"),
        QStringLiteral("KORVA_COOP"), QStringLiteral("KORVA_MAN"), QStringLiteral("KORVA_ACAD"),
        QStringLiteral("KORVA_AGR"),
    };
    return list;
}

const QStringList &Dialect::sqliteAttachedSchemas()
{
    // KORVA to KORVA_RH; from KORVA_PCP on, tables live in the main database under a joined name.
    static const QStringList list = schemas().mid(0, 10);
    return list;
}

const QStringList &Dialect::sessionTables()
{
    static const QStringList list = {QStringLiteral("KORVA.CLAUSULA_IN")};
    return list;
}

QString Dialect::sessionTableName(const QString &table) const
{
    // Without a dot indexOf gives -1, so mid(0) keeps the whole name. KORVA.CLAUSULA_IN becomes
    // temp.CLAUSULA_IN on SQLite and pg_temp.clausula_in on PostgreSQL.
    const QString name = table.mid(table.indexOf(QLatin1Char('.')) + 1);
    return m_backend == Backend::SQLite ? QStringLiteral("temp.") + name.toUpper() : QStringLiteral("pg_temp.") + name.toLower();
}

// Looks at the first word alone, after blanks and comments, so a bare BEGIN is taken for a block
// too.
bool Dialect::isBlock(const QString &sql)
{
    const int i = skipBlank(sql, 0);
    auto startsWord = [&](QLatin1String w) {
        if (sql.size() < i + w.size() || QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        return i + w.size() == sql.size() || !isIdentChar(sql[i + w.size()]);
    };
    return startsWord(QLatin1String("BEGIN")) || startsWord(QLatin1String("DECLARE"));
}

// Works from the recorded positions instead of searching for '?', so a question mark inside a
// literal stays as it is. Positions must ascend and match `parameters` one to one: "a = ? AND b =
// ?" with positions 4 and 14 gives "a = $1 AND b = $2". A repeated name gets a new number each
// time.
QByteArray numberedPlaceholders(const TranslatedStatement &t)
{
    if (t.parameters.isEmpty())
        return t.sql.toUtf8();
    QString numbered;
    // Three more characters per placeholder cover numbers up to $999; beyond that the string
    // simply grows.
    numbered.reserve(t.sql.size() + 3 * t.parameters.size());
    int from = 0;
    for (int i = 0; i < t.parameters.size(); ++i) {
        const int at = t.placeholderPositions[i];
        numbered += QStringView(t.sql).mid(from, at - from);
        numbered += QLatin1Char('$') + QString::number(i + 1);
        from = at + 1;
    }
    numbered += QStringView(t.sql).mid(from);
    return numbered.toUtf8();
}

TranslatedStatement Dialect::translate(const QString &sql) const
{
    // Registered function names are resolved during translation, so a result kept from an earlier
    // generation could miss a function added since or still name an old one.
    const int generation = RoutineRegistry::instance().generation();
    if (generation != m_registryGeneration) {
        m_cache.clear();
        m_registryGeneration = generation;
    }
    auto it = m_cache.constFind(sql);
    if (it != m_cache.constEnd())
        return *it;
    // The whole store is emptied rather than its oldest entries; checked before the insert, it
    // holds at most 4097 translations.
    if (m_cache.size() > 4096)
        m_cache.clear();
    TranslatedStatement t = translateUncached(sql);
    // Blocks keep their source text and a no-op has none, so neither has placeholders to number.
    if (m_backend == Backend::PostgreSQL && !t.isBlock && !t.isNoOp)
        t.serverText = numberedPlaceholders(t);
    return *m_cache.insert(sql, std::move(t));
}

TranslatedStatement Dialect::translateUncached(const QString &sql) const
{
    TranslatedStatement out;
    // A block is handed on untouched: its parameters and names are not translated here.
    if (isBlock(sql)) {
        out.sql = sql;
        out.isBlock = true;
        return out;
    }
    {
        // Database roles are the ERP's matter; the stand-in has none to enable.
        static const QRegularExpression setRole(QStringLiteral("^\\s*SET\\s+ROLE\\b"), QRegularExpression::CaseInsensitiveOption);
        if (setRole.match(sql).hasMatch()) {
            out.isNoOp = true;
            return out;
        }
    }
    const bool sqlite = m_backend == Backend::SQLite;
    const RoutineRegistry &registry = RoutineRegistry::instance();
    const QStringList &attached = sqliteAttachedSchemas();
    const QStringList &all = schemas();
    // Decided once for the whole statement, since session tables are replaced in queries and data
    // changes but not in definitions.
    const bool dataStatement = isDataStatement(sql);
    QString &o = out.sql;
    o.reserve(sql.size() + 16);
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (const SqlPiece piece = sqlPieceAt(sql, i); piece.kind != SqlPieceKind::Code) {
            const QStringView text = QStringView(sql).mid(i, piece.end - i);
            const QStringView nome = text.mid(1, text.size() - 2);
            // PostgreSQL folds unquoted names to lower case, so a quoted all-capitals name must be
            // lowered to meet them. A name such as "Fantasia" is left alone.
            if (!sqlite && piece.kind == SqlPieceKind::QuotedName && piece.closed && isUpperCaseName(nome))
                o += text.toString().toLower(); // "NOME" names what the unquoted NOME names
            else
                o += text;
            // A name that differs from its upper-case form holds a lower-case letter. Doubled
            // quotes inside it are reduced to one, giving the name itself.
            if (sqlite && piece.kind == SqlPieceKind::QuotedName && piece.closed && nome.toString() != nome.toString().toUpper())
                out.quotedNames << nome.toString().replace(QLatin1String("\"\""), QLatin1String("\""));
            i = piece.end;
        } else if (c == QLatin1Char(':')) {
            // Must be tested before parameters and must consume both colons; otherwise the second
            // colon of "x::date" would start a parameter called "date".
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) { // PostgreSQL cast
                o += QLatin1String("::");
                i += 2;
            } else if (i + 1 < n && (isIdentStart(sql[i + 1]) || sql[i + 1].isDigit())) {
                int j = i + 1;
                while (j < n && isIdentChar(sql[j]))
                    ++j;
                out.parameters << sql.mid(i + 1, j - i - 1);
                // The position is an index into the output, so it is taken just before the '?' is
                // appended. ":A" used twice adds two entries, both named A.
                out.placeholderPositions << int(o.size());
                o += QLatin1Char('?');
                i = j;
            } else {
                o += c;
                ++i;
            }
        } else if (isIdentStart(c) && (i == 0 || !isIdentChar(sql[i - 1]))) {
            // An identifier chain: a.b.c
            QStringList parts;
            int j = i;
            while (true) {
                int k = j;
                while (k < n && isIdentChar(sql[k]))
                    ++k;
                parts << sql.mid(j, k - j);
                j = k;
                // The dot joins the chain only if a name follows: in "T.*" the chain is T and ".*"
                // is copied by the main loop.
                if (j + 1 < n && sql[j] == QLatin1Char('.') && isIdentStart(sql[j + 1]))
                    ++j;
                else
                    break;
            }
            const QString chain = parts.join(QLatin1Char('.'));
            const QString upper = chain.toUpper();
            const QString last = parts.last().toUpper();
            // Blanks and comments may stand between a name and its parenthesis, so "NVL (" is
            // still a call.
            const int next = skipBlank(sql, j);
            const bool call = next < n && sql[next] == QLatin1Char('(');
            if (parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
                // Removes the last part and its dot: KORVA.SEQ_ITEM.NEXTVAL leaves KORVA.SEQ_ITEM,
                // which becomes nextval('korva.seq_item') on PostgreSQL.
                const QString seq = upper.left(upper.size() - last.size() - 1);
                const bool nextval = last == QLatin1String("NEXTVAL");
                if (sqlite)
                    o += (nextval ? QLatin1String("KORVA__NEXTVAL('") : QLatin1String("KORVA__CURRVAL('")) + seq +
                         QLatin1String("')");
                else
                    o += (nextval ? QLatin1String("nextval('") : QLatin1String("currval('")) + seq.toLower() +
                         QLatin1String("')");
            } else if (const ScalarFunction *f = registry.function(upper)) {
                o += sqlite ? sqliteFunctionName(f->name) : postgresFunctionName(f->name);
                // A function named without parentheses is still a call, and both backends need
                // them written.
                if (!call)
                    o += QLatin1String("()");
            } else if (parts.size() == 1 && upper == QLatin1String("SYSDATE")) {
                o += sqlite ? QLatin1String("KORVA__SYSDATE()") : QLatin1String("korva.korva_sysdate()");
            } else if (parts.size() == 1 && upper == QLatin1String("USER") && !call) {
                // Restricted to the bare word, so a qualified T.USER is not mistaken for the
                // session's user.
                o += sqlite ? QLatin1String("KORVA__SESSION_USER()") : QLatin1String("UPPER(CURRENT_USER)");
            } else if (parts.size() == 1 && upper == QLatin1String("UID") && !call) {
                o += sqlite ? QLatin1String("KORVA__SESSION_UID()") : QLatin1String("korva.korva_session_uid()");
            } else if (parts.size() == 1 && upper == QLatin1String("DELETE") && skipBlank(sql, 0) == i) {
                // Oracle accepts "DELETE table" without FROM.
                o += chain;
                // Only a DELETE that opens the statement gets here, so "ON DELETE CASCADE" is
                // unaffected. "DELETE ITENS" becomes "DELETE FROM ITENS"; the original blank after
                // DELETE then separates FROM from the table.
                int k = next;
                while (k < n && isIdentChar(sql[k]))
                    ++k;
                if (k > next && QStringView(sql).mid(next, k - next).compare(QLatin1String("FROM"), Qt::CaseInsensitive) != 0)
                    o += QLatin1String(" FROM");
            } else if (parts.size() == 1 && upper == QLatin1String("NVL") && call) {
                // Only the name is replaced; the arguments go through the loop like other text, so
                // parameters and nested calls in them are translated.
                o += QLatin1String("COALESCE");
            } else if (dataStatement && parts.size() == 2 && sessionTables().contains(upper)) {
                o += sessionTableName(upper);
                out.usesSessionTables = true;
            } else if (sqlite && parts.size() >= 2 && all.contains(parts.first().toUpper()) &&
                       !attached.contains(parts.first().toUpper())) {
                // KORVA_PCP.ORDEM.ID becomes KORVA_PCP__ORDEM.ID: the schema is joined to the
                // table, and a column after it keeps its dot.
                o += parts.first().toUpper() + QLatin1String("__") + parts.mid(1).join(QLatin1Char('.'));
            } else {
                o += chain;
            }
            // Continues at the end of the chain, not at `next`, so blanks and comments after the
            // name are copied too.
            i = j;
        } else {
            o += c;
            ++i;
        }
    }
    return out;
}

} // namespace korva::db
