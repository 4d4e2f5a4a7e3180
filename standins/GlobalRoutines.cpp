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
