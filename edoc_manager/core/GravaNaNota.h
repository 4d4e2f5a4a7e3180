#pragma once

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QString>

namespace korva::edoc_manager {

// Runs `passo` and commits it at once, with whatever the connection has open (as the ERP's blocks that end in
// COMMIT do): the situation must stand whatever the window does afterwards. A failure rolls back and is raised
// again after `abertura` (which carries its own separator) and the database's message.
template <typename F>
void gravaNaNota(korva::db::Connection &c, const QString &abertura, F &&passo)
{
    try {
        korva::db::Transaction t(c, korva::db::Transaction::Mode::Adopt);
        passo();
        t.commit();
    } catch (const korva::core::Error &e) {
        throw korva::core::Exception(abertura + e.message());
    }
}

// The same step inside the caller's open transaction, left to the caller to commit (an operation that writes
// several steps of one document together); a failure is raised after `abertura` as above.
template <typename F>
void gravaNaTransacao(const QString &abertura, F &&passo)
{
    try {
        passo();
    } catch (const korva::core::Error &e) {
        throw korva::core::Exception(abertura + e.message());
    }
}

} // namespace korva::edoc_manager
