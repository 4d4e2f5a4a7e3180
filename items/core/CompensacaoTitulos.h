#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::items {

// An open receivable title of the invoice's partner that can be offset against the invoice.
struct TituloCompensacao
{
    int codigoEmpresa = 0;
    int codigoEmpresaLocal = 0;
    QString codigoEspecie;
    double sequencialTituloReceber = 0;
    QString numeroTitulo;
    QDate dataEmissao;
    QDate dataVencimento;
    QString favorecido; // the customer's name, cut to 40 characters
    QString cifra;
    double valorAberto = 0;
};

// The open receivables (no DATA_BAIXA, open amount above 0) of customer `cliente`, of currency `moeda` and
// company `empresa` (0 or null: any), not yet offset against the invoice; by due date.
std::vector<TituloCompensacao> titulosCompensacao(korva::db::Connection &c, double cliente, const QVariant &moeda, const QVariant &empresa,
                                                  double sequencialNota);

// Records the titles `titulos` as offsets of the invoice, in ascending due-date order, through the scratch
// list key 3 of KORVA.CLAUSULA_IN. One transaction, which leaves the key empty again: a list of another
// session is never read and never committed, so two sessions offsetting at once do not mix their titles.
// Returns the rows written.
int registraCompensacao(korva::db::Connection &c, double sequencialNota, const std::vector<double> &titulos);

} // namespace korva::items
