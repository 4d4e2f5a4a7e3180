#include "platform/db/ConsultasLidas.h"

#include "platform/db/Connection.h"

#include <cstring>

namespace korva::db {

namespace {

// The statement's text and each value as bound (the normalised value, its type and whether it is null), so
// that two calls share their rows only when the database would be asked the same. A number goes as its bits
// (exact, and without writing it out as text).
QString chave(const QString &sql, const Params &params)
{
    QString k = sql;
    for (const Param &p : params) {
        const QVariant v = normalizedValue(p);
        k += QChar(0x1f);
        k += p.name.toUpper();
        k += QChar(0x1e);
        k += QString::number(v.typeId());
        k += QChar(0x1e);
        if (v.isNull()) {
            k += QChar(0x01);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            quint64 bits = 0;
            if (v.typeId() == QMetaType::Double) {
                const double d = v.toDouble();
                std::memcpy(&bits, &d, sizeof bits);
            } else {
                bits = quint64(v.toLongLong());
            }
            for (int i = 0; i < 4; ++i)
                k += QChar(char16_t(bits >> (16 * i)));
        } else {
            k += v.toString();
        }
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
