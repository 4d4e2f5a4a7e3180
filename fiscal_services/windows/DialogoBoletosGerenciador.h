#pragma once

#include "fiscal_services/core/BoletosGerenciador.h"

namespace korva::edoc_manager {
class ConsoleEdocBase;
}

namespace korva::fiscal_services {

// The invoice boleto dialog as the managers' boleto step runs it, unseen: its company, "send only when none was
// sent", the return-invoice flag; the boletos of the invoices of key list 9 generated (and sent) in the
// operation; true when that succeeded. Its queries are closed before it goes.
bool gerarBoletosNoDialogo(double empresa, OperacaoBoleto operacao, bool notaDevolucao);
// The title's stored boleto opened through the dialog.
bool abrirBoletoGerado(double sequencialTitulo);

// What a manager window lends the boleto step: its tab in front (shipping list or NF-e), the shipping lists of
// its list, its current NF-e, its progress log, the hourglass and the dialog above.
class JanelaBoletosConsole : public IJanelaBoletos
{
public:
    explicit JanelaBoletosConsole(korva::edoc_manager::ConsoleEdocBase &janela) : m_janela(janela) {}

    AbaBoletos abaBoletos() const override;
    QList<QVariant> romaneiosDaAba() const override;
    QVariant nfeAtual() const override;
    korva::edoc::IConsoleEdoc *progresso() override;
    void cursorEspera(bool espera) override;
    bool gerenciarGeracaoBoleto(double empresa, OperacaoBoleto operacao, bool notaDevolucao) override
    {
        return gerarBoletosNoDialogo(empresa, operacao, notaDevolucao);
    }
    bool imprimeBoletoGerado(double sequencialTitulo) override { return abrirBoletoGerado(sequencialTitulo); }

private:
    korva::edoc_manager::ConsoleEdocBase &m_janela;
};

} // namespace korva::fiscal_services
