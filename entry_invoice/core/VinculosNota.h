#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// A rule of the invoice's lists that refused: the message the user sees.
struct RecusaVinculo
{
    QString mensagem;
};

// ---- Equipment history ("Histórico do Bem") ----

// The notes on the assets of the invoice (:SEQUENCIAL_NOTA_ENTRADA), with the grid's text column
// OBSERVACAO (the note padded or cut to 50 characters).
QString SQLHistoricoEquip();
// Stores a note (idHistorico 0: a new one) in its own transaction, after checking that the invoice's
// cost-object rows carry the asset ("Bem Inválido! ..." otherwise). Returns the row's key.
double gravaHistoricoEquipamento(korva::db::Connection &c, double sequencialNota, double idHistorico, const QVariant &idBem, const QString &observacoes);
void excluiHistoricoEquipamento(korva::db::Connection &c, double idHistorico);

// ---- Sales-order invoices ("Invoices") ----

QString SQLNotaEntradaInvoice(); // the links of :SEQUENCIAL_NOTA_ENTRADA with the invoice and its sales order
QString SQLPesquisaInvoice();    // every sales-order invoice, for the look-up (result column 2, the id)
// The sum of the links' VALOR shown in the footer passes the invoice's total: the message, else empty.
QString mensagemSomaInvoices(double soma, double valorTotalNota);
double somaInvoices(korva::db::Connection &c, double sequencialNota);
// Stores a link (idLink 0: a new one) at once, in its own transaction. Refused with a message when the
// sales-order invoice is already linked to this entry invoice, or when the links' sum would pass the
// invoice's total. Returns the link's key.
double gravaInvoiceNota(korva::db::Connection &c, double sequencialNota, double valorTotalNota, double idLink, const QVariant &idInvoice, double valor);
void excluiInvoiceNota(korva::db::Connection &c, double idLink);

// ---- Attachments ("Anexos") ----

// The list is payables::SQLNotaEntradaAnexos (the invoice's own, TIPO "N", and its titles', "T").
// Whether an attachment of that kind may be changed or removed in the invoice's situation: only the
// invoice's own, and (enabled = true) unless the situation is F, C or R, where the buttons stay as they are.
struct BotoesAnexo
{
    bool mudar = false; // whether the enabled state changes at all
    bool habilitado = false;
};
BotoesAnexo botoesAnexo(const QString &situacaoNota, const QString &tipoAnexo);
// Opens the stored attachment (TIPO "N" of the invoice, else of a title) from a private copy with the
// desktop's viewer; returns the copy's path. A program or script is refused (globals::ErroRotina).
QString abreAnexoNota(korva::db::Connection &c, const QString &tipoAnexo, double idAnexo);

// ---- Return-occurrence bulletins ("Boletim Ocorrência") ----

QString SQLBoletinsNota(); // the invoice's bulletins (:SEQUENCIAL_NOTA_ENTRADA)
// The company's free bulletins of the invoice's client (or of any client whose head-office tax number is
// the invoice's client tax number), for the look-up (result column 1); bound :EMPRESA, :CLIENTE, :CGC.
QString SQLPesquisaBoletins();
bool boletimTemItens(korva::db::Connection &c, double idBoletim);
// The bulletin's product value (weight × price for items in KG or without unit, else quantity × price,
// rounded to cents per product and price) and its client.
struct ValorBoletim
{
    double valor = 0;
    QVariant codigoCliente;
};
ValorBoletim valorBoletim(korva::db::Connection &c, double idBoletim);
bool possuiBOPedidoVendaCartao(korva::db::Connection &c, double sequencialNota);

// The invoice record's values a bulletin changes.
struct ValoresNotaBoletim
{
    double totalProdutos = 0;
    double valorTotal = 0;
    QVariant codigoCliente;
    QVariant dataEmissao;
};
// Adds (or takes away) the bulletin's value: the first bulletin also brings its client and, when the
// invoice has none, the server's date as issue date; VALOR_TOTAL always becomes TOTAL_PRODUTOS.
ValoresNotaBoletim PreencherDados(ValoresNotaBoletim nota, bool adiciona, bool temBoletins, const ValorBoletim &boletim, const QDate &dataServidor);

// The link and unlink statements, each committed at once; NOTA_ENTRADA follows only when `atualizaFlag`.
void vinculaBoletim(korva::db::Connection &c, double sequencialNota, double idBoletim, bool atualizaFlag);
void desvinculaBoletim(korva::db::Connection &c, double idBoletim, bool atualizaFlag, bool somenteNaoRetorno = true);

// Adding a chosen bulletin: values filled, the invoice saved first when it is its first bulletin
// (`gravaNota`, which also applies the values to the record), then the link. Any failure unlinks the
// bulletin, gives back the values held before, and raises RecusaVinculo "Problemas ao adicionar o B.O.! "
// with the failure's message. A bulletin without items is refused before anything changes.
ValoresNotaBoletim adicionaBoletim(korva::db::Connection &c, double sequencialNota, double idBoletim, bool temBoletins, bool atualizaFlag,
                                   const ValoresNotaBoletim &nota, const QDate &dataServidor,
                                   const std::function<void(const ValoresNotaBoletim &)> &gravaNota);
// Removing a linked bulletin: unlinked, then its value taken off. A failure links it again and raises
// RecusaVinculo "Problemas ao excluir o B.O.! " with the failure's message.
ValoresNotaBoletim removeBoletim(korva::db::Connection &c, double sequencialNota, double idBoletim, bool atualizaFlag, const ValoresNotaBoletim &nota);

} // namespace korva::entry_invoice
