#include "edoc_manager/core/SupplierPay.h"

#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::edoc_manager {

using db::Params;
using db::ParamType;

namespace {

const QColor kVerdeSupplier(0, 128, 0);

Params paramsSupplier(double id)
{
    return Params{}.set(QStringLiteral("p_id_nota_fiscal"), id, ParamType::Float);
}

// The package's routine for the invoice.
void chama(db::Connection &c, const char *rotina, double id)
{
    c.execute(QStringLiteral("BEGIN korva_ven.pkg_supplier_pay.%1(:p_id_nota_fiscal); END;").arg(QLatin1String(rotina)), paramsSupplier(id));
}

QString mensagemSupplier()
{
    return globals::TraduzMensagemPacote(core::exceptionMessage(std::current_exception()));
}

} // namespace

QList<NotaSupplierPay> notasSupplierPay(db::Connection &c, bool filtrarAutorizada)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT DISTINCT N.ID_NOTA_FISCAL, N.NUMERO_DOCUMENTO, N.ESPECIE FROM KORVA_NFE.NOTA_FISCAL N "
                       "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                       "JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                       "JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                       "LEFT JOIN KORVA_FIN.TIPO_ANALISE_CREDITO T ON T.ID_TIPO_ANALISE_CREDITO = C.ID_TIPO_ANALISE_CREDITO "
                       "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                       "AND C.FORMA_ANALISE_CREDITO = 2 AND (:F = 0 "
                       "OR (N.SITUACAO = 'A' AND COALESCE(N.FORMA_EMISSAO, 1) <> 5) "
                       "OR (N.SITUACAO = 'A' AND N.FORMA_EMISSAO = 5 AND COALESCE(T.SUPPLIER_ENVIO_NFE_FSDA, 0) = 0) "
                       "OR (N.SITUACAO IN ('P', 'A') AND N.FORMA_EMISSAO = 5 AND T.SUPPLIER_ENVIO_NFE_FSDA = 1)) "
                       "ORDER BY N.ID_NOTA_FISCAL"),
        Params{}.set(QStringLiteral("F"), filtrarAutorizada ? 1 : 0, ParamType::Integer));
    QList<NotaSupplierPay> notas;
    // The invoice's species and number; an invoice without a species is an NF-e.
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString especie = r.value(i, 2).toString().trimmed();
        notas << NotaSupplierPay{r.value(i, 0).toDouble(), (especie.isEmpty() ? QStringLiteral("NFe") : especie) + QLatin1Char(' ') + r.value(i, 1).toString()};
    }
    return notas;
}

void validarPreAutorizacoesSupplierPay(db::Connection &c, const LogConsole &log)
{
    for (const NotaSupplierPay &n : notasSupplierPay(c, false)) {
        log(QString::fromUtf8("Supplier Pay - Validando Pré-Autorizações...") + n.documento, Qt::black);
        try {
            chama(c, "revalidarpreautorizacao", n.idNotaFiscal);
        } catch (...) {
            throw core::Error(mensagemSupplier());
        }
        log(QString(), kVerdeSupplier);
        log(QString::fromUtf8("Supplier Pay - Pré-Autorizações - Ok"), kVerdeSupplier);
    }
}

void enviarFaturamentoSupplierPay(db::Connection &c, const LogConsole &log, const NotaEmProcessamento &emProcessamento)
{
    for (const NotaSupplierPay &n : notasSupplierPay(c, true)) {
        log(QStringLiteral("Supplier Pay - Enviando Faturamento ...") + n.documento, Qt::black);
        try {
            chama(c, "enviarfaturamento", n.idNotaFiscal);
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_PENDENTE = 0 "
                                     "WHERE ID_NOTA_FISCAL = :p_id_nota_fiscal AND SUPPLIER_PAY_PENDENTE = 1"),
                      paramsSupplier(n.idNotaFiscal));
            log(QStringLiteral("Supplier Pay - Faturamento OK"), kVerdeSupplier);
        } catch (...) {
            const QString erro = mensagemSupplier();
            if (emProcessamento)
                emProcessamento(n.idNotaFiscal);
            log(erro, Qt::red);
        }
    }
}

void solicitarBoletosSupplierPay(db::Connection &c, const LogConsole &log)
{
    for (const NotaSupplierPay &n : notasSupplierPay(c, true)) {
        log(QStringLiteral("Supplier Pay - Solicitando Boletos ...") + n.documento, Qt::black);
        try {
            chama(c, "solicitarboletos", n.idNotaFiscal);
            log(QStringLiteral("Supplier Pay - Boletos Ok"), kVerdeSupplier);
        } catch (...) {
            log(mensagemSupplier(), Qt::red);
        }
    }
}

void cancelarFaturamentoSupplierPay(db::Connection &c, double idNotaFiscal, const LogConsole &log, const NotaEmProcessamento &emProcessamento)
{
    const bool pendente =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL N "
                                "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                                "JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                                "JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                                "WHERE N.ID_NOTA_FISCAL = :p_id_nota_fiscal AND P.SUPPLIER_CODIGO_TRANSACAO IS NOT NULL "
                                "AND N.DATA_CANCELAMENTO IS NOT NULL AND N.SUPPLIER_PAY_DATA_CANCELADA IS NULL AND C.FORMA_ANALISE_CREDITO = 2"),
                 paramsSupplier(idNotaFiscal))
            .toInt() > 0;
    if (!pendente)
        return;
    log(QStringLiteral("Supplier Pay - Solicitando Cancelamento ..."), Qt::black);
    try {
        db::Transaction tx(c);
        chama(c, "cancelarfaturamento", idNotaFiscal);
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_PENDENTE = 0 "
                                 "WHERE ID_NOTA_FISCAL = :p_id_nota_fiscal AND SUPPLIER_PAY_PENDENTE = 1"),
                  paramsSupplier(idNotaFiscal));
        tx.commit();
    } catch (...) {
        const QString erro = mensagemSupplier();
        if (emProcessamento)
            emProcessamento(idNotaFiscal);
        throw core::Error(erro);
    }
    log(QStringLiteral("Supplier Pay - Cancelamento Ok"), kVerdeSupplier);
}

void marcarSupplierPayPendente(db::Connection &c, double idNotaFiscal)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_PENDENTE = 1 WHERE ID_NOTA_FISCAL = :p_id_nota_fiscal"),
              paramsSupplier(idNotaFiscal));
    tx.commit();
}

bool supplierPayPendente(db::Connection &c, double idNotaFiscal)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(SUPPLIER_PAY_PENDENTE, 0) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :p_id_nota_fiscal"),
                    paramsSupplier(idNotaFiscal))
               .toInt() == 1;
}

} // namespace korva::edoc_manager
