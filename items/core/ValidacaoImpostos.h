#pragma once

#include "items/core/CalculoImpostos.h"
#include "platform/db/ConsultasLidas.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <utility>

namespace korva::db {
class Connection;
}

// The checks of the tax codes of an entry-invoice item against the fiscal tables, and the DIFAL routines.
// Each check is a pure decision over the situation's row (Avalia*) and a thin routine that reads the row,
// shows the check's message as an error dialog and gives the decision: the item window applies the control
// states with its release boxes; the check before an item is posted passes no box and validates.
namespace korva::items {

// What the window does with a tax's controls after a check.
struct EstadoControlesImposto
{
    bool resultado = true;
    QString mensagem{};                      // shown as an error dialog; empty for none
    // nullopt: the rate field is left as it is; true usable; false locked, and its rate and value set to 0.
    std::optional<bool> aliquotaUtilizavel{};
    // nullopt: no box (or not touched); false: disabled and unchecked.
    std::optional<bool> checkHabilitado{};
    bool checkMarcado = false;             // the box after the check
    bool valorLiberado = false;            // the value edit shows the released look
    bool valorSomenteLeitura = false;      // the value edit is read-only
    // PIS/COFINS: the COFINS box and value edit.
    bool checkCofinsMarcado = false;
    bool valorCofinsLiberado = false;
};

// A row of a tax-situation table, as the checks read it.
struct SituacaoTributaria
{
    int tipoTributacao = 0;                // CODIGO_TIPO_TRIBUTACAO; 1 taxed
    int diferimento = 0;                   // DIFERIMENTO (ICMS)
    QString operacao{};                      // OPERACAO, "E" entry (IPI, PIS/COFINS)
    int tributadoAliquotaZero = 0;         // TRIBUTADO_ALIQUOTA_ZERO (IPI, PIS/COFINS)
};

struct ValidacaoIcms
{
    QString situacaoTributaria{};            // the CST
    bool validar = false;                  // set by the check before posting
    double aliquota = 0;
    double valor = 0;
    int transferenciaIcms = 0;             // the category's NOTA_TRANSFERENCIA_ICMS
    int regimeEspecial = 0;                // the category's POSSUI_REGIME_ESPECIAL (0 before posting)
    QString categoria{};                     // the entry category, as text
    std::optional<bool> check{};             // the release box: nullopt none, else whether it is marked
};

struct ValidacaoIpi
{
    QString situacaoTributaria{};
    bool validar = false;
    double aliquota = 0;
    double valor = 0;
    std::optional<bool> check{};
};

struct ValidacaoPisCofins
{
    QString situacaoTributaria{};
    bool validar = false;
    double aliquotaPis = 0;
    double valorPis = 0;
    double aliquotaCofins = 0;
    double valorCofins = 0;
    std::optional<bool> checkPis{};
    std::optional<bool> checkCofins{};
};

// The decisions; `situacao` is nullopt when the CST has no row.
EstadoControlesImposto AvaliaSituacaoTributariaIcms(const ValidacaoIcms &entrada, const std::optional<SituacaoTributaria> &situacao,
                                                    int ressarcimentoSt);
EstadoControlesImposto AvaliaSituacaoTributariaIpi(const ValidacaoIpi &entrada, const std::optional<SituacaoTributaria> &situacao);
EstadoControlesImposto AvaliaSituacaoTributariaPisCofins(const ValidacaoPisCofins &entrada,
                                                         const std::optional<SituacaoTributaria> &situacao);

// The rows the checks read of the tax-situation tables, the category, the nature and the supplier, kept for the
// checks of the next items of one operation (those rows do not change under it): each is read once.
struct SituacoesLidas : db::ConsultasLidas
{
};

// The checks: read the rows (from `lidas` when given and read before), show the message (an error dialog
// with OK) and give the decision.
EstadoControlesImposto ValidaSituacaoTributariaIcms(db::Connection &conexao, const ValidacaoIcms &entrada, SituacoesLidas *lidas = nullptr);
EstadoControlesImposto ValidaSituacaoTributariaIpi(db::Connection &conexao, const ValidacaoIpi &entrada, SituacoesLidas *lidas = nullptr);
EstadoControlesImposto ValidaSituacaoTributariaPisCofins(db::Connection &conexao, const ValidacaoPisCofins &entrada, SituacoesLidas *lidas = nullptr);

// The three registers of tax situations an item's CST edits take their codes from.
enum class TabelaSituacao
{
    Icms,
    Ipi,
    PisCofins,
};

// The registered code a clerk means by the code typed in a CST edit: the typed code when it is registered,
// else the typed digits completed with leading zeros to the register's width (ICMS three digits, the origin
// first: "00" is "000", "10" is "010"; IPI and PIS/COFINS two: "7" is "07") when that one is registered;
// otherwise the typed code as it stands (the check then refuses it by its message).
QString SituacaoTributariaDigitada(db::Connection &conexao, TabelaSituacao tabela, const QString &digitado);

// The CFOP is registered and is an entry CFOP; else the message and false.
bool ValidaCfopEntrada(db::Connection &conexao, double cfop, SituacoesLidas *lidas = nullptr);
// The PIS/COFINS credit type (or base) is allowed for the CFOP: `descricao` gets its DESCRICAO, or is
// emptied with the message and false.
bool ValidaTipoCreditoCfop(db::Connection &conexao, QString &descricao, double cfop, double codigoTipoCredito, SituacoesLidas *lidas = nullptr);
bool ValidaBaseCreditoCfop(db::Connection &conexao, QString &descricao, double cfop, double codigoBaseCredito, SituacoesLidas *lidas = nullptr);
// A natural-person supplier with a PIS/COFINS CST that does not allow natural persons is refused with a
// warning; every other case passes.
bool ValidaPisCofinsPessoaFisica(db::Connection &conexao, const QString &situacaoTributaria, double codigoFornecedor,
                                 SituacoesLidas *lidas = nullptr);

// The ISS release box: enabled when the base and the rate are both above 0 (else disabled and unchecked);
// the value edit is released when the box stays checked.
EstadoControlesImposto HabilitaCheckLiberacao(double base, double aliquota, std::optional<bool> check);

// --- PIS/COFINS credit rate --------------------------------------------------------------------------------------------

// ALIQUOTA of the CFOP's tax observation (KORVA_MAT.OBSERVACAO_IMPOSTO) for the tax (3 PIS, 4 COFINS) and the
// company, a row without company serving every company; 0 when there is none. Database errors pass: a credit
// rate read as 0 by mistake would be stored without a word.
double BuscaAliquotaObservacaoImposto(db::Connection &conexao, int imposto, double cfop, double codigoEmpresa);
// The item's PIS (3) or COFINS (4) credit rate as a fraction: the observation's rate scaled by the presumed
// credit of the product's fiscal classification, else of the material's (see the pure BuscaAliquotaPisCofins).
double BuscaAliquotaPisCofins(db::Connection &conexao, const QString &codigoMaterial, double cfop, double codigoEmpresa, int imposto);

// --- DIFAL ---------------------------------------------------------------------------------------------------------

struct FormaCalculoDifal
{
    QString situacaoTributaria{};            // the ICMS CST ("0" or empty: unset)
    QString ufOrigem{};
    QString ufDestino{};
    double codigoFornecedor = 0;
    double codigoMaterial = 0;
    int categoria = 0;
    int natureza = 0;                      // establishment nature (0 unset)
    int enquadramento = 0;                 // establishment class (0 unset)
    int classificacao = 0;                 // fiscal classification (0 unset)
    double cfop = 0;                       // 0 unset
    QDateTime dataEntrada{};
};

// The DIFAL form: the matching ICMS entry rules (when the automatic rules are set up and the unified entry
// invoice is on), ordered by which of nature, class and classification they set, then the classification's
// exception, then the supplier's form. The first row wins even when its form is null (empty text); no row
// gives "U".
QString BuscaFormaCalculoDifal(db::Connection &conexao, const FormaCalculoDifal &entrada);
// |internal - origin|, nulls as 0, computed by the database.
double CalculaDiferencialAliquota(db::Connection &conexao, const QVariant &aliquotaIcms, const QVariant &aliquotaOrigem);
// The database's DIFAL base and value (KORVA_MAT.PKG_ITEM_ENTRADA); 0 when the statement gives no row.
double CalculaBaseDifal(db::Connection &conexao, const QString &forma, double valorMercadoria, double diferencialAliquota,
                        double aliquotaOrigem, double aliquotaInterna, double liberaBase, double baseDigitada);
double CalculaValorDifal(db::Connection &conexao, const QString &forma, double valorMercadoria, double diferencialAliquota,
                         double aliquotaOrigem, double aliquotaInterna, double baseDifal);

struct DifalResultado
{
    double valor = 0;
    double base = 0;
};
// The base, then the value from that base.
DifalResultado CalculaDifal(db::Connection &conexao, const QString &forma, double valorMercadoria, double diferencialAliquota,
                            double aliquotaOrigem, double aliquotaInterna, double liberaBase, double baseDigitada);

// The split of "Calcular": when the rates, the share and the goods allow it, the database's base and value
// for the split's form (|destination - interstate| as the difference, interstate as the origin rate,
// destination as the internal rate, no release), then CalculaDifalPartilha. The caller shows `aviso`.
DifalPartilhaResultado CalculaDifalPartilha(db::Connection &conexao, DifalPartilha entrada);

} // namespace korva::items
