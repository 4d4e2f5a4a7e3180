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
#include "xml_import/windows/JanelasImportacaoLegada.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    forms::openMaximised(this, forms::screenArea(this));
    B_Grava->setText(QStringLiteral("&Importar"));
    B_Novo->setText(QStringLiteral("&Imprimir Divergencias"));
    forms::setSpeedButtonVisible(B_Novo, false);

    auto *client = new QVBoxLayout(Client);
    client->setContentsMargins(4, 4, 4, 4);
    auto *topo = new QHBoxLayout;
    client->addLayout(topo);
    // The header and the purchase orders, as the oldest window has them, with this window's hints and "Regras".
    QGridLayout *dados = poeCabecalhoImportacao(
        Client, topo, {L_Documento, L_Remetente, L_Valor, lblCategoria, edt_Data, edt_DataEmi, edt_CategoriaEntrada, b_Pesquisa, btnPreview});
    QWidget *dadosPainel = dados->parentWidget();
    lbPreenchimento = forms::control<QLabel>(dadosPainel, "lbPreenchimento", ui::ControlKind::TLabel,
                                             QStringLiteral("* Preencher a Data de Entrada e Categoria para os ítens serem exibidos"));
    lbPreenchimento->hide();
    dados->addWidget(lbPreenchimento, 3, 0, 1, 6);
    dados->addWidget(new QLabel(QStringLiteral("*Agrupar Qtde: Não somar a quantidade ao fazer a importação"), dadosPainel), 4, 0, 1, 6);
    btnVisualizaRegrasImpostos = forms::control<QPushButton>(dadosPainel, "btnVisualizaRegrasImpostos", ui::ControlKind::TButton,
                                                             QStringLiteral("Regras"));
    btnVisualizaRegrasImpostos->setToolTip(QStringLiteral("Visualizar Regras de Impostos"));
    btnVisualizaRegrasImpostos->hide();
    dados->addWidget(btnVisualizaRegrasImpostos, 2, 5);
    poeOrdensCompraImportacao(Client, topo, {Label2, Memo_OrdemCompra, B_OrdemCompra, B_LimpaOC});
    Memo_OrdemCompra->setEnabled(false);
    B_LimpaOC->setToolTip(QStringLiteral("Limpar"));
    pnlGerandoNota = forms::control<QLabel>(Client, "pnlGerandoNota", ui::ControlKind::TPanel, QStringLiteral("Aguarde, criando nota!"));
    pnlGerandoNota->hide();
    client->addWidget(pnlGerandoNota);

    auto grade = [this](QWidget *pai, const char *nome, dataset::DataSet &tabela, dataset::DataSource *&fonte) {
        return gradeImportacao(this, pai, nome, tabela, fonte);
    };
    auto *divisor = new QSplitter(Qt::Vertical, Client);
    client->addWidget(divisor, 1);
    cxGrid1DBBandedTableView1 = grade(divisor, "cxGrid1DBBandedTableView1", Modelo.RxMemoryData, m_dsGrade);
    auto *baixo = new QWidget(divisor);
    auto *baixoLayout = new QHBoxLayout(baixo);
    baixoLayout->setContentsMargins(0, 0, 0, 0);
    // Titles with their buttons.
    baixoLayout->addWidget(
        poeCaixaTitulos(this, baixo, Modelo.RxMTitulos, m_dsTitulos, {cxGrid2DBTableView1, pTituloPagar, sbInserirTitulo, sbExcluirTitulo}), 3);
    grpDistribuicao = forms::control<QGroupBox>(baixo, "grpDistribuicao", ui::ControlKind::TGroupBox, QStringLiteral("Distribuição Financeira"));
    (new QVBoxLayout(grpDistribuicao))->addWidget(cxGridDistribuicao = grade(grpDistribuicao, "cxGridDistribuicao", Modelo.RxMDistribuicaoCusto, m_dsCusto));
    BotoesImportacao::poeBotoesDistribuicao(grpDistribuicao, BIncluirDistribuicao, BExcluirDistribuicao);
    grpDistribuicao->hide();
    baixoLayout->addWidget(grpDistribuicao, 2);
    grpDocReferenciados = poeCaixaDocumentos(this, baixo, Modelo.RxMemoryDocRelacionados, m_dsDocumentos, cxGridDocReferenciados);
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
    MenuItem1 = BotoesImportacao::itemMenu(cxGridDistribuicao, "MenuItem1", QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert),
                                           [this] { BIncluirDistribuicaoClick(); });
    MenuItem3 = BotoesImportacao::itemMenu(cxGridDistribuicao, "MenuItem3", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                           [this] { BExcluirDistribuicaoClick(); });

    connect(BIncluirDistribuicao, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { BIncluirDistribuicaoClick(); }); });
    connect(BExcluirDistribuicao, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { BExcluirDistribuicaoClick(); }); });
    connect(btnVisualizaRegrasImpostos, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnVisualizaRegrasImpostosClick(); }); });
    connect(B_Novo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_NovoClick(); }); });
    connect(edt_CategoriaEntrada, &QLineEdit::textChanged, this, [this] { atualizaPreenchimento(); });
    connect(edt_Data, &QLineEdit::textChanged, this, [this] { atualizaPreenchimento(); });
    ligaCliquesImportacaoLegada(this);
    Modelo.Confere = false;
    Modelo.ExisteRegraNFE = false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::montaGrade()
{
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    poeColunasMapeamento(g, kColunas);
    mantemColunaAtual(g); // a post that reads the rows again keeps the cursor's column
    // The cost rows: account and cost object with their buttons and descriptions, the value summed.
    struct Titulo
    {
        const char *campo, *titulo;
        int largura;
    };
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
    // A material set in a row also shows or hides the row's cost box.
    ligaEventosGradeLegada(Modelo, [this] { return edt_CategoriaEntrada->text(); }, [this] { mostraDistribuicaoLinha(); });
    // The current row's cost rows: shown, filtered to its material, while it is of direct application.
    t.AfterScroll = [this](dataset::DataSet &) { mostraDistribuicaoLinha(); };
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
    leDocumentoMostrado(Modelo, L_Documento, L_Valor);
    mostraDocumentoLido(Modelo, {L_Documento, L_Remetente, L_Valor, edt_DataEmi, sbInserirTitulo, sbExcluirTitulo});
    mostraMemo();
    atualizaPreenchimento();
    habilitaColunasImposto();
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
    // This window's refusal of an unknown category begins with " - ", and its first category merges the orders of
    // the grid's build into the memo (the oldest window does neither).
    saiCategoriaLegada(Modelo, {edt_CategoriaEntrada, edt_Data, lblCategoria, sbInserirTitulo, sbExcluirTitulo}, QStringLiteral(" - "), [this] {
        atualizaOrdensCompraLegada(Modelo);
        mostraMemo();
    });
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

QString TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::pesquisaCodigo(int indice)
{
    const std::optional<Pesquisa> p = pesquisaCodigoLegada(indice, Modelo, edt_CategoriaEntrada->text());
    return p ? abrePesquisa(*p) : QString();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::botaoFornecedorTitulo()
{
    m_botoes.botaoFornecedorTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::botaoColunaCusto(const QString &campo)
{
    m_botoes.botaoColunaCusto(campo);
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

void registraImportacaoXmlLegada()
{
    entry_invoice::SetFabricaImportacaoXmlLegada(fabricaLoteImportacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>());
}

} // namespace korva::xml_import
