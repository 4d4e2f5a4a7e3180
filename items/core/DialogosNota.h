#pragma once

#include "items/core/PesquisasItem.h"
#include "payables/core/CustoTituloPagar.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::items {

// What the entry-invoice detail window's dialogs know of the invoice open in it, read when a dialog opens.
struct NotaDialogo
{
    double sequencial = 0;
    double codigoEmpresa = 0;
    QString situacao;
    QString cgcFornecedor;
    QString cgcMatriz;
    QDateTime dataEmissao;
    double valorTotal = 0;
};

// The supplier-group key of an invoice: its root CNPJ when it has one, else its supplier's CNPJ.
QString chaveGrupoFornecedor(const NotaDialogo &nota);

// --- Purchase orders

// An open purchase order of the supplier group found by its document number (blanks trimmed).
struct OrdemCompraEncontrada
{
    int ano = 0;
    int numero = 0;
    QDateTime dataEmissao;
    QString processo; // "year/number", empty without a purchase process
    double valor = 0; // the order's total converted by its index on the invoice's issue date
};
std::optional<OrdemCompraEncontrada> verificaOrdemCompra(db::Connection &c, const QString &chaveGrupo, const QString &numeroOrdem,
                                                         const QDateTime &dataEmissaoNota);

// The order look-up: the supplier group's open orders of the invoice's company that no open invoice links
// yet, their values converted by the index on the invoice's issue date; its parameters are :FORNECEDOR
// (the group key), :DATA_EMISSAO and :CODIGO_EMPRESA, its second column the document number. Its columns:
// order, document, date, outside-platform id, process, expected delivery, delay in days to the server's
// date (0 when not yet due), converted value, pending value, index, unconverted value, payment term.
QString sqlPesquisaOrdemCompra();

// The payment term of an order aliased O, first 40 characters: the payment condition of the order's supplier
// in the quotation of the order's purchase process, else the order's instalments
// (KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO).
QString sqlPrazoPagamentoOrdem();

// Generates the invoice's items from the order's open items inside one transaction (started here when
// none is open, else the caller's, which then alone commits it); a failure rolls it back and raises again.
void geraItemEntrada(db::Connection &c, double sequencialNota, int anoOrdem, int numeroOrdem);

// The invoice totals from all orders linked to it; an order whose company has no materials parameters
// adds nothing.
struct TotaisOrdens
{
    double produtos = 0;
    double servicos = 0;
    double ipi = 0;
    double descontos = 0;
    double acrescimos = 0;
    // Whether the discount and the surcharge are written to the invoice.
    bool gravaDescontos() const { return (descontos > 0 && produtos > 0) || servicos > 0; }
    bool gravaAcrescimos() const { return (acrescimos > 0 && produtos > 0) || servicos > 0; }
};
TotaisOrdens totaisOrdensNota(db::Connection &c, double sequencialNota);

// --- Advance titles

// The supplier group's open advance and contract titles of the company's group, open value first worked
// out (value less the instalments that paid it, the offsets and the reimbursement), only those still open.
QString sqlTitulosAdiantamento();

