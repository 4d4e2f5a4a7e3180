#pragma once

#include "platform/xml/XmlNode.h"

#include <QStringView>

#include <cstddef>

namespace korva::xml_import {

// What the import accepts of a received document before it reads anything of it: no document type (and so
// no entity of one), no entity reference, no XInclude mark, and every decimal field of the NF-e or CT-e
// written as its layout's decimal type allows (digits, at most the type's integer and decimal places, a
// point only before decimals, no sign: "NaN", "1e308" or "-5" are no amounts), and no text field longer than its
// layout's maximum (an infCpl of 6,000 characters where the layout takes 5,000), and no binary field (the
// technician's hashCSRT) that is not Base64 or hex of the octets its layout takes. `documento` is the NFe or CTe
// element (the processed document's or the root). Raises ErroDocumentoXml naming the field.
void verificaDocumentoRecebido(const xml::Node &documento);

namespace internal {

// A decimal type of the layouts and the places its pattern allows.
struct TipoDecimal
{
    const char *nome;
    int inteiros;
    int decimais;
    bool sinal;
};
// A decimal field: its path from the NFe or CTe element ("NFe/infNFe/total/ICMSTot/vNF") and its type.
struct CampoDecimal
{
    const char *caminho;
    int tipo;
};
extern const TipoDecimal TiposDecimais[];
extern const CampoDecimal CamposDecimais[];
extern const std::size_t QuantidadeCamposDecimais;
// A text field of the layout with the most characters its type takes.
struct CampoTexto
{
    const char *caminho;
    int maximo;
};
extern const CampoTexto CamposTextos[];
extern const std::size_t QuantidadeCamposTextos;
// A binary field of the layout (the technician's hashCSRT): its octets, written in Base64 or in hex, at least
// and at most as many as its type takes. The layouts count a binary field's length in octets, not in the
// characters of its text (20 octets are 28 Base64 characters).
struct CampoBinario
{
    const char *caminho;
    bool base64;
    int minimo;
    int maximo;
};
extern const CampoBinario CamposBinarios[];
extern const std::size_t QuantidadeCamposBinarios;

// Whether the text is a number of the type (surrounding blanks allowed).
bool decimalDoTipo(QStringView texto, const TipoDecimal &tipo);
// The type of the field at that path, nullptr for a path that is no decimal field.
const TipoDecimal *tipoDoCampo(const QString &caminho);
// The most characters of the text field at that path; 0 for a path that is no text field with a maximum.
int maximoDoCampo(const QString &caminho);
// The binary field at that path, nullptr for a path that is no binary field.
const CampoBinario *binarioDoCampo(const QString &caminho);
// The octets a binary text stands for (blanks between its characters allowed, as the schemas allow them in
// Base64), -1 when the text is not Base64 (with its "=" padding) or hex.
int octetosBinario(QStringView texto, bool base64);

} // namespace internal

} // namespace korva::xml_import
