#include "platform/db/ConsultasLidas.h"

#include "platform/db/Connection.h"

namespace korva::db {

namespace {

// The statement's text and each value as bound (the normalised value, its type and whether it is null), so
// that two calls share their rows only when the database would be asked the same.
QString chave(const QString &sql, const Params &params)
{
    QString k = sql;
    for (const Param &p : params) {
        const QVariant v = normalizedValue(p);
        k += QChar(0x1f) + p.name.toUpper() + QChar(0x1e) + QString::number(v.typeId()) + QChar(0x1e) +
             (v.isNull() ? QStringLiteral("\x01") : v.toString());
    }
    return k;
}

} // namespace

const ResultSet &ConsultasLidas::consulta(Connection &c, const QString &sql, const Params &params)
{
    const QString k = chave(sql, params);
    const auto it = m_lidas.find(k);
    if (it != m_lidas.end())
        return it->second;
    ResultSet rows = c.query(sql, params);
    return m_lidas.emplace(k, std::move(rows)).first->second;
}

void ConsultasLidas::guarda(const QString &sql, const Params &params, ResultSet rows)
{
    m_lidas.insert_or_assign(chave(sql, params), std::move(rows));
}

ResultSet consultaLida(Connection &c, ConsultasLidas *lidas, const QString &sql, const Params &params)
{
    return lidas ? lidas->consulta(c, sql, params) : c.query(sql, params);
}

} // namespace korva::db
