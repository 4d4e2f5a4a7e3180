#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "entry_invoice/core/ComandosNota.h"
#include "entry_invoice/core/FechamentoNota.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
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
#include "xml_import/core/PreviewDanfe.h"
#include "xml_import/windows/ColunasGrade.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::xml_import {

using namespace korva;

TF_Nota_Entrada_DE_PARA_Produtos *F_Nota_Entrada_DE_PARA_Produtos = nullptr;

namespace {

// The mapping grid's columns under their bands; the PARA columns with their look-up (the index of
// pesquisaCodigo).
const ColunaGrade kColunasAntiga[] = {
    {"Itens", "Código", "ProdutoDe", false, -1, 80, ""},
    {"Itens", "Descrição", "ProdutoDescricao", false, -1, 200, ""},
    {"Itens", "Qtde", "ProdutoQtde", false, -1, 75, "#,###,##0.00"},
    {"Itens", "Und", "UnidadeMedida", false, -1, 45, ""},
    {"Itens", "Unitário", "ProdutoUnitario", false, -1, 80, "###,###,###,##0.00"},
    {"Itens", "Valor", "ProdutoValor", false, -1, 85, "###,###,###,##0.00"},
    {"Material", "Código", "ProdutoPara", true, 0, 80, ""},
    {"Material", "Descrição", "DescricaoProdutoPara", false, -1, 190, ""},
    {"Material", "Und", "UnidadeMaterial", true, 7, 55, ""},
    {"Material", "Fator", "FatorConversao", true, -1, 60, ""},
    {"Material", "Qtde Convertida", "QuantidadeConvertida", false, -1, 95, "#,0.000"},
    {"Material", "Ap.D", "AplicacaoDireta", false, -1, 45, ""},
    {"Material", "Almox", "CodigoAlmoxarifado", true, 5, 60, "0"},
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

struct ColunaAntiga
{
    const char *campo, *titulo;
    int largura;
};

// `somaValor`: the "Valor" column is money with its sum below (the titles'); the transported documents keep
// the document's own text.
void poeColunasAntiga(ui::DBGrid &g, std::initializer_list<ColunaAntiga> colunas, bool somaValor)
{
    g.ClearColumns();
    for (const ColunaAntiga &c : colunas) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        col.Title = QString::fromUtf8(c.titulo);
        col.Width = c.largura;
        if (somaValor && col.FieldName == QLatin1String("Valor")) {
            col.DisplayFormat = QStringLiteral("###,###,###,##0.00");
            col.FooterKind = ui::GridColumn::Sum;
        }
        if (col.FieldName == QLatin1String("Nota"))
            col.DisplayFormat = QStringLiteral("0");
        col.ButtonStyle = col.FieldName == QLatin1String("Fornecedor");
        g.AddColumn(col);
    }
}

} // namespace

TF_Nota_Entrada_DE_PARA_Produtos *TF_Nota_Entrada_DE_PARA_Produtos::create(QWidget *parent)
{
    auto *w = new TF_Nota_Entrada_DE_PARA_Produtos(parent);
    F_Nota_Entrada_DE_PARA_Produtos = w;
    w->FormCreate();
    return w;
}

TF_Nota_Entrada_DE_PARA_Produtos::TF_Nota_Entrada_DE_PARA_Produtos(QWidget *parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos"));
}

TF_Nota_Entrada_DE_PARA_Produtos::~TF_Nota_Entrada_DE_PARA_Produtos()
{
    if (F_Nota_Entrada_DE_PARA_Produtos == this)
        F_Nota_Entrada_DE_PARA_Produtos = nullptr;
}

