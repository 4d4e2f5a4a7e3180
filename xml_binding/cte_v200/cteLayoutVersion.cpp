/*
 * Resolves a processed CT-e's layout version through the typed views.
 */
#include "xml_binding/cte_v200/cteLayoutVersion.h"

#include "xml_binding/cte_v200/procCTe_v200.generated.h"

namespace procCTe_v200 {

QString CteLayoutVersion(const korva::xml::Document &document)
{
    const IXMLCteProc proc = BindCteProc(document);
    // Tests presence, not content: an empty versao here still wins over infCte's.
    if (proc.hasAttribute("versao"))
        return proc.Get_versao();
    return proc.Get_CTe().Get_infCte().Get_versao();
}

} // namespace procCTe_v200
