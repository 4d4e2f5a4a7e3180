#pragma once

#include "platform/db/Params.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace korva::db {
class Connection;
class ConsultasLidas;
}
namespace korva::dataset {
class DataSet;
class Query;
}
class QObject;

namespace korva::globals {

// Global routines of the module. Each one that reads the database runs its statement on the shared
// connection "Data_Base" and keeps nothing between calls; database errors reach the caller unless a
// routine says otherwise. Routines raise ErroRotina (frame/ErroRotina.h) with their own texts.

// --- Lookups by key --------------------------------------------------------------------------------------

// "SELECT campo FROM tabela WHERE campoChave = :1", plus the line "AND (condicao)" when a condition is
// given; the key value is bound as text (Null as an empty text, that is null). The first column of the
// first row, or Null when there is no row.
// The table (a list of "SCHEMA.TABLE [alias]"), the field and the key field must be plain, optionally
// qualified names; anything else is refused. The condition is SQL of the caller's own: values in it are
// bound through `parametrosCondicao` (":NAME" in the condition), never pasted.
QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave, const QString &condicao,
                         const QVariant &valorChave, const korva::db::Params &parametrosCondicao = {});
// The same statement with a field list ("*", "A, B.C, T.*") and the key bound with its own type. No row:
// nothing. Otherwise one input-output parameter per column, in order, named after the column and typed
// after it, whose value is the column's value as text (locale-independent; an empty text for null).
std::optional<korva::db::Params> BuscaRegistro(const QString &tabela, const QString &campos, const QString &campoChave,
                                               const QString &condicao, const QVariant &valorChave,
                                               const korva::db::Params &parametrosCondicao = {});
// The column `chave` of the configuration row KORVA.CONFIG_KORVA; Null when the table has no row. The
// key must be a plain column name.
QVariant LeConfiguracao(const QString &chave);
// ATIVA of the partner KORVA_VEN.ENTIDADE; 0 when there is no row or it is null.
int EntidadeAtiva(double idEntidade);
// Whether the registry of outside services holds, with an address, an API whose name contains `nomeApi`
// and has the resource `nomeRecurso` (both without regard to case).
bool RecursoApiConfigurado(const QString &nomeApi, const QString &nomeRecurso);

// --- Session, company and clock --------------------------------------------------------------------------

// The database server's date and time; every date that matters comes from here.
QDateTime DataHoraServidor();
// The session's database user (upper case) and its numeric id.
QString UsuarioAtual();
qint64 CodigoUsuarioAtual();
// The session's current company (KORVA.PKG_KORVA.GET_EMPRESA), an integer.
QVariant EmpresaAtual();
// "<Todas>" for a code of 0 or less (without a database call); otherwise the company's RAZAO_SOCIAL in
// upper case, empty when there is no such company.
QString NomeEmpresa(double codigoEmpresa);
// RAMO_ATIVIDADE of the company, empty when there is no row.
QString RamoAtividadeEmpresa(double codigoEmpresa);
// The current company's logo; a null image when there is none or anything fails.
QImage LogotipoEmpresa();
// The installation's name (the smallest NAME of KORVA.PARAMETERS, upper case).
QString NomeInstalacao();

// The host's connection parameters from the session rows "*BDE*..." of korva.korva_session, in N_VALUE
// order, one "NAME=value" line each (every "*BDE*" removed from the name), each followed by a line break.
// The rows are deleted afterwards; no commit.
QString LeParametrosSessao();
QString LeParametrosSessao(korva::db::Connection &connection);

// Next value of the sequence (name trimmed). A sequence that does not exist raises "Sequence " + name +
// " não existe!"; any other failure reaches the caller as it is.
double ProximoSequencial(const QString &nomeSequence);

// --- Scratch key lists -----------------------------------------------------------------------------------

