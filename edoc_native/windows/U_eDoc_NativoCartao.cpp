// TF_eDoc_Nativo's card sales around the shipping list's NF-e: the pre-authorisation checked before the batch and
// the transaction captured after a send or a resolve (the rules in edoc_manager/core/VendasCartao, shared with the
// server-mode console); an invoice whose card is not in order goes to processing.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/VendasCartao.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/db/Connection.h"

namespace korva::edoc_native {

namespace {

db::Connection &conexaoCartaoNativo()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

std::set<int> TF_eDoc_Nativo::consultarPagamentosCartao()
{
    return edoc_manager::consultarPagamentosCartao(
        conexaoCartaoNativo(), edoc_manager::chamadaCheckoutApi(conexaoCartaoNativo(), false), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [](double idNotaFiscal) { korva::edoc_manager::reterNFeEmProcessamento(conexaoCartaoNativo(), idNotaFiscal); });
}

void TF_eDoc_Nativo::capturarTransacoesCartao()
{
    edoc_manager::capturarTransacoesCartao(
        conexaoCartaoNativo(), edoc_manager::chamadaCheckoutApi(conexaoCartaoNativo(), true), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [](double idNotaFiscal) { korva::edoc_manager::reterNFeEmProcessamento(conexaoCartaoNativo(), idNotaFiscal); });
}

} // namespace korva::edoc_native
