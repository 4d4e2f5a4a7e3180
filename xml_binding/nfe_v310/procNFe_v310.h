#pragma once

// Typed views of a processed NF-e of layout 3.10 (nfeProc), generated from procNFe_v310.table.
//
//   korva::xml::Document document = korva::xml::Document::parse(bytes);
//   procNFe_v310::IXMLTNfeProc proc = procNFe_v310::BindNfeProc(document);
//   procNFe_v310::IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
//   for (procNFe_v310::IXMLDet det : infNFe.Get_det())
//       ... det.Get_prod().Get_cProd() ...
//   for (procNFe_v310::IXMLPag pag : infNFe.Get_pagList())
//       ... pag.Get_tPag(), pag.Get_vPag(), pag.Get_card().Get_cAut() ...
//
// Values are the document's texts, unchanged. Groups that the layout repeats are lists (det, NFref, vol, ...);
// autXML, pag, DI, adi, dup, obsCont, obsFisco, procRef and deduc also keep a single accessor that gives the
// first item. Signature, in NFe and in protNFe, is looked up in the XML-signature namespace.
// IPI under imposto is TXMLTIpi (the tax group); IPI under impostoDevol is TXMLIPI (the returned IPI).
// The choice groups (ICMS00 ... ICMSSN900, PISAliq ... PISOutr, IPITrib/IPINT) are all readable: the one
// that the document carries exists(), the others read as empty.

#include "xml_binding/nfe_v310/procNFe_v310.generated.h"