// The columns the picker shows, in order, with their captions and display formats; the list's other
// fields (the title and purchase-order keys) stay hidden.
struct ColunaTituloAdiantamento
{
    const char *campo;
    const char *legenda;
    const char *formato;
};
inline constexpr ColunaTituloAdiantamento kColunasTituloAdiantamento[] = {
    {"CODIGO_EMPRESA", "Empresa", ""},
    {"DATA_EMISSAO", "Data Emissão", ""},
    {"NUMERO_TITULO", "Número Título", ""},
    {"OC", "Ordem Compra", ""},
    {"DESCRICAO_ORIGEM", "Origem", ""},
    {"DATA_VENCIMENTO", "Vencimento", ""},
    {"VALOR", "Valor Título", ",0.00"},
    {"VALOR_ABERTO", "Valor Aberto", ",0.00"},
    {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto", ",0.00"},
    {"DATA_BAIXA", "Data Liquidação", ""},
    {"CODIGO_FORNECEDOR", "Fornecedor", ""},
    {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", ""},
};

// Whether the picker is offered: the invoice's instalments do not yet cover its total (to the cent).
bool ofereceAdiantamentos(double valorTotalNota, double totalVencimentos);

struct TituloSelecionado
{
    double sequencialTitulo = 0;
    QString numeroTitulo;
    QVariant dataBaixa;
};
// Attaches the chosen titles to the invoice in list order; an unsettled one stops the attaching with its
// error (the ones before it stay attached). No title chosen is an error too.
void anexaAdiantamentos(db::Connection &c, double sequencialNota, const std::vector<TituloSelecionado> &titulos);

// --- Divergences, equipment history

// The write-off justification: an empty text is refused.
void verificaJustificativa(const QString &texto);

// The open divergences and warnings of the invoice that are not tied to item occurrences.
QString sqlDivergenciasNota();

// An asset the invoice's items were charged to, by its code.
struct BemNota
{
    double idBem = 0;
    double codigoBem = 0;
    QString descricao;
};
std::optional<BemNota> bemDaNota(db::Connection &c, double sequencialNota, const QVariant &codigoBem);

// --- Freight apportionment

// The keys of the company's entry invoices of the supplier with the typed number, newest issue first; a
// number that is not an integer raises.
std::vector<double> notasDoFornecedor(db::Connection &c, const QString &numero, const QVariant &fornecedor, double codigoEmpresa);

// --- Tax lines

// The tax summary line typed by hand: editable on a goods invoice when it is new or came from hand entry.
bool linhaTributacaoEditavel(bool ehFrete, bool inserindo, const QString &origem);

// The kind of an other-tax line, read by its code under the freight-dependent exclusion (1 and 2 for a
// freight invoice; 1, 2, 3, 4, 8 and 11 otherwise).
struct TipoImpostoOutro
{
    bool encontrado = false;
    QString descricao;
    bool permitido = true;    // allowed for every category or linked to the invoice's category
    bool aliquotaFixa = false;
    double aliquotaFixaValor = 0;
    bool incluiDirf = false;
};
TipoImpostoOutro tipoImpostoOutro(db::Connection &c, const QVariant &codigo, bool ehFrete, double categoriaEntrada);
inline const char *kTipoImpostoNaoPermitido =
    "Atenção! Este tipo de imposto não é permitido para esta operação de entrada! Verifique o cadastro de Tipo Imposto!";

// The withholding code of an other-tax line: its description; a code that is empty, not above 0 or not
// allowed for the kind raises with its message.
QString descricaoRetencao(db::Connection &c, const QVariant &codigoTipoImposto, const QVariant &codigoRetencao);

// The tax-kind look-up of an other-tax line (columns "Código", "Nome"; result column 1): the entry kinds of
// the company's country allowed for every category or for the invoice's, under the freight-dependent exclusion.
PesquisaItem pesquisaTipoImpostoOutro(double codigoPais, bool ehFrete, double categoriaEntrada);
// The withholding codes allowed for the line's kind (columns "Código Retenção", "Descrição"; result column 1).
PesquisaItem pesquisaCodigoRetencao(const QVariant &codigoTipoImposto);

// The value of a tax not released by hand: rate % of the base, unrounded; nothing when the rate is 0.
std::optional<double> valorImpostoCalculado(double aliquota, double base);

// --- Cost distribution line

// What is distributed and what is left: the amount to distribute is the invoice's VALOR_TOTAL, or, for an
// invoice of value 0 in an ICMS-transfer category, the credited ICMS of its tax lines. To the cent.
struct TotalCusto
{
    double valorTotal = 0;       // the invoice's VALOR_TOTAL ("Valor Nota")
    double valorDistribuido = 0; // "Distribuído"
    double aDistribuir = 0;      // "A Distribuir"
};
TotalCusto LeTotalCusto(db::Connection &c, double sequencialNota);

// The ledger account whose number is the budget item's code, of the company or its head company (the one
// payable titles' cost lines read too).
using ContaDoEmpenho = payables::ContaContabil;
ContaDoEmpenho contaDoEmpenho(db::Connection &c, const QVariant &codigoEmpenho, double codigoEmpresa);

// What the account of the budget item does to the line's cost object: fills the account's single cost
// object and locks it, unlocks it for the user's choice, or clears it and locks it.
using ObjetoCustoConta = payables::ObjetoCustoDaConta;
ObjetoCustoConta objetoCustoDaConta(const ContaDoEmpenho &conta);

// What an invoice's referenced documents restrict the accounts of its cost lines to (the database's reference
// kind of the invoice): 1 the accounts of the cost lines of the entry invoices it refers to, 2 the
// stock-expense accounts of its items' material groups for the company, anything else nothing.
// `temDocumentos` is whether it has referenced documents at all.
// An item's distribution line sets `codigoMaterial`: kind 2 then keeps to the stock-expense account of that
// material's group alone, and the line's look-ups also offer that group's account of the company the
// invoice's company is a branch of (its checks want the invoice's company itself).
struct ReferenciaNota
{
    int tipo = 0;
    double sequencialNota = 0;
    bool temDocumentos = false;
    QString codigoMaterial;
};
ReferenciaNota referenciaDaNota(db::Connection &c, double sequencialNota);

// Where kind 2 takes the groups' stock-expense accounts from: the invoice's company, or also the company it
// is a branch of.
enum class EmpresaReferencia { Propria, ComMatriz };

// The SQL condition (" AND ...", empty for no restriction) that keeps an account numbered by the expression
// `conta` within the reference kind `tipo`; it reads the parameters SEQUENCIAL_NOTA_ENTRADA and CODIGO_EMPRESA.
QString condicaoReferenciaConta(int tipo, const QString &conta);
// The same for `referencia` (by its material when it names one); its parameters come from
// `parametrosReferenciaConta`.
QString condicaoReferenciaConta(const ReferenciaNota &referencia, const QString &conta, EmpresaReferencia empresa);
void parametrosReferenciaConta(db::Params &p, const ReferenciaNota &referencia, double codigoEmpresa);
// Whether the account numbered `conta` keeps within `referencia` (kind 2 of the invoice's company itself);
// a kind that restricts nothing keeps every account.
bool contaNaReferencia(db::Connection &c, const ReferenciaNota &referencia, const QString &conta, double codigoEmpresa);

// The budget item's description when the mode's check accepts it (unified: an active, financial budget
// item of a 'D' or 'I' group whose code is an account without children of the company or its head;
// classic: such a budget item of the company tied to a cost object of the connected user). In unified mode
// the account also keeps within the invoice's reference kind.
std::optional<QString> empenhoValido(db::Connection &c, bool unificado, const QVariant &codigoEmpenho, double codigoEmpresa,
                                     const ReferenciaNota &referencia = {});
inline const char *kEmpenhoInvalidoUnificado = "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como "
                                               "visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!";
inline const char *kEmpenhoInvalidoClassico = "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                                              "não ser um empenho financeiro! Verifique no cadastro de empenho!";

// An active account without children of the company or its head company, by its number.
struct ContaContabil
{
    QVariant codigo;
    QString descricao;
};
std::optional<ContaContabil> contaContabilAtiva(db::Connection &c, const QString &conta, double codigoEmpresa);

// The default account of a budget item (classic mode): the account fixed on the budget item; for a budget
// item without one, its account for the company and the cost object, else the one of the company without
// object; else the account numbered as the budget item. An invoice with
// referenced documents takes only a candidate its reference kind allows (none for a kind other than 1 or 2).
QString contaPadraoEmpenho(db::Connection &c, const QVariant &codigoEmpenho, double codigoEmpresa, const QVariant &codigoObjetoCusto,
                           const ReferenciaNota &referencia = {});

// The cost object of a line, assigned to the connected user: in classic mode tied to the budget item for the
// company; in unified mode, when the account has several cost objects, tied to that account. Nothing when
// none matches; `ativo` tells an inactive one.
struct ObjetoCustoLinha
{
    bool ativo = false;
    QString descricao;
};
std::optional<ObjetoCustoLinha> objetoCustoValido(db::Connection &c, bool unificado, const QVariant &codigoObjetoCusto, const QVariant &codigoEmpenho,
                                                  double codigoEmpresa, const ContaDoEmpenho &conta);

// The look-ups of a cost line, each offering what the edit's check accepts: the budget items of the mode
// (columns "Descrição" and "Conta Contábil" or "Código Empenho"; result column 2), the active cost objects of
// the connected user (columns "Descrição", "Código"; result column 2) and the active accounts without children
// of the company or its head company (columns "Conta", "Classificação", "Descrição"; result column 1). The
// unified budget items and the accounts keep within the invoice's reference kind.
PesquisaItem pesquisaEmpenho(const QString &usuario, bool unificado, double codigoEmpresa, const ReferenciaNota &referencia = {});
PesquisaItem pesquisaObjetoCusto(const QString &usuario, bool unificado, const QVariant &codigoEmpenho, double codigoEmpresa,
                                 const ContaDoEmpenho &conta);
PesquisaItem pesquisaContaContabil(double codigoEmpresa, const ReferenciaNota &referencia = {});

} // namespace korva::items
