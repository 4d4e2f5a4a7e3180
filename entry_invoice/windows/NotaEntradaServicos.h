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
    // Creates the dialog of class `classe` (one of kDialogosDetalheNota) for `detalhe`, without owner, when
    // the detail window is built or first asks for it; the window keeps it and frees it when it goes. Not registered: a plain detail dialog with the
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

// The dialogs of the detail window: class, caption, and whether it is built with the window. The others are
// built the first time the window asks for them (each is a whole window, and a clerk who opens the list or
// an invoice uses few of them); one whose creation lets the pending events run is built with the window,
// never in the middle of one of the clerk's actions (a click waiting in the queue would run inside it).
struct DialogoDetalheNota
{
    const char *classe;
    const char *legenda;
    bool comJanela = false;
};
inline constexpr DialogoDetalheNota kDialogosDetalheNota[] = {
    {"TF_Nota_Entrada_Frete_Novo", "Rateio de Frete"},
    {"TF_Nota_Entrada_Detalhe_Ordem_Novo", "Detalhes Ordem Compra"},
    {"TF_Nota_Entrada_Detalhe_Item_Novo", "Detalhes Item Entrada"},
    {"TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", "Detalhes Imposto"},
    {"TF_Consulta_Divergencia_Detalhe_Novo", "Detalhes Divergências", true},
    {"TF_Nota_Entrada_Detalhe_Custo_Novo", "Detalhes Distribuição Financeira"},
    {"TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", "Detalhes Histórico do Equipamento"},
    {"TF_Nota_Entrada_Detalhe_Tributacao_Novo", "Nota Entrada Tributação Detalhe "},
    {"TF_Nota_Entrada_Detalhe_Documentos_Novo", "Detalhes Documentos Relacionados"},
    {"TF_Nota_Entrada_Detalhe_Anexos_Novo", "Detalhes Anexos"},
};

// --- The payable titles of the "Financeiro" tab through the payables windows
} // namespace korva::entry_invoice

namespace korva::dataset {
class Query;
}

namespace korva::entry_invoice {

// The payables list and detail windows of one title action of the "Financeiro" tab: created for the
// action over the title `chave` (1 for a new title: the list opens empty), freed at its end, also when the
// action fails. The payables windows stand beside this subsystem's, so the module's shell registers them;
// not registered, the title actions refuse with kSemJanelasTitulo.
class JanelaTituloNota
{
public:
    virtual ~JanelaTituloNota() = default;
    // The list's title record (its Q_TituloPagar).
    virtual korva::dataset::Query &titulo() = 0;
    // Whether the record holds the title `chave` (the user may see it).
    virtual bool temTitulo(double chave) = 0;
    // A new row on the record, with the defaults of the invoice; its key.
    virtual double insere() = 0;
    // Shows the detail window over the current row for editing, modally; `flag` and
    // `insereDataVencimento` as the detail window reads them when it is shown.
    virtual void mostra(const QString &flag, const QString &insereDataVencimento) = 0;
    // The list's change action over the current row; `notaFechada`: the invoice can no longer change.
    virtual void altera(const QString &flag, bool notaFechada) = 0;
    // The detail window's removal of the current row (its question, rules, delete and commit).
    virtual void exclui() = 0;
};
// Creates the windows of one action over `chave` with the detail window's invoice record.
using FabricaJanelaTitulo = std::function<std::unique_ptr<JanelaTituloNota>(TF_Nota_Entrada_Detalhe_Novo &detalhe, double chave)>;
// The registered factory.
FabricaJanelaTitulo &janelaTituloNota();
inline const QString kSemJanelasTitulo = QStringLiteral("As janelas de títulos a pagar não estão disponíveis neste módulo.");

} // namespace korva::entry_invoice
