/*
 * Builds and runs the detail window for one item of an entry invoice: data-bound edits over the
 * items dataset, tax tabs above and distribution, lot, asset and import tabs below. FormCreate
 * lays out the controls and hooks up their handlers once; FormShow then sets what is open, locked
 * or visible from the invoice data in m_nota, the invoice category and the dataset state. Leaving
 * the material, supplier code, warehouse or CFOP edit looks the code up and fills dependent fields
 * of the item row. Those paths, the credit boxes and the save meet in Valor_Unitario, which
 * recomputes the unit cost. Q_Item_Entrada and m_nota must be in place before FormShow, and
 * methods that write to the row generally return early unless it is in edit or insert state.
 */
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
#include <utility>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::items {

// Points to the first window created while the pointer was empty, not to the latest one.
// FormCreate fills it and the destructor empties it, so it can be null while a second window is
// still alive; test it before use.
TF_Nota_Entrada_Detalhe_Item_Novo *F_Nota_Entrada_Detalhe_Item_Novo = nullptr;

using core::MessageDlg;
using db::Params;
using db::ParamType;

namespace {

using namespace cores;

} // namespace


// Construction takes two steps: the constructor only stores the database and names the window, and
// FormCreate builds the controls. Build the window through this function, because an object made
// with the constructor alone has none of the edits that the other methods dereference.
TF_Nota_Entrada_Detalhe_Item_Novo *TF_Nota_Entrada_Detalhe_Item_Novo::create(QWidget *owner, db::Database *database)
{
    auto *w = new TF_Nota_Entrada_Detalhe_Item_Novo(owner, database);
    w->FormCreate();
    return w;
}

TF_Nota_Entrada_Detalhe_Item_Novo::TF_Nota_Entrada_Detalhe_Item_Novo(QWidget *owner, db::Database *database)
    : TF_DetailGrid2(owner), m_database(database)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"));
}

// Clears the global pointer only when it refers to this window. A second window closing must not
// wipe out the pointer to the first one.
TF_Nota_Entrada_Detalhe_Item_Novo::~TF_Nota_Entrada_Detalhe_Item_Novo()
{
    if (F_Nota_Entrada_Detalhe_Item_Novo == this)
        F_Nota_Entrada_Detalhe_Item_Novo = nullptr;
}

// Creates an edit bound to one column of the item and, when the parent has a form layout, appends
// it as a new row, so the order of the calls is the order of the rows. The caption comes from
// disposicao::legenda; with no caption there, the column name is shown. A parent without a form
// layout gets the edit with no row, and the caller has to place it.
ui::DBEdit *TF_Nota_Entrada_Detalhe_Item_Novo::edit(QWidget *parent, const char *name, const char *field)
{
    auto *e = forms::control<ui::DBEdit>(parent, name, ui::ControlKind::None);
    e->SetDataSource(DS_Item_Entrada);
    e->SetDataField(QString::fromLatin1(field));
    // qobject_cast gives null both for a parent without a layout and for a layout of another kind,
    // so one test covers both cases.
    if (auto *f = qobject_cast<QFormLayout *>(parent->layout())) {
        const QString legenda = disposicao::legenda(e->objectName(), e->DataField());
        f->addRow(legenda.isEmpty() ? QString::fromLatin1(field) : legenda, e);
    }
    return e;
}

// Adds a page to the upper tab control, the one for taxes. PageControl4 must already exist.
QWidget *TF_Nota_Entrada_Detalhe_Item_Novo::aba(const char *nome, const QString &caption)
{
    return paginaDeAbas(PageControl4, nome, caption);
}

// Same as aba, but for the lower tab control PageControl1, which FormCreate creates before the
// montaAba calls.
QWidget *TF_Nota_Entrada_Detalhe_Item_Novo::abaInferior(const char *nome, const QString &caption)
{
    return paginaDeAbas(PageControl1, nome, caption);
}

// Creates a check box bound to one column of the item. Unlike edit, the row gets no separate
// label, because the box carries its own text.
ui::DBCheckBox *TF_Nota_Entrada_Detalhe_Item_Novo::caixa(QWidget *parent, const char *name, const char *field, const QString &caption)
{
    auto *c = forms::control<ui::DBCheckBox>(parent, name, ui::ControlKind::None);
    c->SetDataSource(DS_Item_Entrada);
    c->SetDataField(QString::fromLatin1(field));
    // A box without a caption of its own releases the value beside it.
    c->setText(caption.isEmpty() ? QStringLiteral("Alterar") : caption);
    if (auto *f = qobject_cast<QFormLayout *>(parent->layout()))
        f->addRow(c);
    return c;
}

