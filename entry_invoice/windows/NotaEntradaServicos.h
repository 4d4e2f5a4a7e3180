#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QDialog;

namespace korva::entry_invoice {

class TF_Nota_Entrada_Detalhe_Novo;

// What the entry-invoice detail window uses of the items subsystem: the ten dialog windows it owns, and
// the generations its tabs run. The items subsystem cannot see this one, so the layer above both (the
// module's shell) registers its windows and routines here; what is not registered gets the least
// behaviour written beside each entry.
struct ServicosDetalheNota
{
    // Creates the dialog of class `classe` (one of kDialogosDetalheNota) for `detalhe`, without owner;
    // the detail window keeps it and frees it when it goes. Not registered: a plain detail dialog with the
    // class's caption and no fields.
    using FabricaDialogo = std::function<std::unique_ptr<QDialog>(TF_Nota_Entrada_Detalhe_Novo &detalhe)>;
    std::map<QString, FabricaDialogo> dialogos;

    // The item window's set-up of the header discount (configurarCampoDesconto with item 0, discount 0
    // and "N"). Not registered: the header discount is enabled exactly when no item carries a discount.
    std::function<void(TF_Nota_Entrada_Detalhe_Novo &detalhe)> configurarCampoDesconto;

    // The generations the tabs run on the invoice `sequencial` inside the caller's transaction: items from
    // the linked purchase orders ("Itens"), the automatic tax lines ("Impostos") and the freight cost
    // ("Financeiro"). Not registered: nothing is generated.
    std::function<void(double sequencial)> geraItemEntrada;
    std::function<void(double sequencial)> geraTributacaoItem;
    std::function<void(double sequencial)> geraCustoNotaFrete;

    // Advance titles: the picker of the instalment generation, run after the invoice's own instalments
    // (`totalVencimentos`) were made; it offers the supplier group's open advances while those do not cover
    // the invoice total and reopens the window's payable titles after each attachment. Not registered: no
    // advance is offered.
    std::function<void(TF_Nota_Entrada_Detalhe_Novo &detalhe, double totalVencimentos)> tituloAdiantamento;
};

// The registered services.
ServicosDetalheNota &servicosDetalheNota();

// The dialogs of the detail window, in the order they are created: class and caption.
struct DialogoDetalheNota
{
    const char *classe;
    const char *legenda;
};
inline constexpr DialogoDetalheNota kDialogosDetalheNota[] = {
    {"TF_Nota_Entrada_Frete_Novo", "Rateio de Frete"},
    {"TF_Nota_Entrada_Detalhe_Ordem_Novo", "Detalhes Ordem Compra"},
    {"TF_Nota_Entrada_Detalhe_Item_Novo", "Detalhes Item Entrada"},
    {"TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", "Detalhes Imposto"},
    {"TF_Consulta_Divergencia_Detalhe_Novo", "Detalhes Divergências"},
    {"TF_Nota_Entrada_Detalhe_Custo_Novo", "Detalhes Distribuição Financeira"},
    {"TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", "Detalhes Histórico do Equipamento"},
    {"TF_Nota_Entrada_Detalhe_Tributacao_Novo", "Nota Entrada Tributação Detalhe "},
    {"TF_Nota_Entrada_Detalhe_Documentos_Novo", "Detalhes Documentos Relacionados"},
    {"TF_Nota_Entrada_Detalhe_Anexos_Novo", "Detalhes Anexos"},
};

} // namespace korva::entry_invoice
