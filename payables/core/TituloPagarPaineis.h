#pragma once

#include "payables/core/TituloPagarDetalhe.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::payables {

// The smaller areas of the payable-title detail window, without widgets: the favoured party, the sales
// order, the quotation and the currency figures of a new title, the title read again after an
// occurrence, and the titles of an entry invoice.

// The favoured parties of the supplier's bank accounts ("Código", "Razão Social", "Conta", "Agência",
// "CNPJ"), searched by name.
DefinicaoPesquisa PesquisaFavorecido(const QVariant &fornecedor);

// The favoured supplier's account among those of the title's supplier's entity (the first found).
struct ContaFavorecido
{
    bool existe = false;
    QString razaoSocial, cgc, tipoPessoa, nomeBanco, agencia, digitoAgencia, conta, digitoConta, tipoPessoaFavorecido;
    QVariant codigoBanco;
};
ContaFavorecido LeContaFavorecido(korva::db::Connection &c, const QVariant &favorecido, const QVariant &fornecedor);

// Writes the account into the title's favoured columns (RAZAO_FAVORECIDO, CGC_FAVORECIDO, BANCO_FAV
// "bank-name", CODIGO_AGENCIA_FAV "agency-digit", CONTA_CORRENTE_FAV "account-digit" and the *_CCE
// columns); without an account the five shown columns are cleared.
void AplicaContaFavorecido(korva::dataset::DataSet &titulo, const ContaFavorecido &conta);

// "CNPJ" for a legal entity ("J"), else "CPF".
QString RotuloDocumentoFavorecido(const QString &tipoPessoa);

// The sales orders ("Descrição", "Nº Orden de Venda", references), the order id returned.
DefinicaoPesquisa PesquisaOrdemVenda();
// The description of the sales order, empty when there is none.
QString DescricaoOrdemVenda(const QVariant &id);

// Whether the title was settled through receipts of kind "CD" (offsets of receivables against it): some
// transaction of receipts with a settlement type of kind "CD" takes the title, whose supplier is the client of
// the receipt. The sales-order panel is shown only then.
bool TituloCompensadoPorRecebimento(korva::db::Connection &c, const QVariant &chave);

// The advance balance of a title (:Chave), one row per advance value: VALOR_ADIANTAMENTO, T_COMPENSADO (the
// offsets), T_RESARCIDO (the refunds) and SALDO = VALOR_ADIANTAMENTO - (T_COMPENSADO + T_RESARCIDO). An advance
// (origin "A", not redirected, with a distribution line on an existing account and no travel advance) counts
// its refunds (what was received of its refund receivables), its instalment-row payments, the rest of its value
// when it has an occurrence of the company's advance type, the smaller of its own invoice's total and its value
// (an invoice without instalment rows) and, with no invoice and no refunds, a row of its value with no offset;
// the titles it paid as a settlement type count whatever the title is.
QString SQLTotalAdiantamento();

// The quotation (:ORIGEM, :VALOR, :CODIGO_INDICE, :HOJE): VALOR_CAMBIO (a contract title's own, else
// the index's value on the day) and COTACAO_HOJE.
QString SQLCotacao();

// The currency figures of a new title from its value, index and the index's value today: in the
// national index (1) the total is the value converted and the title's value the value; in another the
// total is the value and the title's value converted. The updated value is the value converted, the
// open value the value.
struct FigurasMoeda
{
    double valorTotal = 0, valorTitulo = 0, valorAtualizado = 0, valorAberto = 0;
};
FigurasMoeda CalculaFigurasMoeda(double valor, int indice, double cotacao);
// The index's value on the server's day (1 when it has none).
double ValorIndiceHoje(korva::db::Connection &c, const QVariant &indice);

// Reads the stored title into the list's record again, without writing it (after an occurrence the
// database may have changed it): the record's pending changes are dropped, the list is read again for
// the title and left in edit when `editar`.
void RecarregaTitulo(korva::dataset::Query &titulo, bool editar);

// The titles of an entry invoice (:SEQUENCIAL_NOTA_ENTRADA): those pointing at it and not in its
// instalment rows, then those of its instalment rows, with the origin as text, species, dates, value,
// open and paid values; by emission, then due date.
QString SQLVencimentosNotaEntrada();

} // namespace korva::payables
