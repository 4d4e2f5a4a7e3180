#include "platform/db/PostgresInternal.h"
#include "platform/db/RowsInternal.h"

#include "platform/db/Errors.h"
#include "platform/db/LocalDateTime.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>
#include <map>

namespace korva::db {

namespace {

// A number's shortest decimal text that reads back as the same double: what the document or the clerk
// typed ("2.675", not "2.6749999999999998"), so that the server rounds it to a column's scale as written.
QByteArray shortestDecimal(double d)
{
    // The standard library's shortest form is Qt's below 10^15 (fixed or exponent, whichever is shorter,
    // fixed on a tie) at a fraction of its cost; above, Qt pads the digits with zeros where the standard
    // writes the integer exactly: those stay with Qt. Zero, the commonest value of all, is "0" (Qt writes -0
    // as 0 too).
    if (d == 0)
        return QByteArrayLiteral("0");
    if (std::fabs(d) < 1e15) {
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, d);
        if (written.ec == std::errc())
            return QByteArray(digits, qsizetype(written.ptr - digits));
    }
    return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

// The type PostgreSQL gives an integer literal of value `v`: integer or bigint.
Oid postgresIntegerType(qlonglong v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max() ? 23 : 20;
}

// The type PostgreSQL gives a literal written as `text`: integer, bigint, or numeric beyond them.
Oid postgresIntegerLiteralType(const QByteArray &text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok ? postgresIntegerType(v) : Oid(1700); // numeric
}

// The parameter number of "could not determine data type of parameter $N", 0 for another message.
int undeterminedParameter(const QString &message)
{
    static const QRegularExpression re(QStringLiteral("parameter \\$(\\d+)"));
    const auto m = re.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The key of a statement kept prepared: its text, then each parameter's type followed by ','.
QByteArray preparedKey(const QByteArray &text, const std::vector<Oid> &types)
{
    QByteArray key;
    key.reserve(text.size() + 1 + qsizetype(types.size()) * 5);
    key += text;
    key += '\0';
    char digits[16];
    for (Oid type : types) {
        const auto end = std::to_chars(digits, digits + sizeof digits, type).ptr;
        key.append(digits, end - digits);
        key += ',';
    }
    return key;
}

} // namespace

// One value bound to a server-side parameter: its text (binary for bytea) and the type the server
// takes it as, which is the type a literal of that value would have, so that a statement resolves its
// operators and functions as it would with the value written in.
void PostgresBinding::add(const QVariant &v)
{
    Oid type = 0;
    QByteArray value;
    bool null = false;
    int format = 0;
    convert(v, type, value, null, format);
    types.push_back(type);
    texts.push_back(std::move(value));
    nulls.push_back(null);
    formats.push_back(format);
}

void PostgresBinding::convert(const QVariant &v, Oid &type, QByteArray &value, bool &null, int &format)
{
    type = 0;
    value.clear();
    null = false;
    format = 0;
    if (v.isNull() || !v.isValid()) {
        null = true;
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short: {
            const qlonglong i = v.toLongLong();
            value = QByteArray::number(i);
            type = postgresIntegerType(i);
            break;
        }
        case QMetaType::ULongLong:
            value = QByteArray::number(v.toULongLong());
            type = postgresIntegerLiteralType(value);
            break;
        case QMetaType::Bool:
            value = v.toBool() ? "1" : "0";
            type = 23;
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (!std::isfinite(d)) {
                null = true;
                break;
            }
            value = shortestDecimal(d);
            // Written without a point or an exponent, the text is the whole number d itself: integer or
            // bigint within a bigint's range (-2^63 to 2^63 - 1), numeric beyond.
            if (value.contains('.') || value.contains('e') || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
                type = 1700;
            else
                type = postgresIntegerType(qlonglong(d));
            break;
        }
        case QMetaType::QDateTime:
            value = sqliteDateText(v.toDateTime()).toUtf8();
            type = 1114; // timestamp
            break;
        case QMetaType::QDate:
            value = sqliteDateText(v.toDate().startOfDay()).toUtf8();
            type = 1114;
            break;
        case QMetaType::QByteArray:
            value = v.toByteArray();
            type = 17; // bytea, sent as its bytes
            format = 1;
            break;
        default: {
            const QString s = v.toString();
            // The server keeps no NUL in a text.
            if (s.contains(QChar(0)))
                throw DatabaseError(QStringLiteral("Texto com caractere nulo não pode ser gravado no banco de dados."));
            value = s.toUtf8(); // of no type of its own: the statement decides, as for a quoted literal
            break;
        }
        }
    }
}

void PostgresBinding::seal()
{
    pointers.resize(texts.size());
    lengths.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        pointers[i] = nulls[i] ? nullptr : (texts[i].isNull() ? "" : texts[i].constData());
        lengths[i] = int(texts[i].size());
    }
}