// Removes the rows of KORVA.CLAUSULA_IN under the key. No commit.
void LimpaClausulaIn(int chave);
// Adds one row under the key: numbers go to NUMERO (integers of any width, a field's 64-bit value
// included, while they lie in the 32-bit integer range; single and double), dates to DATA, texts to
// CARACTER, each bound with its own type. Any other value (Null, Boolean, an integer beyond the 32-bit
// range, a time, a list, ...) raises "Tipo de dado inválido!" and inserts nothing. No commit.
void InsereClausulaIn(int chave, const QVariant &valor);

// --- Audit log -------------------------------------------------------------------------------------------

// Writes one row of KORVA.LOG_KORVA (user, server time, window, action, text) when the configuration
// "ativa_log_auditoria" is 0, the session user is not "KORVA" and a list window has been created. The row
// joins the transaction open on the connection (it is committed or rolled back with it) and is written
// at once when none is open; the caller's work is never committed here. A database error of the insert
// does not reach the caller: it is written to the application log.
void GravaLogAuditoria(const QString &texto, const QString &acao, const QString &nomeJanela);
// The row alone, whoever asks: written (as above, errors to the application log) when "ativa_log_auditoria" is 0;
// whether it was written.
bool InsereLogAuditoria(const QString &texto, const QString &acao, const QString &nomeJanela);
// The list-window flag: false at load, set by the list-window bases when a list window is created.
bool listWindowCreated();
void setListWindowCreated(bool created);

// --- Messages --------------------------------------------------------------------------------------------

// The user-readable text the database's message package gives for a raw message; the message itself when
// the package answers blank.
QString TraduzMensagemPacote(const QString &mensagem);

// --- SQL texts -------------------------------------------------------------------------------------------

// Every occurrence of `antigo` replaced by `novo`, left to right, case-sensitive, replaced text not
// scanned again; an empty `antigo` leaves the text as it is.
QString SubstituiTexto(const QString &texto, const QString &antigo, const QString &novo);
// SubstituiTexto on each line of a statement's text.
void SubstituiTextoSQL(QStringList &linhasSql, const QString &antigo, const QString &novo);

// Switches the named optional blocks of an SQL text. A block NAME is written switched off as
// "/*NAME(R) ... NAME(R)*/" (one comment, its parameters written with two colons) and switched on as
// "/*NAME(I)*/ ... /*NAME(F)*/" (live SQL, parameters with one colon). Every block of each name is
// switched; switching on halves the colons inside the block, switching off doubles them.
void AlternaBlocosSQL(QString &sql, const QStringList &blocos, bool ligar);
void AlternaBlocosSQL(QStringList &linhasSql, const QStringList &blocos, bool ligar);

// The text's lines, each trimmed and followed by one blank, joined, the whole trimmed.
QString TextoEmUmaLinha(const QString &texto);
// The text without carriage returns and line feeds, split at every character of `separadores`;
// neighbouring separators give empty elements.
QStringList DivideTexto(const QString &texto, const QString &separadores);
// `seVerdadeiro` or `seFalso` by the truth of the condition.
QVariant SeVariant(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso);
// "Janeiro" ... "Dezembro"; a month outside 1 to 12 is refused.
QString NomeMes(int mes);

// --- Rights ----------------------------------------------------------------------------------------------

// The module keeps no rights of its own beyond the host's session flags (no insert, update or delete, read
// by the list and detail windows): every other right is granted. Callers ask it so that a rights table can
// be put behind it in one place.
bool TemPermissao(const QString &permissao, const QString &nomeJanela);

// --- Fiscal routines -------------------------------------------------------------------------------------

// ICMS of one entry-invoice item: spreads the invoice discount and surcharges over the item (optionally
// giving the rounding residue to the invoice's largest item) and computes the base and the value by the
// item's taxation (taxed, typed base, untaxed). Needs an invoice total other than 0 whenever the invoice
// discount or surcharges are greater than 0 (ErroRotina otherwise). Changes no database row. Amounts are
// rounded half to even to cents (korva::formats::RoundHalfEven).
// What the ICMS value of an entry-invoice item reads of the configuration and of its invoice: the company
// abroad (the amounts include the tax) and, there, the decimals of the invoice's currency. The same for
// every item of one invoice.
struct ConfiguracaoIcmsEntrada
{
    bool empresaExterior = false;
    int casas = 2;
};

