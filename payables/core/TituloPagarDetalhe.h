#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class Query;
}

namespace korva::payables {

// What the detail window of a payable title reads for its showing and its close, without widgets.

// The minimum due term of a title: the least number of days between its issue and its due date, and
// the days the title has.
struct PrazoVencimento
{
    int minimo = 0;
    int dias = 0;
};

// The term of the record's title: the minimum of the parameters of its collection place
// (CODIGO_EMPRESA_LOCAL) and the days from DATA_EMISSAO to DATA_VENCIMENTO (an empty date counts as 0
// days); both 0 without parameters. With `alterado` (the record still has changes not stored) the
// least minimum of the commitments of the title's stored distribution lines replaces it when there is
// one (0 included).
PrazoVencimento LePrazoVencimento(korva::dataset::Query &titulo, bool alterado);

// Whether the title is the destination of a conversion of titles.
bool DestinoConversao(korva::db::Connection &c, const QVariant &chave);

// The close check of the term: empty when the window may close, else the message
// "O prazo de vencimento deve ser maior que <minimum> dias!". A minimum of 0 or less never refuses;
// a title that is the destination of a conversion, or whose record is being modified (edit state),
// is not refused either.
QString VerificaPrazoVencimento(korva::dataset::Query &titulo, bool alterado);

// The number of financial approvals a company asks for: the greatest QTDE_APROVACAO_FINANCEIRA of its
// parameters (of every company when `empresa` is 0 or empty), an empty one counting as 1; 0 when there
// are no parameters.
int QtdeAprovacaoFinanceira(korva::db::Connection &c, const QVariant &empresa);

// Whether the company lets titles already seen or approved be changed (ALTERA_TITULO_PAGAR of its
// parameters not 0; no parameters: not).
bool AlteraTituloAprovado(korva::db::Connection &c, const QVariant &empresa);

// Whether a cheque was already requested for the stored title (PEDIDO_CHEQUE 1).
bool PedidoChequeEfetuado(korva::db::Connection &c, const QVariant &chave);

// The session user's employee switch ALTERAR_DISTRIBUICAO: empty without an employee row.
std::optional<bool> UsuarioAlteraDistribuicao(korva::db::Connection &c);

// The first conversion the title takes part in (as origin or destination); empty when none.
QVariant ConversaoDoTitulo(korva::db::Connection &c, const QVariant &chave);

// Whether the title has payments (the payment history is not empty): its currency can no longer change.
bool PossuiPagamentos(korva::db::Connection &c, const QVariant &chave);

// The statements of the detail window's tabs (the key parameter named as each says).
// Creation, "visto" and approval events; :sequencial_titulo_pagar.
QString SQLHistoricoAprovacao();
// Cancelled electronic payments, newest first; :sequencial_titulo_pagar and :inicio (the day before
// which a settlement date counts as none: 01/01/1900).
QString SQLHistoricoCancelamentoPagFor();
// Cancelled settlements, newest first; :sequencial_titulo.
QString SQLHistoricoCancelamento();
// The titles this advance paid; :CHAVE.
QString SQLTipoBaixa();
// The advance titles used to pay this one, each row with TOTAL_PAGO (what they paid together); :CHAVE.
QString SQLTitulosAdiantamento();
// The origin and destination titles of a conversion; :SEQUENCIAL_CONVERSAO.
QString SQLConversaoOrigem();
QString SQLConversaoDestino();
// The invoices paid by the title: the invoice it is linked to when the invoice has no instalment
// rows, and the invoices of its instalment rows; :SEQUENCIAL_TITULO_PAGAR.
QString SQLNotaEntradaTitulo();

// Unlinks the title from the invoices it pays (its invoice link and its instalment rows), at once and
// together, outside the record's cached changes.
void DesvinculaNotasTitulo(korva::db::Connection &c, const QVariant &chave);

// Whether a title in currency `indice` shows the exchange closing: the currency is not the national
// one of the configuration (false when the configuration cannot be read).
bool MostraFechamentoCambio(korva::db::Connection &c, const QVariant &indice);

// A header look-up of the detail window: which dialog, its statement, the column it returns (1-based)
// and, for the dialog with the search panel, the column and operator it starts with.
struct DefinicaoPesquisa
{
    enum Dialogo { Global, Global2, Global5 } dialogo = Global;
    QString sql;
    int resultado = 1;
    int colunaPadrao = 0;
    int operador = 0;
    bool palavra = false; // the word search is offered
};

// The permitted companies (company and collection place).
DefinicaoPesquisa PesquisaEmpresa();
// The permitted companies as the instalment dialog offers them for a forecast's collection place.
DefinicaoPesquisa PesquisaEmpresaLocalParcelas();
// The species granted to the session user, by description.
DefinicaoPesquisa PesquisaEspecie();
// The active suppliers.
DefinicaoPesquisa PesquisaFornecedor();
// The banks, searched by name (:wordsearch).
DefinicaoPesquisa PesquisaBanco();
// The currencies.
DefinicaoPesquisa PesquisaIndice();
// The supplier's contracts (types "FO", "DP", "CG"; the contract's supplier, else the type's).
DefinicaoPesquisa PesquisaContrato(const QVariant &fornecedor);

} // namespace korva::payables
