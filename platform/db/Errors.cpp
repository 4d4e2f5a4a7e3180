/*
 * Turns a backend's error text into the Portuguese text shown to the clerk and builds the
 * exceptions that carry both. The DatabaseError constructor passes its message through
 * portugueseDatabaseMessage, which tries the texts registered with setUniqueViolationMessage
 * first, then a fixed table of patterns. The registered texts sit in one process-wide map, written
 * and read under its mutex. Registering a text affects only errors built afterwards, because the
 * text is settled at construction.
 */
#include "platform/db/Errors.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace korva::db {

namespace {

struct MensagensUnicas
{
    std::mutex trava;
    QHash<QString, QString> porIndice; // upper-case name -> text
};

MensagensUnicas &mensagensUnicas()
{
    static MensagensUnicas m;
    return m;
}

// The text given for the unique index the message names; empty when it names none given.
QString mensagemUnica(const QString &message)
{
    // Group 1 is PostgreSQL's form, group 2 SQLite's form that names the index. A SQLite message
    // that lists columns instead ("UNIQUE constraint failed: T.A") does not match and gets the
    // common text.
    static const QRegularExpression indice(
        QStringLiteral("duplicate key value violates unique constraint \"([^\"]+)\"|UNIQUE constraint failed: index '([^']+)'"));
    const QRegularExpressionMatch achado = indice.match(message);
    if (!achado.hasMatch())
        return {};
    // Must normalize as setUniqueViolationMessage does, or the lookup misses: "public.ux_nome" and
    // "UX_NOME" both become "UX_NOME".
    const QString nome = (achado.captured(1).isEmpty() ? achado.captured(2) : achado.captured(1)).section(QLatin1Char('.'), -1).toUpper();
    MensagensUnicas &m = mensagensUnicas();
    const std::lock_guard guarda(m.trava);
    return m.porIndice.value(nome);
}

} // namespace

void setUniqueViolationMessage(const QString &indexName, const QString &message)
{
    MensagensUnicas &m = mensagensUnicas();
    const std::lock_guard guarda(m.trava);
    // A second call for the same name replaces its text; an empty text brings the common one back.
    m.porIndice.insert(indexName.section(QLatin1Char('.'), -1).toUpper(), message);
}

QString portugueseDatabaseMessage(const QString &message)
{
    struct Traducao
    {
        QRegularExpression padrao;
        QString texto;       // %1: the first capture, when the pattern has one
        bool coluna = false; // the capture names a column
    };
    // The first matching row wins, so a new pattern that overlaps another must stand before it if
    // it is the more specific. Static, so the patterns are built once.
    static const Traducao traducoes[] = {
        {QRegularExpression(QStringLiteral("value too long for type character(?: varying)?\\((\\d+)\\)")),
         QStringLiteral("O texto é longo demais para o campo (no máximo %1 caracteres).")},
        {QRegularExpression(QStringLiteral("numeric field overflow|(?:smallint|integer|bigint) out of range|value \"[^\"]*\" is out of range for type")),
         QStringLiteral("O número é grande demais para o campo.")},
        {QRegularExpression(QStringLiteral("duplicate key value violates unique constraint \"([^\"]+)\"|UNIQUE constraint failed: ([^\\s]+)")),
         QStringLiteral("Já existe um registro com o mesmo valor (%1).")},
        {QRegularExpression(QStringLiteral("null value in column \"([^\"]+)\"[^\\n]*violates not-null constraint|NOT NULL constraint failed: ([^\\s]+)")),
         QStringLiteral("O campo %1 precisa ser preenchido."), true},
        {QRegularExpression(QStringLiteral("violates foreign key constraint|FOREIGN KEY constraint failed")),
         QStringLiteral("O registro se refere a outro que não existe, ou outros registros se referem a ele.")},
        {QRegularExpression(QStringLiteral("violates check constraint|CHECK constraint failed")),
         QStringLiteral("O valor não é permitido para o campo.")},
        {QRegularExpression(QStringLiteral("deadlock detected|could not obtain lock|lock timeout|database is locked|database table is locked")),
         QStringLiteral("O registro está em uso por outra sessão; tente novamente.")},
        {QRegularExpression(QStringLiteral("canceling statement due to statement timeout")),
         QStringLiteral("A operação no banco de dados passou do tempo limite.")},
        {QRegularExpression(QStringLiteral("invalid input syntax for type (\\w+)")),
         QStringLiteral("Valor inválido para um campo do tipo %1.")},
    };
    if (message.trimmed().isEmpty())
        return QStringLiteral("O banco de dados recusou a operação sem informar o motivo.");
    // Has to come before the table, whose duplicate-key row would match the same message.
    if (const QString propria = mensagemUnica(message); !propria.isEmpty())
        return propria;
    for (const Traducao &t : traducoes) {
        const QRegularExpressionMatch achado = t.padrao.match(message);
        if (!achado.hasMatch())
            continue;
        QString captura;
        // Each alternative of a pattern has its own group, and the one that did not match is
        // empty. For "NOT NULL constraint failed: CLIENTE.NOME" group 1 is empty and group 2 gives
        // "CLIENTE.NOME", later cut to "NOME".
        for (int i = 1; i <= achado.lastCapturedIndex() && captura.isEmpty(); ++i)
            captura = achado.captured(i);
        // A column as the windows name it: "TABELA.COLUNA" of SQLite and "coluna" of PostgreSQL alike.
        if (t.coluna)
            captura = captura.section(QLatin1Char('.'), -1).toUpper();
        return t.texto.contains(QLatin1String("%1")) ? t.texto.arg(captura) : t.texto;
    }
    // Messages already written in Portuguese by this layer, such as SequenceNotFound's, also come
    // through here unchanged.
    return message;
}

DatabaseError::DatabaseError(const QString &message, const QString &sql, const QString &nativeCode)
    : core::Error(portugueseDatabaseMessage(message)), m_databaseText(message), m_sql(sql), m_nativeCode(nativeCode)
{
}

SequenceNotFound::SequenceNotFound(const QString &sequenceName)
    : DatabaseError(QStringLiteral("Sequence %1 não existe!").arg(sequenceName)), m_sequenceName(sequenceName)
{
}

RoutineNotFound::RoutineNotFound(const QString &routineName)
    : DatabaseError(QStringLiteral("Rotina de banco de dados não encontrada: %1").arg(routineName))
{
}

} // namespace korva::db
