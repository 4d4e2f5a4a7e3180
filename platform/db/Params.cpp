#include "platform/db/Params.h"

#include <QByteArray>
#include <QDateTime>

namespace korva::db {

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto &[name, value] : values)
        set(name, value);
}

Params &Params::set(const QString &name, const QVariant &value, ParamType type)
{
    Param &p = (*this)[name];
    p.value = value;
    if (type != ParamType::Unknown)
        p.type = type;
    return *this;
}

Param &Params::operator[](const QString &name)
{
    if (Param *p = find(name))
        return *p;
    m_items.push_back(Param{name, QVariant(), ParamType::Unknown, ParamDirection::Input});
    return m_items.back();
}

const Param *Params::find(const QString &name) const
{
    constexpr std::size_t kSearchedInOrder = 24;
    if (m_items.size() <= kSearchedInOrder) {
        for (const Param &p : m_items)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    }
    // The names are distinct (set() finds a name before it adds one), so a position per name indexed: a list
    // moved from (its positions gone with it) and filled again is indexed anew.
    if (m_indexed > m_items.size() || m_index.size() != qsizetype(m_indexed)) {
        m_index.clear();
        m_indexed = 0;
    }
    for (; m_indexed < m_items.size(); ++m_indexed) {
        const QString key = m_items[m_indexed].name.toUpper();
        if (!m_index.contains(key)) // a name met again keeps its first position
            m_index.insert(key, int(m_indexed));
    }
    const auto it = m_index.constFind(name.toUpper());
    return it == m_index.constEnd() ? nullptr : &m_items[std::size_t(*it)];
}

Param *Params::find(const QString &name)
{
    return const_cast<Param *>(std::as_const(*this).find(name));
}

QVariant Params::value(const QString &name) const
{
    const Param *p = find(name);
    return p ? p->value : QVariant();
}

QVariant normalizedValue(const Param &param)
{
    const QVariant &v = param.value;
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (param.type) {
    case ParamType::String: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case ParamType::Integer:
        return QVariant(v.toLongLong());
    case ParamType::Float:
        return QVariant(v.toDouble());
    case ParamType::DateTime:
        if (v.typeId() == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        return QVariant(v.toDateTime());
    case ParamType::Blob:
        return QVariant(v.toByteArray());
    case ParamType::Boolean:
        return QVariant(v.toBool() ? 1 : 0);
    case ParamType::Unknown:
        break;
    }
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant();
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    if (v.typeId() == QMetaType::QDate)
        return QVariant(v.toDate().startOfDay());
    return v;
}

} // namespace korva::db
