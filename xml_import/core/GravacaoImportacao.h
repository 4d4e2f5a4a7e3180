#pragma once

#include "entry_invoice/core/ComandosNota.h"
#include "platform/core/Errors.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace korva::fiscal {
class TspdNFe;
}

namespace korva::xml_import {

class ImportacaoXml;

// --- The fold of the mapping grid into items ------------------------------------------------------------------

// What a grid row and an invoice item both carry (numbers: empty as 0).
struct DadosItemGrade
{
    double sequencialNotaSaida = 0;
    double produtoQtde = 0, quantidadeConvertida = 0, produtoValor = 0, qtdeCxPc = 0;
    double codigoAlmoxarifado = 0;
    int aplicacaoDireta = 0;
    QString unidadeMaterial, unidadeEstoque;
    QString cfopPara, icmsPara, ipiPara, cofinsPara;
    double aliquotaIcms = 0, aliquotaIcmsST = 0, aliquotaIPI = 0, aliquotaPis = 0, aliquotaCofins = 0, reducaoIcms = 0;
    double baseIcms = 0, valorIcms = 0, baseIcmsST = 0, valorIcmsST = 0, baseIPI = 0, valorIPI = 0, basePIS = 0, valorPIS = 0,
           baseCofins = 0, valorCofins = 0, desconto = 0, despesas = 0, frete = 0;
    QString formatoStRetido;
    double baseStRetido = 0, aliquotaStRetido = 0, aliquotaRedStRetido = 0, valorStRetido = 0;
    QVariant regraIcms, regraIpi, regraPisCofins;
};

// One row of the mapping grid as the save reads it.
struct LinhaGradeGravacao : DadosItemGrade
{
    QString produtoPara;
    QString marcacao;     // the "Agrupar Qtde*" text as the grid holds it ("" never touched)
    bool agrupar = false; // ticked (AgrupamentoMarcado)
};

// One invoice item made of the adjacent rows of one material and related outgoing invoice; its
// sequencialNotaSaida only when the category records remittance returns.
struct ItemGravacao : DadosItemGrade
{
    double material = 0;
    double produtoUnitario = 0;
};

struct OpcoesAgrupamento
{
    bool ehCTe = false;
    bool impostoAutomatico = false;    // vImpostoEntradaAutomatico
    bool apontaRemessa = false;        // vRealizaApontamentoRetornoNotaRemessa = 1
    bool dispensaQuantidade = false;   // a return or complementary-invoice category
};

// The grid's rows ordered by material code then tick (text order, empty last, stable).
std::vector<LinhaGradeGravacao> ordenaLinhasGrade(std::vector<LinhaGradeGravacao> linhas);
// The items of ordered rows, in the order the save writes them (the last made first). `ultimoAlmoxarifado`
// takes the warehouse of the last row that set an item's warehouse. An item's first row without quantity
// (not ticked) raises "Atenção! Existem itens sem quantidade informada!" CRLF "Para gravar o item é ...".
std::vector<ItemGravacao> agrupaItens(const std::vector<LinhaGradeGravacao> &ordenadas, const OpcoesAgrupamento &opcoes,
                                      double *ultimoAlmoxarifado = nullptr);

// --- The tax rules of one item ----------------------------------------------------------------------------

// What the situation tables say of the item's codes; a code missing from its table counts as taxed.
struct SituacoesItem
{
    bool ipiTributado = true;
    bool icmsTributado = true;
    bool icmsSubstituicao = false;
    bool pisCofinsTributado = true;
};
// The values an item's row stores that the tax rules decide.
struct ImpostosItem
{
    double valorMercadoria = 0, valorTotal = 0, valorUnitario = 0, quantidade = 0, quantidadeConversao = 0;
    double icms = 0, aliquotaIcmsNfe = 0, valorIcmsNfe = 0, baseIcms = 0;
    double valorIpi = 0, aliquotaIpiNfe = 0, baseIpi = 0, valorIpiNfe = 0;
    double aliquotaPis = 0, aliquotaCofins = 0, basePis = 0, baseCofins = 0, valorPisNfe = 0, valorCofinsNfe = 0;
    int creditaPisCofins = 0, creditaIcmsSt = 0;
    bool geraCustoMedio = false;
};
// `totalNota`: the invoice total the header carries (a CT-e's ICMS and IPI base).
ImpostosItem calculaImpostosItem(const ItemGravacao &item, const SituacoesItem &situacoes, bool ehCTe, double totalNota);

// --- Titles ---------------------------------------------------------------------------------------------------

// The order in which title rows are numbered: by due date, rows of one date in grid order. Returns the row
// indexes.
std::vector<int> ordemTitulos(const std::vector<QDate> &vencimentos);

// --- The save -------------------------------------------------------------------------------------------------

// What the window holds besides the model.
struct EntradaGravacao
{
    QString dataEntrada, dataEmissao; // dd/mm/yyyy as typed
    QString categoria;                // the category edit's text
    QString contrato;                 // the expense contract edit
    QString vencimentoParcela;        // its instalment's due date, dd/mm/yyyy
};

// What the save asks of its surroundings after the commit; tests put their own.
struct ServicosGravacao
{
    // Called before each statement of the save's transaction, numbered from 0 (tests make each fail).
    entry_invoice::GanchoComando gancho;
    // The detail window gets the new invoice (its SequenceNotaEntradaImportacao), as soon as the key is drawn.
    std::function<void(double nota)> entregaNota;
    // The detail window's closing of the invoice; an error it raises marks the import inconsistent.
    std::function<void(double nota)> fechaNota;
    // The invoice opened for change in the detail window, then the import window closed.
    std::function<void(double nota)> abreNota;
    // Where the focus goes after a refused date or category.
    enum class Campo { DataEntrada, DataEmissao, Categoria };
    std::function<void(Campo campo)> foca;
    // Where the focus goes after a refused row of the mapping grid: the row (from 0, the grid already on it) and
    // the grid's field to fill.
    std::function<void(int linha, const QString &campo)> focaCelula;
    // The panel "Aguarde, criando nota!" while the invoice is handed over and closed (false: hidden again).
    std::function<void(bool visivel)> aguarde;
    // The fiscal component of the company (the kit's own when empty).
    std::function<std::unique_ptr<fiscal::TspdNFe>(int codigoEmpresa)> componenteNFe;
};

// Where the save of one import window differs from another's: the current window (NF-e 4.00, CT-e 3.00/4.00)
// takes the defaults, the window of the older layouts its own (politicaGravacaoLegada). What is not here is
// the same for both.
struct PoliticaGravacao
{
    // Put before the text of every check's message (the older window's are " - Operação não realizada! ...").
    QString prefixoMensagem;
    // How a check's information box is shown (the current window: the box); the older window raises the text
    // as an error while the multi-CT-e batch drives it. The save stops after it in both cases.
    std::function<void(const QString &texto, const QString &titulo)> mostraAviso;
    // The caption of the row and title checks' boxes.
    QString tituloVerificacao = QStringLiteral(".:: Informação ::.");
    // The decimal places to which the title check rounds the titles' sum and the document's total, halves to
    // the even neighbour, before it compares them (the current window: cents; the older: whole numbers).
    int casasConferenciaTitulos = 2;
    // The check of a row's entry CFOP against the supplier's (the current window's: the category's scope).
    std::function<void(ImportacaoXml &modelo, const QString &cfopDe, const QString &cfopPara, const QString &categoria)> verificaCfop;
    // The error of a save that failed inside its transaction, from the document's number and what failed.
    std::function<QString(const QString &numeroNota, const QString &motivo)> mensagemFalha;
    // An item's VALOR_TOTAL: the merchandise with its IPI (current) or the merchandise alone (older window).
    bool valorTotalComIpi = true;
    // CREDITA_IPI / CREDITA_ICMS: the category's flags (current), or 1 / 0 as the item's situation credits.
    bool creditoPelaCategoria = true;
    // A CT-e's referenced documents must be invoices of the company, closed or authorised (the older window
    // keeps them as it read them).
    bool verificaDocumentosReferenciados = true;
    // After the commit the detail window closes the invoice and an NF-e's operation is confirmed (current);
    // the older window leaves the invoice open for the clerk.
    bool fechaNotaImportada = true;
    // Once the items are in, the database generates their tax lines (KORVA_MAT.PKG_TRIBUTACAO_ENTRADA.
    // GERA_TRIBUTACAO_ITEM), as the oldest window's save asks.
    bool geraTributacaoItens = false;
    // The transfer orders' box quantities of the invoice brought up to date (the oldest window's save has none).
    bool atualizaCaixasTransferencia = true;
    // "Not after today" of the entry and issue dates by the database server's date instead of the workstation's.
    bool dataDoServidor = false;
    // A check that stopped the save inside its transaction after its own box stays the silent stop, instead of
    // being raised again as the save's failure.
    bool paradaSilenciosa = false;
    // The text of the box after the commit, from the document's number (empty: "Documento N - Dados Importados
    // com sucesso.").
    std::function<QString(const QString &numeroNota)> mensagemSucesso;
    // An invoice left open has its items' unit costs recomputed as the item window computes them, inside the
    // save's transaction, when an item's taxes ask for it (geraCustoMedio); a closed one has them from its close.
    bool atualizaCustoMedio = false;
};

struct ResultadoGravacao
{
    double nota = 0;           // the new invoice's key (0 when nothing was written)
    bool inconsistente = false;
    bool manifestada = false;  // the confirmation was sent and recorded
    bool geraCustoMedio = false; // an item was taxed or credits ICMS-ST: the unit costs want recomputing
};

// A failure after the save's commit: the invoice, its items, titles and XML are in the database, and what
// failed is what came after (the hand-over, the closing in the batch, the confirmation, the opening).
// Its text is "Nota " + number + " gravada, mas: " + what failed.
class ErroAposGravacao : public core::Error
{
public:
    ErroAposGravacao(const QString &numeroNota, double nota, const QString &motivo);
    double nota() const { return m_nota; }

private:
    double m_nota = 0;
};

// The import's save ("&Importar"): the checks, then the invoice with its items, mapping memory, costs,
// order links, titles, related documents and the received XML in one transaction, committed once; then the
// hand-over, the closing and, for an NF-e, the recipient's confirmation. A check before the transaction
// shows its message and aborts silently; any error inside it is raised as "Erro ao importar nota " + number +
// " - " + text in Portuguese (a silent stop inside, after the check's own box: "a importação foi interrompida e
// nada da nota foi gravado."; an error of the XML layer in the clerk's words), with nothing of the invoice left. A failure after
// the commit is raised as ErroAposGravacao, never as an import that failed. An access key the company already
// holds in an invoice not cancelled is refused before anything, and again inside the transaction under the
// key's lock (reservaChaveAcesso), so that two clerks importing one document at once end with one invoice: the
// clerk who lost the race sees the warning and the save stops silently, as the check before the transaction.
ResultadoGravacao gravaImportacao(ImportacaoXml &modelo, const EntradaGravacao &entrada, const ServicosGravacao &servicos = {},
                                  const PoliticaGravacao &politica = {});

// The message of a document already imported: "Operação não realizada! O documento de chave de acesso " +
// key + " já foi importado nesta empresa (nota de entrada " + number + ")." (without the number part when it
// is not known).
QString MensagemChaveJaImportada(const QString &chave, const QVariant &numeroNota);

// Inside the import's transaction on `c`: takes the lock of the company's access key until the transaction
// ends (PostgreSQL: a transaction lock of its own per company and key; SQLite's transactions already take the
// database's single write lock when they begin), then looks for an invoice of the company holding the key
// and not cancelled: its number, null when there is none (the save then shows MensagemChaveJaImportada and
// stops). An empty key takes nothing and gives null.
QVariant reservaChaveAcesso(db::Connection &c, double codigoEmpresa, const QString &chave);

} // namespace korva::xml_import
