#pragma once

#include "entry_invoice/core/ComandosNota.h"
#include "entry_invoice/core/DocumentosDestinados.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::dataset {
class Query;
}
namespace korva::fiscal {
class TspdNFe;
class TspdCTe;
}

namespace korva::entry_invoice {

// Closing an entry invoice (situation D, V or F through the database's validation) and reopening it (A),
// with the checks both run first, the recipient's confirmation to the tax authority and the reclassification
// notice to the ERP's webhooks. Without widgets: the detail window hands over the record, its settings and
// call-backs for what needs the window.
//
// Every database write of one close or reopen (the occurrence link, the return batches, the product
// reception, the title observations, the tax lines, the validation's divergences, the unit costs, the
// confirmation's history row and the record's save) runs in one transaction: a failure at any statement
// leaves the invoice, its items, titles and stock rows as they were. What goes out of the database is sent
// only inside the save's commit call-back, after every statement of the database has run: first the
// recipient's confirmation (an authority that answers "already registered", 573, to a confirmation sent by a
// close that then failed counts as accepted), then the webhooks post, the last step before the commit.

// --- Small rules ----------------------------------------------------------------------------------------------

// How each row of an item's chain is costed: as the item window costs it, or by the legacy rule the oldest
// import window keeps (the goods taken with the item's own discount, their share of the invoice cut to two
// decimals).
enum class RegraCustoUnitario { JanelaItem, Legada };

// The unit cost of each item of the invoice `nota` recomputed by `regra` and written through `cmd`, the items
// in the order of their keys; an item whose row is gone is passed over. The close and the import windows run
// it by the item window's rule (the close when the first item's taxes ask for it, an import window after a
// save that asks for it); the oldest import window by the legacy rule.
void RecalculaCustoUnitarioItens(ComandosNota &cmd, double nota, RegraCustoUnitario regra = RegraCustoUnitario::JanelaItem);

enum class AcaoNota { Fechar, Reabrir };
// "Fechar" / "Reabrir", as the messages name the action.
QString textoAcao(AcaoNota acao);

// The close's situation from the validation's pending rows: "D" with a mandatory one, else "V" with a
// warning, else "F"; with its description.
struct SituacaoFechamento
{
    QString situacao;
    QString descricao;
};
SituacaoFechamento situacaoDoFechamento(bool obrigatorias, bool advertencias);

// The refusal of a reopen by the closed tax periods (ICMS/IPI and PIS/COFINS items counted); empty when none.
QString mensagemApuracaoFechada(int itensIcmsIpi, int itensPisCofins);

// The authority's answer to the consultation of a key.
struct ConsultaAutoridade
{
    SituacaoConsulta situacao = SituacaoConsulta::Falha;
    QString codigo;     // the reply's status
    QString descricao;  // "AUTORIZADA", "CANCELADA", "DENEGADA"; empty for a failed consultation
    QString motivo;     // the reply's description, or the error of a consultation that did not answer
};
// The close's reading of the consultation's status: cancelled and denied documents refuse it, no status at
// all is a failed consultation (it refuses too), any other answer lets the close go on.
SituacaoConsulta SituacaoConsultaFechamento(const QString &cStat);
// Whether the status says the authority authorised the document (100, 150): the recipient's confirmation
// follows only then.
bool documentoAutorizadoNaConsulta(const QString &cStat);
// The refusal of a close for the consultation's answer: empty when the document is authorised.
QString mensagemSituacaoAutoridade(const QString &notaEntrada, const QString &chave, const ConsultaAutoridade &c);

// The refusal of a close whose category requires payable titles while the invoice has none.
QString mensagemTituloObrigatorio();

// Two amounts compared as the distribution compares them: formatted "##,###,###,##0.00" (an item whose
// value is 0 has an empty cost text, so it always differs).
bool itemComDivergenciaRateio(double valorTotalItem, double custoItem, double distribuido);

// The reclassification notice of the webhooks API (registered by the integrations subsystem): invoice key
// as text, operation ("I" close, "D" reopen), kind ("NF") and the reply flag; "OK" or the failure's text.
// Not registered: "Serviço de WebHooks não disponível.".
using PostReclassificacao = std::function<QString(const QString &id, const QString &operacao, const QString &tipo, const QString &jsonRetorno)>;
PostReclassificacao &servicoReclassificacao();

// --- The close and the reopen -----------------------------------------------------------------------------------

struct ContextoFechamento
{
    // The invoice record being edited (the list window's record query) and its save through the record
    // protocol, whose commit call-back calls FechamentoNota::aoGravar.
    dataset::Query *nota = nullptr;
    std::function<void()> grava;
    // Automatic mode (an XML import closes the invoice it wrote) and the key it gives.
    bool automatico = false;
    double sequenceImportacao = 0;
    // The company's parameters and the window's settings.
    int utilizaConsoleDivergencia = 0;
    QString ressarcimentoAutomatico = QStringLiteral("N"); // "N", "P" ask, anything else automatic
    bool boletimVisivel = false;         // the group "Boletim Ocorrência" is shown
    bool regraFinanceiraVisivel = false; // the group "Regra Financeira" is shown
    bool temBoletins = false;            // the invoice's bulletin list is not empty
    QString cnpjEmpresa;                 // the company's CNPJ (the confirmation's sender)
    // The physical reception differs from the invoice beyond the tolerance (none given: the comparison's
    // rows say, `possuiDiferencaRecepcaoFisica`).
    std::function<bool(double sequencialNota)> possuiDiferencaRecepcao;
    // The divergence list of the invoice, shown once the close or the validation that left divergences or
    // warnings has committed (not in automatic mode, nor with the console on; none given: not shown); then
    // the window's own conference lists are read again (after every validation that committed).
    std::function<void(double sequencialNota)> mostraDivergencias;
    std::function<void()> reabreConferencia;
    // The fiscal components of the company (the kit's own when empty).
    std::function<std::unique_ptr<fiscal::TspdNFe>(int codigoEmpresa)> componenteNFe;
    std::function<std::unique_ptr<fiscal::TspdCTe>(int codigoEmpresa)> componenteCTe;
    // Before each statement of the close's transaction (tests make each fail in turn); the save itself is
    // announced as "Grava".
    GanchoComando gancho;
};

class FechamentoNota
{
public:
    explicit FechamentoNota(ContextoFechamento contexto);

