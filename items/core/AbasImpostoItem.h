#pragma once

#include "items/core/RecalculoItem.h"

#include <QMap>
#include <QString>

#include <optional>

namespace korva::db {
class Connection;
}

// The rules of the item window's tax tabs (ICMS with its relief and monophasic fuel groups, ICMS ST, IPI,
// PIS/COFINS, ISS, IVA and DIFAL): the field states each tab asks for, what each exit resets and lets the
// recalculation overwrite, the defaults a situation code brings, and the checks that refuse a value with
// their messages. The formulas themselves are CalculoImpostos'; the window reads its controls into these
// structs, calls them and applies the results.
namespace korva::items {

// --- Closed invoices -----------------------------------------------------------------------------------------

// Whether the item's taxes may be changed: not on an invoice whose situation begins with C, F, O or R.
bool ImpostosAlteraveis(const QString &situacaoNota);

// --- Monophasic fuel ICMS -----------------------------------------------------------------------------------

// The controls whose state the monophasic CST governs.
enum class ControleMonofasico {
    Aliquota,            // ICMS rate (the ad-rem rate)
    Base,                // BASE_CALCULO_ICMS
    CaixaBase,           // its release box
    Reducao,             // REDUCAO_ICMS
    Diferimento,         // ICMS_DIFERIDO
    Desoneracao,         // relief rate and value
    CaixaDesoneracao,    // relief release box
    IcmsDestacado,       // "ICMS Destacado Nota"
    CaixasRetencao,      // LIBERA_QBCMONORETEN, LIBERA_VICMSMONORETEN
    QbcMonoReten,
    PercentualDestino,   // "Percentual Destino"
    AdRemReten,          // ADREMICMSRETEN
    VicmsMonoReten,
    MotivoAdRem,         // "Motivo Redução ad rem"
    CaixasRetido,        // LIBERA_QBCMONORET, LIBERA_VICMSMONORET
    QbcMonoRet,
    AdRemRet,            // ADREMICMSRET
    VicmsMonoRet,
};

enum class EstadoMonofasico {
    Mantem,        // left as it is
    Habilitado,    // enabled, window colour
    Desabilitado,  // disabled, menu colour
    Liberado,      // enabled by its marked release box, released look (light yellow, black text)
    Travado,       // disabled by its unmarked release box, locked look (grey text)
    ComoReducao,   // the same state as the reduction edit
};

struct EntradaMonofasico
{
    QString cst{};                     // the item's ICMS CST; its last two characters are the suffix
    bool stMonofasica = false;         // the CST's row is marked monophasic (STMonofasica)
    bool impostoEntradaAutomatico = false;
    bool solicitaBoletimOcorrencia = false; // the invoice's category asks for an occurrence report
    bool liberaQbcMonoReten = false;
    bool liberaVicmsMonoReten = false;
    bool liberaQbcMonoRet = false;
    bool liberaVicmsMonoRet = false;
};

// The state of every control of the monophasic table by the CST's suffix (02, 15, 53, 61), or the column
// of a CST that is not monophasic.
QMap<ControleMonofasico, EstadoMonofasico> HabilitaCamposMonofasico(const EntradaMonofasico &entrada);

// The defaults a monophasic CST loads into the item.
struct PadroesMonofasico
{
    double adRem = 0;                  // Ar
    double indiceMistura = 0;          // Ib
    double reducao = 0;
    double diferimento = 0;
    double adRemRetido = 0;            // ADREMICMSRET to load on suffix 61
    double adRemRetencao = 0;          // ADREMICMSRETEN to load on suffix 15
    int motivo = 9;
    double percentualDestino = 0;
};

// The item columns the loading writes (column name -> value), by suffix; `stMonofasica` false zeroes every
// monophasic column and sets MOTREDADREM 9. Quantities and rates with 4 places by the database round.
QMap<QString, double> CarregaTributacaoMonofasica(const QString &cst, bool stMonofasica, const PadroesMonofasico &padroes);

// Changing the CST of a stored item between monophasic and non-monophasic taxation is refused with the
// message to show; nullopt when the change is accepted (also on a new item).
std::optional<QString> ValidaTrocaCstMonofasica(bool itemGravado, bool origemMonofasica, const QString &novaCst);

// --- ICMS relief ----------------------------------------------------------------------------------------------

struct EntradaHabilitaDesoneracao
{
    bool monofasico = false;
    bool solicitaBoletimOcorrencia = false;
    bool possuiMotivo = false;         // the item of the detail window has a MOTIVO_DESONERACAO_ICMS
    bool exigeBeneficio = false;       // EXIGE_BENEFICIO_FISCAL_ICMS of the company is 1
    bool regimeEspecial = false;
    bool caixaMarcada = false;         // the relief value's release box
};

struct EstadoDesoneracao
{
    bool mantem = false;               // a monophasic item: nothing changes
    bool aliquotaHabilitada = false;   // the rate edit and the release box
    bool valorHabilitado = false;
    bool zera = false;                 // rate, value and the box's column := 0
};

EstadoDesoneracao HabilitaDesoneracao(const EntradaHabilitaDesoneracao &entrada);

// A relief rate the relief cannot be computed from (100 or more, or negative): the message; nullopt when
// the rate is accepted.
std::optional<QString> ValidaAliquotaDesoneracao(double aliquota);

// What the relief computation reads besides the item: the billing method, the benefit gate and the default
// adjustment code. Database errors pass.
struct ContextoDesoneracao
{
    QString metodo{};
    bool exigeBeneficio = false;
    bool possuiBeneficio = false;      // a benefit of the company for the CST
    QString codigoAjuste{};            // the default adjustment code of the state and category
};
ContextoDesoneracao LeContextoDesoneracao(db::Connection &conexao, double codigoEmpresa, const QString &cst, const QString &ufEmpresa,
                                          int categoria);

// --- ICMS ST ---------------------------------------------------------------------------------------------------

// VALOR_ICMS_ST after leaving either ST value edit: the retained value for formats 1 and 2, else unchanged.
double ValorIcmsStAposSaida(int formatoRetido, double valorRetido, double valorSt);

// --- IPI, PIS/COFINS and ISS edits -----------------------------------------------------------------------------

enum class CampoImposto {
    AliquotaIpi,
    BaseIpi,
    BasePis,
    BaseCofins,
    AliquotaPis,
    AliquotaCofins,
    BaseIss,
    AliquotaIss,
};

struct CaixasImposto
{
    bool ipi = false;
    bool pis = false;
    bool cofins = false;
    bool iss = false;
};

struct SaidaCampoImposto
{
    CaixasImposto reinicia{};          // the release boxes to reset (only when the value changed)
    FlagsRecalculo flags{};            // what the recalculation may overwrite, after the reset
    bool valorUnitario = false;        // the unit cost is recomputed afterwards
};

// Leaving a rate or base edit of these tabs: with `mudou`, the boxes the edit feeds are reset; the flags
// let each value be recomputed unless its box (after the reset) is marked.
SaidaCampoImposto SaiCampoImposto(CampoImposto campo, bool mudou, const CaixasImposto &caixas);

// The PIS/COFINS situation read with the invoice's company.
struct SituacaoPisCofinsEmpresa
{
    int tipoTributacao = 0;
    int incideCustoMedio = 0;
    int possuiExcecaoBase = 0;
    int deduzIcmsPis = 0;
    int deduzIcmsCofins = 0;
    int deduzFecpPis = 0;
    int deduzFecpCofins = 0;
    double aliquotaPisPadrao = 0;      // non-cumulative rate when the company's regime is 1 (or none), else cumulative
    double aliquotaCofinsPadrao = 0;
    bool creditaPisCofins() const { return tipoTributacao == 1 && incideCustoMedio == 1; } // "PIS (-)" and "COFINS (-)"
};
// nullopt when the situation or the company has no row. Both codes bound. Database errors pass.
std::optional<SituacaoPisCofinsEmpresa> LeSituacaoPisCofinsEmpresa(db::Connection &conexao, const QString &cst, double codigoEmpresa);

// --- IVA -------------------------------------------------------------------------------------------------------

// Companies of this country work with IVA: the IVA tab instead of the Brazilian tax tabs, no credit boxes.
constexpr int kPaisIva = 5860;

// --- DIFAL -----------------------------------------------------------------------------------------------------

// A CT-e (model "57") whose invoice the database says carries DIFAL. Database errors pass.
bool VerificaDifalCte(db::Connection &conexao, const QString &modeloDocumento, double sequencialNota);

} // namespace korva::items
