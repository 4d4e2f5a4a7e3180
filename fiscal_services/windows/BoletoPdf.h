#pragma once

#include "fiscal_services/core/BoletoBancario.h"
#include "fiscal_services/core/RegrasBoleto.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva::fiscalprint {
class FolhaDocumento;
}

namespace korva::fiscal_services {

// The printed boleto on an A4 page: the payer's receipt stub at the top, a cut line, and the compensation
// slip below with the bank's header, the digitable line, the fields of the title, the instructions, the payer
// and the guarantor, and the bar code in Interleaved 2 of 5 at the foot.

// The bank's code with its modulus 11 digit as the header shows it ("237-2").
QString CodigoBancoComDigito(const QString &banco);

// Draws one boleto on a new page of the sheet.
void DesenhaBoleto(fiscalprint::FolhaDocumento &folha, const TgbTitulo &gb, const CodigoBoleto &codigo);

// The PDF of one boleto: codes the title (BoletoError when it cannot be coded) and draws it.
QByteArray GeraPdfBoleto(const TgbTitulo &gb);

} // namespace korva::fiscal_services
