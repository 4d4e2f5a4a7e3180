// The item window's look-up buttons: each focuses its edit, lists the codes the item may take (values
// bound, never written into the statement), writes the chosen one and runs the edit's exit, which refuses
// a code typed that is not registered. Also the exits of the PIS/COFINS credit base and credit type.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/LinhaEditada.h"
#include "items/windows/DisposicaoItem.h"

#include "forms/kit/FormKit.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/PesquisasItem.h"
#include "items/core/ValidacaoImpostos.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QLabel>
#include <QToolButton>

namespace korva::items {

namespace {

// Both states allow writing a column: dsEdit for a stored item, dsInsert for one not posted yet.
// In any other state the look-ups and the credit exits leave the row alone.
bool editandoItem(const dataset::Query &q)
{
    return q.State() == dataset::dsEdit || q.State() == dataset::dsInsert;
}

// The edit takes the focus; a chosen code goes into the column (while the row is being edited) and the
// edit's exit runs.
void pesquisa(TF_Nota_Entrada_Detalhe_Item_Novo &j, QWidget *edit, const PesquisaItem &p, const char *coluna,
              void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)())
{
    // A disabled or hidden edit just goes without the focus; the list opens all the same.
    if (edit->isEnabled() && edit->isVisible())
        edit->setFocus();
    // The row's state is tested after the list closes, so the list can be consulted while the item
    // is not being edited; the choice is then dropped, as is a null one, and the exit does not
    // run.
    const QVariant escolhido = internal::escolhePesquisa(&j, p);
    if (escolhido.isNull() || !editandoItem(*j.Q_Item_Entrada))
        return;
    // The column is written before the exit runs because the exit works on the row:
    // saiCodigoCredito, for one, reads the code back from Q_Item_Entrada and would otherwise check
    // the previous one.
    j.Q_Item_Entrada->FieldByName(QString::fromLatin1(coluna)).SetValue(escolhido);
    (j.*saida)();
}

} // namespace

// Creates the five look-up buttons that have no member yet, pairs buttons with their edits and
// connects the clicks. The edits and the other buttons (b_fornecedor, b_almoxarifado, b_cfop,
// b_cst, b_cstIpi, b_cstPis) are used here as they stand, so they must have been created before
// this runs.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaPesquisas()
{
    // The button gets the same parent as its edit and is registered with it in one step, so the
    // two cannot end up in different panels.
    const auto botao = [](ui::DBEdit *e, const char *nome) {
        auto *b = forms::control<QToolButton>(e->parentWidget(), nome, ui::ControlKind::TSpeedButton);
        e->SetLookupButton(b);
        return b;
    };
    b_baseCredito = botao(DBEdit_BaseCredito, "b_baseCredito");
    b_tipoCredito = botao(DBEdit_TipoCredito, "b_tipoCredito");
    b_rubro = botao(DBEdit_Rubro, "b_rubro");
    b_tipoImposto = botao(DBEdit_TipoImposto, "b_tipoImposto");
    b_tipoServico = botao(DBEdit_TipoServico, "b_tipoServico");
    lblBaseCredito = forms::control<QLabel>(DBEdit_BaseCredito->parentWidget(), "lblBaseCredito", ui::ControlKind::TLabel);
    lblTipoCredito = forms::control<QLabel>(DBEdit_TipoCredito->parentWidget(), "lblTipoCredito", ui::ControlKind::TLabel);
    disposicao::descricaoAoLado(DBEdit_BaseCredito, lblBaseCredito);
    disposicao::descricaoAoLado(DBEdit_TipoCredito, lblTipoCredito);
    // These buttons already exist and are only paired. The first pair names std::pair so that the
    // type of the list can be deduced; the bare braces after it take that type.
    for (auto [e, b] : {std::pair{DBEdit11, b_almoxarifado}, {DBEdit18, b_cfop}, {DBEdit_CST, b_cst}, {DBEdit_CSTIPI, b_cstIpi},
                        {DBEdit_CSTPIS, b_cstPis}})
        e->SetLookupButton(b);
    // Clicks go through forms::guarded, so a core::Abort reached from an exit, as when a credit
    // code is refused, happens inside that wrapper and not directly in the Qt slot. With `this` as
    // context, the connections end with the window.
    const auto liga = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Item_Novo::*h)()) {
        connect(b, &QToolButton::clicked, this, [this, h] { forms::guarded([this, h] { (this->*h)(); }); });
    };
    liga(b_fornecedor, &TF_Nota_Entrada_Detalhe_Item_Novo::b_fornecedorClick);
    liga(b_almoxarifado, &TF_Nota_Entrada_Detalhe_Item_Novo::b_almoxarifadoClick);
    liga(b_cfop, &TF_Nota_Entrada_Detalhe_Item_Novo::b_cfopClick);
    liga(b_cst, &TF_Nota_Entrada_Detalhe_Item_Novo::b_cstClick);
    liga(b_cstIpi, &TF_Nota_Entrada_Detalhe_Item_Novo::b_cstIpiClick);
    liga(b_cstPis, &TF_Nota_Entrada_Detalhe_Item_Novo::b_cstPisClick);
    liga(b_baseCredito, &TF_Nota_Entrada_Detalhe_Item_Novo::b_baseCreditoClick);
    liga(b_tipoCredito, &TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoCreditoClick);
    liga(b_rubro, &TF_Nota_Entrada_Detalhe_Item_Novo::b_rubroClick);
    liga(b_tipoImposto, &TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoImpostoClick);
    liga(b_tipoServico, &TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoServicoClick);
    // Leaving the edit and choosing from the list end in the same method, so a typed code and a
    // chosen one pass the same check.
    DBEdit_BaseCredito->OnExit = [this](QObject *) { DBEdit_BaseCreditoExit(); };
    DBEdit_TipoCredito->OnExit = [this](QObject *) { DBEdit_TipoCreditoExit(); };
}


