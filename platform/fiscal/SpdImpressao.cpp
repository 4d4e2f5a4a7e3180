// The printed CT-e and MDF-e of the components (DACTE, DAMDFE): drawn by the renderers installed into the kit's
// table (DocumentosAuxiliares.h), written to a file or sent to a print queue.
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SpdComponents.h"

namespace korva::fiscal {

void TspdCTe::ExportarDACTEParaPDF(const QString &xml, const QString &, const QString &arquivo, int formato)
{
    exportarDocumento(DocumentoAuxiliar::Dacte, xml, opcoesDocumento(xml.toUtf8()), formato, arquivo);
}

void TspdCTe::ImprimirDACTE(const QString &xml, const QString &, const QString &impressora)
{
    imprimirDocumento(DocumentoAuxiliar::Dacte, xml, opcoesDocumento(xml.toUtf8()), impressora);
}

void TspdMDFe::ExportarMDFe(const QString &xml, const QString &, int tipo, const QString &arquivo)
{
    exportarDocumento(DocumentoAuxiliar::Damdfe, xml, opcoesDocumento(xml.toUtf8()), tipo, arquivo);
}

void TspdMDFe::ImprimirMDFe(const QString &xml, const QString &, const QString &impressora)
{
    imprimirDocumento(DocumentoAuxiliar::Damdfe, xml, opcoesDocumento(xml.toUtf8()), impressora);
}

} // namespace korva::fiscal
