// Stand-ins of the database functions that the module's global routines call inline.
#include "platform/db/Connection.h"
#include "platform/db/Routines.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korva::standins {

namespace {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;
using db::ScalarFunction;

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

QDateTime dateArgument(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    return dt;
}

// The user-readable part of a raw message: the text of an application error "ORA-20nnn: text" up to the
// end of its line; null when the message holds none.
void registerMensagemPkg(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.PKG_ERRO.MENSAGEM_PKG"), 1,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            static const QRegularExpression re(QStringLiteral("ORA-20[0-9]{3}: *([^\\r\\n]*)"));
            const auto m = re.match(a.value(0).toString());
            if (!m.hasMatch())
                return QVariant();
            QString text = m.captured(1);
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text.isEmpty() ? QVariant() : QVariant(text);
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_pkg(p_mensagem TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$
SELECT NULLIF(RTRIM((regexp_match(p_mensagem, 'ORA-20[0-9]{3}: *([^\r\n]*)'))[1], ' '), '') $$)"),
        true});
}

// 1 when the session's user may work with the company (KORVA.PERMISSAO_EMPRESA_USUARIO), else 0.
void registerPermissaoEmpresa(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.PERMISSAO_EMPRESA"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            if (a.value(0).isNull())
                return 0;
            Params p;
            p.set(QStringLiteral("U"), c.user(), ParamType::String);
            p.set(QStringLiteral("E"), a.value(0).toDouble(), ParamType::Float);
            return c.query(QStringLiteral("SELECT 1 FROM KORVA.PERMISSAO_EMPRESA_USUARIO WHERE UPPER(USUARIO) = :U AND CODIGO_EMPRESA = :E"), p)
                           .isEmpty()
                       ? 0
                       : 1;
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva.permissao_empresa(p_empresa NUMERIC) RETURNS INTEGER LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.permissao_empresa_usuario u
                          WHERE UPPER(u.usuario) = UPPER(CAST(CURRENT_USER AS VARCHAR)) AND u.codigo_empresa = p_empresa)
            THEN 1 ELSE 0 END $$)"),
        false});
}

// 1 when the product is a fuel with single-phase taxation (its ANP code has rates registered), else 0.
// The kind of tax is accepted and not used by the stand-in.
void registerProdutoTributacaoMonofasica(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.PRODUTO_TRIBUTACAO_MONOFASICA"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            if (a.value(0).isNull())
                return 0;
            return c.query(QStringLiteral("SELECT 1 FROM KORVA_VEN.PRODUTO P JOIN KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC C "
                                          "ON C.CODIGO_PRODUTO_ANP = P.CODIGO_PRODUTO_ANP WHERE P.SEQUENCIAL_PRODUTO = :P"),
                           Params{}.set(QStringLiteral("P"), a.value(0).toDouble(), ParamType::Float))
                           .isEmpty()
                       ? 0
                       : 1;
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_ven.pkg_produto_origem_combustivel__produto_tributacao_monofasica(p_produto NUMERIC, p_tipo TEXT)
RETURNS INTEGER LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_ven.produto p
                           JOIN korva_fis.combustiveis_trib_monofasic c ON c.codigo_produto_anp = p.codigo_produto_anp
                          WHERE p.sequencial_produto = p_produto)
            THEN 1 ELSE 0 END $$)"),
        false});
}

// 1 when the payable's due date (that day) is released to the user for the company, supplier and title
// number (KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR), else 0.
void registerLiberacaoVencimentoPagar(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const QDateTime day = dateArgument(a.value(4)).date().startOfDay();
            if (!day.isValid() || a.value(2).isNull() || a.value(3).isNull())
                return 0;
            Params p;
            p.set(QStringLiteral("E"), a.value(0).toDouble(), ParamType::Float);
            p.set(QStringLiteral("F"), a.value(1).toDouble(), ParamType::Float);
            p.set(QStringLiteral("N"), a.value(2).toString(), ParamType::String);
            p.set(QStringLiteral("U"), a.value(3).toString().toUpper(), ParamType::String);
            p.set(QStringLiteral("D"), day, ParamType::DateTime);
            p.set(QStringLiteral("D1"), day.addDays(1), ParamType::DateTime);
            return c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR L WHERE L.CODIGO_EMPRESA = :E "
                                          "AND L.CODIGO_FORNECEDOR = :F AND L.NUMERO_TITULO = :N AND UPPER(L.USUARIO_LIBERADO) = :U "
                                          "AND L.DATA_VENCIMENTO >= :D AND L.DATA_VENCIMENTO < :D1"),
                           p)
                           .isEmpty()
                       ? 0
                       : 1;
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__liberacaovencimentopagar(
  p_empresa NUMERIC, p_fornecedor NUMERIC, p_numero TEXT, p_usuario TEXT, p_vencimento TIMESTAMP)
RETURNS INTEGER LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fin.liberacao_vencimento_pagar l
                          WHERE l.codigo_empresa = p_empresa AND l.codigo_fornecedor = p_fornecedor
                            AND l.numero_titulo = p_numero AND UPPER(l.usuario_liberado) = UPPER(p_usuario)
                            AND l.data_vencimento >= date_trunc('day', p_vencimento)
                            AND l.data_vencimento < date_trunc('day', p_vencimento) + INTERVAL '1 day')
            THEN 1 ELSE 0 END $$)"),
        false});
}

