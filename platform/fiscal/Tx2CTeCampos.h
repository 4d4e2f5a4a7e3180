#pragma once

// The component's numbered dictionary of the CT-e TX2: the sections and the element of the national layout each
// field fills. Internal to the fiscal kit (Tx2CTe.cpp); the rows are in Tx2CTeCampos.cpp.

#include <cstdint>

namespace korva::fiscal::internal {

// Which layouts place a field. `CNenhum`: the console writes it but neither layout has a place for it (it is
// left out); `CAntigo`: a field of the old layout only (refused when it has a value).
enum LeiautesCTe : std::uint8_t { CAntigo = 0, C300 = 1, C400 = 2, CAmbos = C300 | C400, I300 = 4, I400 = 8, CNenhum = I300 | I400 };

// A section: its opening and closing lines (literal, case-sensitive), the section it opens in ("" the text's top
// level, after the main section) and the element it fills, relative to infCte or to the enclosing section's
// element: every segment but the last is reused when present, the last is a new element for each block. The
// main section's element is infCte itself (empty path).
struct SecaoTx2CTe
{
    const char *abertura;
    const char *fechamento;
    const char *dentroDe;
    const char *caminho;
};

// A field: in the section of that opening line, the field `campo` (compared without case) fills `caminho`,
// relative to the section's element ("@x" an attribute), in the layouts `leiautes`.
struct CampoTx2CTe
{
    const char *secao;
    const char *campo;
    const char *caminho;
    LeiautesCTe leiautes;
};

extern const SecaoTx2CTe kSecoesCTe[];
extern const int kQuantidadeSecoesCTe;
extern const CampoTx2CTe kCamposCTe[];
extern const int kQuantidadeCamposCTe;
// What the layout accepts in the elements of that name (the type codes of Tx2Comum.h): codes, keys, dates and values.
struct TipoCTe
{
    const char *elemento;
    const char *tipo;
};
extern const TipoCTe kTiposCTe[];
extern const int kQuantidadeTiposCTe;

// Every element path below infCte in the layout's order (4.00, with the 3.00 elements where 3.00 has them): the
// order children are written in.
extern const char *const kOrdemCTe[];
extern const int kQuantidadeOrdemCTe;

} // namespace korva::fiscal::internal
