#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace korva::db {
class Connection;
}

namespace korva::payables {

// What the payment receipts of the payable titles print: the titles chosen in the list (KORVA.CLAUSULA_IN,
// key 0) grouped by the party paid, their amounts, the payment history of a date and its sentences. The
// reports themselves are drawn by the window layer.

// The six layouts, chosen by the setting "IMPRIME_RECIBO_PAGAR" ("LAYOUT_B" ... "LAYOUT_F"; anything else
// is layout A).
enum class LayoutRecibo { A, B, C, D, E, F };
LayoutRecibo LayoutDoRecibo(const QVariant &configuracao);
// C and D ask for the payment date and take their amounts from the payments of that date.
bool LayoutPedeData(LayoutRecibo layout);

// "05 de MARÇO de 2026": the day in two digits and the month's name in capitals; untrimmed, the month's
// name is padded with blanks to nine letters (as the due-date line of layout A prints it).
QString DataPorExtenso(const QDate &data, bool aparaMes = true);

// The payment date as the receipt queries take it: null outside 1 January 1970 .. today + 3650 days.
QVariant DataReciboVinculada(const QDate &data, const QDate &hoje);

// The latest settlement date of a title (payments and invoice payments of settlement types that pay,
// of kind "B", "C" or "D"); an invalid date when it has none.
QDate UltimaDataPagamento(korva::db::Connection &c, const QVariant &sequencialTitulo);

// "00.000.000/0000-00" for 14 digits or a CNPJ with letters ("12.ABC.345/01DE-35"), "000.000.000-00" for 11 digits,
// the text as it is otherwise.
QString FormataCnpjCpf(const QString &numero);

// The company block of the receipts.
struct EmpresaRecibo
{
    QVariant codigo;
    QString razaoSocial, uf, filial, endereco, cidade, cidadeUf, fax, cgc, cgcFormatado, inscricaoEstadual, inscricaoFormatada;
};
EmpresaRecibo LeEmpresaRecibo(korva::db::Connection &c, const QVariant &codigoEmpresa);

// The party a title pays: its client when it names one, else its supplier.
struct ParteRecibo
{
    bool cliente = false;
    QVariant codigo;
    bool operator==(const ParteRecibo &o) const { return cliente == o.cliente && codigo == o.codigo; }
};

// One receipt of layouts B to F: one party paid and one settlement state of its chosen titles.
struct ReciboParte
{
    ParteRecibo parte;
    QVariant codigoEmpresa;
    QString tipoPessoa, razaoSocial, endereco, uf, cidade, cnpj, fone, banco, agencia, conta;
    QString razaoSocialEmpresa, cidadeEmpresa, cgc;
    double valorLiquido = 0, acrescimos = 0, descontos = 0, valorTotal = 0;
    double valorTitulo = 0; // VALOR over every chosen title of the party, both settlement states
    QString numeroTitulo, emissao, vencimento, observacao;
    QString atualEmissao; // the payment date (today without one) written out
    int baixaLiquidada = 0;
};
// The receipts of the chosen titles. With layouts C and D only titles with a payment on `dataPagamento`
// count; a null date (see DataReciboVinculada) then finds none. `hoje` is the workstation's day.
QVector<ReciboParte> LeRecibo(korva::db::Connection &c, const QVariant &dataPagamento, LayoutRecibo layout, const QDate &hoje);

// One receipt of layout A: one chosen title.
struct ReciboTitulo
{
    ParteRecibo parte;
    double valor = 0, acrescimos = 0, descontos = 0, valorLiquido = 0;
    QString numeroTitulo, recebemosDe, dataVencimentoDesc;
    QString razaoSocial, endereco, uf, cidade, cgc, fone, banco, agencia, conta;
};
QVector<ReciboTitulo> LeReciboLayoutA(korva::db::Connection &c, const QDate &hoje);

// The settlement payments of the party's chosen titles on a date.
struct HistoricoPagamento
{
    QDate dataPagamento, dataBaixa;
    double totalValorLiquido = 0; // over every row of the party on the date
    int qtdBaixas = 0;            // the title's settlement payments, every date
    QString descricao;
    QVariant sequencialTitulo;
    QString numeroTitulo; // "Título No. n: "
    QString observacao;
};
QVector<HistoricoPagamento> LeHistoricoPagamento(korva::db::Connection &c, const ParteRecibo &parte, const QDate &data);

// What layouts C and D print of the payment history: the sentence, the total paid on the date, the
// payment descriptions and (C) the notes with the titles they belong to; C keeps four of each.
struct TextosHistorico
{
    QString frase;
    double valor = 0;
    QStringList descricoes;
    QStringList observacoes;
    QStringList titulosObservacao;
};
TextosHistorico MontaHistorico(const QVector<HistoricoPagamento> &historico, const QDate &dataPagamento, LayoutRecibo layout);

// What was paid on the party's chosen titles (layout F), four texts each, ordered by date: the payments,
// the invoice payments, each reversed payment with its reversal (which takes the amount back) and the
// occurrences that add their complement to a title.
struct FormaPagamento
{
    QDate data;
    double valor = 0;
    QString tipo, documento, textoData, textoValor;
};
QVector<FormaPagamento> LeFormasPagamento(korva::db::Connection &c, const ParteRecibo &parte);
// The amount paid to the party: the sum of those payments.
double ValorPago(korva::db::Connection &c, const ParteRecibo &parte);

// The closing sentence of layout F: the long one when the receipt's titles are settled.
QString FraseFechamento(int baixaLiquidada);

// The amount as the receipts write it: "1.234,56" (negative with a leading "-").
QString FormataValorRecibo(double valor);

} // namespace korva::payables