// The DIFAL base and value of an entry-invoice item (KORVA_MAT.PKG_ITEM_ENTRADA). Form "D" is the double
// base computed from inside: base = (goods - goods x origin / 100) / (1 - internal / 100), value = base x
// internal / 100 - goods x origin / 100; any other form the single base from outside: base = goods, value =
// base x difference / 100. A released base (flag 1) is the typed one. Both are computed on the arguments'
// 15 significant digits and rounded to cents as the database's ROUND does; nulls count as 0, and an internal
// rate of 100 or more gives a base of 0.
double numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// ROUND(x, 2) on the value's 15 significant decimal digits, halves away from zero.
double roundCents(double value)
{
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    if (!(magnitude >= 0.005))
        return 0;
    const int digits = std::max(2, 14 - int(std::floor(std::log10(magnitude))));
    const QString text = QString::number(magnitude, 'f', digits);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    qint64 cents = text.left(dot).toLongLong() * 100 + text.mid(dot + 1, 2).toLongLong();
    if (text.size() > dot + 3 && text.at(dot + 3) >= QLatin1Char('5'))
        ++cents;
    const double rounded = double(cents) / 100;
    return negative ? -rounded : rounded;
}

bool baseDupla(const QVariant &forma)
{
    return forma.toString().trimmed() == QLatin1String("D");
}

void registerDifalItemEntrada(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA"), 7,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            // (form, goods value, rate difference, origin rate, internal rate, release flag, typed base)
            if (numero(a.value(5)) == 1)
                return roundCents(numero(a.value(6)));
            const double valor = numero(a.value(1));
            if (!baseDupla(a.value(0)))
                return roundCents(valor);
            const double interno = numero(a.value(4));
            if (interno >= 100)
                return 0.0;
            return roundCents((valor - valor * numero(a.value(3)) / 100) / (1 - interno / 100));
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_mat.pkg_item_entrada__calcula_base_dif_aliquota(
  p_forma_calculo_difal TEXT, p_valor_mercadoria DOUBLE PRECISION, p_diferencial_aliquota DOUBLE PRECISION,
  p_aliquota_estado_origem DOUBLE PRECISION, p_aliquota_icms_interno DOUBLE PRECISION, p_libera_base_dif_aliquota DOUBLE PRECISION,
  p_base_diferencial_aliquota DOUBLE PRECISION)
RETURNS NUMERIC LANGUAGE sql IMMUTABLE AS $$
SELECT CASE
  WHEN COALESCE(p_libera_base_dif_aliquota, 0) = 1 THEN ROUND(COALESCE(p_base_diferencial_aliquota, 0)::NUMERIC, 2)
  WHEN COALESCE(TRIM(p_forma_calculo_difal), '') <> 'D' THEN ROUND(COALESCE(p_valor_mercadoria, 0)::NUMERIC, 2)
  WHEN COALESCE(p_aliquota_icms_interno, 0) >= 100 THEN 0
  ELSE ROUND((COALESCE(p_valor_mercadoria, 0)::NUMERIC
              - COALESCE(p_valor_mercadoria, 0)::NUMERIC * COALESCE(p_aliquota_estado_origem, 0)::NUMERIC / 100)
             / (1 - COALESCE(p_aliquota_icms_interno, 0)::NUMERIC / 100), 2)
END $$)"),
        true});
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA"), 6,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            // (form, goods value, base, rate difference, internal rate, origin rate)
            const double base = numero(a.value(2));
            if (!baseDupla(a.value(0)))
                return roundCents(base * numero(a.value(3)) / 100);
            return roundCents(base * numero(a.value(4)) / 100 - numero(a.value(1)) * numero(a.value(5)) / 100);
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_mat.pkg_item_entrada__calcula_valor_dif_aliquota(
  p_forma_calculo_difal TEXT, p_valor_mercadoria DOUBLE PRECISION, p_base_diferencial_aliquota DOUBLE PRECISION,
  p_diferencial_aliquota DOUBLE PRECISION, p_aliquota_icms_interno DOUBLE PRECISION, p_aliquota_estado_origem DOUBLE PRECISION)
RETURNS NUMERIC LANGUAGE sql IMMUTABLE AS $$
SELECT CASE
  WHEN COALESCE(TRIM(p_forma_calculo_difal), '') <> 'D'
    THEN ROUND(COALESCE(p_base_diferencial_aliquota, 0)::NUMERIC * COALESCE(p_diferencial_aliquota, 0)::NUMERIC / 100, 2)
  ELSE ROUND(COALESCE(p_base_diferencial_aliquota, 0)::NUMERIC * COALESCE(p_aliquota_icms_interno, 0)::NUMERIC / 100
             - COALESCE(p_valor_mercadoria, 0)::NUMERIC * COALESCE(p_aliquota_estado_origem, 0)::NUMERIC / 100, 2)
END $$)"),
        true});
}

} // namespace

void registerGlobalRoutines(RoutineRegistry &r)
{
    registerMensagemPkg(r);
    registerPermissaoEmpresa(r);
    registerProdutoTributacaoMonofasica(r);
    registerLiberacaoVencimentoPagar(r);
    registerDifalItemEntrada(r);
}

} // namespace korva::standins

