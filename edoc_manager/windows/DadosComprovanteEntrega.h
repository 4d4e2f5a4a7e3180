#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The delivery receipt that goes with the goods of an outgoing NF-e and comes back signed, and the list of
// the invoices' stubs; both consoles print them from the same data.

// Key list 13: the sales orders of the receipts printed, then the NF-e of the stub list.
inline constexpr int ChaveComprovantes = 13;

// One receipt block of an invoice (Q_ComprovanteQuebra): block `quebra` of `quebraFinal`, its item lines
// `inicioSelecao`..`fimSelecao`.
struct BlocoComprovante
{
    double idNotaFiscal = 0;
    int quebra = 0, quebraFinal = 0, inicioSelecao = 0, fimSelecao = 0;
    bool ultimo() const { return quebra == quebraFinal; }
};
// The blocks of invoices with their item counts, in the given order: ceiling(position / linhas) blocks of
// `linhas` lines each; the count of blocks in the same unit.
std::vector<BlocoComprovante> blocosComprovante(const std::vector<std::pair<double, int>> &notasItens, int linhas);

struct ItemComprovante
{
    int linha = 0;
    QString codigo, descricao, unidade;
    double volumes = 0, peso = 0, valorUnitario = 0, valorIcmsSt = 0;
    // (the weight when the unit is "KG", else the volumes) x unit price + ICMS-ST, to two places.
    double valorTotal = 0;
};

struct TituloComprovante
{
    QString numero;
    QDate vencimento;
    double valor = 0;
};

// One invoice of the receipt with its header, lines, titles and totals.
struct NotaComprovante
{
    double idNotaFiscal = 0, sequencialPedido = 0;
    QString emitente, documento; // documento: species + " " + number
    QString cliente, cnpj, fantasia, endereco1, endereco2, fones;
    QDate dataEmissao;
    QString pedido, categoria, agente, especieCobranca, condicaoPagamento, ordemCarregamento, motorista, regiao, placa, romaneio;
    std::vector<ItemComprovante> itens;
    std::vector<TituloComprovante> titulos;
    double totalVolumes = 0, totalPeso = 0, totalValor = 0;
    // "Recebemos de " client " (" CNPJ ") a importância de R$ 1.234,56".
    QString dadosRecibo;
};

// The invoices of key list 1 that have an outgoing invoice, with everything the receipt prints, read in one
// statement per part.
std::map<qint64, NotaComprovante> notasComprovante(korva::db::Connection &c);

// The receipt's line value and the receipt sentence.
double valorTotalItemComprovante(const QString &unidade, double peso, double volumes, double valorUnitario, double icmsSt);
QString dadosReciboComprovante(const QString &cliente, const QString &cnpj, double total);

// Which selected NF-e may get a receipt: authorised, cancelled or denied ones, and any one issued in a
// contingency form or whose order category makes documents without fiscal validity.
struct NFeComprovante
{
    double idNotaFiscal = 0;
    QString situacao, numeroDocumento;
    int formaEmissao = 1;
    int geraDocSemValidadeFiscal = 0;
};
bool comprovantePermitido(const NFeComprovante &nota);
// The selected NF-e (key list 1) with what decides it.
QList<NFeComprovante> nfeSelecionadasComprovante(korva::db::Connection &c);
// The warning of the refused ones; `outrosImpressos` when the accepted ones were printed.
QString avisoComprovantesRecusados(const QStringList &numeros, bool outrosImpressos);
// gera_doc_sem_validade_fiscal of the order category of the invoice's outgoing invoice; 0 without one.
int geraDocSemValidadeFiscal(korva::db::Connection &c, double idNotaFiscal);
// The sales parameter of the payment receipt (IMPRIME_RECIBO_PGTO_ENTREGA) of the invoices' company.
bool imprimeReciboPagamentoEntrega(korva::db::Connection &c, double codigoEmpresa);

// One shipped batch of a receipt's sales order with the slaughter it came from (Q_ComprovanteRastreabilidade):
// order item batch -> entry batch -> quarter -> slaughter record and its slaughter batch.
struct RastreabilidadeComprovante
{
    QString especie;
    int sequenciaAbate = 0;
    QDate dataAbate;
    double quantidade = 0;
    QString produto;
    double peso = 0, valorUnitario = 0;
    // weight x unit price, to two places.
    double valorTotal = 0;
    QString cliente, cnpj, endereco1, endereco2; // cliente: code " - " name
    QString condicaoPagamento, pedido, documento; // documento: species + " " + number
    QDate data;
};
// The slaughter traceability of the sales orders of key list 13 whose invoice (of the selection, key list 1) is of a
// company that prints it on the receipts (IMP_RASTREAB_COMPROV_ENTREGA 1), by client and slaughter sequence.
std::vector<RastreabilidadeComprovante> rastreabilidadeComprovante(korva::db::Connection &c);

// One stub of the list (Q_Canhotos).
struct Canhoto
{
    QString cnpjCliente, cliente, numero, serie, situacao, chaveAcesso, empresa, representante, pedido, especieCobranca, placa, romaneio;
    QDate data;
    double valorTotal = 0;
    QString serieTexto() const { return QStringLiteral("SÉRIE : ") + serie; }
    QString numeroTexto() const { return QStringLiteral("No. ") + numero; }
};
// The NF-e of key list 13 of the companies the user may see: those with a sales order first (its
// representative, charge species, romaneio and plate), then those not billed automatically with their own
// plate and romaneio; by romaneio, date and number.
std::vector<Canhoto> canhotos(korva::db::Connection &c);

} // namespace korva::edoc_manager
