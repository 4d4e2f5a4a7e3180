#pragma once

#include "entry_invoice/core/ComandosNota.h"
#include "platform/core/Messages.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The payable titles of an entry invoice: what the instalment action reads and computes, the automatic
// freight instalments, the values of the title prepared for the payables windows, the offsets of
// receivables, the removal and unlinking of titles, the title buttons, and the expense-contract fields.

// The list of KORVA.CLAUSULA_IN (per session) holding the receivables the offset dialog just recorded.
inline constexpr int ChaveListaCompensacao = 3;

// The invoice's values the titles take.
struct NotaParcelas
{
    double sequencial = 0;
    QVariant codigoEmpresa;
    QVariant codigoFornecedor;
    QVariant codigoCliente;
    QVariant categoria;
    QVariant codigoIndice;
    QVariant numeroComplemento;
    QDate dataEntrada;
    QDate dataEmissao;
    double valorTotal = 0;
    int devolucao = 0;
    QString situacao;
};
NotaParcelas LeNotaParcelas(db::Connection &c, double sequencialNota);

// The amounts counted against the invoice (KORVA_MAT.VENCIMENTOS_NOTA): all of them, and those of titles
// that are not retained-tax titles.
double ValorPagoNota(db::Connection &c, double sequencialNota);
double ValorPagoSemImpostos(db::Connection &c, double sequencialNota);
// The total the titles cover: VALOR_TOTAL, or for an ICMS-transfer invoice of value 0 its credited ICMS.
double TotalTitulosNota(db::Connection &c, const NotaParcelas &nota, int nfeTransferenciaIcms);
// The retained taxes the titles leave out: withheld kinds that make no title, or make one and count in the
// financial value.
double ValorRetidoNota(db::Connection &c, double sequencialNota);

// What is left for new titles: total less what is counted already; a warning when the invoice has no value
// or the titles exceed it.
struct BaseTitulos
{
    std::optional<QString> aviso;
    double base = 0;
};
BaseTitulos BaseDosTitulos(double total, double pagoSemImpostos);
// Whether titles are made at all: the base, to the cent, above the retained amount to the cent.
bool GeraTitulos(double base, double retido);

// The company of the titles' collection: the financial parameter of the company, the user's own
// collection place, or the current company.
QVariant EmpresaLocalTitulo(db::Connection &c, const QVariant &empresaAtual, const QVariant &codigoEmpresaNota);
// The supplier of the titles: the invoice's supplier, or its client when that entity is a supplier; a
// warning otherwise.
struct FornecedorTitulo
{
    std::optional<QString> aviso;
    QVariant codigo;
};
FornecedorTitulo FornecedorDosTitulos(db::Connection &c, const NotaParcelas &nota);

// The carrier's instalment rule of a freight invoice.
struct ParcelaFrete
{
    int numero = 0;
    double percentual = 0;
    int diasVencimento = 0;
};
struct FreteNota
{
    bool geraTituloFreteAuto = false;
    QString criterioAprovacao = QStringLiteral("T");
    int ultimaParcela = 0;
    std::vector<ParcelaFrete> parcelas;
};
FreteNota LeFreteNota(db::Connection &c, double sequencialNota);

// The values of the freight instalments: every instalment but the last takes its percentage of the base to
// the cent and the last what the others left; the retained amount to the cent is taken off in the same
// shares (the last instalment again takes the remainder), so that together they come to base less retained.
std::vector<double> ValoresParcelasFrete(double base, double retido, const FreteNota &frete);

// Whether the category's title species is allowed to the session's user.
bool EspecieCategoriaPermitida(db::Connection &c, const NotaParcelas &nota);

// The title number of the invoice's titles (KORVA_FIN.COMPLEMENTO_TITULO with the company's complement).
QString NumeroTituloNota(ComandosNota &cmd, const NotaParcelas &nota);

// The automatic freight instalments, as one transaction: one title per instalment with its cost split,
// the first of a rule of several instalments with criterion "S" stored approved. A failure at any statement
// rolls everything back and is raised again. Returns the titles' keys, in instalment order.
struct DadosTitulos
{
    QVariant empresaLocal;
    QVariant fornecedor;
};
std::vector<double> GeraParcelasFrete(db::Connection &c, const NotaParcelas &nota, const FreteNota &frete, double base, double retido,
                                      const DadosTitulos &dados, GanchoComando gancho = {});

