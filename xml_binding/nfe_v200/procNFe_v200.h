#pragma once

// Typed views of a processed NF-e of layout 2.00 (nfeProc), generated from procNFe_v200.table.
//
//   korva::xml::Document document = korva::xml::Document::parse(bytes);
//   procNFe_v200::IXMLTNfeProc proc = procNFe_v200::BindNfeProc(document);
//   procNFe_v200::IXMLIde ide = proc.Get_NFe().Get_infNFe().Get_ide();
//   ... ide.Get_dEmi() (the issue date, yyyy-mm-dd), ide.Get_dSaiEnt(), ide.Get_hSaiEnt() ...
//
// Values are the document's texts, unchanged. Layout 2.00 dates the issue with dEmi (a date, no time) in ide
// and avulsa; there is no dhEmi. Groups that the layout repeats are lists (det, NFref, procRef, vol, ...); DI,
// adi, dup, obsCont, obsFisco and deduc also keep a single accessor that gives the first item. Signature, in
// NFe and in protNFe, is looked up in the XML-signature namespace. IPI under imposto is the tax group
// (TXMLIPI). The choice groups (ICMS00 ... ICMSSN900, PISAliq ... PISOutr, IPITrib/IPINT) are all readable:
// the one that the document carries exists(), the others read as empty.

#include "xml_binding/nfe_v200/procNFe_v200.generated.h"
