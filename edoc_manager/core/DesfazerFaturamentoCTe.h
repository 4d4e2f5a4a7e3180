#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// Undoing the billing of CT-e, as both consoles do it: the CT-e package takes each CT-e back out of the trip
// it was billed from, or out of the shipping list when its CT-e were billed through the outgoing invoices.

// The trips (ID_CTE_VIAGEM) of the CT-e billed through the outgoing invoices of the shipping list, by key: the trip
// orders of its invoices that have a CT-e, linked either way (an order without one billed nothing).
QList<double> viagensFaturadasRomaneio(korva::db::Connection &c, double sequencialRomaneio);

QString perguntaDesfazerFaturamentoCTe();

// One CT-e undone in one anonymous block with its commit: "DESFATURAR_CTE_ROMANEIO(0, id_cte)" when
// `peloRomaneio`, else "DESFATURAR_CTE(id_viagem, id_cte)". Database errors reach the caller.
void desfaturarCTe(korva::db::Connection &c, bool peloRomaneio, double idViagem, double idCte);

// Each CT-e in order; the first failure stops the run and reaches the caller, the CT-e undone before it stay
// undone. `aoDesfazer` (optional) is told of each CT-e once it is undone.
void desfaturarCTes(korva::db::Connection &c, bool peloRomaneio, double idViagem, const QList<double> &idsCte,
                    const std::function<void(double idCte)> &aoDesfazer = {});

} // namespace korva::edoc_manager
