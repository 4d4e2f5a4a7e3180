#pragma once

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QByteArray>

namespace korva::fiscalprint {

// The DANFCE of an NFC-e on a roll of paper 80 mm wide, as long as its content: the issuer, the items (code,
// description, quantity, unit, unit and total values), the totals and the payments with the change, the
// consultation address and the access key, the consumer (or "CONSUMIDOR NÃO IDENTIFICADO"), the number, series,
// issue and the authorisation protocol, the consultation QR code, the taxes and the issuer's message. In
// homologation, cancelled or in contingency the marks are printed; an NFC-e issued off-line (contingency, no
// authorisation yet) prints twice, the consumer's copy and the establishment's.
//
// The QR code is the XML's (infNFeSupl/qrCode); the consultation address the XML's urlChave, else the one of
// the kit's settings (`opcoes.urlConsulta`).
FolhaDocumento desenhaDanfce(const NotaImpressa &nota, const fiscal::OpcoesDocumentoAuxiliar &opcoes);

// The renderer the kit's table holds: the PDF of the DANFCE of `xml`.
QByteArray renderizaDanfce(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes);

// The name of a payment form (tPag "01" Dinheiro, "03" Cartão de Crédito, "17" PIX, ...); an unknown code as it came.
QString formaPagamento(const QString &tPag);

} // namespace korva::fiscalprint