// ---------------------------------------------------------------------------------------------------------
// Payable titles: the values of a title, its description, the supplier's situation, index quotations, the
// ledger-account helpers and the two routines that write a title's financial distribution.

namespace korva::standins {

namespace {

double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The title's row, or an empty result.
db::ResultSet tituloPagar(Connection &c, const QVariant &chave)
{
    return c.query(QStringLiteral("SELECT T.VALOR, T.ABATIMENTO, T.MULTA, T.MORA_DIARIA, T.DATA_VENCIMENTO, T.DATA_BAIXA "
                                  "FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :K"),
                   Params{}.set(QStringLiteral("K"), chave.toDouble(), ParamType::Float));
}

// Gross amount paid for the title up to the day of `ate` (every payment when `ate` is null).
double pagoAte(Connection &c, const QVariant &chave, const QVariant &ate)
{
    Params p;
    p.set(QStringLiteral("K"), chave.toDouble(), ParamType::Float);
    QString sql = QStringLiteral("SELECT COALESCE(SUM(VALOR_BRUTO), 0) FROM KORVA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :K");
    const QDateTime day = dateArgument(ate);
    if (day.isValid()) {
        sql += QStringLiteral(" AND DATA < :D");
        p.set(QStringLiteral("D"), day.date().addDays(1).startOfDay(), ParamType::DateTime);
    }
    return number(c.scalar(sql, p));
}

// Open amount at a day: the value less the rebate and the payments up to that day; 0 once settled.
double valorAberto(Connection &c, const QVariant &chave, const QVariant &data)
{
    const db::ResultSet t = tituloPagar(c, chave);
    if (t.isEmpty() || !t.value(0, QStringLiteral("DATA_BAIXA")).isNull())
        return 0.0;
    return number(t.value(0, QStringLiteral("VALOR"))) - number(t.value(0, QStringLiteral("ABATIMENTO"))) - pagoAte(c, chave, data);
}

// The open amount plus, once the due day has passed, the fine and the daily interest of the late days.
double valorAtualizado(Connection &c, const QVariant &chave, const QVariant &data)
{
    const db::ResultSet t = tituloPagar(c, chave);
    if (t.isEmpty() || !t.value(0, QStringLiteral("DATA_BAIXA")).isNull())
        return 0.0;
    double valor = valorAberto(c, chave, data);
    const QDate dia = dateArgument(data).date();
    const QDate vencimento = dateArgument(t.value(0, QStringLiteral("DATA_VENCIMENTO"))).date();
    if (dia.isValid() && vencimento.isValid() && dia > vencimento)
        valor += number(t.value(0, QStringLiteral("MULTA"))) + number(t.value(0, QStringLiteral("MORA_DIARIA"))) * double(vencimento.daysTo(dia));
    return valor;
}

const char *kPgValorAberto = R"(CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_aberto(p_chave NUMERIC, p_data TIMESTAMP)
RETURNS NUMERIC LANGUAGE sql STABLE AS $$
SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
            ELSE COALESCE(t.valor, 0) - COALESCE(t.abatimento, 0)
                 - COALESCE((SELECT SUM(p.valor_bruto) FROM korva_fin.pagamento_titulo p
                              WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                AND (p_data IS NULL OR p.data < date_trunc('day', p_data) + INTERVAL '1 day')), 0) END
  FROM (SELECT 1) d LEFT JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p_chave $$)";

// plpgsql: its body is checked when it runs, so it may be created before the open-value function.
const char *kPgValorAtualizado = R"(CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_atualizado(p_chave NUMERIC, p_data TIMESTAMP)
RETURNS NUMERIC LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT CASE WHEN t.sequencial_titulo_pagar IS NULL OR t.data_baixa IS NOT NULL THEN 0
                      ELSE korva_fin.pkg_titulo_pagar__valor_aberto(p_chave, p_data)
                           + CASE WHEN p_data IS NOT NULL AND t.data_vencimento IS NOT NULL AND CAST(p_data AS DATE) > CAST(t.data_vencimento AS DATE)
                                  THEN COALESCE(t.multa, 0) + COALESCE(t.mora_diaria, 0) * (CAST(p_data AS DATE) - CAST(t.data_vencimento AS DATE))
                                  ELSE 0 END END
            FROM (SELECT 1) d LEFT JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p_chave);
END $$)";

