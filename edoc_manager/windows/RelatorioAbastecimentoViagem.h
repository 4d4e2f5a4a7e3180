#pragma once

#include "edoc_manager/windows/DadosAbastecimentoViagem.h"
#include "edoc_manager/windows/RelatorioCartaFrete.h"

namespace korva::edoc_manager {

// The fuel orders of the trips of the selected CT-e (ppRViagemAbastecimento): half an A4 sheet
// (210 x 148.5 mm, 6.35 mm margins) per order, the company logo loaded once per report object, the dotted
// dividing line across the bottom of the first, third, fifth ... order.
class RelatorioAbastecimentoViagem
{
public:
    fiscalprint::FolhaDocumento prepara(const std::vector<OrdemAbastecimento> &ordens);
    int logotipoTag() const { return m_tagLogotipo; }
    // Whether the order's page carries the dividing line (PAG_PAR_IMPAR 1).
    static bool linhaDivisoria(const OrdemAbastecimento &ordem) { return ordem.pagParImpar == 1; }

private:
    int m_tagLogotipo = 0;
    QImage m_logotipo;
};

// previewAbastecimentoViagem: key list 5 gets the selected CT-e (the caller's key list 1); without orders
// the warning "Não foi Encontrado Dados para a Impressão!" and nothing printed.
void imprimeAbastecimentoViagem(korva::db::Connection &c, RelatorioAbastecimentoViagem &relatorio, bool imprimir,
                                const std::function<void(const QString &)> &aviso, const SaidaRelatorioViagem &saida);

} // namespace korva::edoc_manager
