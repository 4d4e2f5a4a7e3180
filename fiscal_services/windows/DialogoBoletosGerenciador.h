#pragma once

#include "fiscal_services/core/BoletosGerenciador.h"

namespace korva::fiscal_services {

// The invoice boleto dialog as the managers' boleto step runs it, unseen: its company, "send only when none was
// sent", the return-invoice flag; the boletos of the invoices of key list 9 generated (and sent) in the
// operation; true when that succeeded. Its queries are closed before it goes.
bool gerarBoletosNoDialogo(double empresa, OperacaoBoleto operacao, bool notaDevolucao);
// The title's stored boleto opened through the dialog.
bool abrirBoletoGerado(double sequencialTitulo);

} // namespace korva::fiscal_services