void TF_Nota_Entrada_DE_PARA_Produtos::FormCreate()
{
    setWindowTitle(QStringLiteral("Importação de XML"));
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
    btnPreview = forms::control<QPushButton>(dadosPainel, "btnPreview", ui::ControlKind::TButton, QStringLiteral("&DANFE"));
    dados->addWidget(btnPreview, 1, 5);
    dados->setColumnStretch(6, 1);
    // The purchase orders: the memo of references with its look-up and clear buttons.
    auto *ordens = new QGridLayout;
    topo->addLayout(ordens);
    Label2 = forms::control<QLabel>(Client, "Label2", ui::ControlKind::TLabel, QStringLiteral("Ordem Compra"));
    Memo_OrdemCompra = forms::control<QPlainTextEdit>(Client, "Memo_OrdemCompra", ui::ControlKind::TMemo);
    Memo_OrdemCompra->setReadOnly(true);
    Memo_OrdemCompra->setFixedSize(160, 80);
    B_OrdemCompra = forms::control<QPushButton>(Client, "B_OrdemCompra", ui::ControlKind::TButton, QStringLiteral("..."));
    B_OrdemCompra->setToolTip(QStringLiteral("Ordem Compra"));
    B_LimpaOC = forms::control<QPushButton>(Client, "B_LimpaOC", ui::ControlKind::TButton, QStringLiteral("Limpar"));
    ordens->addWidget(Label2, 0, 0, 1, 2);
    ordens->addWidget(Memo_OrdemCompra, 1, 0, 2, 1);
    ordens->addWidget(B_OrdemCompra, 1, 1);
    ordens->addWidget(B_LimpaOC, 2, 1);

    auto grade = [&](QWidget *pai, const char *nome, dataset::DataSet &tabela, dataset::DataSource *&fonte) {
        fonte = new dataset::DataSource(&tabela, this);
        auto *g = forms::control<ui::DBGrid>(pai, nome, ui::ControlKind::TDBGrid);
        g->SetDataSource(fonte);
        return g;
    };
    auto *divisor = new QSplitter(Qt::Vertical, Client);
    client->addWidget(divisor, 1);
    // The items: the mapping grid and the items of the listed orders.
    pgcItens = forms::control<QTabWidget>(divisor, "pgcItens", ui::ControlKind::TPageControl);
    cxGrid1DBBandedTableView1 = grade(pgcItens, "cxGrid1DBBandedTableView1", Modelo.RxMemoryData, m_dsGrade);
    pgcItens->addTab(cxGrid1DBBandedTableView1, QStringLiteral("Itens Nota"));
    qryItensCompra = forms::control<QTableWidget>(pgcItens, "qryItensCompra", ui::ControlKind::TDBGrid);
    qryItensCompra->setColumnCount(7);
    qryItensCompra->setHorizontalHeaderLabels({QStringLiteral("Ordem Compra"), QStringLiteral("Material"), QStringLiteral("Descrição"),
                                               QStringLiteral("Quantidade"), QStringLiteral("Und"), QStringLiteral("Valor Unitário"),
                                               QStringLiteral("Valor Total")});
    qryItensCompra->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qryItensCompra->horizontalHeader()->setStretchLastSection(true);
    pgcItens->addTab(qryItensCompra, QStringLiteral("Itens Compra"));
    auto *baixo = new QWidget(divisor);
    auto *baixoLayout = new QHBoxLayout(baixo);
    baixoLayout->setContentsMargins(0, 0, 0, 0);
    auto *titulos = forms::control<QGroupBox>(baixo, "grpTitulos", ui::ControlKind::TGroupBox, QStringLiteral("Títulos a Pagar"));
    auto *titulosLayout = new QHBoxLayout(titulos);
    titulosLayout->addWidget(cxGrid2DBTableView1 = grade(titulos, "cxGrid2DBTableView1", Modelo.RxMTitulos, m_dsTitulos), 1);
    pTituloPagar = forms::control<QWidget>(titulos, "pTituloPagar", ui::ControlKind::TPanel);
    auto *botoesTitulo = new QVBoxLayout(pTituloPagar);
    sbInserirTitulo = forms::control<QToolButton>(pTituloPagar, "sbInserirTitulo", ui::ControlKind::TSpeedButton);
    sbInserirTitulo->setText(QStringLiteral("Incluir"));
    sbExcluirTitulo = forms::control<QToolButton>(pTituloPagar, "sbExcluirTitulo", ui::ControlKind::TSpeedButton);
    sbExcluirTitulo->setText(QStringLiteral("Excluir"));
    botoesTitulo->addWidget(sbInserirTitulo);
    botoesTitulo->addWidget(sbExcluirTitulo);
    botoesTitulo->addStretch();
    titulosLayout->addWidget(pTituloPagar);
    baixoLayout->addWidget(titulos, 3);
    grpDocReferenciados = forms::control<QGroupBox>(baixo, "grpDocReferenciados", ui::ControlKind::TGroupBox, QStringLiteral("Documentos Referenciados"));
    (new QVBoxLayout(grpDocReferenciados))
        ->addWidget(cxGridDocReferenciados = grade(grpDocReferenciados, "cxGridDocReferenciados", Modelo.RxMemoryDocRelacionados, m_dsDocumentos));
    cxGridDocReferenciados->SetReadOnly(true);
    baixoLayout->addWidget(grpDocReferenciados, 3);

    montaGrade();
    ligaEventos();

    connect(b_Pesquisa, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { b_PesquisaClick(); }); });
    connect(B_OrdemCompra, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_OrdemCompraClick(); }); });
    connect(B_LimpaOC, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_LimpaOCClick(); }); });
    connect(btnPreview, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnPreviewClick(); }); });
    connect(sbInserirTitulo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { Modelo.insereTitulo(); }); });
    connect(sbExcluirTitulo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { Modelo.excluiTitulo(); }); });
    connect(edt_CategoriaEntrada, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edt_CategoriaEntradaExit(); }); });
    edt_CategoriaEntrada->installEventFilter(new TeclaF3([this] { forms::guarded([this] { b_PesquisaClick(); }); }, edt_CategoriaEntrada));
    Modelo.Confere = false;
}

