#pragma once

#include <QDate>
#include <QString>

namespace korva::xml_import {

class ImportacaoXml;

// --- Related documents ----------------------------------------------------------------------------------------

// Writes the documents the imported document refers to (RxMemoryDocRelacionados) as related documents of the
// entry invoice `nota`, in the caller's transaction, when the category relates documents
// (`relacionarDocumentos` = 1). A row with an access key is looked up among the company's electronic
// documents ("E" entry or "S" outgoing, model "NFE"; "I" when none); a paper or producer invoice (model 1/01
// or 4/04) among the producer invoices by date, kind, number, series and, when the row carries one, value ("R";
// else "I" with its number, series and date). A row of neither kind says nothing of a document and is not
// written. When any key was found, the invoice's TIPO_DOCUMENTOS_RELACIONADOS takes "NE" or "NS" of the last
// key found. Returns how many rows were written.
int gravaDocumentosRelacionados(ImportacaoXml &modelo, double nota, int relacionarDocumentos);

// How a referenced document is drawn (CT-e only; an NF-e draws every row normally).
struct CorDocumentoReferenciado
{
    enum class Cor { Normal, Vermelho, Azul } cor = Cor::Normal;
    QString aviso;      // the text of the panel shown (empty: none)
    bool saida = false; // the panel of outgoing documents (pnlDocRefNaoEncontradoSaida)
};
CorDocumentoReferenciado corDocumentoReferenciado(bool ehCTe, int notaNaoEncontrada, const QString &tipoDoc, const QString &situacao);

// --- Titles, panels and checks ----------------------------------------------------------------------------------

// The financial-rule choice of return bulletins applies: the configuration's INICIO_NOVA_DEV_FINANCEIRA is
// set and the entry date is on or after it.
bool usaNovaDevolucaoFinanceira(const QDate &dataEntrada);

// Whether a return bulletin of the invoice belongs to a sales order charged by card (charge kind "CT").
bool boletimPedidoCartao(double nota);

// Whether one of the bulletins listed in the window (RxMemoryBO) belongs to a sales order charged by card: the
// financial rule of such an invoice is "Reembolso" and the window fixes its choice on it.
bool boletinsListadosCartao(const ImportacaoXml &modelo);

// --- Automatic cost rows of the save ----------------------------------------------------------------------------

// The multi-CT-e batch's row (only while vImportacaoMultiCTe is set): the first item's value to the cent, on the
// batch's account and cost object. The table is left unfiltered.
void distribuiCustoMultiCTe(ImportacaoXml &modelo);

// The freight category's rows (only when the category's FRETE is 1), all on the first item, of the items' net
// total: with OBTER_CONTA_DOC_REFERENCIADO, one row per item of the referenced entry invoice (the current
// referenced document, when it is an entry invoice) on its material's stock account, valued by the item's share
// of that invoice (the last item taking what the others leave); otherwise one row on the category's
// EMPENHO_FRETE (0 without one). OBJETO_CUSTO_FRETE, when set, is every row's cost object.
void distribuiCustoFrete(ImportacaoXml &modelo);

} // namespace korva::xml_import
