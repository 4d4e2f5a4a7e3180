#pragma once

// Typed views of a processed CT-e of layout 2.00 (cteProc), generated from procCTe_v200.table; CT-e of
// layouts 3.00 and 4.00 (same namespace) are read through them too.
//
//   korva::xml::Document document = korva::xml::Document::parse(bytes);
//   procCTe_v200::IXMLCteProc proc = procCTe_v200::BindCteProc(document);
//   procCTe_v200::IXMLInfCte infCte = proc.Get_CTe().Get_infCte();
//   for (procCTe_v200::IXMLInfNFe nfe : infCte.Get_infCTeNorm().Get_infDoc().Get_infNFe())
//       ... nfe.Get_chave() ...
//   for (procCTe_v200::IXMLDup dup : infCte.Get_infCTeNorm().Get_cobr().Get_dup())
//       ... dup.Get_nDup(), dup.Get_dVenc(), dup.Get_vDup() ...
//
// Values are the document's texts, unchanged. Groups that the layout repeats are lists (pass, Comp, infQ,
// infNF, infNFe, infOutros, infUnidTransp, infUnidCarga, their seals, seg, peri, veicNovos, idDocAnt,
// idDocAntPap, idDocAntEle, dup; docAnt is itself the list of its emiDocAnt); ObsCont, ObsFisco, autXML
// and infCteComp (repeated from layout 4.00 on) also keep a single accessor that gives the first item.
// The seven ICMS groups are all readable; the one that the document carries exists(). Signature, in CTe
// and in protCTe, is looked up in the XML-signature namespace.
//
// Elements that layout 2.00 does not name (toma3 of layouts 3.00 and 4.00, chCTe of their infCteComp,
// the modal content of infModal, ...) are reached through the node operations, which never change the
// document: node.child("chCTe") is an absent view when there is none (exists() false, texts ""),
// node.childText("chCTe") its text, korva::xml::NodeCollection(node, "chCTe") every such child.

#include "xml_binding/cte_v200/procCTe_v200.generated.h"
#include "xml_binding/cte_v200/cteLayoutVersion.h"