void TF_Nota_Entrada_DE_PARA_Produtos::montaGrade()
{
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    poeColunasMapeamento(g, kColunasAntiga);
    mantemColunaAtual(g);
    connect(&g, &ui::DBGrid::EditButtonClick, this, [this](int coluna) {
        forms::guarded([this, coluna] {
            if (coluna >= 0 && coluna < cxGrid1DBBandedTableView1->ColumnCount())
                botaoColunaGrade(cxGrid1DBBandedTableView1->Columns(coluna).FieldName);
        });
    });
    auto *f3 = new TeclaF3([this] { forms::guarded([this] { teclaF3Grade(); }); }, &g);
    g.installEventFilter(f3);
    g.viewport()->installEventFilter(f3);
    poeColunasAntiga(*cxGrid2DBTableView1, {{"Fornecedor", "Fornecedor", 95}, {"RazaoSocial", "Razão Social", 220}, {"NumeroDuplicata", "Duplicata", 75},
                                      {"DataVencimento", "Vencimento", 85}, {"Valor", "Valor", 95}},
                     true);
    connect(cxGrid2DBTableView1, &ui::DBGrid::EditButtonClick, this, [this](int) {
        forms::guarded([this] {
            const QString codigo = pesquisaCodigo(6);
            if (!codigo.isEmpty()) {
                Modelo.RxMTitulos.Edit();
                Modelo.defineFornecedorTitulo(codigo.toDouble());
            }
        });
    });
    poeColunasAntiga(*cxGridDocReferenciados, {{"Mod", "Modelo", 60}, {"Nota", "Nota", 75}, {"DataEmissao", "Data Emissão", 90}, {"especie", "Espécie", 60},
                                         {"serie", "Série", 50}, {"chaveacesso", "Chave Acesso", 340}},
                     false);
}

