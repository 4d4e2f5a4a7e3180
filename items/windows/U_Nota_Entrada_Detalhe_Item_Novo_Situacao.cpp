// The item window's tax situations: the DIFAL tab, the fields each ICMS, IPI, PIS and COFINS situation opens
// or locks, the release check boxes and the value fields' enter and exit.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "globals/U_KORVA.h"
#include "items/core/AplicacaoRegrasItem.h"
#include "items/core/CalculoImpostos.h"
#include "items/core/ValidacaoImpostos.h"
#include "items/windows/ControlesItem.h"
#include "items/windows/DisposicaoItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "items/windows/U_MsgRegraNaoLocalizada.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/formats/Rounding.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QScreen>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::items {

using core::MessageDlg;
using db::Params;
using db::ParamType;

namespace {

using namespace cores;

// Keeps the item's tax fields consistent as the clerk changes situations, release boxes and
// values. The situations read for the CSTs decide which controls open, then the item is copied
// into a plain structure, recalculated and written back. Release boxes let a tax value be typed by
// hand; unchecking one asks for that value to be computed again. Value fields remember their
// content on enter and compare it on exit, and a change resets the boxes that depend on them. The
// order matters, since later steps read dataset fields that earlier ones wrote.
bool marcada(const ui::DBCheckBox *c)
{
    return c->isChecked();
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::ExibeAbaDifal()
{
    const int i = PageControl4->indexOf(TSDIFAL);
    // The items:: prefix is needed: without it the name would resolve to this method, not to the
    // free function that decides.
    const bool mostra = items::ExibeAbaDifal(texto("CODIGO_NATUREZA_OPERACAO"), m_nota.cteDifal);
    PageControl4->setTabVisible(i, mostra);
    PageControl4->setTabEnabled(i, mostra);
}

// --- Tax situation and release boxes ------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::aplicaEstadosSituacao(const LinhasSituacao &s)
{
    // EstadosPorSituacao makes the decisions; this method gathers its inputs, passes the resulting
    // states to the controls and, while editing, clears the values that no longer apply.
    const QString cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    const bool mono = TributacaoMonofasicaCst(cst);
    const QString tipoNatureza = TipoNaturezaCfop(conexao(), texto("CODIGO_NATUREZA_OPERACAO"));
    EntradaEstados e;
    e.situacao = s;
    e.impostoEntradaAutomatico = vImpostoEntradaAutomatico;
    // The invoice's cteDifal counts as out of state by itself, even for a monophasic CST. Without
    // it the operation code must be of type FE and the CST must not be monophasic.
    e.foraEstado = (tipoNatureza == QLatin1String("FE") && !mono) || m_nota.cteDifal;
    e.formatoStRetido = int(numero("FORMATO_ICMS_ST_RETIDO"));
    e.editando = editando();
    const EstadosSituacao r = EstadosPorSituacao(e);
    estado(DBEdit_DifAliquota, r.diferencialAliquota);
    estado(DBEdit37, r.aliquotaIcmsInterno);
    estado(DBEdit_AliqOrigem, r.aliquotaEstadoOrigem);
    estado(DBEdit_BaseDif, r.baseDifal);
    estado(DBEdit16, r.reducaoIcms);
    estado(DBEdit_Diferimento, r.diferimento);
    estado(gbStCredito, r.grupoStCredito);
    estado(DBEdit_BaseST, r.baseValorStCredito);
    estado(DBEdit_ValorST, r.baseValorStCredito);
    estado(DBEdit_AliqST, r.aliquotasStCredito);
    estado(DBEdit_RedST, r.aliquotasStCredito);
    estado(gbStSemCredito, r.grupoStSemCredito);
    estado(DBEdit_FormatoST, r.formatoEValorStRetido);
    estado(DBEdit_ValorSTRet, r.formatoEValorStRetido);
    for (QWidget *w : {DBEdit_BaseSTRet, DBEdit_AliqSTRet, DBEdit_RedSTRet})
        estado(w, r.basesStRetido);
    // Outside editing only the look of the controls changes; everything below writes to the
    // dataset.
    if (!editando())
        return;
    dataset::DataSet &d = *Q_Item_Entrada;
    // Writes only when the field is null or not zero. A field holding 12.5 or null becomes 0,
    // while one already at 0 is not written again.
    const auto zera = [&d](const char *c) {
        if (d.FieldByName(QString::fromLatin1(c)).AsFloat() != 0 || d.FieldByName(QString::fromLatin1(c)).IsNull())
            d.FieldByName(QString::fromLatin1(c)).SetValue(0);
    };
    // The format is a choice, so it goes back to null, while the base and the two rates go to 0.
    if (r.limpaStRetido) {
        d.FieldByName(QStringLiteral("FORMATO_ICMS_ST_RETIDO")).Clear();
        for (const char *c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
            zera(c);
    }
    if (r.zeraStCredito)
        for (const char *c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
            zera(c);
    // The ST value is kept while the item has a retained ST value. With VALOR_ICMS_ST_RETIDO at 30
    // nothing is written; at 0 or null VALOR_ICMS_ST is zeroed.
    if (r.zeraValorStSemRetido && numero("VALOR_ICMS_ST_RETIDO") == 0)
        zera("VALOR_ICMS_ST");
    // A locked deferral must not keep a rate the clerk can no longer edit.
    if (r.diferimento == EstadoCampo::Bloqueado)
        zera("ICMS_DIFERIDO");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::verifica_situacao(const QString &situacao_icms, const QString &situacao_ipi,
                                                          const QString &situacao_pis_cofins, bool, const FlagsRecalculo &flags)
{
    // No recalculation on a closed invoice (F); the tax edits themselves are locked on C, O and R as well.
    if (!executaVerificaSituacao || m_nota.situacao.trimmed().toUpper() == QLatin1String("F"))
        return;
    // Counts only the calls that pass the guard above, including those that stop below because the
    // item is not being edited.
    ++recalculos;
    // The situations come from the arguments, not from the dataset, though aplicaEstadosSituacao
    // reads the ICMS CST from its field. Callers should have that field up to date before calling.
    const LinhasSituacao s = LeSituacoesItem(conexao(), situacao_icms, situacao_ipi, situacao_pis_cofins);
    aplicaEstadosSituacao(s);
    // The controls have their states by now; without editing there is nothing to recalculate or
    // store.
    if (!editando())
        return;

    ItemRecalculo i;
    // The calculation works on a copy of the item, so no field changes halfway and every input
    // belongs to the same moment. A new input has to be copied here, and a new result needs its
    // own grava below.
    i.sequencialNota = numero("SEQUENCIAL_NOTA_ENTRADA");
    i.sequencialItem = numero("SEQUENCIAL_ITEM_ENTRADA");
    i.cstIcms = situacao_icms;
    i.icms = numero("ICMS");
    i.reducaoIcms = numero("REDUCAO_ICMS");
    i.baseIcms = numero("BASE_CALCULO_ICMS");
    i.valorIcms = numero("VALOR_ICMS_NFE");
    i.icmsDiferido = numero("ICMS_DIFERIDO");
    i.modalidadeIcms = int(numero("MODALIDADE_ICMS"));
    i.valorUnitarioPauta = numero("VALOR_UNITARIO_PAUTA");
    i.quantidadeConversao = numero("QUANTIDADE_CONVERSAO");
    i.destacaIpiBaseIcms = int(numero("DESTACA_IPI_BASE_CALCULO_ICMS"));
    i.codigoTipoTributacao = int(numero("CODIGO_TIPO_TRIBUTACAO"));
    i.valorMercadoria = numero("VALOR_MERCADORIA");
    i.valorDescontoItem = numero("VALOR_DESCONTO_ITEM");
    i.valorFrete = numero("VALOR_FRETE");
    i.valorIpi = numero("VALOR_IPI");
    // Only the value 1 turns this on; null and 0 both leave it off.
    i.naoConsideraDesconto = numero("NAO_CONSIDERA_DESCONTO") == 1;
    i.ipi = numero("IPI");
    i.baseIpi = numero("BASE_CALCULO_IPI");
    i.valorIpiNfe = numero("VALOR_IPI_NFE");
    i.aliquotaPis = numero("ALIQUOTA_PERCENTUAL_PIS");
    i.aliquotaCofins = numero("ALIQUOTA_PERCENTUAL_COFINS");
    i.basePis = numero("BASE_CALCULO_PIS");
    i.baseCofins = numero("BASE_CALCULO_COFINS");
    i.valorPis = numero("VALOR_PIS_NFE");
    i.valorCofins = numero("VALOR_COFINS_NFE");
    i.aliquotaIss = numero("ALIQUOTA_ISS");
    i.baseIss = numero("BASE_CALCULO_ISS");
    i.valorIss = numero("VALOR_ISS");
    i.valorIcmsDestacado = numero("VALOR_ICMS_DESTACADO_NFE");
    i.aliquotaDesoneracao = numero("ALIQUOTA_DESONERACAO");
    i.valorDesoneracao = numero("VALOR_DESONERACAO");
    i.despesas = numero("DESPESAS_ACESSORIAS");
    i.descontoNota = numero("DESCONTO_NOTA");
    i.editando = true;
    CabecalhoRecalculo h;
    h.creditoCiap = m_creditoCiap;
    // The header discount is spread over the items only when the header allows it. With 50 of
    // discounts the amount is 50 if enabled and 0 if not.
    h.descontoARatear = m_nota.descontoCabecalhoHabilitado && m_nota.descontos != 0 ? m_nota.descontos : 0;
    // Products and services together form the invoice total: 900 of products and 100 of services
    // give 1000.
    h.totalNota = m_nota.totalProdutos + m_nota.valorServico;
    h.despesasNota = m_nota.despesasAcessorias;
    h.categoriaComplemento = m_nota.categoriaComplemento;
    h.categoriaEspecial = m_categoriaEspecial;
    h.regimeEspecial = m_regimeEspecial;
    h.buscaBaseIcms = m_buscaBaseIcms;
    h.aliquotaDigitada = aliq_New;
    const ResultadoRecalculo r = RecalculaImpostosItem(i, h, s, flags, vImpostoEntradaAutomatico);

    dataset::DataSet &d = *Q_Item_Entrada;
    // Results go back only after the whole calculation is done. Some inputs, such as
    // VALOR_MERCADORIA, VALOR_IPI and ICMS_DIFERIDO, are read above but not written here.
    grava("ICMS", r.icms);
    grava("REDUCAO_ICMS", r.reducaoIcms);
    grava("BASE_CALCULO_ICMS", r.baseIcms);
    grava("VALOR_ICMS_NFE", r.valorIcms);
    grava("DESPESAS_ACESSORIAS", r.despesas);
    grava("DESCONTO_NOTA", r.descontoNota);
    grava("CODIGO_TIPO_TRIBUTACAO", r.codigoTipoTributacao);
    grava("IPI", r.ipi);
    grava("BASE_CALCULO_IPI", r.baseIpi);
    grava("VALOR_IPI_NFE", r.valorIpiNfe);
    grava("ALIQUOTA_PERCENTUAL_PIS", r.aliquotaPis);
    grava("ALIQUOTA_PERCENTUAL_COFINS", r.aliquotaCofins);
    grava("BASE_CALCULO_PIS", r.basePis);
    grava("BASE_CALCULO_COFINS", r.baseCofins);
    grava("VALOR_PIS_NFE", r.valorPis);
    grava("VALOR_COFINS_NFE", r.valorCofins);
    grava("BASE_CALCULO_ISS", r.baseIss);
    grava("VALOR_ISS", r.valorIss);
    grava("VALOR_DESONERACAO", r.valorDesoneracao);
    // The DIFAL follows the ICMS base it is computed from.
    if (m_creditoCiap == 0)
        RecalculaDifalItem();
    // Runs after the results are stored, so the monophasic figures are worked out on an item that
    // already has its new bases and values.
    if (r.monofasico)
        CalculaTributacaoMonofasica();

    // The credit boxes follow a CST once per change.
    if (situacao_icms != sit_trib_Old || situacao_ipi != sitTribIPIOld || situacao_pis_cofins != sit_trib_pis_cofins_old) {
        // Under automatic entry taxes the credit marks come from the rule steps, so they are not
        // derived from the CST here. The situations are still remembered below.
        if (!vImpostoEntradaAutomatico) {
            const CreditosImpostos c = MarcaCreditosImpostos(V_Categoria_CreditaICMS, V_Categoria_CreditaIPI, s);
            const auto marca = [&d](const char *campo, bool sim) { d.FieldByName(QString::fromLatin1(campo)).SetValue(sim ? QStringLiteral("1") : QStringLiteral("0")); };
            marca("CREDITA_ICMS", c.icms);
            marca("CREDITA_ICMS_ST", c.icmsSt);
            marca("CREDITA_IPI", c.ipi);
            marca("CREDITA_PIS", c.pis);
            marca("CREDITA_COFINS", c.cofins);
            // The cost is refreshed here because the call at the end is skipped when no flag is
            // set, and a CST change alone can bring new credit marks.
            Valor_Unitario();
        }
        // Remembering all three situations stops the next call with the same CSTs from overwriting
        // a credit box the clerk has since changed by hand.
        sit_trib_Old = situacao_icms;
        sitTribIPIOld = situacao_ipi;
        sit_trib_pis_cofins_old = situacao_pis_cofins;
    }
    // A recalculation ends with the stock unit cost, which carries the taxes and the DIFAL just computed.
    if (!(flags == FlagsRecalculo{}))
        Valor_Unitario();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMSClick(ui::DBCheckBox *sender, bool clicado)
{
    // One handler serves all the release boxes and tells them apart by sender. When clicado is
    // false it brings the edit in line with its box without recalculating, which is how
    // reiniciaCheck uses it.
    if (!editando() || !sender)
        return;
    // A released edit becomes writable and takes the release colour; otherwise it is read-only and
    // grey.
    const auto libera = [](ui::DBEdit *e, bool marcado) {
        e->SetReadOnly(!marcado);
        pinta(e, marcado ? kCorLiberado : kCorFace, marcado ? QColor(Qt::black) : kCinza);
    };
    // Used when the tax lacks the data a release depends on: the box is unchecked through its own
    // field and the edit is locked, with no recalculation.
    const auto recusa = [&](ui::DBCheckBox *c, ui::DBEdit *e) {
        if (c->isChecked())
            Q_Item_Entrada->FieldByName(c->Field()->FieldName()).SetValue(0);
        e->SetReadOnly(true);
        pinta(e, kCorFace, kCinza);
    };
    const QString cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    FlagsRecalculo f;
    if (sender == chkLiberadaBaseICMS) {
        libera(DBEdit_BaseICMS, sender->isChecked());
        // Either way the ICMS value must follow its base, so a released value is taken back first.
        // Unchecking the box also recomputes the base, along with the PIS and COFINS bases and
        // values; checking it recomputes the ICMS value alone.
        if (clicado) {
            if (chkLiberadoICMS->isChecked())
                reiniciaCheck(CheckLiberacao::Icms);
            f.atualizaValorImposto = true;
            if (!sender->isChecked())
                f.atualizaBase = f.atualizaBasePisCofins = f.atualizaValorPis = f.atualizaValorCofins = true;
            recalcula(f);
        }
    } else if (sender == chkLiberadoICMS || sender == chkLiberadaValorDesoneracao) {
        ui::DBEdit *valor = DBEdit_ValorICMS;
        if (cst.isEmpty())
            return recusa(sender, valor);
        if (sender == chkLiberadoICMS)
            libera(valor, sender->isChecked());
        // Checking a box changes no amount, as the clerk is about to type it. Unchecking sets just
        // the flag of the box concerned, so the typed value gives way to the computed one.
        if (clicado && !sender->isChecked()) {
            (sender == chkLiberadoICMS ? f.atualizaValorImposto : f.atualizaValorDesoneracao) = true;
            recalcula(f);
        }
    } else if (sender == chkLiberadoIPI) {
        if (texto("SITUACAO_TRIBUTARIA_IPI").isEmpty())
            return recusa(sender, DBEdit_ValorIPINFE);
        libera(DBEdit_ValorIPINFE, sender->isChecked());
        if (clicado && !sender->isChecked()) {
            f.atualizaValorIpi = true;
            recalcula(f);
        }
    } else if (sender == chkLiberadoPIS || sender == chkLiberadoCOFINS) {
        // The PIS situation governs both taxes, so when it is empty both boxes are refused,
        // whichever was clicked.
        if (texto("SITUACAO_TRIBUTARIA_PIS").isEmpty()) {
            recusa(chkLiberadoPIS, DBEdit_ValorPIS);
            return recusa(chkLiberadoCOFINS, DBEdit_ValorCOFINS);
        }
        // Both edits are brought in line with their boxes, but only the tax of the clicked box is
        // recalculated.
        libera(DBEdit_ValorPIS, chkLiberadoPIS->isChecked());
        libera(DBEdit_ValorCOFINS, chkLiberadoCOFINS->isChecked());
        if (clicado && !sender->isChecked()) {
            (sender == chkLiberadoPIS ? f.atualizaValorPis : f.atualizaValorCofins) = true;
            recalcula(f);
        }
    } else if (sender == chkLiberadoISS) {
        // ISS has no situation to test, so it needs a positive base and a positive rate. A base of
        // 100 with a rate of 0 is refused, and so are null fields, if numero reads them as zero.
        if (!(numero("BASE_CALCULO_ISS") > 0) || !(numero("ALIQUOTA_ISS") > 0))
            return recusa(sender, DBEdit_ValorISS);
        libera(DBEdit_ValorISS, sender->isChecked());
        if (clicado && !sender->isChecked()) {
            f.atualizaValorIss = true;
            recalcula(f);
        }
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::reiniciaCheck(CheckLiberacao c)
{
    // Takes back a release: the column goes to 0 if the box is checked, and then the handler locks
    // the edit.
    ui::DBCheckBox *box = check(c);
    if (box->isChecked())
        Q_Item_Entrada->FieldByName(ColunaLiberacao(c)).SetValue(0);
    // Passing false avoids a recalculation here and also ends the recursion, since the handler
    // itself calls this method for the ICMS box. The caller recalculates afterwards.
    chkLiberadoICMSClick(box, false);
}

// --- Values and unit cost ----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::EntraCampoValor(CampoValor campo)
{
    // The check runs before the value is remembered, and only for the quantity and the two price
    // fields.
    if (campo == CampoValor::Quantidade || campo == CampoValor::ValorUnitario || campo == CampoValor::ValorMercadoria)
        verificaBoletimNotaEntrada();
    // This is the value SaiCampoValor compares with on exit, so each exit relies on an enter
    // having run before it.
    valores[campo].entra(Q_Item_Entrada->FieldByName(ColunaCampoValor(campo)).Value());
    if (campo == CampoValor::Quantidade)
        qtd_compra_old = numero("QUANTIDADE_CONVERSAO");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SaiCampoValor(CampoValor campo)
{
    // A disabled or read-only field cannot have been edited, so leaving it triggers no
    // calculation.
    ui::DBEdit *e = editCampoValor(campo);
    if (!e->isEnabled() || e->ReadOnly() || !editando())
        return;
    ValorLembrado &par = valores[campo];
    const bool mudou = par.sai(Q_Item_Entrada->FieldByName(ColunaCampoValor(campo)).Value());
    // The stock quantity is the purchase quantity times the conversion factor: 10 boxes with a
    // factor of 12 give 120. It is computed even when the quantity did not change, and before the
    // costs below.
    if (campo == CampoValor::Quantidade && vCalculaQtdeEstoque) {
        const double fator = FatorConversaoCompra(conexao(), texto("CODIGO_MATERIAL"), texto("CODIGO_UNIDADE_MEDIDA"));
        Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_UND")).SetValue(numero("QUANTIDADE_CONVERSAO") * fator);
    }
    const PassosSaidaCampoValor p = PassosSaida(campo, mudou, m_nota.estoque == 1);
    if (p.configuraDesconto)
        configurarCampoDesconto(numero("SEQUENCIAL_ITEM_ENTRADA"), numero("VALOR_DESCONTO_ITEM"), true);
    if (p.valorTotalItem)
        Valor_Total_Item();
    // The quantity always refreshes both, unit cost first and then the total. The other fields run
    // only the steps chosen for them, with the total before the unit cost.
    if (campo == CampoValor::Quantidade) {
        Valor_Unitario();
        Valor_Total();
    } else {
        if (p.valorTotal)
            Valor_Total();
        if (p.valorUnitario)
            Valor_Unitario();
        if (p.valorUnitarioItem)
            Valor_Unitario_Item();
    }
    // Boxes are reset before the flags are worked out, because FlagsSaidaCampoValor reads their
    // state. In the opposite order a value released earlier would still count as typed by hand.
    if (mudou)
        for (CheckLiberacao c : ChecksReiniciadosPorCampo(campo))
            reiniciaCheck(c);
    const FlagsRecalculo f = FlagsSaidaCampoValor(campo, mudou, [this](CheckLiberacao c) { return marcada(check(c)); });
    recalcula(f);
    // Taken after the recalculation, so that it holds the final unit value.
    if (campo == CampoValor::ValorMercadoria)
        ValorUnitarioAntigo = numero("VALOR_UNITARIO");
    // The new quantity becomes the reference, so a further exit is compared with it and not with
    // the value from the first enter.
    if (campo == CampoValor::Quantidade) {
        qtd_estoque_new = numero("QUANTIDADE_UND");
        par.old = par.novo;
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total_Item()
{
    // Works out the item's goods value from its current fields. A warning in the result is shown
    // to the clerk, and the discount is then set to 0 and its edit focused if it can take focus.
    const ValoresItemResultado r = CalculaValoresItem(valoresItem());
    if (!r.aviso.isEmpty()) {
        MessageDlg(r.aviso, core::mtWarning, core::mbOK);
        Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_DESCONTO_ITEM")).SetValue(0);
        if (DBEdit17->isVisible() && DBEdit17->isEnabled())
            DBEdit17->setFocus();
    }
    // A total of zero leaves VALOR_MERCADORIA as it is, so an item still being filled in does not
    // lose a goods value already there.
    if (r.total != 0)
        Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_MERCADORIA")).SetValue(r.valorMercadoria);
}
} // namespace korva::items