ConfiguracaoIcmsEntrada LeConfiguracaoIcmsEntrada(double sequencialNotaEntrada);

struct IcmsItemEntrada
{
    double aliquota = 0;              // ICMS rate in percent
    double reducao = 0;               // base reduction in percent
    double baseCalculo = 0;           // the base already set (0: none)
    double descontoNota = 0;          // the invoice's discount to spread
    double valorMercadoria = 0;       // the item's goods value
    double totalNota = 0;             // the invoice's products plus services
    double despesasNota = 0;          // the invoice's surcharges to spread
    double valorFrete = 0;            // the item's freight
    double valorIpi = 0;              // the item's IPI when it enters the ICMS base, else 0
    double tipoTributacao = 0;        // the item's ICMS taxation type; 1 is taxed
    bool rateiaResiduo = false;       // give the spreading residue to the invoice's largest item
    double valorIcms = 0;             // the value already set, kept when it is not computed
    bool recalculaBase = false;       // recompute the base even when one is set
    bool calculaValor = false;        // compute (or clear) the value
    double sequencialNotaEntrada = 0; // the invoice's key
    double sequencialItemEntrada = 0; // the item's key
    bool ignoraDesconto = false;      // the discount share does not reduce the base
    double regraBaseDigitada = 0;     // typed-base rule when untaxed: 1 typed base, 0 untaxed, other taxed
    double percentualDiferido = 0;    // deferred percent of the value
    double descontoItem = 0;          // the item's own discount (NaN counts as 0)
    double modalidadeBase = 0;        // the base modality; 1 is list price
    double valorPauta = 0;            // the list-price value, 0 when there is none
    // Read once for all the items of the invoice; null: read for this item when its value is computed.
    const ConfiguracaoIcmsEntrada *configuracao = nullptr;
};

struct IcmsItemEntradaResultado
{
    double aliquota = 0;         // rate, 0 on the untaxed path
    double reducao = 0;          // reduction, 0 on the untaxed path
    double baseCalculo = 0;      // the base, computed or kept
    double descontoRateado = 0;  // the item's share of the invoice discount
    double despesasRateadas = 0; // the item's share of the invoice surcharges
    double valorIcms = 0;        // the value, computed or kept
};

IcmsItemEntradaResultado CalculaIcmsItemEntrada(const IcmsItemEntrada &entrada);

// The same in the order the item window passes the arguments; references are the caller's variables and
// get the result. The flags (residue, recompute base, compute value, ignore discount) are on when 1.
void CalculaIcmsItemEntrada(double &aliquota, double &reducao, double &baseCalculo, double descontoNota,
                            double valorMercadoria, double totalNota, double despesasNota, double valorFrete,
                            double valorIpi, double tipoTributacao, double rateiaResiduo, double &descontoRateado,
                            double &despesasRateadas, double &valorIcms, double recalculaBase, double calculaValor,
                            double sequencialNotaEntrada, double sequencialItemEntrada, double ignoraDesconto,
                            double regraBaseDigitada, double percentualDiferido, double descontoItem,
                            double modalidadeBase, double valorPauta);
// Gives the item the rounding residue of the spreading when it is the invoice's largest item (by
// VALOR_TOTAL): the invoice's discount and surcharges minus the other items' stored shares and this
// item's shares. `valorMercadoria` is accepted and not used.
void RateiaResiduoNota(double &descontoRateado, double &despesasRateadas, double valorMercadoria, double descontoNota,
                       double despesasNota, double sequencialItemEntrada, double sequencialNotaEntrada);