// Does the steps of `pesquisa` by itself because the material needs one test more: its field can
// be read-only while the row is being edited.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_fornecedorClick()
{
    // Both conditions are needed: with the setting at 1 but a supplier code of 0, porFornecedor is
    // false and the list is not tied to a supplier.
    const bool porFornecedor = globals::LeConfiguracao(QStringLiteral("utiliza_material_fornecedor")).toInt() == 1 && m_nota.codigoFornecedor != 0;
    const PesquisaItem p = PesquisaMaterial(porFornecedor, m_nota.codigoFornecedor, m_nota.solicitaBoletimOcorrencia == 1);
    if (DBEdit1->isEnabled() && DBEdit1->isVisible())
        DBEdit1->setFocus();
    const QVariant escolhido = internal::escolhePesquisa(this, p);
    dataset::Field &material = Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL"));
    // A read-only material drops the choice before the write, and DBEdit1Exit is skipped too, so
    // nothing is worked out from a code that was not taken.
    if (escolhido.isNull() || material.ReadOnly() || !editando())
        return;
    material.SetValue(escolhido);
    DBEdit1Exit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_almoxarifadoClick()
{
    // The material code is read from the row at the moment of the click, so a change of material
    // shows in the next list opened.
    pesquisa(*this, DBEdit11, PesquisaAlmoxarifado(m_nota.codigoEmpresa, texto("CODIGO_MATERIAL")), "CODIGO_ALMOXARIFADO", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11Exit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cfopClick()
{
    // The enter step is called by hand before the look-up writes the column, so it meets the row
    // with the CFOP it had before the choice.
    DBEdit18Enter();
    pesquisa(*this, DBEdit18, PesquisaCfop(m_nota.ehFrete == 1, m_nota.ufEmpresa, m_nota.ufParceiro), "CODIGO_NATUREZA_OPERACAO", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cstClick()
{
    // Must come before `pesquisa`: once the choice is written, the code the field held on entry is
    // gone from the row.
    EntraCampoImposto(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    pesquisa(*this, DBEdit_CST, PesquisaSituacaoIcms(), "CODIGO_SITUACAO_TRIBUTARIA", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cstIpiClick()
{
    EntraCampoImposto(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
    pesquisa(*this, DBEdit_CSTIPI, PesquisaSituacaoIpi(), "SITUACAO_TRIBUTARIA_IPI", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTIPIExit);
}

// Not done through `pesquisa`, which writes a single column before it runs the exit; here two
// columns have to change first.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_cstPisClick()
{
    EntraCampoImposto(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"));
    if (DBEdit_CSTPIS->isEnabled() && DBEdit_CSTPIS->isVisible())
        DBEdit_CSTPIS->setFocus();
    const QVariant escolhido = internal::escolhePesquisa(this, PesquisaSituacaoPisCofins());
    if (escolhido.isNull() || !editando())
        return;
    // One situation serves both taxes.
    Q_Item_Entrada->FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).SetValue(escolhido);
    Q_Item_Entrada->FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_COFINS")).SetValue(escolhido);
    // Runs after both writes; placed between them, it would meet the new PIS situation beside the
    // old COFINS one.
    DBEdit_CSTPISExit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_baseCreditoClick()
{
    // The list is asked for with the item's current CFOP, and the exit checks the code against the
    // CFOP again, which also covers a code typed without the list.
    pesquisa(*this, DBEdit_BaseCredito, PesquisaBaseCredito(numero("CODIGO_NATUREZA_OPERACAO")), "CODIGO_BASE_CREDITO", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_BaseCreditoExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoCreditoClick()
{
    pesquisa(*this, DBEdit_TipoCredito, PesquisaTipoCredito(numero("CODIGO_NATUREZA_OPERACAO")), "CODIGO_TIPO_CREDITO", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoCreditoExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_rubroClick()
{
    // Same list and same column as b_cstClick; what differs is the edit that takes the focus and
    // the exit that follows.
    EntraCampoImposto(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    pesquisa(*this, DBEdit_Rubro, PesquisaSituacaoIcms(), "CODIGO_SITUACAO_TRIBUTARIA", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_RubroExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoImpostoClick()
{
    pesquisa(*this, DBEdit_TipoImposto, PesquisaTipoImpostoRetencao(m_nota.categoria), "CODIGO_TIPO_IMPOSTO", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoImpostoExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoServicoClick()
{
    pesquisa(*this, DBEdit_TipoServico, PesquisaTipoServico(), "CODIGO_TIPO_SERVICO", &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoServicoExit);
}

namespace {

// A credit code checked against the item's CFOP, its description shown beside it; a refused one keeps
// the focus (the check told why).
template <typename Valida>
void saiCodigoCredito(TF_Nota_Entrada_Detalhe_Item_Novo &j, ui::DBEdit *edit, QLabel *descricao, const char *codigo, Valida valida)
{
    // Shared by both credit exits: `valida` fills the description through its first argument and
    // returns whether the code is accepted.
    dataset::Query &q = *j.Q_Item_Entrada;
    if (!editandoItem(q))
        return;
    const dataset::Field &cod = q.FieldByName(QString::fromLatin1(codigo));
    // Cleared before the empty test, so erasing the code also removes the description of the
    // former one. Outside editing the method has already returned and the label keeps its text.
    descricao->clear();
    if (cod.IsNull() || cod.AsString().trimmed().isEmpty())
        return;
    const dataset::Field &cfop = q.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    QString texto;
    // The CFOP goes before the code; both are double, so swapped arguments would compile
    // unnoticed. A null CFOP is passed as 0: with code 5 and no CFOP the call is valida(texto, 0,
    // 5).
    const bool ok = valida(texto, cfop.IsNull() ? 0 : cfop.AsFloat(), cod.AsFloat());
    // Set even when the code is refused, so the label shows whatever text the check gave back.
    descricao->setText(texto);
    if (!ok) {
        if (edit->isEnabled() && edit->isVisible())
            edit->setFocus();
        // Comes after the focus is back on the edit; a line placed below it would not run for a
        // refused code.
        core::Abort();
    }
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_BaseCreditoExit()
{
    // The helper is a free function without access to the connection, so the lambda supplies
    // conexao() and leaves the helper only the three arguments both checks share.
    saiCodigoCredito(*this, DBEdit_BaseCredito, lblBaseCredito, "CODIGO_BASE_CREDITO", [this](QString &d, double cfop, double c) {
        return ValidaBaseCreditoCfop(conexao(), d, cfop, c);
    });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoCreditoExit()
{
    saiCodigoCredito(*this, DBEdit_TipoCredito, lblTipoCredito, "CODIGO_TIPO_CREDITO", [this](QString &d, double cfop, double c) {
        return ValidaTipoCreditoCfop(conexao(), d, cfop, c);
    });
}

} // namespace korva::items