void TF_Nota_Entrada_DE_PARA_Produtos::ligaEventos()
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
    // A material set in a row brings its data, then the factor of the document's unit.
    campo("ProdutoPara").OnChange = [this](dataset::Field &f) {
        if (Modelo.montandoGrade || m_atualizandoMateriais)
            return;
        rxmDataProdutoChange(Modelo);
        if (!f.AsString().trimmed().isEmpty()) {
            m_atualizandoMateriais = true;
            const auto fim = qScopeGuard([this] { m_atualizandoMateriais = false; });
            atualizaDadosMateriais(Modelo);
        }
    };
    campo("FatorConversao").OnChange = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade && !f.IsNull())
            recalculaQuantidades(Modelo);
    };
    t.OnNewRecord = [this](dataset::DataSet &) { novaLinhaMapeamento(Modelo); };
    for (const char *c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        campo(c).SetDisplayFormat(QStringLiteral(",00.00"));
}

void TF_Nota_Entrada_DE_PARA_Produtos::FormShow()
{
    TF_DetailGrid5::FormShow();
    edt_CategoriaEntrada->clear();
    Modelo.nChaveAcesso = ChaveNFe;
    // This window has no automatic entry-tax rules: every code comes from the category's memories.
    Modelo.vImpostoEntradaAutomatico = false;
    const bool nfe = Modelo.nEspecie == QLatin1String("NFE");
    pgcItens->setMinimumHeight(nfe ? 347 : 135);
    pTituloPagar->setVisible(!nfe);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, Memo_OrdemCompra, B_OrdemCompra, B_LimpaOC, btnPreview})
        w->setVisible(nfe);
    pgcItens->setTabVisible(1, nfe);
    pgcItens->setCurrentIndex(0);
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
    const std::optional<double> total = numeroXml(Modelo.ValorTotal);
    L_Valor->setText(total ? formats::FormatFloat(forms::FormatMoney, *total) : Modelo.ValorTotal);
    // A document without its issue date leaves it to the clerk.
    if (Modelo.DataEmissaoInformada()) {
        edt_DataEmi->setText(Modelo.DataEmissao);
        edt_DataEmi->setEnabled(false);
    } else {
        edt_DataEmi->setEnabled(true);
    }
    mostraMemo();
    if (nfe)
        atualizaItensCompra();
}

void TF_Nota_Entrada_DE_PARA_Produtos::SetDatas(const QString &emissao, const QString &entrada)
{
    edt_DataEmi->setText(emissao);
    edt_Data->setText(entrada);
}

void TF_Nota_Entrada_DE_PARA_Produtos::SetCategoria(const QString &categoria)
{
    edt_CategoriaEntrada->setText(categoria);
}

