#pragma once

// Typed views of a processed CT-e of layout 1.04 (cteProc), generated from procCTe_v104.table.
//
//   korva::xml::Document document = korva::xml::Document::parse(bytes);
//   procCTe_v104::IXMLCteProc proc = procCTe_v104::BindCteProc(document);
//   procCTe_v104::IXMLInfCte infCte = proc.Get_CTe().Get_infCte();
//   for (procCTe_v104::IXMLInfNFe nfe : infCte.Get_rem().Get_infNFe())
//       ... nfe.Get_chave() ...
//   infCte.Get_ide().Get_toma03().Set_toma("3");   // creates toma03 (and toma) when the document lacks them
//
// Values are the document's texts, unchanged. The transported documents (infNF, infNFe, infOutros) are
// lists of the sender rem; pass, Comp, contQt, lacContQt, infQ, seg, peri, veicNovos, idDocAnt,
// idDocAntPap, idDocAntEle, dup and compComp are lists, docAnt is itself the list of its emiDocAnt;
// ObsCont and ObsFisco also keep a single accessor that gives the first item. TImp serves both the ICMS
// of imp and the ICMSComp of a complemented CT-e's impComp; its seven groups are all readable and the one
// that the document carries exists(). The content of infModal has no typed view (node operations).
// Signature, in CTe and in protCTe, is looked up in the XML-signature namespace.

#include "xml_binding/cte_v104/procCTe_v104.generated.h"
