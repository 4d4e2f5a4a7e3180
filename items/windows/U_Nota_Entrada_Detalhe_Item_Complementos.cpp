// The item window's remaining steps: the retention check before a save, the stock quantity typed instead
// of derived, the values an occurrence report of the invoice locks, the remittance note, the IVA
// parameters of a material, the book observation of the ICMS tab and the DIFAL base release box.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/LinhaEditada.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/ComplementosItem.h"
#include "items/core/PesquisasItem.h"
#include "items/core/ValidacaoImpostos.h"
#include "platform/core/Errors.h"
#include "items/windows/ControlesItem.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace korva::items {

using namespace cores;
using globals::BuscaValorCampo;

// An item with a retention is saved only with its tax type and its service type, whichever button saves it.
bool TF_Nota_Entrada_Detalhe_Item_Novo::retencaoCompletaParaGravar()
{
    const std::optional<QString> aviso =
        RetencaoSemTipos(chkPrevPossui->isChecked(), Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value(),
                         Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_TIPO_SERVICO")).Value());
    if (!aviso)
        return true;
    core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
    return false;
}

// Typed: an ordinary edit and no box quantity; derived: shown like a label.
void TF_Nota_Entrada_Detalhe_Item_Novo::ajustaQuantidadeEstoque()
{
    const bool digitada = QuantidadeEstoqueDigitada(m_nota.informarQtdeAuxMovEstoque, m_nota.possuiItensPedidoBoletim);
    DBEdit_QtdeEstoque->SetReadOnly(!digitada);
    DBEdit_QtdeEstoque->setFocusPolicy(digitada ? Qt::StrongFocus : Qt::NoFocus);
    pinta(DBEdit_QtdeEstoque, digitada ? kCorJanela : kCorFace, digitada ? QColor(Qt::black) : QColor(Qt::darkBlue));
    QFont f = DBEdit_QtdeEstoque->font();
    f.setBold(!digitada);
    DBEdit_QtdeEstoque->setFont(f);
    if (digitada && (Q_Item_Entrada->State() == dataset::dsEdit || Q_Item_Entrada->State() == dataset::dsInsert))
        Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).Clear();
    vCalculaQtdeEstoque = !digitada;
}

// An occurrence report of the invoice fixes the quantity, the unit value and the goods value.
void TF_Nota_Entrada_Detalhe_Item_Novo::verificaBoletimNotaEntrada()
{
    if (m_nota.solicitaBoletimOcorrencia != 1)
        return;
    const bool trava = ValoresTravadosPorBoletim(m_nota.solicitaBoletimOcorrencia, m_nota.possuiBoletim);
    if (trava)
        core::MessageDlg(AvisoValoresTravadosPorBoletim(), core::mtWarning, core::mbOK);
    for (ui::DBEdit *e : {DBEdit13, DBEdit14, DBEdit15}) {
        e->setEnabled(!trava);
        pinta(e, trava ? kCorFace : kCorJanela);
    }
}

// --- Remittance note, IVA parameters, book observation, DIFAL base box -------------------------------------

