#pragma once

// The dictionary of the MDF-e TX2 fields: which element of the national layout 3.00 each numbered field fills,
// and where each section of the text places its element. Internal to the fiscal kit (Tx2MDFe.cpp); the rows
// are in Tx2MDFeCampos.cpp.

namespace korva::fiscal::internal {

// One row. A section row (`campo` null) places the element of the section `secao` (its word after "incluir",
// compared without case): `caminho` relative to the element of the section `pai` it is opened in, or to infMDFe
// when `pai` is null; `unico` reuses the element when it exists, else each section makes its own. A field row:
// in the section `secao` ("" the header between incluirenviMDFe and salvarenviMDFe), the field `campo` (compared
// without case) fills `caminho` relative to the section's element ("@x" an attribute, "" the section's element
// itself). `tipo` is the value type of Tx2Comum.h. Rows are in the order of the layout: an element goes among
// its siblings by the first row that made it.
struct CampoMDFe
{
    const char *secao;
    const char *campo;
    const char *caminho;
    const char *tipo = "";
    const char *pai = nullptr;
    bool unico = false;
};

extern const CampoMDFe kCamposMDFe[];
extern const int kQuantidadeCamposMDFe;

// Fields and sections of the older layouts that 3.00 has no place for (paper CT and NF carried, their counts):
// a value in one of them is refused as outside the layout, an empty value is ignored.
extern const char *const kCamposForaDoLeiauteMDFe[];
extern const int kQuantidadeCamposForaDoLeiauteMDFe;
extern const char *const kSecoesForaDoLeiauteMDFe[];
extern const int kQuantidadeSecoesForaDoLeiauteMDFe;

} // namespace korva::fiscal::internal
