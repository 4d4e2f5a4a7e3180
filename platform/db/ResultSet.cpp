/*
 * Gives access to the cells of a result by position or by column name. setColumns builds the name
 * index that columnIndex reads, and the named value overload turns the name into a position for
 * the bounds-checked one.
 */
#include "platform/db/ResultSet.h"

#include "platform/db/Errors.h"

namespace korva::db {

void ResultSet::setColumns(QVector<Column> columns)
{
    m_columns = std::move(columns);
    m_index.clear();
    // Of several columns with the same name the first keeps the index entry; the others are
    // reached by position only.
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_index.contains(m_columns[i].name))
            m_index.insert(m_columns[i].name, i);
}

int ResultSet::columnIndex(const QString &name) const
{
    auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return *it;
    it = m_index.constFind(name.toUpper());
    return it == m_index.constEnd() ? -1 : *it;
}

QVariant ResultSet::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DatabaseError(QStringLiteral("Campo %1 não encontrado no resultado.").arg(column));
    return value(row, c);
}

QVariant ResultSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw DatabaseError(QStringLiteral("Posição fora do resultado (linha %1, coluna %2).").arg(row).arg(column));
    return m_rows[std::size_t(row)][column];
}

QVariant ResultSet::scalar() const
{
    if (m_rows.empty() || m_columns.isEmpty())
        return QVariant();
    // QVector::value yields a null QVariant even for a row without cells.
    return m_rows.front().value(0);
}

} // namespace korva::db
