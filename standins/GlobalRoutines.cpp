// Stand-ins of the database functions that the module's global routines call inline.
#include "platform/db/Connection.h"
#include "platform/db/Routines.h"

#include <QRegularExpression>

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

} // namespace

void registerGlobalRoutines(RoutineRegistry &r)
{
    registerMensagemPkg(r);
    registerPermissaoEmpresa(r);
    registerProdutoTributacaoMonofasica(r);
    registerLiberacaoVencimentoPagar(r);
}

} // namespace korva::standins