void registerValoresTituloPagar(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"), 2,
                                 [](Connection &c, const QVector<QVariant> &a) -> QVariant { return valorAberto(c, a.value(0), a.value(1)); },
                                 sql(kPgValorAberto), false});
    r.addFunction(ScalarFunction{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO"), 2,
                                 [](Connection &c, const QVector<QVariant> &a) -> QVariant { return valorAtualizado(c, a.value(0), a.value(1)); },
                                 sql(kPgValorAtualizado), false});
    // Gross amount settled up to the day; the index is the title's own and is not converted.
    r.addFunction(ScalarFunction{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO"), 3,
                                 [](Connection &c, const QVector<QVariant> &a) -> QVariant { return pagoAte(c, a.value(0), a.value(1)); },
                                 sql(R"(CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_liquidado(p_chave NUMERIC, p_data TIMESTAMP, p_indice NUMERIC)
RETURNS NUMERIC LANGUAGE sql STABLE AS $$
SELECT COALESCE(SUM(p.valor_bruto), 0) FROM korva_fin.pagamento_titulo p
 WHERE p.sequencial_titulo_pagar = p_chave
   AND (p_data IS NULL OR p.data < date_trunc('day', p_data) + INTERVAL '1 day') $$)"),
                                 false});
    r.addFunction(ScalarFunction{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO"), 1,
                                 [](Connection &c, const QVector<QVariant> &a) -> QVariant { return pagoAte(c, a.value(0), QVariant()); },
                                 sql(R"(CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_pago(p_chave NUMERIC)
RETURNS NUMERIC LANGUAGE sql STABLE AS $$
SELECT COALESCE(SUM(p.valor_bruto), 0) FROM korva_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = p_chave $$)"),
                                 false});
}

// The quotation of an index on a day: that of the latest day on or before it; null when there is none.
void registerValorIndice(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.VALOR_INDICE"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const QDateTime day = dateArgument(a.value(1));
            if (a.value(0).isNull() || !day.isValid())
                return QVariant();
            const db::ResultSet rs = c.query(QStringLiteral("SELECT VALOR FROM KORVA_FIN.INDICE_COTACAO WHERE CODIGO_INDICE = :I AND DATA < :D "
                                                            "ORDER BY DATA DESC"),
                                             Params{}
                                                 .set(QStringLiteral("I"), a.value(0).toDouble(), ParamType::Float)
                                                 .set(QStringLiteral("D"), day.date().addDays(1).startOfDay(), ParamType::DateTime));
            return rs.isEmpty() ? QVariant() : rs.value(0, 0);
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_fin.valor_indice(p_indice NUMERIC, p_data TIMESTAMP)
RETURNS NUMERIC LANGUAGE sql STABLE AS $$
SELECT c.valor FROM korva_fin.indice_cotacao c
 WHERE c.codigo_indice = p_indice AND c.data < date_trunc('day', p_data) + INTERVAL '1 day'
 ORDER BY c.data DESC LIMIT 1 $$)"),
        false});
}

// The title's description: the supplier's name, else the client's, else the title's number.
void registerDescricaoTitulo(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.DESCRICAO_TITULO"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const db::ResultSet rs = c.query(QStringLiteral("SELECT COALESCE(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL, T.NUMERO_TITULO) "
                                                            "FROM KORVA_FIN.TITULO_PAGAR T "
                                                            "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                                                            "LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
                                                            "WHERE T.SEQUENCIAL_TITULO_PAGAR = :K"),
                                             Params{}.set(QStringLiteral("K"), a.value(0).toDouble(), ParamType::Float));
            return rs.isEmpty() ? QVariant() : rs.value(0, 0);
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_fin.descricao_titulo(p_chave NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE AS $$
SELECT CAST(COALESCE(f.razao_social, c.razao_social, t.numero_titulo) AS TEXT)
  FROM korva_fin.titulo_pagar t
  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
  LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
 WHERE t.sequencial_titulo_pagar = p_chave $$)"),
        false});
}

// The supplier's situation letter: "B" while blocked, else its SITUACAO ("A" active, "I" inactive).
void registerSituacaoFornecedor(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.SITUACAO_FORNECEDOR"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const db::ResultSet rs = c.query(QStringLiteral("SELECT CASE WHEN BLOQUEADO = 1 THEN 'B' ELSE SITUACAO END "
                                                            "FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                             Params{}.set(QStringLiteral("F"), a.value(0).toDouble(), ParamType::Float));
            return rs.isEmpty() ? QVariant() : rs.value(0, 0);
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_mat.situacao_fornecedor(p_fornecedor NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE AS $$
SELECT CAST(CASE WHEN f.bloqueado = 1 THEN 'B' ELSE f.situacao END AS TEXT)
  FROM korva_mat.fornecedor f WHERE f.codigo_fornecedor = p_fornecedor $$)"),
        false});
}

// The ledger account of a commitment for a company and cost object: the row of that object, else the
// commitment's row without an object; null when there is none.
void registerProcuraContaEmpenho(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PROCURA_CONTA_EMPENHO"), 3,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("E"), a.value(0).toDouble(), ParamType::Float);
            p.set(QStringLiteral("M"), a.value(1).toDouble(), ParamType::Float);
            p.set(QStringLiteral("O"), a.value(2).isNull() ? QVariant() : QVariant(a.value(2).toDouble()), ParamType::Float);
            const db::ResultSet rs = c.query(QStringLiteral("SELECT CONTA FROM KORVA_GER.EMPENHO_CONTA WHERE CODIGO_EMPENHO = :E AND CODIGO_EMPRESA = :M "
                                                            "AND (CODIGO_OBJETO_CUSTO = :O OR CODIGO_OBJETO_CUSTO IS NULL) "
                                                            "ORDER BY CASE WHEN CODIGO_OBJETO_CUSTO IS NULL THEN 1 ELSE 0 END, CONTA"),
                                             p);
            return rs.isEmpty() ? QVariant() : rs.value(0, 0);
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_fin.procura_conta_empenho(p_empenho NUMERIC, p_empresa NUMERIC, p_objeto NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE AS $$
SELECT CAST(e.conta AS TEXT) FROM korva_ger.empenho_conta e
 WHERE e.codigo_empenho = p_empenho AND e.codigo_empresa = p_empresa
   AND (e.codigo_objeto_custo = p_objeto OR e.codigo_objeto_custo IS NULL)
 ORDER BY CASE WHEN e.codigo_objeto_custo IS NULL THEN 1 ELSE 0 END, e.conta LIMIT 1 $$)"),
        false});
}