void TF_Nota_Entrada_DE_PARA_Produtos::edt_CategoriaEntradaExit()
{
    const QString texto = edt_CategoriaEntrada->text().trimmed();
    bool ok = false;
    const qlonglong valor = texto.toLongLong(&ok);
    const db::ResultSet categoria =
        internal::conexao().query(QStringLiteral("SELECT DESCRICAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                  db::Params{{QStringLiteral("C"), ok ? QVariant(valor) : QVariant()}});
    lblCategoria->setText(categoria.isEmpty() ? QString() : categoria.scalar().toString());
    if (!ok || valor <= 0)
        return;
    if (Modelo.old_Categoria == 0) {
        if (categoria.isEmpty()) {
            edt_CategoriaEntrada->setFocus();
            recusaImportacao(QStringLiteral("Categoria de entrada não cadastrada"), QStringLiteral(".:: Informação ::."), core::MB_ICONINFORMATION);
        }
        carregaCategoria(Modelo, texto);
        buscaDeParaCategoria(Modelo, {texto, QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"))});
        Modelo.SeqCategoriaEntrada = valor;
        Modelo.old_Categoria = double(valor);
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

void TF_Nota_Entrada_DE_PARA_Produtos::B_GravaClick()
{
    ServicosGravacao s = servicosDaJanela(servicosGravacao, edt_Data, edt_DataEmi, edt_CategoriaEntrada, nullptr);
    s.aguarde = servicosGravacao.aguarde;
    bool aplicacaoDireta = false;
    auto &g = Modelo.RxMemoryData;
    for (int i = 0; i < g.RecordCount(); ++i)
        aplicacaoDireta = aplicacaoDireta || internal::numero(g.valueAt(i, g.FieldByName(QStringLiteral("AplicacaoDireta")))) == 1;
    // After the commit and its box: the notice of direct application, then the window closes. The invoice stays
    // open in the list for the clerk; no detail window is opened.
    const auto abre = s.abreNota;
    s.abreNota = [this, abre, aplicacaoDireta](double nota) {
        if (aplicacaoDireta && !entry_invoice::vImportacaoMultiCTe)
            core::MessageBox(mensagemAplicacaoDireta(), QStringLiteral("Importação XML"), core::MB_OK | core::MB_ICONINFORMATION);
        if (abre)
            abre(nota);
        close();
    };
    ResultadoGravacao r;
    try {
        r = gravaImportacao(Modelo, {edt_Data->text(), edt_DataEmi->text(), edt_CategoriaEntrada->text(), QString(), QString()}, s,
                            politicaGravacaoAntiga());
        geraCustoMedio = r.geraCustoMedio;
        // The items' unit costs, all or none, once the invoice is in.
        if (geraCustoMedio) {
            try {
                db::Connection &c = internal::conexao();
                db::Transaction transacao(c);
                entry_invoice::ComandosNota cmd(c);
                entry_invoice::RecalculaCustoUnitarioItens(cmd, r.nota);
                transacao.commit();
            } catch (const core::Error &err) {
                throw ErroAposGravacao(Modelo.NumeroNota, r.nota, err.message());
            }
        }
    } catch (const ErroAposGravacao &) {
        // The invoice is in: the document cannot be imported again from this window.
        B_Grava->setEnabled(false);
        throw;
    }
}

QString TF_Nota_Entrada_DE_PARA_Produtos::abrePesquisa(const Pesquisa &p)
{
    if (escolhePesquisa)
        return escolhePesquisa(p);
    db::Params valores;
    for (const auto &[nome, valor] : p.parametros)
        valores.set(nome, valor);
    std::unique_ptr<forms::TF_PesquisaGlobal5> proprio;
    forms::TF_PesquisaGlobal5 *dialogo = forms::F_PesquisaGlobal5;
    if (!dialogo)
        dialogo = (proprio = std::make_unique<forms::TF_PesquisaGlobal5>(this)).get();
    const QVariant v = dialogo->Open(p.sql, valores, 1, 2, 3, forms::pgWordSearch);
    return v.isNull() ? QString() : v.toString();
}

QString TF_Nota_Entrada_DE_PARA_Produtos::pesquisaCodigo(int indice)
{
    // The same look-ups as the older window's first eight.
    if (indice < 0 || indice > 7)
        return {};
    const std::optional<Pesquisa> p = pesquisaCodigoLegada(indice, Modelo, edt_CategoriaEntrada->text());
    return p ? abrePesquisa(*p) : QString();
}

void TF_Nota_Entrada_DE_PARA_Produtos::b_PesquisaClick()
{
    const QString codigo = abrePesquisa(pesquisaCategorias());
    if (codigo.isEmpty())
        return;
    edt_CategoriaEntrada->setText(codigo);
    edt_CategoriaEntradaExit();
}

void TF_Nota_Entrada_DE_PARA_Produtos::botaoColunaGrade(const QString &campo)
{
    const ColunaGrade *c = colunaDoCampo(kColunasAntiga, campo);
    if (!c || c->pesquisa < 0 || Modelo.RxMemoryData.IsEmpty())
        return;
    auto &t = Modelo.RxMemoryData;
    const QString codigo = pesquisaCodigo(c->pesquisa);
    if (codigo.isEmpty())
        return;
    if (t.State() != dataset::dsEdit && t.State() != dataset::dsInsert)
        t.Edit();
    if (c->pesquisa == 0) {
        t.FieldByName(QStringLiteral("ProdutoPara")).SetValue(codigo);
        return;
    }
    t.FieldByName(campo).SetValue(c->pesquisa == 5 ? QVariant(codigo.toDouble()) : QVariant(codigo));
    if (c->pesquisa == 7)
        AtualizaFatorConversao(Modelo, t.FieldByName(QStringLiteral("ProdutoPara")).AsString(), codigo);
    if (c->pesquisa != 5 && (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert))
        t.Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos::teclaF3Grade()
{
    if (!Modelo.ehNFe())
        return;
    const int coluna = cxGrid1DBBandedTableView1->SelectedIndex();
    if (coluna >= 0 && coluna < cxGrid1DBBandedTableView1->ColumnCount())
        botaoColunaGrade(cxGrid1DBBandedTableView1->Columns(coluna).FieldName);
}

void TF_Nota_Entrada_DE_PARA_Produtos::B_OrdemCompraClick()
{
    const QDate entrada = QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    adicionaOrdemMemo(Modelo, abrePesquisa(pesquisaOrdensCompra(Modelo, entrada)));
    mostraMemo();
    atualizaItensCompra();
}

void TF_Nota_Entrada_DE_PARA_Produtos::B_LimpaOCClick()
{
    Modelo.Memo_OrdemCompra.clear();
    mostraMemo();
    atualizaItensCompra();
}

void TF_Nota_Entrada_DE_PARA_Produtos::atualizaItensCompra()
{
    const std::vector<ImportacaoAntiga::ItemCompra> itens = Modelo.itensCompra();
    qryItensCompra->setRowCount(int(itens.size()));
    const auto celula = [&](int linha, int coluna, const QString &texto, bool numero) {
        auto *item = new QTableWidgetItem(texto);
        if (numero)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        qryItensCompra->setItem(linha, coluna, item);
    };
    for (int i = 0; i < int(itens.size()); ++i) {
        const ImportacaoAntiga::ItemCompra &it = itens[std::size_t(i)];
        celula(i, 0, it.ordem, false);
        celula(i, 1, it.material, false);
        celula(i, 2, it.nome, false);
        celula(i, 3, formats::FormatFloat(QStringLiteral(",0.00"), it.quantidade), true);
        celula(i, 4, it.unidade, false);
        celula(i, 5, formats::FormatFloat(QStringLiteral("###,###,##0.00"), it.valorUnitario), true);
        celula(i, 6, formats::FormatFloat(QStringLiteral("###,###,##0.00"), it.valorTotal), true);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos::btnPreviewClick()
{
    if (const auto servidor = servidorDocumentos(Modelo.CodigoEmpresa))
        visualizaDanfe(*servidor, ChaveNFe);
}

void TF_Nota_Entrada_DE_PARA_Produtos::mostraMemo()
{
    Memo_OrdemCompra->setPlainText(Modelo.Memo_OrdemCompra.join(QLatin1Char('\n')));
}

// --- The multi-CT-e batch's interface ------------------------------------------------------------------------

namespace {

class JanelaImportacaoAntiga final : public entry_invoice::JanelaImportacaoXmlLegada
{
public:
    explicit JanelaImportacaoAntiga(QWidget *owner) : m_w(TF_Nota_Entrada_DE_PARA_Produtos::create(owner)) {}
    ~JanelaImportacaoAntiga() override { delete m_w.data(); }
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
    QPointer<TF_Nota_Entrada_DE_PARA_Produtos> m_w;
};

} // namespace

void registraImportacaoXmlAntiga()
{
    entry_invoice::SetFabricaImportacaoXmlAntiga([](QObject *owner) -> std::unique_ptr<entry_invoice::JanelaImportacaoXmlLegada> {
        return std::make_unique<JanelaImportacaoAntiga>(qobject_cast<QWidget *>(owner));
    });
}

} // namespace korva::xml_import