// The title prepared for the payables windows: its columns by name and the due-date source.
struct TituloPreparado
{
    Registro valores;
    bool vencimentoDoPedido = false; // the due date came from the orders' payment condition
};
// The species of the prepared title: the category's, else the company's default when the user may use it;
// an error text when neither.
struct EspecieTitulo
{
    std::optional<QString> erro;
    QVariant especie;
};
EspecieTitulo EspecieTituloPreparado(db::Connection &c, const NotaParcelas &nota);
// The due date of a text from the orders ("dd/mm/yyyy"; a text that is not a date counts as `hoje`).
QDate DataVencimentoPedido(const QString &texto, const QDate &hoje);
// The list of KORVA.CLAUSULA_IN (per session) holding the sales orders of the invoice's occurrence bulletins.
inline constexpr int ChaveListaPedidosBoletim = 70;
// The first due date of the payment condition of the orders behind the invoice, "dd/mm/yyyy" counted from
// its issue date; empty when there is none. With occurrence bulletins: the earliest instalment of their
// sales orders' payment conditions (the orders listed under this session's key 70). Otherwise, with
// delivered purchase orders: the first payment of their purchase processes (by the payment's own due
// date) whose payment form gives a date not before the issue, else the company's minimum due term when
// it is above 0.
QString VencimentoCondicaoPagamento(db::Connection &c, const NotaParcelas &nota);
// The values of the prepared title.
struct PedidoTituloPreparado
{
    NotaParcelas nota;
    double total = 0;
    double base = 0;
    double retido = 0;
    DadosTitulos dados;
    QString vencimentoPedido; // the first due date of the orders' payment condition ("dd/mm/yyyy"), empty when none
    QDate hojeServidor;
};
TituloPreparado PreparaTituloNota(db::Connection &c, const PedidoTituloPreparado &pedido);

// The cost split of the prepared title once it is stored: one line of the title's company cost object and
// the budget of the first delivered purchase order that has both, worth the order's share of the invoice
// total (the order's total at the index of the invoice's issue date, an index of 0 taken as 1) of the
// title's value, to the cent. Nothing when the cost-system date is unset or after the entry date, the total
// is not above 0, or no order qualifies. Returns the lines written (0 or 1).
int GeraCustoTituloPreparado(db::Connection &c, double sequencialNota, double titulo, double total, const QVariant &dataSistemaCusto);

// The paid advances of the purchase orders delivered with the invoice, linked to it: for each order, while
// the amounts counted against the invoice stay below `valorTotal`, the first advance of the supplier
// group's list (`chaveGrupo`, the invoice's company) raised from that order, when it is settled, takes the
// invoice; `informa` is told each one linked. Returns how many were linked.
int VinculaAdiantamentosOrdens(db::Connection &c, double sequencialNota, const QVariant &codigoEmpresa, const QString &chaveGrupo,
                               double valorTotal, const std::function<void(const QString &)> &informa);

// What the advances linked to the invoice hold beyond it (the close's reimbursement): per advance or
// contract title of the supplier's tax-number group and the company group counted against the invoice,
// VALOR_SALDO (its open value now), SALDO_COMPENSAR (that value less the open receivables that already
// reimburse it; only rows above 0), and over all rows SALDO_ADIANTAMENTO (what the linked advances brought
// to the invoice: what they count against it plus what stays open of them) and TOTAL_SALDO_COMPENSAR.
// Bound :CGC_FORNECEDOR (the group's key), :CODIGO_EMPRESA and :SEQUENCIAL_NOTA_ENTRADA.
QString SQLRessarcimentoNota();
struct RessarcimentoNota
{
    bool temLinhas = false;
    double saldoAdiantamento = 0;
    double totalSaldoCompensar = 0;
};
RessarcimentoNota LeRessarcimentoNota(ComandosNota &cmd, double sequencialNota);

// Whether the company offsets receivables against its payable titles (UTILIZA_COMPENSACAO_FINANCEIRA).
bool UtilizaCompensacao(db::Connection &c, const QVariant &empresa);
// The offer of receivables to offset: the open amount of the partner's open receivables.
double ReceberAbertosParceiro(db::Connection &c, const QVariant &codigoCliente);
inline const QString kPerguntaCompensacao = QStringLiteral("Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?");

