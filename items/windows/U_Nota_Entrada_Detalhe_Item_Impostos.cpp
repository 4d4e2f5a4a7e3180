// The tax tabs of the item window: ICMS with its relief and the stated ICMS, monophasic fuel ICMS, ICMS ST,
// IPI, PIS/COFINS, ISS, IVA, the DIFAL split and the social-security retention. Each handler reads the
// controls, calls the rules of items/core and writes their results into the item; on an invoice closed for
// tax changes none of them changes anything.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "globals/U_KORVA.h"
#include "items/core/CalculoImpostos.h"
#include "items/core/PesquisasItem.h"
#include "items/core/RetencaoPrevidencia.h"
#include "items/core/ValidacaoImpostos.h"
#include "items/windows/ControlesItem.h"
#include "items/windows/DisposicaoItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

using namespace korva::globals;

namespace korva::items {

using core::MessageDlg;
using db::Params;
using db::ParamType;
using namespace cores;

namespace {

// isVisible() is also false when a parent is hidden, so a control on a tab page that is not in
// front counts as not focusable. Handlers that send the user to a control on another tab therefore
// bring that page to the front first.
bool podeFocar(const QWidget *w)
{
    return w->isVisible() && w->isEnabled();
}

// Does nothing for a control that cannot take the focus, so callers need no test of their own.
void foca(QWidget *w)
{
    if (podeFocar(w))
        w->setFocus();
}

// Turns one state given by the monophasic rules into the control's enabled flag and colours.
// Mantem leaves the control alone. So does ComoReducao, because it depends on another control and
// is resolved by HabilitaCamposMonofasico after all the others are set.
void aplica(QWidget *w, EstadoMonofasico e)
{
    switch (e) {
    case EstadoMonofasico::Mantem:
    case EstadoMonofasico::ComoReducao: return;
    case EstadoMonofasico::Habilitado:
        w->setEnabled(true);
        pinta(w, kCorJanela);
        return;
    case EstadoMonofasico::Desabilitado:
        w->setEnabled(false);
        pinta(w, kCorInativa);
        return;
    case EstadoMonofasico::Liberado:
        w->setEnabled(true);
        pinta(w, kCorLiberado, Qt::black);
        return;
    case EstadoMonofasico::Travado:
        w->setEnabled(false);
        pinta(w, kCorInativa, kCinza);
        return;
    }
}

// The tax columns whose edits remember their value on entering.
const char *const kColunasLembradas[] = {
    "ICMS", "REDUCAO_ICMS", "BASE_CALCULO_ICMS", "VALOR_ICMS_NFE", "VALOR_ICMS_DESTACADO_NFE", "ALIQUOTA_DESONERACAO", "QBCMONORETEN",
    "ADREMICMSRETEN", "VICMSMONORETEN", "PERCENTUAL_DESTINO", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "IPI", "BASE_CALCULO_IPI",
    "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "BASE_CALCULO_ISS", "ALIQUOTA_ISS",
    "ALIQUOTA_ESTADO_ORIGEM", "ALIQUOTA_ICMS_INTERNO"};

// Gives the item column behind each tax field handled by SaiCampoImpostoAba. The name must be the
// one the edit is bound to, since the value remembered on entering is kept under that name.
QString colunaImposto(CampoImposto c)
{
    switch (c) {
    case CampoImposto::AliquotaIpi: return QStringLiteral("IPI");
    case CampoImposto::BaseIpi: return QStringLiteral("BASE_CALCULO_IPI");
    case CampoImposto::BasePis: return QStringLiteral("BASE_CALCULO_PIS");
    case CampoImposto::BaseCofins: return QStringLiteral("BASE_CALCULO_COFINS");
    case CampoImposto::AliquotaPis: return QStringLiteral("ALIQUOTA_PERCENTUAL_PIS");
    case CampoImposto::AliquotaCofins: return QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS");
    case CampoImposto::BaseIss: return QStringLiteral("BASE_CALCULO_ISS");
    case CampoImposto::AliquotaIss: return QStringLiteral("ALIQUOTA_ISS");
    }
    return {};
}

} // namespace

// --- Building -------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::criaAbasImposto()
{
    // The caption is set on the button itself and the button takes a whole row. On a parent
    // without a form layout it is still created, just not placed.
    const auto botao = [](QWidget *parent, const char *nome, const QString &caption) {
        auto *b = forms::control<QPushButton>(parent, nome, ui::ControlKind::TButton);
        b->setText(caption);
        if (auto *f = qobject_cast<QFormLayout *>(parent->layout()))
            f->addRow(b);
        return b;
    };
    // Remembers the value on entering so that the exit handler can tell a real change from merely
    // passing through. The column name is copied into the handler, so a change of the edit's data
    // field afterwards would not be noticed.
    const auto lembra = [this](ui::DBEdit *e) {
        const QString coluna = e->DataField();
        new AoEntrar(e, [this, coluna] { EntraCampoImposto(coluna); });
    };

    // ICMS: relief and stated ICMS.
    DBEdit_AliqDesoneracao = edit(TSICMS, "DBEdit_AliqDesoneracao", "ALIQUOTA_DESONERACAO");
    DBEdit_ValorDesoneracao = edit(TSICMS, "DBEdit_ValorDesoneracao", "VALOR_DESONERACAO");
    DBEdit_IcmsDestacado = edit(TSICMS, "DBEdit_IcmsDestacado", "VALOR_ICMS_DESTACADO_NFE");
    // The edits in this list that are not created above must already exist when this method runs.
    // The last two are the rates handled by SaiAliquotaDifal, which needs their value on entering
    // too.
    for (ui::DBEdit *e : {DBEdit_AliqICMS, DBEdit16, DBEdit_BaseICMS, DBEdit_ValorICMS, DBEdit_IcmsDestacado, DBEdit_AliqDesoneracao, DBEdit37,
                          DBEdit_AliqOrigem})
        lembra(e);
    DBEdit_CST->OnExit = [this](QObject *) { DBEdit_CSTExit(); };
    DBEdit_AliqICMS->OnExit = [this](QObject *) { DBEdit_AliqICMSExit(); };
    DBEdit16->OnExit = [this](QObject *) { DBEdit16Exit(); };
    DBEdit_BaseICMS->OnExit = [this](QObject *) { DBEdit_BaseICMSExit(); };
    DBEdit_ValorICMS->OnExit = [this](QObject *) { DBEdit_ValorICMSExit(); };
    DBEdit_Diferimento->OnExit = [this](QObject *) { DBEdit_DiferimentoExit(); };
    DBEdit_IcmsDestacado->OnExit = [this](QObject *) { DBEdit_IcmsDestacadoExit(); };
    DBEdit_AliqDesoneracao->OnExit = [this](QObject *) { DBEdit_AliqDesoneracaoExit(); };
    DBEdit_AliqOrigem->OnExit = [this](QObject *) { SaiAliquotaDifal(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")); };
    DBEdit37->OnExit = [this](QObject *) { SaiAliquotaDifal(QStringLiteral("ALIQUOTA_ICMS_INTERNO")); };

    // ICMS ST: the value edits copy a retained value of formats 1 and 2.
    DBEdit_ValorST->OnExit = [this](QObject *) { SaiValorIcmsSt(); };
    DBEdit_ValorSTRet->OnExit = [this](QObject *) { SaiValorIcmsSt(); };
    // A change of format first recalculates with no update flag raised, and then applies the
    // format's rule to the ST value. The order matters because SaiValorIcmsSt reads the values the
    // recalculation leaves.
    DBEdit_FormatoST->OnExit = [this](QObject *) {
        if (!editando() || !ImpostosAlteraveisNaNota())
            return;
        recalcula(FlagsRecalculo{});
        SaiValorIcmsSt();
    };

    // IPI, PIS/COFINS and ISS.
    const std::pair<ui::DBEdit *, CampoImposto> campos[] = {
        {DBEdit_AliqIPI, CampoImposto::AliquotaIpi}, {DBEdit_BaseIPI, CampoImposto::BaseIpi},     {DBEdit_BasePIS, CampoImposto::BasePis},
        {DBEdit_BaseCOFINS, CampoImposto::BaseCofins}, {DBEdit_AliqPIS, CampoImposto::AliquotaPis}, {DBEdit_AliqCOFINS, CampoImposto::AliquotaCofins},
        {DBEdit_BaseISS, CampoImposto::BaseIss},       {DBEdit_AliqISS, CampoImposto::AliquotaIss}};
    // The eight edits share one handler; the field passed to it selects the rule. Adding another
    // needs an entry here, a column in colunaImposto and a name in kColunasLembradas.
    for (const auto &[e, c] : campos) {
        lembra(e);
        // A plain copy, because a lambda could not capture a structured binding before C++20.
        const CampoImposto campo = c;
        e->OnExit = [this, campo](QObject *) { SaiCampoImpostoAba(campo); };
    }
    DBEdit_CSTIPI->OnExit = [this](QObject *) { DBEdit_CSTIPIExit(); };
    DBEdit_CSTPIS->OnExit = [this](QObject *) { DBEdit_CSTPISExit(); };

    // Monophasic fuel ICMS: the ICMS withheld for later stages (CST 15) and the ICMS retained earlier (CST 61).
    TSMONOFASICO = aba("TSMONOFASICO", QStringLiteral("Tributação Monofásica"));
    const auto grupo = [this](const char *nome, const QString &titulo) {
        auto *g = new QGroupBox(titulo, TSMONOFASICO);
        g->setObjectName(QString::fromLatin1(nome));
        g->setLayout(new QFormLayout);
        static_cast<QFormLayout *>(TSMONOFASICO->layout())->addRow(g);
        return g;
    };
    // edit() has already given the row a caption; this replaces its text, and skips a row without
    // a label.
    const auto rotula = [](QWidget *g, QWidget *campo, const QString &texto) {
        if (auto *l = qobject_cast<QLabel *>(static_cast<QFormLayout *>(g->layout())->labelForField(campo)))
            l->setText(texto);
    };
    gbMonoRetencao = grupo("gbMonoRetencao", QStringLiteral("ICMS sujeito a Retenção"));
    DBEdit_QbcMonoReten = edit(gbMonoRetencao, "DBEdit_QbcMonoReten", "QBCMONORETEN");
    chkLiberaQbcMonoReten = caixa(gbMonoRetencao, "chkLiberaQbcMonoReten", "LIBERA_QBCMONORETEN", QString());
    chkLiberaQbcMonoReten->setToolTip(QStringLiteral("Alterar o valor da base de cálculo"));
    DBEdit_AdRemReten = edit(gbMonoRetencao, "DBEdit_AdRemReten", "ADREMICMSRETEN");
    DBEdit_VicmsMonoReten = edit(gbMonoRetencao, "DBEdit_VicmsMonoReten", "VICMSMONORETEN");
    chkLiberaVicmsMonoReten = caixa(gbMonoRetencao, "chkLiberaVicmsMonoReten", "LIBERA_VICMSMONORETEN", QString());
    chkLiberaVicmsMonoReten->setToolTip(QStringLiteral("Alterar o valor do imposto"));
    DBEdit_PercentualDestino = edit(gbMonoRetencao, "DBEdit_PercentualDestino", "PERCENTUAL_DESTINO");
    DBEdit_MotivoAdRem = edit(TSMONOFASICO, "DBEdit_MotivoAdRem", "MOTREDADREM");
    gbMonoRetido = grupo("gbMonoRetido", QStringLiteral("ICMS Retido Anteriormente"));
    DBEdit_QbcMonoRet = edit(gbMonoRetido, "DBEdit_QbcMonoRet", "QBCMONORET");
    chkLiberaQbcMonoRet = caixa(gbMonoRetido, "chkLiberaQbcMonoRet", "LIBERA_QBCMONORET", QString());
    chkLiberaQbcMonoRet->setToolTip(QStringLiteral("Alterar o valor da base de cálculo"));
    DBEdit_AdRemRet = edit(gbMonoRetido, "DBEdit_AdRemRet", "ADREMICMSRET");
    DBEdit_VicmsMonoRet = edit(gbMonoRetido, "DBEdit_VicmsMonoRet", "VICMSMONORET");
    chkLiberaVicmsMonoRet = caixa(gbMonoRetido, "chkLiberaVicmsMonoRet", "LIBERA_VICMSMONORET", QString());
    chkLiberaVicmsMonoRet->setToolTip(QStringLiteral("Alterar o valor do imposto"));
    for (QWidget *g : {static_cast<QWidget *>(gbMonoRetencao), static_cast<QWidget *>(gbMonoRetido)}) {
        const bool retencao = g == gbMonoRetencao;
        rotula(g, retencao ? DBEdit_QbcMonoReten : DBEdit_QbcMonoRet, QStringLiteral("Base Cálculo"));
        rotula(g, retencao ? DBEdit_AdRemReten : DBEdit_AdRemRet, QStringLiteral("Valor ad rem"));
        rotula(g, retencao ? DBEdit_VicmsMonoReten : DBEdit_VicmsMonoRet, QStringLiteral("Valor ICMS"));
    }
    rotula(gbMonoRetencao, DBEdit_PercentualDestino, QStringLiteral("Percentual Destino %"));
    // All seven edits leave through SaiCampoMonofasico, which tells them apart by column. The
    // column is captured by value because the loop variable is gone when the handler runs.
    for (ui::DBEdit *e : {DBEdit_QbcMonoReten, DBEdit_AdRemReten, DBEdit_VicmsMonoReten, DBEdit_PercentualDestino, DBEdit_QbcMonoRet,
                          DBEdit_AdRemRet, DBEdit_VicmsMonoRet}) {
        lembra(e);
        const QString coluna = e->DataField();
        e->OnExit = [this, coluna](QObject *) { SaiCampoMonofasico(coluna); };
    }
    // The box itself is passed along, so that a single handler can find both its column and the
    // edit it releases.
    for (ui::DBCheckBox *c : {chkLiberaQbcMonoReten, chkLiberaVicmsMonoReten, chkLiberaQbcMonoRet, chkLiberaVicmsMonoRet})
        connect(c, &QCheckBox::clicked, this, [this, c] { forms::guarded([this, c] { chkMonofasicoClick(c); }); });

    // IVA.
    TSIVA = aba("TSIVA", QStringLiteral("IVA"));
    // The IVA tab binds to the same columns as the ICMS tab: the rate is in ICMS, the base in
    // BASE_CALCULO_ICMS and the value in VALOR_ICMS_NFE. The two tabs thus share their remembered
    // values, and mostraAbasImposto shows one or the other.
    DBEdit_Rubro = edit(TSIVA, "DBEdit_Rubro", "CODIGO_SITUACAO_TRIBUTARIA");
    DBEdit_AliqIVA = edit(TSIVA, "DBEdit_AliqIVA", "ICMS");
    DBEdit_BaseIVA = edit(TSIVA, "DBEdit_BaseIVA", "BASE_CALCULO_ICMS");
    DBEdit_ValorIVA = edit(TSIVA, "DBEdit_ValorIVA", "VALOR_ICMS_NFE");
    DBEdit_Inciso = edit(TSIVA, "DBEdit_Inciso", "IVA_INCISO");
    DBEdit_Casilla = edit(TSIVA, "DBEdit_Casilla", "IVA_CAIXA");
    for (ui::DBEdit *e : {DBEdit_AliqIVA, DBEdit_BaseIVA, DBEdit_ValorIVA})
        lembra(e);
    DBEdit_Rubro->OnExit = [this](QObject *) { DBEdit_RubroExit(); };
    DBEdit_AliqIVA->OnExit = [this](QObject *) { DBEdit_AliqIVAExit(); };
    DBEdit_BaseIVA->OnExit = [this](QObject *) { DBEdit_BaseIVAExit(); };
    DBEdit_ValorIVA->OnExit = [this](QObject *) { DBEdit_ValorIVAExit(); };

    // The DIFAL split.
    DBEdit_DifalBaseDestino = edit(TSDIFAL, "DBEdit_DifalBaseDestino", "DIFAL_BASE_ICMS_DESTINO");
    DBEdit_DifalAliqDestino = edit(TSDIFAL, "DBEdit_DifalAliqDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO");
    DBEdit_DifalPartilha = edit(TSDIFAL, "DBEdit_DifalPartilha", "DIFAL_PERCENTUAL_PARTILHA");
    DBEdit_DifalReducaoDestino = edit(TSDIFAL, "DBEdit_DifalReducaoDestino", "DIFAL_ALIQUOTA_REDUCAO_DESTINO");
    DBEdit_DifalAliqInterestadual = edit(TSDIFAL, "DBEdit_DifalAliqInterestadual", "DIFAL_ALIQUOTA_INTERESTADUAL");
    DBEdit_DifalValorInicio = edit(TSDIFAL, "DBEdit_DifalValorInicio", "DIFAL_VALOR_ICMS_INICIO");
    DBEdit_DifalValorDestino = edit(TSDIFAL, "DBEdit_DifalValorDestino", "DIFAL_VALOR_ICMS_DESTINO");
    DBEdit_DifalPobreza = edit(TSDIFAL, "DBEdit_DifalPobreza", "DIFAL_PERCENTUAL_POBREZA");
    DBEdit_DifalValorPobreza = edit(TSDIFAL, "DBEdit_DifalValorPobreza", "DIFAL_VALOR_COMBATE_POBREZA");
    B_CalcularDifal = botao(TSDIFAL, "B_CalcularDifal", QStringLiteral("Calcular"));
    connect(B_CalcularDifal, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_CalcularDifalClick(); }); });
    // The poverty-fund value matters to PIS and COFINS only when the invoice excludes ICMS from
    // their base and the item states some ICMS. Without both, leaving this edit recalculates
    // nothing.
    DBEdit_DifalValorPobreza->OnExit = [this](QObject *) {
        if (editando() && ImpostosAlteraveisNaNota() && m_nota.liminarExcluirIcmsBasePis && numero("VALOR_ICMS_DESTACADO_NFE") > 0) {
            recalculaPisCofins(true);
        }
    };

