#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace korva::db {
class Connection;
}

// The automatic entry-tax rules: the switch and its start date (KORVA.CONFIG_KORVA's
// INICIO_IMPOSTO_ENTRADA_AUTO) and the best ICMS, IPI and PIS/COFINS rule (KORVA_FIS.PARAMETRO_IMP_ENT_*)
// for an invoice and a product, chosen by priority levels and valid on the entry date (whole days, a null
// bound open). The lookups do not look at the switch; callers do.
namespace korva::items {

// A found rule: one element per selected column (see the Indice* enumerations), Null where the column is
// null. No rule: exactly one element, the integer 0.
using TRetornaRegra = QVector<QVariant>;

// Whether the result holds a rule (element 0 is not 0).
bool RegraEncontrada(const TRetornaRegra &regra);

// Element positions of the ICMS result (32 elements).
enum IndiceRegraIcms {
    icmsIdParametro = 0, icmsCategoria = 1, icmsUfOrigem = 2, icmsUfDestino = 3, icmsNatureza = 4, icmsEnquadramento = 5,
    icmsDataInicial = 6, icmsDataFinal = 7, icmsCfop = 8, icmsSituacaoTributaria = 9, icmsAliquota = 10,
    icmsAliquotaReducao = 11, icmsPercStInterno = 12, icmsPercStMva = 13, icmsPercStReducao = 14,
    icmsAliquotaDiferimento = 15, icmsUsuarioCriacao = 16, icmsDataCriacao = 17, icmsUsuarioAlteracao = 18,
    icmsDataAlteracao = 19, icmsClassificacaoFiscal = 20, icmsAliquotaDiferencial = 21, icmsCreditaIcms = 22,
    icmsCreditaIcmsSt = 23, icmsCreditaDiferencialAliquota = 24, icmsFormatoIcmsStRetido = 25, icmsAliquotaOrigem = 26,
    icmsAliquotaIcmsInterno = 27, icmsMotRedAdRem = 28, icmsAdRemIcmsReten = 29, icmsAdRemIcmsRet = 30,
    icmsPercentualDestino = 31, icmsColunas = 32
};
// Element positions of the IPI result (14 elements).
enum IndiceRegraIpi {
    ipiIdParametro = 0, ipiCategoria = 1, ipiEntidade = 2, ipiDataInicial = 3, ipiDataFinal = 4, ipiSituacaoTributaria = 5,
    ipiAliquota = 6, ipiUsuarioCriacao = 7, ipiDataCriacao = 8, ipiUsuarioAlteracao = 9, ipiDataAlteracao = 10,
    ipiClassificacaoFiscal = 11, ipiCreditaIpi = 12, ipiDebitaIpi = 13, ipiColunas = 14
};
// Element positions of the PIS/COFINS result (19 elements).
enum IndiceRegraPisCofins {
    pisIdParametro = 0, pisCategoria = 1, pisEnquadramento = 2, pisEntidade = 3, pisDataInicial = 4, pisDataFinal = 5,
    pisBaseCredito = 6, pisTipoCredito = 7, pisSituacaoTributaria = 8, pisAliquotaPis = 9, pisAliquotaCofins = 10,
    pisCreditoPresumido = 11, pisUsuarioCriacao = 12, pisDataCriacao = 13, pisUsuarioAlteracao = 14,
    pisDataAlteracao = 15, pisClassificacaoFiscal = 16, pisCreditaPis = 17, pisCreditaCofins = 18, pisColunas = 19
};

// True when KORVA.CONFIG_KORVA has a row with INICIO_IMPOSTO_ENTRADA_AUTO set. Database errors pass.
bool RetornaImpostoEntradaAutomatico(db::Connection &conexao);
// Null when KORVA.CONFIG_KORVA has no row; else the start date as a date-time (a null column gives the
// date-time 0, 30/12/1899). Database errors pass.
QVariant RetornaInicioImpostoEntradaAuto(db::Connection &conexao);
// Whether the rules apply to an invoice: the switch is on, the category is not a return category and the
// entry day is not before the start day.
bool ImpostoEntradaAutomaticoAplicavel(const QVariant &inicio, bool categoriaDevolucao, const QDateTime &dataEntrada);

// The ICMS rule of the category and states; levels by (establishment nature, establishment class, fiscal
// classification), each "equal" (the rule's column equals the argument) or "unset" (null or 0):
// 1 eq/eq/eq, 2 eq/eq/unset, 3 eq/unset/eq, 4 unset/eq/eq, 5 eq/unset/unset, 6 unset/unset/eq,
// 7 unset/eq/unset, 8 unset/unset/unset. The lowest level wins; among rules of one level the latest start
// date, then the highest key. A database error passes to the caller (it is not a missing rule).
TRetornaRegra RetornaRegraIcms(db::Connection &conexao, int categoria, const QString &ufOrigem, const QString &ufDestino,
                               int natureza, int enquadramento, int classificacao, const QDateTime &dataEntrada);
// The IPI rule: levels by (classification, entity): 1 eq/eq, 2 eq/any, 3 unset/any.
TRetornaRegra RetornaRegraIpi(db::Connection &conexao, int categoria, int classificacao, int idEntidade,
                              const QDateTime &dataEntrada);
// The PIS/COFINS rule: levels by (classification, class, entity): 1 eq/eq/eq, 2 eq/eq/unset, 3 eq/unset/eq,
// 4 eq/any/any, 5 unset/any/any; the class compares with null read as 0, so does the entity at level 1.
TRetornaRegra RetornaRegraPisCofins(db::Connection &conexao, int categoria, int classificacao, int enquadramento,
                                    int idEntidade, const QDateTime &dataEntrada);

// Texts of the rules window and of the missing-rule notice.
QString DescricaoNaturezaEstabelecimento(const QVariant &natureza);     // 1 "Distribuidor" ... 4 "Importador"
QString DescricaoEnquadramentoIcms(const QVariant &enquadramento);      // 1 "Consumidor", 2 "Simples Nacional"
QString DescricaoEnquadramentoPisCofins(const QVariant &enquadramento); // 1 "Pessoa Jurídica" ... 3 "Consumidor Final"
QString DescricaoFormaCalculoDifal(const QVariant &forma);              // "D" "Base Dupla (Por Dentro)", else single

} // namespace korva::items