// Runs once per window, from create. The order matters: each group gets its form layout before
// edits are added to it, the tab controls exist before their pages, and the signal and pairing
// blocks come after the controls they name. No item is loaded at this point, so nothing here may
// read the dataset; the handlers read it later, when they fire.
void TF_Nota_Entrada_Detalhe_Item_Novo::FormCreate()
{
    setWindowTitle(QStringLiteral("Detalhes Item Entrada"));
    resize(1180, 742);
    // The controls are bound now; abre hands the data source the items dataset.
    DS_Item_Entrada = new dataset::DataSource(nullptr, this);

    // The upper area and the lower tabs scroll together where the screen is shorter than the window.
    auto *clientLayout = new QVBoxLayout(Client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    auto *rolagem = new QScrollArea(Client);
    rolagem->setObjectName(QStringLiteral("sbItem"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    clientLayout->addWidget(rolagem);
    // Everything below is parented to this body widget rather than to Client, so that the scroll
    // area can move it as one piece.
    auto *corpo = new QWidget(rolagem);
    corpo->setObjectName(QStringLiteral("pnlCorpo"));
    rolagem->setWidget(corpo);
    auto *client = new QVBoxLayout(corpo);
    client->setContentsMargins(4, 4, 4, 4);
    client->setSpacing(4);
    Panel1 = new QWidget(corpo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *superior = new QVBoxLayout(Panel1);
    superior->setContentsMargins(0, 0, 0, 0);
    superior->setSpacing(4);
    client->addWidget(Panel1);

    pnlCodigo = new QGroupBox(QStringLiteral("Produto"), Panel1);
    pnlCodigo->setObjectName(QStringLiteral("pnlCodigo"));
    // The layout has to be set before the first edit call for this group, since edit and caixa add
    // a row only when they find a form layout on the parent.
    pnlCodigo->setLayout(new QFormLayout);
    superior->addWidget(pnlCodigo);
    DBEdit1 = edit(pnlCodigo, "DBEdit1", "CODIGO_MATERIAL");
    b_fornecedor = forms::control<QToolButton>(pnlCodigo, "b_fornecedor", ui::ControlKind::TSpeedButton);
    b_fornecedor->setToolTip(QStringLiteral("Pesquisar material (F3)"));
    DBEdit1->SetLookupButton(b_fornecedor);
    DBEdit2 = edit(pnlCodigo, "DBEdit2", "NOME_MATERIAL");
    // The name is not typed: DBEdit1Exit and Edit1Exit write it after finding the material.
    DBEdit2->SetReadOnly(true);
    // A plain line edit, not bound to the item: it takes the supplier's code for the material.
    // Edit1Exit looks that code up and only then stores it in CODIGO_MATERIAL_FORNECEDOR.
    Edit1 = forms::control<QLineEdit>(pnlCodigo, "Edit1", ui::ControlKind::None);
    static_cast<QFormLayout *>(pnlCodigo->layout())->addRow(QStringLiteral("Código Fabricante"), Edit1);
    cbTipoAplicacao = caixa(pnlCodigo, "cbTipoAplicacao", "APLICACAO_DIRETA", QStringLiteral("Aplicação Direta"));
    DBEdit11 = edit(pnlCodigo, "DBEdit11", "CODIGO_ALMOXARIFADO");
    b_almoxarifado = forms::control<QToolButton>(pnlCodigo, "b_almoxarifado", ui::ControlKind::TSpeedButton);
    b_almoxarifado->setToolTip(QStringLiteral("Pesquisar almoxarifado (F3)"));
    DBEdit_NomeAlmoxarifado = edit(pnlCodigo, "DBEdit_NomeAlmoxarifado", "NOME_ALMOXARIFADO");
    DBEdit_NomeAlmoxarifado->SetReadOnly(true);
    DBEdit_NomeAlmoxarifado->setFocusPolicy(Qt::NoFocus);
    // The free description (DETALHES, at most 255 characters): open for services and direct application.
    DBMemo_Detalhes = forms::control<ui::DBMemo>(pnlCodigo, "DBMemo_Detalhes", ui::ControlKind::None);
    DBMemo_Detalhes->SetDataSource(DS_Item_Entrada);
    DBMemo_Detalhes->SetDataField(QStringLiteral("DETALHES"));
    DBMemo_Detalhes->setFixedHeight(44);
    static_cast<QFormLayout *>(pnlCodigo->layout())->addRow(QStringLiteral("Detalhes"), DBMemo_Detalhes);

    auto *meio = new QHBoxLayout;
    meio->setSpacing(4);
    superior->addLayout(meio);
    pnlValores = new QGroupBox(QStringLiteral("Valores"), Panel1);
    pnlValores->setObjectName(QStringLiteral("pnlValores"));
    pnlValores->setLayout(new QFormLayout);
    meio->addWidget(pnlValores, 1);
    DBEdit_Unidade = edit(pnlValores, "DBEdit_Unidade", "CODIGO_UNIDADE_MEDIDA");
    DBEdit_QtdeCaixa = edit(pnlValores, "DBEdit_QtdeCaixa", "QUANTIDADE_CAIXA");
    DBEdit13 = edit(pnlValores, "DBEdit13", "QUANTIDADE_CONVERSAO");
    DBEdit_QtdeEstoque = edit(pnlValores, "DBEdit_QtdeEstoque", "QUANTIDADE_UND");
    // Closed by default. FormShow closes it again after opening the whole group, because
    // HabilitaControles works on the group and not on single edits.
    DBEdit_QtdeEstoque->SetReadOnly(true);
    DBEdit14 = edit(pnlValores, "DBEdit14", "VALOR_UNITARIO_ITEM");
    DBEdit12 = edit(pnlValores, "DBEdit12", "PERCENTUAL_DESCONTO_ITEM");
    DBEdit17 = edit(pnlValores, "DBEdit17", "VALOR_DESCONTO_ITEM");
    DBEdit15 = edit(pnlValores, "DBEdit15", "VALOR_MERCADORIA");
    DBEdit19 = edit(pnlValores, "DBEdit19", "VALOR_IPI");
    DBEdit20 = edit(pnlValores, "DBEdit20", "VALOR_FRETE");
    // The item's share of the invoice's expenses and discount, written by the recalculation.
    DBEdit_DespesasAcessorias = edit(pnlValores, "DBEdit_DespesasAcessorias", "DESPESAS_ACESSORIAS");
    DBEdit_DescontoNota = edit(pnlValores, "DBEdit_DescontoNota", "DESCONTO_NOTA");
    for (ui::DBEdit *e : {DBEdit_DespesasAcessorias, DBEdit_DescontoNota}) {
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    gbEstoque = new QGroupBox(QStringLiteral("Estoque"), Panel1);
    gbEstoque->setObjectName(QStringLiteral("gbEstoque"));
    gbEstoque->setLayout(new QFormLayout);
    meio->addWidget(gbEstoque);
    DBEdit21 = edit(gbEstoque, "DBEdit21", "VALOR_UNITARIO");
    // VALOR_UNITARIO is the result of Valor_Unitario, so it is shown but not typed. FormShow
    // repeats the lock after it opens the stock group.
    DBEdit21->SetReadOnly(true);
    cbCreditaICMS = caixa(gbEstoque, "cbCreditaICMS", "CREDITA_ICMS", QStringLiteral("ICMS (-)"));
    cbCreditaIPI = caixa(gbEstoque, "cbCreditaIPI", "CREDITA_IPI", QStringLiteral("IPI (-)"));
    cbCreditaPIS = caixa(gbEstoque, "cbCreditaPIS", "CREDITA_PIS", QStringLiteral("PIS (-)"));
    cbCreditaCOFINS = caixa(gbEstoque, "cbCreditaCOFINS", "CREDITA_COFINS", QStringLiteral("COFINS (-)"));
    cbCreditaICMSST = caixa(gbEstoque, "cbCreditaICMSST", "CREDITA_ICMS_ST", QStringLiteral("ICMS ST (+)"));
    cbCreditaDIF = caixa(gbEstoque, "cbCreditaDIF", "CREDITA_DIFERENCIAL_ALIQUOTA", QStringLiteral("DIF (+)"));

    // The lower tabs: distribution, lots, assets and import.
    PageControl1 = new QTabWidget(corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    gbTributacao = new QGroupBox(QStringLiteral("Tributação"), Panel1);
    gbTributacao->setObjectName(QStringLiteral("gbTributacao"));
    auto *trib = new QVBoxLayout(gbTributacao);
    trib->setContentsMargins(4, 2, 4, 2);
    superior->addWidget(gbTributacao);
    // The stretch of 1 gives spare height to the lower tabs, while the upper panel keeps the
    // height it needs.
    client->addWidget(PageControl1, 1);
    auto *cfop = new QWidget(gbTributacao);
    cfop->setLayout(new QFormLayout);
    trib->addWidget(cfop);
    DBEdit18 = edit(cfop, "DBEdit18", "CODIGO_NATUREZA_OPERACAO");
    b_cfop = forms::control<QToolButton>(cfop, "b_cfop", ui::ControlKind::TSpeedButton);
    b_cfop->setToolTip(QStringLiteral("Pesquisar CFOP (F3)"));
    DBEdit18->SetLookupButton(b_cfop);
    DBEdit_NomeCfop = edit(cfop, "DBEdit_NomeCfop", "DESCRICAO_NATUREZA_OPERACAO");
    DBEdit_NomeCfop->SetReadOnly(true);
    DBEdit_NomeCfop->setFocusPolicy(Qt::NoFocus);
    ckNaoConsideraDesconto = caixa(cfop, "ckNaoConsideraDesconto", "NAO_CONSIDERA_DESCONTO", QStringLiteral("Não Considerar Desconto nos Impostos"));
    btnVisualizaRegrasImpostos = forms::control<QPushButton>(cfop, "btnVisualizaRegrasImpostos", ui::ControlKind::TButton);
    btnVisualizaRegrasImpostos->setText(QStringLiteral("Visualizar Regras de Impostos"));
    // Hidden until FormShow or DBEdit1Exit finds that the automatic entry-tax rules apply to the
    // invoice.
    btnVisualizaRegrasImpostos->setVisible(false);
    static_cast<QFormLayout *>(cfop->layout())->addRow(btnVisualizaRegrasImpostos);
    PageControl4 = new QTabWidget(gbTributacao);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    trib->addWidget(PageControl4);
    // A click on another tax tab hides the page whose edit holds the focus, and a hidden edit neither writes what
    // was typed nor runs its exit: the edit is left first, as when the clerk leaves it any other way.
    connect(PageControl4, &QTabWidget::tabBarClicked, this, [this](int indice) {
        QWidget *foco = QApplication::focusWidget();
        QWidget *pagina = PageControl4->currentWidget();
        if (indice != PageControl4->currentIndex() && foco && pagina && pagina->isAncestorOf(foco))
            PageControl4->setFocus(Qt::MouseFocusReason);
    });
    TSICMS = aba("TSICMS", QStringLiteral("ICMS"));
    DBEdit_CST = edit(TSICMS, "DBEdit_CST", "CODIGO_SITUACAO_TRIBUTARIA");
    // The ICMS CST is typed as digits only: any other character is dropped.
    DBEdit_CST->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), DBEdit_CST));
    b_cst = forms::control<QToolButton>(TSICMS, "b_cst", ui::ControlKind::TSpeedButton);
    DBEdit_AliqICMS = edit(TSICMS, "DBEdit_AliqICMS", "ICMS");
    DBEdit16 = edit(TSICMS, "DBEdit16", "REDUCAO_ICMS");
    DBEdit_BaseICMS = edit(TSICMS, "DBEdit_BaseICMS", "BASE_CALCULO_ICMS");
    // An empty caption makes caixa label the box "Alterar"; the tooltip then tells which value it
    // releases. The other release boxes of the tax tabs below follow the same pattern.
    chkLiberadaBaseICMS = caixa(TSICMS, "chkLiberadaBaseICMS", "TRIBUTACAO_ALTERADA_MANUAL", QString());
    chkLiberadaBaseICMS->setToolTip(QStringLiteral("Alterar o valor da base de cálculo"));
    DBEdit_ValorICMS = edit(TSICMS, "DBEdit_ValorICMS", "VALOR_ICMS_NFE");
    chkLiberadoICMS = caixa(TSICMS, "chkLiberadoICMS", "LIBERADO_VALOR_ICMS_NFE1", QString());
    chkLiberadoICMS->setToolTip(QStringLiteral("Alterar o valor do imposto"));
    DBEdit_Diferimento = edit(TSICMS, "DBEdit_Diferimento", "ICMS_DIFERIDO");
    chkLiberadaValorDesoneracao = caixa(TSICMS, "chkLiberadaValorDesoneracao", "LIBERA_VALOR_DESONERACAO1", QString());
    chkLiberadaValorDesoneracao->setToolTip(QStringLiteral("Alterar o valor da Desoneração"));
    DBEdit_DifAliquota = edit(TSICMS, "DBEdit_DifAliquota", "DIFERENCIAL_ALIQUOTA");
    DBEdit37 = edit(TSICMS, "DBEdit37", "ALIQUOTA_ICMS_INTERNO");
    DBEdit_AliqOrigem = edit(TSICMS, "DBEdit_AliqOrigem", "ALIQUOTA_ESTADO_ORIGEM");
    DBEdit_BaseDif = edit(TSICMS, "DBEdit_BaseDif", "BASE_DIFERENCIAL_ALIQUOTA");
    DBEdit_ValorDifAliquota = edit(TSICMS, "DBEdit_ValorDifAliquota", "VALOR_DIFERENCIAL_ALIQUOTA");
    chkPautaIcms = caixa(TSICMS, "chkPautaIcms", "MODALIDADE_ICMS", QStringLiteral("Base ICMS Calculada com Pauta"));

    TSICMSST = aba("TSICMSST", QStringLiteral("ICMS ST"));
    gbStCredito = new QGroupBox(QStringLiteral("Aproveitamento de Crédito"), TSICMSST);
    gbStCredito->setObjectName(QStringLiteral("gbStCredito"));
    gbStCredito->setLayout(new QFormLayout);
    // The static_cast is unchecked: it relies on the tab page having been given a form layout.
    // Giving these pages another kind of layout would make this cast undefined behaviour.
    static_cast<QFormLayout *>(TSICMSST->layout())->addRow(gbStCredito);
    DBEdit_BaseST = edit(gbStCredito, "DBEdit_BaseST", "BASE_CALCULO_ICMS_ST");
    DBEdit_AliqST = edit(gbStCredito, "DBEdit_AliqST", "ALIQUOTA_ICMS_ST");
    DBEdit_RedST = edit(gbStCredito, "DBEdit_RedST", "ALIQUOTA_REDUCAO_ICMS_ST");
    DBEdit_ValorST = edit(gbStCredito, "DBEdit_ValorST", "VALOR_ICMS_ST");
    gbStSemCredito = new QGroupBox(QStringLiteral("Sem Aproveitamento de Crédito"), TSICMSST);
    gbStSemCredito->setObjectName(QStringLiteral("gbStSemCredito"));
    gbStSemCredito->setLayout(new QFormLayout);
    static_cast<QFormLayout *>(TSICMSST->layout())->addRow(gbStSemCredito);
    DBEdit_FormatoST = edit(gbStSemCredito, "DBEdit_FormatoST", "FORMATO_ICMS_ST_RETIDO");
    DBEdit_BaseSTRet = edit(gbStSemCredito, "DBEdit_BaseSTRet", "BASE_CALCULO_ICMS_ST_RETIDO");
    DBEdit_AliqSTRet = edit(gbStSemCredito, "DBEdit_AliqSTRet", "ALIQUOTA_ICMS_ST_RETIDO");
    DBEdit_RedSTRet = edit(gbStSemCredito, "DBEdit_RedSTRet", "ALIQUOTA_RED_ICMS_ST_RETIDO");
    DBEdit_ValorSTRet = edit(gbStSemCredito, "DBEdit_ValorSTRet", "VALOR_ICMS_ST_RETIDO");
    chkPautaIcmsST = caixa(TSICMSST, "chkPautaIcmsST", "MODALIDADE_ICMS_ST", QStringLiteral("Base ICMS ST Calculada com Pauta"));
    // The price-list boxes start hidden and disabled. FormShow shows them for occurrence-report
    // categories but leaves them disabled, so they only display what the item holds.
    for (ui::DBCheckBox *c : {chkPautaIcms, chkPautaIcmsST}) {
        c->setEnabled(false);
        c->setVisible(false);
    }

    TSIPI = aba("TSIPI", QStringLiteral("IPI"));
    DBEdit_CSTIPI = edit(TSIPI, "DBEdit_CSTIPI", "SITUACAO_TRIBUTARIA_IPI");
    b_cstIpi = forms::control<QToolButton>(TSIPI, "b_cstIpi", ui::ControlKind::TSpeedButton);
    DBEdit_AliqIPI = edit(TSIPI, "DBEdit_AliqIPI", "IPI");
    DBEdit_BaseIPI = edit(TSIPI, "DBEdit_BaseIPI", "BASE_CALCULO_IPI");
    DBEdit_ValorIPINFE = edit(TSIPI, "DBEdit_ValorIPINFE", "VALOR_IPI_NFE");
    chkLiberadoIPI = caixa(TSIPI, "chkLiberadoIPI", "LIBERADO_VALOR_IPI_NFE1", QString());

    TSPISCOFINS = aba("TSPISCOFINS", QStringLiteral("PIS/COFINS"));
    DBEdit_BaseCredito = edit(TSPISCOFINS, "DBEdit_BaseCredito", "CODIGO_BASE_CREDITO");
    DBEdit_TipoCredito = edit(TSPISCOFINS, "DBEdit_TipoCredito", "CODIGO_TIPO_CREDITO");
    DBEdit_CSTPIS = edit(TSPISCOFINS, "DBEdit_CSTPIS", "SITUACAO_TRIBUTARIA_PIS");
    b_cstPis = forms::control<QToolButton>(TSPISCOFINS, "b_cstPis", ui::ControlKind::TSpeedButton);
    DBEdit_AliqPIS = edit(TSPISCOFINS, "DBEdit_AliqPIS", "ALIQUOTA_PERCENTUAL_PIS");
    DBEdit_AliqCOFINS = edit(TSPISCOFINS, "DBEdit_AliqCOFINS", "ALIQUOTA_PERCENTUAL_COFINS");
    DBEdit_CredPresumido = edit(TSPISCOFINS, "DBEdit_CredPresumido", "CREDITO_PRESUMIDO_PIS_COFINS");
    DBEdit_BasePIS = edit(TSPISCOFINS, "DBEdit_BasePIS", "BASE_CALCULO_PIS");
    DBEdit_BaseCOFINS = edit(TSPISCOFINS, "DBEdit_BaseCOFINS", "BASE_CALCULO_COFINS");
    DBEdit_ValorPIS = edit(TSPISCOFINS, "DBEdit_ValorPIS", "VALOR_PIS_NFE");
    chkLiberadoPIS = caixa(TSPISCOFINS, "chkLiberadoPIS", "LIBERADO_VALOR_PIS_NFE1", QString());
    DBEdit_ValorCOFINS = edit(TSPISCOFINS, "DBEdit_ValorCOFINS", "VALOR_COFINS_NFE");
    chkLiberadoCOFINS = caixa(TSPISCOFINS, "chkLiberadoCOFINS", "LIBERADO_VALOR_COFINS_NFE1", QString());

    TSISS = aba("TSISS", QStringLiteral("ISS"));
    DBEdit_BaseISS = edit(TSISS, "DBEdit_BaseISS", "BASE_CALCULO_ISS");
    DBEdit_AliqISS = edit(TSISS, "DBEdit_AliqISS", "ALIQUOTA_ISS");
    DBEdit_ValorISS = edit(TSISS, "DBEdit_ValorISS", "VALOR_ISS");
    chkLiberadoISS = caixa(TSISS, "chkLiberadoISS", "LIBERADO_VALOR_ISS1", QString());
    TSDIFAL = aba("TSDIFAL", QStringLiteral("DIFAL"));
    // These builders must run before the pairing of release boxes and values further down. That
    // list names controls such as DBEdit_ValorDesoneracao and CKLIBERABASEDIF that are not created
    // in this method, and a pair with a null member is skipped without a message.
    criaAbasImposto();
    montaAbaPatrimonio();
    montaAbaLote();
    montaAbaDistribuicao();
    montaAbaImportacao();
    montaPesquisas();
    montaComplementos();
    montaRestantes();

    // Value edits: remember on entering, compare on leaving.
    for (CampoValor c : {CampoValor::ValorUnitario, CampoValor::PercentualDesconto, CampoValor::ValorDesconto, CampoValor::ValorMercadoria,
                         CampoValor::ValorIpi, CampoValor::Frete, CampoValor::Quantidade}) {
        // The result is used without a null test, so each value in the list above needs its case
        // in editCampoValor.
        ui::DBEdit *e = editCampoValor(c);
        new AoEntrar(e, [this, c] { EntraCampoValor(c); });
        e->OnExit = [this, c](QObject *) { SaiCampoValor(c); };
    }
    // The unit shares the quantity's enter and exit handling, so leaving the unit edit goes
    // through the same comparison as leaving the purchase quantity.
    new AoEntrar(DBEdit_Unidade, [this] { EntraCampoValor(CampoValor::Quantidade); });
    DBEdit_Unidade->OnExit = [this](QObject *) { SaiCampoValor(CampoValor::Quantidade); };
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { Edit1Exit(); }); });
    connect(cbTipoAplicacao, &QCheckBox::clicked, this, [this] { forms::guarded([this] { cbTipoAplicacaoClick(); }); });
    DBEdit11->OnExit = [this](QObject *) { DBEdit11Exit(); };
    new AoEntrar(DBEdit18, [this] { DBEdit18Enter(); });
    DBEdit18->OnExit = [this](QObject *) { DBEdit18Exit(); };
    // Keeps the ICMS rate as it stood when the edit was entered, the same baseline FormShow takes
    // at opening.
    new AoEntrar(DBEdit_AliqICMS, [this] { aliq_New = numero("ICMS"); });
    // One handler serves the seven release boxes and is told which one was clicked. The true marks
    // a click by the clerk; FormShow calls the same handler with false to apply the stored state.
    for (ui::DBCheckBox *c : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadaValorDesoneracao, chkLiberadoIPI, chkLiberadoPIS,
                              chkLiberadoCOFINS, chkLiberadoISS})
        connect(c, &QCheckBox::clicked, this, [this, c] { forms::guarded([this, c] { chkLiberadoICMSClick(c, true); }); });
    // A credit box changes which taxes count in the unit cost, so a click recomputes it. Qt emits
    // clicked for user action and not for setChecked, so code that sets these boxes must call
    // Valor_Unitario itself, as MarcaCreditoDifal does.
    for (ui::DBCheckBox *c : {cbCreditaICMS, cbCreditaIPI, cbCreditaPIS, cbCreditaCOFINS, cbCreditaICMSST, cbCreditaDIF})
        connect(c, &QCheckBox::clicked, this, [this] {
            forms::guarded([this] {
                if (editando())
                    Valor_Unitario();
            });
        });
    // Changing whether the discount counts in the taxes makes the values released by hand out of
    // date, so six of the release boxes are reset before the recalculation. The exemption box,
    // CheckLiberacao::Desoneracao, is not among them and keeps its state.
    connect(ckNaoConsideraDesconto, &QCheckBox::clicked, this, [this] {
        forms::guarded([this] {
            if (!isVisible() || !editando())
                return;
            for (CheckLiberacao c : {CheckLiberacao::BaseIcms, CheckLiberacao::Icms, CheckLiberacao::Ipi, CheckLiberacao::Cofins,
                                     CheckLiberacao::Pis, CheckLiberacao::Iss})
                reiniciaCheck(c);
            FlagsRecalculo f{true, true, true, true, true, true, true, true, true, false};
            recalcula(f, true);
        });
    });
    connect(btnVisualizaRegrasImpostos, &QPushButton::clicked, this, [this] { forms::guarded([this] { btnVisualizaRegrasImpostosClick(); }); });
    // A tax tab the clerk chooses (not one the window brings forward) focuses its first field.
    connect(PageControl4, &QTabWidget::tabBarClicked, this, [this](int aba) { m_abaImpostoEscolhida = aba != PageControl4->currentIndex(); });
    connect(PageControl4, &QTabWidget::currentChanged, this, [this] {
        // The exchange comes first in the condition so that the mark is used up even when the
        // change is ignored. In the other order a mark left over from a click made during an
        // adjustment would take the focus at some later tab change made by code.
        if (!std::exchange(m_abaImpostoEscolhida, false) || m_ajustandoAbas)
            return;
        forms::guarded([this] { PageControl4Change(); });
    });

    // Each release box beside the value it releases.
    for (auto [valor, caixaLiberacao] :
         {std::pair<QWidget *, QWidget *>{DBEdit_BaseICMS, chkLiberadaBaseICMS}, {DBEdit_ValorICMS, chkLiberadoICMS},
          {DBEdit_ValorDesoneracao, chkLiberadaValorDesoneracao}, {DBEdit_ValorIPINFE, chkLiberadoIPI}, {DBEdit_ValorPIS, chkLiberadoPIS},
          {DBEdit_ValorCOFINS, chkLiberadoCOFINS}, {DBEdit_ValorISS, chkLiberadoISS}, {DBEdit_QbcMonoReten, chkLiberaQbcMonoReten},
          {DBEdit_VicmsMonoReten, chkLiberaVicmsMonoReten}, {DBEdit_QbcMonoRet, chkLiberaQbcMonoRet}, {DBEdit_VicmsMonoRet, chkLiberaVicmsMonoRet},
          {DBEdit_PrevRetencaoPrincipal, chkLiberaRetencaoPrincipal}, {DBEdit_PrevRetencaoAdicional, chkLiberaRetencaoAdicional},
          {DBEdit_BaseDif, CKLIBERABASEDIF}, {DBEdit_PrevProcessoPrincipal, B_DetalhesPrincipal},
          {DBEdit_PrevProcessoAdicional, B_DetalhesAdicional}})
        if (valor && caixaLiberacao && caixaLiberacao->parentWidget() == valor->parentWidget())
            disposicao::descricaoAoLado(valor, caixaLiberacao);
    // The names read from a code beside the code and its look-up button.
    for (auto [codigo, descricao] : {std::pair<QWidget *, QWidget *>{DBEdit1, DBEdit2}, {DBEdit11, DBEdit_NomeAlmoxarifado}, {DBEdit18, DBEdit_NomeCfop},
                                     {DBEdit_ObsCst, static_cast<QWidget *>(lblDescCstObs)}})
        if (codigo && descricao && descricao->parentWidget() == codigo->parentWidget())
            disposicao::descricaoAoLado(codigo, descricao);
    // The lower tabs in their order, then the forms laid out under their captions.
    int posicao = 0;
    // The index is looked up again for each page, since every move shifts the others. The target
    // position advances only for a page that is in the control: if the lot page were absent,
    // distribution would go to 0, assets to 1 and import to 2, with no gap.
    for (QWidget *w : {TSDistribuicao, TSLoteValidade, TSPatrimonio, TSImportacao})
        if (const int i = PageControl1->indexOf(w); i >= 0)
            PageControl1->tabBar()->moveTab(i, posicao++);
    disposicao::arruma(corpo);
    disposicao::ordemTabulacao(corpo);
    // A starting value only; habilitaMaterialEFoco picks the field again at each showing,
    // according to what is enabled.
    FirstTabField = DBEdit1;
    // The first window keeps the global pointer; later ones leave it alone.
    if (!F_Nota_Entrada_Detalhe_Item_Novo)
        F_Nota_Entrada_Detalhe_Item_Novo = this;
}