    // Social-security retention: the principal retention and the additional one on the special bases, each
    // on its own page.
    TSPREVIDENCIA = aba("TSPREVIDENCIA", QStringLiteral("Previdência"));
    chkPrevPossui = caixa(TSPREVIDENCIA, "chkPrevPossui", "PREV_POSSUI_CONTRIBUICAO", QStringLiteral("Possui Retenção da Contribuição Previdenciária"));
    DBEdit_TipoImposto = edit(TSPREVIDENCIA, "DBEdit_TipoImposto", "CODIGO_TIPO_IMPOSTO");
    DBEdit_TipoServico = edit(TSPREVIDENCIA, "DBEdit_TipoServico", "CODIGO_TIPO_SERVICO");
    pcRetencao = new QTabWidget(TSPREVIDENCIA);
    pcRetencao->setObjectName(QStringLiteral("pcRetencao"));
    static_cast<QFormLayout *>(TSPREVIDENCIA->layout())->addRow(pcRetencao);
    tsRetencaoPrincipal = paginaDeAbas(pcRetencao, "tsRetencaoPrincipal", QStringLiteral("Retenção Principal"));
    tsRetencaoAdicional = paginaDeAbas(pcRetencao, "tsRetencaoAdicional", QStringLiteral("Retenção Adicional"));
    DBEdit_PrevBase = edit(tsRetencaoPrincipal, "DBEdit_PrevBase", "PREV_BASE_CALCULO");
    DBEdit_PrevAliquota = edit(tsRetencaoPrincipal, "DBEdit_PrevAliquota", "PREV_ALIQUOTA");
    DBEdit_PrevRetencaoPrincipal = edit(tsRetencaoPrincipal, "DBEdit_PrevRetencaoPrincipal", "PREV_RETENCAO_PRINCIPAL");
    chkLiberaRetencaoPrincipal = caixa(tsRetencaoPrincipal, "chkLiberaRetencaoPrincipal", "LIBERA_RETENCAO_PRINCIPAL", QString());
    DBEdit_PrevSubcontratado = edit(tsRetencaoPrincipal, "DBEdit_PrevSubcontratado", "PREV_RETENCAO_SUBCONTRATADO");
    DBEdit_PrevProcessoPrincipal = edit(tsRetencaoPrincipal, "DBEdit_PrevProcessoPrincipal", "PREV_VALOR_PROCESSO_PRINCIPAL");
    B_DetalhesPrincipal = botao(tsRetencaoPrincipal, "B_DetalhesPrincipal", QStringLiteral("Detalhes"));
    DBEdit_PrevTotalPrincipal = edit(tsRetencaoPrincipal, "DBEdit_PrevTotalPrincipal", "PREV_TOTAL_PRINCIPAL");
    DBEdit_PrevBase15 = edit(tsRetencaoAdicional, "DBEdit_PrevBase15", "PREV_BASE_15_ANOS");
    DBEdit_PrevAliquota15 = edit(tsRetencaoAdicional, "DBEdit_PrevAliquota15", "PREV_ALIQUOTA_15_ANOS");
    DBEdit_PrevBase20 = edit(tsRetencaoAdicional, "DBEdit_PrevBase20", "PREV_BASE_20_ANOS");
    DBEdit_PrevAliquota20 = edit(tsRetencaoAdicional, "DBEdit_PrevAliquota20", "PREV_ALIQUOTA_20_ANOS");
    DBEdit_PrevBase25 = edit(tsRetencaoAdicional, "DBEdit_PrevBase25", "PREV_BASE_25_ANOS");
    DBEdit_PrevAliquota25 = edit(tsRetencaoAdicional, "DBEdit_PrevAliquota25", "PREV_ALIQUOTA_25_ANOS");
    DBEdit_PrevRetencaoAdicional = edit(tsRetencaoAdicional, "DBEdit_PrevRetencaoAdicional", "PREV_RETENCAO_ADICIONAL");
    chkLiberaRetencaoAdicional = caixa(tsRetencaoAdicional, "chkLiberaRetencaoAdicional", "LIBERA_RETENCAO_ADICIONAL", QString());
    DBEdit_PrevProcessoAdicional = edit(tsRetencaoAdicional, "DBEdit_PrevProcessoAdicional", "PREV_VALOR_PROCESSO_ADICIONAL");
    B_DetalhesAdicional = botao(tsRetencaoAdicional, "B_DetalhesAdicional", QStringLiteral("Detalhes"));
    DBEdit_PrevTotalAdicional = edit(tsRetencaoAdicional, "DBEdit_PrevTotalAdicional", "PREV_TOTAL_ADICIONAL");
    DBEdit_PrevTotalGeral = edit(TSPREVIDENCIA, "DBEdit_PrevTotalGeral", "PREV_TOTAL_GERAL");
    // These five are results: the process amounts come from the dialog behind the Detalhes buttons
    // and the totals from the retention calculation. They are read-only so that typing cannot put
    // them out of step.
    for (ui::DBEdit *e : {DBEdit_PrevProcessoPrincipal, DBEdit_PrevTotalPrincipal, DBEdit_PrevProcessoAdicional, DBEdit_PrevTotalAdicional,
                          DBEdit_PrevTotalGeral}) {
        e->SetReadOnly(true);
        pinta(e, kCorFace, QColor(Qt::darkBlue));
    }
    connect(chkPrevPossui, &QCheckBox::clicked, this, [this] { forms::guarded([this] { chkPrevPossuiClick(); }); });
    DBEdit_TipoImposto->OnExit = [this](QObject *) { DBEdit_TipoImpostoExit(); };
    DBEdit_TipoServico->OnExit = [this](QObject *) { DBEdit_TipoServicoExit(); };
    // Any base or rate triggers the complete calculation, because the totals depend on all of
    // them.
    for (ui::DBEdit *e : {DBEdit_PrevBase, DBEdit_PrevAliquota, DBEdit_PrevSubcontratado, DBEdit_PrevBase15, DBEdit_PrevAliquota15, DBEdit_PrevBase20,
                          DBEdit_PrevAliquota20, DBEdit_PrevBase25, DBEdit_PrevAliquota25})
        e->OnExit = [this](QObject *) { SaiCampoRetencao(); };
    // A retention typed by hand needs new totals only. The totals are added up without asking the
    // database for the retention again, which leaves the typed amount as it is.
    for (ui::DBEdit *e : {DBEdit_PrevRetencaoPrincipal, DBEdit_PrevRetencaoAdicional})
        e->OnExit = [this](QObject *) {
            if (editando() && ImpostosAlteraveisNaNota())
                TotalizaRetencaoPrevidencia();
        };
    for (ui::DBCheckBox *c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional})
        connect(c, &QCheckBox::clicked, this, [this, c] { forms::guarded([this, c] { chkLiberaRetencaoClick(c); }); });
    connect(B_DetalhesPrincipal, &QPushButton::clicked, this, [this] { forms::guarded([this] { AbreProcessosRetencao(false); }); });
    connect(B_DetalhesAdicional, &QPushButton::clicked, this, [this] { forms::guarded([this] { AbreProcessosRetencao(true); }); });
}

