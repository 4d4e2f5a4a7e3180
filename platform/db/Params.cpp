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

Params &Params::add(const QString &name, const QVariant &value, ParamType type)
{
    Q_ASSERT(!find(name));
    m_items.push_back(Param{name, value, type, ParamDirection::Input});
    return *this;
}

Param &Params::operator[](const QString &name)
{
    if (Param *p = find(name))
        return *p;
    if (m_items.empty())
        m_items.reserve(16);
    m_items.push_back(Param{name, QVariant(), ParamType::Unknown, ParamDirection::Input});
    return m_items.back();
}

namespace {

// A hash of the name that two names equal without regard to case share (as QString::compare folds them).
std::size_t hashSemCaixa(const QString &nome)
{
    std::size_t h = 1469598103934665603ULL;
    for (const QChar ch : nome) {
        char16_t u = ch.unicode();
        if (u < 128)
            u = (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
        else
            u = ch.toCaseFolded().unicode();
        h = (h ^ u) * 1099511628211ULL;
    }
    return h;
}

// Whether two names are equal without regard to case, as QString::compare folds them: the names of a
// statement's parameters are ASCII and mostly of one case, compared here without folding; a name with other
// characters is compared by Qt.
bool mesmoNome(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false; // simple case folding maps each character to one
    const char16_t *x = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *y = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = x[i], v = y[i];
        if (u == v)
            continue;
        if (u >= 128 || v >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        u = (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
        v = (v >= 'A' && v <= 'Z') ? char16_t(v + 32) : v;
        if (u != v)
            return false;
    }
    return true;
}

} // namespace

const Param *Params::find(const QString &name) const
{
    constexpr std::size_t kSearchedInOrder = 24;
    if (m_items.size() <= kSearchedInOrder) {
        for (const Param &p : m_items)
            if (mesmoNome(p.name, name))
                return &p;
        return nullptr;
    }
    // A position per name indexed by its hash (no copy of the name is made to look it up): a list moved
    // from (its positions gone with it) and filled again is indexed anew.
    if (m_indexed > m_items.size() || m_index.size() != m_indexed) {
        m_index.clear();
        m_indexed = 0;
    }
    for (; m_indexed < m_items.size(); ++m_indexed)
        m_index.emplace(hashSemCaixa(m_items[m_indexed].name), int(m_indexed));
    // The first of the names equal to it (set() adds a name only when it is missing).
    const Param *achado = nullptr;
    const auto [de, ate] = m_index.equal_range(hashSemCaixa(name));
    for (auto it = de; it != ate; ++it) {
        const Param &p = m_items[std::size_t(it->second)];
        if ((!achado || &p < achado) && mesmoNome(p.name, name))
            achado = &p;
    }
    return achado;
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