// --- Helpers -----------------------------------------------------------------------------------------------

// The three entry-tax rules the item uses, in their viewer (created once, with the window).
void TF_Nota_Entrada_Detalhe_Item_Novo::btnVisualizaRegrasImpostosClick()
{
    if (!F_RegrasImposto) {
        F_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(this);
    }
    // numero turns an empty rule id into 0, so the viewer receives 0 for a tax that has no rule on
    // this item.
    F_RegrasImposto->ChamaTela(numero("ID_PARAMETRO_IMP_ENT_ICMS"), numero("ID_PARAMETRO_IMP_ENT_IPI"), numero("ID_PARAMETRO_IMP_ENT_PISCOFINS"));
}

// Look-ups use the connection of the items dataset, so they run on the same connection the item is
// edited on. It cannot be called before Q_Item_Entrada has been set.
db::Connection &TF_Nota_Entrada_Detalhe_Item_Novo::conexao() const
{
    return Q_Item_Entrada->connection();
}

// Reads a column as a number, with null read as 0. Code that must tell an empty value from a zero
// has to look at the field itself, as grava and AtualizaDiferencialAliquota do.
double TF_Nota_Entrada_Detalhe_Item_Novo::numero(const char *campo) const
{
    const dataset::Field &f = Q_Item_Entrada->FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// Reads a column as text without surrounding blanks, so a field holding only spaces counts as
// empty in the isEmpty tests of this window.
QString TF_Nota_Entrada_Detalhe_Item_Novo::texto(const char *campo) const
{
    return Q_Item_Entrada->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// Turns the tax situation typed in a field into the one SituacaoTributariaDigitada returns for
// that table, and stores it back when it differs from the typed text. An empty field is returned
// as it is, without a database call. The caller gets the value the field now holds.
QString TF_Nota_Entrada_Detalhe_Item_Novo::situacaoDigitada(const char *campo, TabelaSituacao tabela)
{
    const QString digitado = texto(campo);
    if (digitado.isEmpty())
        return digitado;
    const QString registrado = SituacaoTributariaDigitada(conexao(), tabela, digitado);
    if (registrado != digitado)
        Q_Item_Entrada->FieldByName(QString::fromLatin1(campo)).SetValue(registrado);
    return registrado;
}

// Writes a value only when it differs, so that a recalculation that gives what the field holds changes nothing.
void TF_Nota_Entrada_Detalhe_Item_Novo::grava(const char *campo, double valor)
{
    dataset::Field &f = Q_Item_Entrada->FieldByName(QString::fromLatin1(campo));
    // A null field is written even when the value is 0, since null and 0 are different contents.
    // Writing 0 over null therefore counts as a change to the item; a caller that does not want
    // that has to test for null first.
    if (f.IsNull() || f.AsFloat() != valor)
        f.SetValue(valor);
}

// Takes a snapshot of the five figures that the price formulas work on, with empty columns as 0.
// Later changes to the dataset do not reach the returned copy.
ValoresItem TF_Nota_Entrada_Detalhe_Item_Novo::valoresItem() const
{
    ValoresItem e;
    e.quantidadeConversao = numero("QUANTIDADE_CONVERSAO");
    e.valorUnitarioItem = numero("VALOR_UNITARIO_ITEM");
    e.percentualDesconto = numero("PERCENTUAL_DESCONTO_ITEM");
    e.valorDesconto = numero("VALOR_DESCONTO_ITEM");
    e.valorMercadoria = numero("VALOR_MERCADORIA");
    return e;
}

// Reruns the tax check with the situations now in the item, in the order ICMS, IPI, PIS. There is
// no separate argument for COFINS. The pergunta flag is passed on unchanged: true from the
// discount box here, while FormShow calls verifica_situacao directly with false.
void TF_Nota_Entrada_Detalhe_Item_Novo::recalcula(const FlagsRecalculo &flags, bool pergunta)
{
    verifica_situacao(texto("CODIGO_SITUACAO_TRIBUTARIA"), texto("SITUACAO_TRIBUTARIA_IPI"), texto("SITUACAO_TRIBUTARIA_PIS"), pergunta, flags);
}

// True while the row accepts writes, whether it is a stored item being edited or a new one.
// Handlers test it first because the edits can also be left while the item is only being viewed.
bool TF_Nota_Entrada_Detalhe_Item_Novo::editando() const
{
    return Q_Item_Entrada->State() == dataset::dsEdit || Q_Item_Entrada->State() == dataset::dsInsert;
}

// Sets the enabled state and the background together so the two never disagree. Mantem leaves both
// as they were, which lets a caller apply a whole table of states without touching every control.
void TF_Nota_Entrada_Detalhe_Item_Novo::estado(QWidget *w, EstadoCampo e)
{
    if (e == EstadoCampo::Mantem)
        return;
    w->setEnabled(e == EstadoCampo::Utilizavel);
    pinta(w, e == EstadoCampo::Utilizavel ? kCorJanela : kCorInativa);
}

// Maps a value field to its edit. Quantidade gives the purchase quantity DBEdit13, not the unit
// edit that shares its handlers. The switch has no default, so a compiler can warn when a new
// enumerator has no case; the final null is reached only for a value without one.
ui::DBEdit *TF_Nota_Entrada_Detalhe_Item_Novo::editCampoValor(CampoValor campo) const
{
    switch (campo) {
    case CampoValor::ValorUnitario: return DBEdit14;
    case CampoValor::PercentualDesconto: return DBEdit12;
    case CampoValor::ValorDesconto: return DBEdit17;
    case CampoValor::ValorMercadoria: return DBEdit15;
    case CampoValor::ValorIpi: return DBEdit19;
    case CampoValor::Frete: return DBEdit20;
    case CampoValor::Quantidade: return DBEdit13;
    }
    return nullptr;
}

// Maps a release kind to its check box. Keep it in step with the enumeration, because FormShow
// hands the result straight to chkLiberadoICMSClick.
ui::DBCheckBox *TF_Nota_Entrada_Detalhe_Item_Novo::check(CheckLiberacao c) const
{
    switch (c) {
    case CheckLiberacao::BaseIcms: return chkLiberadaBaseICMS;
    case CheckLiberacao::Icms: return chkLiberadoICMS;
    case CheckLiberacao::Desoneracao: return chkLiberadaValorDesoneracao;
    case CheckLiberacao::Ipi: return chkLiberadoIPI;
    case CheckLiberacao::Pis: return chkLiberadoPIS;
    case CheckLiberacao::Cofins: return chkLiberadoCOFINS;
    case CheckLiberacao::Iss: return chkLiberadoISS;
    }
    return nullptr;
}

// --- Opening and showing ---------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::FormShow()
{
    // Raised for the whole showing, so that tabs shown, hidden or brought forward by code do not
    // pull the focus into a tax field. The rollback restores the earlier value however the method
    // ends.
    const QScopedValueRollback<bool> ajustando(m_ajustandoAbas, true);
    const bool inserindo = Q_Item_Entrada->State() == dataset::dsInsert;
    const QString situacao = m_nota.situacao.trimmed().toUpper();
    // The first letter decides: "F" is found in "CFOR", so the item is not open to editing, while
    // a letter outside that set leaves it open. An empty situation needs the second test, because
    // contains returns true for an empty string and a new invoice would otherwise count as closed.
    const bool editavel = !QStringLiteral("CFOR").contains(situacao.left(1)) || situacao.isEmpty();
    ValorUnitarioAntigo = numero("VALOR_UNITARIO");
    // An item stored with its internal rate and differential but no origin-state rate gets the rate they give.
    if (editando() && texto("ALIQUOTA_ESTADO_ORIGEM").isEmpty() && numero("ALIQUOTAESTADOORIGEM") > 0)
        grava("ALIQUOTA_ESTADO_ORIGEM", numero("ALIQUOTAESTADOORIGEM"));
    if (ImpostosAlteraveisNaNota())
        travaAbasImposto(false);
    // Off while the baselines are being taken below, and on again just before the first check of a
    // stored item.
    executaVerificaSituacao = false;
    vCalculaQtdeEstoque = true;

    // On an imported invoice the product and value groups are closed and just the unit and
    // VALOR_IPI are opened again. The single calls must follow the group calls, or the group call
    // would undo them; the same holds in the other branch, where the name and the stock quantity
    // are locked after the group is opened.
    if (m_nota.importada == 1 && editavel) {
        HabilitaControles(pnlCodigo, false);
        HabilitaControles(pnlValores, false);
        DBEdit_Unidade->SetReadOnly(false);
        DBEdit19->SetReadOnly(false);
    } else if (editavel) {
        HabilitaControles(pnlCodigo, true);
        HabilitaControles(pnlValores, true);
        DBEdit2->SetReadOnly(true);
        DBEdit_QtdeEstoque->SetReadOnly(true);
    }

    const db::ResultSet categoria = conexao().query(
        QStringLiteral("SELECT /*PRG# 1757*/ COALESCE(CREDITA_ICMS, 0), COALESCE(CREDITA_IPI, 0), COALESCE(NOTA_TRANSFERENCIA_ICMS, 0), "
                       "COALESCE(POSSUI_REGIME_ESPECIAL, 0), COALESCE(CREDITO_CIAP, 0), COALESCE(IMPORTACAO, 0), COALESCE(NOTA_COMPLEMENTO, 0), "
                       "COALESCE(UTILIZA_QUANTIDADE_CAIXA, 0) "
                       "FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
        Params{}.set(QStringLiteral("C"), m_nota.categoria, ParamType::Integer));
    // A category that is not found reads as 0 in every column, so the invoice then has no special
    // treatment. The indexes follow the order of the SELECT list, so a new column belongs at its
    // end.
    const auto cat = [&](int i) { return categoria.isEmpty() ? 0 : categoria.value(0, i).toInt(); };
    V_Categoria_CreditaICMS = cat(0);
    V_Categoria_CreditaIPI = cat(1);
    m_transferenciaIcms = cat(2);
    m_regimeEspecial = cat(3) == 1;
    // Either an ICMS transfer or a special regime makes the category special; both parts are also
    // kept separately.
    m_categoriaEspecial = m_transferenciaIcms == 1 || m_regimeEspecial;
    m_creditoCiap = cat(4);
    // The ICMS base is looked up unless the category is an import or a complement. With IMPORTACAO
    // 1 and NOTA_COMPLEMENTO 0 the flag becomes false; with both 0, or with no category row, it is
    // true.
    m_buscaBaseIcms = !(cat(5) == 1 || cat(6) == 1);
    m_utilizaQuantidadeCaixa = cat(7) == 1;

    // Takes the starting value of each value edit before any recalculation below. Without it,
    // leaving an edit for the first time would be compared with the figures of the item shown
    // before.
    for (auto c : {CampoValor::ValorUnitario, CampoValor::PercentualDesconto, CampoValor::ValorDesconto, CampoValor::ValorMercadoria,
                   CampoValor::ValorIpi, CampoValor::Frete, CampoValor::Quantidade})
        valores[c].captura(Q_Item_Entrada->FieldByName(ColunaCampoValor(c)).Value());
    aliq_New = numero("ICMS");
    sit_trib_Old = texto("CODIGO_SITUACAO_TRIBUTARIA");
    sitTribIPIOld = texto("SITUACAO_TRIBUTARIA_IPI");
    sit_trib_pis_cofins_old = texto("SITUACAO_TRIBUTARIA_PIS");
    executaVerificaSituacao = true;
    // Just a stored item is checked on opening, without questions, so that its edits match its tax
    // situations. A new item has no situations worth checking until the clerk types them.
    if (Q_Item_Entrada->State() == dataset::dsEdit)
        verifica_situacao(sit_trib_Old, sitTribIPIOld, sit_trib_pis_cofins_old, false, FlagsRecalculo{});
    // Baseline for DBEdit18Exit, needed here because that exit can be run further down without the
    // CFOP edit having been entered.
    m_cfopOld = numero("CODIGO_NATUREZA_OPERACAO");

    // Quantities and discounts: a category that moves no stock, on an invoice without delivered orders or
    // occurrence reports, has none.
    const bool qtdeLivre = m_nota.estoque != 0 || m_nota.ordensOuBoletim;
    for (QWidget *w : {static_cast<QWidget *>(DBEdit13), static_cast<QWidget *>(DBEdit14), static_cast<QWidget *>(DBEdit12),
                       static_cast<QWidget *>(DBEdit17)}) {
        w->setEnabled(qtdeLivre);
        pinta(w, qtdeLivre ? kCorJanela : kCorInativa);
    }
    // The amounts of an item without quantities are forced to 0 in the row, not just greyed out,
    // so that a figure left from earlier cannot be saved. An empty column becomes 0 as well,
    // through grava.
    if (!qtdeLivre && editando())
        for (const char *c : {"QUANTIDADE_CAIXA", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND", "VALOR_UNITARIO_ITEM", "PERCENTUAL_DESCONTO_ITEM",
                              "VALOR_DESCONTO_ITEM"})
            grava(c, 0);
    // A discount is given either on the invoice or on its items. With the header discount open and
    // 50 in it, the item discounts are closed; with the header open but at 0, or with the header
    // closed, they are open, provided quantities are allowed at all.
    const bool descontosItem = !m_nota.descontoCabecalhoHabilitado || m_nota.descontos == 0;
    DBEdit12->setEnabled(qtdeLivre && descontosItem);
    DBEdit17->setEnabled(qtdeLivre && descontosItem);
    // The warehouse of a stored item stays as it was stored, except on a category of occurrence reports,
    // which leaves it as the opening set it.
    if (m_nota.solicitaBoletimOcorrencia == 0) {
        DBEdit11->setEnabled(inserindo);
        b_almoxarifado->setEnabled(inserindo);
        pinta(DBEdit11, inserindo ? kCorJanela : kCorInativa);
    }
    // A company abroad works with IVA: no credit boxes.
    const bool iva = LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == kPaisIva;
    m_iva = iva;
    for (QWidget *w : {cbCreditaICMS, cbCreditaIPI, cbCreditaPIS, cbCreditaCOFINS, cbCreditaICMSST, cbCreditaDIF})
        w->setVisible(!iva);
    // The tax group disappears as a whole for the remaining countries, which hides its tabs
    // without changing their own visibility.
    gbTributacao->setVisible(m_nota.codigoPais == 55 || iva);

    // Situation "F" or "O", or a user who may not change items: nothing can be saved.
    const bool somenteLeitura = m_somenteLeitura || situacao == QLatin1String("F") || situacao == QLatin1String("O");
    // This block comes after the earlier enabling of the groups and overrides it. In the open case
    // the stock group is opened as a whole, so the unit cost has to be locked again afterwards.
    if (somenteLeitura) {
        HabilitaControles(pnlCodigo, false);
        HabilitaControles(pnlValores, false);
        HabilitaControles(gbTributacao, false);
        HabilitaControles(gbEstoque, false);
    } else if (editavel) {
        HabilitaControles(gbTributacao, true);
        HabilitaControles(gbEstoque, true);
        DBEdit21->SetReadOnly(true);
    }
    // B_SairClick reads the state of B_Grava to decide whether changes are discarded, so this
    // button must stay in step with the read-only condition.
    B_Grava->setEnabled(!somenteLeitura);
    B_Novo->setEnabled(!somenteLeitura);
    Grava1->setEnabled(!somenteLeitura);
    Novo1->setEnabled(!somenteLeitura);
    if (m_somenteLeitura)
        NO_Update = true;

    // Applies the stored state of each release box to the value beside it. This comes after the
    // tax group was opened as a whole, which would otherwise leave values open whose box is not
    // ticked.
    for (CheckLiberacao c : {CheckLiberacao::BaseIcms, CheckLiberacao::Icms, CheckLiberacao::Ipi, CheckLiberacao::Pis, CheckLiberacao::Cofins,
                             CheckLiberacao::Iss, CheckLiberacao::Desoneracao})
        if (editando())
            chkLiberadoICMSClick(check(c), false);
    ExibeAbaDifal();
    mostraAbasImposto();
    mostraAbaPatrimonio();
    mostraAbaLote();
    mostraAbaDistribuicao();
    mostraAbaImportacao();
    // Opened first and judged afterwards: VerificaAplicacaoDireta, a few lines down, may disable
    // the box again for the item's material. In the other order its decision would be lost.
    if (Q_Item_Entrada->State() != dataset::dsEdit)
        cbTipoAplicacao->setEnabled(true);
    // The item is never shown for editing with an empty UTILIZACAO; "C" is the value used when
    // nothing was chosen.
    if (editando() && texto("UTILIZACAO").isEmpty())
        Q_Item_Entrada->FieldByName(QStringLiteral("UTILIZACAO")).SetValue(QStringLiteral("C"));
    VerificaAplicacaoDireta();
    if (editando() && !m_somenteLeitura) {
        const QVariant devolucao = BuscaValorCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DEVOLUCAO"),
                                                   QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), m_nota.categoria);
        // The automatic rules need all three conditions: the category is not a return, the setting
        // is on, and the entry date of the invoice fits the starting date of the rules. Outside
        // edit and insert the flag is not recomputed and keeps its last value.
        vImpostoEntradaAutomatico = devolucao.toInt() == 0 && RetornaImpostoEntradaAutomatico(conexao()) &&
                                    ImpostoEntradaAutomaticoAplicavel(RetornaInicioImpostoEntradaAuto(conexao()), false, m_nota.dataEntrada);
        // Locks the fields that the rules fill in. It has to come after the tax group was enabled
        // above, which would open them again.
        if (vImpostoEntradaAutomatico)
            bloqueiaCamposRegraImposto();
    }
    btnVisualizaRegrasImpostos->setVisible(vImpostoEntradaAutomatico);
    // The CFOP copied into a new item never had its edit left, so its exit is run here once; the
    // mark is cleared first so that the next showing does not repeat it. Since m_cfopOld already
    // equals the copied CFOP, the exit fills the credit base and credit type only where they are
    // empty and keeps the copied ones.
    if (cfopCopiadoPendente) {
        cfopCopiadoPendente = false;
        if (inserindo && !texto("CODIGO_NATUREZA_OPERACAO").isEmpty())
            DBEdit18Exit();
    }
    // The box quantity where the category counts boxes (the typed stock quantity below takes its place).
    DBEdit_QtdeCaixa->setVisible(m_utilizaQuantidadeCaixa);
    // The description is typed for a service; the direct application opens it again below.
    if (editando()) {
        const QString tipo = BuscaValorCampo(QStringLiteral("KORVA_MAT.MATERIAL"), QStringLiteral("TIPO_MATERIAL"), QStringLiteral("CODIGO_MATERIAL"),
                                             QString(), texto("CODIGO_MATERIAL"))
                                 .toString();
        // Open when the material is of type "S" or the direct application box is ticked, and
        // locked otherwise. The box must have its final state by now, which is why this follows
        // VerificaAplicacaoDireta.
        habilitaDetalhes(tipo.trimmed().toUpper() == QLatin1String("S") || cbTipoAplicacao->isChecked());
    }
    // The price-list boxes show only for occurrence-report categories, and never change here.
    for (ui::DBCheckBox *c : {chkPautaIcms, chkPautaIcmsST}) {
        c->setVisible(m_nota.solicitaBoletimOcorrencia == 1);
        c->setEnabled(false);
    }
    // Has to run before the focus is chosen: vCalculaQtdeEstoque decides whether the box quantity
    // stays visible, and habilitaMaterialEFoco looks at that visibility to pick the field.
    ajustaQuantidadeEstoque();
    if (!vCalculaQtdeEstoque)
        DBEdit_QtdeCaixa->setVisible(false);
    habilitaMaterialEFoco(inserindo);
    mostraComplementos();
    mostraRestantes();
    // VALOR_DIFERENCIAL_ALIQUOTA is kept closed and grey here whatever the enabling of the tax
    // group did before.
    DBEdit_ValorDifAliquota->setEnabled(false);
    pinta(DBEdit_ValorDifAliquota, kCorInativa);
    // May tick or clear the "DIF (+)" box and, if so, recomputes the unit cost, so it comes after
    // the rates and release states are settled.
    AtualizaDiferencialAliquota();
    if (PageControl1->isTabVisible(PageControl1->indexOf(TSDistribuicao)))
        PageControl1->setCurrentWidget(TSDistribuicao);
    Novo = false;
    // The height depends on which lower tabs are visible, so the window is sized only after all of
    // them have been shown or hidden.
    AjustaForm();
    // The base showing goes last, when FirstTabField holds the field to be focused.
    TF_DetailGrid2::FormShow();
}

// Decides whether the material may still be changed and which field gets the focus. It works after
// FormShow has settled what is enabled and hidden, because both choices are read from the
// controls.
void TF_Nota_Entrada_Detalhe_Item_Novo::habilitaMaterialEFoco(bool inserindo)
{
    // The material changes while nothing is distributed for it; a stored item keeps its material.
    const bool semDistribuicao = GridDistribuicao->rowCount() == 0;
    const bool materialFixo = Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).ReadOnly();
    // Tests isHidden and not isVisible: while the window itself is not on screen, isVisible is
    // false for all of its children, and no field could be chosen.
    const auto podeFocar = [](QWidget *w) { return w && w->isEnabled() && !w->isHidden(); };
    QWidget *foco = nullptr;
    // Three cases: no purchase by grade, a new item under purchase by grade, and a stored item
    // under it. In the first, a stored item starts at the box quantity, the purchase quantity or
    // the unit, depending on what is shown and whether the invoice moves stock; an invoice of
    // origin "R" starts at the lot tab instead when the box quantity is hidden.
    if (LeConfiguracao(QStringLiteral("compra_grade")).toInt() != 1) {
        DBEdit1->setEnabled(semDistribuicao || inserindo);
        pinta(DBEdit1, kCorJanela);
        b_fornecedor->setEnabled(!materialFixo || inserindo);
        if (inserindo)
            foco = DBEdit1;
        else if (!DBEdit_QtdeCaixa->isHidden())
            foco = m_nota.estoque == 1 ? static_cast<QWidget *>(DBEdit_QtdeCaixa) : DBEdit_Unidade;
        else if (m_nota.origem != QLatin1String("R"))
            foco = m_nota.estoque == 1 ? static_cast<QWidget *>(DBEdit13) : DBEdit_Unidade;
        else
            foco = TSLoteValidade;
    } else if (inserindo) {
        DBEdit1->setEnabled(semDistribuicao);
        pinta(DBEdit1, kCorJanela);
        b_fornecedor->setEnabled(true);
        foco = DBEdit1;
    } else {
        // A purchase by grade: the stored item's material is the grade's.
        DBEdit1->setEnabled(false);
        b_fornecedor->setEnabled(false);
        pinta(DBEdit1, kCorInativa);
        foco = podeFocar(DBEdit11) ? static_cast<QWidget *>(DBEdit11) : DBEdit13;
    }
    // A target that is disabled or hidden is dropped without a replacement, and the focus then
    // follows FirstTabField below.
    if (podeFocar(foco))
        foco->setFocus();
    // The field the showing focuses: the material, else the warehouse, else the purchase quantity.
    FirstTabField = podeFocar(DBEdit1) ? static_cast<QWidget *>(DBEdit1) : podeFocar(DBEdit11) ? static_cast<QWidget *>(DBEdit11) : DBEdit13;
    // The last choice, DBEdit13, was not tested in the line above and is closed on invoices
    // without quantities. Null then means there is no first field.
    if (!podeFocar(FirstTabField))
        FirstTabField = nullptr;
}

