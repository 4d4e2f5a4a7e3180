#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The selection of the manager window: the documents the clerk marked on the tab in front, written to key
// list 1 of KORVA.CLAUSULA_IN, read back as the selected NF-e, and the checks each action runs on it before it
// does anything. A check answers the one warning to show (the window shows it and stops the action), or
// nothing when the selection passes; no check changes anything.

// The tab in front, as the selection reads it.
enum class AbaSelecao { NFe, NFSe, OrdemCompra, Romaneio, Outra };

// A row of a tab's list: its invoice, its mark column's text and (shipping list) its re-delivery column.
struct LinhaSelecao
{
    qint64 idNotaFiscal = 0;
    QString sel;
    QString reentrega;
    qint64 sequencialTitulo = 0; // the NFS-e's receivable title
};

struct Selecao
{
    QList<qint64> notas;            // key list 1
    QList<qint64> titulos;          // key list 10 (NFS-e tab)
    int reentregasSelecionadas = 0; // marked re-delivery rows of the shipping list
};

// Key list of the NFS-e's receivable titles.
constexpr int ChaveTitulosNFSe = 10;

// What goes into the key lists: the NF-e and NFS-e tabs the current row (`linhaAtual`, none when negative),
// the purchase-order and shipping-list tabs every row whose mark reads "1", in list order; any other tab none.
Selecao selecaoDaAba(AbaSelecao aba, const QList<LinhaSelecao> &linhas, int linhaAtual);
// Writes key lists 1 and 10 of this session on `c` (both cleared first). No commit.
void gravaSelecao(korva::db::Connection &c, const Selecao &selecao);

// One selected NF-e as the checks and the send read it.
struct NFeSelecionada
{
    qint64 idNotaFiscal = 0;
    QString numeroDocumento;
    QString serie;
    QString situacao;
    QString chaveAcesso;
    int tipoDocumento = 1; // 1 outgoing, 0 entry
    int formaEmissao = 1;  // 1 normal, any other a contingency
    double codigoEmpresa = 0;
};

// The selected NF-e (Q_NFeSelecionada): the invoices of key list 1 of this session of a company that exists,
// ordered by creation date, series and number. Columns ID_NOTA_FISCAL, SERIE, NUMERO_DOCUMENTO, SITUACAO,
// CHAVE_ACESSO, TIPO_DOCUMENTO, FORMA_EMISSAO (1 when not set), CODIGO_EMPRESA, CTE_IMPORTADO_TERCEIRO (0),
// ORIGEM, SEQUENCIAL_NOTA, DATA_EMISSAO, VALOR_TOTAL.
QString SQLNFeSelecionada();
QList<NFeSelecionada> leNFeSelecionadas(korva::db::Connection &c);
// How many invoices key list 1 of this session holds, without reading them.
int contaNFeSelecionadas(korva::db::Connection &c);

// --- the situation checks of the printing, e-mail and export actions
enum class VerificacaoSituacao { ExportaXml, ExportaXMLCTe, ReenviarEmail, ReenviarEmailCTe, Autorizada, CancelamentoCTe };
std::optional<QString> verificaSelecao(VerificacaoSituacao verificacao, const QList<NFeSelecionada> &selecao);

// The NF-e cancellation check. `temOcorrencia` tells an invoice with a return occurrence (shown in
// `avisos` and left out); `modoScanOferecido` whether the mode box offers SCAN: when it does not (no mode
// list does any longer), an invoice sent in SCAN is cancelled as any other instead of never.
struct VerificacaoCancelamento
{
    std::optional<QString> aviso;
    QStringList avisos;              // the return-occurrence notices, one a row
    QString tipoReimpressao = QStringLiteral("0");
    QList<int> linhas;               // the rows to cancel (positions in the selection); none when `aviso` stops
};
struct ContextoCancelamento
{
    std::function<bool(qint64 idNota)> temOcorrencia;
    int codigoModoAtual = 1;
    bool modoScanOferecido = false;
    bool abateFechado = false;       // V_ValidaSigSifApuracaoFechamentoAbate
    bool guiaRecolhimento = false;   // V_ExistGuiaRecolhimento
};
VerificacaoCancelamento verificaSelecaoCancelamento(const QList<NFeSelecionada> &selecao, const ContextoCancelamento &contexto);
// The CT-e's twin: A only, the empty check and the SCAN rule.
VerificacaoCancelamento verificaSelecaoCancelamentoCTe(const QList<NFeSelecionada> &selecao, int codigoModoAtual, bool modoScanOferecido);

// The observations check (all in D, or some cancelled row, which the editor shows read-only).
std::optional<QString> verificaSelecaoObservacoes(const QList<NFeSelecionada> &selecao);

// The billing-undo check, for the tab's family.
enum class FamiliaFaturamento { NFe, CTe, MDFe };
struct LinhaFaturamento
{
    QString situacao;
    bool faturada = false;  // its outgoing note's billed order
    bool importada = false; // a CT-e imported from another issuer
    bool reentrega = false;
};
std::optional<QString> verificaSelecaoFaturamento(const QList<LinhaFaturamento> &selecao, FamiliaFaturamento familia);
// Whether the invoice's outgoing note has a billed order (SEQUENCIAL_PEDIDO_FATURADO above 0); false on any error.
bool notaSaidaFaturada(korva::db::Connection &c, qint64 idNotaFiscal);

// --- the send ("E") and resolve ("R") check: every failed rule's warning, in order (none: it passes). An
// invoice without a situation is neither in typing nor in processing.
enum class OperacaoEnvio { Envio, Resolve };
inline constexpr int MaximoNFeLote = 50;
struct ContextoEnvio
{
    int codigoModoAtual = 1;
    QString motivoContingencia;
    // An NF-e resolve also takes an invoice whose Supplier Pay step a refusal left pending (the steps after the
    // resolve repeat it); the NFS-e resolve does not.
    bool supplierPayPendente = false;
};
QStringList verificaSelecaoEnvioNFe(korva::db::Connection &c, int quantidadeSelecionada, OperacaoEnvio operacao, const ContextoEnvio &contexto);

// The warnings, as the clerk reads them.
QString mensagemSelecioneNota();
QString mensagemMaximoLote();

} // namespace korva::edoc_manager