// --- Showing --------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::lembraCamposImposto()
{
    // Takes the loaded values as the starting point for every remembered column, so that the first
    // exit from an edit is compared with the item on show and not with the item shown before it.
    for (const char *c : kColunasLembradas)
        m_impostos[QString::fromLatin1(c)].captura(Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value());
}

// Prepares the tax tabs for the current item. The steps go from broad to narrow: which tabs exist,
// what the situation code means, what each group of controls allows, and finally the lock of a
// closed invoice. Later steps override earlier ones, so their order must be kept.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbasImposto()
{
    // IVA companies: the IVA tab alone.
    for (QWidget *w : {TSICMS, TSICMSST, TSIPI, TSPISCOFINS, TSISS})
        PageControl4->setTabVisible(PageControl4->indexOf(w), !m_iva);
    PageControl4->setTabVisible(PageControl4->indexOf(TSIVA), m_iva);
    // The page in front may be one that was just hidden. An IVA company lands on its own tab;
    // otherwise the current page stays if it is still visible, and ICMS is the fallback.
    if (m_iva)
        PageControl4->setCurrentWidget(TSIVA);
    else if (!PageControl4->isTabVisible(PageControl4->currentIndex()))
        PageControl4->setCurrentWidget(TSICMS);

    const QString cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    // The monophasic nature the item had when shown is kept apart from the current one.
    // DBEdit_CSTExit compares a new code with it to decide whether the change is allowed.
    m_origemMonofasica = TributacaoMonofasicaCst(cst);
    m_tributacaoMonofasica = m_origemMonofasica;
    // -1 stands for no situation code at all. It matches neither the taxed type 1 nor the test for
    // 0 and above, so with -1 the stated ICMS is neither copied from the ICMS value nor opened for
    // typing.
    m_tipoTributacaoIcms = cst.isEmpty() ? -1 : LeSituacoesItem(conexao(), cst, QString(), QString()).tipoIcms;
    lembraCamposImposto();
    ExibeTributacaoMonofasica();
    const bool on = numero("PREV_POSSUI_CONTRIBUICAO") == 1;
    pcRetencao->setCurrentWidget(tsRetencaoPrincipal);
    // Must come before the loop below: it enables every control on the retention pages, including
    // the two retention amounts, and chkLiberaRetencaoClick then closes those amounts again unless
    // their box is ticked.
    HabilitaRetencaoPrevidencia(on);
    for (ui::DBCheckBox *c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional}) {
        c->setEnabled(on);
        chkLiberaRetencaoClick(c);
    }
    // The rates depend on the tax type, not just on the retention being on.
    // HabilitaRetencaoPrevidencia leaves their read-only state alone, so it is set here from the
    // flag stored by DBEdit_TipoImpostoExit.
    const bool diversas = numero("PERMITIR_ALIQUOTAS_DIVERSAS") != 0;
    for (ui::DBEdit *e : {DBEdit_PrevAliquota, DBEdit_PrevAliquota15, DBEdit_PrevAliquota20, DBEdit_PrevAliquota25}) {
        e->SetReadOnly(!diversas);
        pinta(e, diversas ? kCorJanela : kCorFace);
    }
    if (editando() && ImpostosAlteraveisNaNota())
        HabilitaDesoneracao();
    // Closed for tax changes: no tax control takes a value.
    if (!ImpostosAlteraveisNaNota())
        travaAbasImposto(true);
}

// Locks or unlocks every edit and button on all tax tabs at once, check boxes included, since they
// are buttons to Qt. Unlocking enables all of them without regard to their individual rules, so
// those rules must be applied again afterwards.
void TF_Nota_Entrada_Detalhe_Item_Novo::travaAbasImposto(bool trava)
{
    // Unlocking without an earlier lock is skipped; otherwise it would open controls that the tax
    // rules have closed.
    if (!trava && !m_abasTravadas)
        return;
    for (QWidget *w : PageControl4->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w))
            w->setEnabled(!trava);
    m_abasTravadas = trava;
}

// The PIS and COFINS values, unless released, and with `base` their bases too.
void TF_Nota_Entrada_Detalhe_Item_Novo::recalculaPisCofins(bool base)
{
    // A ticked release box means the user owns that value, so its flag stays off. With PIS
    // released and COFINS not, just the COFINS value is marked for recalculation, while `base`
    // applies to both bases.
    FlagsRecalculo f;
    f.atualizaBasePisCofins = base;
    f.atualizaValorPis = !chkLiberadoPIS->isChecked();
    f.atualizaValorCofins = !chkLiberadoCOFINS->isChecked();
    recalcula(f);
}

// The gate nearly every handler below passes before it writes. The status is trimmed and put in
// upper case first, so " a" is judged like "A". A window opened for reading fails whatever the
// status is.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ImpostosAlteraveisNaNota() const
{
    return !m_somenteLeitura && ImpostosAlteraveis(m_nota.situacao.trimmed().toUpper());
}

// The monophasic lookups work by product, while the item holds a material code. When a material
// has several products the lowest sequence comes first; a material without a product gives 0.
double TF_Nota_Entrada_Detalhe_Item_Novo::sequencialProduto() const
{
    return conexao()
        .scalar(QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO WHERE CODIGO_MATERIAL = :M ORDER BY SEQUENCIAL_PRODUTO"),
                Params{}.set(QStringLiteral("M"), texto("CODIGO_MATERIAL"), ParamType::String))
        .toDouble();
}

// Stores the column's value at the moment the edit gets the focus. saiCampoImposto compares
// against it on leaving.
void TF_Nota_Entrada_Detalhe_Item_Novo::EntraCampoImposto(const QString &coluna)
{
    m_impostos[coluna].entra(Q_Item_Entrada->FieldByName(coluna).Value());
}

// Tells whether the value differs from the one remembered on entering. The handlers use the answer
// as "the user changed this", which decides whether release boxes are reset and dependent values
// recalculated.
bool TF_Nota_Entrada_Detalhe_Item_Novo::saiCampoImposto(const QString &coluna)
{
    return m_impostos[coluna].sai(Q_Item_Entrada->FieldByName(coluna).Value());
}

// The situation check's decision on the rate edits: usable or locked, as the check gives it (unset leaves them).
void TF_Nota_Entrada_Detalhe_Item_Novo::aplicaAliquotaUtilizavel(const EstadoControlesImposto &e, std::initializer_list<QWidget *> aliquotas)
{
    // The rate state is optional: an unset one is no decision, which is different from a decision
    // to lock.
    if (!e.aliquotaUtilizavel)
        return;
    for (QWidget *w : aliquotas)
        estado(w, *e.aliquotaUtilizavel ? EstadoCampo::Utilizavel : EstadoCampo::Bloqueado);
}

