#pragma once

#include "payables/core/TituloPagarDetalhe.h"

#include <QDate>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class Query;
}

namespace korva::payables {

// The financial distribution of a payable title (KORVA_FIN.CUSTO_TITULO_PAGAR): the lines that split
// its value over accounts and cost objects.

// The sum of the title's stored lines (0 without lines).
double TotalRateioArmazenado(korva::db::Connection &connection, const QVariant &chave);

// The value a new line starts with: what the stored lines leave of the title's value.
double ValorInicialLinhaRateio(double valorTitulo, double totalArmazenado);

// Whether the species (by its code) asks for a distribution that matches the title's value
// (OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1).
bool EspecieObrigaRateio(const QVariant &codigoEspecie);

// The distribution check (Verifica_Rateio) of the title of `titulo`'s current record: only while the
// window may edit (`ativaOuDesativa`), for a title whose value is not 0 and whose species asks for it.
// When the stored lines do not add up to the value to the cent, `antesDaMensagem` runs (the instalment
// generator forgets its last key), the record goes into edit, the message is shown (error, OK) and the
// caller is aborted.
void Verifica_Rateio(korva::dataset::Query &titulo, bool ativaOuDesativa, const std::function<void()> &antesDaMensagem = {});

// Whether an entry-invoice title's distribution is regenerated from its invoice: the title has an
// invoice, has no lines (`possuiLinhas` false) or a value other than the stored one, and the
// configuration date "Data_Sistema_Custo_NE" is set and on or before the title's issue date.
bool PrecisaGerarCustoTitulo(korva::dataset::Query &titulo, bool possuiLinhas);

// Regenerates the distribution of `titulo`'s title from its invoice when PrecisaGerarCustoTitulo says
// so (GeraCustoTituloPagar): a title in edit has its value written at once and is saved with `gravar`;
// then the invoice's routine runs with the title's invoice, key and `vencimento` and commits. Returns
// whether it ran (the caller reopens the lines).
bool GeraCustoTituloPagar(korva::dataset::Query &titulo, bool possuiLinhas, const QDate &vencimento, const std::function<void()> &gravar);

// Applies the distribution table `tabela` to the title (the table routine, then the commit).
void IncluiCustoPorTabela(korva::db::Connection &connection, const QVariant &tabela, const QVariant &chave);
// The look-up of the distribution tables ("Tabela" returned, "Descrição" searched by word) and a table's
// description (empty when there is none).
DefinicaoPesquisa PesquisaTabelaRateio();
QString DescricaoTabelaRateio(korva::db::Connection &connection, const QVariant &tabela);

} // namespace korva::payables

namespace korva::payables {

// The operations on the distribution lines, for the permission check.
enum class OperacaoRateio { Adicionar = 0, Alterar = 1, Excluir = 2 };

// Whether the session's user may add, change or delete the lines of the title of `titulo`
// (Verifica_Permissao_Distribuicao): PERMITE_EXCLUIR_DISTRIB_FIN of the user's employee row governs all
// three; with approval on, an approved or endorsed title that is not a forecast also needs
// ALTERAR_DISTRIBUICAO. A refusal shows its message (information) and aborts.
void Verifica_Permissao_Distribuicao(korva::dataset::Query &titulo, OperacaoRateio operacao);

// What the line check needs of the windows: whether the detail window and the line dialog work with the
// unified chart of accounts (each reads the setting at its own showing), and the dialog's
// verifica_conta_contabil, which may fill or clear the line's cost object.
struct ContextoLinhaRateio
{
    bool unificado = false;
    bool unificadoDialogo = false;
    std::function<void()> verificaContaContabil;
};

// The checks of a line before it is stored (Q_Custo_Titulo_PagarBeforePost), in order: the account and
// the cost object granted to the user (unless "calculo_faturamento" is "METODO_C"), account and cost
// object belonging together, the object granted to the user for the account (with the unified chart
// these three only where the ledger account has more than one cost object), the account's group of
// expenses ("D" or "I"), the minimum due term of the company or the account (unless released), the
// unified chart's own checks as the dialog sees the account (its object among the account's, no object
// where the account takes none, a visible leaf account of the company), and the entry-invoice lock; then
// ID_HISTORICO from CODIGO_HISTORICO. A refusal shows its message and aborts, the line stays in edit.
void VerificaLinhaRateio(korva::dataset::Query &titulo, korva::dataset::Query &linha, const ContextoLinhaRateio &contexto = {});

// The entry-invoice lock on deleting a line (Q_Custo_Titulo_PagarBeforeDelete): refused with its
// message for a title of an invoice that keeps its own distribution.
void VerificaExclusaoLinhaRateio(korva::dataset::Query &titulo);

// The warning after a line was deleted while part of the value is left to distribute; empty when
// nothing is left. `aDistribuir` is null when no line is left (the whole value is then missing).
QString AvisoFaltaDistribuir(const QVariant &aDistribuir, double valorTitulo);

} // namespace korva::payables
