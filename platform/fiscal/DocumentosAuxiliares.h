#pragma once

#include "platform/core/Errors.h"
#include "platform/fiscal/SpdComponents.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace korva::fiscal {

// The printed documents of the fiscal kit (DANFE, DANFCE, DACTE, DAMDFE). The kit does not draw them itself:
// a renderer per kind, installed by the layer that draws them (platform/fiscal_print,
// fiscalprint::instalaDocumentosAuxiliares), turns the authorised XML into the PDF's bytes, and one printer
// function sends a PDF to a print queue. The components' Exportar* and Imprimir* members call them.

enum class DocumentoAuxiliar { Danfe, Danfce, Dacte, Damdfe };

// "DANFE", "DANFCE", "DACTE", "DAMDFE".
QString NomeDocumentoAuxiliar(DocumentoAuxiliar tipo);

// A document that cannot be rendered, exported or printed; what() is the Portuguese message.
class DocumentoAuxiliarError : public core::Error
{
public:
    using core::Error::Error;
};

// What the component knows besides the XML.
struct OpcoesDocumentoAuxiliar
{
    TPrintSettings impressao; // the issuer's logo
    // A picture of the issuer's logo in place of the settings' file (the company's logo read from the database).
    QImage logotipo;
    // Lines printed as a stamp over the items in place of the document's marks (a conference copy:
    // "Documento", "para", "Conferência").
    QStringList carimbo;
    // A cancellation of the document is registered (its processed event is known to the kit).
    bool cancelado = false;
    // NFC-e / MDF-e: the consultation addresses from the kit's settings, used when the XML carries none
    // (the QR code's address and the address printed for a consultation by key).
    QString urlQrCode;
    QString urlConsulta;
};

// From the authorised XML (the processed document, or the signed one) to the PDF's bytes; throws
// DocumentoAuxiliarError (or another core::Error) with a Portuguese message when the XML cannot be printed.
using RenderizadorDocumento = std::function<QByteArray(const QByteArray &xml, const OpcoesDocumentoAuxiliar &opcoes)>;
// Sends a PDF as a job to the named print queue (empty: the default one); throws core::Error in Portuguese.
using ImpressoraPdf = std::function<void(const QByteArray &pdf, const QString &impressora, const QString &titulo)>;

// Puts a renderer (an empty function removes it) or the printer in place.
void instalaRenderizador(DocumentoAuxiliar tipo, RenderizadorDocumento renderizador);
void instalaImpressoraPdf(ImpressoraPdf impressora);

// The PDF of a document; a kind with no renderer installed raises DocumentoAuxiliarError.
QByteArray renderizaDocumentoAuxiliar(DocumentoAuxiliar tipo, const QByteArray &xml, const OpcoesDocumentoAuxiliar &opcoes);
// Sends a PDF to a queue; with no printer installed raises DocumentoAuxiliarError.
void imprimePdfDocumento(const QByteArray &pdf, const QString &impressora, const QString &titulo);
// Writes a PDF to `arquivo`, aside first and then moved into place, so that a failure leaves what the file held.
void gravaPdfDocumento(const QByteArray &pdf, const QString &arquivo);

} // namespace korva::fiscal