// Moves the focus to the first field of the tax tab the clerk picked. A tab without an entry here,
// such as DIFAL, leaves the focus where it is, and so does a first field that is locked.
void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl4Change()
{
    QWidget *aba = PageControl4->currentWidget();
    QWidget *primeiro = aba == TSICMS        ? static_cast<QWidget *>(DBEdit_CST)
                        : aba == TSICMSST    ? static_cast<QWidget *>(DBEdit_AliqST)
                        : aba == TSIPI       ? static_cast<QWidget *>(DBEdit_CSTIPI)
                        : aba == TSPISCOFINS ? static_cast<QWidget *>(DBEdit_CSTPIS)
                        : aba == TSISS       ? static_cast<QWidget *>(DBEdit_BaseISS)
                        : aba == TSIVA       ? static_cast<QWidget *>(DBEdit_Rubro)
                                             : nullptr;
    if (primeiro && primeiro->isVisible() && primeiro->isEnabled())
        primeiro->setFocus();
}

// Sizes the window for the screen it is on. Without a screen an empty rectangle is passed, which
// the other overload takes as no limit.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaForm()
{
    const QScreen *tela = screen();
    AjustaForm(tela ? tela->availableGeometry() : QRect());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaForm(const QRect &area)
{
    // Taller with a lower tab to show, and as tall as its contents where they need more (the tax tabs reach
    // their last row); never taller than the screen less 30 pixels (the contents scroll instead).
    bool inferiores = false;
    for (int i = 0; i < PageControl1->count(); ++i)
        inferiores = inferiores || PageControl1->isTabVisible(i);
    // With every tab hidden, an empty tab control would still take up space, so the control itself
    // is hidden as well.
    PageControl1->setVisible(inferiores);
    int altura = inferiores ? 742 : 600;
    // The size hint of a scroll area is capped by Qt and does not tell how tall the contents are,
    // so its part of the window's hint is swapped for that of the contents. With a window hint of
    // 500, a scroll area hint of 400 and contents of 750 the height wanted is 500 - 400 + 750 =
    // 850, which replaces the 742 or 600 chosen above.
    if (auto *rolagem = findChild<QScrollArea *>(QStringLiteral("sbItem")); rolagem && rolagem->widget())
        altura = std::max(altura, sizeHint().height() - rolagem->sizeHint().height() + rolagem->widget()->sizeHint().height());
    // The limit is applied last so that it wins over the contents: with an available height of 768
    // the window gets at most 738, and the 850 of the case above is cut to that.
    if (area.isValid())
        altura = std::min(altura, area.height() - 30);
    resize(width(), altura);
    // Uses the same 30 pixels as the height limit, since a window that grew downwards may now
    // reach past the bottom edge.
    posiciona(30);
}

// Pushes the window back when its frame passes an edge of the screen, keeping margemInferior
// pixels free at the bottom. On a screen 768 high with a margin of 30, a lower edge at 760 is
// moved up to 738.
void TF_Nota_Entrada_Detalhe_Item_Novo::posiciona(int margemInferior)
{
    const QScreen *tela = screen();
    if (!tela)
        return;
    const QRect area = tela->geometry();
    // The frame rectangle includes the title bar and borders, and for a window move takes the
    // position of the frame, so the two can be used together without a correction.
    QRect g = frameGeometry();
    g.moveLeft(std::max(0, g.left()));
    g.moveTop(std::max(0, g.top()));
    if (g.right() > area.width())
        g.moveRight(area.width());
    if (g.bottom() > area.height() - margemInferior)
        g.moveBottom(area.height() - margemInferior);
    // Skips the move when nothing changed, which spares a further move event.
    if (g.topLeft() != frameGeometry().topLeft())
        move(g.topLeft());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::moveEvent(QMoveEvent *event)
{
    TF_DetailGrid2::moveEvent(event);
    // posiciona calls move, which brings a new move event into this method. The flag ends that
    // recursion after one correction.
    if (m_posicionando)
        return;
    m_posicionando = true;
    // No bottom margin while the window is dragged; the 30 pixels apply only when AjustaForm sizes
    // it.
    posiciona(0);
    m_posicionando = false;
}

// Rounds through DatabaseRound. Mind the order of the arguments: the number of places comes first
// here and second in the function it calls.
double TF_Nota_Entrada_Detalhe_Item_Novo::Redonda(int casas, double valor)
{
    return formats::DatabaseRound(valor, casas);
}

// The totals and the unit cost first; the base save then runs the focused edit's pending exit and posts.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_GravaClick()
{
    // Both figures are refreshed before the checks, so they are already in the row even if a check
    // then refuses the save.
    Valor_Total();
    Valor_Unitario();
    // The checks run from left to right and stop at the first that fails, so at most one of them
    // refuses at a time. The window stays open with the item still in edit.
    if (!retencaoCompletaParaGravar() || !validaSomaParcelaCIAPBem() || !verificaLotesItem())
        return;
    TF_DetailGrid2::B_GravaClick();
}

// Saves the item and starts the next one of the same invoice.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_NovoClick()
{
    if (!retencaoCompletaParaGravar())
        return;
    // Marks that the base method is moving on to the next item; cbTipoAplicacaoClick passes this
    // mark to its evaluation. It is cleared again once the next item is in place.
    Novo = true;
    TF_DetailGrid2::B_NovoClick();
    Novo = false;
    // Showing a stored item may have closed the warehouse and the material, so they are opened
    // again here for the new item, including the read-only mark on the material column itself.
    DBEdit11->setEnabled(true);
    b_almoxarifado->setEnabled(true);
    Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).SetReadOnly(false);
    DBEdit1->setEnabled(true);
    b_fornecedor->setEnabled(true);
}

// Leaving a window that cannot save discards whatever was typed.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_SairClick()
{
    // A disabled save button is the sign of a read-only item. Changes are then dropped without a
    // question, and the row leaves its edit state only if it was in one. With saving possible, the
    // window just closes and nothing is discarded here.
    if (!B_Grava->isEnabled()) {
        Q_Item_Entrada->CancelUpdates();
        if (editando())
            Q_Item_Entrada->Cancel();
    }
    close();
}


// The total is merchandise plus IPI plus ICMS ST: 100.00, 10.00 and 5.00 give 115.00. Freight,
// expenses and discounts are not added here. An empty part counts as 0.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total()
{
    if (!editando())
        return;
    Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(numero("VALOR_MERCADORIA") + numero("VALOR_IPI") + numero("VALOR_ICMS_ST"));
}

// Derives the unit price of the item from its other figures. When the formula gives no result the
// present price stays untouched. There is no test of the edit state, so the caller must make sure
// the row can be written.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario_Item()
{
    if (const std::optional<double> v = ValorUnitarioItem(valoresItem()))
        Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_UNITARIO_ITEM")).SetValue(*v);
}

// Recomputes the unit cost of the item from its own figures and those of the invoice. It copies
// the header totals into the row, collects the costs in an ItemCusto, and passes them through
// CadeiaCustoItem and CalculaCustoUnitario to gravaCustoMedio. Call it after changing a tax,
// credit box, CFOP or amount, because the cost does not follow those fields by itself.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario()
{
    if (!Q_Item_Entrada->Active() || !editando())
        return;
    // The item's DIFAL first: an input changed since its last computation (a rate, the ICMS base) counts now.
    // An item without material, classification, CFOP or CST keeps what it has, as in every DIFAL run.
    RecalculaDifalItem();
    // The invoice's totals as the detail window holds them (the query's copies of the header).
    grava("CODIGO_EMPRESA", m_nota.codigoEmpresa);
    // Written through grava, so that totals equal to those already in the row do not mark the item
    // as changed.
    grava("TOTAL_PRODUTOS_NOTA", m_nota.totalProdutos);
    grava("DESCONTOS_NOTA", m_nota.descontos);
    grava("DESPESAS_ACESSORIAS_NOTA", m_nota.despesasAcessorias);
    grava("FRETE_NOTA", m_nota.frete);
    // A credit counts only when the column holds exactly "1"; an empty column or "0" means no
    // credit.
    const auto credita = [this](const char *c) { return texto(c) == QLatin1String("1"); };
    ItemCusto atual;
    atual.valorMercadoria = numero("VALOR_MERCADORIA");
    atual.valorDescontoItem = numero("VALOR_DESCONTO_ITEM");
    atual.totalProdutosNota = m_nota.totalProdutos;
    atual.descontosNota = m_nota.descontos;
    atual.despesasAcessoriasNota = m_nota.despesasAcessorias;
    atual.valorFrete = numero("VALOR_FRETE");
    atual.ipi = numero("IPI");
    atual.valorIpi = numero("VALOR_IPI");
    atual.creditaIpi = credita("CREDITA_IPI");
    atual.icms = numero("ICMS");
    atual.reducaoIcms = numero("REDUCAO_ICMS");
    atual.creditaIcms = credita("CREDITA_ICMS");
    // PIS and COFINS enter as amounts already worked out on their tab, whereas ICMS above enters
    // as a rate with its reduction. Those amounts must therefore be up to date before this method
    // runs.
    atual.valorPis = numero("VALOR_PIS_NFE");
    atual.creditaPis = credita("CREDITA_PIS");
    atual.valorCofins = numero("VALOR_COFINS_NFE");
    atual.creditaCofins = credita("CREDITA_COFINS");
    atual.valorIcmsSt = numero("VALOR_ICMS_ST");
    // The ST value and the retained ST value are both handed over and share the single
    // CREDITA_ICMS_ST flag.
    atual.valorIcmsStRetido = numero("VALOR_ICMS_ST_RETIDO");
    atual.creditaIcmsSt = credita("CREDITA_ICMS_ST");
    atual.valorDiferencialAliquota = numero("VALOR_DIFERENCIAL_ALIQUOTA");
    atual.quantidadeUnd = numero("QUANTIDADE_UND");
    // The figures in atual are those in the window, which may not be saved yet; that is why they
    // are passed along with the invoice number and the material.
    gravaCustoMedio(CalculaCustoUnitario(CadeiaCustoItem(conexao(), m_nota.sequencialNota, texto("CODIGO_MATERIAL"), atual)).valorUnitario);
}

// Decides whether the discount in the invoice header may be typed, given the discounts on the
// items. The outcome is kept in m_nota, where FormShow uses it to open or close the item
// discounts, and is passed to the callback if one is set, so that its owner can follow.
void TF_Nota_Entrada_Detalhe_Item_Novo::configurarCampoDesconto(double sequencial_item_entrada, double desconto_item, bool gravar_valor)
{
    const CampoDescontoNota r = ConfiguraCampoDesconto(SomaDescontosItens(conexao(), m_nota.sequencialNota, sequencial_item_entrada),
                                                       desconto_item, gravar_valor);
    m_nota.descontoCabecalhoHabilitado = r.habilitado;
    // An empty result means the header discount stays as it is, which is not the same as setting
    // it to 0.
    if (r.descontos)
        m_nota.descontos = *r.descontos;
    if (OnCampoDescontoNota)
        OnCampoDescontoNota(r);
}

// --- Material, warehouse and CFOP ------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit1Exit()
{
    // The exit has two parts. The first looks the material up and fills the item, and runs only
    // for a modified row. The second settles the automatic tax rules, the direct application and
    // the rate differential, and runs for any item in edit that has a material. An unknown
    // material or a missing warehouse ends the exit before the second part.
    const QString material = texto("CODIGO_MATERIAL");
    if (material.isEmpty() || !editando())
        return;
    db::Connection &c = conexao();
    const Params pm = Params{}.set(QStringLiteral("P_CODIGO_MATERIAL"), material, ParamType::String);
    if (Q_Item_Entrada->Modified()) {
        // The unknown code stays in the field and the focus goes back to it; nothing derived from
        // the material is changed.
        if (c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :P_CODIGO_MATERIAL"), pm).isEmpty()) {
            MessageDlg(QStringLiteral("Código Informado não é um material cadastrado!"), core::mtError, core::mbOK);
            if (DBEdit1->isVisible() && DBEdit1->isEnabled())
                DBEdit1->setFocus();
            return;
        }
        // A blocked material only gives a notice, and the exit goes on to fill in the item.
        if (c.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :P_CODIGO_MATERIAL"), pm).toString() == QLatin1String("B"))
            MessageDlg(QStringLiteral("Código informado pertence a um material Bloqueado, verifique!"), core::mtInformation, core::mbOK);
        // The LEFT JOINs keep the row of a material that has no fiscal classification or unit;
        // those columns then come back null and clear what an earlier material left in the item.
        const db::ResultSet m = c.query(
            QStringLiteral("SELECT /*PRG #1757*/ M.NOME, M.CODIGO_UNIDADE_MEDIDA, COALESCE(M.DESTACA_IPI_BASE_CALCULO_ICMS, 0), M.ID_CLASSIFICACAO_FISCAL, "
                           "KORVA.SO_NUMERO(CF.CODIGO_NCM) NCM, CF.CODIGO_NCM, "
                           "CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO "
                           "WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL) THEN 1 ELSE 0 END POSSUI_COMPOSICAO, "
                           "COALESCE((SELECT MAX(P.INDICE_MISTURA) FROM KORVA_VEN.PRODUTO P WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL), 0) INDICE_MISTURA, "
                           "M.CODIGO_PRODUTO_ANP, U.DESCRICAO "
                           "FROM KORVA_MAT.MATERIAL M LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
                           "LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA "
                           "WHERE M.CODIGO_MATERIAL = :P_CODIGO_MATERIAL"),
            pm);
        dataset::DataSet &d = *Q_Item_Entrada;
        if (!m.isEmpty()) {
            d.FieldByName(QStringLiteral("NOME_MATERIAL")).SetValue(m.value(0, 0));
            d.FieldByName(QStringLiteral("UNIDADE_ENTRADA")).SetValue(m.value(0, 1));
            // The values are taken by position. The unit description is the last column, index 9,
            // so a column added in the middle of the SELECT would shift this and its neighbours.
            d.FieldByName(QStringLiteral("DESC_UNIDADE_ENTRADA")).SetValue(m.value(0, 9));
            d.FieldByName(QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS")).SetValue(m.value(0, 2));
            d.FieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).SetValue(m.value(0, 3));
            d.FieldByName(QStringLiteral("NCM")).SetValue(m.value(0, 4));
            d.FieldByName(QStringLiteral("CODIGO_NCM")).SetValue(m.value(0, 5));
            d.FieldByName(QStringLiteral("POSSUI_COMPOSICAO")).SetValue(m.value(0, 6));
            d.FieldByName(QStringLiteral("PERCENTUAL_INDICE_MISTURA")).SetValue(m.value(0, 7));
            d.FieldByName(QStringLiteral("CODIGO_PRODUTO_ANP")).SetValue(m.value(0, 8));
        }
        aplicaParametrosIva();
        // The proposed purchase unit; the function's errors leave the unit as it is.
        if (texto("CODIGO_UNIDADE_MEDIDA").isEmpty()) {
            try {
                // Reached only when the purchase unit is still empty, so a unit the clerk has
                // already typed is not replaced. An empty proposal is ignored.
                const QString unidade = UnidadeCompraProposta(c, m_nota.sequencialNota, material);
                if (!unidade.isEmpty())
                    d.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(unidade);
            } catch (const std::exception &) {
            }
        }
        // A new item gets its warehouse in three tries: the material's own if it belongs to the
        // invoice's company, then the lowest-numbered one with active stock, then the material's
        // own whatever the company. A stored item keeps the one it was saved with.
        if (Q_Item_Entrada->State() == dataset::dsInsert) {
            Params pw = pm;
            pw.set(QStringLiteral("E"), m_nota.codigoEmpresa, ParamType::Float);
            QVariant almox = c.scalar(QStringLiteral("SELECT COALESCE(M.CODIGO_ALMOXARIFADO, -1) FROM KORVA_MAT.MATERIAL M "
                                                     "JOIN KORVA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO "
                                                     "WHERE M.CODIGO_MATERIAL = :P_CODIGO_MATERIAL AND A.CODIGO_EMPRESA = :E"),
                                      pw);
            if (almox.isNull() || almox.toDouble() == -1) {
                // A warehouse without a company is accepted for any company, because COALESCE
                // replaces its null by the invoice's own. MIN yields null when there is no such
                // stock, which leads to the last try.
                almox = c.scalar(QStringLiteral("SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM KORVA_MAT.ESTOQUE E "
                                                "JOIN KORVA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
                                                "WHERE E.CODIGO_MATERIAL = :P_CODIGO_MATERIAL AND E.ATIVO = '1' "
                                                "AND COALESCE(A.CODIGO_EMPRESA, :E) = :E"),
                                 pw);
                if (almox.isNull())
                    almox = c.scalar(QStringLiteral("SELECT CODIGO_ALMOXARIFADO FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :P_CODIGO_MATERIAL"), pm);
            }
            // With no warehouse at all the exit stops here, so neither the lot data nor the tax
            // rules are applied for this material.
            if (almox.isNull()) {
                MessageDlg(QStringLiteral("Este material não possui almoxarifado !"), core::mtError, core::mbOK);
                if (DBEdit1->isVisible() && DBEdit1->isEnabled())
                    DBEdit1->setFocus();
                return;
            }
            d.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(almox);
            // Setting the field by code does not run the edit's exit, so it is called here to
            // fetch the warehouse name.
            DBEdit11Exit();
        }
        copiaLoteAplicacaoMaterial();
    }
    const QVariant devolucao = BuscaValorCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DEVOLUCAO"),
                                               QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), m_nota.categoria);
    // The same three conditions as in FormShow, worked out again because the rules are applied to
    // the material just entered.
    vImpostoEntradaAutomatico = devolucao.toInt() == 0 && RetornaImpostoEntradaAutomatico(c) &&
                                ImpostoEntradaAutomaticoAplicavel(RetornaInicioImpostoEntradaAuto(c), false, m_nota.dataEntrada);
    // If the rules cannot be applied the rest of the exit is skipped, including the button and the
    // rate differential.
    if (vImpostoEntradaAutomatico && !aplicaRegrasImposto())
        return;
    btnVisualizaRegrasImpostos->setVisible(vImpostoEntradaAutomatico);
    VerificaAplicacaoDireta();
    AjustaForm();
    if (Q_Item_Entrada->State() == dataset::dsInsert && PageControl1->isTabVisible(PageControl1->indexOf(TSDistribuicao)))
        PageControl1->setCurrentWidget(TSDistribuicao);
    // The unit cost of the item as it now stands becomes the baseline, as FormShow does at
    // opening.
    ValorUnitarioAntigo = numero("VALOR_UNITARIO");
    AtualizaDiferencialAliquota();
}