QByteArray numberedPostgresText(const TranslatedStatement &t)
{
    return t.serverText.isEmpty() ? numberedPlaceholders(t) : t.serverText;
}

PGconn *postgresHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(v.data());
    return nullptr;
}

// Type OIDs of the PostgreSQL catalogue.
ColumnType postgresColumnType(Oid oid)
{
    switch (oid) {
    case 16:
        return ColumnType::Boolean;
    case 20:
    case 21:
    case 23:
    case 26:
        return ColumnType::Integer;
    case 700:
    case 701:
    case 1700:
        return ColumnType::Float;
    case 1082:
    case 1114:
    case 1184:
        return ColumnType::DateTime;
    case 17:
        return ColumnType::Blob;
    default:
        return ColumnType::String;
    }
}

int postgresTextLength(Oid oid, int modifier)
{
    constexpr Oid kBpchar = 1042, kVarchar = 1043;
    return (oid == kBpchar || oid == kVarchar) && modifier > 4 ? modifier - 4 : 0;
}

QVariant postgresValue(const char *text, int length, ColumnType type)
{
    switch (type) {
    case ColumnType::Boolean:
        return QVariant(text[0] == 't');
    case ColumnType::Integer:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case ColumnType::Float:
        return QVariant(QByteArray::fromRawData(text, length).toDouble());
    case ColumnType::DateTime: {
        QString s = QString::fromLatin1(text, length);
        if (s.size() > 19 && (s[19] == QLatin1Char('+') || s[19] == QLatin1Char('-')))
            s.truncate(19); // a time zone of timestamptz: the session's local time is kept
        if (s.size() > 19 && s[19] == QLatin1Char('.'))
            s = s.left(23).leftJustified(23, QLatin1Char('0'));
        return QVariant(parseDateTime(s));
    }
    case ColumnType::Blob: {
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return QVariant(b);
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

ResultSet readPostgresRows(PGresult *res)
{
    ResultSet rs;
    PostgresRows rows(res);
    rs.reserveRows(std::size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        ResultSet::Row row;
        rows.read(r, row);
        rs.appendRow(std::move(row));
    }
    rs.setColumns(rows.columns());
    return rs;
}

// A failure always says what failed: the server's message, else the connection's, else what came back
// (an empty statement, a result the layer does not take).
PostgresFailure postgresFailure(PGconn *pg, const PGresult *res)
{
    PostgresFailure f{QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(pg)).trimmed(),
                      QString::fromLatin1(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : "")};
    if (f.message.isEmpty() && res)
        f.message = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    if (f.message.isEmpty()) {
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        f.message = status == PGRES_EMPTY_QUERY
                        ? QStringLiteral("Comando SQL vazio enviado ao PostgreSQL.")
                        : QStringLiteral("O PostgreSQL não completou o comando (%1).").arg(QString::fromLatin1(PQresStatus(status)));
    }
    return f;
}

// Pipeline mode is refused, without a message, to a connection still busy with a command.
QString busyConnectionMessage(PGconn *pg)
{
    const QString message = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    return message.isEmpty() ? QStringLiteral("A conexão com o PostgreSQL ainda está ocupada com outro comando.") : message;
}

bool succeeded(const PGresult *res)
{
    const auto status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The result of the next command of a pipeline (the caller's to clear). The first failure of the pipeline
// goes into `failure`; commands skipped after it do not replace it.
PGresult *nextPipelineResult(PGconn *pg, std::optional<PostgresFailure> &failure)
{
    PGresult *r = PQgetResult(pg);
    if (!succeeded(r) && !failure && (!r || PQresultStatus(r) != PGRES_PIPELINE_ABORTED))
        failure = postgresFailure(pg, r);
    if (r) // each command's results end with a null one
        while (PGresult *more = PQgetResult(pg))
            PQclear(more);
    return r;
}

// Reads the pipeline's end and leaves pipeline mode.
void endPipeline(PGconn *pg)
{
    PQclear(PQgetResult(pg));
    if (PQexitPipelineMode(pg) != 1) {
        while (PGresult *more = PQgetResult(pg))
            PQclear(more);
        PQexitPipelineMode(pg);
    }
}



PGresult *execBound(PGconn *pg, const QByteArray &sql, PostgresBinding &binding, PostgresStatements *kept, bool ownTransaction, bool guard,
                    bool &savepoint, const QString &shownSql, const std::function<void(const QString &)> *sent)
{
    if (!pg)
        throw DatabaseError(QStringLiteral("Conexão com o PostgreSQL indisponível."), shownSql);
    const bool prepare = kept != nullptr;
    binding.seal();
    const int n = binding.count();
    // A text whose parameter the server cannot type is prepared again with that parameter as text; a kept
    // statement whose result columns changed under it (a table altered) is prepared again.
    for (int attempt = 0;; ++attempt) {
        QByteArray key;
        QByteArray name;
        bool preparing = false;
        if (prepare) {
            key = preparedKey(sql, binding.types);
            name = kept->find(key);
            if (name.isEmpty()) {
                name = kept->newName();
                preparing = true;
            }
        }
        const bool dropKept = preparing && kept->full();
        // A statement prepared inside a transaction goes behind a savepoint whatever the caller asked: a
        // preparation the server refuses (a parameter it cannot type) is prepared again, in a transaction the
        // refusal has not failed.
        const bool inTransaction = ownTransaction && PQtransactionStatus(pg) == PQTRANS_INTRANS;
        const bool protect = guard || (inTransaction && preparing);
        // The previous statement's savepoint is released before anything else runs; a transaction that ended
        // since (committed or rolled back past this layer, through the Qt connection) took it with it.
        if (PQtransactionStatus(pg) != PQTRANS_INTRANS)
            savepoint = false;
        const bool release = inTransaction && savepoint;
        const char *const *values = binding.pointers.data();
        const int *lengths = binding.lengths.data();
        const int *formats = binding.formats.data();

        PGresult *res = nullptr;
        std::optional<PostgresFailure> failure;
        bool savepointSet = false;
        if (!protect && !preparing && !release) {
            // One message: the kept statement, or a statement run once.
            res = name.isEmpty() ? PQexecParams(pg, sql.constData(), n, binding.types.data(), values, lengths, formats, 0)
                                 : PQexecPrepared(pg, name.constData(), n, values, lengths, formats, 0);
            if (!succeeded(res))
                failure = postgresFailure(pg, res);
        } else {
            // The savepoint, the preparation and the statement go out together and come back in one round trip.
            if (PQenterPipelineMode(pg) != 1)
                throw DatabaseError(busyConnectionMessage(pg), shownSql);
            enum Step { DropKept, Release, Savepoint, Prepare, Statement };
            std::vector<Step> steps;
            auto command = [&](const char *c, Step step) {
                if (sent && *sent && (step == Release || step == Savepoint))
                    (*sent)(QString::fromLatin1(c));
                PQsendQueryParams(pg, c, 0, nullptr, nullptr, nullptr, nullptr, 0);
                steps.push_back(step);
            };
            if (dropKept)
                command("DEALLOCATE ALL", DropKept);
            if (release)
                command("RELEASE SAVEPOINT korva_stmt", Release);
            if (protect)
                command("SAVEPOINT korva_stmt", Savepoint);
            if (preparing) {
                PQsendPrepare(pg, name.constData(), sql.constData(), n, binding.types.data());
                steps.push_back(Prepare);
            }
            if (name.isEmpty())
                PQsendQueryParams(pg, sql.constData(), n, binding.types.data(), values, lengths, formats, 0);
            else
                PQsendQueryPrepared(pg, name.constData(), n, values, lengths, formats, 0);
            steps.push_back(Statement);
            PQpipelineSync(pg);
            bool released = false;
            for (Step step : steps) {
                PGresult *r = nextPipelineResult(pg, failure);
                const bool ok = succeeded(r);
                switch (step) {
                case DropKept:
                    if (ok)
                        kept->clear();
                    break;
                case Release:
                    released = ok;
                    break;
                case Savepoint:
                    savepointSet = ok;
                    break;
                case Prepare:
                    if (ok)
                        kept->remember(key, name);
                    break;
                case Statement:
                    break;
                }
                if (step == Statement)
                    res = r;
                else
                    PQclear(r);
            }
            endPipeline(pg);
            savepoint = savepointSet || (release && !released);
            if (!failure && !succeeded(res))
                failure = postgresFailure(pg, res);
        }
        if (!failure)
            return res;
        PQclear(res);
        // The failed statement is undone alone: the transaction goes on.
        if (savepointSet) {
            if (sent && *sent)
                (*sent)(QStringLiteral("ROLLBACK TO SAVEPOINT korva_stmt"));
            PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT korva_stmt"));
        }
        if (attempt < n + 1) {
            const int undetermined = failure->code == QLatin1String("42P18") ? undeterminedParameter(failure->message) : 0;
            // A statement being prepared, or one parsed at each run whose failure left the transaction usable.
            const bool retyped = preparing || (name.isEmpty() && (!inTransaction || savepointSet));
            if (retyped && undetermined >= 1 && undetermined <= n && binding.types[std::size_t(undetermined - 1)] == 0) {
                binding.types[std::size_t(undetermined - 1)] = 25; // text
                continue;
            }
            if (!preparing && !key.isEmpty() && failure->code == QLatin1String("0A000") && (!inTransaction || savepointSet) &&
                failure->message.contains(QLatin1String("cached plan"))) {
                kept->forget(key);
                continue;
            }
        }
        throw DatabaseError(failure->message, shownSql, failure->code);
    }
}


namespace {

// Whether a bound type is a number's (integer, bigint, numeric).
bool numberType(Oid type)
{
    return type == 20 || type == 23 || type == 1700;
}

// Runs simple commands, their results dropped (the undoing of a failed batch: what fails there changes
// nothing the caller can mend).
void runQuietly(PGconn *pg, const QByteArray &commands)
{
    PQclear(PQexec(pg, commands.constData()));
}

// Undoes a batch behind its savepoint and drops the statements it prepared.
// Undoes the rows of a batch sent so far. The statements it prepared stay prepared (a preparation is not
// undone with a transaction) and kept for the next batch.
constexpr const char *kUndoBatch = "ROLLBACK TO SAVEPOINT korva_lote; RELEASE SAVEPOINT korva_lote";

} // namespace

int runPostgresRows(PGconn *pg, PostgresStatements &kept, const std::vector<RowsStatement> &statements, const std::vector<Params> &rows,
                    const std::vector<bool> &direct)
{
    const TranslatedStatement &t = statements.back().t;
    if (!pg)
        throw DatabaseError(QStringLiteral("Conexão com o PostgreSQL indisponível."), t.sql);
    std::vector<QByteArray> texts;
    for (const RowsStatement &s : statements)
        texts.push_back(numberedPostgresText(s.t));
    const int n = int(t.parameters.size());
    // A parameter the server cannot type goes as text, as for a single statement; the batch is then sent again.
    std::vector<bool> asText(std::size_t(n), false);
    // After a statement of several rows failed: a row a statement, as the single-row statements would fail.
    bool rowByRow = statements.size() == 1;
    // The connection's list grown past its bound is dropped on the server and here before the batch.
    if (kept.full()) {
        runQuietly(pg, "DEALLOCATE ALL");
        kept.clear();
    }
    for (int attempt = 0;; ++attempt) {
        // The rows in order, as many a statement as fit: (statement, first row); a round trip ends where its
        // next statement would take it past kRowsPerSync rows.
        struct Chunk
        {
            std::size_t statement, first;
        };
        std::vector<std::vector<Chunk>> trips(1);
        std::size_t inTrip = 0;
        for (std::size_t s = rowByRow ? statements.size() - 1 : 0, next = 0; s < statements.size(); ++s) {
            const std::size_t size = std::size_t(statements[s].rows);
            for (; rows.size() - next >= size; next += size) {
                if (inTrip + size > std::size_t(kRowsPerSync)) {
                    trips.emplace_back();
                    inTrip = 0;
                }
                trips.back().push_back({s, next});
                inTrip += size;
            }
        }
        // The statements prepared by this batch so far, by their keys in `kept` (text and parameter types);
        // each is kept when the server says it is prepared.
        std::map<QByteArray, QByteArray> preparing;
        std::optional<PostgresFailure> failure;
        bool severalFailed = false; // the failure is a statement's of several rows
        int undeterminedAt = 0;     // the parameter of a failed preparation whose type the server could not find
        int changed = 0;
        RowValues values(t.parameters);
        // Each statement's preparation for the types its last rows bound: the rows of a batch mostly bind values
        // of the same types, whose key (the statement's whole text) is then not written out again.
        std::vector<std::pair<std::vector<Oid>, QByteArray>> lastNames(statements.size());
        for (std::size_t trip = 0; trip < trips.size() && !failure; ++trip) {
            if (PQenterPipelineMode(pg) != 1)
                throw DatabaseError(busyConnectionMessage(pg), t.sql);
            enum Step { Command, Prepare, Rows };
            struct Sent
            {
                Step step;
                std::size_t statement;
                QByteArray key; // a preparation's
            };
            std::vector<Sent> steps;
            bool sent = true;
            const auto command = [&](const QByteArray &c) {
                sent = sent && PQsendQueryParams(pg, c.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
                steps.push_back({Command, 0, {}});
            };
            if (trip == 0)
                command("SAVEPOINT korva_lote");
            // Each statement's rows bound and sent in turn: the server writes the first while the next are
            // bound. A value the server cannot take is refused while binding; what was sent is then undone.
            for (std::size_t k = 0; k < trips[trip].size() && sent; ++k) {
                const Chunk &chunk = trips[trip][k];
                const std::size_t s = chunk.statement;
                PostgresBinding binding;
                try {
                    binding.reserve(std::size_t(statements[s].rows) * std::size_t(n));
                    for (int r = 0; r < statements[s].rows; ++r)
                        for (int i = 0; i < n; ++i) {
                            const Param *p = values.find(rows[chunk.first + std::size_t(r)], i);
                            binding.add(p ? normalizedValue(*p) : QVariant());
                            Oid &type = binding.types.back();
                            if (std::size_t(i) < direct.size() && direct[std::size_t(i)] && numberType(type))
                                type = 1700;
                            else if (asText[std::size_t(i)] && type == 0)
                                type = 25;
                        }
                    binding.seal();
                } catch (const DatabaseError &) {
                    PQpipelineSync(pg);
                    std::optional<PostgresFailure> dropped;
                    for (std::size_t i = 0; i < steps.size(); ++i)
                        PQclear(nextPipelineResult(pg, dropped));
                    endPipeline(pg);
                    runQuietly(pg, kUndoBatch);
                    throw;
                }
                const int count = binding.count();
                QByteArray name;
                auto &last = lastNames[s];
                if (!last.second.isEmpty() && last.first == binding.types) {
                    name = last.second;
                } else {
                    QByteArray key = preparedKey(texts[s], binding.types);
                    name = kept.find(key);
                    if (name.isEmpty()) {
                        auto it = preparing.find(key);
                        if (it == preparing.end()) {
                            it = preparing.emplace(key, kept.newName()).first;
                            sent = sent && PQsendPrepare(pg, it->second.constData(), texts[s].constData(), count, binding.types.data()) == 1;
                            steps.push_back({Prepare, s, key});
                        }
                        name = it->second;
                    }
                    last = {binding.types, name};
                }
                sent = sent && PQsendQueryPrepared(pg, name.constData(), count, binding.pointers.data(), binding.lengths.data(),
                                                   binding.formats.data(), 0) == 1;
                steps.push_back({Rows, s, {}});
                // Out now rather than when the pipeline's buffer fills: the server starts on these rows.
                sent = sent && PQflush(pg) == 0;
            }
            if (trip + 1 == trips.size())
                command("RELEASE SAVEPOINT korva_lote");
            if (!sent && !failure)
                failure = PostgresFailure{QString::fromUtf8(PQerrorMessage(pg)).trimmed(), QString()};
            PQpipelineSync(pg);
            for (const Sent &step : steps) {
                const bool before = failure.has_value();
                PGresult *r = nextPipelineResult(pg, failure);
                const bool ok = succeeded(r);
                if (step.step == Rows && ok)
                    changed += QByteArray(PQcmdTuples(r)).toInt();
                if (step.step == Prepare && ok) {
                    kept.remember(step.key, preparing[step.key]);
                    preparing.erase(step.key);
                }
                if (!before && failure) {
                    severalFailed = step.step != Command && statements[step.statement].rows > 1;
                    // The parameter of the single-row statement: row k's parameters follow row k - 1's.
                    const int u = step.step == Prepare && failure->code == QLatin1String("42P18") ? undeterminedParameter(failure->message) : 0;
                    if (u >= 1 && n > 0)
                        undeterminedAt = (u - 1) % n + 1;
                }
                PQclear(r);
            }
            endPipeline(pg);
        }
        if (!failure)
            return changed;
        // Nothing of the batch stays; the caller's transaction goes on.
        runQuietly(pg, kUndoBatch);
        if (attempt < n + 2 && undeterminedAt >= 1 && undeterminedAt <= n && !asText[std::size_t(undeterminedAt - 1)]) {
            asText[std::size_t(undeterminedAt - 1)] = true;
            continue;
        }
        if (severalFailed && !rowByRow) {
            rowByRow = true;
            continue;
        }
        throw DatabaseError(failure->message, t.sql, failure->code);
    }
}

namespace {

// The type of an array of `element`, for the element types the module's columns have; 0 for another.
Oid arrayTypeOf(Oid element)
{
    switch (element) {
    case 16: return 1000;   // boolean
    case 17: return 1001;   // bytea
    case 18: return 1002;   // "char"
    case 20: return 1016;   // bigint
    case 21: return 1005;   // smallint
    case 23: return 1007;   // integer
    case 25: return 1009;   // text
    case 700: return 1021;  // real
    case 701: return 1022;  // double precision
    case 1042: return 1014; // character(n)
    case 1043: return 1015; // character varying(n)
    case 1082: return 1182; // date
    case 1083: return 1183; // time
    case 1114: return 1115; // timestamp
    case 1184: return 1185; // timestamp with time zone
    case 1700: return 1231; // numeric
    default: return 0;
    }
}

// An element of an array literal: in double quotes, its backslashes and quotes escaped.
void appendArrayElement(QByteArray &array, const QByteArray &text)
{
    array += '"';
    for (const char ch : text) {
        if (ch == '"' || ch == '\\')
            array += '\\';
        array += ch;
    }
    array += '"';
}

// A command of the layer's own run alone; whether it succeeded.
bool runCommand(PGconn *pg, const char *command)
{
    PGresult *r = PQexec(pg, command);
    const bool ok = succeeded(r);
    PQclear(r);
    return ok;
}

} // namespace

std::optional<int> runPostgresUnnest(PGconn *pg, PostgresStatements &kept, const TranslatedStatement &single, const TranslatedStatement &unnest,
                                     const std::vector<Params> &rows)
{
    const int n = int(single.parameters.size());
    if (!pg || n == 0 || int(unnest.parameters.size()) != n || rows.empty())
        return std::nullopt;
    if (kept.full()) {
        runQuietly(pg, "DEALLOCATE ALL");
        kept.clear();
    }
    // The types the server gives the single-row statement's placeholders where it types them itself: for
    // the placeholders of texts and nulls.
    const QByteArray singleText = numberedPostgresText(single);
    const QByteArray describedKey = preparedKey(singleText, std::vector<Oid>(std::size_t(n), 0));
    std::vector<Oid> described = kept.described(describedKey);
    bool savepoint = false;
    if (described.empty()) {
        if (!runCommand(pg, "SAVEPOINT korva_lote"))
            return std::nullopt;
        savepoint = true;
        PGresult *prepared = PQprepare(pg, "", singleText.constData(), n, nullptr);
        const bool ok = succeeded(prepared);
        PQclear(prepared);
        PGresult *d = ok ? PQdescribePrepared(pg, "") : nullptr;
        if (succeeded(d) && PQnparams(d) == n)
            for (int i = 0; i < n; ++i)
                described.push_back(PQparamtype(d, i));
        PQclear(d);
        if (described.empty()) {
            runQuietly(pg, kUndoBatch);
            return std::nullopt;
        }
        kept.describe(describedKey, described);
    }
    const QByteArray unnestText = numberedPostgresText(unnest);
    if (PQenterPipelineMode(pg) != 1) {
        if (savepoint)
            runQuietly(pg, kUndoBatch);
        return std::nullopt;
    }
    enum Step { Command, Prepare, Rows };
    struct Sent
    {
        Step step;
        QByteArray key; // a preparation's
        QByteArray name;
    };
    std::vector<Sent> steps;
    bool sent = true;
    const auto command = [&](const char *c) {
        sent = sent && PQsendQueryParams(pg, c, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        steps.push_back({Command, {}, {}});
    };
    if (!savepoint)
        command("SAVEPOINT korva_lote");
    // The rows a statement at a time, each sent as soon as its arrays are written: the server writes its rows
    // while the next statement's arrays are written.
    bool cannot = false;
    RowValues values(single.parameters);
    std::map<QByteArray, QByteArray> preparing;
    Oid type = 0;
    QByteArray text;
    bool null = false;
    int format = 0;
    for (std::size_t first = 0; first < rows.size() && sent && !cannot; first += kRowsPerUnnest) {
        const std::size_t last = std::min(rows.size(), first + kRowsPerUnnest);
        // Each placeholder's values bound as the single-row statement binds them (a number as numeric), and the
        // one type they have; a placeholder of typed values and of values the server types (texts), or of values
        // of two types, cannot go as one array.
        std::vector<QByteArray> arrays(std::size_t(n), QByteArray("{"));
        std::vector<Oid> types(std::size_t(n), 0);
        std::vector<bool> untyped(std::size_t(n), false);
        for (std::size_t r = first; r < last && !cannot; ++r)
            for (int i = 0; i < n; ++i) {
                const std::size_t c = std::size_t(i);
                const Param *p = values.find(rows[r], i);
                try {
                    PostgresBinding::convert(p ? normalizedValue(*p) : QVariant(), type, text, null, format);
                } catch (const DatabaseError &) {
                    // A value the server cannot take: the rows go as before, which says so for that row.
                    cannot = true;
                    break;
                }
                QByteArray &array = arrays[c];
                if (r > first)
                    array += ',';
                if (null) {
                    array += "NULL";
                    continue;
                }
                if (numberType(type))
                    type = 1700;
                if (type == 0)
                    untyped[c] = true;
                else if (types[c] == 0)
                    types[c] = type;
                if ((type != 0 && types[c] != type) || (untyped[c] && types[c] != 0)) {
                    cannot = true;
                    break;
                }
                if (format == 1) // bytea, in the text of its input: \\x and the bytes in hex
                    appendArrayElement(array, "\\x" + text.toHex());
                else
                    appendArrayElement(array, text);
            }
        if (cannot)
            break;
        std::vector<Oid> arrayTypes;
        arrayTypes.reserve(std::size_t(n));
        for (std::size_t c = 0; c < types.size(); ++c) {
            arrayTypes.push_back(arrayTypeOf(types[c] != 0 ? types[c] : described[c]));
            if (arrayTypes.back() == 0)
                cannot = true;
        }
        if (cannot)
            break;
        const QByteArray key = preparedKey(unnestText, arrayTypes);
        QByteArray name = kept.find(key);
        if (name.isEmpty()) {
            auto it = preparing.find(key);
            if (it == preparing.end()) {
                it = preparing.emplace(key, kept.newName()).first;
                sent = sent && PQsendPrepare(pg, it->second.constData(), unnestText.constData(), n, arrayTypes.data()) == 1;
                steps.push_back({Prepare, key, it->second});
            }
            name = it->second;
        }
        std::vector<const char *> pointers;
        std::vector<int> lengths;
        pointers.reserve(std::size_t(n));
        lengths.reserve(std::size_t(n));
        for (QByteArray &array : arrays) {
            array += '}';
            pointers.push_back(array.constData());
            lengths.push_back(int(array.size()));
        }
        sent = sent && PQsendQueryPrepared(pg, name.constData(), n, pointers.data(), lengths.data(), nullptr, 0) == 1;
        steps.push_back({Rows, key, {}});
        sent = sent && PQflush(pg) == 0;
    }
    if (!cannot)
        command("RELEASE SAVEPOINT korva_lote");
    PQpipelineSync(pg);
    std::optional<PostgresFailure> failure;
    int changed = 0;
    for (const Sent &step : steps) {
        PGresult *r = nextPipelineResult(pg, failure);
        const bool ok = succeeded(r);
        if (step.step == Rows && ok)
            changed += QByteArray(PQcmdTuples(r)).toInt();
        if (step.step == Prepare && ok)
            kept.remember(step.key, step.name);
        if (!ok && r && QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)) == "0A000")
            kept.forget(step.key); // a table changed under a kept statement: prepared again next time
        PQclear(r);
    }
    endPipeline(pg);
    if (cannot || !sent || failure) {
        // The types are asked again next time: the table may have changed under them.
        if (failure)
            kept.describe(describedKey, {});
        runQuietly(pg, kUndoBatch);
        return std::nullopt;
    }
    return changed;
}

} // namespace korva::db
