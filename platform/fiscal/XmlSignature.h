#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace korva::fiscal {

class Certificate;

// Why a document could not be signed, in Portuguese.
class AssinaturaError : public core::Error
{
public:
    using core::Error::Error;
};

// Signs the element whose Id attribute is `id` with the certificate's key, as the national fiscal documents
// require: an enveloped XML-DSig signature appended as the last child of that element's parent, one
// reference to "#<id>" with the enveloped-signature and inclusive canonical XML transforms, SHA-1 digest,
// RSA-SHA1 signature and the certificate in KeyInfo/X509Data. Returns the whole document in UTF-8 with its
// XML declaration. Throws AssinaturaError when the text is not XML, no element or more than one carries the
// Id, or the key cannot sign.
QByteArray AssinarXml(const QByteArray &xml, const QString &id, const Certificate &certificate);

// Signs every document of a batch given as elements one after the other (NFe NFe ...): in each, its child
// `elemento` (infNFe) by its Id, as AssinarXml does. Returns each signed element serialised on its own, in order.
// Throws AssinaturaError when the text is not XML, a document lacks the element or its Id, or the key cannot sign.
std::vector<QByteArray> AssinarLote(const QByteArray &elementos, const char *elemento, const Certificate &certificate);

// The outcome of checking a document's signature.
struct VerificacaoAssinatura
{
    enum class Resultado {
        Valida,      // the signature verifies and its certificate chains to a trusted one
        Ausente,     // the signed element's parent has no Signature
        Invalida,    // the digest or the signature value does not match, or the certificate is not trusted
        ForaDoPadrao // more than one reference, a reference to another element, or an unreadable Signature
    };
    Resultado resultado = Resultado::Ausente;
    QString motivo; // Portuguese, empty when valid
};

// Checks the signature of the element named `elemento` (its local name, the first one in document order)
// that carries an Id: the Signature must be its parent's child and refer to that Id only, and its X509
// certificate must chain to one of the PEM certificates in `confiaveisPem`. Never throws for a bad document:
// text that is not XML gives ForaDoPadrao.
VerificacaoAssinatura VerificarAssinatura(const QByteArray &xml, const QString &elemento, const QByteArray &confiaveisPem);

// The same check for every element named `elemento` of the text, in document order (a batch of documents).
std::vector<VerificacaoAssinatura> VerificarAssinaturas(const QByteArray &xml, const QString &elemento, const QByteArray &confiaveisPem);

} // namespace korva::fiscal
