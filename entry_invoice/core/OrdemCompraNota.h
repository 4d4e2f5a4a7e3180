#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The purchase orders an entry invoice settles: the check of a new link and the category's issue-date
// rule.

// The invoice as the link check reads it.
struct NotaVinculoOrdem
{
    double sequencial = 0;
    QString cgcFornecedor, cgcMatriz; // the partner's tax number and its head office's
    QDate dataEmissao;
    QVariant sequencialCategoria;
    bool permiteVariasOrdens = false; // PERMITE_VARIAS_ORDENS_COMPRA of the invoice parameters
};

// The order a link takes.
struct OrdemVinculada
{
    int ano = 0, numero = 0;
    QVariant codigoEmpenho;
    QString prazoPagamento; // at most 40 characters
    QDate dataEmissao;
};

struct ResultadoVinculoOrdem
{
    std::optional<OrdemVinculada> ordem; // found (taken into the link even when a later rule refuses)
    QString recusa;                      // the message of a refusal; empty when the link may be written
    bool aborta = false;                 // refused (with or without a message)
};

// The tax number whose supplier group the orders must belong to: the head office's when the invoice has
// one, otherwise the partner's.
QString chaveGrupoOrdem(const NotaVinculoOrdem &nota);
// The category asks that no linked order be issued after the invoice (VALIDAR_EMISSAO_ORDEM_COMPRA 1).
bool validarEmissaoCompra(db::Connection &c, const QVariant &sequencialCategoria);
// The check before a link of the invoice to the order of printed number `numeroOrdem` is written, in its
// order: one order per invoice when the parameters say so, an empty number (refused silently), the order
// among those of the partner's supplier group (blanks around the number ignored), the issue-date rule.
ResultadoVinculoOrdem verificaVinculoOrdemCompra(db::Connection &c, const NotaVinculoOrdem &nota, const QVariant &numeroOrdem);

// PERMITE_VARIAS_ORDENS_COMPRA of the company's entry-invoice parameters (false without a row).
bool permiteVariasOrdensCompra(db::Connection &c, const QVariant &codigoEmpresa);

// The invoice's purchase-order links (parameter SEQUENCIAL_NOTA_ENTRADA) with the order's account code,
// payment terms and value.
QString sqlOrdensCompraNota();
// The refusal of a new purchase-order link before the order dialog opens: one order per invoice and one
// already linked. Empty when the link may be started.
QString recusaNovaOrdemCompra(bool permiteVariasOrdens, bool temOrdem);
// Whether the material is among the items of the invoice's linked purchase orders (the "Histórico OC"
// button).
// The items of the invoice `sequencialNota` generated from every purchase order linked to it (each order's
// approved items with a quantity still open, once) by the items package called with the invoice key, in
// one transaction: all the orders' items or none.
void GeraItensDasOrdens(db::Connection &c, double sequencialNota);

bool materialNasOrdensDaNota(db::Connection &c, double sequencialNota, const QVariant &codigoMaterial);

// The purchase-order history of an item ("Histórico OC").
// The lines of the material in the invoice's linked purchase orders (parameters CODIGO_MATERIAL, the
// material code as text, and SEQUENCIAL_NOTA_ENTRADA), each with its taxes (ICMS-ST + IPI), its open
// quantity (ordered less received), "year/number" and "code - name" of the material.
QString sqlItensOrdemCompra();
// The invoices linked to one purchase order (parameters ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA and
// CODIGO_MATERIAL), newest number first: model (the invoice's, else its category's), species, series,
// number, dates, situation text, sender, and the quantity, unit, unit value and total of the invoice's
// item of that material.
QString sqlNotasItemOrdemCompra();

// Cattle purchase orders linked to the invoice (parameter SEQUENCIAL_NOTA_ENTRADA) with the breeder and
// the rural property.
QString sqlOrdensGadoNota();
// The look-up of the cattle orders with a value not yet linked to the invoice (parameter
// SEQUENCIAL_NOTA_ENTRADA), newest first.
QString sqlPesquisaOrdemGado();
// Links the cattle order to the invoice; returns the link's key.
double vinculaOrdemGado(db::Connection &c, double sequencialNota, const QVariant &idOrdemGado);
void excluiVinculoOrdemGado(db::Connection &c, double idVinculo);

// Supply orders of transport trips settled by the invoice (parameter SEQUENCIAL_NOTA_ENTRADA).
QString sqlOrdensAbastecimentoNota();
// The look-up of the supplier's supply orders neither cancelled nor linked to an invoice (parameter
// CODIGO_FORNECEDOR).
QString sqlPesquisaOrdemAbastecimento();
// Writes the invoice key into the supply order of that code / clears it from the supply order row.
void vinculaOrdemAbastecimento(db::Connection &c, double sequencialNota, const QVariant &codigoOrdem);
void desvinculaOrdemAbastecimento(db::Connection &c, const QVariant &idViagemAbastecimento);

} // namespace korva::entry_invoice
