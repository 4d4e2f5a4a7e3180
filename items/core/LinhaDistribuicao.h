#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVector>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// The before-post checks of one row of an item's financial distribution past its balance (asset, account,
// service orders), the warehouse agreement with the invoice's receptions, and the writes the tab runs
// outside the row itself (a row deleted with its trip expenses, the picked trip expenses, the allocation table).

// The asset of the row. `codigoBem` is what the row shows; `idBem` comes back as the asset's key (null
// when the code is null or unknown). Refused: no asset, an asset written off, or a cost object whose first
// asset is written off (message and false).
bool VerificaBemLinhaDistribuicao(db::Connection &c, const QVariant &codigoBem, const QVariant &codigoObjetoCusto, QVariant &idBem);

// The ledger account of the row under the unified chart (CODIGO_EMPENHO holds the account's code).
// `codigoObjetoCusto` is cleared when the account takes no cost centre. Refused (error and false): a
// cost object not active and linked to an account that has linked objects; an account that is not an
// active financial commitment of a "D"/"I" group, a leaf ledger account of the company or of the company
// it is a branch of. `referenciada` 1 also asks for a cost account of the related invoices, 2 the stock
// expense account of the item material's family and group.
struct ContaLinhaDistribuicao
{
    QVariant codigoEmpenho;
    QVariant codigoEmpresa;
    QVariant sequencialNota;
    QVariant codigoMaterial;
    int referenciada = 0;
};
bool VerificaContaLinhaDistribuicao(db::Connection &c, const ContaLinhaDistribuicao &linha, QVariant &codigoObjetoCusto);

// Industrial maintenance: the order and its quantity are required, and the order must be among those of
// the invoice's purchase requests when there are any. Skipped on a closed invoice ("F").
bool VerificaOrdemServicoLinha(const QVariant &numeroOs, const QVariant &quantidadeOs, const QVector<double> &ordensDaNota, const QString &situacaoNota);

// The first reception row of the invoice's items (ValidaNotaAlmoxarifado) against the item.
struct RecepcaoAlmoxarifado
{
    bool existe = false;
    QString codigoMaterial;
    double codigoAlmoxarifado = 0;
    QString nomeAlmoxarifado;
};
struct ItemAlmoxarifado
{
    QString codigoMaterial;
    double codigoAlmoxarifado = 0;
    QString nomeAlmoxarifado;
    QString numeroNota;
    QString serie;
    QDate dataEmissao;
};
// True when nothing disagrees; otherwise the divergence error and false.
bool ValidaNotaAlmoxarifado(const ItemAlmoxarifado &item, const RecepcaoAlmoxarifado &recepcao);
// What that check reads for a stored invoice: its number, series and emission date, and the first of its
// items (by company, supplier, number and series) whose material a physical reception of the invoice
// received, with the reception's warehouse and that warehouse's name.
struct RecepcaoNota
{
    QString numeroNota;
    QString serie;
    QDate dataEmissao;
    RecepcaoAlmoxarifado recepcao;
};
RecepcaoNota LeRecepcaoNota(db::Connection &c, double sequencialNota);

// Deletes a distribution row and frees every trip expense linked to it, in one transaction, so that no
// expense keeps pointing at a row that is gone.
void ExcluiLinhaDistribuicao(db::Connection &c, double idLinha);

// What the balance of the item reads from the database: the invoice and material's distributed value
// (all warehouses) and the item discounts of the invoice's other items.
double ValorDistribuidoItem(db::Connection &c, double sequencialNota, const QString &codigoMaterial);
double DescontosOutrosItens(db::Connection &c, double sequencialNota, double sequencialItem);

// The trip expenses of a supplier not yet distributed, whose ledger account is the company's, with what
// the picker shows of their vehicle, ledger account and cost object.
struct DespesaViagem
{
    double idDespesa = 0;      // ID_CTE_VIAGEM_DESPESA
    double idViagem = 0;       // ID_CTE_VIAGEM
    QVariant idBem;
    QVariant codigoContaContabil;
    QVariant codigoObjetoCusto;
    double quantidade = 0;
    double valor = 0;          // DESPESA_VALOR
    QString descricaoBem;
    QString conta;             // the ledger account's CONTA
    QString descricaoConta;
    QString descricaoObjetoCusto;
};
// The picker's search bar: its fields are the grid's captions in order ("Selecionado", "Viagem", "Cód.
// Veiculo", "Descrição Veiculo", "Conta", "Descrição Conta", "Cód. Obj. Custo", "Descrição Objeto Custo",
// "Valor Despesa"), its operators "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>".
const QStringList &CamposPesquisaDespesa();
const QStringList &OperadoresPesquisaDespesa();
inline constexpr int kCampoPesquisaDespesaInicial = 2; // "Cód. Veiculo"
// What a search adds to the list: a condition on the field's column against :PESQUISA, and its value.
struct CondicaoDespesa
{
    QString sql;
    QVariant valor;
    bool operator==(const CondicaoDespesa &o) const { return sql == o.sql && valor == o.valor; }
};
// The condition for the text typed, trimmed: none for an empty text. A text field is compared upper-cased
// (LIKE with "%" around, after or before for the first three operators); a number field needs a number:
// `texto` is written back in the default number format, and the LIKE operators compare the column's text.
// False (nothing changed) when the text is no number for a number field.
bool CondicaoPesquisaDespesa(int campo, int operador, QString &texto, std::optional<CondicaoDespesa> &condicao);
QVector<DespesaViagem> DespesasViagemNaoDistribuidas(db::Connection &c, double codigoFornecedor, double codigoEmpresa,
                                                     const std::optional<CondicaoDespesa> &pesquisa = std::nullopt);
// One distribution row of the item's invoice, material and warehouse for each picked expense (its cost
// object, the commitment of its ledger account, its value, vehicle and quantity), each expense linked to
// its row; all in one transaction. An expense distributed meanwhile is left out. Returns the rows written.
int GravaDespesasViagem(db::Connection &c, double sequencialNota, const QString &codigoMaterial, double codigoAlmoxarifado,
                        const QVector<double> &despesasEscolhidas);

// Adds the rows of an allocation table to the item's distribution and commits.
void IncluiDistribuicaoTabela(db::Connection &c, double idTabela, double codigoAlmoxarifado, const QString &codigoMaterial, double sequencialNota);

} // namespace korva::items
