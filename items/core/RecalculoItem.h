#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

// The recalculation of an entry-invoice item's taxes from its three situation codes (ICMS, IPI and
// PIS/COFINS CST): the field states each code asks for, the credit boxes it marks, and the bases and values
// it recomputes as the update flags allow. The item window reads its fields into these structs, calls
// RecalculaImpostosItem and writes the results back; nothing here touches a control or an item row.
namespace korva::items {

// Which bases and values a recalculation may overwrite.
struct FlagsRecalculo
{
    bool atualizaBase = false;            // the ICMS base, even when it is not 0
    bool atualizaValorImposto = false;    // the ICMS value
    bool atualizaBaseIpi = false;
    bool atualizaValorIpi = false;
    bool atualizaBasePisCofins = false;
    bool atualizaBaseIss = false;
    bool atualizaValorPis = false;
    bool atualizaValorCofins = false;
    bool atualizaValorIss = false;
    bool atualizaValorDesoneracao = false;

    bool operator==(const FlagsRecalculo &) const = default;
};

// What the three situation rows say; a code without a row reads as all 0.
struct LinhasSituacao
{
    int tipoIcms = 0;          // T: CODIGO_TIPO_TRIBUTACAO of the ICMS CST; 1 taxed
    int substituicao = 0;      // S: SUBSTITUICAO_TRIBUTARIA
    int tipoReducao = 0;       // Rk: CODIGO_TIPO_REDUCAO
    int diferimento = 0;       // D: DIFERIMENTO
    int tipoIpi = 0;           // Ti
    int tipoPisCofins = 0;     // Tp; 1 and 3 carry rates
    int incideCustoMedio = 0;  // M: INCIDE_CUSTO_MEDIO of the PIS/COFINS CST
};

// Reads the three rows, each code bound as a value. Database errors pass.
LinhasSituacao LeSituacoesItem(db::Connection &conexao, const QString &cstIcms, const QString &cstIpi, const QString &cstPisCofins);
// TIPO_NATUREZA of the CFOP; empty when the CFOP is empty or has no row.
QString TipoNaturezaCfop(db::Connection &conexao, const QString &cfop);

// The monophasic fuel CSTs: "002", "015", "053" and "061".
bool TributacaoMonofasicaCst(const QString &cst);
// The DIFAL tab: shown when the CFOP begins with 2 or 3, or the invoice is a CT-e with DIFAL.
bool ExibeAbaDifal(const QString &cfop, bool cteDifal);

// --- Field states by CST --------------------------------------------------------------------------------

// Usable: enabled, window colour. Locked: disabled, inactive colour. Mantem: left as the last record left it.
enum class EstadoCampo { Mantem, Utilizavel, Bloqueado };

struct EntradaEstados
{
    LinhasSituacao situacao{};
    bool impostoEntradaAutomatico = false; // the entry-tax rules govern the item's rates
    bool foraEstado = false;               // FE: an out-of-state CFOP on a non-monophasic item, or a CT-e with DIFAL
    int formatoStRetido = 0;               // FORMATO_ICMS_ST_RETIDO
    bool editando = false;                 // the item row is being edited or inserted
};

struct EstadosSituacao
{
    // DIFAL fields.
    EstadoCampo diferencialAliquota = EstadoCampo::Mantem;
    EstadoCampo aliquotaIcmsInterno = EstadoCampo::Mantem;
    EstadoCampo aliquotaEstadoOrigem = EstadoCampo::Mantem;
    EstadoCampo baseDifal = EstadoCampo::Mantem;           // the base edit and its release box
    // ICMS base reduction; with `zeraReducao` REDUCAO_ICMS := 0, with `aliquotaInicial` ICMS := the initial rate.
    EstadoCampo reducaoIcms = EstadoCampo::Mantem;
    bool zeraReducao = false;
    bool aliquotaInicial = false;
    // Deferral: usable when D is 1; else locked and ICMS_DIFERIDO := 0.
    EstadoCampo diferimento = EstadoCampo::Mantem;
    // ICMS ST with credit (group, base and value edits, rate edits) and without credit (group, format,
    // retained value, and the retained base, rate and reduction).
    EstadoCampo grupoStCredito = EstadoCampo::Mantem;
    EstadoCampo baseValorStCredito = EstadoCampo::Mantem;
    EstadoCampo aliquotasStCredito = EstadoCampo::Mantem;
    EstadoCampo grupoStSemCredito = EstadoCampo::Mantem;
    EstadoCampo formatoEValorStRetido = EstadoCampo::Mantem;
    EstadoCampo basesStRetido = EstadoCampo::Mantem;
    bool limpaStRetido = false;       // FORMATO_ICMS_ST_RETIDO cleared, its base, rate and reduction 0
    bool zeraStCredito = false;       // BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, ALIQUOTA_REDUCAO_ICMS_ST := 0
    bool zeraValorStSemRetido = false; // VALOR_ICMS_ST := 0 when VALOR_ICMS_ST_RETIDO is 0
};

EstadosSituacao EstadosPorSituacao(const EntradaEstados &entrada);

// The credit boxes a change of CST marks (each unmarked otherwise). Not used while the entry-tax rules
// govern the item.
struct CreditosImpostos
{
    bool icms = false;
    bool icmsSt = false;
    bool ipi = false;
    bool pis = false;
    bool cofins = false;