// --- ICMS -----------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    // An empty code removes the description and stops here, so no rule below has to deal with a
    // missing code.
    const QString cst = situacaoDigitada("CODIGO_SITUACAO_TRIBUTARIA", TabelaSituacao::Icms);
    if (cst.isEmpty()) {
        Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).Clear();
        return;
    }
    // The first argument is true only for an existing item being edited, which lets the rule tell
    // it from one being inserted. A refusal sends the focus back and skips all the steps that
    // follow.
    if (const auto recusa = ValidaTrocaCstMonofasica(Q_Item_Entrada->State() == dataset::dsEdit, m_origemMonofasica, cst)) {
        MessageDlg(*recusa, core::mtInformation, core::mbOK);
        foca(DBEdit_CST);
        return;
    }
    m_tributacaoMonofasica = TributacaoMonofasicaCst(cst);
    // The code in force before this change, taken once so that the comparison and the book
    // observation below use the same value.
    const QString anterior = sit_trib_Old;
    const bool mudou = cst != anterior;
    if (mudou)
        reiniciaCheck(CheckLiberacao::Icms);
    // The transfer CST of a special category releases the tax controls (and leaves the book observation).
    bool habilitaCheck = false;
    // Code 090 in a special category skips the database check of rate and value. With automatic
    // entry tax off the rate and base open for typing, and habilitaCheck then turns the book
    // observation off further down. With it on, the edits stay as they are.
    if (m_categoriaEspecial && cst == QLatin1String("090")) {
        habilitaCheck = !vImpostoEntradaAutomatico;
        if (!vImpostoEntradaAutomatico) {
            estado(DBEdit_AliqICMS, EstadoCampo::Utilizavel);
            estado(DBEdit_BaseICMS, EstadoCampo::Utilizavel);
        }
    } else {
        ValidacaoIcms v;
        v.situacaoTributaria = cst;
        v.aliquota = numero("ICMS");
        v.valor = numero("VALOR_ICMS_NFE");
        v.transferenciaIcms = m_transferenciaIcms;
        v.regimeEspecial = m_regimeEspecial ? 1 : 0;
        v.categoria = QString::number(m_nota.categoria);
        v.check = chkLiberadoICMS->isChecked();
        const EstadoControlesImposto e = ValidaSituacaoTributariaIcms(conexao(), v);
        aplicaAliquotaUtilizavel(e, {DBEdit_AliqICMS});
        // A refused code ends the method before anything is recalculated or described. IVA
        // companies go on, since their ICMS tab is hidden and there would be nowhere to send the
        // user.
        if (!e.resultado && !m_iva) {
            PageControl4->setCurrentWidget(TSICMS);
            foca(DBEdit_CST);
            return;
        }
    }
    HabilitaDesoneracao();
    const db::ResultSet s = conexao().query(QStringLiteral("SELECT DESCRICAO, CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA "
                                                           "WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                            Params{}.set(QStringLiteral("C"), cst, ParamType::String));
    Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).SetValue(s.isEmpty() ? QVariant() : s.value(0, 0));
    // 0 marks a code that the table does not know, unlike the -1 used when the item has no code.
    // The type is stored before the recalculation because CopiaIcmsDestacadoNfe and
    // CalculaDesoneracaoIcms read it.
    m_tipoTributacaoIcms = s.isEmpty() ? 0 : s.value(0, 1).toInt();
    chkImprimeObsLivros->setEnabled(!habilitaCheck);
    observacaoNaTrocaDeSituacao(anterior, cst, !habilitaCheck);
    // Leaving the edit with the same code must not wipe amounts, so the resets depend on a real
    // change. A monophasic code loads its defaults and clears the four release boxes; any other
    // code empties the monophasic columns, so that nothing of the former taxation stays in the
    // item.
    if (mudou) {
        grava("VALOR_ICMS_DESTACADO_NFE", 0);
        if (m_tributacaoMonofasica) {
            CarregaTributacaoMonofasica();
            for (const char *c : {"LIBERA_QBCMONORETEN", "LIBERA_VICMSMONORETEN", "LIBERA_QBCMONORET", "LIBERA_VICMSMONORET"})
                grava(c, 0);
        } else {
            for (const char *c : {"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP",
                                  "VICMSMONODIF"})
                grava(c, 0);
            // The same 9 that CarregaTributacaoMonofasica takes when the item has no reason.
            grava("MOTREDADREM", 9);
        }
    }
    // From here on the order counts: the ICMS value is recalculated first, then the unit value,
    // then the stated ICMS is copied from the new value, and the relief is worked out from the new
    // base.
    FlagsRecalculo f;
    f.atualizaValorImposto = !chkLiberadoICMS->isChecked();
    recalcula(f);
    Valor_Unitario();
    // The stated ICMS: usable for a CST that is not taxed; a taxed CST takes the ICMS value.
    if (!m_tributacaoMonofasica) {
        // Type 1 is taxed and closes the edit, -1 has no code and closes it as well; 0, 2 and
        // above open it. Monophasic codes are left out because HabilitaCamposMonofasico decides
        // about this control for them.
        const bool habilita = m_tipoTributacaoIcms >= 0 && m_tipoTributacaoIcms != 1;
        DBEdit_IcmsDestacado->setEnabled(habilita);
        DBEdit_IcmsDestacado->SetReadOnly(!habilita);
        pinta(DBEdit_IcmsDestacado, habilita ? kCorJanela : kCorInativa);
    }
    CopiaIcmsDestacadoNfe();
    if (mudou && m_nota.liminarExcluirIcmsBasePis) {
        recalculaPisCofins(true);
    }
    // Placed after the recalculation because the relief reads the ICMS base from the item.
    if (mudou)
        CalculaDesoneracaoIcms();
    // Last, so that the labels, the monophasic tab and the control states reflect the new code and
    // the defaults loaded above.
    ExibeTributacaoMonofasica();
}

// Recalculates the item for a new rate. The release box is reset before the flag is read from it,
// so after a real change the flag follows the box as the reset leaves it.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqICMSExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    Valor_Unitario();
    const bool mudou = saiCampoImposto(QStringLiteral("ICMS"));
    aliq_New = numero("ICMS");
    if (mudou)
        reiniciaCheck(CheckLiberacao::Icms);
    // Kept to see whether the recalculation really moved the ICMS value. The stated ICMS and the
    // PIS and COFINS amounts are refreshed only then, so passing through the edit leaves them
    // alone.
    const double valorAntes = numero("VALOR_ICMS_NFE");
    FlagsRecalculo f;
    f.atualizaValorImposto = !chkLiberadoICMS->isChecked();
    recalcula(f);
    // For code 090 in a special category the base and the release box are opened again after the
    // recalculation, and the rate too unless the entry tax is automatic.
    if (m_categoriaEspecial && texto("CODIGO_SITUACAO_TRIBUTARIA") == QLatin1String("090")) {
        if (!vImpostoEntradaAutomatico)
            estado(DBEdit_AliqICMS, EstadoCampo::Utilizavel);
        estado(DBEdit_BaseICMS, EstadoCampo::Utilizavel);
        chkLiberadoICMS->setEnabled(true);
    }
    HabilitaDesoneracao();
    if (numero("VALOR_ICMS_NFE") != valorAntes)
        CopiaIcmsDestacadoNfe();
}

// A new reduction affects base and value together, each unless its release box is ticked. For a
// monophasic code it also feeds the defaults, which are therefore loaded again before the
// monophasic amounts are calculated.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Exit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const bool mudou = saiCampoImposto(QStringLiteral("REDUCAO_ICMS"));
    if (mudou)
        reiniciaCheck(CheckLiberacao::Icms);
    const double valorAntes = numero("VALOR_ICMS_NFE");
    FlagsRecalculo f;
    f.atualizaValorImposto = !chkLiberadoICMS->isChecked();
    f.atualizaBase = !chkLiberadaBaseICMS->isChecked();
    recalcula(f);
    if (mudou) {
        CalculaDesoneracaoIcms();
        if (m_tributacaoMonofasica) {
            CarregaTributacaoMonofasica();
            CalculaTributacaoMonofasica();
        }
    }
    // Compared at the very end, so a change made by the monophasic calculation counts as well as
    // one made by the recalculation.
    if (numero("VALOR_ICMS_NFE") != valorAntes)
        CopiaIcmsDestacadoNfe();
}

// The base has been typed, so the flag for recalculating it stays off and only what follows from
// it is updated. A real change also resets the ICMS, PIS and COFINS release boxes and marks the
// PIS and COFINS bases and values for update.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_BaseICMSExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const bool mudou = saiCampoImposto(QStringLiteral("BASE_CALCULO_ICMS"));
    if (mudou)
        for (CheckLiberacao c : {CheckLiberacao::Icms, CheckLiberacao::Pis, CheckLiberacao::Cofins})
            reiniciaCheck(c);
    const double valorAntes = numero("VALOR_ICMS_NFE");
    FlagsRecalculo f;
    f.atualizaValorImposto = !chkLiberadoICMS->isChecked();
    f.atualizaBasePisCofins = f.atualizaValorPis = f.atualizaValorCofins = mudou;
    recalcula(f);
    if (numero("VALOR_ICMS_NFE") != valorAntes)
        CopiaIcmsDestacadoNfe();
}

// A typed ICMS value is the end of the chain: no ICMS recalculation runs here, and just the
// amounts that depend on the value are brought along.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ValorICMSExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    if (saiCampoImposto(QStringLiteral("VALOR_ICMS_NFE")))
        CopiaIcmsDestacadoNfe();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CopiaIcmsDestacadoNfe()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    if (m_tipoTributacaoIcms == 1 && !m_tributacaoMonofasica)
        grava("VALOR_ICMS_DESTACADO_NFE", numero("VALOR_ICMS_NFE"));
    recalculaPisCofins(m_nota.liminarExcluirIcmsBasePis);
}

// The deferral is not among the remembered columns, so the recalculation runs on each exit.
// Comparing the ICMS value before and after keeps the dependent amounts still when nothing moved.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_DiferimentoExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const double valorAntes = numero("VALOR_ICMS_NFE");
    FlagsRecalculo f;
    f.atualizaValorImposto = !chkLiberadoICMS->isChecked();
    recalcula(f);
    if (numero("VALOR_ICMS_NFE") != valorAntes)
        CopiaIcmsDestacadoNfe();
}

// The stated ICMS enters the PIS and COFINS bases, so a changed amount recalculates these too, not
// just the values.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_IcmsDestacadoExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    if (!saiCampoImposto(QStringLiteral("VALOR_ICMS_DESTACADO_NFE")))
        return;
    recalculaPisCofins(true);
}

// --- ICMS relief ------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqDesoneracaoExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const QString coluna = QStringLiteral("ALIQUOTA_DESONERACAO");
    // Checked before saiCampoImposto, so that the remembered value is still the earlier rate and
    // can be put back. The refused rate is gone from the item when the message appears.
    if (const auto recusa = ValidaAliquotaDesoneracao(numero("ALIQUOTA_DESONERACAO"))) {
        // The rate the relief was computed from comes back.
        Q_Item_Entrada->FieldByName(coluna).SetValue(m_impostos[coluna].old);
        MessageDlg(*recusa, core::mtWarning, core::mbOK);
        foca(DBEdit_AliqDesoneracao);
        return;
    }
    const bool mudou = saiCampoImposto(coluna);
    if (mudou)
        reiniciaCheck(CheckLiberacao::Desoneracao);
    // The general recalculation runs even without a change; the relief itself is worked out again
    // only for a new rate, and after it, so that it reads current amounts.
    FlagsRecalculo f;
    f.atualizaValorDesoneracao = !chkLiberadaValorDesoneracao->isChecked();
    recalcula(f);
    if (mudou)
        CalculaDesoneracaoIcms();
}

