#pragma once

#include <QString>

#include <optional>

// The tax computations of an entry-invoice item, as pure functions over plain values: each takes what it
// needs in one struct and gives its results in another, reads no database and changes nothing else. The
// item window, the checks before an item is posted and the XML import call the same functions. Rates are
// percentages; nulls are passed as 0. Each function names the rounding it uses (platform/formats/Rounding.h):
// "half to even" is RoundHalfEven, "database round" is DatabaseRound (the item window's Redonda); a formula
// said to be unrounded gives the binary result as it comes.
namespace korva::items {

// Whether an invoice of this SITUACAO is closed for changes of its items' taxes: it begins with "C", "F", "O"
// or "R" ("F" is the closed invoice). The DIFAL and the other recalculations do not run on such invoices.
bool NotaFechadaParaImpostos(const QString &situacao);

// --- IPI -------------------------------------------------------------------------------------------------

struct IpiItem
{
    int tipoTributacao = 0;          // taxation kind of the IPI situation; 1 is taxed
    double aliquota = 0;             // IPI rate
    double valorMercadoria = 0;      // VALOR_MERCADORIA
    double despesas = 0;             // the item's share of the invoice surcharges (DESPESAS_ACESSORIAS)
    double frete = 0;                // VALOR_FRETE
    double descontoNota = 0;         // the item's share of the invoice discount (DESCONTO_NOTA)
    double valorIpi = 0;             // VALOR_IPI, the IPI amount of the item (enters the base when untaxed)
    bool naoConsideraDesconto = false; // the discount share does not reduce the base
    bool atualizaBase = true;        // recompute the base (else `base` is kept)
    bool atualizaValor = true;       // recompute the value (else `valor` is kept)
    double base = 0;                 // BASE_CALCULO_IPI as it stands
    double valor = 0;                // VALOR_IPI_NFE as it stands
};

struct IpiResultado
{
    double aliquota = 0;
    double base = 0;
    double valor = 0;
};

// Taxed: base = goods + surcharges + freight - discount share, value = rate x base / 100. Untaxed: rate 0,
// base = surcharges + goods + IPI amount + freight - discount share, value 0. Unrounded.
IpiResultado CalculaIpiItem(const IpiItem &item);

// --- PIS/COFINS --------------------------------------------------------------------------------------------

// The PIS and COFINS bases of a supplier with an injunction that takes the stated ICMS (and the poverty
// fund) out of them: gross = goods + surcharges - discount share + freight, less the ICMS and the poverty
// fund where the company (or the item's exception) deducts them; a negative base is 0. Unrounded.
struct BasePisCofinsLiminar
{
    double valorMercadoria = 0;
    double despesas = 0;
    double descontoNota = 0;
    double frete = 0;
    double valorIcmsDestacado = 0;   // VALOR_ICMS_DESTACADO_NFE
    double valorCombatePobreza = 0;  // DIFAL_VALOR_COMBATE_POBREZA
    bool deduzIcmsPis = false;
    bool deduzIcmsCofins = false;
    bool deduzFecpPis = false;
    bool deduzFecpCofins = false;
};

struct BasesPisCofins
{
    double basePis = 0;
    double baseCofins = 0;
};

BasesPisCofins CalculaBasePisCofinsLiminar(const BasePisCofinsLiminar &entrada);

struct PisCofinsItem
{
    int tipoTributacao = 0;          // taxation kind of the PIS/COFINS situation; 1 and 3 carry rates
    double aliquotaPis = 0;          // ALIQUOTA_PERCENTUAL_PIS
    double aliquotaCofins = 0;       // ALIQUOTA_PERCENTUAL_COFINS
    double valorMercadoria = 0;
    double despesas = 0;
    double descontoNota = 0;
    double frete = 0;
    bool atualizaBase = true;        // recompute the bases (not on complement categories)
    bool atualizaValorPis = true;
    bool atualizaValorCofins = true;
    double basePis = 0;              // the bases and values as they stand
    double baseCofins = 0;
    double valorPis = 0;
    double valorCofins = 0;
    // The injunction: applies when the supplier has it and the stated ICMS is above 0.
    bool liminarExcluirIcms = false;
    double valorIcmsDestacado = 0;
    double valorCombatePobreza = 0;
    bool deduzIcmsPis = false;
    bool deduzIcmsCofins = false;
    bool deduzFecpPis = false;
    bool deduzFecpCofins = false;
};

struct PisCofinsResultado
{
    double aliquotaPis = 0;
    double aliquotaCofins = 0;
    double basePis = 0;
    double baseCofins = 0;
    double valorPis = 0;
    double valorCofins = 0;
};

// Bases = surcharges + goods - discount share + freight (the discount is always subtracted), then the
// injunction's deductions; values = rate x base / 100 for kinds 1 and 3 (the COFINS base follows the PIS
// base first when no ICMS is stated); any other kind sets both rates and values to 0. Unrounded.
PisCofinsResultado CalculaPisCofinsItem(const PisCofinsItem &item);

// The PIS or COFINS credit rate as a fraction: with a presumed credit (the product's classification's,
// else the material's; null when neither has one) above 0, presumed / 100 x rate / 100; else rate / 100.
// 1.65 with presumed credit 60 gives 0.0099. Unrounded.
double BuscaAliquotaPisCofins(double aliquotaObservacao, std::optional<double> creditoPresumidoProduto,
                              std::optional<double> creditoPresumidoMaterial);

// --- ISS -------------------------------------------------------------------------------------------------

struct IssItem
{
    double aliquota = 0;
    double valorMercadoria = 0;
    double despesas = 0;
    double descontoNota = 0;
    bool naoConsideraDesconto = false;
    bool atualizaBase = true;
    bool atualizaValor = true;
    double base = 0;
    double valor = 0;
};

struct IssResultado
{
    double base = 0;
    double valor = 0;
};

// Base = surcharges + goods - discount share (no freight), value = rate x base / 100. Unrounded.
IssResultado CalculaIssItem(const IssItem &item);

// --- ICMS deferral and relief ------------------------------------------------------------------------------

struct IcmsDiferidoResultado
{
    double valorIcms = 0;
    double valorDiferido = 0;
};

// With base B, rate R and deferral P: ICMS = half to even to cents of (B - B x P / 100) x R / 100; the
// deferred part = half to even to cents of B x R / 100 less that ICMS before rounding.
IcmsDiferidoResultado CalculaIcmsDiferido(double base, double aliquota, double percentualDiferimento);

// The special regime's split (POSSUI_REGIME_ESPECIAL): with a relief rate above 0 the ICMS value and the
// relief come from CalculaIcmsDiferido(base, rate, relief rate); with none, a relief above 0 goes to 0 and the
// ICMS value stays. Nothing (nullopt) when the rate is 0 and there is no relief to clear.
struct RegimeEspecialResultado
{
    std::optional<double> valorIcms{};   // VALOR_ICMS_NFE to write
    double valorDesoneracao = 0;         // VALOR_DESONERACAO to write
};
std::optional<RegimeEspecialResultado> CalculaDesoneracaoRegimeEspecial(double baseIcms, double aliquotaIcms, double aliquotaDesoneracao,
                                                                        double valorDesoneracaoAtual);

// The ICMS relief of an item by the installation's billing method (CALCULO_FATURAMENTO) and the taxation
// kind of its CST. The gate (the company requires a benefit, the relief rate is above 0 and the company
// holds a benefit for the CST) is read by the caller and passed in.
struct DesoneracaoIcms
{
    QString metodo{};                  // "METODO_M", "METODO_E", "METODO_H", "METODO_O", "METODO_P"
    double aliquotaDesoneracao = 0;  // ALIQUOTA_DESONERACAO
    double reducaoIcms = 0;          // REDUCAO_ICMS
    double baseIcms = 0;             // BASE_CALCULO_ICMS
    double valorMercadoria = 0;
    int tipoTributacao = 0;          // T: the CST's taxation kind
    int diferimento = 0;             // D: the CST's DIFERIMENTO
    int tipoReducao = 0;             // Rk: the CST's CODIGO_TIPO_REDUCAO
    int possuiResolucao = 0;         // R: POSSUI_RESOLUCAO_ICMS_SEFAZ of the item
    bool possuiSuframa = false;      // the invoice header has a SUFRAMA number
    bool suframaValido = false;      // ... and the entry date is not after its validity date
    int orgaoPublico = 0;            // ORGAO_PUBLICO of the invoice's partner
    bool beneficioLiberado = false;  // the gate
    double valorAtual = 0;           // VALOR_DESONERACAO as it stands
};

struct DesoneracaoResultado
{
    enum class Acao {
        Nenhuma,  // nothing changes
        Calcula,  // VALOR_DESONERACAO := valor; when valor > 0 also the motive (and the code when asked)
        Limpa,    // VALOR_DESONERACAO := 0, motive and adjustment code cleared
        Recusa,   // the rate makes the formula divide by zero: nothing changes, `mensagem` says why
    };
    Acao acao = Acao::Nenhuma;
    double valor = 0;                // unrounded
    int motivo = 0;                  // MOTIVO_DESONERACAO_ICMS to write (7, 8 or 9); 0 writes none
    bool gravaCodigoAjuste = false;  // write COD_AJUSTE_ICMS_DESONERADO
    QString mensagem{};
};

DesoneracaoResultado CalculaDesoneracaoIcms(const DesoneracaoIcms &entrada);
// Why a relief rate of 100 or more is refused.
QString MensagemAliquotaDesoneracao();

// --- Monophasic fuel ICMS -----------------------------------------------------------------------------------

// The quantity in the classification's taxable unit: "TON" from "KG" / 1000, "G" from "KG" x 1000, else
// the stock quantity as it is (also when the units are the same).
double QuantidadeUnidadeTributavel(const QString &unidadeTributavel, const QString &unidadeItem, double quantidade);

struct IcmsMonofasico
{
    QString situacaoTributaria{};      // the CST; its last two characters choose the rule (02, 15, 53, 61)
    double quantidade = 0;           // Q, in the taxable unit
    double aliquotaAdRem = 0;        // ICMS: the ad-rem rate per taxable unit
    double percentualIndiceMistura = 0; // PERCENTUAL_INDICE_MISTURA
    double adRemRetencao = 0;        // ADREMICMSRETEN
    double adRemRetido = 0;          // ADREMICMSRET
    double percentualDiferido = 0;   // ICMS_DIFERIDO
    double percentualDestino = 0;    // PERCENTUAL_DESTINO
    QString codigoProdutoAnp{};
    // Release boxes: a marked box keeps its value as it stands.
    bool liberaBase = false;
    bool liberaValor = false;
    bool liberaQbcMonoReten = false;
    bool liberaVicmsMonoReten = false;
    bool liberaQbcMonoRet = false;
    bool liberaVicmsMonoRet = false;
    // The values as they stand.
    double base = 0;
    double valorIcms = 0;
    double qbcMonoReten = 0;
    double vicmsMonoReten = 0;
    double qbcMonoRet = 0;
    double vicmsMonoRet = 0;
    double vicmsMonoOp = 0;
    double vicmsMonoDif = 0;
};

struct IcmsMonofasicoResultado
{
    double base = 0;                 // BASE_CALCULO_ICMS
    double valorIcms = 0;            // VALOR_ICMS_NFE
    double qbcMonoReten = 0;
    double vicmsMonoReten = 0;
    double qbcMonoRet = 0;
    double vicmsMonoRet = 0;
    double vicmsMonoOp = 0;
    double vicmsMonoDif = 0;
    // The DIFAL base and the stated ICMS are 0 under monophasic taxation.
    double baseDiferencialAliquota = 0;
    double valorIcmsDestacado = 0;
};

// Database round to 4 places for the quantities of suffix 15, to 2 for values. The caller checks that
// the CST is registered as monophasic.
IcmsMonofasicoResultado CalculaIcmsMonofasico(const IcmsMonofasico &entrada);

// --- DIFAL split ---------------------------------------------------------------------------------------------

struct DifalPartilha
{
    QString forma{};                   // the DIFAL form; "U" single base, anything else double base
    double aliquotaDestino = 0;      // DIFAL_ALIQUOTA_ICMS_DESTINO
    double aliquotaInterestadual = 0; // DIFAL_ALIQUOTA_INTERESTADUAL
    double percentualPartilha = 0;   // DIFAL_PERCENTUAL_PARTILHA (0: 100)
    double percentualPobreza = 0;    // DIFAL_PERCENTUAL_POBREZA (not above 0: 0)
    double aliquotaReducaoDestino = 0; // DIFAL_ALIQUOTA_REDUCAO_DESTINO
    double baseIcms = 0;             // BASE_CALCULO_ICMS
    double valorMercadoria = 0;
    // The database's DIFAL base and value for (form, baseIcms, |dest - inter|, inter as origin, dest as
    // internal); see CalculaBaseDifal and CalculaValorDifal.
    double baseFuncao = 0;
    double valorFuncao = 0;
};

struct DifalPartilhaResultado
{
    bool calculado = false;          // false: the four values below are 0 (or, with goods 0, unchanged)
    bool alteraValores = true;       // false when the goods value is not above 0: nothing changes
    double baseDestino = 0;          // DIFAL_BASE_ICMS_DESTINO
    double valorInicio = 0;          // DIFAL_VALOR_ICMS_INICIO
    double valorDestino = 0;         // DIFAL_VALOR_ICMS_DESTINO
    double valorCombatePobreza = 0;  // DIFAL_VALOR_COMBATE_POBREZA
    double percentualPartilha = 0;   // the share used (100 for none)
    double percentualPobreza = 0;    // the poverty rate used
    QString aviso{};                   // warning to show (missing destination rate, rates reaching 100)
};

// Whether the rates and share allow the split; the caller asks the database for the base and value only
// then (with goods above 0).
bool DifalPartilhaAplicavel(const DifalPartilha &entrada);
// The split of "Calcular": values rounded half to even to cents, the reduced base of the single form by the
// database round.
DifalPartilhaResultado CalculaDifalPartilha(const DifalPartilha &entrada);

// "A Alíquota UF Término não foi informada." and "Por Favor Verifique!" on two lines.
QString AvisoAliquotaDestinoDifal();

// --- Social-security retention ---------------------------------------------------------------------------------

struct RetencaoPrevidencia
{
    double retencaoPrincipal = 0;    // PREV_RETENCAO_PRINCIPAL
    double retencaoSubcontratado = 0; // PREV_RETENCAO_SUBCONTRATADO
    double processoPrincipal = 0;    // PREV_VALOR_PROCESSO_PRINCIPAL
    double retencaoAdicional = 0;    // PREV_RETENCAO_ADICIONAL
    double processoAdicional = 0;    // PREV_VALOR_PROCESSO_ADICIONAL
};

struct TotaisPrevidencia
{
    double totalPrincipal = 0;       // PREV_TOTAL_PRINCIPAL
    double totalAdicional = 0;       // PREV_TOTAL_ADICIONAL
    double totalGeral = 0;           // PREV_TOTAL_GERAL
};

// Principal less subcontractors and processes; additional less processes; their sum. Unrounded.
TotaisPrevidencia CalculaTotaisPrevidencia(const RetencaoPrevidencia &entrada);

// The proposed retention base: goods + surcharges, less the discount share unless it is not considered.
double BasePrevidenciaProposta(double valorMercadoria, double despesas, double descontoNota, bool naoConsideraDesconto);

} // namespace korva::items
