// TF_eDoc_Nativo's card sales around the shipping list's NF-e: the pre-authorisation checked before the batch and
// the transaction captured after a send or a resolve (the rules in edoc_manager/core/VendasCartao, shared with the
// server-mode console); an invoice whose card is not in order goes to processing.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/VendasCartao.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "globals/U_Datamodule_Library.h"
#include "integrations/core/CieloCheckout.h"
#include "platform/db/Connection.h"

#include <memory>

namespace korva::edoc_native {

namespace {

db::Connection &conexaoCartaoNativo()
{
    return globals::DataModule_Library->Database1->connection();
}

// The checkout client of one run, created at its first call (a selection without card sales creates none).
edoc_manager::ChamadaCheckout chamadaCheckoutNativo(std::shared_ptr<integrations::TCieloCheckout> &cliente, bool captura)
{
    return [&cliente, captura](const QString &pedido) {
        if (!cliente)
            cliente = std::make_shared<integrations::TCieloCheckout>(conexaoCartaoNativo());
        QString json;
        return captura ? cliente->CapturarTransacao(pedido, json) : cliente->ConsultarPagamentoCheckoutOrderNumber(pedido, json);
    };
}

} // namespace

std::set<int> TF_eDoc_Nativo::consultarPagamentosCartao()
{
    std::shared_ptr<integrations::TCieloCheckout> cliente;
    return edoc_manager::consultarPagamentosCartao(
        conexaoCartaoNativo(), chamadaCheckoutNativo(cliente, false), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [](double idNotaFiscal) { setarSituacaoNFeProcessamento(conexaoCartaoNativo(), idNotaFiscal); });
}

void TF_eDoc_Nativo::capturarTransacoesCartao()
{
    std::shared_ptr<integrations::TCieloCheckout> cliente;
    edoc_manager::capturarTransacoesCartao(
        conexaoCartaoNativo(), chamadaCheckoutNativo(cliente, true), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [](double idNotaFiscal) { setarSituacaoNFeProcessamento(conexaoCartaoNativo(), idNotaFiscal); });
}

} // namespace korva::edoc_native