// Decides which relief controls are open. The method collects the item's state, lets the rule in
// items/core judge it and applies the answer to the controls. It has no edit-mode test at the top,
// so just the part that writes to the item is guarded.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaDesoneracao()
{
    const ContextoDesoneracao c =
        LeContextoDesoneracao(conexao(), m_nota.codigoEmpresa, texto("CODIGO_SITUACAO_TRIBUTARIA"), m_nota.ufEmpresa, m_nota.categoria);
    EntradaHabilitaDesoneracao e;
    e.monofasico = m_tributacaoMonofasica;
    e.solicitaBoletimOcorrencia = m_nota.solicitaBoletimOcorrencia == 1;
    e.possuiMotivo = !Q_Item_Entrada->FieldByName(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).IsNull();
    e.exigeBeneficio = c.exigeBeneficio;
    e.regimeEspecial = m_regimeEspecial;
    e.caixaMarcada = chkLiberadaValorDesoneracao->isChecked();
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument and hides the function of the namespace. CalculaDesoneracaoIcms and the monophasic
    // methods call their rules in the same way.
    const EstadoDesoneracao r = items::HabilitaDesoneracao(e);
    if (r.mantem)
        return;
    DBEdit_AliqDesoneracao->setEnabled(r.aliquotaHabilitada);
    pinta(DBEdit_AliqDesoneracao, r.aliquotaHabilitada ? kCorJanela : kCorInativa);
    chkLiberadaValorDesoneracao->setEnabled(r.aliquotaHabilitada);
    DBEdit_ValorDesoneracao->setEnabled(r.valorHabilitado);
    pinta(DBEdit_ValorDesoneracao, r.valorHabilitado ? kCorJanela : kCorInativa);
    // When the relief no longer applies, the rate, the value and the release box go to 0 together,
    // so that no amount is left behind in a closed edit.
    if (r.zera && editando()) {
        grava("VALOR_DESONERACAO", 0);
        grava("ALIQUOTA_DESONERACAO", 0);
        grava("LIBERA_VALOR_DESONERACAO1", 0);
    }
}

// Works out the relief from the item and the company's settings, and does what the rule answers.
// Since the rule reads ICMS base and goods value from the item, callers run it after their
// recalculation.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDesoneracaoIcms()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const QString cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    const ContextoDesoneracao c = LeContextoDesoneracao(conexao(), m_nota.codigoEmpresa, cst, m_nota.ufEmpresa, m_nota.categoria);
    const LinhasSituacao s = LeSituacoesItem(conexao(), cst, QString(), QString());
    DesoneracaoIcms e;
    e.metodo = c.metodo;
    e.aliquotaDesoneracao = numero("ALIQUOTA_DESONERACAO");
    e.reducaoIcms = numero("REDUCAO_ICMS");
    e.baseIcms = numero("BASE_CALCULO_ICMS");
    e.valorMercadoria = numero("VALOR_MERCADORIA");
    e.tipoTributacao = m_tipoTributacaoIcms;
    e.diferimento = s.diferimento;
    e.tipoReducao = s.tipoReducao;
    e.possuiResolucao = int(numero("POSSUI_RESOLUCAO_ICMS_SEFAZ"));
    e.possuiSuframa = !m_nota.suframa.trimmed().isEmpty();
    // Valid needs a registration and an expiry date, and the day of expiry still counts. Only the
    // dates are compared: an entry at 15:00 on the 10th is accepted with an expiry on the 10th,
    // which a comparison with the time included could refuse.
    e.suframaValido = e.possuiSuframa && m_nota.dataValidadeSuframa.isValid() && m_nota.dataEntrada.date() <= m_nota.dataValidadeSuframa.date();
    e.orgaoPublico = m_nota.orgaoPublico;
    // Three things must hold together: the code demands a benefit, a relief rate is given, and a
    // benefit exists. A rate of 0 therefore does not count as released.
    e.beneficioLiberado = c.exigeBeneficio && e.aliquotaDesoneracao > 0 && c.possuiBeneficio;
    e.valorAtual = numero("VALOR_DESONERACAO");
    const DesoneracaoResultado r = items::CalculaDesoneracaoIcms(e);
    dataset::DataSet &d = *Q_Item_Entrada;
    // Nenhuma and Recusa leave the stored relief as it is, the second with a message. Limpa
    // removes the reason and the adjustment code along with the amount, since they only explain an
    // existing relief.
    switch (r.acao) {
    case DesoneracaoResultado::Acao::Nenhuma: return;
    case DesoneracaoResultado::Acao::Recusa: MessageDlg(r.mensagem, core::mtWarning, core::mbOK); return;
    case DesoneracaoResultado::Acao::Limpa:
        grava("VALOR_DESONERACAO", 0);
        d.FieldByName(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).Clear();
        d.FieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).Clear();
        return;
    case DesoneracaoResultado::Acao::Calcula:
        grava("VALOR_DESONERACAO", r.valor);
        // A reason of 0 means the rule has none to give, and the one in the item stays.
        if (r.motivo > 0)
            d.FieldByName(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).SetValue(r.motivo);
        // Fills an empty adjustment code only; one already chosen in the item is not replaced.
        if (r.gravaCodigoAjuste && texto("COD_AJUSTE_ICMS_DESONERADO").isEmpty())
            d.FieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).SetValue(c.codigoAjuste);
        return;
    }
}

// --- Monophasic fuel ICMS ----------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::ExibeTributacaoMonofasica()
{
    // Two questions are kept apart here: the product decides whether the tab appears, the
    // situation code decides which captions the ICMS controls carry. An item without a material
    // skips the lookup and hides the tab.
    const bool mostra = !texto("CODIGO_MATERIAL").isEmpty() && ProdutoTributacaoMonofasica(QStringLiteral("P"), sequencialProduto()) == 1;
    PageControl4->setTabVisible(PageControl4->indexOf(TSMONOFASICO), mostra && !m_iva);
    m_tributacaoMonofasica = TributacaoMonofasicaCst(texto("CODIGO_SITUACAO_TRIBUTARIA"));
    AjustaRotulosMonofasico(m_tributacaoMonofasica);
    // For other products the states of the shared ICMS controls are left to the ordinary rules.
    if (mostra)
        HabilitaCamposMonofasico();
}

// Sets the captions in both directions, so that going back to an ordinary code restores the
// percentage wording. A control whose label is not a QLabel keeps its caption.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaRotulosMonofasico(bool ligado)
{
    // A fuel taxed once carries its ICMS per unit: the rate is an amount, the base a quantity.
    const auto rotulo = [](QWidget *campo, const QString &texto) {
        if (auto *l = qobject_cast<QLabel *>(disposicao::rotuloDe(campo)))
            l->setText(texto);
    };
    rotulo(DBEdit_AliqICMS, ligado ? QStringLiteral("Valor ad rem") : QStringLiteral("Alíquota %"));
    rotulo(DBEdit_BaseICMS, ligado ? QStringLiteral("Base ICMS Monofásico") : QStringLiteral("Base Cálculo"));
    rotulo(DBEdit_ValorICMS, ligado ? QStringLiteral("Valor ICMS") : QStringLiteral("Valor Imposto"));
}

// Asks the monophasic rule for a state per group of controls and applies it. The four release
// flags come from the item, not from the boxes, so a handler that has just ticked a box must write
// its column before calling this.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposMonofasico()
{
    EntradaMonofasico e;
    e.cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    e.stMonofasica = STMonofasica(e.cst);
    e.impostoEntradaAutomatico = vImpostoEntradaAutomatico;
    e.solicitaBoletimOcorrencia = m_nota.solicitaBoletimOcorrencia == 1;
    e.liberaQbcMonoReten = numero("LIBERA_QBCMONORETEN") == 1;
    e.liberaVicmsMonoReten = numero("LIBERA_VICMSMONORETEN") == 1;
    e.liberaQbcMonoRet = numero("LIBERA_QBCMONORET") == 1;
    e.liberaVicmsMonoRet = numero("LIBERA_VICMSMONORET") == 1;
    const auto estados = items::HabilitaCamposMonofasico(e);
    using C = ControleMonofasico;
    // One state may serve several controls, such as the two relief edits or each pair of release
    // boxes, which is why this is a list of pairs and not a map.
    const QList<std::pair<C, QWidget *>> controles = {
        {C::Aliquota, DBEdit_AliqICMS},
        {C::Base, DBEdit_BaseICMS},
        {C::CaixaBase, chkLiberadaBaseICMS},
        {C::Reducao, DBEdit16},
        {C::Diferimento, DBEdit_Diferimento},
        {C::Desoneracao, DBEdit_AliqDesoneracao},
        {C::Desoneracao, DBEdit_ValorDesoneracao},
        {C::CaixaDesoneracao, chkLiberadaValorDesoneracao},
        {C::IcmsDestacado, DBEdit_IcmsDestacado},
        {C::CaixasRetencao, chkLiberaQbcMonoReten},
        {C::CaixasRetencao, chkLiberaVicmsMonoReten},
        {C::QbcMonoReten, DBEdit_QbcMonoReten},
        {C::PercentualDestino, DBEdit_PercentualDestino},
        {C::AdRemReten, DBEdit_AdRemReten},
        {C::VicmsMonoReten, DBEdit_VicmsMonoReten},
        {C::MotivoAdRem, DBEdit_MotivoAdRem},
        {C::CaixasRetido, chkLiberaQbcMonoRet},
        {C::CaixasRetido, chkLiberaVicmsMonoRet},
        {C::QbcMonoRet, DBEdit_QbcMonoRet},
        {C::AdRemRet, DBEdit_AdRemRet},
        {C::VicmsMonoRet, DBEdit_VicmsMonoRet},
    };
    // A group the rule does not mention gets Mantem, which leaves its controls untouched.
    for (const auto &[controle, w] : controles)
        aplica(w, estados.value(controle, EstadoMonofasico::Mantem));
    // This box follows the reduction edit. It is handled after the loop because the edit's own
    // state must be final before it is copied.
    if (estados.value(C::CaixaDesoneracao) == EstadoMonofasico::ComoReducao)
        chkLiberadaValorDesoneracao->setEnabled(DBEdit16->isEnabled());
}

