#pragma once

#include "edoc_manager/core/DocumentosGerenciador.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The CT-e the consoles manage when a caller hands them over (key list 15) or hands over trips (key list 14),
// the CT-e emission modes and the state lists of the CT-e contingency servers.

constexpr int ChaveCTeGerenciar = ChaveCTes;
constexpr int ChaveViagensGerenciar = 14;

// One CT-e emission mode: its name in the mode box, the code written to the CT-e's FORMA_EMISSAO (tpEmis) and
// the CT-e component's operating mode.
struct ModoEmissaoCTe
{
    const char *nome;
    short codigo;
    const char *modoOperacao;
};
// "Normal" 1, "FS-DA" 5, "SVC-RS" 7, "SVC-SP" 8, "EPEC" 2, "NFF" 3.
std::span<const ModoEmissaoCTe> ModosEmissaoCTe();
// The mode of a name (compared in upper case, blanks around ignored); none for any other name.
std::optional<ModoEmissaoCTe> ModoEmissaoCTePorNome(const QString &nome);

// The CT-e contingency server of a state: "SVC-SP" (AP, PE, RR, SP, PR, MG) or "SVC-RS" (the other 21 states);
// empty for any other text (an unconfigured state).
QString ContingenciaSvcCTe(const QString &uf);

// The mode box of the CT-e: Normal, FS-DA, the state's contingency server when it has one, EPEC, NFF; and the
// caption of the second status line ("Situação SVC-SP" / "Situação SVC-RS"; empty when the state has none).
struct ListaModosCTe
{
    QStringList nomes;
    QString rotuloScan;
};
ListaModosCTe ModosCTeDoEstado(const QString &uf);

// The closed CT-e of key list 15 with the columns of the console's CT-e grid: the emitter's CNPJ and name,
// the type and mode as text, the service value (0 when empty), the first insurance row of the carrier's
// responsibility (4) with its endorsement, and SEL 1 for the CT-e in typing or processing that are not manual.
QString SQLCTeGerenciados();
// The closed CT-e of the trips of key list 14 whose emitter has the CNPJ of the trip's emitter: those linked
// through a trip order and those a trip order names that no order links; by species, series and number.
QString SQLViagemGerenciada();
// The trip list of a shipping list (:SEQUENCIAL_ROMANEIO), with the columns of SQLViagemGerenciada: the closed CT-e
// of the trip orders of its outgoing invoices; by species, series and number.
QString SQLViagemCteNfe();

// What ticking a row of a CT-e list does to the action buttons, by the species of the last CT-e of the selection:
// "CTe" every button on; "CT" (issued by hand) only printing and preview, the commitment term hidden; any other (or
// none) every button off. A CT-e of a category issued outside the system may always be cancelled.
enum class BotoesMarcacaoCTe { Todos, SoImpressao, Nenhum };
struct MarcacaoCTe
{
    BotoesMarcacaoCTe botoes = BotoesMarcacaoCTe::Nenhum;
    bool cancela = false;
};
MarcacaoCTe regraMarcacaoCTe(const QString &especie, bool emitidoForaSistema);
// The rule for the CT-e of key list 1, its last one as the selection query orders them (issue date, series, number).
MarcacaoCTe marcacaoCTeSelecionados(korva::db::Connection &c);

// The CT-e mode as the document-manager server's "cte/modo?getconfig" answers it: contingency when it holds
// "MODOOPERACAO=FSDA" (any case), with the environment's name from the character after "AMBIENTE=" ("2"
// Homologação, else Produção).
struct ModoCTe
{
    bool contingencia = false;
    QString ambiente;
};
ModoCTe lerModoCTe(const QString &resposta);

// A trip's CT-e is not sent while an NF-e of its trip is not authorised (both consoles' send from the trip tab).
// The outgoing invoices the trip orders of the CT-e `idsCte` carry whose NF-e is not authorised, as
// "CTe <number> - NFe <number>" by CT-e and NF-e number, joined by ","; empty when all are authorised (or there
// are none).
QString notasNaoAutorizadasDosCTe(korva::db::Connection &c, const QList<double> &idsCte);
// The send's warning for those pairs.
QString avisoCTeComNFeNaoAutorizada(const QString &pares);

} // namespace korva::edoc_manager
