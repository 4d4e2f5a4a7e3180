#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::dataset {
class Query;
}

namespace korva::payables {

// The payable-title list (Q_TituloPagar): its statement, its optional condition blocks and the search.
//
// The statement carries the blocks "/*CRITERIO-x(I)*/ ... /*CRITERIO-x(F)*/", one per line. Before every
// opening they are all switched off and then switched on from the list's parameters and the search
// (AtivaCriterios). Every parameter the callers set before opening (HOJE, ABERTO, LIQUIDADO, VENCIDO,
// CHAVE, USUARIO, EMPRESA, RETORNO_PAGFOR) also stands in the select list, so that switching a block off
// never drops its value. Search values are always bound, never pasted into the text.

// The statement as designed; each search starts from it.
QString SQLTituloPagar();
// The statements that write a cached title (":OLD_SEQUENCIAL_TITULO_PAGAR" is the stored key).
QString SQLInsereTituloPagar();
QString SQLAlteraTituloPagar();
QString SQLExcluiTituloPagar();

// How the search text is cased before it is bound.
enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

// The fourteen search fields of the list, in the order of its field list (index 0 to 13).
const QStringList &CamposPesquisa();
// The operators offered for a search field: "=", "<", "<=", ">", ">=", "<>" for the key, the dates and
// the value (1, 6 to 9); those six after "Contendo", "Iniciado", "Finalizado" for the others.
QStringList OperadoresPesquisa(int campo);

// The value bound for a search text: cased, trimmed, then "%" around it for "Contendo", after it for
// "Iniciado" and before it for "Finalizado".
QString ValorPesquisa(const QString &texto, const QString &operador, CaixaPesquisa caixa);

// The situation blocks switched on by the flags "S"/"N" of open, settled and overdue titles.
QStringList BlocosSituacao(const QString &aberto, const QString &liquidado, const QString &vencido);

// The search the list runs with: field index, operator, case and the text typed (empty: no search).
struct Pesquisa
{
    int campo = 0;
    QString operador = QStringLiteral("Contendo");
    CaixaPesquisa caixa = CaixaPesquisa::Maiusculas;
    QString texto;
};

// The list's set-up before each opening (Q_TituloPagarBeforeOpen): switches every block off, binds HOJE
// (the server's date) and USUARIO (the trimmed session user), then switches on U when the user may not
// see other users' titles, U2 always, E for a company other than 0, R when RETORNO_PAGFOR is 1, block 01
// alone when CHAVE is not 0 (else the situation blocks), and the search block with its operator and
// value. A search value that is no number or date for those fields raises the conversion error.
void AtivaCriterios(korva::dataset::Query &query, const Pesquisa &pesquisa);

// Prepares the list for one title, as the entry-invoice window does: the design statement, CHAVE (any
// value but 0), EMPRESA 0, USUARIO the session user and the three situation flags "S". The caller opens it.
void PreparaTituloPagar(korva::dataset::Query &query, const QVariant &chave);

// Sets every parameter of the list to the search's values (EMPRESA 0 = every permitted company).
void ParametrosTituloPagar(korva::dataset::Query &query, const QVariant &empresa, const QVariant &chave, const QString &aberto,
                           const QString &liquidado, const QString &vencido, int retornoPagFor);

// Display formats of the amounts (",0.00"; the exchange figures ",0.0000").
void FormataTituloPagar(korva::dataset::Query &query);

} // namespace korva::payables

namespace korva::payables {

// How the list draws an open title: overdue (due before the workstation's day) in red, the others in
// blue; settled titles keep the grid's own colours.
enum class CorTitulo { Padrao, Vencido, Aberto };
CorTitulo CorLinhaTitulo(const QVariant &dataBaixa, const QVariant &dataVencimento, const QDate &hoje);

} // namespace korva::payables
