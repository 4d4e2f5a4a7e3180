#pragma once

// Typed views of a processed NF-e of layout 4.00 (nfeProc), generated from procNFe_v400.table.
//
//   korva::xml::Document document = korva::xml::Document::parse(bytes);
//   procNFe_v400::IXMLTNfeProc proc = procNFe_v400::BindNfeProc(document);
//   procNFe_v400::IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
//   for (procNFe_v400::IXMLDet det : infNFe.Get_det())
//       ... det.Get_prod().Get_cProd() ...
//   for (procNFe_v400::IXMLDup dup : infNFe.Get_cobr().Get_dupList())
//       ... dup.Get_nDup(), dup.Get_dVenc(), dup.Get_vDup() ...
//
// Values are the document's texts, unchanged (numbers keep their '.' and their decimals). Groups that the
// layout repeats are lists (det, NFref, vol, ...); dup, detPag, autXML, DI, adi, obsCont, obsFisco, procRef
// and deduc also keep a single accessor that gives the first item. Signature, in NFe and in protNFe, is
// looked up in the XML-signature namespace; its value is the own text of Get_SignatureValue().
// The choice groups (ICMS00 ... ICMSSN900, PISAliq ... PISOutr, IPITrib/IPINT) are all readable: the one
// that the document carries exists(), the others read as empty.

#include "xml_binding/nfe_v400/procNFe_v400.generated.h"
