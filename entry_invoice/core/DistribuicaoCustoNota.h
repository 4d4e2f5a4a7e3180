#pragma once

#include "entry_invoice/core/ComandosNota.h"
#include "items/core/DialogosNota.h"
#include "platform/core/Messages.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The financial distribution of an entry invoice over accounts, cost objects and ledger accounts
// (KORVA_MAT.NOTA_ENTRADA_CUSTO): its statements, totals, the checks of the add, change and delete
// buttons and of one line, the distribution from a table, the header's account check and the state of
// the payable-title buttons the totals decide.

// The invoice's lines with the descriptions of account, cost object and ledger account (:SEQUENCIAL_NOTA_ENTRADA).
QString SQLDistribuicaoCusto();
// The writes of a line: insert of every column, change of account, cost object, ledger account and value,
// delete; keyed by :OLD_ID_NOTA_ENTRADA_CUSTO.
QString SQLInsereDistribuicaoCusto();
QString SQLAlteraDistribuicaoCusto();
QString SQLExcluiDistribuicaoCusto();

// What is distributed and what is left (the cost-line dialog shows the same totals).
using items::LeTotalCusto;
using items::TotalCusto;

// A refusal: its text, the dialog's icon and the field of the cost-line dialog that takes the focus.
enum class CampoCusto { Nenhum, ObjetoCusto, ContaContabil };
struct RecusaCusto
{
    QString texto;
    core::TMsgDlgType tipo = core::mtWarning;
    CampoCusto campo = CampoCusto::Nenhum;
};

// The guard of adding a line and applying a table: a configured cost-system date later than the entry date.
std::optional<RecusaCusto> RecusaDataSistemaCusto(const QVariant &dataSistemaCusto, const QVariant &dataEntrada);
// Adding a line with nothing left to distribute once something was distributed.
std::optional<RecusaCusto> RecusaAdicaoCusto(const TotalCusto &total);

// The defaults of a new line of the invoice: a key from KORVA_MAT.SQ_NOTA_ENTRADA_CUSTO, origin "M" and
// what is left to distribute as its value.
Registro NovaLinhaCusto(db::Connection &c, double sequencialNota);

// The rights of the session's user in KORVA_RH.FUNCIONARIO (a user without a row has none).
struct PermissaoDistribuicao
{
    bool possuiRegistro = false;
    int permiteExcluir = 0;  // PERMITE_EXCLUIR_DISTRIB_FIN
    int alterarAprovado = 0; // ALTERAR_DISTRIBUICAO
};
PermissaoDistribuicao LePermissaoDistribuicao(db::Connection &c);

// A payable title of the invoice as the approval check reads it.
struct TituloAprovacao
{
    QString situacaoAprovacao; // "A" approved, "V" endorsed
    QString origem;
};

// A line of the distribution as the buttons read it.
struct LinhaDistribuicao
{
    double sequencialNota = 0;
    QVariant codigoEmpenho;
    QString origem;
};

// The checks before the change dialog opens, in order: a line backed by an item's distribution, a line of
// origin "A", the change right and, with payment approval on, the right over approved or endorsed titles
// (`titulos`: from the current title to the last; titles of origin "P" never ask).
std::optional<RecusaCusto> RecusaModificacaoCusto(db::Connection &c, const LinhaDistribuicao &linha, bool aprovacaoPagamento,
                                                  const std::vector<TituloAprovacao> &titulos);
// The checks before a line is deleted: the delete right and, with payment approval on, the right over
// the current title when it is approved or endorsed.
std::optional<RecusaCusto> RecusaExclusaoCusto(db::Connection &c, bool aprovacaoPagamento, const std::optional<TituloAprovacao> &tituloAtual);

// One line as it is about to be saved, and what the checks read around it.
struct LinhaCusto
{
    QVariant codigoEmpenho;
    QVariant codigoObjetoCusto;
    QVariant conta; // the ledger account's CONTA
};
struct ContextoLinhaCusto
{
    double sequencialNota = 0;
    QVariant codigoEmpresa;
    bool planoContasUnificado = false;
    int referenciada = 0;                // the invoice refers to other invoices (1) or to stock items (2)
    int possuiObjetoCustoCabecalho = 0;  // cost objects of the header's account, as last loaded
};
// The outcome: a refusal, or the ledger account key the line takes (null when it has no CONTA).
struct VerificacaoLinhaCusto
{
    std::optional<RecusaCusto> recusa;
    QVariant codigoContaContabil;
};
VerificacaoLinhaCusto VerificaLinhaCusto(db::Connection &c, const LinhaCusto &linha, const ContextoLinhaCusto &contexto);

// The distribution tables' look-up and description; the question before a table is applied; the
// application (the table's lines added to the invoice's distribution, committed by the database block).
QString SQLPesquisaTabelaRateio();
QString DescricaoTabelaRateio(db::Connection &c, const QString &tabela);
QString PerguntaTabelaRateio(const QString &descricao);
void AplicaTabelaRateio(db::Connection &c, double tabela, double sequencialNota);

// The header's account check: what it does to the header's cost object.
struct ObjetoCustoCabecalho
{
    enum Acao { Preenche, Libera, Limpa } acao = Limpa; // fill and lock, free, or clear and lock
    bool altera = false;       // false: the fields stay as they are (a closed invoice whose account frees the object)
    bool preenche = false;     // true: the object and description below; false with `altera`: cleared
    QVariant codigoObjetoCusto;
    QString descricaoObjetoCusto;
    bool botaoHabilitado = false;
    bool somenteLeitura = true;
    int possuiObjetoCusto = 0; // the account's number of cost objects (read by the line checks)
};
ObjetoCustoCabecalho VerificaContaContabil(db::Connection &c, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa, const QString &situacao);

// Whether the invoice's financial distribution is kept: a cost-system date is configured, the invoice has an
// entry date and that date is not before the cost-system date.
bool DistribuicaoCustoAtiva(const QVariant &dataSistemaCusto, const QVariant &dataEntrada);

// The freight invoice's cost rows generated by the database from the invoices it carried
// (korva_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete), committed.
void GeraCustoNotaFrete(db::Connection &c, double sequencialNota);

// The payable-title buttons the distribution's totals decide; nothing changes without a cost-system date,
// without an entry date or when the date is later than the entry date.
struct BotoesTitulos
{
    bool adiciona = false;
    bool modifica = false;
    bool exclui = false;
};
std::optional<BotoesTitulos> BotoesTitulosPorCusto(const QVariant &dataSistemaCusto, const QVariant &dataEntrada, const TotalCusto &total,
                                                   const QString &situacao, int obrigatorioTituloPagar, int creditoIcmsAtivoPermanente);

} // namespace korva::entry_invoice