namespace {

bool podeFocar(QWidget *w)
{
    return w->isEnabled() && w->isVisible();
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::montaComplementos()
{
    pnlNotaRemessa = new QWidget(pnlCodigo);
    pnlNotaRemessa->setObjectName(QStringLiteral("pnlNotaRemessa"));
    pnlNotaRemessa->setLayout(new QFormLayout);
    if (auto *f = qobject_cast<QFormLayout *>(pnlCodigo->layout()))
        f->addRow(pnlNotaRemessa);
    edtNotaRemessa = forms::control<QLineEdit>(pnlNotaRemessa, "edtNotaRemessa", ui::ControlKind::TEdit);
    btnNotaRemessa = forms::control<QToolButton>(pnlNotaRemessa, "btnNotaRemessa", ui::ControlKind::TSpeedButton);
    if (auto *f = qobject_cast<QFormLayout *>(pnlNotaRemessa->layout()))
        f->addRow(QStringLiteral("Nota Remessa"), edtNotaRemessa);
    // F3 presses the button always: its handler checks its own state.
    new cores::EditSemCampo(edtNotaRemessa, btnNotaRemessa, [this] { edtNotaRemessaExit(); });
    pnlNotaRemessa->setVisible(false);

    gbObservacaoLivros = new QGroupBox(QStringLiteral("Observação dos Livros"), TSICMS);
    gbObservacaoLivros->setObjectName(QStringLiteral("gbObservacaoLivros"));
    gbObservacaoLivros->setLayout(new QFormLayout);
    if (auto *f = qobject_cast<QFormLayout *>(TSICMS->layout()))
        f->addRow(gbObservacaoLivros);
    chkImprimeObsLivros = caixa(gbObservacaoLivros, "chkImprimeObsLivros", "IMPRIME_OBS_LIVROS", QStringLiteral("Imprime na OBS. dos Livros"));
    DBEdit_ObsCst = edit(gbObservacaoLivros, "DBEdit_ObsCst", "IMPRIME_OBS_CST_ICMS_NOTA");
    b_obsCst = forms::control<QToolButton>(gbObservacaoLivros, "b_obsCst", ui::ControlKind::TSpeedButton);
    DBEdit_ObsCst->SetLookupButton(b_obsCst);
    lblDescCstObs = forms::control<QLabel>(gbObservacaoLivros, "lblDescCstObs", ui::ControlKind::TLabel);
    DBEdit_ObsAliquota = edit(gbObservacaoLivros, "DBEdit_ObsAliquota", "IMPRIME_OBS_ALIQUOTA_ICMS");
    DBEdit_ObsReducao = edit(gbObservacaoLivros, "DBEdit_ObsReducao", "IMPRIME_OBS_ALIQUOTA_REDUCAO");
    DBEdit_ObsBase = edit(gbObservacaoLivros, "DBEdit_ObsBase", "IMPRIME_OBS_BASE_CALCULO_ICMS");
    DBEdit_ObsValor = edit(gbObservacaoLivros, "DBEdit_ObsValor", "IMPRIME_OBS_VALOR_ICMS");
    DBEdit_ObsCst->OnExit = [this](QObject *) { DBEdit_ObsCstExit(); };

    CKLIBERABASEDIF = caixa(TSICMS, "CKLIBERABASEDIF", "LIBERA_BASE_DIF_ALIQUOTA", QString());
    CKLIBERABASEDIF->setToolTip(QStringLiteral("Alterar o valor da base de cálculo diferencial aliquota"));
    DBEdit_BaseDif->OnExit = [this](QObject *) { RecalculaDifalItem(); };

    const auto liga = [this](QAbstractButton *b, void (TF_Nota_Entrada_Detalhe_Item_Novo::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { forms::guarded([this, h] { (this->*h)(); }); });
    };
    liga(btnNotaRemessa, &TF_Nota_Entrada_Detalhe_Item_Novo::btnNotaRemessaClick);
    liga(b_obsCst, &TF_Nota_Entrada_Detalhe_Item_Novo::b_obsCstClick);
    liga(CKLIBERABASEDIF, &TF_Nota_Entrada_Detalhe_Item_Novo::CKLIBERABASEDIFClick);
    connect(chkImprimeObsLivros, &QCheckBox::clicked, this, [this] {
        forms::guarded([this] {
            if (isVisible())
                HabilitaObservacaoLivros(chkImprimeObsLivros->isChecked());
        });
    });
}

// What the show steps set of these parts: the remittance panel by the category, the book observation by
// the item's box (a new item starts without it), the DIFAL base by its box.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraComplementos()
{
    pnlNotaRemessa->setVisible(m_nota.realizaApontamentoRetornoNotaRemessa == 1);
    const dataset::Field &remessa = Q_Item_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
    edtNotaRemessa->setText(remessa.IsNull() ? QString()
                                             : BuscaValorCampo(QStringLiteral("KORVA_MAT.NOTA_SAIDA"), QStringLiteral("NOTA_SAIDA"),
                                                               QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QString(), remessa.AsFloat())
                                                   .toString());
    if (Q_Item_Entrada->State() == dataset::dsInsert) {
        HabilitaObservacaoLivros(false);
        chkImprimeObsLivros->setEnabled(false);
    } else {
        HabilitaObservacaoLivros(chkImprimeObsLivros->isChecked());
        if (Q_Item_Entrada->State() == dataset::dsEdit)
            DBEdit_ObsCstExit();
    }
    if (m_nota.situacao.trimmed().toUpper() == QLatin1String("F"))
        chkImprimeObsLivros->setEnabled(false);
    CKLIBERABASEDIFClick();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnNotaRemessaClick()
{
    if (!btnNotaRemessa->isEnabled())
        return;
    if (podeFocar(edtNotaRemessa))
        edtNotaRemessa->setFocus();
    const PesquisaItem p = PesquisaNotaRemessa(m_nota.codigoFornecedor, texto("CODIGO_MATERIAL"));
    const QVariant escolhido = internal::escolhePesquisa(this, p);
    if (escolhido.isNull() || !editando())
        return;
    edtNotaRemessa->setText(escolhido.toString());
    edtNotaRemessaExit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtNotaRemessaExit()
{
    if (!editando())
        return;
    dataset::Field &chave = Q_Item_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
    const QString numeroNota = edtNotaRemessa->text().trimmed();
    if (numeroNota.isEmpty()) {
        chave.Clear();
        return;
    }
    bool ok = false;
    const double numeroDigitado = numeroNota.toDouble(&ok);
    const std::optional<double> encontrada =
        ok ? BuscaNotaRemessa(conexao(), m_nota.codigoFornecedor, texto("CODIGO_MATERIAL"), numeroDigitado) : std::nullopt;
    if (!encontrada) {
        core::MessageDlg(AvisoNotaRemessaNaoLocalizada(), core::mtInformation, core::mbOK);
        chave.Clear();
        return;
    }
    chave.SetValue(*encontrada);
}

// A company that works with IVA takes the CFOP, rubro, inciso, casilla and rate of the material and keeps
// them locked; a material without them is told and the fields stay as they were.
void TF_Nota_Entrada_Detalhe_Item_Novo::aplicaParametrosIva()
{
    if (!m_iva)
        return;
    const QString material = texto("CODIGO_MATERIAL");
    const std::optional<ParametrosIva> p = BuscaParametrosIva(conexao(), material);
    if (!p) {
        core::MessageDlg(AvisoSemParametrosIva(material, texto("NOME_MATERIAL")), core::mtError, core::mbOK);
        if (podeFocar(DBEdit1))
            DBEdit1->setFocus();
        return;
    }
    dataset::Query &d = *Q_Item_Entrada;
    d.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).SetValue(p->cfop);
    EntraCampoImposto(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    d.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).SetValue(p->rubro);
    d.FieldByName(QStringLiteral("IVA_INCISO")).SetValue(p->inciso);
    d.FieldByName(QStringLiteral("IVA_CAIXA")).SetValue(p->caixa);
    d.FieldByName(QStringLiteral("ICMS")).SetValue(p->aliquota);
    DBEdit18Exit();
    DBEdit_RubroExit();
    // The first recalculation after a new rubro still reads the taxation kind stored with the previous
    // one and may have zeroed the rate; the material's rate is put back and computed with the new kind.
    if (numero("ICMS") != p->aliquota) {
        grava("ICMS", p->aliquota);
        FlagsRecalculo f;
        f.atualizaBase = f.atualizaValorImposto = true;
        recalcula(f);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit18, b_cfop, DBEdit_Rubro, b_rubro, DBEdit_Inciso, DBEdit_Casilla, DBEdit_BaseIVA,
                                                       DBEdit_AliqIVA, DBEdit_ValorIVA}) {
        w->setEnabled(false);
        pinta(w, kCorFace);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaObservacaoLivros(bool on)
{
    for (ui::DBEdit *e : {DBEdit_ObsCst, DBEdit_ObsAliquota, DBEdit_ObsReducao, DBEdit_ObsBase, DBEdit_ObsValor}) {
        e->setEnabled(on);
        pinta(e, on ? kCorJanela : kCorInativa);
    }
    b_obsCst->setEnabled(on);
    if (on)
        return;
    lblDescCstObs->clear();
    if (!editando())
        return;
    for (const QString &c : ColunasObservacaoLivros())
        Q_Item_Entrada->FieldByName(c).SetValue(0);
    Q_Item_Entrada->FieldByName(QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA")).Clear();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_obsCstClick()
{
    if (podeFocar(DBEdit_ObsCst))
        DBEdit_ObsCst->setFocus();
    const PesquisaItem p = PesquisaSituacaoIcms();
    const QVariant escolhido = internal::escolhePesquisa(this, p);
    if (escolhido.isNull() || !editando())
        return;
    Q_Item_Entrada->FieldByName(QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA")).SetValue(escolhido);
    DBEdit_ObsCstExit();
}

// An empty code keeps the focus in the edit; a code not registered shows no description.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ObsCstExit()
{
    const QString cst = texto("IMPRIME_OBS_CST_ICMS_NOTA");
    if (cst.isEmpty()) {
        lblDescCstObs->clear();
        if (isVisible() && chkImprimeObsLivros->isChecked())
            core::Abort();
        return;
    }
    lblDescCstObs->setText(BuscaValorCampo(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA"), QStringLiteral("DESCRICAO"),
                                           QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QString(), cst)
                               .toString());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::observacaoNaTrocaDeSituacao(const QString &anterior, const QString &nova, bool marcaPermitida)
{
    if (m_nota.situacao.trimmed().toUpper() == QLatin1String("F")) {
        chkImprimeObsLivros->setEnabled(false);
        return;
    }
    const auto tipo = [this](const QString &cst) {
        return cst.isEmpty() ? QString()
                             : BuscaValorCampo(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                                               QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QString(), cst)
                                   .toString();
    };
    TrocaSituacaoObservacao t;
    t.mudou = anterior != nova;
    t.anterior = anterior;
    t.tipoAnterior = tipo(anterior);
    t.tipoNovo = tipo(nova);
    t.monofasico = m_tributacaoMonofasica;
    switch (AcaoObservacaoLivrosNaTroca(t)) {
    case AcaoObservacaoLivros::Nenhuma:
        return;
    case AcaoObservacaoLivros::Marca:
        if (editando())
            Q_Item_Entrada->FieldByName(QStringLiteral("IMPRIME_OBS_LIVROS")).SetValue(marcaPermitida ? 1 : 0);
        HabilitaObservacaoLivros(marcaPermitida);
        return;
    case AcaoObservacaoLivros::Clique:
        HabilitaObservacaoLivros(chkImprimeObsLivros->isChecked());
        return;
    }
}

QString TF_Nota_Entrada_Detalhe_Item_Novo::formaCalculoDifal()
{
    if (m_nota.solicitaBoletimOcorrencia == 1)
        return texto("FORMA_CALCULO_DIFAL");
    FormaCalculoDifal f;
    f.situacaoTributaria = texto("CODIGO_SITUACAO_TRIBUTARIA");
    f.ufOrigem = m_nota.ufParceiro;
    f.ufDestino = m_nota.ufEmpresa;
    f.codigoFornecedor = m_nota.codigoFornecedor;
    f.codigoMaterial = numero("CODIGO_MATERIAL");
    f.categoria = m_nota.categoria;
    f.natureza = m_nota.natureza;
    f.enquadramento = m_nota.enquadramento;
    f.classificacao = int(numero("ID_CLASSIFICACAO_FISCAL"));
    f.cfop = numero("CODIGO_NATUREZA_OPERACAO");
    f.dataEntrada = m_nota.dataEntrada;
    const QString forma = BuscaFormaCalculoDifal(conexao(), f);
    Q_Item_Entrada->FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).SetValue(forma);
    return forma;
}

// The DIFAL base and value from the database: the form looked up again, then base and value; a monophasic
// item and an item without goods keep theirs.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaDifalItem()
{
    const QString forma = formaCalculoDifal();
    if (!(numero("VALOR_MERCADORIA") > 0) || m_tributacaoMonofasica)
        return;
    const DifalResultado r = CalculaDifal(conexao(), forma, numero("BASE_CALCULO_ICMS"), numero("DIFERENCIAL_ALIQUOTA"), numero("ALIQUOTA_ESTADO_ORIGEM"),
                                          numero("ALIQUOTA_ICMS_INTERNO"), CKLIBERABASEDIF->isChecked() ? 1 : 0, numero("BASE_DIFERENCIAL_ALIQUOTA"));
    grava("VALOR_DIFERENCIAL_ALIQUOTA", r.valor);
    grava("BASE_DIFERENCIAL_ALIQUOTA", r.base);
}

// The same for an item with its material, classification, CFOP and CST, on an invoice open for tax changes.
void TF_Nota_Entrada_Detalhe_Item_Novo::RecalculaDifalItem()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    for (const char *c : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA"})
        if (texto(c).trimmed().isEmpty())
            return;
    AtualizaDifalItem();
}

// Marked: the DIFAL base may be typed; unmarked: it is recomputed and locked.
void TF_Nota_Entrada_Detalhe_Item_Novo::CKLIBERABASEDIFClick()
{
    if (!editando())
        return;
    const bool liberada = CKLIBERABASEDIF->isChecked();
    if (!(liberada && podeFocar(DBEdit_BaseDif)) && DBEdit_BaseDif->isEnabled())
        RecalculaDifalItem();
    DBEdit_BaseDif->SetReadOnly(!liberada);
    pinta(DBEdit_BaseDif, liberada ? kCorLiberado : kCorFace, liberada ? QColor(Qt::black) : kCinza);
}

} // namespace korva::items
