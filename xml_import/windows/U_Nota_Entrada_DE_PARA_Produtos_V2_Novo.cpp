#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"
#include "xml_import/windows/ColunasGrade.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QDate>
#include <QScopeGuard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::xml_import {

using namespace korva;

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo *F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;

namespace {

const ColunaGrade kColunas[] = {
    {"Itens", "Código", "ProdutoDe", false, -1, 80, ""},
    {"Itens", "Descrição", "ProdutoDescricao", false, -1, 200, ""},
    {"Itens", "Qtde", "ProdutoQtde", false, -1, 75, "#,###,##0.00"},
    {"Itens", "Und", "UnidadeMedida", false, -1, 45, ""},
    {"Itens", "Unitário", "ProdutoUnitario", false, -1, 80, "###,###,###,##0.00"},
    {"Itens", "Valor Bruto", "ProdutoValor", false, -1, 85, "###,###,###,##0.00"},
    {"Itens", "Valor Líquido", "ProdutoValorLiquido", false, -1, 90, "###,###,###,##0.00"},
    {"Material", "Código", "ProdutoPara", true, 0, 80, ""},
    {"Material", "Descrição", "DescricaoProdutoPara", false, -1, 190, ""},
    {"Material", "Und", "UnidadeMaterial", true, 7, 55, ""},
    {"Material", "Qtde Compra", "QuantidadeCompra", false, -1, 85, "#,0.000"},
    {"Material", "Fator", "FatorConversao", true, -1, 60, ""},
    {"Material", "Und Estoque", "UnidadeEstoque", false, -1, 80, ""},
    {"Material", "Qtde Estoque", "QuantidadeConvertida", false, -1, 85, "#,0.000"},
    {"Material", "Ap.D", "AplicacaoDireta", false, -1, 45, ""},
    {"Material", "Almox", "CodigoAlmoxarifado", true, 5, 60, "0"},
    {"Material", "Agrupar Qtde*", "AgruparMaterial", true, -1, 90, ""},
    {"CFOP", "DE", "CfopDe", false, -1, 50, ""},
    {"CFOP", "PARA", "CfopPara", true, 1, 65, ""},
    {"ICMS", "DE", "IcmsDe", false, -1, 45, ""},
    {"ICMS", "PARA", "IcmsPara", true, 2, 60, ""},
    {"ICMS", "Alíq.", "AliquotaIcms", true, -1, 50, ""},
    {"IPI", "DE", "IpiDe", false, -1, 45, ""},
    {"IPI", "PARA", "IpiPara", true, 3, 60, ""},
    {"IPI", "Alíq.", "AliquotaIPI", true, -1, 50, ""},
    {"PIS/COFINS", "DE", "CofinsDe", false, -1, 45, ""},
    {"PIS/COFINS", "PARA", "CofinsPara", true, 4, 60, ""},
    {"PIS/COFINS", "Alíq.PIS", "AliquotaPis", true, -1, 65, ""},
    {"PIS/COFINS", "Alíq.COF", "AliquotaCofins", true, -1, 65, ""},
};

} // namespace

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo *TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::create(QWidget *parent)
{
    auto *w = new TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(parent);
    F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = w;
    w->FormCreate();
    return w;
}

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(QWidget *parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V2_Novo"));
}

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo()
{
    if (F_Nota_Entrada_DE_PARA_Produtos_V2_Novo == this)
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::FormCreate()
{
    setWindowTitle(QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10"));
    setWindowState(windowState() | Qt::WindowMaximized);
    B_Grava->setText(QStringLiteral("&Importar"));
    B_Novo->setText(QStringLiteral("&Imprimir Divergencias"));
    forms::setSpeedButtonVisible(B_Novo, false);

    auto *client = new QVBoxLayout(Client);
    client->setContentsMargins(4, 4, 4, 4);
    auto *topo = new QHBoxLayout;
    client->addLayout(topo);
    auto *dadosPainel = forms::control<QWidget>(Client, "Panel_Dados", ui::ControlKind::TPanel);
    topo->addWidget(dadosPainel, 1);
    auto *dados = new QGridLayout(dadosPainel);
    auto rotulo = [&](const char *texto, int linha, int coluna) { dados->addWidget(new QLabel(QString::fromUtf8(texto), dadosPainel), linha, coluna); };
    rotulo("Nota Entrada", 0, 0);
    dados->addWidget(L_Documento = forms::control<QLabel>(dadosPainel, "L_Documento", ui::ControlKind::TLabel), 0, 1);
    rotulo("Remetente", 0, 2);
    dados->addWidget(L_Remetente = forms::control<QLabel>(dadosPainel, "L_Remetente", ui::ControlKind::TLabel), 0, 3);
    rotulo("Valor", 0, 4);
    dados->addWidget(L_Valor = forms::control<QLabel>(dadosPainel, "L_Valor", ui::ControlKind::TLabel), 0, 5);
    edt_Data = forms::control<QLineEdit>(dadosPainel, "edt_Data", ui::ControlKind::TEdit);
    edt_DataEmi = forms::control<QLineEdit>(dadosPainel, "edt_DataEmi", ui::ControlKind::TEdit);
    edt_CategoriaEntrada = forms::control<QLineEdit>(dadosPainel, "edt_CategoriaEntrada", ui::ControlKind::TEdit);
    for (QLineEdit *e : {edt_Data, edt_DataEmi, edt_CategoriaEntrada})
        e->setFixedWidth(90);
    edt_Data->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edt_DataEmi->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    dados->addWidget(forms::captionFor(edt_Data, QStringLiteral("Data &Entrada")), 1, 0);
    dados->addWidget(edt_Data, 1, 1);
    dados->addWidget(forms::captionFor(edt_DataEmi, QStringLiteral("Data Emissão")), 1, 2);
    dados->addWidget(edt_DataEmi, 1, 3);
    dados->addWidget(forms::captionFor(edt_CategoriaEntrada, QStringLiteral("&Categoria de Entrada")), 2, 0);
    b_Pesquisa = forms::control<QToolButton>(dadosPainel, "b_Pesquisa", ui::ControlKind::TSpeedButton);
    lblCategoria = forms::control<QLabel>(dadosPainel, "lblCategoria", ui::ControlKind::TLabel);
    dados->addLayout(forms::lookupRow(edt_CategoriaEntrada, b_Pesquisa, lblCategoria), 2, 1, 1, 4);
    lbPreenchimento = forms::control<QLabel>(dadosPainel, "lbPreenchimento", ui::ControlKind::TLabel,
                                             QStringLiteral("* Preencher a Data de Entrada e Categoria para os ítens serem exibidos"));
    lbPreenchimento->hide();
    dados->addWidget(lbPreenchimento, 3, 0, 1, 6);
    dados->addWidget(new QLabel(QStringLiteral("*Agrupar Qtde: Não somar a quantidade ao fazer a importação"), dadosPainel), 4, 0, 1, 6);
    btnPreview = forms::control<QPushButton>(dadosPainel, "btnPreview", ui::ControlKind::TButton, QStringLiteral("&DANFE"));
    dados->addWidget(btnPreview, 1, 5);
    btnVisualizaRegrasImpostos = forms::control<QPushButton>(dadosPainel, "btnVisualizaRegrasImpostos", ui::ControlKind::TButton,
                                                             QStringLiteral("Regras"));
    btnVisualizaRegrasImpostos->setToolTip(QStringLiteral("Visualizar Regras de Impostos"));
    btnVisualizaRegrasImpostos->hide();
    dados->addWidget(btnVisualizaRegrasImpostos, 2, 5);
    dados->setColumnStretch(6, 1);
    // The purchase orders: the memo of references with its look-up and clear buttons.
    auto *ordens = new QGridLayout;
    topo->addLayout(ordens);
    Label2 = forms::control<QLabel>(Client, "Label2", ui::ControlKind::TLabel, QStringLiteral("Ordem Compra"));
    Memo_OrdemCompra = forms::control<QPlainTextEdit>(Client, "Memo_OrdemCompra", ui::ControlKind::TMemo);
    Memo_OrdemCompra->setReadOnly(true);
    Memo_OrdemCompra->setEnabled(false);
    Memo_OrdemCompra->setFixedSize(160, 80);
    B_OrdemCompra = forms::control<QPushButton>(Client, "B_OrdemCompra", ui::ControlKind::TButton, QStringLiteral("..."));
    B_LimpaOC = forms::control<QPushButton>(Client, "B_LimpaOC", ui::ControlKind::TButton, QStringLiteral("Limpar"));
    B_LimpaOC->setToolTip(QStringLiteral("Limpar"));
    ordens->addWidget(Label2, 0, 0, 1, 2);
    ordens->addWidget(Memo_OrdemCompra, 1, 0, 2, 1);
    ordens->addWidget(B_OrdemCompra, 1, 1);
    ordens->addWidget(B_LimpaOC, 2, 1);
    pnlGerandoNota = forms::control<QLabel>(Client, "pnlGerandoNota", ui::ControlKind::TPanel, QStringLiteral("Aguarde, criando nota!"));
    pnlGerandoNota->hide();
    client->addWidget(pnlGerandoNota);

    auto grade = [&](QWidget *pai, const char *nome, dataset::DataSet &tabela, dataset::DataSource *&fonte) {
        fonte = new dataset::DataSource(&tabela, this);
        auto *g = forms::control<ui::DBGrid>(pai, nome, ui::ControlKind::TDBGrid);
        g->SetDataSource(fonte);
        return g;
    };
    auto *divisor = new QSplitter(Qt::Vertical, Client);
    client->addWidget(divisor, 1);
    cxGrid1DBBandedTableView1 = grade(divisor, "cxGrid1DBBandedTableView1", Modelo.RxMemoryData, m_dsGrade);
    auto *baixo = new QWidget(divisor);
    auto *baixoLayout = new QHBoxLayout(baixo);
    baixoLayout->setContentsMargins(0, 0, 0, 0);
    // Titles with their buttons.
    auto *titulos = forms::control<QGroupBox>(baixo, "grpTitulos", ui::ControlKind::TGroupBox, QStringLiteral("Títulos a Pagar"));
    auto *titulosLayout = new QHBoxLayout(titulos);
    titulosLayout->addWidget(cxGrid2DBTableView1 = grade(titulos, "cxGrid2DBTableView1", Modelo.RxMTitulos, m_dsTitulos), 1);
    pTituloPagar = forms::control<QWidget>(titulos, "pTituloPagar", ui::ControlKind::TPanel);
    auto *botoesTitulo = new QVBoxLayout(pTituloPagar);
    sbInserirTitulo = BotoesImportacao::botao(pTituloPagar, "sbInserirTitulo", QStringLiteral("Incluir"), QStringLiteral("Inclui Titulo"));
    sbExcluirTitulo = BotoesImportacao::botao(pTituloPagar, "sbExcluirTitulo", QStringLiteral("Excluir"), QStringLiteral("Exclui Titulo"));
    botoesTitulo->addWidget(sbInserirTitulo);
    botoesTitulo->addWidget(sbExcluirTitulo);
    botoesTitulo->addStretch();
    titulosLayout->addWidget(pTituloPagar);
    baixoLayout->addWidget(titulos, 3);
    grpDistribuicao = forms::control<QGroupBox>(baixo, "grpDistribuicao", ui::ControlKind::TGroupBox, QStringLiteral("Distribuição Financeira"));
    (new QVBoxLayout(grpDistribuicao))->addWidget(cxGridDistribuicao = grade(grpDistribuicao, "cxGridDistribuicao", Modelo.RxMDistribuicaoCusto, m_dsCusto));
    BotoesImportacao::poeBotoesDistribuicao(grpDistribuicao, BIncluirDistribuicao, BExcluirDistribuicao);
    grpDistribuicao->hide();
    baixoLayout->addWidget(grpDistribuicao, 2);
    grpDocReferenciados = forms::control<QGroupBox>(baixo, "grpDocReferenciados", ui::ControlKind::TGroupBox, QStringLiteral("Documentos Referenciados"));
    (new QVBoxLayout(grpDocReferenciados))
        ->addWidget(cxGridDocReferenciados = grade(grpDocReferenciados, "cxGridDocReferenciados", Modelo.RxMemoryDocRelacionados, m_dsDocumentos));
    cxGridDocReferenciados->SetReadOnly(true);
    baixoLayout->addWidget(grpDocReferenciados, 3);

    montaGrade();
    ligaEventos();
    // The look-up buttons, the titles' and cost rows' actions and the rules window, as the current window has them.
    m_regrasImposto = new items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(this);
    // A material chosen also takes its own direct application, then the listed orders' (the row's cost box follows).
    m_botoes.escolhido = [this](const ColunaGrade &c, const QString &codigo) {
        if (c.pesquisa != 0)
            return;
        aplicacaoDiretaProduto(Modelo, codigo);
        aplicaOrdensCompraLinha(Modelo);
        mostraDistribuicaoLinha();
    };
    m_botoes.inicia(this, Modelo, cxGrid1DBBandedTableView1, cxGrid2DBTableView1, cxGridDistribuicao, kColunas,
                    [this](int tipo) { return pesquisaCodigoLegada(tipo, Modelo, edt_CategoriaEntrada->text()); }, m_regrasImposto);
    Adiciona1 = BotoesImportacao::itemMenu(cxGrid2DBTableView1, "Adiciona1", QStringLiteral("Adiciona"), {}, [this] { sbInserirTituloClick(); });
    Exclui1 = BotoesImportacao::itemMenu(cxGrid2DBTableView1, "Exclui1", QStringLiteral("Exclui"), {}, [this] { sbExcluirTituloClick(); });
    MenuItem1 = BotoesImportacao::itemMenu(cxGridDistribuicao, "MenuItem1", QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert),
                                           [this] { BIncluirDistribuicaoClick(); });
    MenuItem3 = BotoesImportacao::itemMenu(cxGridDistribuicao, "MenuItem3", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                           [this] { BExcluirDistribuicaoClick(); });

    connect(b_Pesquisa, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { b_PesquisaClick(); }); });
    connect(B_OrdemCompra, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_OrdemCompraClick(); }); });
    connect(B_LimpaOC, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_LimpaOCClick(); }); });
    connect(sbInserirTitulo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { sbInserirTituloClick(); }); });
    connect(sbExcluirTitulo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { sbExcluirTituloClick(); }); });
    connect(BIncluirDistribuicao, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { BIncluirDistribuicaoClick(); }); });
    connect(BExcluirDistribuicao, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { BExcluirDistribuicaoClick(); }); });
    connect(btnPreview, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnPreviewClick(); }); });
    connect(btnVisualizaRegrasImpostos, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnVisualizaRegrasImpostosClick(); }); });
    connect(B_Novo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_NovoClick(); }); });
    connect(edt_CategoriaEntrada, &QLineEdit::textChanged, this, [this] { atualizaPreenchimento(); });
    connect(edt_Data, &QLineEdit::textChanged, this, [this] { atualizaPreenchimento(); });
    connect(edt_CategoriaEntrada, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edt_CategoriaEntradaExit(); }); });
    edt_CategoriaEntrada->installEventFilter(new TeclaF3([this] { forms::guarded([this] { b_PesquisaClick(); }); }, edt_CategoriaEntrada));
    Modelo.Confere = false;
    Modelo.ExisteRegraNFE = false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::montaGrade()
{
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    poeColunasMapeamento(g, kColunas);
    mantemColunaAtual(g); // a post that reads the rows again keeps the cursor's column
    // The titles: supplier, name, number, due date and value (summed), the sequence and approval not shown.
    ui::DBGrid &t = *cxGrid2DBTableView1;
    t.ClearColumns();
    struct Titulo
    {
        const char *campo, *titulo;
        int largura;
    };
    for (const Titulo &c : {Titulo{"Fornecedor", "Fornecedor", 95}, Titulo{"RazaoSocial", "Razão Social", 220}, Titulo{"NumeroDuplicata", "Duplicata", 75},
                            Titulo{"DataVencimento", "Vencimento", 85}, Titulo{"Valor", "Valor", 95}}) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        col.Title = QString::fromUtf8(c.titulo);
        col.Width = c.largura;
        col.ButtonStyle = col.FieldName == QLatin1String("Fornecedor");
        if (col.FieldName == QLatin1String("Valor")) {
            col.DisplayFormat = QStringLiteral("###,###,###,##0.00");
            col.FooterKind = ui::GridColumn::Sum;
        }
        t.AddColumn(col);
    }
    // The transported documents.
    ui::DBGrid &d = *cxGridDocReferenciados;
    d.ClearColumns();
    for (const Titulo &c : {Titulo{"Mod", "Modelo", 60}, Titulo{"Nota", "Nota", 75}, Titulo{"DataEmissao", "Data Emissão", 90},
                            Titulo{"especie", "Espécie", 60}, Titulo{"serie", "Série", 50}, Titulo{"chaveacesso", "Chave Acesso", 340}}) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        col.Title = QString::fromUtf8(c.titulo);
        col.Width = c.largura;
        if (col.FieldName == QLatin1String("Nota"))
            col.DisplayFormat = QStringLiteral("0");
        d.AddColumn(col);
    }
    ui::DBGrid &r = *cxGridDistribuicao;
    r.ClearColumns();
    for (const Titulo &c : {Titulo{"CodigoContaContabil", "Código", 70}, Titulo{"ContaContabil", "Conta Contábil", 150},
                            Titulo{"CodigoObjetoCusto", "Código", 60}, Titulo{"ObjetoCusto", "Objeto Custo", 120}, Titulo{"Valor", "Valor", 90}}) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        col.Title = QString::fromUtf8(c.titulo);
        col.Width = c.largura;
        col.ReadOnly = col.FieldName == QLatin1String("ContaContabil") || col.FieldName == QLatin1String("ObjetoCusto");
        col.ButtonStyle = col.FieldName == QLatin1String("CodigoContaContabil") || col.FieldName == QLatin1String("CodigoObjetoCusto");
        if (col.FieldName == QLatin1String("Valor")) {
            col.DisplayFormat = QStringLiteral("###,###,###,##0.00");
            col.FooterKind = ui::GridColumn::Sum;
        }
        r.AddColumn(col);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::ligaEventos()
{
    auto &t = Modelo.RxMemoryData;
    auto campo = [&](const char *nome) -> dataset::Field & { return t.FieldByName(QString::fromLatin1(nome)); };
    const auto categoria = [this] { return edt_CategoriaEntrada->text(); };
    // The typed PARA codes are checked once the document is read; a refusal keeps the value in the cell.
    campo("CfopPara").OnValidate = [this, categoria](dataset::Field &f) {
        if (!Modelo.montandoGrade)
            validaCfopPara(Modelo, categoria(), f.Value().toString());
    };
    campo("IcmsPara").OnValidate = [this](dataset::Field &f) {
        if (Modelo.Confere && !Modelo.montandoGrade)
            validaIcmsParaLegada(f.Value().toString());
    };
    campo("IpiPara").OnValidate = [this](dataset::Field &f) {
        if (Modelo.Confere && !Modelo.montandoGrade)
            validaIpiParaLegada(f.Value().toString());
    };
    campo("CofinsPara").OnValidate = [this](dataset::Field &f) {
        if (Modelo.Confere && !Modelo.montandoGrade)
            validaCofinsParaLegada(f.Value().toString());
    };
    // A material set in a row brings its data; a typed one then refreshes the material data of every row (the
    // refresh's own changes, a material it clears, do not start another).
    campo("ProdutoPara").OnChange = [this](dataset::Field &f) {
        if (Modelo.montandoGrade || m_atualizandoMateriais)
            return;
        rxmDataProdutoChange(Modelo);
        if (!f.AsString().trimmed().isEmpty()) {
            m_atualizandoMateriais = true;
            const auto fim = qScopeGuard([this] { m_atualizandoMateriais = false; });
            atualizaDadosMateriais(Modelo);
        }
        mostraDistribuicaoLinha();
    };
    // The current row's cost rows: shown, filtered to its material, while it is of direct application.
    t.AfterScroll = [this](dataset::DataSet &) { mostraDistribuicaoLinha(); };
    campo("FatorConversao").OnChange = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade && !f.IsNull())
            recalculaQuantidades(Modelo);
    };
    auto trava = [this](const char *nome, bool travada) {
        if (const int c = colunaGrade(QString::fromLatin1(nome)); c >= 0)
            cxGrid1DBBandedTableView1->Columns(c).ReadOnly = travada;
    };
    campo("IcmsPara").OnChange = [this, trava](dataset::Field &f) {
        if (!Modelo.montandoGrade)
            trava("AliquotaIcms", !aliquotaIcmsEditavel(Modelo, f.Value().toString()));
    };
    campo("IpiPara").OnChange = [this, trava](dataset::Field &f) {
        if (!Modelo.montandoGrade && Modelo.Confere)
            trava("AliquotaIPI", !aliquotaIpiEditavel(Modelo, f.Value().toString()));
    };
    campo("CofinsPara").OnChange = [this, trava](dataset::Field &f) {
        if (Modelo.montandoGrade)
            return;
        const bool travada = !aliquotasPisCofinsEditaveis(Modelo, f.Value().toString());
        trava("AliquotaPis", travada);
        trava("AliquotaCofins", travada);
    };
    t.OnNewRecord = [this](dataset::DataSet &) { novaLinhaMapeamento(Modelo); };
    for (const char *c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        campo(c).SetDisplayFormat(QStringLiteral(",00.00"));
}

int TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::colunaGrade(const QString &campo) const
{
    for (int i = 0; i < cxGrid1DBBandedTableView1->ColumnCount(); ++i)
        if (cxGrid1DBBandedTableView1->Columns(i).FieldName == campo)
            return i;
    return -1;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::FormShow()
{
    TF_DetailGrid5::FormShow();
    verificaImpostoEntradaAutomatico();
    edt_CategoriaEntrada->clear();
    // The two kinds show different boxes: an NF-e its orders and DANFE, a CT-e its titles' buttons and
    // transported documents.
    const bool nfe = Modelo.nEspecie == QLatin1String("NFE");
    cxGrid1DBBandedTableView1->setMinimumHeight(nfe ? 262 : 135);
    pTituloPagar->setVisible(!nfe);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, Memo_OrdemCompra, B_OrdemCompra, B_LimpaOC, btnPreview})
        w->setVisible(nfe);
    grpDocReferenciados->setVisible(!nfe);
    try {
        Modelo.carregaDocumentoXML();
    } catch (...) {
        L_Documento->setText(Modelo.NumeroNota);
        L_Valor->setText(Modelo.ValorTotal);
        throw;
    }
    sbInserirTitulo->setEnabled(Modelo.titulosEditaveis);
    sbExcluirTitulo->setEnabled(Modelo.titulosEditaveis);
    L_Remetente->setText(Modelo.NomeParceiro);
    L_Documento->setText(Modelo.NumeroNota);
    // The document's total as the clerk reads money ("1.920,00").
    const std::optional<double> total = numeroXml(Modelo.ValorTotal);
    L_Valor->setText(total ? formats::FormatFloat(forms::FormatMoney, *total) : Modelo.ValorTotal);
    if (Modelo.DataEmissaoInformada()) {
        edt_DataEmi->setText(Modelo.DataEmissao);
        edt_DataEmi->setEnabled(false);
    } else {
        edt_DataEmi->setEnabled(true);
    }
    mostraMemo();
    atualizaPreenchimento();
    habilitaColunasImposto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::SetDatas(const QString &emissao, const QString &entrada)
{
    edt_DataEmi->setText(emissao);
    edt_Data->setText(entrada);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::SetCategoria(const QString &categoria)
{
    edt_CategoriaEntrada->setText(categoria);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::atualizaPreenchimento()
{
    bool ok = false;
    const int categoria = edt_CategoriaEntrada->text().trimmed().toInt(&ok);
    lbPreenchimento->setVisible(edt_Data->text().trimmed().isEmpty() || !ok || categoria == 0);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::verificaImpostoEntradaAutomatico()
{
    Modelo.vImpostoEntradaAutomatico = impostoEntradaAutomatico(QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy")));
    btnVisualizaRegrasImpostos->setVisible(Modelo.vImpostoEntradaAutomatico);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::habilitaColunasImposto()
{
    // With the automatic rules on, a cell editor open on a tax column is closed.
    if (!Modelo.vImpostoEntradaAutomatico)
        return;
    static const char *const impostos[] = {"CfopPara", "IcmsPara", "AliquotaIcms", "IpiPara", "AliquotaIPI", "CofinsPara",
                                           "AliquotaPis", "AliquotaCofins", "CfopDe", "IcmsDe", "IpiDe", "CofinsDe"};
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    const int atual = g.SelectedIndex();
    for (const char *c : impostos)
        if (atual >= 0 && atual < g.ColumnCount() && g.Columns(atual).FieldName == QLatin1String(c))
            g.setFocus();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::edt_CategoriaEntradaExit()
{
    const QString texto = edt_CategoriaEntrada->text().trimmed();
    bool ok = false;
    const qlonglong valor = texto.toLongLong(&ok);
    const db::ResultSet categoria =
        internal::conexao().query(QStringLiteral("SELECT DESCRICAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                  db::Params{{QStringLiteral("C"), ok ? QVariant(valor) : QVariant()}});
    lblCategoria->setText(categoria.isEmpty() ? QString() : categoria.scalar().toString());
    if (ok && valor > 0) {
        if (Modelo.old_Categoria == 0) {
            if (categoria.isEmpty()) {
                edt_CategoriaEntrada->setFocus();
                recusaImportacao(QStringLiteral(" - Categoria de entrada não cadastrada"), QStringLiteral(".:: Informação ::."), core::MB_ICONINFORMATION);
            }
            carregaCategoria(Modelo, texto);
            buscaDeParaCategoria(Modelo, {texto, QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"))});
            Modelo.SeqCategoriaEntrada = valor;
            Modelo.old_Categoria = double(valor);
            atualizaOrdensCompraLegada(Modelo);
            mostraMemo();
        }
        if (!Modelo.ehNFe()) {
            // The titles proposed again for the category typed now; the grid keeps its first category.
            const QVariant mapeada = Modelo.SeqCategoriaEntrada;
            Modelo.SeqCategoriaEntrada = valor;
            Modelo.geraTitulosAutomaticos();
            Modelo.SeqCategoriaEntrada = mapeada;
            sbInserirTitulo->setEnabled(Modelo.titulosEditaveis);
            sbExcluirTitulo->setEnabled(Modelo.titulosEditaveis);
        }
    }
    atualizaPreenchimento();
    habilitaColunasImposto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::B_GravaClick()
{
    if (gravacao) {
        gravacao(*this);
        return;
    }
    ServicosGravacao s = servicosDaJanela(servicosGravacao, edt_Data, edt_DataEmi, edt_CategoriaEntrada, pnlGerandoNota);
    const auto abre = s.abreNota;
    s.abreNota = [this, abre](double nota) {
        // The batch goes on to its next document: no detail window waits for a clerk there.
        if (!entry_invoice::vImportacaoMultiCTe) {
            if (abre)
                abre(nota);
            else
                abreNotaImportadaNaLista(Modelo.CodigoEmpresa, nota);
        }
        close();
    };
    geraCustoMedio = false;
    try {
        geraCustoMedio = gravaImportacao(Modelo, {edt_Data->text(), edt_DataEmi->text(), edt_CategoriaEntrada->text(), QString(), QString()}, s,
                                         politicaGravacaoLegada())
                             .geraCustoMedio;
    } catch (const ErroAposGravacao &) {
        // The invoice is in: the document cannot be imported again from this window.
        B_Grava->setEnabled(false);
        throw;
    }
}

QString TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::abrePesquisa(const Pesquisa &p)
{
    return m_botoes.executa(p, 1, 3);
}

QString TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::pesquisaCodigo(int indice)
{
    const std::optional<Pesquisa> p = pesquisaCodigoLegada(indice, Modelo, edt_CategoriaEntrada->text());
    return p ? abrePesquisa(*p) : QString();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::b_PesquisaClick()
{
    const QString codigo = abrePesquisa(pesquisaCategorias());
    if (codigo.isEmpty())
        return;
    edt_CategoriaEntrada->setText(codigo);
    edt_CategoriaEntradaExit();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::botaoColunaGrade(const QString &campo)
{
    m_botoes.botaoColunaGrade(campo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::teclaF3Grade()
{
    m_botoes.teclaF3Grade();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::botaoFornecedorTitulo()
{
    m_botoes.botaoFornecedorTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::botaoColunaCusto(const QString &campo)
{
    m_botoes.botaoColunaCusto(campo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::sbInserirTituloClick()
{
    m_botoes.incluiTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::sbExcluirTituloClick()
{
    m_botoes.excluiTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::BIncluirDistribuicaoClick()
{
    m_botoes.incluiDistribuicao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::BExcluirDistribuicaoClick()
{
    m_botoes.excluiDistribuicao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::mostraDistribuicaoLinha()
{
    grpDistribuicao->setVisible(exibeDistribuicaoLinha(Modelo));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::btnVisualizaRegrasImpostosClick()
{
    m_botoes.mostraRegras();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::btnPreviewClick()
{
    if (!Modelo.ehNFe())
        return;
    if (const auto servidor = servidorDocumentos(Modelo.CodigoEmpresa))
        visualizaDanfe(*servidor, Modelo.nChaveAcesso, abreDanfe);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::B_NovoClick()
{
    m_divergencias.mostra(this, Modelo.CodigoEmpresa, QDate::currentDate());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::B_OrdemCompraClick()
{
    const QDate entrada = QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    adicionaOrdemMemo(Modelo, abrePesquisa(pesquisaOrdensCompra(Modelo, entrada)));
    mostraMemo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::B_LimpaOCClick()
{
    Modelo.Memo_OrdemCompra.clear();
    mostraMemo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::mostraMemo()
{
    Memo_OrdemCompra->setPlainText(Modelo.Memo_OrdemCompra.join(QLatin1Char('\n')));
}

// --- The multi-CT-e batch's interface ------------------------------------------------------------------------

namespace {

class JanelaImportacaoLegada final : public entry_invoice::JanelaImportacaoXmlLegada
{
public:
    explicit JanelaImportacaoLegada(QWidget *owner) : m_w(TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::create(owner)) {}
    ~JanelaImportacaoLegada() override { delete m_w.data(); }
    void SetCodigoEmpresa(double codigo) override { m_w->SetCodigoEmpresa(codigo); }
    void SetUfEmpresa(const QString &uf) override { m_w->SetUfEmpresa(uf); }
    void SetChaveAcesso(const QString &chave) override { m_w->SetChaveAcesso(chave); }
    void SetEspecie(const QString &especie) override { m_w->SetEspecie(especie); }
    void SetXML(const QByteArray &texto) override { m_w->SetXML(texto); }
    void ExecutaWS(const QString &especie) override { m_w->ExecutaWS(especie); }
    void FormShow() override { m_w->FormShow(); }
    void SetDatas(const QString &emissao, const QString &entrada) override { m_w->SetDatas(emissao, entrada); }
    void SetCategoria(const QString &categoria) override { m_w->SetCategoria(categoria); }
    void edt_CategoriaEntradaExit() override { m_w->edt_CategoriaEntradaExit(); }
    void B_GravaClick() override { m_w->B_GravaClick(); }

private:
    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> m_w;
};

} // namespace

void registraImportacaoXmlLegada()
{
    entry_invoice::SetFabricaImportacaoXmlLegada(
        [](QObject *owner) -> std::unique_ptr<entry_invoice::JanelaImportacaoXmlLegada> {
            return std::make_unique<JanelaImportacaoLegada>(qobject_cast<QWidget *>(owner));
        });
}

} // namespace korva::xml_import
