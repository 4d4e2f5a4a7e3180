#pragma once

#include "xml_import/core/PesquisasImportacao.h"

#include <QDate>
#include <QString>

namespace korva::dataset {
class DataSet;
}

namespace korva::xml_import {

class ImportacaoXml;

// --- The side boxes of the header -----------------------------------------------------------------------------

// Which side boxes the confirmed category shows, from the model's category flags: the bulletins (with the
// financial-rule choice when the new return rule applies on the entry date), the expense contract, the
// purchase orders (NF-e only) or the cattle orders, which hide the others.
struct PaineisCategoria
{
    bool boletim = false, regraFinanceira = false, contrato = false, ordemCompra = false, ordemCompraAnimais = false;
};
PaineisCategoria paineisCategoria(const ImportacaoXml &modelo, const QDate &dataEntrada);

// What a newly confirmed category starts from: the chosen purchase orders (and their list text), bulletins
// and cattle orders emptied.
void limpaDadosCategoria(ImportacaoXml &modelo);

// Asks "Confirma exclusão do registro selecionado?" and deletes the table's current row on Yes. Returns
// whether one was deleted; an empty table asks nothing.
bool excluiLinhaConfirmada(korva::dataset::DataSet &tabela);

// --- Return bulletins (RxMemoryBO) ------------------------------------------------------------------------------

// The customer that stands for the document's partner (its entity), whose bulletins may be chosen.
struct ClienteBoletim
{
    double codigo = 0;
    QString cnpj;
};

// The partner's customer row; without one the warning "Cliente não encontrado! " and false (the customer
// emptied).
bool buscaClienteBoletim(const ImportacaoXml &modelo, ClienteBoletim &cliente);

// The company's open bulletins (not yet in an entry invoice, not refused) of the customer or of the
// customers whose head office is its CNPJ; the first column, "Número", is the choice.
Pesquisa pesquisaBoletins(const ImportacaoXml &modelo, const ClienteBoletim &cliente);

// Appends the chosen bulletin (its number as text; empty: cancelled, nothing happens) with its date, sales
// order, physical return, the first outgoing invoice of its order and the kind of return. A bulletin without
// items (or refused) gives the warning "Não foram encontrados itens para este B.O. selecionado ! Favor
// verificar este B.O. " and nothing is added. The same bulletin may be added twice.
bool adicionaBoletim(ImportacaoXml &modelo, const QString &boletim);

// --- Cattle purchase orders (RxMemoryOcAnimais) -----------------------------------------------------------------

// The cattle purchase orders of a value above 0 with their farmer and farm, newest first; the first column,
// "Número", is the choice; the search starts on "Pecuarista".
Pesquisa pesquisaOrdensGado();

// Appends the chosen order (its number as text) with its farmer, farm and value; an empty choice or an
// order that is not found adds nothing. The same order may be added twice.
bool adicionaOrdemGado(ImportacaoXml &modelo, const QString &ordem);

// --- The operation-code rule of an NF-e row ----------------------------------------------------------------------

// ExisteRegraNFE for the current grid row of an NF-e: its supplier CFOP begins with 5, 6 or 7 (the plant's
// CFOP then begins with 1, 2 or 3, see prefixoRegraCfopNFe). A CT-e leaves it as it was.
void montaRegraCFOP(ImportacaoXml &modelo);

// The check of a typed plant's CFOP of the current row (after loading only; an empty code passes): it must be
// one of the natures the row's look-up offers. Otherwise the scope check raises its error when the first
// digit does not fit the operation, else the warning "CFOP Inválido, ou não cadastrado!" and false.
bool validaCfopPara(ImportacaoXml &modelo, const QString &codigo, const QString &categoria);

} // namespace korva::xml_import
