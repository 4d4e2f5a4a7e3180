#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva::db {

// Declared type of a bound value. Unknown binds the variant as it is.
enum class ParamType { Unknown, String, Integer, Float, DateTime, Blob, Boolean };

enum class ParamDirection { Input, Output, InputOutput };

struct Param
{
    QString name;  // as written in the statement, without ':'
    QVariant value; // a null QVariant is SQL NULL
    ParamType type = ParamType::Unknown;
    ParamDirection direction = ParamDirection::Input;

    bool isNull() const { return value.isNull(); }
};

// Named parameters of a statement or routine call. Names compare without regard to case; a name
// repeated in a statement's text takes the one value stored under that name.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> values);

    // Sets (adding when missing) the value of a parameter; returns *this for chaining.
    Params &set(const QString &name, const QVariant &value, ParamType type = ParamType::Unknown);
    // Adds a parameter the list does not hold yet, without looking its name up: for the many rows of one
    // statement, each built afresh with its names once (set() would search the names given before).
    Params &add(const QString &name, const QVariant &value, ParamType type = ParamType::Unknown);
    void reserve(int n) { m_items.reserve(std::size_t(n)); }
    // The parameter of that name, added as a null input when missing.
    Param &operator[](const QString &name);
    // The parameter of that name, or nullptr.
    const Param *find(const QString &name) const;
    Param *find(const QString &name);
    // Value of the parameter, a null QVariant when missing.
    QVariant value(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }

    int count() const { return int(m_items.size()); }
    Param &at(int index) { return m_items.at(std::size_t(index)); }
    const Param &at(int index) const { return m_items.at(std::size_t(index)); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    void clear()
    {
        m_items.clear();
        m_index.clear();
        m_indexed = 0;
    }

private:
    // The position of each name (upper case, its first occurrence), kept only for a list too long to
    // search row by row (the merged rows of a multi-row statement): built on the first look-up and
    // extended with the names added since.
    mutable std::unordered_multimap<std::size_t, int> m_index; // by the name's hash without regard to case
    mutable std::size_t m_indexed = 0;
    std::vector<Param> m_items;
};

// Converts a value to the form the backend stores: '' becomes NULL, a declared type is applied.
QVariant normalizedValue(const Param &param);

} // namespace korva::db
