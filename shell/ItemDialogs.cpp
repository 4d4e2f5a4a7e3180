/*
 * Supplies the item, order, freight, cost and tax dialogs of the invoice detail window, with the
 * rules that run behind them. registerItemDialogs stores a factory under each dialog's name; most
 * factories hand their dialog callbacks, so the invoice is read when the dialog asks for it and
 * not when it is built. The helpers turn the current MainTable row into plain structures, after
 * saving an invoice that is in edit. The callbacks hold the detail window by reference, so a
 * dialog must not outlive it. Saving an item links the item window to the shared item context just
 * for that save.
 */
#include "shell/ItemDialogs.h"

#include "entry_invoice/windows/ContextoJanelaItem.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "forms/kit/RecordProtocol.h"
#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "globals/U_KORVA.h"
#include "items/core/DependentesItem.h"
#include "items/core/ItemEntrada.h"
#include "items/windows/U_Consulta_Divergencia_Baixar.h"
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Frete_Novo.h"
#include "platform/db/Connection.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"

#include <QLineEdit>
#include <QTabWidget>

namespace korva::shell {

using entry_invoice::TF_Nota_Entrada_Detalhe_Novo;

namespace {

// A column the query lacks gives an invalid QVariant, which the callers' conversions turn into 0,
// an empty text or a null date. A query with fewer columns is therefore accepted without an error.
QVariant campo(dataset::Query &q, const char *nome)
{
    dataset::Field *f = q.FindField(QString::fromLatin1(nome));
    return f ? f->Value() : QVariant();
}

// The invoice open in the detail window, read when a dialog opens: an invoice in edit is saved and put
// back into edit first (a refused save raises and the dialog does not open).
items::NotaDialogo notaDoDetalhe(TF_Nota_Entrada_Detalhe_Novo &d)
{
    dataset::Query &q = *d.MainTable;
    // Has to come before the reads below, so that they see the record as saved and a dialog that
    // writes child rows finds its invoice in the database.
    forms::gravaPaiAntesDoFilho(q, d.OnCommit);
    items::NotaDialogo n;
    n.sequencial = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    n.codigoEmpresa = campo(q, "CODIGO_EMPRESA").toDouble();
    n.situacao = campo(q, "SITUACAO").toString();
    n.cgcFornecedor = campo(q, "CGC_FORNECEDOR").toString();
    n.cgcMatriz = campo(q, "CGC_MATRIZ").toString();
    // A list query without the supplier's CNPJs: those of its supplier.
    if (!q.FindField(QStringLiteral("CGC_FORNECEDOR"))) {
        // Runs when the column is missing from the query, not when it is merely blank. If the
        // supplier is not found, both texts keep what was read above.
        const db::ResultSet f = q.connection().query(QStringLiteral("SELECT CGC, CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                                     {{QStringLiteral("F"), campo(q, "CODIGO_FORNECEDOR").toDouble()}});
        if (!f.isEmpty()) {
            n.cgcFornecedor = f.value(0, 0).toString();
            n.cgcMatriz = f.value(0, 1).toString();
        }
    }
    n.dataEmissao = campo(q, "DATA_EMISSAO").toDateTime();
    n.valorTotal = campo(q, "VALOR_TOTAL").toDouble();
    return n;
}

items::NotaImpostos impostosDoDetalhe(TF_Nota_Entrada_Detalhe_Novo &d)
{
    items::NotaImpostos n;
    // Also saves an invoice in edit, so it comes before the tax fields are read from the same row.
    n.nota = notaDoDetalhe(d);
    dataset::Query &q = *d.MainTable;
    // The country the detail window listed the other taxes for: the company's.
    n.codigoPais = entry_invoice::PaisDaEmpresaNota(q.connection(), campo(q, "CODIGO_EMPRESA"));
    // Any nonzero number counts as freight; a null or missing EH_FRETE counts as not freight.
    n.ehFrete = campo(q, "EH_FRETE").toInt() != 0;
    n.categoriaEntrada = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA").toDouble();
    // The nature typed on the tax tab.
    if (d.Edit1)
        n.natureza = d.Edit1->text().trimmed();
    return n;
}

// Repacks values already read into the structure the invoice's tax rules take, with the freight
// flag as 1 or 0. It neither queries nor saves.
entry_invoice::NotaOutraTributacao outraTributacao(const items::NotaImpostos &n)
{
    entry_invoice::NotaOutraTributacao o;
    o.sequencialNotaEntrada = n.nota.sequencial;
    o.codigoPais = n.codigoPais;
    o.ehFrete = n.ehFrete ? 1 : 0;
    o.sequencialCategoriaEntrada = n.categoriaEntrada;
    o.valorTotal = n.nota.valorTotal;
    return o;
}

// A column the query lacks is skipped without an error. The caller has to put the dataset into
// edit or insert first.
void escreve(dataset::Query &q, const char *nome, double valor)
{
    if (dataset::Field *f = q.FindField(QString::fromLatin1(nome)))
        f->SetValue(valor);
}

} // namespace

// Gives other files access to the helper above, which the unnamed namespace keeps local, with the
// same save before reading.
items::NotaDialogo notaDoDetalheNota(TF_Nota_Entrada_Detalhe_Novo &detalhe) { return notaDoDetalhe(detalhe); }

void registerItemDialogs()
{
    // The header discount edit when the detail window shows: enabled only while no item carries a
    // discount of its own (and the invoice's state left it enabled).
    entry_invoice::servicosDetalheNota().configurarCampoDesconto = [](TF_Nota_Entrada_Detalhe_Novo &d) {
        dataset::Query &q = *d.MainTable;
        const items::CampoDescontoNota r =
            items::ConfiguraCampoDesconto(items::SomaDescontosItens(q.connection(), campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble(), 0), 0, false);
        // Combining with the current state means this can disable the edit but never enable it: if
        // the invoice's state has disabled it, it stays so even when no item has a discount.
        d.DBEdit8->setEnabled(d.DBEdit8->isEnabled() && r.habilitado);
    };
    auto &dialogos = entry_invoice::servicosDetalheNota().dialogos;
    dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        items::ServicosOrdemNota s;
        s.nota = [&d] { return notaDoDetalhe(d); };
        s.geraItens = [&d] {
            // Needs both the setting and a visible items tab. Without a page control the answer is
            // false, and so it is when the tab is not in it, since indexOf then gives -1 and no
            // tab is visible at that index.
            return d.GERAR_ITEM_ENTRADA == 1 && d.PageControl1 && d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TabSheetItens));
        };
        s.aplicaTotais = [&d](const items::TotaisOrdens &t) {
            dataset::Query &q = *d.MainTable;
            // Edit is called only from another state, so an invoice being inserted or edited keeps
            // its pending values.
            if (q.State() != dataset::dsInsert && q.State() != dataset::dsEdit)
                q.Edit();
            escreve(q, "TOTAL_PRODUTOS", t.produtos);
            escreve(q, "VALOR_SERVICO", t.servicos);
            escreve(q, "VALOR_IPI", t.ipi);
            // Products, services and IPI are replaced each time, even by 0. Discounts and
            // surcharges are written only when the totals say so; otherwise the header keeps its
            // own values.
            if (t.gravaDescontos())
                escreve(q, "DESCONTOS", t.descontos);
            if (t.gravaAcrescimos())
                escreve(q, "DESPESAS_ACESSORIAS", t.acrescimos);
        };
        return std::make_unique<items::TF_Nota_Entrada_Detalhe_Ordem_Novo>(std::move(s));
    };
    // The item window edits the detail window's items dataset; its save goes through the invoice's item rules.
    dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Item_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        // Takes ownership at once, so the window is freed if a later step of the factory throws.
        std::unique_ptr<items::TF_Nota_Entrada_Detalhe_Item_Novo> janela(items::TF_Nota_Entrada_Detalhe_Item_Novo::create());
        // An item's own discount locks the header discount, which then holds the sum of the items' discounts.
        janela->OnCampoDescontoNota = [&d](const items::CampoDescontoNota &r) {
            d.DBEdit8->setEnabled(r.habilitado);
            // The edit's state is applied in either case, but without a total the invoice is
            // neither put into edit nor changed. The test is for presence, so a total of 0 is
            // still written.
            if (!r.descontos)
                return;
            dataset::Query &q = *d.MainTable;
            if (q.State() != dataset::dsInsert && q.State() != dataset::dsEdit)
                q.Edit();
            escreve(q, "DESCONTOS", *r.descontos);
        };
        // The item is saved with what it carries (assets, CIAP instalments, lots) in one transaction; a
        // refusal of the rules focuses the field in this window.
        janela->ValidaAlmoxarifadoNota = entry_invoice::ValidaAlmoxarifado;
        janela->VerificaRateioItemNota = [&d](const dataset::DataSet &item) { return d.verificaRateioItemDaJanela(item); };
        // The item context belongs to the detail window and is shared, so it starts unlinked from
        // this window and is linked only while an item is being saved.
        entry_invoice::DesligaContextoJanelaItem(d.contextoItens, *janela);
        // j is a plain pointer because this callback is stored in the window itself; an owning
        // pointer here would make the window own itself.
        janela->GravaItemNota = [&d, j = janela.get()](dataset::Query &itens) {
            const std::unique_ptr<items::DependentesItem> dependentes = j->dependentesItem();
            entry_invoice::ContextoItemEntrada &ctx = d.contextoItens;
            // A copy of the present focus callback, taken before it is replaced, so that it can be
            // put back after the save.
            const auto foco = ctx.focaCampo;
            ctx.focaCampo = [j](const QString &coluna) { j->focaCampo(coluna); };
            entry_invoice::LigaContextoJanelaItem(ctx, *j);
            // The destructor runs on a normal return and on an exception alike. A refused save
            // therefore does not leave the shared context calling into a dialog that may be closed
            // and destroyed.
            struct Volta
            {
                entry_invoice::ContextoItemEntrada &ctx;
                items::TF_Nota_Entrada_Detalhe_Item_Novo &janela;
                std::function<void(const QString &)> foco;
                ~Volta()
                {
                    ctx.focaCampo = std::move(foco);
                    entry_invoice::DesligaContextoJanelaItem(ctx, janela);
                }
            } volta{ctx, *j, foco};
            // The window's save hands over the record and its write step, grava, and
            // GravaItemComDependentes runs that step along with the dependents. The lambda refers
            // to locals of this save, so it must not be kept after the call.
            d.gravaItemDaJanela(itens, [&itens, &dependentes](entry_invoice::Registro &item, bool inserindo,
                                                              const std::function<void(entry_invoice::Registro &)> &grava) {
                return items::GravaItemComDependentes(itens.connection(), *dependentes, item, inserindo, grava);
            });
        };
        return janela;
    };
    dialogos[QStringLiteral("TF_Nota_Entrada_Frete_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        // The dialog receives a reader and not a copy, so each call saves a pending edit and
        // returns the invoice's current values.
        return std::make_unique<items::TF_Nota_Entrada_Frete_Novo>([&d] { return notaDoDetalhe(d); });
    };
    dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        return std::make_unique<items::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>([&d] { return notaDoDetalhe(d); });
    };
    dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Custo_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        return std::make_unique<items::TF_Nota_Entrada_Detalhe_Custo_Novo>([&d] { return notaDoDetalhe(d); });
    };
    // The only dialog here that takes nothing from the detail window.
    dialogos[QStringLiteral("TF_Consulta_Divergencia_Detalhe_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &) -> std::unique_ptr<QDialog> {
        return std::make_unique<items::TF_Consulta_Divergencia_Detalhe_Novo>();
    };
    // The other-tax line is checked and written by the invoice's own rules.
    dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        items::ServicosOutraTributacao s;
        s.nota = [&d] { return impostosDoDetalhe(d); };
        s.novaLinha = [&d](const items::NotaImpostos &n) {
            return entry_invoice::NovaOutraTributacao(d.MainTable->connection(), n.nota.sequencial, n.natureza);
        };
        // linha is passed by reference, so the checks can change the line before the dialog saves
        // it; grava below takes it as const.
        s.valida = [&d](QVariantMap &linha, const items::NotaImpostos &n, bool painel) {
            entry_invoice::ValidaOutraTributacao(d.MainTable->connection(), linha, outraTributacao(n), painel);
        };
        s.grava = [&d](const QVariantMap &linha, bool inserindo) { entry_invoice::GravaOutraTributacao(d.MainTable->connection(), linha, inserindo); };
        return std::make_unique<items::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(std::move(s));
    };
    dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Tributacao_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &d) -> std::unique_ptr<QDialog> {
        items::ServicosTributacaoNota s;
        s.nota = [&d] { return impostosDoDetalhe(d); };
        s.novaLinha = [&d](const items::NotaImpostos &n) { return entry_invoice::NovaLinhaTributacao(d.MainTable->connection(), n.nota.sequencial); };
        s.observacao = [&d](const items::NotaImpostos &n, double tipo, double tributacao) {
            // The nature is typed text and is converted to a number here: "1102" becomes 1102,
            // while a blank or non-numeric text becomes 0.
            return entry_invoice::Observacao_Imposto(d.MainTable->connection(), n.natureza.toDouble(), tipo, tributacao, n.nota.codigoEmpresa);
        };
        s.grava = [&d](QVariantMap &linha, const items::NotaImpostos &n, bool inserindo) {
            db::Connection &c = d.MainTable->connection();
            // Completes the line in place before GravaLinhaTributacao writes that same map, so the
            // two calls cannot be swapped. The two type codes come from the line itself, and a
            // missing one is passed as 0.
            entry_invoice::CompletaLinhaTributacao(c, linha, n.natureza, QString(), inserindo, linha.value(QStringLiteral("CODIGO_TIPO_IMPOSTO")).toDouble(),
                                                   linha.value(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).toDouble(), n.nota.codigoEmpresa);
            entry_invoice::GravaLinhaTributacao(c, linha, inserindo);
        };
        return std::make_unique<items::TF_Nota_Entrada_Detalhe_Tributacao_Novo>(std::move(s));
    };
}

} // namespace korva::shell
