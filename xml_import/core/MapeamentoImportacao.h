#pragma once

#include "platform/db/Params.h"
#include "platform/xml/XmlNode.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korva::entry_invoice {
class ComandosNota;
}

namespace korva::xml_import {

class ImportacaoXml;

// --- The item tax-group readers -----------------------------------------------------------------------------
// Each reader takes the first sub-group present (its CST, or CSOSN, has text) in a fixed order and copies
// the document's own texts; what the chosen sub-group does not name stays empty. They read only.

struct ImpostoIcms
{
    QString CST; // NF-e: origin digit + CST, or the CSOSN alone; CT-e: the document's two digits
    QString AliquotaICMS, BaseICMS, ValorICMS, AliquotaICMSST, BaseICMSST, ValorICMSST, AliquotaICMSReducao, AliquotaICMSReducaoST;
};
struct ImpostoIpi
{
    QString CST, AliquotaIPI, BaseIPI, ValorIPI;
};
struct ImpostoPisCofins
{
    QString CST, Aliquota, Base, Valor;
};

// `icms`: the ICMS group beneath an NF-e item's imposto.
ImpostoIcms retornaIcmsItemNFe(const xml::Node &icms);
// `imp`: the CT-e's imp group (the reader goes down to its ICMS group).
ImpostoIcms retornaIcmsCTe(const xml::Node &imp);
ImpostoIpi retornaIpiItemNFe(const xml::Node &ipi);
ImpostoPisCofins retornaPisItemNFe(const xml::Node &pis);
ImpostoPisCofins retornaCofinsItemNFe(const xml::Node &cofins);

// The IPI situation as the IPI mapping keys it: every "." removed, left-filled with "0" to three characters.
QString chaveSituacaoIpi(const QString &cst);

// --- The mapping grid ---------------------------------------------------------------------------------------

// What the grid build reads of the window besides the model: the category as typed and the entry date.
struct EntradaMapeamento
{
    QString categoria;  // the entry category's key as typed
    QDate dataEntrada;  // "Data Entrada"
};

// Fills the mapping grid (RxMemoryData) once per window: nothing while old_Categoria is set or the category is
// not above 0. An NF-e gives one row per det, mapped by the supplier's product code and the issuer's CNPJ; a
// CT-e one "FRETE" row, mapped by the category's freight parameter. The PARA codes come from the category's
// DE-PARA tables, or from the entry-tax rules while vImpostoEntradaAutomatico is on (a missing rule raises the
// rule's message and stops the build; rows already built stay). The remembered mappings are read with a fixed
// number of statements per build, whatever the number of items.
void buscaDeParaCategoria(ImportacaoXml &modelo, const EntradaMapeamento &entrada);
// Statements the last build issued (the remembered mappings, the materials and the rules), and the texts with
// their bound values of those it ran itself (the rule lookups run inside the rules' routines).
int consultasUltimaMontagem();
struct InstrucaoMontagem
{
    QString sql;
    db::Params parametros;
};
const std::vector<InstrucaoMontagem> &instrucoesUltimaMontagem();

// The automatic entry-tax switch for the entry date: on when the configuration has a start date and the entry
// day is not before it.
bool impostoEntradaAutomatico(const QDate &dataEntrada);

// --- Product, unit and material data of a row -----------------------------------------------------------------

// The change of the current row's ProdutoPara: the material's name, stock unit, the unit the supplier's
// quantity is taken in, the factor, warehouse and direct application; an unavailable material is removed
// from the row without a message. Posts the row.
void rxmDataProdutoChange(ImportacaoXml &modelo);
// Refreshes the material data of every mapped row (the current row stays current). A material that is not
// available, or not a product of the current return bulletin while the category asks for one, is reported
// ("Material não existe ou está bloqueado!", raised during the multi-CT-e batch) and cleared from its row;
// the other rows are still refreshed. A row keeps its warehouse unless the material's belongs to the company.
void atualizaDadosMateriais(ImportacaoXml &modelo);
// The factor of the material's conversion to `unidade` (upper-cased) into the current row, which recomputes
// the quantities; nothing when there is none.
void AtualizaFatorConversao(ImportacaoXml &modelo, const QString &codigoMaterial, const QString &unidadeDANFE);
// The recalculation of a factor change: QuantidadeCompra = ProdutoQtde, QuantidadeConvertida = factor ×
// ProdutoQtde to three decimals, halves to even. Posts the row.
void recalculaQuantidades(ImportacaoXml &modelo);
// Raises "Unidade de Medida informada não existe! Por Favor verifique!" for a unit (upper-cased) that
// KORVA_MAT.UNIDADE_MEDIDA does not hold.
void validaUnidadeMedida(const QString &unidade);
// Whether the unit may be stored in the current row's UnidadeMaterial (a conversion of the row's material);
// otherwise the message is shown and false returned.
bool validaUnidadeMaterial(const ImportacaoXml &modelo, const QString &unidade);
// The check of a material code stored in ProdutoPara: the material's direct application (0 for a code no
// material has) goes into the row; returns whether the "Aplicação Direta" column is editable (the flag is 0).
// A code that is not a number raises the conversion error.
bool aplicacaoDiretaProduto(ImportacaoXml &modelo, const QString &codigo);
// The check of a remittance invoice number typed in NotaRemessa (at any time): an empty number clears
// SequencialNotaSaida; otherwise the supplier's (codigo_fornecedor) outgoing remittance of that number that
// holds the row's material gives its key; none: "Nota Remessa inválido ou não localizada." is shown, the key
// cleared and false returned.
bool validaNotaRemessa(ImportacaoXml &modelo, const QVariant &nota);
// calcula_qtd 0: the material's purchase factor for the unit × produtoQtde; otherwise qtdeConvertida.
double retornaQtd(const ImportacaoXml &modelo, double codigoMaterial, double produtoQtde, double qtdeConvertida, const QString &unidade);

// --- PARA field checks of the grid (run once loading is complete, Confere) ----------------------------------

// A refused entry: the message was shown and the field keeps its former value.
// The % reduction needs ICMS situation 020 or 070; refused entries clear ReducaoIcms.
bool validaReducaoIcms(ImportacaoXml &modelo, const QVariant &reducao);
bool validaIcmsPara(const ImportacaoXml &modelo, const QString &codigo);
bool validaIpiPara(const ImportacaoXml &modelo, const QString &codigo);
// Also puts the situation's default rates in the row (and the net value as base where the base is 0).
bool validaCofinsPara(ImportacaoXml &modelo, const QString &codigo);
// After a change of IpiPara: whether the IPI rate stays editable (a CT-e with a taxed situation); a CT-e with
// another situation has its rate set to 0.
bool aliquotaIpiEditavel(ImportacaoXml &modelo, const QString &codigo);
// After a change of IcmsPara / CofinsPara: whether the rate columns stay editable (same rule on the ICMS and
// PIS/COFINS situation tables; permiteAlterarAliqPISCOFINS keeps PIS/COFINS open).
bool aliquotaIcmsEditavel(ImportacaoXml &modelo, const QString &codigo);
bool aliquotasPisCofinsEditaveis(ImportacaoXml &modelo, const QString &codigo);
// The defaults of a new row: the five rates at 0.
void novaLinhaMapeamento(ImportacaoXml &modelo);

// --- What the import remembers --------------------------------------------------------------------------------

// Writes the mapping memory of the grid in one transaction: per row the supplier's product code of the
// material (KORVA_MAT.MATERIAL_FORNECEDOR, by the issuer's supplier), the supplier unit's factor
// (KORVA_MAT.CONVERSAO_UNIDADE, the default unit's never changed) and, for rows not grouped, the category's
// CFOP, ICMS, IPI and PIS/COFINS mappings (the latest wins). Rows without a material write no material memory.
void gravaMemoriaMapeamento(ImportacaoXml &modelo, double categoria);
// The same inside the caller's transaction, each statement through `comandos` (the import's save).
void gravaMemoriaMapeamento(ImportacaoXml &modelo, double categoria, entry_invoice::ComandosNota &comandos);

// The freight item's values as the invoice writer bound them.
struct ItemFreteGravado
{
    QString CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS;
    QVariant ALIQUOTA_ICMS_NFE, ALIQUOTA_IPI_NFE, ALIQUOTA_PIS, ALIQUOTA_COFINS;
};
// Remembers how the CT-e's freight item was mapped: one KORVA_MAT.PARAMETRO_IMPORT_XML_CTE row per category
// and (upper-cased) description, written when none exists yet. Returns whether a row was written. Runs in the
// caller's transaction.
bool gravaParametrosCte(double categoria, const QString &produtoDescricao, const ItemFreteGravado &item);

} // namespace korva::xml_import
