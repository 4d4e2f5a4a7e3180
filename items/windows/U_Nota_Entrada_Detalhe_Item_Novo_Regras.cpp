// The item window's automatic entry-tax rules: which controls they fill, applying them, and clearing and
// locking what they decided.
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

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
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
using namespace cores;

// Applies the automatic entry-tax rules to the current item and finds, by dataset column, the
// control each rule governs. The ICMS, IPI and PIS/COFINS rules are all fetched before the first
// one is written, then turned into a list of steps that fill fields and lock or open their
// controls. A failed search or a missing rule clears the rule columns instead and returns false.
// Clearing and locking walk the same column list, so both depend on the column lookup, which
// returns null when no control edits the column.
QWidget *TF_Nota_Entrada_Detalhe_Item_Novo::controleDaColuna(const QString &coluna) const
{
    // The IVA tab edits the ICMS columns too: its edit is the one in use for IVA companies only.
    for (bool aba : {m_iva, !m_iva})
        for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
            if (e->DataField() == coluna && TSIVA->isAncestorOf(e) == aba)
                return e;
    // Check boxes are searched only after both passes over the edits, so an edit wins when a
    // column has both.
    for (ui::DBCheckBox *c : findChildren<ui::DBCheckBox *>())
        if (c->Field() && c->Field()->FieldName() == coluna)
            return c;
    // Null is a normal result: a column may exist in the dataset with no control here, so callers
    // test the pointer before using it.
    return nullptr;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::aplicaRegrasImposto()
{
    // Returns true only when all three searches succeeded, no rule was missing and the steps and
    // the recalculation have run. The exits with false have already shown a message and cleared
    // the rule columns.
    db::Connection &c = conexao();
    // The partner is the supplier when the invoice has a supplier code, otherwise the customer.
    // With F = 15 and C = 90 only supplier 15 is matched; with F = 0 and C = 90 it is customer 90.
    // The id goes to the IPI and PIS/COFINS searches; the ICMS search works with the two states
    // instead.
    const double entidade = c.scalar(QStringLiteral("SELECT E.ID_ENTIDADE FROM KORVA_VEN.ENTIDADE E "
                                                    "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE "
                                                    "LEFT JOIN KORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE "
                                                    "WHERE (:F <> 0 AND F.CODIGO_FORNECEDOR = :F) OR (:F = 0 AND C.CODIGO_CLIENTE = :C)"),
                                     Params{}
                                         .set(QStringLiteral("F"), m_nota.codigoFornecedor, ParamType::Float)
                                         .set(QStringLiteral("C"), m_nota.codigoCliente, ParamType::Float))
                                .toDouble();
    const int classificacao = int(numero("ID_CLASSIFICACAO_FISCAL"));
    // Runs one search and turns an exception into an empty optional, after showing its text and
    // clearing the rule columns. The caller therefore only has to return false.
    const auto busca = [&](const QString &erro, const std::function<TRetornaRegra()> &f) -> std::optional<TRetornaRegra> {
        try {
            return f();
        } catch (const std::exception &e) {
            MessageDlg(erro + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), core::mtError, core::mbOK);
            limpaCamposRegraImposto();
            return std::nullopt;
        }
    };
    const auto icms = busca(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS para entrada desse produto: "), [&] {
        return RetornaRegraIcms(c, m_nota.categoria, m_nota.ufParceiro, m_nota.ufEmpresa, m_nota.natureza, m_nota.enquadramento, classificacao,
                                m_nota.dataEntrada);
    });
    if (!icms)
        return false;
    const auto ipi = busca(QStringLiteral("Ocorreu um erro ao buscar as Regras de impostos de IPI para entrada desse produto: "),
                           [&] { return RetornaRegraIpi(c, m_nota.categoria, classificacao, int(entidade), m_nota.dataEntrada); });
    if (!ipi)
        return false;
    const auto pis = busca(QStringLiteral("Ocorreu um erro ao buscar as Regras de impostos de PIS/COFINS para entrada desse produto: "), [&] {
        return RetornaRegraPisCofins(c, m_nota.categoria, classificacao, m_nota.enquadramento, int(entidade), m_nota.dataEntrada);
    });
    if (!pis)
        return false;
    const AplicacaoRegras regras = AplicaRegrasImposto(*icms, *ipi, *pis);
    // One missing rule is enough to refuse the whole set, so nothing is applied in part. The
    // dialog receives one flag per tax and can name each one that is missing.
    if (regras.falta()) {
        DadosRegraNaoLocalizada dados;
        dados.dataEntrada = m_nota.dataEntrada;
        dados.categoria = m_nota.categoria;
        dados.codigoMaterial = texto("CODIGO_MATERIAL");
        dados.nomeMaterial = texto("NOME_MATERIAL");
        dados.ufOrigem = m_nota.ufParceiro;
        dados.ufDestino = m_nota.ufEmpresa;
        dados.ncm = texto("CODIGO_NCM");
        dados.natureza = m_nota.natureza;
        dados.enquadramento = m_nota.enquadramento;
        dados.codigoFornecedor = m_nota.codigoFornecedor;
        TF_MsgRegraNaoLocalizada aviso(this);
        aviso.ChamaTela(dados, regras.faltaIcms, regras.faltaIpi, regras.faltaPisCofins);
        limpaCamposRegraImposto();
        // Focus moves only to a control that can take it at this moment.
        if (DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus();
        return false;
    }
    dataset::DataSet &d = *Q_Item_Entrada;
    // Steps run in list order, and a step may run field handlers that read what earlier steps
    // stored, so the order belongs to the rule.
    for (const PassoRegra &p : regras.passos) {
        // A fuel item (its CST monophasic) takes the blend index of the entry date and then its defaults.
        if (p.modo == ModoRegra::IndiceMistura || p.modo == ModoRegra::CarregaMonofasico) {
            // For an item that is not monophasic, both fuel modes are skipped and its blend index
            // stays as it was.
            if (!m_tributacaoMonofasica)
                continue;
            if (p.modo == ModoRegra::CarregaMonofasico) {
                CarregaTributacaoMonofasica();
                continue;
            }
            double adRem = 0;
            double indice = 0;
            BuscaAdRemIcmsCombustivel(adRem, indice, numero("CODIGO_MATERIAL"), m_nota.dataEntrada);
            // The search fills two values, but only the blend index is stored by this step.
            grava("PERCENTUAL_INDICE_MISTURA", indice);
            continue;
        }
        // The control may be null or a check box, in which case edit and botao stay null. The
        // lambda below tests both pointers, so a column without a control still gets its value.
        QWidget *w = controleDaColuna(p.coluna);
        auto *edit = qobject_cast<ui::DBEdit *>(w);
        QAbstractButton *botao = edit ? edit->LookupButton() : nullptr;
        const auto habilita = [&](bool sim) {
            if (w)
                w->setEnabled(sim);
            if (botao)
                botao->setEnabled(sim);
        };
        // A column absent from the dataset drops the whole step, including any locking or opening
        // of its control.
        dataset::Field *f = d.FindField(p.coluna);
        if (!f)
            continue;
        switch (p.modo) {
        // Stores the value and leaves the control open or locked as it was.
        case ModoRegra::Grava:
            f->SetValue(p.valor);
            break;
        // The three modes differ in the handlers they run: PeloCampo runs enter and exit,
        // ValorSaida only the exit, Valor neither.
        case ModoRegra::PeloCampo:
        case ModoRegra::ValorSaida:
        case ModoRegra::Valor:
            // Through the field as the clerk would fill it: its enter, the value, its exit; then it is the rule's.
            if (p.modo == ModoRegra::PeloCampo && edit)
                AoEntrar::entraEm(edit);
            f->SetValue(p.valor);
            if (p.modo != ModoRegra::Valor && edit && edit->OnExit)
                edit->OnExit(edit);
            // Locking has to follow OnExit, because an exit such as SaiCampoValor does nothing
            // when its control is disabled.
            habilita(false);
            break;
        case ModoRegra::Habilita:
            habilita(true);
            break;
        case ModoRegra::Credito:
            // The credit is stored as text, like the "1" and "0" marks written after a CST change.
            // A value above zero also refreshes the unit cost and locks the box; a zero leaves the
            // box in its current state.
            f->SetValue(QString::number(p.valor.toInt()));
            if (p.valor.toInt() > 0) {
                Valor_Unitario();
                if (w)
                    w->setEnabled(false);
            }
            break;
        // Both modes were already handled before the switch and never arrive here.
        case ModoRegra::IndiceMistura:
        case ModoRegra::CarregaMonofasico:
            break;
        }
    }
    // The CST the rules set gives the item its taxation kind; the codes and rates recompute the taxes they govern.
    const LinhasSituacao s = LeSituacoesItem(c, texto("CODIGO_SITUACAO_TRIBUTARIA"), QString(), QString());
    // With no CST the taxation kind already on the item is kept.
    if (!texto("CODIGO_SITUACAO_TRIBUTARIA").isEmpty())
        d.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).SetValue(s.tipoIcms);
    // A checked release box means the clerk typed that tax value, so it must not be overwritten.
    // With chkLiberadoIPI checked, atualizaValorIpi is false and the typed IPI stays.
    FlagsRecalculo f;
    f.atualizaValorImposto = !chkLiberadoICMS->isChecked();
    f.atualizaValorIpi = !chkLiberadoIPI->isChecked();
    f.atualizaValorPis = !chkLiberadoPIS->isChecked();
    f.atualizaValorCofins = !chkLiberadoCOFINS->isChecked();
    recalcula(f);
    return true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::limpaCamposRegraImposto()
{
    // Field and control are looked up separately, so a column with only one of them is still
    // handled. Clear leaves the field null, not zero.
    for (const QString &coluna : ColunasRegraImposto()) {
        if (dataset::Field *f = Q_Item_Entrada->FindField(coluna))
            f->Clear();
        if (QWidget *w = controleDaColuna(coluna)) {
            w->setEnabled(false);
            pinta(w, kCorFace);
        }
    }
    // The loop reaches only the control of each column, so the lookup buttons are switched off by
    // name.
    for (QToolButton *b : {b_cfop, b_cst, b_cstIpi, b_cstPis})
        b->setEnabled(false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::bloqueiaCamposRegraImposto()
{
    // Unlike limpaCamposRegraImposto, this leaves the dataset alone: the values stay on show and
    // only their controls are locked.
    for (const QString &coluna : ColunasRegraImposto())
        if (QWidget *w = controleDaColuna(coluna)) {
            w->setEnabled(false);
            pinta(w, kCorFace);
        }
    for (QToolButton *b : {b_cfop, b_cst, b_cstIpi, b_cstPis})
        b->setEnabled(false);
    // The credit boxes are locked too, keeping their present marks.
    for (QWidget *w : {cbCreditaICMS, cbCreditaIPI, cbCreditaPIS, cbCreditaCOFINS, cbCreditaICMSST, cbCreditaDIF})
        w->setEnabled(false);
}

} // namespace korva::items
