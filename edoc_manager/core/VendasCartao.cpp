/*
 * Checks and captures the card payments behind the invoices selected in the session. Both passes
 * start from vendasCartao, which finds the invoices by situation, and call the checkout through a
 * function they are given, so the loops do not depend on how the call is made. Before a send,
 * consultarPagamentosCartao collects the ids to leave out; after it, capturarTransacoesCartao
 * settles the authorised ones. A core::Error on one invoice is logged and the loop goes on to the
 * next.
 */
#include "edoc_manager/core/VendasCartao.h"

#include "globals/U_KORVA.h"
#include "integrations/core/CieloCheckout.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QLocale>

#include <memory>

namespace korva::edoc_manager {

namespace {

const QColor kVerdeCartao(0, 128, 0);

// Brazilian format with two decimals whatever the system locale: 1234.5 becomes "1.234,50".
QString valorFormatado(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

} // namespace

std::vector<VendaCartao> vendasCartao(db::Connection &c, const QStringList &situacoes)
{
    QStringList marcas;
    db::Params p;
    for (int i = 0; i < situacoes.size(); ++i) {
        // One bound parameter per situation: D and A give ":S0, :S1" in the IN list, with S0 = D
        // and S1 = A. The list must hold at least one, since an empty IN () is not valid SQL.
        marcas << QStringLiteral(":S%1").arg(i);
        p.set(QStringLiteral("S%1").arg(i), situacoes.at(i));
    }
    // DISTINCT because an invoice reaches its order through NOTA_SAIDA, and several outgoing notes
    // of one order would repeat it.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT DISTINCT N.ID_NOTA_FISCAL, N.ESPECIE, N.NUMERO_DOCUMENTO, P.SEQUENCIAL_PEDIDO, N.VALOR_TOTAL FROM KORVA_NFE.NOTA_FISCAL N "
                       "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                       "JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                       "JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA "
                       "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                       "AND N.SITUACAO IN (%1) AND E.TIPO = 'CT' AND E.TIPO_INTEGRACAO_API = 1 ORDER BY N.ID_NOTA_FISCAL")
            .arg(marcas.join(QStringLiteral(", "))),
        p);
    std::vector<VendaCartao> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString especie = r.value(i, QStringLiteral("ESPECIE")).toString().trimmed();
        out.push_back({r.value(i, QStringLiteral("ID_NOTA_FISCAL")).toInt(),
                       (especie.isEmpty() ? QStringLiteral("NFe") : especie) + QLatin1Char(' ') + r.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString(),
                       r.value(i, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(), r.value(i, QStringLiteral("VALOR_TOTAL")).toDouble()});
    }
    return out;
}

QString descricaoStatusCartao(int status)
{
    switch (status) {
    case 1: return QStringLiteral("Pendente");
    case 2: return QStringLiteral("Pago");
    case 3: return QStringLiteral("Negado");
    case 4: return QStringLiteral("Expirado");
    case 5: return QStringLiteral("Cancelado");
    case 6: return QString::fromUtf8("Não Finalizado");
    case 7: return QStringLiteral("Autorizado");
    }
    return QStringLiteral("Chargeback");
}

std::set<int> consultarPagamentosCartao(db::Connection &c, const ChamadaCheckout &consulta, const LogConsole &log,
                                        const NotaEmProcessamento &emProcessamento)
{
    std::set<int> recusadas;
    for (const VendaCartao &v : vendasCartao(c, {QStringLiteral("D"), QStringLiteral("A")})) {
        const QString pedido = QString::number(v.sequencial_pedido);
        log(QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...") + v.documento, Qt::black);
        QString recusa;
        try {
            const QString resultado = consulta(pedido);
            // The failure text is raised so that it passes through the same catch and translation
            // as a database error.
            if (resultado != QLatin1String("OK"))
                throw core::Exception(resultado);
            // Read after the checkout has answered OK, newest first; the id breaks ties between
            // rows of the same date, so row 0 is the latest.
            const db::ResultSet h = c.query(QStringLiteral("SELECT VIGENCIA_AUTORIZACAO, VALOR, STATUS FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO "
                                                           "WHERE SEQUENCIAL_PEDIDO = :P AND OPERACAO = 'F' "
                                                           "ORDER BY DATA DESC, ID_HISTORICO_TRANSACAO_CARTAO DESC"),
                                            db::Params{}.set(QStringLiteral("P"), v.sequencial_pedido));
            // An order without a pre-authorisation row has none in force: it counts as expired.
            if (const QDateTime vigencia = h.isEmpty() ? QDateTime() : h.value(0, QStringLiteral("VIGENCIA_AUTORIZACAO")).toDateTime();
                !vigencia.isValid() || vigencia < c.serverDateTime()) {
                // An empty history ends here too, so the tests below can read row 0 without asking
                // again.
                recusa = QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido %1 expirou!").arg(pedido);
            } else if (const int status = h.value(0, QStringLiteral("STATUS")).toInt(); status != 2 && status != 7) {
                recusa = QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido %1 está com status (%2)").arg(pedido, descricaoStatusCartao(status));
            } else if (const double valor = h.value(0, QStringLiteral("VALOR")).toDouble(); v.valor_total > valor + 0.005) {
                // Half a cent of slack absorbs the rounding of doubles: with 100.00
                // pre-authorised, an invoice of 100.00 passes, while 100.01 is above 100.005 and
                // is refused.
                recusa = QString::fromUtf8("O Valor da Nota Fiscal (%1) ultrapassa o valor Pré Autorizado no Cartão de Crédito (%2)")
                             .arg(valorFormatado(v.valor_total), valorFormatado(valor));
            }
        } catch (const core::Error &e) {
            recusa = globals::TraduzMensagemPacote(e.message());
        }
        if (!recusa.isEmpty()) {
            // Recorded before the setter runs, so the invoice stays out of the batch even when its
            // change of situation fails; that failure is logged on its own line.
            recusadas.insert(v.id_nota_fiscal);
            try {
                emProcessamento(v.id_nota_fiscal);
            } catch (const core::Error &e) {
                log(globals::TraduzMensagemPacote(e.message()), Qt::red);
            }
            log(recusa, Qt::red);
        }
    }
    return recusadas;
}

void capturarTransacoesCartao(db::Connection &c, const ChamadaCheckout &captura, const LogConsole &log, const NotaEmProcessamento &emProcessamento)
{
    for (const VendaCartao &v : vendasCartao(c, {QStringLiteral("A")})) {
        log(QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...") + v.documento, Qt::black);
        try {
            const QString resultado = captura(QString::number(v.sequencial_pedido));
            if (resultado != QLatin1String("OK"))
                throw core::Exception(resultado);
            log(QString::fromUtf8("Integração Vendas Cartão - Transação OK"), kVerdeCartao);
        } catch (const core::Error &e) {
            // Logged before the change of situation, so the checkout's own error is in the log
            // even if the setter fails too.
            log(globals::TraduzMensagemPacote(e.message()), Qt::red);
            try {
                emProcessamento(v.id_nota_fiscal);
            } catch (const core::Error &erro) {
                log(globals::TraduzMensagemPacote(erro.message()), Qt::red);
            }
        }
    }
}

ChamadaCheckout chamadaCheckoutApi(korva::db::Connection &c, bool captura)
{
    // std::function needs a copyable target, which a lambda holding a unique_ptr is not; the
    // shared_ptr also makes copies of the call use one client.
    auto cliente = std::make_shared<std::unique_ptr<integrations::TCieloCheckout>>();
    // `c` is held by reference: the connection must outlive the returned call.
    return [&c, cliente, captura](const QString &pedido) {
        if (!*cliente)
            *cliente = std::make_unique<integrations::TCieloCheckout>(c);
        // Handed to the client and then dropped: the callers go by the returned text alone.
        QString json;
        return captura ? (*cliente)->CapturarTransacao(pedido, json) : (*cliente)->ConsultarPagamentoCheckoutOrderNumber(pedido, json);
    };
}

} // namespace korva::edoc_manager
