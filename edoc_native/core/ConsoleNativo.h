#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/EnvioNFCe.h"
#include "edoc_manager/core/ParametrosEdoc.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace korva::fiscal {
class TspdNFe;
}
namespace korva::db {
class Connection;
}

namespace korva::edoc_native {

// The rules of the native console that the server-mode one does not share: its settings files, the NF-e
// emission modes and contingency reasons, the result lines of the progress log, the EPEC control and the
// small database writes and checks of the frame. The progress log, the replies' exception test, the return
// log, the status and EPEC timers are the shared console's (edoc_manager).

// --- Settings files ------------------------------------------------------------------------------------

// The receipt consultation's timing of "nfeConfig.ini" (section NFe): IntervaloConsulta, the milliseconds
// between consultations (5000 when missing), and NumeroTentativas, the consultations after the first (2).
struct ConfiguracaoConsultaNFe
{
    int IntervaloConsulta = 5000;
    int NumeroTentativas = 2;
};
// Reads the two keys of the file (created when missing) and writes back each key that is missing or empty
// with its default. A value that is not a whole number raises ErroRotina naming the key and the file, and
// the window is not created: the clerk corrects the file.
ConfiguracaoConsultaNFe LerConfiguracaoConsultaNFe(const QString &arquivo);

// "eDOC.ini" in the workstation's temporary folder: the printer of the console's print calls (section NFe,
// key Printer); empty when there is none.
QString ArquivoImpressoraEdoc(const QString &pastaTemporaria);
QString LerImpressoraEdoc(const QString &pastaTemporaria);
void GravarImpressoraEdoc(const QString &pastaTemporaria, const QString &impressora);

// --- Emission modes --------------------------------------------------------------------------------------

// The emission form chosen for a document: the national layout's emission type (tpEmis), the mode's name
// and the contingency reason stored with the document (the same record as the point of sale's).
using TFormaEmissao = korva::edoc_manager::TFormaEmissao;

struct ModoEmissaoNFe
{
    const char *nome;           // as the mode box lists it
    short codigo;               // tpEmis
    const char *modoOperacao;   // the NF-e component's operating mode; nullptr: the component has none
};
// The NF-e emission modes: "Normal" 1, "EPEC" 4, "FS-DA" 5, "SVC-AN" 6, "SVC-RS" 7.
std::span<const ModoEmissaoNFe> ModosEmissaoNFe();
// The emission form of a mode's name; any other name, or none, is 1 "Normal".
TFormaEmissao FormaEmissaoNFe(const QString &nomeModo);
// The NF-e component's operating mode for a mode's name, compared in upper case ("NORMAL" moNormal, "EPEC"
// moEPEC, "SVC-AN" moSVCAN, "SVC-RS" moSVCRS); none for any other name (the mode is left as it is).
std::optional<QString> ModoOperacaoNFe(const QString &nomeModo);
// The message of a switched mode: "Modo de Emissão alterado com sucesso para Normal", or for a contingency
// "...para Contingência " + the name, a line break and "Informe o Motivo da Contingência.".
QString MensagemModoAlterado(const QString &nomeModo, bool contingencia);

using korva::edoc_manager::MotivosContingencia;

// The NF-e contingency server of a state: "SVC-AN" (AC, AL, AP, CE, DF, ES, MG, PA, PB, PI, RJ, RN, RO, RR,
// RS, SC, SE, SP, TO) or "SVC-RS" (AM, BA, GO, MA, MS, MT, PE, PR); empty for any other text.
QString ContingenciaSvcNFe(const QString &uf);

// The two status lines of the NF-e tab: the state's authority (`sefaz`) and its contingency server (`scan`).
struct StatusServicoNFe
{
    QString sefaz;
    QString scan;
};
// Asks the authority of the component's state for its service status in the normal mode: "Serviço em
// operação" for 107, else the authority's text; only when it is not in operation is the contingency server
// of the state asked as well ("Status do serviço não consultado - SEFAZ em Operação" otherwise). A request
// that fails or an answer that cannot be read gives "Não foi possível verificar o status do serviço". The
// component's mode is put back as it was.
StatusServicoNFe consultarStatusServicoNFe(korva::fiscal::TspdNFe &nfe);

// --- The progress log ----------------------------------------------------------------------------------

// One line of the progress log and its colour (bold unless black).
struct LinhaLog
{
    QString texto;
    QColor cor;
};
// The result line of one NF-e: registered in contingency, or cancelled, in green with its description;
// refused, in typing or denied in red with its return code; authorised in green; anything else in black.
LinhaLog LinhaRetornoNFe(const korva::edoc::TRetornoManager &retorno, const QString &prefixo);

// --- Database -----------------------------------------------------------------------------------------

// Storing an NF-e's emission form and contingency reason is the managers' shared routine.
using korva::edoc_manager::setarFormaEmissaoNFe;
using korva::edoc_manager::permiteContingenciaFSDA;

} // namespace korva::edoc_native
