/*
 * Looks up the tax type and service classification of a retention, has a database procedure
 * compute the amounts and merges them with those typed by the user. Control runs from the chosen
 * tax type to CalculaRetencaoBanco, whose result goes into AplicaRetencaoCalculada. That merge
 * touches no database and works on a copy of the item's amounts. The look-ups report a missing row
 * as nullopt, and the matching warning texts come from separate functions, so the caller decides
 * when to show them. No state is kept between calls.
 */
#include "items/core/RetencaoPrevidencia.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::items {

using db::Params;
using db::ParamType;

namespace {

// Lets null rates, null output parameters and the SUM of no rows enter the arithmetic as 0.
double numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// Ends inside the WHERE clause so that callers can append a further AND or an ORDER BY. The
// parentheses around the OR are needed for that: without them an appended condition would bind to
// the last alternative only. A null PERMITIR_TODAS_CATEGORIAS counts as 1, open to every category.
const char *kTiposImposto =
    "SELECT /*PRG #1757*/ T.CODIGO_TIPO_IMPOSTO, T.DESCRICAO, T.REINF_ALIQUOTA_PRINCIPAL, T.REINF_ALIQUOTA_CPRB, T.REINF_ALIQUOTA_15_ANOS, "
    "T.REINF_ALIQUOTA_20_ANOS, T.REINF_ALIQUOTA_25_ANOS, COALESCE(T.PERMITIR_ALIQUOTAS_DIVERSAS, 0) PERMITIR_ALIQUOTAS_DIVERSAS "
    "FROM KORVA_FIS.TIPO_IMPOSTO T "
    "WHERE T.ENTRADA = 1 AND T.REINF_RETENCAO_PREVIDENCIARIA = 1 "
    "AND (COALESCE(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1 OR (COALESCE(T.PERMITIR_TODAS_CATEGORIAS, 1) = 0 AND EXISTS "
    "(SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA "
    "AND C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO)))";

} // namespace

QString SqlTiposImpostoRetencao()
{
    return QString::fromLatin1(kTiposImposto) + QStringLiteral(" ORDER BY T.CODIGO_TIPO_IMPOSTO");
}

// Uses the same filter as the list, so a code that exists but is not allowed for the category is
// also reported as not found. Columns are read by their position in kTiposImposto.
std::optional<TipoImpostoRetencao> BuscaTipoImpostoRetencao(db::Connection &c, int categoria, double codigo)
{
    Params p;
    p.set(QStringLiteral("CATEGORIA"), categoria, ParamType::Integer);
    p.set(QStringLiteral("CODIGO"), codigo, ParamType::Float);
    const db::ResultSet r = c.query(QString::fromLatin1(kTiposImposto) + QStringLiteral(" AND T.CODIGO_TIPO_IMPOSTO = :CODIGO"), p);
    if (r.isEmpty())
        return std::nullopt;
    TipoImpostoRetencao t;
    t.descricao = r.value(0, 1).toString();
    t.aliquotaPrincipal = numero(r.value(0, 2));
    t.aliquotaCprb = numero(r.value(0, 3));
    t.aliquota15 = numero(r.value(0, 4));
    t.aliquota20 = numero(r.value(0, 5));
    t.aliquota25 = numero(r.value(0, 6));
    t.aliquotasDiversas = r.value(0, 7).toInt() != 0;
    return t;
}

QString AvisoTipoImpostoNaoEncontrado()
{
    return QStringLiteral("Código tipo imposto informado não foi encontrado.\r\n Verifique o cadastro de Tipo Imposto!");
}

std::optional<QString> BuscaTipoServico(db::Connection &c, const QString &codigo)
{
    // The typed code is trimmed before the comparison, so surrounding blanks do not make a
    // registered code fail.
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1757*/ DESCRICAO FROM KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS WHERE CODIGO = :C"),
                                    Params{}.set(QStringLiteral("C"), codigo.trimmed(), ParamType::String));
    if (r.isEmpty())
        return std::nullopt;
    return r.value(0, 0).toString();
}

QString AvisoTipoServicoNaoEncontrado()
{
    return QStringLiteral("Código tipo serviço informado não foi encontrado.");
}

// The parameter names must match those of the procedure. The two amounts are set before the call
// because they are read back from the same Params afterwards; a null amount becomes 0.
RetencaoCalculada CalculaRetencaoBanco(db::Connection &c, const BasesRetencao &b)
{
    Params p;
    const auto set = [&p](const char *nome, double v) { p.set(QString::fromLatin1(nome), v, ParamType::Float); };
    set("P_PREV_BASE_CALCULO", b.base);
    set("P_PREV_ALIQUOTA", b.aliquota);
    set("P_VALOR_PRINCIPAL", 0);
    set("P_PREV_BASE_15_ANOS", b.base15);
    set("P_PREV_ALIQUOTA_15_ANOS", b.aliquota15);
    set("P_PREV_BASE_20_ANOS", b.base20);
    set("P_PREV_ALIQUOTA_20_ANOS", b.aliquota20);
    set("P_PREV_BASE_25_ANOS", b.base25);
    set("P_PREV_ALIQUOTA_25_ANOS", b.aliquota25);
    set("P_VALOR_ADICIONAL", 0);
    c.call(QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"), p);
    return {numero(p.value(QStringLiteral("P_VALOR_PRINCIPAL"))), numero(p.value(QStringLiteral("P_VALOR_ADICIONAL")))};
}

// The totals are taken after the merge, so they reflect the amounts that are kept. With 100 typed
// and released as principal, 5 typed but not released as additional, and 110 and 20 computed, the
// result is 100 and 20, and the totals follow from these.
RetencaoResultado AplicaRetencaoCalculada(const RetencaoItem &item, const RetencaoCalculada &calculada)
{
    RetencaoPrevidencia v = item.valores;
    if (!item.liberaPrincipal)
        v.retencaoPrincipal = calculada.principal;
    if (!item.liberaAdicional)
        v.retencaoAdicional = calculada.adicional;
    return {v.retencaoPrincipal, v.retencaoAdicional, CalculaTotaisPrevidencia(v)};
}

QString TipoProcessoRetencao(bool adicional)
{
    return adicional ? QStringLiteral("A") : QStringLiteral("P");
}

// An item without processes of this kind yields a null SUM, returned as 0. The kind must be a
// letter given by TipoProcessoRetencao.
double TotalProcessosItem(db::Connection &c, double sequencialItem, const QString &tipo)
{
    Params p;
    p.set(QStringLiteral("I"), sequencialItem, ParamType::Float);
    p.set(QStringLiteral("T"), tipo, ParamType::String);
    return numero(c.scalar(QStringLiteral("SELECT /*PRG #1757*/ SUM(VALOR) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO "
                                          "WHERE SEQUENCIAL_ITEM_ENTRADA = :I AND TIPO = :T"),
                           p));
}

std::optional<QString> ValidaLinhaProcesso(bool possuiProcesso, double valor)
{
    // Written as a negation so that NaN is refused along with 0 and negative values. A row without
    // a process passes whatever its value.
    if (possuiProcesso && !(valor > 0))
        return QStringLiteral("O valor retido não foi informado");
    return std::nullopt;
}

} // namespace korva::items
