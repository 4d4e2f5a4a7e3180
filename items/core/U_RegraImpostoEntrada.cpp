/*
 * Finds the one tax rule that applies to an entry item for ICMS, IPI or PIS/COFINS, and decides
 * whether automatic entry taxes are in force at all. Each lookup ranks the category's rules in an
 * inner query by how closely they fit the item, drops those that fit no level, and keeps the first
 * in the shared order. All three go through busca, which binds the common arguments and returns
 * the row as a list of values without names. The callers therefore depend on column positions, and
 * should test the result with RegraEncontrada before reading beyond its first element. The
 * remaining functions turn stored codes into display texts.
 */
#include "items/core/U_RegraImpostoEntrada.h"

#include "platform/db/Connection.h"

namespace korva::items {

using korva::db::ParamType;
using korva::db::Params;
using korva::db::ResultSet;

namespace {

// Valid on the entry day: started before the day ends, not ended before it begins.
QString validade()
{
    // A null date leaves that side open. For an entry on 10 March, :dia is 10 March 00:00 and
    // :dia_seguinte 11 March 00:00, so a rule ending on 10 March at 00:00 still holds for the
    // whole day, and one starting that day at 15:00 already does. The fragment expects the rule
    // table under the alias r.
    return QStringLiteral("   and (r.data_inicial is null or r.data_inicial < :dia_seguinte)\n"
                          "   and (r.data_final is null or r.data_final >= :dia)\n");
}

// The lowest level first; among rules of a level the latest start date, then the highest key.
QString ordem(const char *chave)
{
    // The CASE sends rules without a start date behind dated ones of the same level, whatever the
    // database's own placing of nulls. The key as last criterion makes the choice repeatable when
    // dates tie. The key name is pasted in as text, so it must be a column name fixed in the code,
    // and one the inner query exposes.
    return QStringLiteral(" order by prioridade, case when data_inicial is null then 1 else 0 end, data_inicial desc, %1 desc\n"
                          " limit 1")
        .arg(QLatin1String(chave));
}

// Runs a lookup with the category, the entry day and the lookup's own integer arguments bound; the first
// row's `colunas` columns, or the one-element 0.
TRetornaRegra busca(db::Connection &c, const QString &sql, int colunas, int categoria, const QDateTime &dataEntrada,
                    std::initializer_list<std::pair<const char *, int>> argumentos, const Params &outros = {})
{
    // Starts from a copy of the lookup's extra parameters, which must not use the names set here,
    // since these are set afterwards.
    Params p = outros;
    // The time of day is dropped, so every entry on the same date finds the same rule.
    const QDateTime dia = dataEntrada.date().startOfDay();
    p.set(QStringLiteral("categoria"), categoria, ParamType::Integer);
    p.set(QStringLiteral("dia"), dia, ParamType::DateTime);
    p.set(QStringLiteral("dia_seguinte"), dia.addDays(1), ParamType::DateTime);
    for (const auto &[nome, valor] : argumentos)
        p.set(QString::fromLatin1(nome), valor, ParamType::Integer);
    const ResultSet r = c.query(sql, p);
    // This single 0 is the "no rule" answer that RegraEncontrada recognises; a changed marker must
    // be changed in both places.
    if (r.isEmpty())
        return TRetornaRegra{QVariant(0)};
    TRetornaRegra out;
    // `colunas` must agree with the SELECT list of the lookup: a smaller number would cut off the
    // last fields.
    out.reserve(colunas);
    for (int i = 0; i < colunas; ++i)
        out.append(r.value(0, i));
    return out;
}

} // namespace

// Only an empty list or a lone non-null 0 means no rule. A row of several columns counts as found
// even if its first value is 0, and so does a lone null.
bool RegraEncontrada(const TRetornaRegra &regra)
{
    if (regra.isEmpty())
        return false;
    const QVariant &v = regra.at(0);
    return !(regra.size() == 1 && !v.isNull() && v.toDouble() == 0);
}

// Tells only that a start date is configured, not that it has been reached;
// ImpostoEntradaAutomaticoAplicavel makes that comparison.
bool RetornaImpostoEntradaAutomatico(db::Connection &c)
{
    return !c.query(QStringLiteral("select 1 from korva.config_korva where inicio_imposto_entrada_auto is not null")).isEmpty();
}

// Keeps two cases apart: a null QVariant when the configuration has no row, and 30 December 1899
// when the row exists without a date. ImpostoEntradaAutomaticoAplicavel treats both as not in
// force, so this date must stay the same in both functions.
QVariant RetornaInicioImpostoEntradaAuto(db::Connection &c)
{
    const ResultSet r = c.query(QStringLiteral("select inicio_imposto_entrada_auto from korva.config_korva"));
    if (r.isEmpty())
        return QVariant();
    const QVariant v = r.value(0, 0);
    if (v.isNull())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return v.toDateTime();
}

// Compares calendar dates only, and the start day itself counts: with a start of 1 July at 10:00,
// an entry on 1 July at 08:00 already qualifies. Return categories are excluded whatever the date.
bool ImpostoEntradaAutomaticoAplicavel(const QVariant &inicio, bool categoriaDevolucao, const QDateTime &dataEntrada)
{
    if (inicio.isNull() || categoriaDevolucao)
        return false;
    const QDateTime i = inicio.toDateTime();
    if (i.date() == QDate(1899, 12, 30))
        return false;
    return dataEntrada.date() >= i.date();
}

TRetornaRegra RetornaRegraIcms(db::Connection &c, int categoria, const QString &ufOrigem, const QString &ufDestino,
                               int natureza, int enquadramento, int classificacao, const QDateTime &dataEntrada)
{
    // The eq texts demand the item's own value, the un texts a rule that leaves the field open,
    // where null and 0 mean the same. A rule naming a different value satisfies neither and so
    // fits no level.
    const QString eqN = QStringLiteral("r.natureza_estabelecimento = :natureza");
    const QString eqE = QStringLiteral("r.enquadramento_estabelecimento = :enquadramento");
    const QString eqC = QStringLiteral("r.id_classificacao_fiscal = :classificacao");
    const QString unN = QStringLiteral("coalesce(r.natureza_estabelecimento, 0) = 0");
    const QString unE = QStringLiteral("coalesce(r.enquadramento_estabelecimento, 0) = 0");
    const QString unC = QStringLiteral("coalesce(r.id_classificacao_fiscal, 0) = 0");
    // The order of this table is the precedence: all three criteria, then pairs, then single ones,
    // then the general rule. Among single criteria the nature wins over the classification, and
    // that over the regime. For an item with nature 2, regime 1 and classification 15, a rule with
    // nature 2, open regime and classification 15 gets level 3 and beats one naming only
    // classification 15, at level 6.
    const QString niveis[8][3] = {{eqN, eqE, eqC}, {eqN, eqE, unC}, {eqN, unE, eqC}, {unN, eqE, eqC},
                                  {eqN, unE, unC}, {unN, unE, eqC}, {unN, eqE, unC}, {unN, unE, unC}};
    // The CASE has no ELSE, so a rule that fits no row of the table gets a null priority, which
    // the outer WHERE removes.
    QString prioridade = QStringLiteral("case");
    for (int i = 0; i < 8; ++i)
        prioridade += QStringLiteral(" when %1 and %2 and %3 then %4").arg(niveis[i][0], niveis[i][1], niveis[i][2]).arg(i + 1);
    prioridade += QStringLiteral(" end");
    // The order of these columns is the layout of the returned list, so new ones belong at the
    // end, together with a higher icmsColunas. ADREMICMSRETEN repeats the rule's rate only for CST
    // '015' and is 0 for the others. The priority serves the ordering and is not returned.
    const QString sql =
        QStringLiteral("select id_parametro_imp_ent_icms, sequencial_categoria_entrada, uf_origem, uf_destino,\n"
                       "       natureza_estabelecimento, enquadramento_estabelecimento, data_inicial, data_final,\n"
                       "       codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, aliquota_reducao,\n"
                       "       perc_st_interno, perc_st_mva, perc_st_reducao, aliquota_diferimento, usuario_criacao,\n"
                       "       data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal, aliquota_diferencial,\n"
                       "       credita_icms, credita_icms_st, credita_diferencial_aliquota, formato_icms_st_retido,\n"
                       "       aliquota_origem, aliquota_icms_interno, motivo_reducao_ad_rem MOTREDADREM,\n"
                       "       case when codigo_situacao_tributaria = '015' then aliquota else 0 end ADREMICMSRETEN,\n"
                       "       aliquota_ad_rem_icms_ret_ant ADREMICMSRET, aliquota_destino PERCENTUAL_DESTINO\n"
                       "  from (select r.*, ") +
        prioridade +
        QStringLiteral(" prioridade\n"
                       "          from korva_fis.parametro_imp_ent_icms r\n"
                       "         where r.sequencial_categoria_entrada = :categoria\n"
                       "           and r.uf_origem = :uf_origem and r.uf_destino = :uf_destino\n") +
        validade() + QStringLiteral("       ) x\n where prioridade is not null\n") + ordem("id_parametro_imp_ent_icms");
    // The states go in as extra parameters because busca's own argument list takes integers only.
    // Both must match exactly; unlike the three ranked criteria they have no open level to fall
    // back on.
    Params ufs;
    ufs.set(QStringLiteral("uf_origem"), ufOrigem, ParamType::String);
    ufs.set(QStringLiteral("uf_destino"), ufDestino, ParamType::String);
    return busca(c, sql, icmsColunas, categoria, dataEntrada,
                 {{"natureza", natureza}, {"enquadramento", enquadramento}, {"classificacao", classificacao}}, ufs);
}

TRetornaRegra RetornaRegraIpi(db::Connection &c, int categoria, int classificacao, int idEntidade, const QDateTime &dataEntrada)
{
    // For classification 15 and entity 9, a rule with both gets level 1, one for classification 15
    // without an entity level 2, and one without a classification level 3. The CASE stops at the
    // first match, so the narrower test has to stay above the wider one.
    const QString sql =
        QStringLiteral("select id_parametro_imp_ent_ipi, sequencial_categoria_entrada, id_entidade, data_inicial, data_final,\n"
                       "       codigo_situacao_tributaria, aliquota, usuario_criacao, data_criacao, usuario_alteracao,\n"
                       "       data_alteracao, id_classificacao_fiscal, credita_ipi, debita_ipi\n"
                       "  from (select r.*,\n"
                       "               case when r.id_classificacao_fiscal = :classificacao and r.id_entidade = :entidade then 1\n"
                       "                    when r.id_classificacao_fiscal = :classificacao then 2\n"
                       "                    when coalesce(r.id_classificacao_fiscal, 0) = 0 then 3 end prioridade\n"
                       "          from korva_fis.parametro_imp_ent_ipi r\n"
                       "         where r.sequencial_categoria_entrada = :categoria\n") +
        validade() + QStringLiteral("       ) x\n where prioridade is not null\n") + ordem("id_parametro_imp_ent_ipi");
    return busca(c, sql, ipiColunas, categoria, dataEntrada, {{"classificacao", classificacao}, {"entidade", idEntidade}});
}

TRetornaRegra RetornaRegraPisCofins(db::Connection &c, int categoria, int classificacao, int enquadramento, int idEntidade,
                                    const QDateTime &dataEntrada)
{
    // For classification 15, regime 2 and entity 9, rules with 15/2/9, 15/2/open, 15/open/9 and
    // 15/open/open get levels 1 to 4, and a rule without a classification gets 5. The regime thus
    // outweighs the entity when a rule names just one of them. Level 1 reads a null regime or
    // entity as 0, so it also fits an argument of 0.
    const QString sql =
        QStringLiteral("select id_parametro_imp_ent_piscofins, sequencial_categoria_entrada, enquadramento_estabelecimento,\n"
                       "       id_entidade, data_inicial, data_final, codigo_base_credito, codigo_tipo_credito,\n"
                       "       codigo_situacao_tributaria, aliquota_pis, aliquota_cofins, credito_presumido, usuario_criacao,\n"
                       "       data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal, credita_pis,\n"
                       "       credita_cofins\n"
                       "  from (select r.*,\n"
                       "               case when r.id_classificacao_fiscal = :classificacao\n"
                       "                     and coalesce(r.enquadramento_estabelecimento, 0) = :enquadramento\n"
                       "                     and coalesce(r.id_entidade, 0) = :entidade then 1\n"
                       "                    when r.id_classificacao_fiscal = :classificacao\n"
                       "                     and coalesce(r.enquadramento_estabelecimento, 0) = :enquadramento\n"
                       "                     and coalesce(r.id_entidade, 0) = 0 then 2\n"
                       "                    when r.id_classificacao_fiscal = :classificacao\n"
                       "                     and coalesce(r.enquadramento_estabelecimento, 0) = 0\n"
                       "                     and r.id_entidade = :entidade then 3\n"
                       "                    when r.id_classificacao_fiscal = :classificacao then 4\n"
                       "                    when coalesce(r.id_classificacao_fiscal, 0) = 0 then 5 end prioridade\n"
                       "          from korva_fis.parametro_imp_ent_piscofins r\n"
                       "         where r.sequencial_categoria_entrada = :categoria\n") +
        validade() + QStringLiteral("       ) x\n where prioridade is not null\n") + ordem("id_parametro_imp_ent_piscofins");
    return busca(c, sql, pisColunas, categoria, dataEntrada,
                 {{"classificacao", classificacao}, {"enquadramento", enquadramento}, {"entidade", idEntidade}});
}

// Null is read as 0, which like any unlisted code gives an empty text.
QString DescricaoNaturezaEstabelecimento(const QVariant &natureza)
{
    switch (natureza.isNull() ? 0 : natureza.toInt()) {
    case 1: return QStringLiteral("Distribuidor");
    case 2: return QStringLiteral("Fabricante");
    case 3: return QStringLiteral("Operador Logístico");
    case 4: return QStringLiteral("Importador");
    default: return QString();
    }
}

// The regime codes here are not those of PIS/COFINS: 1 is "Consumidor" for ICMS but "Pessoa
// Jurídica" in DescricaoEnquadramentoPisCofins, so the two functions cannot stand in for each
// other.
QString DescricaoEnquadramentoIcms(const QVariant &enquadramento)
{
    switch (enquadramento.isNull() ? 0 : enquadramento.toInt()) {
    case 1: return QStringLiteral("Consumidor");
    case 2: return QStringLiteral("Simples Nacional");
    default: return QString();
    }
}

// Takes the regime code of a PIS/COFINS rule; null and unlisted codes give an empty text.
QString DescricaoEnquadramentoPisCofins(const QVariant &enquadramento)
{
    switch (enquadramento.isNull() ? 0 : enquadramento.toInt()) {
    case 1: return QStringLiteral("Pessoa Jurídica");
    case 2: return QStringLiteral("Pessoa Física");
    case 3: return QStringLiteral("Consumidor Final");
    default: return QString();
    }
}

// Only an exact capital "D" selects the double base. Null, empty and any other value, a small "d"
// included, are described as the single base, so this text never comes back empty.
QString DescricaoFormaCalculoDifal(const QVariant &forma)
{
    return forma.toString() == QLatin1String("D") ? QStringLiteral("Base Dupla (Por Dentro)") : QStringLiteral("Base Única (Por Fora)");
}

} // namespace korva::items