// Collects the default values for a monophasic code and writes those the rule returns. It does not
// calculate the amounts; callers that need them call CalculaTributacaoMonofasica afterwards.
void TF_Nota_Entrada_Detalhe_Item_Novo::CarregaTributacaoMonofasica()
{
    const QString cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    PadroesMonofasico p;
    double adRem = 0;
    double indice = 0;
    // Fills both variables by reference, for the material on the entry date. They start at 0.
    BuscaAdRemIcmsCombustivel(adRem, indice, numero("CODIGO_MATERIAL"), m_nota.dataEntrada);
    p.adRem = adRem;
    p.indiceMistura = indice;
    p.reducao = numero("REDUCAO_ICMS");
    p.diferimento = numero("ICMS_DIFERIDO");
    // With automatic entry tax the retained rate already in the item is kept; otherwise the rate
    // just looked up takes its place.
    p.adRemRetido = vImpostoEntradaAutomatico ? numero("ADREMICMSRET") : adRem;
    p.adRemRetencao = numero("ADREMICMSRETEN");
    // The null test comes first so that a missing reason becomes 9, while a stored reason, even 0,
    // is kept.
    p.motivo = Q_Item_Entrada->FieldByName(QStringLiteral("MOTREDADREM")).IsNull() ? 9 : int(numero("MOTREDADREM"));
    p.percentualDestino = numero("PERCENTUAL_DESTINO");
    // A returned sale takes its defaults from the ICMS group of the product sold.
    if (m_nota.solicitaBoletimOcorrencia == 1)
        p = PadroesMonofasicoGrupoIcms(conexao(), texto("CODIGO_MATERIAL"), RegiaoUFCliente(m_nota.codigoCliente), cst);
    // Comes before the edit-mode test, so the tab and its controls are brought up to date even
    // when nothing may be written.
    ExibeTributacaoMonofasica();
    if (!editando())
        return;
    const QMap<QString, double> valores = items::CarregaTributacaoMonofasica(cst, STMonofasica(cst), p);
    // The keys of the map are column names, so only the columns chosen by the rule change. The
    // temporary made by toLatin1() lives until the call ends, which keeps the pointer valid.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        grava(it.key().toLatin1().constData(), it.value());
}

// Recalculates all monophasic amounts of the item. It tests edit mode, a code with monophasic ST
// and a material, but not the invoice's tax lock; the handlers that call it test that lock first.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaTributacaoMonofasica()
{
    const QString cst = texto("CODIGO_SITUACAO_TRIBUTARIA");
    if (!editando() || !STMonofasica(cst) || texto("CODIGO_MATERIAL").isEmpty())
        return;
    ExibeTributacaoMonofasica();
    IcmsMonofasico e;
    e.situacaoTributaria = cst;
    // The quantity is converted from the item's unit to the product's taxable unit, because the
    // tax is an amount per unit. The item's unit is put in upper case for the comparison.
    e.quantidade = QuantidadeUnidadeTributavel(UnidadeTributavelProduto(sequencialProduto()), texto("CODIGO_UNIDADE_MEDIDA").toUpper(),
                                               numero("QUANTIDADE_UND"));
    // For these codes the ICMS column holds an amount per unit, not a percentage.
    e.aliquotaAdRem = numero("ICMS");
    e.percentualIndiceMistura = numero("PERCENTUAL_INDICE_MISTURA");
    e.adRemRetencao = numero("ADREMICMSRETEN");
    e.adRemRetido = numero("ADREMICMSRET");
    e.percentualDiferido = numero("ICMS_DIFERIDO");
    e.percentualDestino = numero("PERCENTUAL_DESTINO");
    e.codigoProdutoAnp = texto("CODIGO_PRODUTO_ANP");
    // The release flags go in together with the current amounts, so that the rule has the user's
    // own figures at hand for whatever is released.
    e.liberaBase = chkLiberadaBaseICMS->isChecked();
    e.liberaValor = chkLiberadoICMS->isChecked();
    e.liberaQbcMonoReten = numero("LIBERA_QBCMONORETEN") == 1;
    e.liberaVicmsMonoReten = numero("LIBERA_VICMSMONORETEN") == 1;
    e.liberaQbcMonoRet = numero("LIBERA_QBCMONORET") == 1;
    e.liberaVicmsMonoRet = numero("LIBERA_VICMSMONORET") == 1;
    e.base = numero("BASE_CALCULO_ICMS");
    e.valorIcms = numero("VALOR_ICMS_NFE");
    e.qbcMonoReten = numero("QBCMONORETEN");
    e.vicmsMonoReten = numero("VICMSMONORETEN");
    e.qbcMonoRet = numero("QBCMONORET");
    e.vicmsMonoRet = numero("VICMSMONORET");
    e.vicmsMonoOp = numero("VICMSMONOOP");
    e.vicmsMonoDif = numero("VICMSMONODIF");
    const IcmsMonofasicoResultado r = CalculaIcmsMonofasico(e);
    // All results are written back in one go, released or not. The base for the rate differential
    // and the stated ICMS come from the same calculation, so they cannot drift apart from the
    // other amounts.
    grava("BASE_CALCULO_ICMS", r.base);
    grava("VALOR_ICMS_NFE", r.valorIcms);
    grava("QBCMONORETEN", r.qbcMonoReten);
    grava("VICMSMONORETEN", r.vicmsMonoReten);
    grava("QBCMONORET", r.qbcMonoRet);
    grava("VICMSMONORET", r.vicmsMonoRet);
    grava("VICMSMONOOP", r.vicmsMonoOp);
    grava("VICMSMONODIF", r.vicmsMonoDif);
    grava("BASE_DIFERENCIAL_ALIQUOTA", r.baseDiferencialAliquota);
    grava("VALOR_ICMS_DESTACADO_NFE", r.valorIcmsDestacado);
}

// Handles every edit of the monophasic tab that is remembered on entering. The change test stands
// first in the condition, so it also runs for the two value columns; those then stop, because a
// typed tax amount is not to be calculated over.
void TF_Nota_Entrada_Detalhe_Item_Novo::SaiCampoMonofasico(const QString &coluna)
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    if (!saiCampoImposto(coluna) || coluna == QLatin1String("VICMSMONORETEN") || coluna == QLatin1String("VICMSMONORET"))
        return;
    // The destination percentage is an input of the defaults, so they are loaded again before the
    // calculation uses them.
    if (coluna == QLatin1String("PERCENTUAL_DESTINO"))
        CarregaTributacaoMonofasica();
    CalculaTributacaoMonofasica();
}

// Ticking a box hands its amount to the user, unticking gives it back to the calculation. The
// column is written first because both HabilitaCamposMonofasico and CalculaTributacaoMonofasica
// read the flags from the item.
void TF_Nota_Entrada_Detalhe_Item_Novo::chkMonofasicoClick(ui::DBCheckBox *sender)
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    Q_Item_Entrada->FieldByName(sender->Field()->FieldName()).SetValue(sender->isChecked() ? 1 : 0);
    if (texto("CODIGO_SITUACAO_TRIBUTARIA").isEmpty())
        return;
    HabilitaCamposMonofasico();
    // The last branch has no test and takes the fourth box, chkLiberaVicmsMonoRet. Another box
    // connected to this handler would need a branch before it.
    ui::DBEdit *guardado = sender == chkLiberaQbcMonoReten     ? DBEdit_QbcMonoReten
                           : sender == chkLiberaVicmsMonoReten ? DBEdit_VicmsMonoReten
                           : sender == chkLiberaQbcMonoRet     ? DBEdit_QbcMonoRet
                                                               : DBEdit_VicmsMonoRet;
    guardado->SetReadOnly(!sender->isChecked());
    if (sender->isChecked())
        foca(guardado);
    // Run for both directions: after unticking, the typed amount is replaced by the calculated one
    // where the rule says so.
    CalculaTributacaoMonofasica();
}

// --- ICMS ST ------------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::SaiValorIcmsSt()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    // The rule receives the format, the retained value and the current one, and its answer is
    // stored even if nothing changed. The totals follow because they must be formed with the ST
    // value just written.
    grava("VALOR_ICMS_ST", ValorIcmsStAposSaida(int(numero("FORMATO_ICMS_ST_RETIDO")), numero("VALOR_ICMS_ST_RETIDO"), numero("VALOR_ICMS_ST")));
    Valor_Total();
    Valor_Unitario();
}

// --- IPI, PIS/COFINS and ISS ----------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::SaiCampoImpostoAba(CampoImposto campo)
{
    // Common exit of the IPI, PIS, COFINS and ISS edits. The rule says which release boxes to
    // reset, which parts to recalculate and whether the unit value is affected; this method
    // carries that out in that order.
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const bool mudou = saiCampoImposto(colunaImposto(campo));
    // The values are matched by position, IPI, PIS, COFINS, ISS, so the order must follow the
    // struct. The boxes are read here, before any of them is reset below.
    const CaixasImposto caixas{chkLiberadoIPI->isChecked(), chkLiberadoPIS->isChecked(), chkLiberadoCOFINS->isChecked(), chkLiberadoISS->isChecked()};
    const SaidaCampoImposto r = SaiCampoImposto(campo, mudou, caixas);
    if (r.reinicia.ipi)
        reiniciaCheck(CheckLiberacao::Ipi);
    if (r.reinicia.pis)
        reiniciaCheck(CheckLiberacao::Pis);
    if (r.reinicia.cofins)
        reiniciaCheck(CheckLiberacao::Cofins);
    if (r.reinicia.iss)
        reiniciaCheck(CheckLiberacao::Iss);
    recalcula(r.flags);
    if (r.valorUnitario)
        Valor_Unitario();
}

// Follows the pattern of DBEdit_CSTExit for IPI: read the code, check it, describe it,
// recalculate. A refusal leaves before the description changes, so code and description may differ
// until the user corrects the code.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTIPIExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const QString cst = situacaoDigitada("SITUACAO_TRIBUTARIA_IPI", TabelaSituacao::Ipi);
    if (cst.isEmpty()) {
        Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_IPI")).Clear();
        return;
    }
    const bool mudou = cst != sitTribIPIOld;
    if (mudou)
        reiniciaCheck(CheckLiberacao::Ipi);
    ValidacaoIpi v;
    v.situacaoTributaria = cst;
    v.aliquota = numero("IPI");
    v.valor = numero("VALOR_IPI_NFE");
    v.check = chkLiberadoIPI->isChecked();
    const EstadoControlesImposto e = ValidaSituacaoTributariaIpi(conexao(), v);
    aplicaAliquotaUtilizavel(e, {DBEdit_AliqIPI});
    if (!e.resultado && !m_iva) {
        PageControl4->setCurrentWidget(TSIPI);
        foca(DBEdit_CSTIPI);
        return;
    }
    Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_IPI"))
        .SetValue(conexao().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :C"),
                                   Params{}.set(QStringLiteral("C"), cst, ParamType::String)));
    FlagsRecalculo f;
    // The base is renewed only for a different code, so a base typed earlier survives a mere pass
    // through the edit. The value is renewed whenever it is not released.
    f.atualizaBaseIpi = mudou;
    f.atualizaValorIpi = !chkLiberadoIPI->isChecked();
    recalcula(f);
}

