#pragma once

// The raw sides' NFe documents with plain libxml2 and xmlsec, written without the project's code: a converted
// document's elements kept as plain data (what a hand-written builder holds), the NFe built node by node from them,
// its infNFe signed with the libxmlsec1 C API in its own tree, and serialised.
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <xmlsec/keys.h>

#include <string>
#include <utility>
#include <vector>

namespace bench_bruto {

// An element of a converted document: its name, text, attributes and children.
struct NoXml
{
    std::string nome, texto;
    std::vector<std::pair<std::string, std::string>> atributos;
    std::vector<NoXml> filhos;
};

// The infNFe of every NFe of `lote`, a text "<lote>NFe...NFe</lote>", as plain data, in order.
std::vector<NoXml> documentosDoLote(const std::string &lote);

// The NFe of `infNFe` built with libxml2 and its infNFe signed as the national layout asks (enveloped, inclusive
// C14N, RSA-SHA1, one reference to "#<Id>" with the enveloped and C14N transforms, SHA-1, the certificate in
// KeyInfo), serialised. With `certificado` (the signer's, DER in base64) the chain's other certificates that xmlsec
// wrote are left out, as the layout takes the signer's alone. With `esquema` (the NF-e's national schema, parsed
// by libxml2) the signed tree is validated by it before it is serialised. Throws std::runtime_error when the
// signature fails or the schema refuses the document.
std::string nfeAssinada(const NoXml &infNFe, xmlSecKeyPtr chave, const std::string &certificado = {}, xmlSchemaPtr esquema = nullptr);

} // namespace bench_bruto
