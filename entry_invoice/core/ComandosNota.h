#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Lote.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace korva::entry_invoice {

// Called before each statement of an operation on the invoice's items and tax lines, with the
// statement's number in the operation (from 0) and its text. It may throw: the operation then rolls back
// as it would on a database error. Tests use it to make each statement fail in turn; the windows leave it
// empty.
using GanchoComando = std::function<void(int indice, const QString &sql)>;

// The statements of one operation on the invoice's items and taxes, numbered in the order they run.
class ComandosNota
{
public:
    explicit ComandosNota(db::Connection &conexao, GanchoComando gancho = {}) : m_c(conexao), m_gancho(std::move(gancho)) {}

    db::Connection &conexao() { return m_c; }
    int contador() const { return m_indice; }

    db::ResultSet consulta(const QString &sql, const db::Params &params = {});
    int executa(const QString &sql, const db::Params &params = {});
    // A block whose routines write output parameters back into `params`.
    int executaSaida(const QString &sql, db::Params &params);
    QVariant escalar(const QString &sql, const db::Params &params = {});
    qint64 proximoSequencial(const QString &sequence);
    // The batches (platform/db/Lote.h): each row counts as the statement it stands for, so that a failure
    // made at any row stops the operation before the batch is sent.
    // The single-row insert `sql` for every row, in few statements.
    int executaLote(const QString &sql, const std::vector<db::Params> &linhas);
    int executaLote(const QString &sql, std::vector<db::Params> &&linhas);
    // Columns of rows found by their key columns, as "UPDATE tabela SET c = :c WHERE k = :k" per row.
    int atualizaEmLote(const QString &tabela, const QStringList &chaves, const QStringList &colunas, const std::vector<db::Params> &linhas);
    // The procedure `rotina` called once per entry of `chamadas` (its parameters by their names), as its
    // block "BEGIN rotina(...); COMMIT; END;" bound to many rows, in one go (Connection::callMany). Each call
    // counts as the statement it stands for.
    void chamaEmLote(const QString &rotina, std::vector<db::Params> &chamadas);
    // `n` values of the sequence in one round trip.
    std::vector<qint64> proximosSequenciais(const QString &sequence, int n);

private:
    void antes(const QString &sql);

    db::Connection &m_c;
    GanchoComando m_gancho;
    int m_indice = 0;
};

// One user operation on the invoice's items and taxes as one transaction: a transaction is started
// when none is open (one opened by the caller, as the record protocol's, is left to it), and the
// "COMMIT;" of the database blocks it runs waits for the operation's own end, so that a failure at any
// statement leaves the invoice as it was.
class OperacaoNota
{
public:
    // `falhasAbortam`: no failed statement is survived inside the operation (each failure leaves it and its
    // transaction is rolled back); when the operation owns its transaction, its statements then run without
    // a savepoint each (see db::Connection::StatementSavepoints).
    explicit OperacaoNota(db::Connection &c, bool falhasAbortam = false) : m_transacao(c), m_adiados(c)
    {
        if (falhasAbortam && m_transacao.ownsTransaction())
            m_semPontos.emplace(c, db::Connection::StatementSavepoints::FailuresAbort);
    }
    void confirma() { m_transacao.commit(); }

private:
    db::Transaction m_transacao;
    db::Connection::DeferCommits m_adiados;
    std::optional<db::Connection::StatementSavepoints> m_semPontos;
};

// Values of a record, by upper-case column name.
using Registro = QVariantMap;

// Null, an empty text and a text that is not a number count as 0.
double valorNumero(const QVariant &v);
// The value as text; Null gives an empty text.
QString valorTexto(const QVariant &v);
// Null or a text of blanks.
bool valorVazio(const QVariant &v);
// An empty value as Null, anything else as its number (a bound key or code).
QVariant numeroOuNulo(const QVariant &v);
// The date of a date or date-time value; an invalid date for Null.
QDate valorData(const QVariant &v);
// One number parameter: the key of the statements of the items and taxes.
db::Params chaveNumerica(const QString &nome, double valor);
// A number in its shortest decimal form ("12", "12.5"), as the messages show codes.
QString numeroCurto(double n);

} // namespace korva::entry_invoice
