#pragma once

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QByteArray>

namespace korva::fiscalprint {

// The DANFE of an NF-e, portrait A4: the receipt stub, the issuer with its logo, the DANFE box with the number,
// series and sheet, the access key as a Code 128 bar code and in groups of four, the nature of the operation
// and the authorisation protocol, the recipient, the invoice and its instalments, the tax totals, the carrier
// and the volumes, the items and the additional data. The items go on over continuation pages, each with the
// header repeated; additional data that do not fit their box follow the items. The marks of homologation,
// cancellation and contingency lie over the items of every page; an FS or FS-DA DANFE also carries the bar
// code of the document's data.
//
// Sizes (mm): the first page has 102 for items when the instalments take one row of boxes (8 mm more or less
// for each row more or fewer), every continuation page 231; an item of one line of description takes 3.4
// and each line more 2.6.
FolhaDocumento desenhaDanfe(const NotaImpressa &nota, const fiscal::OpcoesDocumentoAuxiliar &opcoes);

// The renderer the kit's table holds: the PDF of the DANFE of `xml`.
QByteArray renderizaDanfe(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes);

// The 36 characters of the document's data printed as the second bar code of an FS / FS-DA DANFE: state, issue
// form, issuer's CNPJ (with its letters, if any) or CPF (14), total in cents (14), ICMS and ICMS ST highlighted
// (1 yes, 2 no), day of issue and a modulo 11 check digit (each character worth its code minus 48).
QString dadosNFeContingencia(const NotaImpressa &nota);

} // namespace korva::fiscalprint
