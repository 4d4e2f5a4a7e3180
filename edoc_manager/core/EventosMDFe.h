#pragma once

#include <QString>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// What the events of an authorised MDF-e need of the database, whichever manager sends them: the date and
// time of the event, where the trip ends, the driver chosen and the sequence of its inclusion.

// The server's date and time of an event as "yyyy-MM-ddTHH:mm:ss" followed by the session's offset ("-03:00").
QString dataHoraEventoMDFe(korva::db::Connection &c);

// The place that closes a manifest: the state's and the town's national codes.
struct LocalEncerramentoMDFe
{
    int codigoUf = 0;
    int codigoMunicipio = 0;
};
// The last town the manifest unloads in (the town of its last document row; the state is the first two digits
// of the town's code); the issuer's state and town when no document names a town.
LocalEncerramentoMDFe localEncerramentoMDFe(korva::db::Connection &c, int idMdfe);

// Whether a document of the manifest names the town it is unloaded in: without one the closing place is only
// the issuer's, and the clerk is asked for the real one.
bool possuiDescarregamentoMDFe(korva::db::Connection &c, int idMdfe);
// The towns with their national code that may close a manifest: "Código" (the town's id), "Município", "UF",
// by name; for the look-up.
QString SQLPesquisaMunicipioEncerramentoMDFe();
// The closing place of the town `idCidade` (its national code, the state from its first two digits); none
// when the town has no national code.
std::optional<LocalEncerramentoMDFe> localDoMunicipioMDFe(korva::db::Connection &c, int idCidade);

// The employees that may be included as drivers (their function among the configuration's driver functions):
// "Código", "CPF", "Nome", by code; for the look-up.
QString SQLPesquisaCondutorMDFe();

// An employee chosen as driver: its entity, CPF and name.
struct CondutorMDFe
{
    int idEntidade = 0;
    QString cpf;
    QString nome;
};
// The employee's entity, CPF and name; none when the code names no employee with an entity.
std::optional<CondutorMDFe> dadosCondutorMDFe(korva::db::Connection &c, int codigoFuncionario);

// The event sequence of the next driver inclusion of the manifest: one more than the inclusions recorded, 1
// for the first. Each inclusion is an event of its own and the authority refuses a sequence used before.
int proximaSequenciaCondutorMDFe(korva::db::Connection &c, int idMdfe);
// The driver as a new row of the manifest's drivers, with the sequence of its inclusion (inside the caller's
// transaction).
void gravarCondutorMDFe(korva::db::Connection &c, const CondutorMDFe &condutor, int idMdfe, int sequenciaEvento);

} // namespace korva::edoc_manager
