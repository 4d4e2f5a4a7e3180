#pragma once

#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_native/core/ConsoleNativo.h"
#include "edoc_native/core/TransmissaoCTe.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace korva::fiscal {
class TspdCTe;
class TspdNFCe;
}
namespace korva::db {
class Connection;
}

namespace korva::edoc_native {

// The native console's CT-e and trip tabs without widgets: the emission form of a mode's name, the service
// status of the CT-e component, the selection read in the grid's order, the checks of the cancellation, XML
// export and e-mail actions, the XML file of one CT-e and the text of the communication-failure panel.

// The emission form of a CT-e mode's name (the code written to FORMA_EMISSAO); none for no item or an unknown name.
std::optional<TFormaEmissao> FormaEmissaoCTe(const QString &nomeModo);
// The CT-e component's operating mode for a mode's name, compared in upper case; none for any other name.
std::optional<QString> ModoOperacaoCTe(const QString &nomeModo);

// The CT-e tab's two status lines: the state's authority in the normal mode, then always the state's contingency
// server (SVC-SP or SVC-RS); a state without one reads "UF não possui servidor de SCAN" and is not asked. A
// failed request or an unreadable answer reads "Não foi possível verificar o status do serviço". The component's
// mode is put back as it was, whatever it was.
StatusServicoNFe consultarStatusServicoCTe(korva::fiscal::TspdCTe &cte);

// The consumer invoice's status line: the NFC-e component asked in the mode it is in (no contingency server);
// the same texts as the other components'.
QString consultarStatusServicoNFCe(korva::fiscal::TspdNFCe &nfce);

// The CT-e of the selection key list in the order of `ids` (the grid's); ids not found are left out.
std::vector<CTeSelecionado> LerCTeSelecionados(korva::db::Connection &c, const QList<qint64> &ids);

// The sales invoices carried by the trip orders of the CT-e whose NF-e is not authorised, as
// "CTe <number> - NFe <number>" joined by ","; empty when all are authorised (or there are none).
QString NotasNaoAutorizadasDosCTe(korva::db::Connection &c, const std::vector<CTeSelecionado> &ctes);

// The selection as the managers' shared checks of the cancellation, XML export and e-mail read it
// (edoc_manager/core/SelecaoNFe: verificaSelecaoCancelamentoCTe, verificaSelecao).
QList<korva::edoc_manager::NFeSelecionada> DocumentosDaSelecaoCTe(const std::vector<CTeSelecionado> &selecao);

// The stored XML of one CT-e written as <pasta>/<chave>.xml (an answer holding "EXCEPTION" is refused, cut at
// `delimitador`); the file's path. Failures raise "Problemas ao exportar XML!" and the reason on the next line.
QString exportarXMLCTe(const QString &chaveAcesso, const QString &pasta, const QString &xml, const QString &delimitador);

// How the communication-failure panel shows a text: more than 99 characters in size 8, regular, left-aligned;
// a shorter one after two line breaks in size 12, bold, centred.
struct FormatoFalhaComunicacao
{
    QString texto;
    int tamanho = 12;
    bool negrito = true;
    bool centralizado = true;
};
FormatoFalhaComunicacao formatoFalhaComunicacao(const QString &texto);

} // namespace korva::edoc_native