struct LinhaCusto
{
    QVariant empenho, objeto;
    double peso = 0.0;
};

// Writes the title's distribution lines (replacing the stored ones when `substitui`), splitting the
// title's value by their weights to the cent; with `restoNaUltima` the last line takes what the rounding
// left, so that the lines add up to the value exactly.
void gravaDistribuicao(Connection &c, const QVariant &titulo, const std::vector<LinhaCusto> &linhas, double pesoTotal, bool substitui,
                       bool restoNaUltima)
{
    const Params chave = Params{}.set(QStringLiteral("T"), titulo.toDouble(), ParamType::Float);
    const db::ResultSet tituloArmazenado = c.query(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"), chave);
    if (tituloArmazenado.isEmpty())
        return; // a title not stored yet has no lines
    const double valor = number(tituloArmazenado.value(0, 0));
    if (substitui)
        c.execute(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"), chave);
    if (linhas.empty() || pesoTotal == 0.0)
        return;
    const qint64 totalCentavos = qRound64(valor * 100.0);
    qint64 distribuidos = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const qint64 centavos = restoNaUltima && i + 1 == linhas.size() ? totalCentavos - distribuidos
                                                        : qRound64(double(totalCentavos) * linhas[i].peso / pesoTotal);
        distribuidos += centavos;
        Params p = chave;
        p.set(QStringLiteral("I"), double(c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"))), ParamType::Float);
        p.set(QStringLiteral("E"), linhas[i].empenho, ParamType::Float);
        p.set(QStringLiteral("O"), linhas[i].objeto, ParamType::Float);
        p.set(QStringLiteral("V"), double(centavos) / 100.0, ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                                 "CODIGO_OBJETO_CUSTO, VALOR) VALUES (:I, :T, :E, :O, :V)"),
                  p);
    }
}

void registerDistribuicaoTitulo(RoutineRegistry &r)
{
    // The title's lines become the invoice's cost rows, in proportion to their values.
    r.addRoutine(Routine{
        QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"),
        {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("P_SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("P_DATA_VENCIMENTO")},
        [](Connection &c, Params &p) {
            const db::ResultSet rs = c.query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM KORVA_MAT.NOTA_ENTRADA_CUSTO "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY ID_NOTA_ENTRADA_CUSTO"),
                                             Params{}.set(QStringLiteral("N"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).toDouble(),
                                                          ParamType::Float));
            std::vector<LinhaCusto> linhas;
            double total = 0.0;
            for (int i = 0; i < rs.rowCount(); ++i) {
                linhas.push_back({rs.value(i, 0), rs.value(i, 1), number(rs.value(i, 2))});
                total += linhas.back().peso;
            }
            gravaDistribuicao(c, p.value(QStringLiteral("P_SEQUENCIAL_TITULO_PAGAR")), linhas, total, true, true);
        },
        {}});
    // Adds the lines of a distribution table, each with its percentage of the title's value.
    r.addRoutine(Routine{
        QStringLiteral("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR"),
        {QStringLiteral("P_ID_TABELA_RATEIO"), QStringLiteral("P_SEQUENCIAL_TITULO_PAGAR")},
        [](Connection &c, Params &p) {
            const db::ResultSet rs = c.query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KORVA_GER.TABELA_RATEIO_ITEM "
                                                            "WHERE ID_TABELA_RATEIO = :R ORDER BY ID_TABELA_RATEIO_ITEM"),
                                             Params{}.set(QStringLiteral("R"), p.value(QStringLiteral("P_ID_TABELA_RATEIO")).toDouble(),
                                                          ParamType::Float));
            std::vector<LinhaCusto> linhas;
            double soma = 0.0;
            for (int i = 0; i < rs.rowCount(); ++i) {
                linhas.push_back({rs.value(i, 0), rs.value(i, 1), number(rs.value(i, 2))});
                soma += linhas.back().peso;
            }
            // A table that adds up to 100% distributes the whole value to the cent; one that does not
            // distributes only its share, each line rounded on its own.
            gravaDistribuicao(c, p.value(QStringLiteral("P_SEQUENCIAL_TITULO_PAGAR")), linhas, 100.0, false, std::abs(soma - 100.0) < 1e-9);
        },
        {}});
}