// One situation code serves PIS and COFINS, so a change resets both release boxes and both rates
// are checked and locked together.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTPISExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const QString cst = situacaoDigitada("SITUACAO_TRIBUTARIA_PIS", TabelaSituacao::PisCofins);
    if (cst.isEmpty()) {
        Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS")).Clear();
        return;
    }
    const bool mudou = cst != sit_trib_pis_cofins_old;
    if (mudou) {
        reiniciaCheck(CheckLiberacao::Pis);
        reiniciaCheck(CheckLiberacao::Cofins);
    }
    ValidacaoPisCofins v;
    v.situacaoTributaria = cst;
    v.aliquotaPis = numero("ALIQUOTA_PERCENTUAL_PIS");
    v.valorPis = numero("VALOR_PIS_NFE");
    v.aliquotaCofins = numero("ALIQUOTA_PERCENTUAL_COFINS");
    v.valorCofins = numero("VALOR_COFINS_NFE");
    v.checkPis = chkLiberadoPIS->isChecked();
    v.checkCofins = chkLiberadoCOFINS->isChecked();
    const EstadoControlesImposto e = ValidaSituacaoTributariaPisCofins(conexao(), v);
    aplicaAliquotaUtilizavel(e, {DBEdit_AliqPIS, DBEdit_AliqCOFINS});
    if (!e.resultado && !m_iva) {
        PageControl4->setCurrentWidget(TSPISCOFINS);
        foca(DBEdit_CSTPIS);
        return;
    }
    // The description is limited to entry operations, 'E'. A code without such a row gives a null
    // value, which empties the description.
    Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS"))
        .SetValue(conexao().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                                  "WHERE CODIGO_SITUACAO_PIS_COFINS = :C AND OPERACAO = 'E'"),
                                   Params{}.set(QStringLiteral("C"), cst, ParamType::String)));
    // The company's settings for this code take over the credit boxes, the base exceptions and the
    // default rates. Without settings all of these stay as they are in the item.
    if (const auto s = LeSituacaoPisCofinsEmpresa(conexao(), cst, m_nota.codigoEmpresa)) {
        const QString marca = s->creditaPisCofins() ? QStringLiteral("1") : QStringLiteral("0");
        for (ui::DBCheckBox *c : {cbCreditaPIS, cbCreditaCOFINS}) {
            // Compared before the field is written, because the box is bound to that field and may
            // follow it. The unit value is then recalculated only when the credit really changed.
            const bool mudaEstado = c->isChecked() != s->creditaPisCofins();
            Q_Item_Entrada->FieldByName(c->Field()->FieldName()).SetValue(marca);
            c->setEnabled(false);
            if (mudaEstado)
                Valor_Unitario();
        }
        // These columns say how the bases are formed, so they are written before the recalculation
        // at the end.
        grava("POSSUI_EXCECAO_BASE_PIS_COFINS", s->possuiExcecaoBase);
        grava("DEDUZ_ICMS_BASE_PIS", s->deduzIcmsPis);
        grava("DEDUZ_ICMS_BASE_COFINS", s->deduzIcmsCofins);
        grava("DEDUZ_FECP_BASE_PIS", s->deduzFecpPis);
        grava("DEDUZ_FECP_BASE_COFINS", s->deduzFecpCofins);
        // The default rates replace the item's rates for a new code only; otherwise a rate typed
        // by the user would be lost each time the focus passes through the code.
        if (mudou) {
            grava("ALIQUOTA_PERCENTUAL_PIS", s->aliquotaPisPadrao);
            grava("ALIQUOTA_PERCENTUAL_COFINS", s->aliquotaCofinsPadrao);
        }
    }
    FlagsRecalculo f;
    f.atualizaBasePisCofins = mudou;
    f.atualizaValorPis = !chkLiberadoPIS->isChecked();
    f.atualizaValorCofins = !chkLiberadoCOFINS->isChecked();
    recalcula(f);
}

// --- IVA ------------------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_RubroExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    // The IVA category lives in the same column as the ICMS situation code and is described from
    // the same table. Here an empty one brings the focus back to the edit.
    const QString rubro = texto("CODIGO_SITUACAO_TRIBUTARIA");
    if (rubro.isEmpty()) {
        Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).Clear();
        foca(DBEdit_Rubro);
        return;
    }
    Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"))
        .SetValue(conexao().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                   Params{}.set(QStringLiteral("C"), rubro, ParamType::String)));
    const bool mudou = rubro != sit_trib_Old;
    // The book observation is available exactly when the rate edit is closed, and the same
    // condition is passed on to the handling of the observation.
    chkImprimeObsLivros->setEnabled(!DBEdit_AliqIVA->isEnabled());
    observacaoNaTrocaDeSituacao(sit_trib_Old, rubro, !DBEdit_AliqIVA->isEnabled());
    FlagsRecalculo f;
    // Base and value are recalculated for a new category, and also whenever the Inciso edit is
    // open on the visible page.
    f.atualizaBase = f.atualizaValorImposto = mudou || podeFocar(DBEdit_Inciso);
    recalcula(f);
    Valor_Unitario();
}

// The new rate is stored in aliq_New on every exit, but base and value are renewed only if the
// rate changed.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqIVAExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    Valor_Unitario();
    const bool mudou = saiCampoImposto(QStringLiteral("ICMS"));
    aliq_New = numero("ICMS");
    FlagsRecalculo f;
    f.atualizaBase = f.atualizaValorImposto = mudou;
    recalcula(f);
}

// A typed base recalculates the value and keeps itself. The mark for manual taxation is set after
// a real change, so entering and leaving the edit does not flag the item.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_BaseIVAExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const bool mudou = saiCampoImposto(QStringLiteral("BASE_CALCULO_ICMS"));
    FlagsRecalculo f;
    f.atualizaValorImposto = mudou;
    recalcula(f);
    if (mudou)
        grava("TRIBUTACAO_ALTERADA_MANUAL", 1);
}

// A typed IVA value recalculates nothing; it only leaves the mark that the taxation was altered by
// hand.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ValorIVAExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    if (saiCampoImposto(QStringLiteral("VALOR_ICMS_NFE")))
        grava("TRIBUTACAO_ALTERADA_MANUAL", 1);
}

// --- DIFAL ----------------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::SaiAliquotaDifal(const QString &coluna)
{
    // The comparison stands last in the condition, so it is not made when the item cannot be
    // changed.
    if (!editando() || !ImpostosAlteraveisNaNota() || !saiCampoImposto(coluna))
        return;
    // The rate differential is brought up to date before the DIFAL is recalculated, because both
    // start from the rate just typed.
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

// Calculates the DIFAL split from the rates on the tab and the item's base and goods value. It
// runs on the button only; editing one of the tab's rates does not start it.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_CalcularDifalClick()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const QString forma = formaCalculoDifal();
    DifalPartilha e;
    e.forma = forma;
    e.aliquotaDestino = numero("DIFAL_ALIQUOTA_ICMS_DESTINO");
    e.aliquotaInterestadual = numero("DIFAL_ALIQUOTA_INTERESTADUAL");
    e.percentualPartilha = numero("DIFAL_PERCENTUAL_PARTILHA");
    e.percentualPobreza = numero("DIFAL_PERCENTUAL_POBREZA");
    e.aliquotaReducaoDestino = numero("DIFAL_ALIQUOTA_REDUCAO_DESTINO");
    e.baseIcms = numero("BASE_CALCULO_ICMS");
    e.valorMercadoria = numero("VALOR_MERCADORIA");
    const DifalPartilhaResultado r = CalculaDifalPartilha(conexao(), e);
    // Both percentages are written whatever the outcome, so the tab shows the ones the rule used.
    // The amounts change only if the rule allows it, and keep their former values otherwise.
    grava("DIFAL_PERCENTUAL_PARTILHA", r.percentualPartilha);
    grava("DIFAL_PERCENTUAL_POBREZA", r.percentualPobreza);
    if (r.alteraValores) {
        grava("DIFAL_BASE_ICMS_DESTINO", r.baseDestino);
        grava("DIFAL_VALOR_ICMS_INICIO", r.valorInicio);
        grava("DIFAL_VALOR_ICMS_DESTINO", r.valorDestino);
        grava("DIFAL_VALOR_COMBATE_POBREZA", r.valorCombatePobreza);
    }
    if (!r.aviso.isEmpty()) {
        MessageDlg(r.aviso, core::mtWarning, core::mbOK);
        // The negated form also catches a value that is not a number. The focus goes to the
        // destination rate only when that rate is the missing piece.
        if (!(e.aliquotaDestino > 0))
            foca(DBEdit_DifalAliqDestino);
    }
    // The same condition as on leaving the poverty-fund value, since the button may have changed
    // that value as well.
    if (m_nota.liminarExcluirIcmsBasePis && numero("VALOR_ICMS_DESTACADO_NFE") > 0) {
        recalculaPisCofins(true);
    }
}

// --- Social-security retention ----------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::chkPrevPossuiClick()
{
    if (!editando())
        return;
    if (!ImpostosAlteraveisNaNota()) {
        // Refused silently: the box shows what the item holds.
        chkPrevPossui->setChecked(numero("PREV_POSSUI_CONTRIBUICAO") == 1);
        return;
    }
    // The box has already taken its new state when this runs, so it is the source, and the item
    // follows.
    const bool on = chkPrevPossui->isChecked();
    Q_Item_Entrada->FieldByName(QStringLiteral("PREV_POSSUI_CONTRIBUICAO")).SetValue(on ? 1 : 0);
    HabilitaRetencaoPrevidencia(on);
    // Proposes a base only when there is none, so switching the retention off and on again keeps a
    // base typed before.
    if (on && numero("PREV_BASE_CALCULO") == 0)
        grava("PREV_BASE_CALCULO", BasePrevidenciaProposta(numero("VALOR_MERCADORIA"), numero("DESPESAS_ACESSORIAS"), numero("DESCONTO_NOTA"),
                                                           ckNaoConsideraDesconto->isChecked()));
    chkLiberaRetencaoPrincipal->setEnabled(on);
    chkLiberaRetencaoAdicional->setEnabled(on);
}

