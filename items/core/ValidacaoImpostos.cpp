#include "items/core/ValidacaoImpostos.h"

#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

namespace korva::items {

using korva::db::ParamType;
using korva::db::Params;
using korva::db::ResultSet;

namespace {

int inteiro(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// A refused check with its message and the controls left as they are.
EstadoControlesImposto recusado(const QString &mensagem)
{
    EstadoControlesImposto out;
    out.resultado = false;
    out.mensagem = mensagem;
    return out;
}

void mostraErro(const QString &mensagem)
{
    if (!mensagem.isEmpty())
        korva::core::MessageDlg(mensagem, korva::core::mtError, korva::core::mbOK);
}

std::optional<SituacaoTributaria> leSituacao(db::Connection &c, const QString &sql, const QString &cst, SituacoesLidas *lidas)
{
    const ResultSet r = db::consultaLida(c, lidas, sql, Params{}.set(QStringLiteral("cst"), cst, ParamType::String));
    if (r.isEmpty())
        return std::nullopt;
    SituacaoTributaria s;
    s.tipoTributacao = inteiro(r.value(0, QStringLiteral("CODIGO_TIPO_TRIBUTACAO")));
    if (r.hasColumn(QStringLiteral("DIFERIMENTO")))
        s.diferimento = inteiro(r.value(0, QStringLiteral("DIFERIMENTO")));
    if (r.hasColumn(QStringLiteral("OPERACAO")))
        s.operacao = r.value(0, QStringLiteral("OPERACAO")).toString();
    if (r.hasColumn(QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO")))
        s.tributadoAliquotaZero = inteiro(r.value(0, QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO")));
    return s;
}

// Reads the CST's row with `sql`, decides with `avalia` and shows the decision's message.
template<class Entrada, class Avalia>
EstadoControlesImposto valida(db::Connection &c, const QString &sql, const Entrada &e, Avalia avalia, SituacoesLidas *lidas)
{
    EstadoControlesImposto out = avalia(e, leSituacao(c, sql, e.situacaoTributaria, lidas));
    mostraErro(out.mensagem);
    return out;
}

} // namespace

// --- ICMS ------------------------------------------------------------------------------------------------------

EstadoControlesImposto AvaliaSituacaoTributariaIcms(const ValidacaoIcms &e, const std::optional<SituacaoTributaria> &s,
                                                    int ressarcimentoSt)
{
    EstadoControlesImposto out;
    if (!s)
        return recusado(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
    const int t = s->tipoTributacao;
    if (ressarcimentoSt == 0 && t == 1 && e.validar) {
        if (!(e.aliquota > 0)) {
            out.resultado = false;
            out.mensagem = QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
        } else if (!(e.valor > 0) && s->diferimento == 0) {
            out.resultado = false;
            out.mensagem = QStringLiteral("O valor de ICMS deve ser maior que zero. Por favor verifique!");
        }
    }
    const bool especial = e.transferenciaIcms == 1 || e.regimeEspecial == 1;
    const bool cst090 = e.situacaoTributaria == QLatin1String("090");
    const bool bloqueia = t != 1 && ((especial && !cst090) || (!e.validar && e.transferenciaIcms == 0 && e.regimeEspecial == 0));
    out.aliquotaUtilizavel = !bloqueia;
    if (e.check) {
        const bool habilita = t == 1 || (especial && cst090);
        out.checkHabilitado = habilita;
        out.checkMarcado = habilita && *e.check;
        out.valorLiberado = out.checkMarcado;
        out.valorSomenteLeitura = !out.checkMarcado && especial && cst090;
    }
    return out;
}

EstadoControlesImposto ValidaSituacaoTributariaIcms(db::Connection &c, const ValidacaoIcms &e, SituacoesLidas *lidas)
{
    bool numeroValido = false;
    const double lida = e.categoria.trimmed().toDouble(&numeroValido);
    const double chaveCategoria = numeroValido ? lida : 0;
    const QVariant ressarcimento =
        db::consultaLida(c, lidas, QStringLiteral("select ressarcimento_st from korva_mat.categoria_nota_entrada where sequencial_categoria_entrada = :categoria"),
                         Params{}.set(QStringLiteral("categoria"), chaveCategoria, ParamType::Float))
            .scalar();
    return valida(c,
                  QStringLiteral("select codigo_tipo_tributacao, diferimento\n"
                                 "  from korva_fis.situacao_tributaria where codigo_situacao_tributaria = :cst"),
                  e, [&ressarcimento](const ValidacaoIcms &entrada, const std::optional<SituacaoTributaria> &situacao) {
                      return AvaliaSituacaoTributariaIcms(entrada, situacao, inteiro(ressarcimento));
                  },
                  lidas);
}

// --- IPI -------------------------------------------------------------------------------------------------------

EstadoControlesImposto AvaliaSituacaoTributariaIpi(const ValidacaoIpi &e, const std::optional<SituacaoTributaria> &s)
{
    EstadoControlesImposto out;
    if (!s)
        return recusado(QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
    if (s->operacao != QLatin1String("E"))
        return recusado(QStringLiteral("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!"));
    const int t = s->tipoTributacao;
    if (t == 1 && s->tributadoAliquotaZero == 0 && e.validar) {
        if (!(e.aliquota > 0))
            return recusado(QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!"));
        if (!(e.valor > 0))
            return recusado(QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
    }
    out.aliquotaUtilizavel = (t == 1 && s->tributadoAliquotaZero != 1) || e.validar;
    if (e.check) {
        out.checkHabilitado = t == 1;
        out.checkMarcado = t == 1 && *e.check;
        out.valorLiberado = out.checkMarcado;
        out.valorSomenteLeitura = !out.valorLiberado;
    }
    return out;
}

EstadoControlesImposto ValidaSituacaoTributariaIpi(db::Connection &c, const ValidacaoIpi &e, SituacoesLidas *lidas)
{
    return valida(c,
                  QStringLiteral("select operacao, codigo_tipo_tributacao, tributado_aliquota_zero\n"
                                 "  from korva_fis.situacao_tributaria_ipi where codigo_situacao_ipi = :cst"),
                  e, AvaliaSituacaoTributariaIpi, lidas);
}

// --- PIS/COFINS ------------------------------------------------------------------------------------------------

EstadoControlesImposto AvaliaSituacaoTributariaPisCofins(const ValidacaoPisCofins &e, const std::optional<SituacaoTributaria> &s)
{
    EstadoControlesImposto out;
    if (!s)
        return recusado(QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
    const int t = s->tipoTributacao;
    const bool comAliquota = t == 1 || t == 3;
    if (s->operacao != QLatin1String("E")) {
        out.resultado = false;
        out.mensagem = QStringLiteral("Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor verifique!");
    } else if (t == 1 && s->tributadoAliquotaZero == 0 && e.validar && (!(e.aliquotaPis > 0) || !(e.aliquotaCofins > 0))) {
        out.resultado = false;
        out.mensagem = QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    } else if (t == 1 && s->tributadoAliquotaZero == 0 && e.validar && (!(e.valorPis > 0) || !(e.valorCofins > 0))) {
        out.resultado = false;
        out.mensagem = QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    } else if (t == 2 || s->tributadoAliquotaZero == 1) {
        out.aliquotaUtilizavel = false;
    } else if (comAliquota) {
        out.aliquotaUtilizavel = true;
    } else {
        // A kind that neither carries rates nor zeroes them: the item cannot take this situation, and the
        // clerk is told which field to change and where the situation's kind is registered.
        out.resultado = false;
        const QString tipo = t == 0 ? QStringLiteral("não tem o Tipo de Tributação cadastrado")
                                    : QStringLiteral("tem o Tipo de Tributação %1, que não é aceito no item").arg(t);
        out.mensagem = QStringLiteral("A Situação Tributária de PIS/Cofins %1 %2. Escolha outra situação no campo \"Situação Tributária\" "
                                      "da aba PIS/COFINS ou informe o Tipo de Tributação no cadastro de Situação Tributária de PIS/Cofins.")
                           .arg(e.situacaoTributaria, tipo);
    }
    if (e.checkPis || e.checkCofins)
        out.checkHabilitado = comAliquota;
    if (e.checkPis) {
        out.checkMarcado = comAliquota && *e.checkPis;
        out.valorLiberado = out.checkMarcado;
    }
    if (e.checkCofins) {
        out.checkCofinsMarcado = comAliquota && *e.checkCofins;
        out.valorCofinsLiberado = out.checkCofinsMarcado;
    }
    return out;
}

EstadoControlesImposto ValidaSituacaoTributariaPisCofins(db::Connection &c, const ValidacaoPisCofins &e, SituacoesLidas *lidas)
{
    return valida(c,
                  QStringLiteral("select operacao, codigo_tipo_tributacao, tributado_aliquota_zero\n"
                                 "  from korva_fis.situacao_tributaria_pis_cofins where codigo_situacao_pis_cofins = :cst"),
                  e, AvaliaSituacaoTributariaPisCofins, lidas);
}

EstadoControlesImposto HabilitaCheckLiberacao(double base, double aliquota, std::optional<bool> check)
{
    EstadoControlesImposto out;
    if (!check)
        return out;
    const bool habilita = base > 0 && aliquota > 0;
    out.checkHabilitado = habilita;
    out.checkMarcado = habilita && *check;
    out.valorLiberado = out.checkMarcado;
    out.valorSomenteLeitura = !out.valorLiberado;
    return out;
}

// --- The typed code ---------------------------------------------------------------------------------------------

QString SituacaoTributariaDigitada(db::Connection &c, TabelaSituacao tabela, const QString &digitado)
{
    const QString codigo = digitado.trimmed();
    const auto [sql, largura] = [tabela]() -> std::pair<QString, int> {
        switch (tabela) {
        case TabelaSituacao::Icms:
            return {QStringLiteral("select codigo_situacao_tributaria from korva_fis.situacao_tributaria "
                                   "where codigo_situacao_tributaria in (:digitado, :completo)"),
                    3};
        case TabelaSituacao::Ipi:
            return {QStringLiteral("select codigo_situacao_ipi from korva_fis.situacao_tributaria_ipi where codigo_situacao_ipi in (:digitado, :completo)"),
                    2};
        case TabelaSituacao::PisCofins:
            break;
        }
        return {QStringLiteral("select codigo_situacao_pis_cofins from korva_fis.situacao_tributaria_pis_cofins "
                               "where codigo_situacao_pis_cofins in (:digitado, :completo)"),
                2};
    }();
    if (codigo.isEmpty() || codigo.size() >= largura)
        return codigo;
    for (const QChar ch : codigo)
        if (!ch.isDigit())
            return codigo;
    const QString completo = codigo.rightJustified(largura, QLatin1Char('0'));
    const ResultSet r = c.query(sql, Params{}
                                         .set(QStringLiteral("digitado"), codigo, ParamType::String)
                                         .set(QStringLiteral("completo"), completo, ParamType::String));
    bool achouCompleto = false;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString registrado = r.value(i, 0).toString();
        if (registrado == codigo)
            return codigo;
        achouCompleto = achouCompleto || registrado == completo;
    }
    return achouCompleto ? completo : codigo;
}

// --- PIS/COFINS credit rate --------------------------------------------------------------------------------------------

double BuscaAliquotaObservacaoImposto(db::Connection &c, int imposto, double cfop, double codigoEmpresa)
{
    Params p;
    p.set(QStringLiteral("cfop"), cfop, ParamType::Float);
    p.set(QStringLiteral("imposto"), imposto, ParamType::Integer);
    p.set(QStringLiteral("empresa"), codigoEmpresa, ParamType::Float);
    const ResultSet r = c.query(QStringLiteral("select o.aliquota from korva_mat.observacao_imposto o\n"
                                               " where o.sequencial_natureza_operacao = :cfop and o.codigo_tipo_imposto = :imposto\n"
                                               "   and nvl(o.codigo_empresa, :empresa) = :empresa\n"
                                               " order by case when o.codigo_empresa is null then 1 else 0 end"),
                                p);
    return r.isEmpty() ? 0 : numero(r.value(0, 0));
}

double BuscaAliquotaPisCofins(db::Connection &c, const QString &codigoMaterial, double cfop, double codigoEmpresa, int imposto)
{
    const ResultSet r = c.query(QStringLiteral("select cp.credito_presumido_pis_cofins PRODUTO, cm.credito_presumido_pis_cofins MATERIAL\n"
                                               "  from korva_mat.material m\n"
                                               "  left join korva_ven.produto p on p.codigo_material = m.codigo_material\n"
                                               "  left join korva_fis.classificacao_fiscal cm on cm.id_classificacao_fiscal = m.id_classificacao_fiscal\n"
                                               "  left join korva_fis.classificacao_fiscal cp on cp.id_classificacao_fiscal = p.id_classificacao_fiscal\n"
                                               " where m.codigo_material = :material"),
                                Params{}.set(QStringLiteral("material"), codigoMaterial, ParamType::String));
    const auto presumido = [&r](int coluna) -> std::optional<double> {
        if (r.isEmpty() || r.value(0, coluna).isNull())
            return std::nullopt;
        return r.value(0, coluna).toDouble();
    };
    return BuscaAliquotaPisCofins(BuscaAliquotaObservacaoImposto(c, imposto, cfop, codigoEmpresa), presumido(0), presumido(1));
}

// --- CFOP and credits ----------------------------------------------------------------------------------------------

bool ValidaCfopEntrada(db::Connection &c, double cfop, SituacoesLidas *lidas)
{
    const ResultSet r = db::consultaLida(c, lidas, QStringLiteral("select operacao from korva_mat.natureza_operacao where codigo_natureza_operacao = :cfop"),
                                         Params{}.set(QStringLiteral("cfop"), korva::formats::FloatToStr(cfop), ParamType::String));
    if (r.isEmpty()) {
        mostraErro(QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
        return false;
    }
    if (r.value(0, 0).toString() != QLatin1String("E")) {
        mostraErro(QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
        return false;
    }
    return true;
}

namespace {

bool creditoPermitido(db::Connection &c, QString &descricao, const QString &sql, double cfop, double codigo, const QString &mensagem,
                      SituacoesLidas *lidas)
{
    Params p;
    p.set(QStringLiteral("cfop"), cfop, ParamType::Float);
    p.set(QStringLiteral("codigo"), codigo, ParamType::Float);
    const ResultSet r = db::consultaLida(c, lidas, sql, p);
    if (!r.isEmpty()) {
        descricao = r.value(0, QStringLiteral("DESCRICAO")).toString();
        return true;
    }
    descricao.clear();
    mostraErro(mensagem + korva::formats::FloatToStr(cfop) + QStringLiteral("! "));
    return false;
}

} // namespace

bool ValidaTipoCreditoCfop(db::Connection &c, QString &descricao, double cfop, double codigoTipoCredito, SituacoesLidas *lidas)
{
    return creditoPermitido(c, descricao,
                            QStringLiteral("/*PRG #1757*/ select t.codigo_credito, t.descricao\n"
                                           "  from korva_fis.tipo_credito_pis_cofins t\n"
                                           "  join korva_fis.tipo_credito_cfop tc on tc.codigo_tipo_credito = t.codigo_credito\n"
                                           " where tc.codigo_natureza_operacao = :cfop and t.codigo_credito = :codigo\n"
                                           " order by t.codigo_credito"),
                            cfop, codigoTipoCredito, QStringLiteral("Tipo de Crédito não permitido para o CFOP "), lidas);
}

bool ValidaBaseCreditoCfop(db::Connection &c, QString &descricao, double cfop, double codigoBaseCredito, SituacoesLidas *lidas)
{
    return creditoPermitido(c, descricao,
                            QStringLiteral("/*PRG #1757*/ select b.codigo_credito, b.descricao\n"
                                           "  from korva_fis.base_credito_pis_cofins b\n"
                                           "  join korva_fis.base_credito_cfop bc on bc.codigo_base_credito = b.codigo_credito\n"
                                           " where bc.codigo_natureza_operacao = :cfop and b.codigo_credito = :codigo\n"
                                           " order by b.codigo_credito"),
                            cfop, codigoBaseCredito, QStringLiteral("Base de Crédito não permitido para o CFOP "), lidas);
}

bool ValidaPisCofinsPessoaFisica(db::Connection &c, const QString &situacaoTributaria, double codigoFornecedor, SituacoesLidas *lidas)
{
    Params p;
    p.set(QStringLiteral("cst"), situacaoTributaria, ParamType::String);
    p.set(QStringLiteral("fornecedor"), codigoFornecedor, ParamType::Float);
    const ResultSet r = db::consultaLida(c, lidas,
                                         QStringLiteral("select e.tipo_entidade, s.permite_pessoa_fisica\n"
                                               "  from korva_mat.fornecedor f\n"
                                               "  join korva_ven.entidade e on e.id_entidade = f.id_entidade\n"
                                               "  join korva_fis.situacao_tributaria_pis_cofins s on s.codigo_situacao_pis_cofins = :cst\n"
                                               " where f.codigo_fornecedor = :fornecedor"),
                                p);
    if (r.isEmpty() || r.value(0, 0).toString() != QLatin1String("F"))
        return true;
    const QVariant permite = r.value(0, 1);
    if (permite.isNull() || permite.toInt() != 0)
        return true;
    korva::core::MessageBox(QStringLiteral("Situação Tributária ") + situacaoTributaria +
                                QStringLiteral(" de Pis/Cofins não permitida para pessoa física!\r\n"
                                               "Verifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no cadastro de "
                                               "Situação Tributária de Pis/Cofins."),
                            QStringLiteral("..:: Atenção ::.."), korva::core::MB_OK | korva::core::MB_ICONWARNING);
    return false;
}

// --- DIFAL ---------------------------------------------------------------------------------------------------------

QString BuscaFormaCalculoDifal(db::Connection &c, const FormaCalculoDifal &e)
{
    const ResultSet config = c.query(QStringLiteral("select inicio_imposto_entrada_auto, ativa_nota_entrada_unificada from korva.config_korva"));
    bool regras = false;
    if (!config.isEmpty()) {
        const QVariant inicio = config.value(0, 0);
        regras = !inicio.isNull() && !inicio.toString().trimmed().isEmpty() && numero(config.value(0, 1)) > 0;
    }
    // A rule's column fits when it or the argument is unset (null or 0) or both are equal.
    const auto cabe = [](const char *coluna, const char *argumento) {
        return QStringLiteral("(coalesce(r.%1, 0) = 0 or :%2 = 0 or r.%1 = :%2)").arg(QLatin1String(coluna), QLatin1String(argumento));
    };
    const QString sql =
        QStringLiteral("select forma, ordem from (\n"
                       "select r.difal_forma_calculo forma,\n"
                       "       case when coalesce(r.natureza_estabelecimento, 0) <> 0 and coalesce(r.enquadramento_estabelecimento, 0) <> 0\n"
                       "                 and coalesce(r.id_classificacao_fiscal, 0) <> 0 then 0\n"
                       "            when coalesce(r.natureza_estabelecimento, 0) <> 0 and coalesce(r.enquadramento_estabelecimento, 0) <> 0 then 1\n"
                       "            when coalesce(r.natureza_estabelecimento, 0) <> 0 and coalesce(r.id_classificacao_fiscal, 0) <> 0 then 2\n"
                       "            when coalesce(r.enquadramento_estabelecimento, 0) <> 0 and coalesce(r.id_classificacao_fiscal, 0) <> 0 then 3\n"
                       "            when coalesce(r.natureza_estabelecimento, 0) <> 0 then 4\n"
                       "            when coalesce(r.id_classificacao_fiscal, 0) <> 0 then 5\n"
                       "            when coalesce(r.enquadramento_estabelecimento, 0) <> 0 then 6\n"
                       "            else 7 end ordem\n"
                       "  from korva_fis.parametro_imp_ent_icms r\n"
                       " where :regras = 1\n"
                       "   and r.sequencial_categoria_entrada = :categoria\n"
                       "   and r.uf_origem = :uf_origem and r.uf_destino = :uf_destino\n"
                       "   and (r.data_inicial is null or r.data_inicial < :dia_seguinte)\n"
                       "   and (r.data_final is null or r.data_final >= :dia)\n"
                       "   and ") +
        cabe("natureza_estabelecimento", "natureza") + QStringLiteral("\n   and ") + cabe("enquadramento_estabelecimento", "enquadramento") +
        QStringLiteral("\n   and ") + cabe("id_classificacao_fiscal", "classificacao") + QStringLiteral("\n   and ") +
        cabe("codigo_natureza_operacao", "cfop") +
        QStringLiteral("\n   and (coalesce(r.codigo_situacao_tributaria, '0') = '0' or :cst = '0'\n"
                       "        or r.codigo_situacao_tributaria = :cst)\n"
                       "union all\n"
                       "select cf.forma_calculo_difal forma, 9 ordem\n"
                       "  from korva_mat.material m\n"
                       "  join korva_fis.classificacao_fiscal cf on cf.id_classificacao_fiscal = m.id_classificacao_fiscal\n"
                       " where m.codigo_material = :material and cf.possui_excecao_regra_difal = 1\n"
                       "union all\n"
                       "select f.forma_calculo_difal forma, 10 ordem\n"
                       "  from korva_mat.fornecedor f\n"
                       " where f.codigo_fornecedor = :fornecedor\n"
                       ") x order by ordem limit 1");
    const QDateTime dia = e.dataEntrada.date().startOfDay();
    const QString cst = e.situacaoTributaria.trimmed().isEmpty() ? QStringLiteral("0") : e.situacaoTributaria.trimmed();
    Params p;
    p.set(QStringLiteral("regras"), regras ? 1 : 0, ParamType::Integer);
    p.set(QStringLiteral("categoria"), e.categoria, ParamType::Integer);
    p.set(QStringLiteral("uf_origem"), e.ufOrigem, ParamType::String);
    p.set(QStringLiteral("uf_destino"), e.ufDestino, ParamType::String);
    p.set(QStringLiteral("dia"), dia, ParamType::DateTime);
    p.set(QStringLiteral("dia_seguinte"), dia.addDays(1), ParamType::DateTime);
    p.set(QStringLiteral("natureza"), e.natureza, ParamType::Integer);
    p.set(QStringLiteral("enquadramento"), e.enquadramento, ParamType::Integer);
    p.set(QStringLiteral("classificacao"), e.classificacao, ParamType::Integer);
    p.set(QStringLiteral("cfop"), e.cfop, ParamType::Float);
    p.set(QStringLiteral("cst"), cst, ParamType::String);
    p.set(QStringLiteral("material"), korva::formats::FloatToStr(e.codigoMaterial), ParamType::String);
    p.set(QStringLiteral("fornecedor"), e.codigoFornecedor, ParamType::Float);
    const ResultSet r = c.query(sql, p);
    if (r.isEmpty())
        return QStringLiteral("U");
    return r.value(0, 0).toString();
}

double CalculaDiferencialAliquota(db::Connection &c, const QVariant &aliquotaIcms, const QVariant &aliquotaOrigem)
{
    Params p;
    p.set(QStringLiteral("aliquota_icms"), aliquotaIcms.isNull() ? QVariant() : QVariant(aliquotaIcms.toDouble()), ParamType::Float);
    p.set(QStringLiteral("aliquota_origem"), aliquotaOrigem.isNull() ? QVariant() : QVariant(aliquotaOrigem.toDouble()), ParamType::Float);
    return numero(c.scalar(QStringLiteral("select abs(nvl(:aliquota_icms, 0) - nvl(:aliquota_origem, 0)) DIFERENCIAL from korva.dual"), p));
}

namespace {

// Selects one DIFAL function of the database from DUAL with its arguments bound by their parameter names,
// in the function's order; 0 when the statement gives no row.
double funcaoDifal(db::Connection &c, const char *funcao, const char *resultado,
                   std::initializer_list<std::pair<const char *, QVariant>> argumentos)
{
    Params p;
    QStringList marcas;
    for (const auto &[nome, valor] : argumentos) {
        p.set(QString::fromLatin1(nome), valor, valor.typeId() == QMetaType::QString ? ParamType::String : ParamType::Float);
        marcas << QLatin1Char(':') + QString::fromLatin1(nome);
    }
    const QString sql = QStringLiteral("select korva_mat.pkg_item_entrada.%1(%2) %3 from korva.dual")
                            .arg(QLatin1String(funcao), marcas.join(QStringLiteral(", ")), QLatin1String(resultado));
    const ResultSet r = c.query(sql, p);
    return r.isEmpty() ? 0 : numero(r.value(0, QString::fromLatin1(resultado)));
}

} // namespace

double CalculaBaseDifal(db::Connection &c, const QString &forma, double valorMercadoria, double diferencialAliquota,
                        double aliquotaOrigem, double aliquotaInterna, double liberaBase, double baseDigitada)
{
    return funcaoDifal(c, "calcula_base_dif_aliquota", "BASE_DIFERENCIAL_ALIQUOTA",
                       {{"P_FORMA_CALCULO_DIFAL", forma},
                        {"P_VALOR_MERCADORIA", valorMercadoria},
                        {"P_DIFERENCIAL_ALIQUOTA", diferencialAliquota},
                        {"P_ALIQUOTA_ESTADO_ORIGEM", aliquotaOrigem},
                        {"P_ALIQUOTA_ICMS_INTERNO", aliquotaInterna},
                        {"P_LIBERA_BASE_DIF_ALIQUOTA", liberaBase},
                        {"P_BASE_DIFERENCIAL_ALIQUOTA", baseDigitada}});
}

double CalculaValorDifal(db::Connection &c, const QString &forma, double valorMercadoria, double diferencialAliquota,
                         double aliquotaOrigem, double aliquotaInterna, double baseDifal)
{
    return funcaoDifal(c, "calcula_valor_dif_aliquota", "VALOR_DIFERENCIAL_ALIQUOTA",
                       {{"P_FORMA_CALCULO_DIFAL", forma},
                        {"P_VALOR_MERCADORIA", valorMercadoria},
                        {"P_BASE_DIFERENCIAL_ALIQUOTA", baseDifal},
                        {"P_DIFERENCIAL_ALIQUOTA", diferencialAliquota},
                        {"P_ALIQUOTA_ICMS_INTERNO", aliquotaInterna},
                        {"P_ALIQUOTA_ESTADO_ORIGEM", aliquotaOrigem}});
}

DifalResultado CalculaDifal(db::Connection &c, const QString &forma, double valorMercadoria, double diferencialAliquota,
                            double aliquotaOrigem, double aliquotaInterna, double liberaBase, double baseDigitada)
{
    DifalResultado r;
    r.base = CalculaBaseDifal(c, forma, valorMercadoria, diferencialAliquota, aliquotaOrigem, aliquotaInterna, liberaBase, baseDigitada);
    r.valor = CalculaValorDifal(c, forma, valorMercadoria, diferencialAliquota, aliquotaOrigem, aliquotaInterna, r.base);
    return r;
}

DifalPartilhaResultado CalculaDifalPartilha(db::Connection &c, DifalPartilha e)
{
    if (DifalPartilhaAplicavel(e)) {
        const double diferencial = CalculaDiferencialAliquota(c, e.aliquotaDestino, e.aliquotaInterestadual);
        e.baseFuncao = CalculaBaseDifal(c, e.forma, e.baseIcms, diferencial, e.aliquotaInterestadual, e.aliquotaDestino, 0, 0);
        e.valorFuncao = CalculaValorDifal(c, e.forma, e.baseIcms, diferencial, e.aliquotaInterestadual, e.aliquotaDestino, e.baseFuncao);
    }
    return CalculaDifalPartilha(e);
}

} // namespace korva::items