// The material's lot control and direct application, copied into the item (not on a transfer): the lot
// tab follows the material, a service is always of direct application, and the box is free otherwise.
void TF_Nota_Entrada_Detalhe_Item_Novo::copiaLoteAplicacaoMaterial()
{
    // On a transfer invoice the item keeps its own lot and application marks.
    if (!editando() || m_nota.transferencia != 0)
        return;
    const std::optional<LoteAplicacaoMaterial> l =
        LeLoteAplicacaoMaterial(conexao(), texto("CODIGO_MATERIAL"), texto("APLICACAO_DIRETA") == QLatin1String("1") ? 1 : 0);
    // No result means there is nothing to copy, and the tab, the box and the fields stay as they
    // are.
    if (!l)
        return;
    dataset::DataSet &d = *Q_Item_Entrada;
    // An empty mark is stored as null rather than as empty text.
    d.FieldByName(QStringLiteral("UTILIZA_LOTE_VALIDADE")).SetValue(l->utilizaLoteValidade.isEmpty() ? QVariant() : QVariant(l->utilizaLoteValidade));
    d.FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(l->aplicacaoDireta == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    {
        const QScopedValueRollback<bool> ajustando(m_ajustandoAbas, true);
        PageControl1->setTabVisible(PageControl1->indexOf(TSLoteValidade), l->mostraLote);
    }
    cbTipoAplicacao->setEnabled(l->caixaAplicacaoHabilitada);
    // This only ever opens the description. For other material types it is left alone, so a
    // description opened by the direct application stays open.
    if (l->tipoMaterial.trimmed().toUpper() == QLatin1String("S"))
        habilitaDetalhes(true);
}

// The rate differential again (internal rate against the origin-state rate) and the "DIF (+)" box.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaDiferencialAliquota()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    // The two rates go in as raw field values and not through numero, so that the calculation can
    // tell an empty rate from a rate of 0.
    const double diferencial = CalculaDiferencialAliquota(conexao(), Q_Item_Entrada->FieldByName(QStringLiteral("ALIQUOTA_ICMS_INTERNO")).Value(),
                                                          Q_Item_Entrada->FieldByName(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")).Value());
    // An empty differential that stays 0 is no change of the item (closing asks nothing for it).
    if (!(diferencial == 0 && Q_Item_Entrada->FieldByName(QStringLiteral("DIFERENCIAL_ALIQUOTA")).IsNull()))
        grava("DIFERENCIAL_ALIQUOTA", diferencial);
    // Must come after the differential has been stored, because it reads DIFERENCIAL_ALIQUOTA back
    // from the row.
    MarcaCreditoDifal();
}

// Keeps the "DIF (+)" credit in line with the differential. The box is ticked only when the
// company's parameter is on and the differential is above 0: parameter 1 with 6 gives a tick,
// parameter 1 with 0 clears it. A tick set by hand is therefore replaced the next time this runs.
// Without a parameter row the company counts as off.
void TF_Nota_Entrada_Detalhe_Item_Novo::MarcaCreditoDifal()
{
    if (!editando() || !ImpostosAlteraveisNaNota())
        return;
    const bool marca = conexao()
                               .scalar(QStringLiteral("SELECT COALESCE(MARCAR_AUTO_NOTA_ENTRADA_DIFAL, 0) FROM KORVA_MAT.PARAMETRO_MATERIAIS "
                                                      "WHERE CODIGO_EMPRESA = :E"),
                                       Params{}.set(QStringLiteral("E"), m_nota.codigoEmpresa, ParamType::Float))
                               .toInt() > 0 &&
                       numero("DIFERENCIAL_ALIQUOTA") > 0;
    // Acting only on a difference keeps an unchanged item unmodified and avoids a needless cost
    // calculation. The cost is refreshed explicitly because writing the field does not emit the
    // box's clicked signal.
    if (cbCreditaDIF->isChecked() != marca) {
        Q_Item_Entrada->FieldByName(QStringLiteral("CREDITA_DIFERENCIAL_ALIQUOTA")).SetValue(marca ? QStringLiteral("1") : QStringLiteral("0"));
        Valor_Unitario();
    }
}

// Applies what AvaliaAplicacaoDireta decides from the material type, the box, the material's own
// mark and the purchase orders. It can refuse the mark, force it and lock the box, free the box,
// or do nothing. An item without material, or with an unknown one, is left alone.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaAplicacaoDireta()
{
    const QString material = texto("CODIGO_MATERIAL");
    if (material.isEmpty())
        return;
    const db::ResultSet m = conexao().query(QStringLiteral("SELECT COALESCE(APLICACAO_DIRETA, 0), TIPO_MATERIAL FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                                            Params{}.set(QStringLiteral("M"), material, ParamType::String));
    if (m.isEmpty())
        return;
    const QString tipo = m.value(0, 1).toString();
    // The purchase orders are searched only for type "M"; for any other type the short circuit
    // saves the query.
    const bool emOrdem = tipo.trimmed().toUpper() == QLatin1String("M") && MaterialEmOrdemCompraNota(conexao(), m_nota.sequencialNota, material);
    const AplicacaoDireta r = AvaliaAplicacaoDireta(tipo, cbTipoAplicacao->isChecked(), m.value(0, 0).toInt(), emOrdem, editando());
    switch (r.acao) {
    // The field is reset to "0", and the box follows through its data binding.
    case AplicacaoDireta::Acao::Recusa:
        MessageDlg(r.mensagem, core::mtError, core::mbOK);
        Q_Item_Entrada->FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(QStringLiteral("0"));
        break;
    case AplicacaoDireta::Acao::MarcaEBloqueia:
        // Here the mark is not the clerk's choice, so the box is locked as well as ticked.
        Q_Item_Entrada->FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(QStringLiteral("1"));
        cbTipoAplicacao->setEnabled(false);
        break;
    case AplicacaoDireta::Acao::Habilita:
        cbTipoAplicacao->setEnabled(true);
        break;
    case AplicacaoDireta::Acao::Nenhuma:
        break;
    }
}

// "Aplicação Direta": the distribution tab and the description follow the box; rows already distributed
// keep it checked.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbTipoAplicacaoClick()
{
    // A value other than 0 means the category asks for a cost object on the item, and the
    // distribution tab is then handled the same way whether the box is ticked or not.
    const int objetoCusto = BuscaValorCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("OBJETO_CUSTO_ITEM_NOTA_ENTRADA"),
                                            QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), m_nota.categoria)
                                .toInt();
    const CliqueAplicacaoDireta r =
        AvaliaCliqueAplicacaoDireta(cbTipoAplicacao->isChecked(), GridDistribuicao->rowCount(), isVisible(), Novo, objetoCusto);
    // The click has already changed the box, so a refusal has to put back both the field and the
    // box. setChecked does not emit clicked, so this does not start the handler again.
    if (r.recusado) {
        if (editando())
            Q_Item_Entrada->FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(QStringLiteral("1"));
        cbTipoAplicacao->setChecked(true);
        MessageDlg(r.mensagem, core::mtError, core::mbOK);
        return;
    }
    // Off screen nothing more is done; FormShow arranges the tabs when the window is shown.
    if (!isVisible())
        return;
    const QScopedValueRollback<bool> ajustando(m_ajustandoAbas, true);
    VerificaAplicacaoDireta();
    if (objetoCusto != 0) {
        mostraAbaDistribuicao();
    } else if (cbTipoAplicacao->isChecked()) {
        mostraAbaDistribuicao();
        habilitaDetalhes(true);
        HabilitaControles(PageControl1, true);
    } else {
        PageControl1->setTabVisible(PageControl1->indexOf(TSDistribuicao), false);
        habilitaDetalhes(false);
        // Removing the mark also deletes the item's distribution rows through the connection,
        // found by invoice, material and warehouse. The grid is loaded again afterwards so that it
        // does not show rows that are gone.
        ExcluiDistribuicaoItem(conexao(), m_nota.sequencialNota, texto("CODIGO_MATERIAL"), numero("CODIGO_ALMOXARIFADO"));
        abreDistribuicao();
    }
    // The lower tabs may have appeared or disappeared, so the height is worked out again.
    AjustaForm();
}

// The free description: open (window colour) or locked (menu colour).
void TF_Nota_Entrada_Detalhe_Item_Novo::habilitaDetalhes(bool aberta)
{
    DBMemo_Detalhes->setEnabled(aberta);
    pinta(DBMemo_Detalhes, aberta ? kCorJanela : kCorInativa);
}

// The material found by the supplier's own code for it.
void TF_Nota_Entrada_Detalhe_Item_Novo::Edit1Exit()
{
    // Looks the supplier's code up for the supplier of this invoice and takes over the material it
    // stands for. It fills in the units and, on a new item, the warehouse by itself, since it does
    // not go through DBEdit1Exit.
    const QString codigo = Edit1->text().trimmed();
    if (codigo.isEmpty() || !editando())
        return;
    db::Connection &c = conexao();
    dataset::DataSet &d = *Q_Item_Entrada;
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1757*/ M.NOME, M.CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL M "
                                                   "JOIN KORVA_MAT.MATERIAL_FORNECEDOR MF ON MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                                                   "WHERE MF.CODIGO_FORNECEDOR = :F AND MF.CODIGO_MATERIAL_FORNECEDOR = :C"),
                                    Params{}.set(QStringLiteral("F"), m_nota.codigoFornecedor, ParamType::Float).set(QStringLiteral("C"), codigo, ParamType::String));
    // A code that is not found gives a message and moves the focus to the material, but the method
    // goes on: the units below are then refreshed for the material already in the item.
    if (r.isEmpty()) {
        MessageDlg(QStringLiteral("Código Material Fornecedor não Cadastrado !"), core::mtError, core::mbOK);
        if (DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus();
    } else {
        // When the material is fixed, its code and name stay as they are, yet the supplier's code
        // is still stored with the item.
        if (!d.FieldByName(QStringLiteral("CODIGO_MATERIAL")).ReadOnly()) {
            d.FieldByName(QStringLiteral("NOME_MATERIAL")).SetValue(r.value(0, 0));
            d.FieldByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(r.value(0, 1));
        }
        d.FieldByName(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).SetValue(codigo);
        if (DBEdit13->isVisible() && DBEdit13->isEnabled())
            DBEdit13->setFocus();
    }
    // The unit and the purchase unit of the item's material; their errors leave them as they are.
    const QString material = texto("CODIGO_MATERIAL");
    try {
        const QVariant unidade = BuscaValorCampo(QStringLiteral("KORVA_MAT.MATERIAL"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                                                 QStringLiteral("CODIGO_MATERIAL"), QString(), material);
        d.FieldByName(QStringLiteral("UNIDADE_ENTRADA")).SetValue(unidade);
        d.FieldByName(QStringLiteral("DESC_UNIDADE_ENTRADA"))
            .SetValue(BuscaValorCampo(QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                                      QString(), unidade));
        // Only an empty purchase unit is proposed; one that is already there stays.
        if (texto("CODIGO_UNIDADE_MEDIDA").isEmpty()) {
            const QString compra = UnidadeCompraProposta(c, m_nota.sequencialNota, material);
            if (!compra.isEmpty())
                d.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetValue(compra);
        }
    } catch (const std::exception &) {
    }
    // A material of "0" counts as no material here, as does an empty one.
    if (Q_Item_Entrada->State() == dataset::dsInsert && !material.isEmpty() && material != QLatin1String("0")) {
        const db::ResultSet a = c.query(QStringLiteral("SELECT CODIGO_ALMOXARIFADO FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                                        Params{}.set(QStringLiteral("M"), material, ParamType::String));
        if (a.isEmpty()) {
            MessageDlg(QStringLiteral("Este material não possui almoxarifado !"), core::mtError, core::mbOK);
            return;
        }
        // A material that exists without a warehouse gives 0, which DBEdit11Exit treats as no
        // warehouse.
        d.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(a.value(0, 0).isNull() ? 0 : a.value(0, 0).toInt());
    }
}

// Fetches the warehouse name for the code in the item. A code of 0 or an empty one clears the
// name, and so does a code that is not found. A disabled or read-only edit is left alone, so a
// stored item keeps the name it came with.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11Exit()
{
    if (!DBEdit11->isEnabled() || DBEdit11->ReadOnly() || !editando())
        return;
    const QVariant nome = numero("CODIGO_ALMOXARIFADO") > 0
                              ? BuscaValorCampo(QStringLiteral("KORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                                                QString(), Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString())
                              : QVariant();
    Q_Item_Entrada->FieldByName(QStringLiteral("NOME_ALMOXARIFADO")).SetValue(nome.isNull() ? QString() : nome.toString());
}

// Remembers the CFOP before it is edited, so that the exit can tell a new CFOP from one merely
// passed through.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Enter()
{
    m_cfopOld = numero("CODIGO_NATUREZA_OPERACAO");
}

// Checks the CFOP and fills in what depends on it: credit base, credit type and description, and
// finally the unit cost. A failing check sends the focus back to the edit and leaves the typed
// CFOP in the row, with the later steps not done.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit()
{
    // The destructor refreshes the DIFAL tab on whichever return is taken, including the one for a
    // row that is not in edit. A plain call at the end would be missed by the early returns.
    struct Fim
    {
        TF_Nota_Entrada_Detalhe_Item_Novo *w;
        ~Fim() { w->ExibeAbaDifal(); }
    } fim{this};
    if (!editando())
        return;
    dataset::DataSet &d = *Q_Item_Entrada;
    const QString cfop = texto("CODIGO_NATUREZA_OPERACAO");
    const double cfopNovo = cfop.toDouble();
    // Returns nothing, so the failing checks below can write "return foco();" to refocus and leave
    // in one statement.
    const auto foco = [this] {
        if (DBEdit18->isVisible() && DBEdit18->isEnabled())
            DBEdit18->setFocus();
    };
    // An emptied field is stored as null and accepted without a message. The credit codes are not
    // touched in this case.
    if (cfop.isEmpty()) {
        d.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).Clear();
        return;
    }
    db::Connection &c = conexao();
    if (!ValidaCfopEntrada(c, cfopNovo))
        return foco();
    const Params pc = Params{}.set(QStringLiteral("C"), cfopNovo, ParamType::Float);
    // MIN returns one row in any case, with null when the CFOP has no credit base; if there are
    // several, the lowest code is proposed. The credit type below works the same way.
    const QVariant base = c.scalar(QStringLiteral("SELECT /*PRG# 6775*/ MIN(CODIGO_BASE_CREDITO) FROM KORVA_FIS.BASE_CREDITO_CFOP WHERE CODIGO_NATUREZA_OPERACAO = :C"), pc);
    const QVariant tipo = c.scalar(QStringLiteral("SELECT /*PRG# 6775*/ MIN(CODIGO_TIPO_CREDITO) FROM KORVA_FIS.TIPO_CREDITO_CFOP WHERE CODIGO_NATUREZA_OPERACAO = :C"), pc);
    // One missing code is enough to clear both, so the item does not keep a pair belonging to an
    // earlier CFOP.
    if (base.isNull() || tipo.isNull()) {
        d.FieldByName(QStringLiteral("CODIGO_BASE_CREDITO")).Clear();
        d.FieldByName(QStringLiteral("CODIGO_TIPO_CREDITO")).Clear();
        MessageDlg(QStringLiteral("É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de Operação, para o CFOP ") +
                       cfop + QStringLiteral("! Por favor, verifique!"),
                   core::mtError, core::mbOK);
        return foco();
    }
    // Passing through the edit without changing the CFOP keeps a credit base chosen by hand. A
    // changed CFOP replaces it, and an empty one is always filled.
    if (m_cfopOld != cfopNovo || texto("CODIGO_BASE_CREDITO").isEmpty())
        d.FieldByName(QStringLiteral("CODIGO_BASE_CREDITO")).SetValue(base);
    if (m_cfopOld != cfopNovo || texto("CODIGO_TIPO_CREDITO").isEmpty())
        d.FieldByName(QStringLiteral("CODIGO_TIPO_CREDITO")).SetValue(tipo);
    const db::ResultSet n = c.query(QStringLiteral("SELECT TIPO_NATUREZA, NOME FROM KORVA_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = :C"),
                                    Params{}.set(QStringLiteral("C"), cfop, ParamType::String));
    if (n.isEmpty()) {
        MessageDlg(QStringLiteral("CFOP inexistente !"), core::mtError, core::mbOK);
        return foco();
    }
    if (m_nota.ehFrete == 0) {
        const QString tipoNatureza = n.value(0, 0).toString().trimmed();
        const QString ufE = m_nota.ufEmpresa.trimmed().toUpper();
        const QString ufP = m_nota.ufParceiro.trimmed().toUpper();
        // The nature type must fit the two states. Company SP and partner SP need "DE", SP and EX
        // need "EI", SP and RJ need "FE". Both states are trimmed and put in capitals first, so
        // stray blanks or small letters do not turn an in-state purchase into an out-of-state one.
        QString erro;
        if (ufE == ufP && tipoNatureza != QLatin1String("DE"))
            erro = QStringLiteral("Não pode utilizar este CFOP, pois não é de Dentro do Estado!");
        else if (ufE != ufP && ufP == QLatin1String("EX") && tipoNatureza != QLatin1String("EI"))
            erro = QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
        else if (ufE != ufP && ufP != QLatin1String("EX") && tipoNatureza != QLatin1String("FE"))
            erro = QStringLiteral("Não pode utilizar este CFOP, pois não é Fora do Estado!");
        if (!erro.isEmpty()) {
            MessageDlg(erro, core::mtError, core::mbOK);
            return foco();
        }
        d.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).SetValue(n.value(0, 1));
    }
    // Reached only by a CFOP that passed the checks. The CFOP counts in the DIFAL, which
    // Valor_Unitario works out before the cost.
    Valor_Unitario();
}

} // namespace korva::items