// Opens or closes everything on the social-security tab and its two pages. It treats all controls
// alike, including the two retention amounts, whose own rule is applied by chkLiberaRetencaoClick.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaRetencaoPrevidencia(bool on)
{
    // These may be typed into as soon as the retention is on. The remaining edits are enabled too,
    // but keep their own read-only state: the rates follow the tax type, and the totals are
    // results.
    const QList<QWidget *> abertos = {DBEdit_TipoImposto, DBEdit_TipoServico, DBEdit_PrevBase, DBEdit_PrevSubcontratado, DBEdit_PrevBase15,
                                      DBEdit_PrevBase20, DBEdit_PrevBase25, B_DetalhesPrincipal, B_DetalhesAdicional};
    QList<QWidget *> controles;
    // Only direct children are taken, page by page, which leaves out the inner parts of composite
    // controls.
    for (QWidget *pai : {TSPREVIDENCIA, tsRetencaoPrincipal, tsRetencaoAdicional})
        controles += pai->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : controles) {
        // The box must stay usable, or the retention could not be switched on again. The tab
        // widget is skipped because disabling it would disable both pages with it and stop the
        // user from changing between them.
        if (w == chkPrevPossui || w == pcRetencao)
            continue;
        w->setEnabled(on);
        if (abertos.contains(w)) {
            if (auto *e = qobject_cast<ui::DBEdit *>(w)) {
                e->SetReadOnly(!on);
                pinta(e, on ? kCorJanela : kCorFace);
            }
        }
    }
}

// Looks up the tax type and takes its description, rates and rate rule into the item. An unknown
// code clears the description, warns and returns; the code typed and the rates of the former type
// stay until it is corrected.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoImpostoExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    dataset::Field &descricao = Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_TIPO_IMPOSTO"));
    if (texto("CODIGO_TIPO_IMPOSTO").isEmpty()) {
        descricao.Clear();
        return;
    }
    // The entry category takes part in the search, so a code may be found for one category and not
    // for another.
    const auto tipo = BuscaTipoImpostoRetencao(conexao(), m_nota.categoria, numero("CODIGO_TIPO_IMPOSTO"));
    if (!tipo) {
        descricao.Clear();
        MessageDlg(AvisoTipoImpostoNaoEncontrado(), core::mtWarning, core::mbOK);
        foca(DBEdit_TipoImposto);
        return;
    }
    descricao.SetValue(tipo->descricao);
    // The main rate depends on whether the company pays its contribution on gross revenue. The
    // three additional rates do not.
    grava("PREV_ALIQUOTA", tipo->aliquotaProposta(m_nota.previdenciaSobreReceitaBruta == 1));
    grava("PREV_ALIQUOTA_15_ANOS", tipo->aliquota15);
    grava("PREV_ALIQUOTA_20_ANOS", tipo->aliquota20);
    grava("PREV_ALIQUOTA_25_ANOS", tipo->aliquota25);
    // Empty amounts become 0 so that the item is stored with figures; amounts already there,
    // including a typed 0, are not touched.
    for (const char *c : {"PREV_BASE_CALCULO", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS", "PREV_BASE_20_ANOS", "PREV_BASE_25_ANOS",
                          "PREV_RETENCAO_ADICIONAL"})
        if (Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).IsNull())
            grava(c, 0);
    CalculaRetencaoPrevidencia();
    // Stored in the item so that mostraAbasImposto can open or close the rates in the same way the
    // next time the item is shown.
    Q_Item_Entrada->FieldByName(QStringLiteral("PERMITIR_ALIQUOTAS_DIVERSAS")).SetValue(tipo->aliquotasDiversas ? 1 : 0);
    for (ui::DBEdit *e : {DBEdit_PrevAliquota, DBEdit_PrevAliquota15, DBEdit_PrevAliquota20, DBEdit_PrevAliquota25}) {
        e->SetReadOnly(!tipo->aliquotasDiversas);
        pinta(e, tipo->aliquotasDiversas ? kCorJanela : kCorFace);
    }
}

// The service code is text, so it is looked up as typed, with no conversion to a number. An
// unknown one loses its description and brings the focus back, as with the tax type.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoServicoExit()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    dataset::Field &descricao = Q_Item_Entrada->FieldByName(QStringLiteral("DESCRICAO_TIPO_SERVICO"));
    const QString codigo = texto("CODIGO_TIPO_SERVICO");
    if (codigo.isEmpty()) {
        descricao.Clear();
        return;
    }
    const auto servico = BuscaTipoServico(conexao(), codigo);
    if (!servico) {
        descricao.Clear();
        MessageDlg(AvisoTipoServicoNaoEncontrado(), core::mtWarning, core::mbOK);
        foca(DBEdit_TipoServico);
        return;
    }
    descricao.SetValue(*servico);
}

// Shared exit of the bases, the rates and the subcontracted amount. Nothing is remembered for
// these edits, so each exit calculates again.
void TF_Nota_Entrada_Detalhe_Item_Novo::SaiCampoRetencao()
{
    if (editando() && ImpostosAlteraveisNaNota())
        CalculaRetencaoPrevidencia();
}

// Has the database connection's rule calculate the retentions from the four pairs of base and
// rate, merges them with the item and writes amounts and totals. Outside edit mode it stops after
// the calculation and leaves the item unchanged.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaRetencaoPrevidencia()
{
    BasesRetencao b;
    b.base = numero("PREV_BASE_CALCULO");
    b.aliquota = numero("PREV_ALIQUOTA");
    b.base15 = numero("PREV_BASE_15_ANOS");
    b.aliquota15 = numero("PREV_ALIQUOTA_15_ANOS");
    b.base20 = numero("PREV_BASE_20_ANOS");
    b.aliquota20 = numero("PREV_ALIQUOTA_20_ANOS");
    b.base25 = numero("PREV_BASE_25_ANOS");
    b.aliquota25 = numero("PREV_ALIQUOTA_25_ANOS");
    const RetencaoCalculada calculada = CalculaRetencaoBanco(conexao(), b);
    if (!editando())
        return;
    RetencaoItem item;
    // The order is fixed: main retention, subcontracted, main processes, additional retention,
    // additional processes. TotalizaRetencaoPrevidencia passes the same five in the same order.
    item.valores = {numero("PREV_RETENCAO_PRINCIPAL"), numero("PREV_RETENCAO_SUBCONTRATADO"), numero("PREV_VALOR_PROCESSO_PRINCIPAL"),
                    numero("PREV_RETENCAO_ADICIONAL"), numero("PREV_VALOR_PROCESSO_ADICIONAL")};
    // A ticked box marks the retention as released, so AplicaRetencaoCalculada can tell the user's
    // amount from one to be taken from the calculation.
    item.liberaPrincipal = chkLiberaRetencaoPrincipal->isChecked();
    item.liberaAdicional = chkLiberaRetencaoAdicional->isChecked();
    const RetencaoResultado r = AplicaRetencaoCalculada(item, calculada);
    grava("PREV_RETENCAO_PRINCIPAL", r.retencaoPrincipal);
    grava("PREV_RETENCAO_ADICIONAL", r.retencaoAdicional);
    grava("PREV_TOTAL_PRINCIPAL", r.totais.totalPrincipal);
    grava("PREV_TOTAL_ADICIONAL", r.totais.totalAdicional);
    grava("PREV_TOTAL_GERAL", r.totais.totalGeral);
}

// Forms the totals from the amounts in the item as they stand, without calculating a retention.
// Callers test edit mode and the tax lock beforehand.
void TF_Nota_Entrada_Detalhe_Item_Novo::TotalizaRetencaoPrevidencia()
{
    const TotaisPrevidencia t =
        CalculaTotaisPrevidencia({numero("PREV_RETENCAO_PRINCIPAL"), numero("PREV_RETENCAO_SUBCONTRATADO"), numero("PREV_VALOR_PROCESSO_PRINCIPAL"),
                                  numero("PREV_RETENCAO_ADICIONAL"), numero("PREV_VALOR_PROCESSO_ADICIONAL")});
    grava("PREV_TOTAL_PRINCIPAL", t.totalPrincipal);
    grava("PREV_TOTAL_ADICIONAL", t.totalAdicional);
    grava("PREV_TOTAL_GERAL", t.totalGeral);
}

// Used in two ways: as the click handler, and from mostraAbasImposto to bring the edit in line
// with its box. The first part only changes the edit's look and access and serves both.
void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoClick(ui::DBCheckBox *sender)
{
    ui::DBEdit *e = sender == chkLiberaRetencaoPrincipal ? DBEdit_PrevRetencaoPrincipal : DBEdit_PrevRetencaoAdicional;
    const bool marcado = sender->isChecked();
    e->setEnabled(marcado);
    e->SetReadOnly(!marcado);
    pinta(e, marcado ? kCorLiberado : kCorFace, marcado ? QColor(Qt::black) : kCinza);
    // While the window is not yet visible the call comes from preparing the tab, so the item must
    // not be written.
    if (!isVisible() || !editando() || !ImpostosAlteraveisNaNota())
        return;
    Q_Item_Entrada->FieldByName(sender->Field()->FieldName()).SetValue(marcado ? 1 : 0);
    // Taking the release back replaces the typed amount with the calculated one. Ticking the box
    // needs no calculation, because the amount on show is the one the user starts from.
    if (!marcado)
        CalculaRetencaoPrevidencia();
}

// Opens the list of processes for the main or the additional retention and brings its total into
// the item. Nothing happens unless the item has a retention and may be changed.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreProcessosRetencao(bool adicional)
{
    if (!editando() || !ImpostosAlteraveisNaNota() || numero("PREV_POSSUI_CONTRIBUICAO") != 1)
        return;
    // The processes refer to the stored item: it is saved first and comes back in edit mode, also when the
    // save fails.
    try {
        // The totals are brought up to date first, so that the item is saved with them.
        Valor_Total();
        Valor_Unitario();
        Grava();
    } catch (...) {
        if (!editando())
            Q_Item_Entrada->Edit();
        throw;
    }
    // Saving may end the edit mode, which the writes after the dialog need.
    if (!editando())
        Q_Item_Entrada->Edit();
    const QString tipo = TipoProcessoRetencao(adicional);
    // Read after the save, since a new item has no key before it.
    const double item = numero("SEQUENCIAL_ITEM_ENTRADA");
    double total = 0;
    // A function set in this member takes the place of the dialog and must return the same total.
    if (AbreProcessosRetencaoDialogo) {
        total = AbreProcessosRetencaoDialogo(m_nota.codigoEmpresa, tipo, item);
    } else {
        TF_Nota_Entrada_Detalhe_Item_Processos dialogo(this, m_nota.codigoEmpresa, tipo, item);
        dialogo.exec();
        total = dialogo.valorTotalDosProcessos();
    }
    // The total replaces the former amount and is not added to it, so opening the dialog twice
    // does not count a process twice. The retention is then calculated again because its totals
    // include this amount.
    grava(adicional ? "PREV_VALOR_PROCESSO_ADICIONAL" : "PREV_VALOR_PROCESSO_PRINCIPAL", total);
    CalculaRetencaoPrevidencia();
}

} // namespace korva::items