    // The action of the button: closes or reopens; a refusal shows its message and aborts silently (in
    // automatic mode the authority's refusal raises its message instead). A failed save restores the record
    // as it was and raises again.
    void executa(AcaoNota acao);

    // The validation of the saved invoice inside the caller's operation: situation D, V or F into the record.
    void Verifica_Divergencia(ComandosNota &cmd);
    // The window's save button: the same as one operation with the save.
    void Verifica_Divergencia();
    // The items' unit costs recomputed when the first item's tax situations ask for it (inside `cmd`).
    void atualizaDadosCustoMedioUnitario(ComandosNota &cmd);
    // VALOR_RESSARCIMENTO from the invoice's advances and the reimbursement mode (may ask in mode "P").
    void atualizaValorRessarcimento(ComandosNota &cmd);
    // True (after its message) when a finished inventory after the entry date stops the action.
    bool existeInventarioFinalizado(AcaoNota acao);
    // True (after its message) when a closed tax period stops the reopen.
    bool verificaApuracaoFechada(double chave);
    // Aborts (after its message) when the financial rule of a return is missing.
    void verificaRegraFinanceira();
    bool possuiItemComposto(double chave);
    // Aborts (after its message) when an item's distribution differs from its cost.
    void verificaDivergenciaRateioItem();

    // The save's commit call-back (true for a deletion): the pending confirmation, then the webhooks post.
    void aoGravar(bool exclusao);

    // The window's state of the last action.
    QString Tipo_Operacao = QStringLiteral("N");
    QString EnviaWebHooks = QStringLiteral("N");
    bool encontrouDivergencia = false;
    // The authority's answer of the last close that consulted it.
    std::optional<ConsultaAutoridade> ultimaConsulta;

private:
    struct Recusa;
    db::Connection &conexao() const;
    dataset::Query &nota() const;
    double chave() const;
    void recusa(const QString &texto, int tipo);
    void emEdicao();
    // The checks that read only; what the transaction has to write is remembered.
    void verificaAutoridade();
    void verificaConsole();
    void verificaRecepcaoFisica();
    void verificaComuns();
    void verificaTituloObrigatorio();
    void verificaAprovacaoTitulos();
    std::vector<double> lotesDevolucao(ComandosNota *cmd);
    void marcaLotes(ComandosNota &cmd, bool fim);
    void escreveFechamento(ComandosNota &cmd);
    void escreveReabertura(ComandosNota &cmd);
    void gravaComRestauracao();
    void enviaConfirmacao();
    // After the commit: the divergence list the validation asked for, then the conference lists.
    void mostraConferencia();

    ContextoFechamento m_ctx;
    AcaoNota m_acao = AcaoNota::Fechar;
    // Remembered by the checks for the transaction.
    enum class Vinculo { Nenhum, Vincula, Desvincula };
    Vinculo m_vinculo = Vinculo::Nenhum;
    double m_origem = 0;
    bool m_confirmar = false;
    ComandosNota *m_cmd = nullptr;
    bool m_mostraDivergencias = false;
    bool m_validou = false;
};

// The commit call-back the window installs points here while its close runs.
FechamentoNota *&fechamentoAtual();

} // namespace korva::entry_invoice