// The purchase orders an invoice received, "number/year" each, in order, separated by ", ".
void registerConcatenaOrdemCompra(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            if (a.value(0).isNull())
                return QString();
            const db::ResultSet rs = c.query(QStringLiteral("SELECT DISTINCT NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"),
                                             Params{}.set(QStringLiteral("N"), a.value(0).toDouble(), db::ParamType::Float));
            QStringList ordens;
            for (int i = 0; i < rs.rowCount(); ++i)
                ordens << QString::number(rs.value(i, 0).toLongLong()) + QLatin1Char('/') + QString::number(rs.value(i, 1).toLongLong());
            return ordens.join(QStringLiteral(", "));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.pkg_ordem_compra_entregue__concatena_ordem_compra(p_nota NUMERIC) "
                       "RETURNS TEXT LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE(string_agg(CAST(o.numero_ordem_compra AS TEXT) || '/' || CAST(o.ano_ordem_compra AS TEXT), ', ' "
                       "ORDER BY o.ano_ordem_compra, o.numero_ordem_compra), '') "
                       "FROM (SELECT DISTINCT numero_ordem_compra, ano_ordem_compra FROM korva_mat.ordem_compra_entregue "
                       "WHERE sequencial_nota_entrada = p_nota) o $$"),
        false});
}

} // namespace

void registerOcorrenciaPagarRoutines(RoutineRegistry &r); // below

void registerPayableRoutines(RoutineRegistry &r)
{
    registerValoresTituloPagar(r);
    registerValorIndice(r);
    registerDescricaoTitulo(r);
    registerSituacaoFornecedor(r);
    registerProcuraContaEmpenho(r);
    registerDistribuicaoTitulo(r);
    registerOcorrenciaPagarRoutines(r);
    registerConcatenaOrdemCompra(r);
}

} // namespace korva::standins

// ---------------------------------------------------------------------------------------------------------
// Occurrences of payable titles: the user's permission for an occurrence type, and the database's own
// update of the title when an occurrence of a title-updating type is recorded (a trigger on both
// backends, installed by a schema script through the routine below).

namespace korva::standins {

namespace {

// The title updates of the trigger: a text type ("C") that updates the title writes its complement
// into the title's number ("U") or bank number ("R").
const char *const kCamposOcorrencia[][2] = {{"U", "NUMERO_TITULO"}, {"R", "NUMERO_TITULO_BANCO"}};

void instalaGatilhoOcorrencia(Connection &c)
{
    if (c.backend() == db::Backend::SQLite) {
        QString corpo;
        for (const auto &[campo, coluna] : kCamposOcorrencia)
            corpo += QStringLiteral("UPDATE TITULO_PAGAR SET %2 = NEW.COMPLEMENTO WHERE SEQUENCIAL_TITULO_PAGAR = NEW.SEQUENCIAL_TITULO_PAGAR "
                                    "AND EXISTS (SELECT 1 FROM OCORRENCIA_PAGAR O WHERE O.ID_OCORRENCIA_PAGAR = NEW.ID_OCORRENCIA_PAGAR "
                                    "AND O.ATUALIZA_TITULO = 1 AND O.TIPO_COMPLEMENTO = 'C' AND O.CAMPO_MODIFICACAO = '%1'); ")
                         .arg(QLatin1String(campo), QLatin1String(coluna));
        c.execute(QStringLiteral("CREATE TRIGGER KORVA_FIN.TG_HISTORICO_OCORRENCIA_TITULO AFTER INSERT ON HISTORICO_OCORRENCIA BEGIN ") + corpo
                  + QStringLiteral("END"));
        return;
    }
    QString corpo;
    for (const auto &[campo, coluna] : kCamposOcorrencia)
        corpo += QStringLiteral("UPDATE korva_fin.titulo_pagar SET %2 = NEW.complemento WHERE sequencial_titulo_pagar = NEW.sequencial_titulo_pagar "
                                "AND EXISTS (SELECT 1 FROM korva_fin.ocorrencia_pagar o WHERE o.id_ocorrencia_pagar = NEW.id_ocorrencia_pagar "
                                "AND o.atualiza_titulo = 1 AND o.tipo_complemento = 'C' AND o.campo_modificacao = '%1'); ")
                     .arg(QLatin1String(campo), QString::fromLatin1(coluna).toLower());
    c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION korva_fin.tg_historico_ocorrencia_titulo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN ")
              + corpo + QStringLiteral("RETURN NEW; END $$"));
    c.execute(QStringLiteral("CREATE TRIGGER tg_historico_ocorrencia_titulo AFTER INSERT ON korva_fin.historico_ocorrencia "
                             "FOR EACH ROW EXECUTE FUNCTION korva_fin.tg_historico_ocorrencia_titulo()"));
}

} // namespace

void registerOcorrenciaPagarRoutines(RoutineRegistry &r)
{
    // 1 when the connected user may use the occurrence type (a row of OCORRENCIA_PAGAR_USUARIO), else 0.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            if (a.value(0).isNull())
                return 0;
            Params p;
            p.set(QStringLiteral("U"), c.user().toUpper(), ParamType::String);
            p.set(QStringLiteral("T"), a.value(0).toDouble(), ParamType::Float);
            return c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE UPPER(USUARIO) = :U AND ID_OCORRENCIA_PAGAR = :T"), p)
                           .isEmpty()
                       ? 0
                       : 1;
        },
        QString::fromUtf8(R"(CREATE OR REPLACE FUNCTION korva_fin.pkg_ocorrencia_pagar__permissao_usuario(p_tipo NUMERIC) RETURNS INTEGER LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fin.ocorrencia_pagar_usuario u
                          WHERE UPPER(u.usuario) = UPPER(CAST(CURRENT_USER AS VARCHAR)) AND u.id_ocorrencia_pagar = p_tipo)
            THEN 1 ELSE 0 END $$)"),
        false});
    r.addRoutine(Routine{QStringLiteral("KORVA_FIN.STANDIN_GATILHOS.HISTORICO_OCORRENCIA"), {},
                         [](Connection &c, Params &) { instalaGatilhoOcorrencia(c); }, {}});
}

} // namespace korva::standins

