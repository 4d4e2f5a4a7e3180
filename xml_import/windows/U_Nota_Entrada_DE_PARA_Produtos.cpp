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
#include "xml_import/windows/JanelasImportacaoLegada.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
// pesquisaCodigo). Not the older window's table: this grid has no net value, purchase or stock quantity, stock unit
// nor grouping column, and its gross value is captioned "Valor".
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
    forms::openMaximised(this, forms::screenArea(this));
    B_Grava->setText(QStringLiteral("&Importar"));
    B_Novo->setText(QStringLiteral("&Imprimir Divergencias"));
    forms::setSpeedButtonVisible(B_Novo, false);

    auto *client = new QVBoxLayout(Client);
    client->setContentsMargins(4, 4, 4, 4);
    auto *topo = new QHBoxLayout;
    client->addLayout(topo);
    // The header and the purchase orders, as the older layouts' window has them.
    poeCabecalhoImportacao(Client, topo,
                           {L_Documento, L_Remetente, L_Valor, lblCategoria, edt_Data, edt_DataEmi, edt_CategoriaEntrada, b_Pesquisa, btnPreview});
    poeOrdensCompraImportacao(Client, topo, {Label2, Memo_OrdemCompra, B_OrdemCompra, B_LimpaOC});
    B_OrdemCompra->setToolTip(QStringLiteral("Ordem Compra"));

    auto *divisor = new QSplitter(Qt::Vertical, Client);
    client->addWidget(divisor, 1);
    // The items: the mapping grid and the items of the listed orders (a tab of this window alone).
    pgcItens = forms::control<QTabWidget>(divisor, "pgcItens", ui::ControlKind::TPageControl);
    cxGrid1DBBandedTableView1 = gradeImportacao(this, pgcItens, "cxGrid1DBBandedTableView1", Modelo.RxMemoryData, m_dsGrade);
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
    // The titles and the transported documents; no cost box in this window.
    baixoLayout->addWidget(
        poeCaixaTitulos(this, baixo, Modelo.RxMTitulos, m_dsTitulos, {cxGrid2DBTableView1, pTituloPagar, sbInserirTitulo, sbExcluirTitulo}), 3);
    grpDocReferenciados = poeCaixaDocumentos(this, baixo, Modelo.RxMemoryDocRelacionados, m_dsDocumentos, cxGridDocReferenciados);
    baixoLayout->addWidget(grpDocReferenciados, 3);

    poeColunasMapeamento(*cxGrid1DBBandedTableView1, kColunasAntiga);
    mantemColunaAtual(*cxGrid1DBBandedTableView1); // a post that reads the rows again keeps the cursor's column
    ligaEventosGradeLegada(Modelo, [this] { return edt_CategoriaEntrada->text(); }, {});
    // The look-up buttons and the titles' actions of the other import windows, over this window's columns and its
    // first eight look-ups (no cost rows, no rules window). A chosen material brings nothing more than its change
    // event does here.
    m_botoes.tiposSemPost = {0, 5};
    m_botoes.inicia(this, Modelo, cxGrid1DBBandedTableView1, cxGrid2DBTableView1, nullptr, kColunasAntiga,
                    [this](int tipo) -> std::optional<Pesquisa> {
                        if (tipo < 0 || tipo > 7)
                            return std::nullopt;
                        return pesquisaCodigoLegada(tipo, Modelo, edt_CategoriaEntrada->text());
                    },
                    nullptr);
    ligaCliquesImportacaoLegada(this);
    Modelo.Confere = false;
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
    leDocumentoMostrado(Modelo, L_Documento, L_Valor);
    mostraDocumentoLido(Modelo, {L_Documento, L_Remetente, L_Valor, edt_DataEmi, sbInserirTitulo, sbExcluirTitulo});
    mostraMemo();
    if (nfe)
        atualizaItensCompra();
}

void TF_Nota_Entrada_DE_PARA_Produtos::edt_CategoriaEntradaExit()
{
    // The refusal of an unknown category speaks without the older window's " - "; the orders are not merged here.
    saiCategoriaLegada(Modelo, {edt_CategoriaEntrada, edt_Data, lblCategoria, sbInserirTitulo, sbExcluirTitulo}, QString(), {});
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
        // The items' unit costs, once the invoice is in.
        if (geraCustoMedio) {
            try {
                atualizaCustoMedio(r.nota);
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

void TF_Nota_Entrada_DE_PARA_Produtos::atualizaCustoMedio(double nota)
{
    db::Connection &c = internal::conexao();
    db::Transaction transacao(c);
    entry_invoice::ComandosNota cmd(c);
    entry_invoice::RecalculaCustoUnitarioItens(cmd, nota, entry_invoice::RegraCustoUnitario::Legada);
    transacao.commit();
}

QString TF_Nota_Entrada_DE_PARA_Produtos::pesquisaCodigo(int indice)
{
    // The same look-ups as the older window's first eight.
    return m_botoes.pesquisa(indice);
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

void registraImportacaoXmlAntiga()
{
    entry_invoice::SetFabricaImportacaoXmlAntiga(fabricaLoteImportacao<TF_Nota_Entrada_DE_PARA_Produtos>());
}

} // namespace korva::xml_import
