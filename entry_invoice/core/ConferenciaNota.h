#pragma once

// The conference of an entry invoice: discharging its divergences (directly with a justification, or
// through the approval workflow), the workflow state that locks the detail window, sending the invoice
// to the purchase-divergence console for analysis and undoing it, the physical-reception comparison and
// the payment protocol of its payable titles. No widgets: the window asks, shows and saves; these
// functions decide and run the statements.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace korva::db {
class Connection;
class ResultSet;
} // namespace korva::db
namespace korva::dataset {
class DataSet;
}

namespace korva::entry_invoice {

// ---- Messages and captions ----

inline const char *const kRecusaBaixaRecepcaoFisica = "Não é possível baixar divergências do tipo Recepção Física.";
inline const char *const kRecusaUsuarioSemPermissao =
    "ATENÇÃO! Usuário sem permissão para Baixar Divergência!\nVerifique em Parâmetros de Materiais, aba Compras, sub-aba Usuários!";
inline const char *const kRecusaObrigatoriaWorkflow =
    "Para baixar divergências pelo workflow é necessário resolver todas as divergências do tipo \"Obrigatório!\"";
inline const char *const kRecusaObrigatoria = "É necessário resolver todas as divergências do tipo \"Obrigatório!\"";
inline const char *const kPerguntaEnviarAnalise = "Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?";
inline const char *const kPerguntaDesfazerEnvio = "Deseja \"desfazer\" o envio das divergências da Nota Fiscal de Entrada para Análise?";
inline const char *const kRecusaDesfazerEnvio =
    "É necessário desfazer a Resolução no Console de Divergências Compras Suprimentos antes de Desfazer o Envio!";
inline const char *const kSemProtocolo = "Não existe Protocolo a ser impresso!";
inline const char *const kComoResolverRecepcao =
    "Diferença fora da tolerância: confira a recepção física e ajuste o estoque, ou lance a nota de complemento ou de devolução.";
inline const char *const kLegendaEnviarAnalise = "Enviar para Análise";
inline const char *const kLegendaDesfazerEnvio = "Desfazer Envio";

// ---- Discharge ----

// How a company discharges divergences and who may do it.
struct ParametrosBaixa
{
    int formaBaixar = 0;                // FORMA_BAIXAR_DIVERGENCIA: 0 direct, anything else workflow
    bool exigeUsuarioAutorizado = false; // PERMITE_BAIXAR_DIVERGENCIA_NE = 1
};
ParametrosBaixa parametrosBaixa(db::Connection &c, double codigoEmpresa);

// Whether the invoice has a physical-reception divergence (TIPO_DIVERGENCIA 'RF').
bool temDivergenciaRecepcaoFisica(db::Connection &c, double sequencialNota);
// Whether `usuario` (trimmed, upper case) is listed among the company's users who may discharge.
bool usuarioPodeBaixar(db::Connection &c, double codigoEmpresa, const QString &usuario);
// Runs the database's validation of the invoice again (its divergence rows are rewritten).
void validaNota(db::Connection &c, double sequencialNota);
// Whether the invoice has a pending divergence of kind `tipo` ('O' mandatory, 'A' warning).
bool temDivergenciaPendente(db::Connection &c, double sequencialNota, const QString &tipo);

// What the discharge knows at each of its steps; what is not known yet stays empty.
struct FatosBaixa
{
    bool recepcaoFisica = false;      // the invoice has 'RF' divergences
    int versaoControleEstoque = 0;    // configuration "VERSAO_CONTROLE_ESTOQUE"
    bool exigeUsuarioAutorizado = false;
    std::optional<bool> usuarioListado; // the supervisor who logged in is listed
    bool workflow = false;            // FORMA_BAIXAR_DIVERGENCIA <> 0
    std::optional<bool> obrigatoria;  // after the validation: a pending mandatory divergence
};
// The refusal of the discharge for what is known, in the order the discharge checks (physical
// reception, authorised user, mandatory divergences); empty when nothing known refuses.
QString recusaBaixa(const FatosBaixa &f);

// What a direct discharge writes into the invoice's record: the database user and time, the
// justification, situation F "FECHADA". The record must be in edit or insert.
struct BaixaDireta
{
    QString usuario;
    QDateTime data;
    QString justificativa;
};
// The direct discharge's who, when and why: the supervisor who confirmed it when one was asked for (the
// session's database user otherwise), the database's time as the wall time of the company's state and the
// justification.
BaixaDireta leBaixaDireta(db::Connection &c, double codigoEmpresa, const QString &justificativa, const QString &supervisor = QString());
void aplicaBaixaDireta(dataset::DataSet &nota, const BaixaDireta &b);

// Records a pending workflow row of the invoice with the justification; returns its id.
double gravaWorkflowPendente(db::Connection &c, double sequencialNota, const QString &usuario, const QDateTime &data,
                             const QString &justificativa);

// ---- Workflow screen state ----

// The workflow rows of the invoice (DATA, USUARIO, SITUACAO as text, JUSTIFICATIVA), the latest first.
QString SQLWorkflow();
// "Reprovado" ('R'), "Aprovado" ('A'), "Vistado" ('V'), "Pendente" (anything else).
QString descricaoSituacaoWorkflow(const QVariant &situacao);
// The situation text of the first workflow row, empty without rows.
QString situacaoWorkflowAtual(db::Connection &c, double sequencialNota);
enum class EfeitoWorkflow { Destrava, Trava, Mantem };
// No row or "Reprovado": unlock; "Pendente" or "Vistado": lock; "Aprovado": nothing changes.
EfeitoWorkflow efeitoWorkflow(const QString &situacao);

// ---- Sending for analysis ----

// The caption of the send button for the invoice's SITUACAO_NOTA.
QString legendaEnviarAnalise(const QString &situacaoNota);
// The invoice keeps its situation in SITUACAO_ANTERIOR and goes to O.
void enviaParaAnalise(db::Connection &c, double sequencialNota);
// Refused (its message, nothing changed) while any divergence of the invoice is no longer pending;
// otherwise the invoice gets its previous situation back. Empty when done.
QString desfazEnvioAnalise(db::Connection &c, double sequencialNota);

// ---- Divergence lists of the conference pages ----

// The invoice's divergences (:SEQUENCIAL_NOTA_ENTRADA, :CONSOLE 1 leaves out those handed to the console).
QString SQLDivergenciasNota();
// Divergences handed to the console whose occurrence is not resolved (:SEQUENCIAL_NOTA_ENTRADA).
QString SQLDivergenciasCompra();
// Console items of the invoice whose occurrence is resolved (:SEQUENCIAL_NOTA_ENTRADA).
QString SQLItensOcorrencias();

// ---- Physical reception ----

// The comparison rows per parent material of the detail rows below (:P_SEQUENCIAL_NOTA_ENTRADA), by
// material: PRODUTO "code - description", the sums of its detail rows, DIFERENCA_PESO and DIFERENCA_QTDE
// (what arrived less what was invoiced, as `diferencaRecepcao`), the company's LIMITE_QUEBRA_PESO as
// TOLERANCIA, DESCONSIDERAR "1" for a material listed in RECEPCAO_FISICA_DESCONSIDERADA for the invoice,
// and DIFERENCA_AJUSTE_MANUAL 1 with COMO_RESOLVER when a material not left out differs by more than the
// tolerance, in percent of the invoice's weight or pieces.
QString SQLDivergenciaRecepcaoFisica();
// Per material the weight and pieces of the invoice (:p_sequencial_nota), of its reception (material and
// product items, and what the return batches of its bulletins received), of the orders its bulletins
// re-invoiced, of its closed complement invoices, of its issued return invoices and of its stock
// adjustments (entry and output), tied to the master row by CODIGO_MATERIAL_PAI; weights only for the
// unit KG. Received products without a material code follow as rows of their own (CODIGO_MATERIAL null).
QString SQLDivergenciaRecepcaoFisicaDet();
// What arrived against what was invoiced, over the detail rows of one parent material: reception,
// re-invoicing, complement, return and output adjustments count as arrived, entry adjustments and the
// invoice's own as invoiced.
struct DiferencaRecepcao
{
    double peso = 0;
    double qtde = 0;
};
DiferencaRecepcao diferencaRecepcao(const db::ResultSet &detalhe, const QString &materialPai);
// Whether a comparison row of the invoice has DIFERENCA_AJUSTE_MANUAL >= 1 (a difference out of tolerance).
bool possuiDiferencaRecepcaoFisica(db::Connection &c, double sequencialNota);
// The tolerance as "990.00" with a decimal comma and "%", left-padded to 9; empty for no value.
QString toleranciaDesc(const QVariant &tolerancia);
// The weight difference is drawn red and bold when the whole-number value of what is shown is negative.
bool diferencaPesoNegativa(const QVariant &diferenca);
// One cell of the physical-reception grid and how it is drawn.
struct CelulaRecepcao
{
    bool desconsiderar = false; // a master row left out (DESCONSIDERAR = "1")
    bool diferencaPeso = false; // the weight-difference column of a master row
    QVariant valor;             // the cell's value
    bool selecionada = false;   // the row is the current one
    bool itemRecepcaoSelect = false;
};
struct EstiloCelulaRecepcao
{
    QColor fundo; // invalid: the grid's own
    QColor texto; // invalid: the grid's own
    bool negrito = false;
    bool riscado = false;
};
EstiloCelulaRecepcao estiloCelulaRecepcao(const CelulaRecepcao &celula);

// ---- Payment protocol ----

// One row per payable title of the invoice (ORIGEM <> 'A'), by due date (:SEQUENCIAL_NOTA_ENTRADA).
QString SQLProtocolo();
// The number masks of the protocol for the company's country: 5860 prints the invoice number as
// 000-###-####### and the title number with its check digit; any other the plain title number.
struct MascarasProtocolo
{
    QString nota;   // empty: plain
    QString titulo; // empty: plain
};
MascarasProtocolo mascarasProtocolo(int codigoPais);
// A number through one of those masks (digits only are kept; empty mask: the text as it is).
QString formataNumeroProtocolo(const QString &mascara, const QString &numero);

} // namespace korva::entry_invoice