    bool operator==(const CreditosImpostos &) const = default;
};
CreditosImpostos MarcaCreditosImpostos(int categoriaCreditaIcms, int categoriaCreditaIpi, const LinhasSituacao &situacao);

// --- Bases and values ---------------------------------------------------------------------------------------

// The item's fields the recalculation reads (nulls as 0).
struct ItemRecalculo
{
    double sequencialNota = 0;
    double sequencialItem = 0;
    QString cstIcms{};
    double icms = 0;                 // ICMS rate
    double reducaoIcms = 0;
    double baseIcms = 0;
    double valorIcms = 0;            // VALOR_ICMS_NFE
    double icmsDiferido = 0;
    int modalidadeIcms = 0;
    double valorUnitarioPauta = 0;
    double quantidadeConversao = 0;
    int destacaIpiBaseIcms = 0;
    int codigoTipoTributacao = 0;    // stored on the item before this run
    double valorMercadoria = 0;
    double valorDescontoItem = 0;
    double valorFrete = 0;
    double valorIpi = 0;             // VALOR_IPI of the supplier's line
    bool naoConsideraDesconto = false;
    double ipi = 0;                  // IPI rate
    double baseIpi = 0;
    double valorIpiNfe = 0;
    double aliquotaPis = 0;
    double aliquotaCofins = 0;
    double basePis = 0;
    double baseCofins = 0;
    double valorPis = 0;
    double valorCofins = 0;
    double aliquotaIss = 0;
    double baseIss = 0;
    double valorIss = 0;
    double valorIcmsDestacado = 0;
    double aliquotaDesoneracao = 0;
    double valorDesoneracao = 0;
    double despesas = 0;             // DESPESAS_ACESSORIAS as it stands
    double descontoNota = 0;         // DESCONTO_NOTA as it stands
    bool editando = false;           // the row is being edited or inserted
};

// The invoice and category values it reads.
struct CabecalhoRecalculo
{
    int creditoCiap = 0;             // 0: the ICMS is computed
    double descontoARatear = 0;      // DESCONTOS when the header discount edit is enabled and not 0, else 0
    double totalNota = 0;            // TOTAL_PRODUTOS + VALOR_SERVICO
    double despesasNota = 0;         // the header's DESPESAS_ACESSORIAS
    int categoriaComplemento = 0;    // CATEGORIA_NOTA_COMPLEMENTO
    bool categoriaEspecial = false;  // NOTA_TRANSFERENCIA_ICMS or POSSUI_REGIME_ESPECIAL is 1
    bool regimeEspecial = false;     // POSSUI_REGIME_ESPECIAL is 1
    bool buscaBaseIcms = true;       // neither an import nor a complement category
    double aliquotaDigitada = 0;     // the ICMS rate last left in its edit (aliq_New)
    bool rateiaResiduo = true;       // give the spreading residue to the invoice's largest item
};

struct ResultadoRecalculo
{
    double icms = 0;
    double reducaoIcms = 0;
    double baseIcms = 0;
    double valorIcms = 0;
    double despesas = 0;
    double descontoNota = 0;
    int codigoTipoTributacao = 0;
    double ipi = 0;
    double baseIpi = 0;
    double valorIpiNfe = 0;
    double aliquotaPis = 0;
    double aliquotaCofins = 0;
    double basePis = 0;
    double baseCofins = 0;
    double valorPis = 0;
    double valorCofins = 0;
    double baseIss = 0;
    double valorIss = 0;
    double valorDesoneracao = 0;
    bool monofasico = false;         // the monophasic computation follows (the ICMS rate fields were kept)
};

// The ICMS through the global item routine (spreading of the invoice discount and surcharges, base and
// value), then IPI, PIS/COFINS, ISS and the special regime's relief from the item's fields, each formula
// of CalculoImpostos.h. ICMS rate, reduction and the zeroing of a reduction the CST does not allow are
// applied as EstadosPorSituacao decides (a taxed CST without reduction kind zeroes the reduction only on a
// row being edited). Reads the configuration (the company's country) and, with `rateiaResiduo`, the
// invoice's other items.
ResultadoRecalculo RecalculaImpostosItem(const ItemRecalculo &item, const CabecalhoRecalculo &cabecalho, const LinhasSituacao &situacao,
                                         const FlagsRecalculo &flags, bool impostoEntradaAutomatico);

} // namespace korva::items