// --- Entry-invoice items --------------------------------------------------------------------------------------

namespace korva::standins {

namespace {

using db::Connection;
using db::Params;
using db::ParamType;
using db::RoutineRegistry;
using db::ScalarFunction;

// The digits of a text, in order; null for null.
QVariant soNumero(const QVariant &texto)
{
    if (texto.isNull())
        return QVariant();
    QString digitos;
    for (const QChar ch : texto.toString())
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digitos += ch;
    return digitos;
}

} // namespace

// KORVA.SO_NUMERO(text): the digits of the text. KORVA_MAT.F_UNIDADE_COMPRA(invoice, material): the purchase
// unit an invoice proposes for a material: that of the invoice's first other item of the material that has
// one, else the material's own stock unit (null for an unknown material). KORVA_MAT.F_FATOR_CONVERSAO_COMPRA
// (material, unit): the factor from the purchase unit to the stock unit: 1 for the material's own unit, the
// registered conversion of KORVA_MAT.CONVERSAO_UNIDADE, else 1.
void registerItemEntradaRoutines(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{QStringLiteral("KORVA.SO_NUMERO"), 1,
                                 [](Connection &, const QVector<QVariant> &a) -> QVariant { return soNumero(a.value(0)); },
                                 QStringLiteral("CREATE OR REPLACE FUNCTION korva.so_numero(p_texto TEXT) RETURNS TEXT LANGUAGE sql "
                                                "IMMUTABLE AS $$ SELECT regexp_replace(p_texto, '[^0-9]', '', 'g') $$"),
                                 true});
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.F_UNIDADE_COMPRA"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("N"), a.value(0).toDouble(), ParamType::Float);
            p.set(QStringLiteral("M"), a.value(1).toString(), ParamType::String);
            const db::ResultSet item = c.query(QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                              "AND CODIGO_MATERIAL = :M AND CODIGO_UNIDADE_MEDIDA IS NOT NULL "
                                                              "ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                                               p);
            if (!item.isEmpty())
                return item.value(0, 0);
            return c.scalar(QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                            Params{}.set(QStringLiteral("M"), a.value(1).toString(), ParamType::String));
        },
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION korva_mat.f_unidade_compra(p_nota NUMERIC, p_material TEXT)
RETURNS TEXT LANGUAGE sql STABLE AS $$
SELECT COALESCE((SELECT i.codigo_unidade_medida FROM korva_mat.item_entrada i
                  WHERE i.sequencial_nota_entrada = p_nota AND i.codigo_material = p_material
                    AND i.codigo_unidade_medida IS NOT NULL ORDER BY i.sequencial_item_entrada LIMIT 1),
                (SELECT m.codigo_unidade_medida FROM korva_mat.material m WHERE m.codigo_material = p_material)) $$)"),
        false});
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.F_FATOR_CONVERSAO_COMPRA"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("M"), a.value(0).toString(), ParamType::String);
            p.set(QStringLiteral("U"), a.value(1).toString(), ParamType::String);
            const QVariant propria = c.scalar(QStringLiteral("SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M AND CODIGO_UNIDADE_MEDIDA = :U"), p);
            if (!propria.isNull())
                return 1.0;
            const QVariant fator = c.scalar(QStringLiteral("SELECT FATOR_CONVERSAO FROM KORVA_MAT.CONVERSAO_UNIDADE "
                                                           "WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U"),
                                            p);
            return fator.isNull() ? 1.0 : fator.toDouble();
        },
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION korva_mat.f_fator_conversao_compra(p_material TEXT, p_unidade TEXT)
RETURNS NUMERIC LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_mat.material m WHERE m.codigo_material = p_material
                                                             AND m.codigo_unidade_medida = p_unidade) THEN 1
            ELSE COALESCE((SELECT c.fator_conversao FROM korva_mat.conversao_unidade c
                            WHERE c.codigo_material = p_material AND c.unidade_medida_conversao = p_unidade LIMIT 1), 1) END $$)"),
        false});
}

} // namespace korva::standins

// --- The column catalogue ---------------------------------------------------------------------------------

#include "platform/db/Dialect.h"