// The divergences between a typed NF-e access key and the invoice's data, empty when they agree: the
// length message, the invalid-key message (wrong check digit or a character that is not a digit), or the
// list of divergent items. With an empty issuer number only the key itself is checked. The key's issuer
// must be the issuer or the head office; without a head-office number it is not checked (a caller that has
// none checks the issuer itself).
QString ValidaChaveAcesso(const QString &chaveAcesso, int codigoUf, const QString &cnpjCpfEmitente, const QDate &dataEmissao,
                          int modelo, int serie, int numero, const QString &cnpjMatriz);

// OPERACAO_ST_DIEF_SEM (tax value 0) or OPERACAO_ST_DIEF of the nature of operation whose type is one of
// `tiposNatureza` (quoted codes separated by commas, "'DE','FE'"; each is bound, anything else refused);
// Null when there is no row. Through `lidas`, when given, a nature already read is not read again.
QVariant BuscaOperacaoSTDief(const QString &tiposNatureza, double codigoNaturezaOperacao, double valorImposto, db::ConsultasLidas *lidas = nullptr);
// Whether the tax-situation code is registered as single-phase and ends in 02, 15, 53 or 61.
bool STMonofasica(const QString &situacaoTributaria);
// The database's single-phase taxation of a product; 0 when there is none.
int ProdutoTributacaoMonofasica(const QString &tipo, double sequencialProduto);
// UNIDADE_TRIBUTAVEL of the product's fiscal classification; empty when there is none.
QString UnidadeTributavelProduto(double sequencialProduto);
// The ad-rem ICMS rate and the blend index of the fuel a material stands for, valid on the entry date;
// both 0 when there is none.
void BuscaAdRemIcmsCombustivel(double &adRemIcms, double &indiceMistura, double codigoMaterial,
                               const QDateTime &dataEntrada);
// The region of the client's state; empty when the client has no state or the state no row.
QString RegiaoUFCliente(double codigoCliente);
// The database's release of a payable's due date for the user.
int VerificaLiberacaoVencimento(const QString &numeroTitulo, const QString &usuarioLiberado, double codigoEmpresa,
                                double codigoFornecedor, const QDateTime &dataVencimento);
// Whether boleto printing is homologated for the current account and charge type; when it is not and
// `avisa` is set, a warning names the account and the charge type first.
bool VerificaHomologacaoBoleto(const QString &conta, bool avisa, double sequencialContaCorrente, double idEspecieCobranca);
// Refuses, with a warning and the silent abort, a session user whose employee record does not allow
// handling CT-e.
void VerificaPermissaoCTe();

// --- Queries and datasets --------------------------------------------------------------------------------

// SubstituiTexto on each line of the query's SQL.
void SubstituiTextoSQL(korva::dataset::Query &query, const QString &antigo, const QString &novo);
// Switches the named optional blocks of the query's SQL (see the text form above).
void AlternaBlocosSQL(korva::dataset::Query &query, const QStringList &blocos, bool ligar);
// A new query without owner on "Data_Base" with the SQL text, open; the caller owns it. A database error
// reaches the caller unchanged and the query is freed.
std::unique_ptr<korva::dataset::Query> AbreConsulta(const QString &sql);
// The same into the caller's variable, freeing the query it held first, and given back; after an error
// the variable is empty.
korva::dataset::Query *AbreConsulta(std::unique_ptr<korva::dataset::Query> &consulta, const QString &sql);
// Closes and reopens the dataset and goes back to the record it was on (the same record number) when the
// dataset has rows and that record is still there. `campoChave` is accepted and not used.
void AtualizaMantendoPosicao(korva::dataset::DataSet &dataSet, const QString &campoChave);
// Whether the current record of an open, non-empty dataset shows a change: a blob field whose value differs
// from the one read (any state), another field in edit state whose text differs from its original, or in
// insert state a field that is not null. False for no dataset, a closed or an empty one.
bool DadosAlterados(const korva::dataset::DataSet *query);

} // namespace korva::globals
