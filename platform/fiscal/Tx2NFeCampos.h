#pragma once

// The dictionary of the NF-e TX2 fields: which element of the national layout each field id fills.
// Internal to the fiscal kit (Tx2NFe.cpp); the rows are in Tx2NFeCampos.cpp.

#include <cstdint>

namespace korva::fiscal::internal {

// Which layouts carry a row.
enum Leiautes : std::uint8_t { L310 = 1, L400 = 2, Ambos = L310 | L400 };

// One row: in the block `contexto` ("" the document, "ITEM" an item, a part's name in upper case, "FAT" / "DUP"
// the charge), the field `campo` (compared without case) fills the element `caminho`, relative to the block's
// element; a path beginning with "/" is relative to infNFe; "@x" is an attribute; "*" is the tax group chosen by
// the item's situation (ICMS00, PISAliq, IPITrib...). `tipo` is what the layout accepts:
//   "T:min:max"      text of min to max characters;
//   "N:min:max"      min to max digits;
//   "D:i:dmin:dmax"  decimal with at most i integer digits, no leading zero, and no decimals or dmin to dmax;
//                    "D:i:dmin:dmax:1" the same, above zero only;
//   "H"              date and time with its zone (AAAA-MM-DDThh:mm:ss-03:00); "A" date (AAAA-MM-DD);
//   "U"              state abbreviation; "G" GTIN ("SEM GTIN", 8, 12, 13 or 14 digits, or empty);
//   "B"              Base64 of 20 bytes; "P" vehicle plate.
// A part row (`campo` empty) places the part's own element: `contexto` is the part, `caminho` its place in the
// enclosing block; `unico` reuses the element when it exists.
// Rows are in the order of the layout: an element goes among its siblings by the first row below it.
struct CampoTx2
{
    const char *contexto;
    const char *campo;
    const char *caminho;
    const char *tipo;
    Leiautes leiautes = Ambos;
    bool unico = false;
};

// The children of a tax group, in the layout's order, by layout.
struct GrupoTributo
{
    const char *grupo;      // "ICMS00", "PISAliq", ...
    const char *filhos;     // children separated by blanks
    Leiautes leiautes = Ambos;
};

extern const CampoTx2 kCamposNFe[];
extern const int kQuantidadeCamposNFe;
extern const GrupoTributo kGruposTributo[];
extern const int kQuantidadeGruposTributo;

// Field ids of the layouts this kit does not write (2.00 names, instruction fields): a value in one of them is refused
// as outside the layout, an empty value is ignored.
extern const char *const kCamposForaDoLeiaute[];
extern const int kQuantidadeCamposForaDoLeiaute;

// Instruction lines that are not XML (e-mail, printer, mode): honoured by the component, never converted.
extern const char *const kInstrucoesTx2[];
extern const int kQuantidadeInstrucoesTx2;

} // namespace korva::fiscal::internal