namespace korva::standins {

namespace {

// The columns of a table as the database's catalogue lists them, upper case and in the table's order:
// SQLite reads pragma_table_info of the schema's attached database (or of main for a schema kept there),
// PostgreSQL information_schema.columns. Owner and table are bound values on both backends.
QStringList colunasCatalogo(db::Connection &c, const QString &dono, const QString &tabela)
{
    const QString owner = dono.trimmed().toUpper();
    const QString table = tabela.trimmed().toUpper();
    const bool anexado = db::Dialect::sqliteAttachedSchemas().contains(owner);
    Params p;
    p.set(QStringLiteral("T"), anexado ? table : owner + QStringLiteral("__") + table, ParamType::String);
    p.set(QStringLiteral("S"), anexado ? owner : QStringLiteral("main"), ParamType::String);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT UPPER(name) FROM pragma_table_info(:T, :S) ORDER BY cid"), p);
    QStringList colunas;
    for (int i = 0; i < rs.rowCount(); ++i)
        colunas << rs.value(i, 0).toString();
    return colunas;
}

void registerDicionario(RoutineRegistry &r)
{
    // 1 when the table of the owner has the column, else 0.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.PKG_DICIONARIO.EXISTE_COLUNA"), 3,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            if (a.value(0).isNull() || a.value(1).isNull() || a.value(2).isNull())
                return 0;
            return colunasCatalogo(c, a.value(0).toString(), a.value(1).toString()).contains(a.value(2).toString().trimmed().toUpper()) ? 1 : 0;
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva.pkg_dicionario__existe_coluna(p_dono TEXT, p_tabela TEXT, p_coluna TEXT) RETURNS INTEGER LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM information_schema.columns c
                          WHERE UPPER(c.table_schema) = UPPER(TRIM(p_dono)) AND UPPER(c.table_name) = UPPER(TRIM(p_tabela))
                            AND UPPER(c.column_name) = UPPER(TRIM(p_coluna)))
            THEN 1 ELSE 0 END $$)"),
        false});
    // The table's column names, upper case, in the table's order, separated by ",".
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.PKG_DICIONARIO.COLUNAS_TABELA"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            if (a.value(0).isNull() || a.value(1).isNull())
                return QVariant();
            const QStringList colunas = colunasCatalogo(c, a.value(0).toString(), a.value(1).toString());
            return colunas.isEmpty() ? QVariant() : QVariant(colunas.join(QLatin1Char(',')));
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva.pkg_dicionario__colunas_tabela(p_dono TEXT, p_tabela TEXT) RETURNS TEXT LANGUAGE sql STABLE AS $$
SELECT string_agg(UPPER(c.column_name), ',' ORDER BY c.ordinal_position) FROM information_schema.columns c
 WHERE UPPER(c.table_schema) = UPPER(TRIM(p_dono)) AND UPPER(c.table_name) = UPPER(TRIM(p_tabela)) $$)"),
        false});
}

} // namespace

void registerDicionarioRoutines(RoutineRegistry &r)
{
    registerDicionario(r);
}

} // namespace korva::standins

namespace korva::standins {

// KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA: the social-security retention of a service item:
// the principal on the retention base at its rate, the additional on the bases of the services that give
// special retirement after 15, 20 and 25 years at theirs, each rounded to cents; the two amounts go out in
// P_VALOR_PRINCIPAL and P_VALOR_ADICIONAL. KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(invoice): how many of
// the invoice's items carry a rate differential (a CT-e with DIFAL has at least one).
void registerItemImpostosRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{
        QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"),
        {QStringLiteral("P_PREV_BASE_CALCULO"), QStringLiteral("P_PREV_ALIQUOTA"), QStringLiteral("P_VALOR_PRINCIPAL"),
         QStringLiteral("P_PREV_BASE_15_ANOS"), QStringLiteral("P_PREV_ALIQUOTA_15_ANOS"), QStringLiteral("P_PREV_BASE_20_ANOS"),
         QStringLiteral("P_PREV_ALIQUOTA_20_ANOS"), QStringLiteral("P_PREV_BASE_25_ANOS"), QStringLiteral("P_PREV_ALIQUOTA_25_ANOS"),
         QStringLiteral("P_VALOR_ADICIONAL")},
        [](Connection &, Params &p) {
            const auto v = [&p](const char *nome) { return numero(p.value(QString::fromLatin1(nome))); };
            const double principal = roundCents(v("P_PREV_BASE_CALCULO") * v("P_PREV_ALIQUOTA") / 100);
            const double adicional = roundCents(v("P_PREV_BASE_15_ANOS") * v("P_PREV_ALIQUOTA_15_ANOS") / 100 +
                                                v("P_PREV_BASE_20_ANOS") * v("P_PREV_ALIQUOTA_20_ANOS") / 100 +
                                                v("P_PREV_BASE_25_ANOS") * v("P_PREV_ALIQUOTA_25_ANOS") / 100);
            p.set(QStringLiteral("P_VALOR_PRINCIPAL"), principal, ParamType::Float);
            p.set(QStringLiteral("P_VALOR_ADICIONAL"), adicional, ParamType::Float);
        },
        {}});
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                           "AND COALESCE(DIFERENCIAL_ALIQUOTA, 0) > 0"),
                            Params{}.set(QStringLiteral("N"), numero(a.value(0)), ParamType::Float))
                .toInt();
        },
        sql(R"(CREATE OR REPLACE FUNCTION korva_mat.pkg_item_entrada__calcula_difal_cte(p_sequencial_nota_entrada NUMERIC)
RETURNS INTEGER LANGUAGE sql STABLE AS $$
SELECT COUNT(*)::INTEGER FROM korva_mat.item_entrada i
 WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada AND COALESCE(i.diferencial_aliquota, 0) > 0 $$)"),
        false});
}

} // namespace korva::standins
