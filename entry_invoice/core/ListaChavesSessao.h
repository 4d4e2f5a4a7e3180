#pragma once

#include <QString>

#include <vector>

namespace korva::entry_invoice {

class ComandosNota;

// The scratch key lists of KORVA.CLAUSULA_IN kept per database session: a list is written and read under
// (key, session), so that two clerks building the list of one key at the same time never see, empty or
// use each other's numbers.

// Empties this session's list of `chave`.
void LimpaListaSessao(ComandosNota &cmd, int chave);
// Adds `numero` to this session's list of `chave`.
void InsereListaSessao(ComandosNota &cmd, int chave, double numero);
// This session's numbers under `chave`, ascending.
std::vector<double> ListaSessao(ComandosNota &cmd, int chave);
// An SQL condition true when `coluna` is in this session's list of `chave` (bound as :CHAVE_LISTA).
QString CondicaoListaSessao(const QString &coluna);

} // namespace korva::entry_invoice
