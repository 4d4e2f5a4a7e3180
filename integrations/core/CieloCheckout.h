#pragma once

#include "integrations/core/CheckoutConn.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::integrations {

// The card checkout of sales orders whose collection kind sends them to the checkout API of the registry
// (`ESPECIE_COBRANCA.TIPO_INTEGRACAO_API` 1, the API `ID_INTEGRACAO_API`): the order's payment link created,
// updated, read and deleted, the payment made through it read by link or by the checkout's order number,
// and the card transaction captured or voided when the order is invoiced. The bearer token of the API is
// kept in the registry and renewed by the first operation that finds it expired. Every result is written on
// the order (`ID_LINK`, `URL_LINK`, `ORDER_NUMBER_LINK`, `SITUACAO`, `CARTAO_SITUACAO`) and as a row of the
// order's card history (`KORVA_VEN.HISTORICO_TRANSACAO_CARTAO`).
//
// Each operation takes the order key as text and returns "OK" or the failure's text (a message or the
// error object); `AJsonRetorno` receives the API's reply. None raises.
class TCieloCheckout
{
public:
    explicit TCieloCheckout(db::Connection &conexao, int tempoLimiteMs = 15000);

    // The current local time, for the token's validity, the authorisation's and the history's dates.
    void setRelogio(TBrenvikaCheckoutConn::Relogio relogio) { m_relogio = std::move(relogio); }
    // The calling system's name: "Tolvemar" describes a new link by its products' names only.
    static void setSistemaChamador(const QString &nome);

    QString CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString AtualizarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoCheckoutOrderNumber(const QString &AIdPedido, QString &AJsonRetorno);
    QString CapturarTransacao(const QString &AIdPedido, QString &AJsonRetorno);
    QString CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno);

    // The payment status code of a status text (upper-cased): 1 pending ... 8 chargeback, 0 any other.
    static int RetornaStatusPagamento(const QString &status);

private:
    QDateTime agora() const { return m_relogio ? m_relogio() : QDateTime::currentDateTime(); }

    db::Connection &m_c;
    int m_tempoLimiteMs;
    TBrenvikaCheckoutConn::Relogio m_relogio;
};

} // namespace korva::integrations