// The offsets recorded for the title `titulo`: with `inseriuCompensacao`, the receivables the dialog has
// just recorded (`recebiveis`, listed under this session's key 3) take the title; otherwise each receivable
// already offset against the invoice gets a row for the title, unless the title has rows. One transaction.
void RegistraCompensacaoTitulo(db::Connection &c, double sequencialNota, double titulo, bool inseriuCompensacao,
                               const std::vector<double> &recebiveis, GanchoComando gancho = {});

// Removal: the question before all titles of a freight invoice go, and their removal as one transaction
// (advance and contract titles are unlinked, the others deleted).
inline const QString kPerguntaExcluiTitulosFrete =
    QStringLiteral("Os títulos desta nota de frete são gerados em conjunto: excluir este título exclui todos os títulos da nota. Deseja continuar?");
int ExcluiTitulosNota(db::Connection &c, double sequencialNota, GanchoComando gancho = {});
inline const QString kPerguntaDesvinculaAdiantamento = QStringLiteral("Deseja DESVINCULAR o título de adiantamento da Nota?");
// Unlinks an advance or contract title from the invoice, as one transaction.
void DesvinculaTituloNota(db::Connection &c, double sequencialNota, double titulo, const QVariant &fornecedor, GanchoComando gancho = {});
// After a title was removed through the payables windows: the retained-tax titles brought up to date.
void AtualizaImpostosTitulo(db::Connection &c, double sequencialNota, const QVariant &tributacao, const QVariant &empresa);

// The invoice's payable titles (the grid): titles of the invoice not counted in VENCIMENTOS_NOTA, then the
// titles counted against it with the amount counted; by due date.
QString SQLTitulosPagarNota();
// Q_Titulo_Compensacao: the receivable titles offset against the invoice (KORVA_MAT.NOTA_ENTRADA_COMPENSACAO,
// each title once) by due date, with their currency, what is still open of each and what the offset
// settled (0: the stand-in keeps no receipt transactions).
QString SQLTitulosCompensadosNota();
// The tab of the offset receivables is shown when the company offsets titles (UTILIZA_COMPENSACAO_FINANCEIRA 1)
// and the invoice's category is not a return (DEVOLUCAO 0).
bool AbaTitulosCompensadosVisivel(db::Connection &c, const QVariant &empresa, const QVariant &categoria);

// The title buttons.
struct BotoesTitulo
{
    bool adiciona = false;
    bool modifica = false;
    bool exclui = false;
};
// On scrolling the titles: nothing changes on a closed invoice.
std::optional<BotoesTitulo> BotoesRolagemTitulo(const QString &situacao, bool temTitulo, bool tituloImpostoRetido, int creditoIcmsAtivoPermanente,
                                                bool adicionaAtual);
// By the category flags: nothing changes for other invoices.
std::optional<BotoesTitulo> ControlaBotoesTitulosPagar(int obrigatorioTituloPagar, int contratoDespesa, bool temTitulos,
                                                       int creditoIcmsAtivoPermanente);

// The expense-contract fields.
// The supplier's contracts with a pending value (bound :CODIGO_FORNECEDOR, :SEQUENCIAL_NOTA_ENTRADA).
QString SQLPesquisaContratos();
// The open titles of a contract not referenced by another invoice (bound :ID_CONTRATO, :SEQUENCIAL_NOTA_ENTRADA).
QString SQLPesquisaParcelasContrato();
// The description of a contract of the supplier with a pending value; empty when none.
QString DescricaoContratoPendente(db::Connection &c, const QVariant &contrato, const QVariant &fornecedor, double sequencialNota);
// The instalment a contract field points at: by the title's key when given, else by its number.
struct ParcelaContrato
{
    QVariant sequencialTitulo;
    QString numeroTitulo;
    QDate vencimento;
    double valor = 0;
};
std::optional<ParcelaContrato> LeParcelaContrato(db::Connection &c, const QVariant &contrato, const QVariant &sequencialTitulo,
                                                 const QString &numeroTitulo, double sequencialNota);
inline const QString kAvisoSemFornecedor = QStringLiteral("É necessário informar o fornecedor!");
inline const QString kAvisoSemContratoPesquisa = QStringLiteral("É necessário informar o contrato antes de pesquisar a parcela!");
inline const QString kAvisoSemContrato = QStringLiteral("É necessário informar o contrato!");
// The contract instalment's due date against the entry date (expense-contract invoices only).
std::optional<QString> RecusaVencimentoParcela(int contratoDespesa, const QVariant &vencimento, const QVariant &dataEntrada);

} // namespace korva::entry_invoice
