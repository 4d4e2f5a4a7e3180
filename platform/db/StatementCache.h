#pragma once
// The connection's prepared statements, shared by the files of Connection (not a public header).
#include "platform/db/PostgresInternal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace korva::db {

// Prepared statements kept per text (SQLite), so that a statement run again is not parsed again.
class StatementCache
{
public:
    explicit StatementCache(const QString &connectionName) : m_name(connectionName)
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        registry()[m_name] = this;
    }
    ~StatementCache()
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        registry().erase(m_name);
    }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The cache of the open connection of that Qt name; null when there is none.
    static StatementCache *of(const QString &connectionName)
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        const auto it = registry().find(connectionName);
        return it == registry().end() ? nullptr : it->second;
    }

    // PostgreSQL: the statements the server keeps prepared for this connection.
    PostgresStatements postgres;
    // The session's copies of the session tables exist (a rollback may have undone them).
    bool sessionTablesReady = false;

    struct Entry
    {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
        std::uint64_t used = 0; // the get that last handed it out
    };

    Entry *get(const QString &sql, QString *error)
    {
        ++m_uses;
        auto it = m_entries.find(sql);
        if (it != m_entries.end() && !it->second.busy) {
            it->second.used = m_uses;
            return &it->second;
        }
        if (m_entries.size() >= kMostStatements) {
            // The statements used least lately go, down to three quarters of the bound, however many times
            // the others ran since (an operation of many rows runs a few statements many times, and the next
            // one finds its statements still prepared); those of the work under way stay prepared.
            std::vector<std::uint64_t> idle;
            idle.reserve(m_entries.size());
            for (const auto &[text, entry] : m_entries)
                if (!entry.busy)
                    idle.push_back(entry.used);
            const std::size_t drop = std::min(idle.size(), m_entries.size() - kMostStatements * 3 / 4);
            if (drop > 0) {
                std::nth_element(idle.begin(), idle.begin() + std::ptrdiff_t(drop - 1), idle.end());
                const std::uint64_t last = idle[drop - 1]; // each get hands out its own number
                for (auto i = m_entries.begin(); i != m_entries.end();)
                    i = !i->second.busy && i->second.used <= last ? m_entries.erase(i) : std::next(i);
            }
        }
        Entry e;
        e.used = m_uses;
        e.query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_name, false));
        e.query->setForwardOnly(true);
        if (!e.query->prepare(sql)) {
            *error = e.query->lastError().databaseText();
            if (error->isEmpty())
                *error = e.query->lastError().text();
            return nullptr;
        }
        if (it != m_entries.end()) { // same text already running (re-entrant use): a temporary one
            m_temporary.push_back(std::move(e));
            return &m_temporary.back();
        }
        return &m_entries.emplace(sql, std::move(e)).first->second;
    }

    void release(Entry *e)
    {
        e->busy = false;
        e->query->finish();
        if (!m_temporary.empty() && &m_temporary.back() == e)
            m_temporary.pop_back();
    }

    void dropBusy()
    {
        m_temporary.clear();
        for (auto i = m_entries.begin(); i != m_entries.end();)
            i = i->second.busy ? m_entries.erase(i) : std::next(i);
    }

    void clear()
    {
        m_temporary.clear();
        m_entries.clear();
    }

    // Drops the statements not running now: after a definition their result columns may have changed,
    // and a statement prepared before would read the old ones.
    void dropIdle()
    {
        for (auto i = m_entries.begin(); i != m_entries.end();)
            i = i->second.busy ? std::next(i) : m_entries.erase(i);
    }

private:
    struct Hash
    {
        std::size_t operator()(const QString &s) const { return qHash(s); }
    };
    static std::mutex &registryMutex()
    {
        static std::mutex m;
        return m;
    }
    static std::unordered_map<QString, StatementCache *, Hash> &registry()
    {
        static std::unordered_map<QString, StatementCache *, Hash> r;
        return r;
    }
    static constexpr std::size_t kMostStatements = 256;
    QString m_name;
    std::uint64_t m_uses = 0;
    std::unordered_map<QString, Entry, Hash> m_entries;
    std::vector<Entry> m_temporary;
};

} // namespace korva::db
