/*
 * Builds the XML import window over the in-memory tables of Modelo and leads a document from
 * loading to a saved entry invoice. Creation wires grids and field checks to those tables;
 * CarregaDadosNotaFiscal then fills the model and the header, and edt_CategoriaEntradaExit builds
 * the mapping rows from the typed category and entry date. B_GravaClick hands the typed texts to
 * gravaImportacao with callbacks for focus, waiting panel, closing and opening the invoice.
 * JanelaImportacao exposes the same steps to the entry invoices, which reach them through a
 * registered factory. Loading clears the category and the emission date, so both are set after it
 * and before the category's exit.
 */
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/dataset/Query.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/DocumentosImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"
#include "forms/reports/U_Preview.h"
#include "platform/dataset/Field.h"
#include "platform/formats/Numbers.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::xml_import {

using namespace korva;

// The window created last, or null. It does not own the window: create sets it and the destructor
// clears it.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;

// Creation has two steps: the constructor only names the object, and FormCreate builds the
// controls once the global pointer is set. Without FormCreate the control pointers stay null, so
// the constructor is private and this is the way in.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create(QWidget *parent)
{
    auto *w = new TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(parent);
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = w;
    w->FormCreate();
    return w;
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(QWidget *parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"));
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo()
{
    // A second window may have taken over the global pointer since this one was created;
    // destroying the older window must not clear the newer one's entry.
    if (F_Nota_Entrada_DE_PARA_Produtos_V3_Novo == this)
        F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
}

// Builds from the outside in: header, side boxes, grids, lower boxes, and the event handlers near
// the end. The order matters, because the handlers and the later builders use controls and data
// sources created above them.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormCreate()
{
    setWindowTitle(QStringLiteral("Importação de XML CTe 3.00 e NFe 4.00"));
    B_Grava->setText(QStringLiteral("&Importar"));
    B_Novo->setText(QStringLiteral("&Imprimir Divergencias"));
    // A tool-bar button is hidden through its bar item (the bar shows a button hidden by itself again).
    forms::setSpeedButtonVisible(B_Novo, false);

    auto *client = new QVBoxLayout(Client);
    client->setContentsMargins(0, 0, 0, 0);
    auto *topo = new QHBoxLayout;
    client->addLayout(topo);
    Panel_Dados = forms::control<QWidget>(Client, "Panel_Dados", ui::ControlKind::TPanel);
    topo->addWidget(Panel_Dados, 1);
    auto *dados = new QGridLayout(Panel_Dados);
    auto rotulo = [&](const char *texto, int linha, int coluna) {
        dados->addWidget(new QLabel(QString::fromUtf8(texto), Panel_Dados), linha, coluna);
    };
    rotulo("Nota Entrada", 0, 0);
    dados->addWidget(L_Documento = forms::control<QLabel>(Panel_Dados, "L_Documento", ui::ControlKind::TLabel), 0, 1);
    rotulo("Remetente", 0, 2);
    dados->addWidget(L_Remetente = forms::control<QLabel>(Panel_Dados, "L_Remetente", ui::ControlKind::TLabel), 0, 3);
    rotulo("Valor", 0, 4);
    dados->addWidget(L_Valor = forms::control<QLabel>(Panel_Dados, "L_Valor", ui::ControlKind::TLabel), 0, 5);
    edt_Data = forms::control<QLineEdit>(Panel_Dados, "edt_Data", ui::ControlKind::TEdit);
    edt_DataEmi = forms::control<QLineEdit>(Panel_Dados, "edt_DataEmi", ui::ControlKind::TEdit);
    edt_CategoriaEntrada = forms::control<QLineEdit>(Panel_Dados, "edt_CategoriaEntrada", ui::ControlKind::TEdit);
    for (QLineEdit *e : {edt_Data, edt_DataEmi, edt_CategoriaEntrada})
        e->setFixedWidth(90);
    // The entry date is typed as the detail window's: the digits only ("30122026"), the slashes are the mask's.
    edt_Data->setInputMask(QStringLiteral("00/00/0000;_"));
    // Only a hint: unlike the entry date this edit has no mask, so the slashes have to be typed
    // here.
    edt_DataEmi->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    dados->addWidget(forms::captionFor(edt_Data, QStringLiteral("Data &Entrada")), 1, 0);
    dados->addWidget(edt_Data, 1, 1);
    dados->addWidget(forms::captionFor(edt_DataEmi, QStringLiteral("Data Emissão")), 1, 2);
    dados->addWidget(edt_DataEmi, 1, 3);
    dados->addWidget(forms::captionFor(edt_CategoriaEntrada, QStringLiteral("&Categoria de Entrada")), 2, 0);
    // The category's look-up button beside its edit (F3 in the edit presses it), then its description.
    b_Pesquisa = forms::control<QToolButton>(Panel_Dados, "b_Pesquisa", ui::ControlKind::TSpeedButton);
    lblCategoria = forms::control<QLabel>(Panel_Dados, "lblCategoria", ui::ControlKind::TLabel);
    auto *categoria = forms::lookupRow(edt_CategoriaEntrada, b_Pesquisa, lblCategoria);
    dados->addLayout(categoria, 2, 1, 1, 4);
    lbPreenchimento = forms::control<QLabel>(Panel_Dados, "lbPreenchimento", ui::ControlKind::TLabel,
                                             QStringLiteral("* Preencher a Data de Entrada e Categoria para os ítens serem exibidos"));
    dados->addWidget(lbPreenchimento, 3, 0, 1, 6);
    dados->addWidget(new QLabel(QStringLiteral("*Agrupar Qtde: Não somar a quantidade ao fazer a importação"), Panel_Dados), 4, 0, 1, 6);
    btnPreview = forms::control<QPushButton>(Panel_Dados, "btnPreview", ui::ControlKind::TButton, QStringLiteral("&DANFE"));
    dados->addWidget(btnPreview, 1, 5);
    dados->setColumnStretch(6, 1);

    auto *direito = forms::control<QWidget>(Client, "pnTopoDireito", ui::ControlKind::TPanel);
    topo->addWidget(direito);
    auto *caixas = new QHBoxLayout(direito);
    // Creates a side box already hidden. The four boxes share the top right row, and which of them
    // appear depends on the category, through mostraPaineisCategoria.
    auto caixa = [&](const char *nome, const char *titulo) {
        auto *g = forms::control<QGroupBox>(direito, nome, ui::ControlKind::TGroupBox, QString::fromUtf8(titulo));
        caixas->addWidget(g);
        g->hide();
        return g;
    };
    gbOrdemCompraAnimais = caixa("gbOrdemCompraAnimais", "Ordem Compra Animais");
    gbBoletimOcorrencia = caixa("gbBoletimOcorrencia", "Boletim Ocorrência");
    gbOrdemCompra = caixa("gbOrdemCompra", "Ordem Compra");
    gbContratoDespesas = caixa("gbContratoDespesas", "Contrato Despesas");
    // Called only now because the contract controls and the side grids go into the group boxes
    // created just above.
    montaContrato();
    montaPaineis();

    // Puts a grid over one of the model's tables. The data source comes back through the reference
    // to the member pointer, so each call must be given its own member; the grid shows the table
    // itself, not a copy of its rows.
    auto grade = [&](QWidget *pai, const char *nome, dataset::DataSet &tabela, dataset::DataSource *&fonte) {
        fonte = new dataset::DataSource(&tabela, this);
        auto *g = forms::control<ui::DBGrid>(pai, nome, ui::ControlKind::TDBGrid);
        g->SetDataSource(fonte);
        return g;
    };
    // The chosen purchase orders (read-only) and their delete button.
    auto *ordens = new QHBoxLayout(gbOrdemCompra);
    ordens->addWidget(view_OC = grade(gbOrdemCompra, "view_OC", Modelo.RxMemoryOrdemCompra, m_dsOrdens), 1);
    view_OC->SetReadOnly(true);
    b_exclui_ordem = forms::control<QToolButton>(gbOrdemCompra, "b_exclui_ordem", ui::ControlKind::TSpeedButton);
    b_exclui_ordem->setText(QStringLiteral("Excluir"));
    b_exclui_ordem->setToolTip(QStringLiteral("Exclui registro "));
    ordens->addWidget(b_exclui_ordem, 0, Qt::AlignTop);
    auto *divisor = new QSplitter(Qt::Vertical, Client);
    client->addWidget(divisor, 1);
    auto *meio = new QWidget(divisor);
    auto *meioLayout = new QHBoxLayout(meio);
    meioLayout->addWidget(cxGrid1DBBandedTableView1 = grade(meio, "cxGrid1DBBandedTableView1", Modelo.RxMemoryData, m_dsDados), 1);
    btnVisualizaRegrasImpostos = forms::control<QPushButton>(meio, "btnVisualizaRegrasImpostos", ui::ControlKind::TButton);
    btnVisualizaRegrasImpostos->setIcon(btnVisualizaRegrasImpostos->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnVisualizaRegrasImpostos->setToolTip(QStringLiteral("Visualizar Regras de Impostos"));
    btnVisualizaRegrasImpostos->hide();
    meioLayout->addWidget(btnVisualizaRegrasImpostos);

    auto *baixo = new QWidget(divisor);
    auto *baixoLayout = new QHBoxLayout(baixo);
    auto *esquerda = new QVBoxLayout;
    baixoLayout->addLayout(esquerda, 2);
    grpTituloPagar = forms::control<QGroupBox>(baixo, "grpTituloPagar", ui::ControlKind::TGroupBox, QStringLiteral("Títulos a Pagar"));
    auto *titulos = new QVBoxLayout(grpTituloPagar);
    auto *pTituloPagar = forms::control<QWidget>(grpTituloPagar, "pTituloPagar", ui::ControlKind::TPanel);
    auto *botoes = new QHBoxLayout(pTituloPagar);
    botoes->addWidget(sbInserirTitulo = forms::control<QToolButton>(pTituloPagar, "sbInserirTitulo", ui::ControlKind::TSpeedButton));
    botoes->addWidget(sbExcluirTitulo = forms::control<QToolButton>(pTituloPagar, "sbExcluirTitulo", ui::ControlKind::TSpeedButton));
    titulos->addWidget(pTituloPagar);
    titulos->addWidget(cxGrid2DBTableView1 = grade(grpTituloPagar, "cxGrid2DBTableView1", Modelo.RxMTitulos, m_dsTitulos));
    esquerda->addWidget(grpTituloPagar);
    GBDistribuicao = forms::control<QGroupBox>(baixo, "GBDistribuicao", ui::ControlKind::TGroupBox, QStringLiteral("Distribuição Financeira"));
    (new QVBoxLayout(GBDistribuicao))
        ->addWidget(cxGridDBDistribuicaoFinanceira = grade(GBDistribuicao, "cxGridDBDistribuicaoFinanceira", Modelo.RxMDistribuicaoCusto, m_dsDistribuicao));
    esquerda->addWidget(GBDistribuicao);
    GBDistribuicao->hide(); // shown for a row of direct application
    grpDocReferenciados = forms::control<QGroupBox>(baixo, "grpDocReferenciados", ui::ControlKind::TGroupBox, QStringLiteral("Documentos Referenciados"));
    auto *docs = new QVBoxLayout(grpDocReferenciados);
    docs->addWidget(cxGridDBTableView1 = grade(grpDocReferenciados, "cxGridDBTableView1", Modelo.RxMemoryDocRelacionados, m_dsDocumentos));
    cxGridDBTableView1->SetReadOnly(true);
    forms::setGridColumns(cxGridDBTableView1, {{QStringLiteral("Nota"), QStringLiteral("Nota"), 70, QStringLiteral("0")},
                                               {QStringLiteral("DataEmissao"), QStringLiteral("Data Emissão"), 80},
                                               {QStringLiteral("especie"), QStringLiteral("Espécie"), 55},
                                               {QStringLiteral("serie"), QStringLiteral("Série"), 45},
                                               {QStringLiteral("chaveacesso"), QStringLiteral("Chave Acesso"), 290},
                                               {QStringLiteral("Mod"), QStringLiteral("Modelo"), 55},
                                               {QStringLiteral("tipo_doc"), QStringLiteral("Tipo Doc."), 70},
                                               {QStringLiteral("situacao"), QStringLiteral("Situação"), 110}});
    // The chosen orders: year, number, account and payment term.
    forms::setGridColumns(view_OC, {{QStringLiteral("ANO_ORDEM_COMPRA"), QStringLiteral("Ano"), 45, QStringLiteral("0")},
                                    {QStringLiteral("NUMERO_ORDEM_COMPRA"), QStringLiteral("Número"), 80},
                                    {QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Conta Contábil"), 90, QStringLiteral("0")},
                                    {QStringLiteral("PRAZO_PAGAMENTO"), QStringLiteral("Prazo Pagamento"), 120}});
    // Every column of the chosen orders shows whole, three orders at least.
    view_OC->setMinimumWidth(forms::gridColumnsWidth(view_OC));
    view_OC->SetMinimumRows(3);
    // This panel and the next are built as QLabel but kept in QWidget pointers, which is why the
    // colouring handler casts back before it changes the text.
    pnlDocRefNaoEncontrado = forms::control<QLabel>(grpDocReferenciados, "pnlDocRefNaoEncontrado", ui::ControlKind::TPanel,
                                                    QStringLiteral("Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada"));
    pnlDocRefNaoEncontradoSaida = forms::control<QLabel>(grpDocReferenciados, "pnlDocRefNaoEncontradoSaida", ui::ControlKind::TPanel,
                                                         QStringLiteral("Documento referenciado como Nota de Saída não autorizado."));
    docs->addWidget(pnlDocRefNaoEncontrado);
    docs->addWidget(pnlDocRefNaoEncontradoSaida);
    pnlDocRefNaoEncontrado->hide();
    pnlDocRefNaoEncontradoSaida->hide();
    baixoLayout->addWidget(grpDocReferenciados, 1);
    // A CT-e's referenced documents not found, not closed or not authorised are drawn in colour, with the
    // panel that says why (shown until the window is shown again).
    cxGridDBTableView1->OnCellColor = [this](int row, int, dataset::Field *, ui::CellStyle &estilo) {
        auto &t = Modelo.RxMemoryDocRelacionados;
        // A row outside the table has no record behind it, so it keeps its normal look.
        if (row < 0 || row >= t.RecordCount())
            return;
        // Reads by the index of the row being painted, not from the table's current record, so
        // that each row is coloured by its own values whichever one is selected.
        const auto v = [&](const char *nome) { return t.valueAt(row, t.FieldByName(QString::fromLatin1(nome))); };
        const CorDocumentoReferenciado cor =
            corDocumentoReferenciado(!Modelo.ehNFe(), v("NotaNaoEncontrada").toInt(), v("tipo_doc").toString(), v("situacao").toString());
        if (cor.cor == CorDocumentoReferenciado::Cor::Normal)
            return;
        estilo.foreground = cor.cor == CorDocumentoReferenciado::Cor::Vermelho ? QColor(Qt::red) : QColor(Qt::blue);
        // The outgoing-invoice panel has a fixed text, while the other one takes the reason from
        // cor.aviso. With several faulty rows of the second kind, the row painted last decides the
        // text.
        if (cor.saida) {
            pnlDocRefNaoEncontradoSaida->show();
        } else {
            static_cast<QLabel *>(pnlDocRefNaoEncontrado)->setText(cor.aviso);
            pnlDocRefNaoEncontrado->show();
        }
    };

    // Handed to servicosDaJanela by B_GravaClick, which turns it on and off while the invoice is
    // handed over.
    pnlGerandoNota = forms::control<QLabel>(Client, "pnlGerandoNota", ui::ControlKind::TPanel, QStringLiteral("Aguarde, criando nota!"));
    pnlGerandoNota->hide();
    client->addWidget(pnlGerandoNota);

    FirstTabField = edt_Data;
    connect(edt_Data, &QLineEdit::editingFinished, this, [this] {
        forms::guarded([this] {
            atualizaLembrete();
            HabilitaDesabilitaImpostoEntradaAutomatico();
        });
    });
    // Qt does not support an exception that escapes a slot, and several of these handlers throw,
    // so a new handler belongs inside the same forms::guarded wrapper.
    connect(B_Novo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { B_NovoClick(); }); });
    connect(btnPreview, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnPreviewClick(); }); });
    connect(b_exclui_ordem, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { b_exclui_ordemClick(); }); });
    ligaEventosGrade();
    montaBotoesPesquisa();
    montaColunasMapeamento();
    montaTitulosCusto();
    // Three instalments at least show, with their titles and the total.
    cxGrid2DBTableView1->SetMinimumRows(3);
    // Enter or leaving the edit triggers this, so the category can be loaded many times in one
    // window. QLineEdit does not emit editingFinished for setText, so code that fills the edit
    // must call edt_CategoriaEntradaExit itself.
    connect(edt_CategoriaEntrada, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edt_CategoriaEntradaExit(); }); });

    Modelo.Confere = false;
    Modelo.ExisteRegraCTE = false;
    Modelo.ExisteRegraNFE = false;
    // vImportacaoMultiCTe is the batch's own: its scope guard sets it around the run and puts it back, so a
    // window created inside the batch keeps it (clearing it here turned the batch's checks into dialogs).
}

// Gives an invalid QDate for anything but a complete calendar date. Typing 30122026 leaves
// "30/12/2026" in the masked edit and yields 30 December 2026; an empty mask reads as "//" and
// 31/02/2026 does not exist, so both come back invalid.
QDate TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::dataEntrada() const
{
    return QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Derives the switch afresh from the entry date on each call, so it may be repeated freely. It has
// to run after any change of the date made in code, because setText does not set off the date
// edit's own handler.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaImpostoEntradaAutomatico()
{
    Modelo.vImpostoEntradaAutomatico = impostoEntradaAutomatico(dataEntrada());
    btnVisualizaRegrasImpostos->setVisible(Modelo.vImpostoEntradaAutomatico);
    // Comes after the switch is stored in the model, since the columns are arranged by its new
    // value.
    HabilitaDesabilitaColunasImpostoAuto();
}

// Attaches the handlers to the table and its fields rather than to the grid, so they belong to the
// data and not to the cell editor.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ligaEventosGrade()
{
    auto &t = Modelo.RxMemoryData;
    // Returns a reference to the table's own field object; a copy would take the handler with it
    // and leave the real field without one.
    auto campo = [&](const char *nome) -> dataset::Field & { return t.FieldByName(QString::fromLatin1(nome)); };
    // A refused entry keeps the field's former value (the field's checks wait while the grid is built).
    auto recusa = [](bool aceito) {
        // The validators answer with true or false, but an OnValidate handler returns nothing, so
        // a refusal has to leave it through core::Abort().
        if (!aceito)
            core::Abort();
    };
    t.OnNewRecord = [this](dataset::DataSet &) { novaLinhaMapeamento(Modelo); };
    // The current row's cost rows: shown, filtered to its material, for a row of direct application.
    t.AfterScroll = [this](dataset::DataSet &) { mostraDistribuicaoLinha(); };
    // montandoGrade is set while the model fills the rows; the check is meant for what the user
    // types, not for values the import itself puts in.
    campo("ReducaoIcms").OnValidate = [this, recusa](dataset::Field &f) {
        if (!Modelo.montandoGrade)
            recusa(validaReducaoIcms(Modelo, f.Value()));
    };
    // This check and the next two call their validator whatever the value of montandoGrade; the
    // validators receive the whole model along with the new text.
    campo("IcmsPara").OnValidate = [this, recusa](dataset::Field &f) { recusa(validaIcmsPara(Modelo, f.Value().toString())); };
    campo("IpiPara").OnValidate = [this, recusa](dataset::Field &f) { recusa(validaIpiPara(Modelo, f.Value().toString())); };
    campo("CofinsPara").OnValidate = [this, recusa](dataset::Field &f) { recusa(validaCofinsPara(Modelo, f.Value().toString())); };
    campo("UnidadeMaterial").OnValidate = [this, recusa](dataset::Field &f) {
        // An empty unit is accepted without a check, so the user can clear the cell before
        // choosing another unit.
        if (!Modelo.montandoGrade && !f.Value().toString().isEmpty())
            recusa(validaUnidadeMaterial(Modelo, f.Value().toString()));
    };
    ligaEventosMapeamento();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick()
{
    // Uses today's date, not the entry date typed in the window.
    m_divergencias.mostra(this, Modelo.CodigoEmpresa, QDate::currentDate());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick()
{
    // Without a document server for the company the click does nothing. Otherwise the document is
    // looked up by its access key and opened through abreDanfe.
    if (const auto servidor = servidorDocumentos(Modelo.CodigoEmpresa))
        visualizaDanfe(*servidor, Modelo.nChaveAcesso, abreDanfe);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_exclui_ordemClick()
{
    excluiOrdemCompra(Modelo);
}

// Lays the window out for the document kind, lets the model load the document and then shows the
// header. The entry date is left as it stands, but a category typed or set beforehand is lost, and
// FormShow also comes through here.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CarregaDadosNotaFiscal()
{
    edt_CategoriaEntrada->clear();
    // mostraCabecalho writes this edit only when the document carries an emission date, so without
    // the clearing an earlier document's date would stay in it.
    edt_DataEmi->clear();
    // Only the exact text "NFE" gives the NF-e layout; any other kind hides the DANFE button and
    // shows the referenced documents. nEspecie must therefore be set before the load.
    const bool nfe = Modelo.nEspecie == QLatin1String("NFE");
    btnPreview->setVisible(nfe);
    grpDocReferenciados->setVisible(!nfe);
    cxGrid1DBBandedTableView1->setMinimumHeight(nfe ? 262 : 210);
    DialogosCarga dialogos;
    // The model can ask for the advance picker in the middle of its load; the callback keeps the
    // dialog on the window's side.
    dialogos.seletorAdiantamentos = [this](ImportacaoXml &) { abreSeletorAdiantamentos(); };
    try {
        Modelo.CarregaDadosNotaFiscal(dialogos);
    } catch (...) {
        // A failed load may already have filled part of the model. Showing the header first lets
        // the user see which document failed, and the error then goes on to the caller.
        mostraCabecalho();
        throw;
    }
    mostraCabecalho();
    HabilitaDesabilitaColunasImpostoAuto();
}

namespace {

// The document's total text ('.' decimal); nullopt when it is empty or no number.
std::optional<double> lerTotal(const QString &texto)
{
    try {
        return numeroXml(texto);
    } catch (const core::Error &) {
        // Only a core::Error counts as an unreadable number; the caller then shows the document's
        // text as it came.
        return std::nullopt;
    }
}

} // namespace

// Copies the model's header to the controls and can be called after a failed load as well, so it
// must cope with empty or partial fields.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mostraCabecalho()
{
    L_Remetente->setText(Modelo.NomeParceiro);
    L_Documento->setText(Modelo.NumeroNota);
    // The document's total as the clerk reads money: "1.920,00".
    const std::optional<double> total = lerTotal(Modelo.ValorTotal);
    L_Valor->setText(total ? formats::FormatFloat(forms::FormatMoney, *total) : Modelo.ValorTotal);
    // Both "//" and an empty text mean that the document brought no emission date. Only then is
    // the edit enabled, so the user can supply the date but cannot change the document's own.
    const bool comEmissao = Modelo.DataEmissao != QLatin1String("//") && !Modelo.DataEmissao.isEmpty();
    if (comEmissao)
        edt_DataEmi->setText(Modelo.DataEmissao);
    edt_DataEmi->setEnabled(!comEmissao);
    sbInserirTitulo->setEnabled(Modelo.titulosEditaveis);
    sbExcluirTitulo->setEnabled(Modelo.titulosEditaveis);
    // The parent is the panel pTituloPagar, so both buttons disappear together for an NF-e while
    // the grid of titles stays visible.
    sbInserirTitulo->parentWidget()->setVisible(!Modelo.ehNFe());
    atualizaLembrete();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::atualizaLembrete()
{
    bool ok = false;
    // An empty or non-numeric text gives ok == false, and 0 counts as no category. "12" passes
    // this part of the test, while "", "abc" and "0" keep the reminder on screen.
    const qlonglong categoria = edt_CategoriaEntrada->text().trimmed().toLongLong(&ok);
    lbPreenchimento->setVisible(edt_Data->text().trimmed().isEmpty() || !ok || categoria == 0);
}

// Takes the typed category through loading, side boxes, tax switch, grid and titles. An exception
// while the category loads stops everything after it, so no mapping rows are built from a refused
// category.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit()
{
    lblCategoria->clear();
    // Declared outside the try because mostraColunasQuantidade needs it at the end. It stays empty
    // when carregaCategoria finds nothing to load without raising an error.
    std::optional<CategoriaEntrada> categoria;
    try {
        // The assignment inside the condition is intended: it keeps the result and tests whether
        // there is one. With none, the label stays blank from the clear above.
        if ((categoria = carregaCategoria(Modelo, edt_CategoriaEntrada->text())))
            lblCategoria->setText(categoria->descricao);
        // Every load with items in the grid starts the side boxes afresh, an emptied category included.
        if (categoria || !Modelo.RxMemoryData.IsEmpty()) {
            // Skipped only when no category was loaded and the grid has no items, since then there
            // is nothing from an earlier choice to undo.
            limpaContrato();
            limpaDadosCategoria(Modelo);
        }
    } catch (...) {
        // Returns the user to the edit that caused the error; the reminder is refreshed here
        // because the normal path below is not reached.
        edt_CategoriaEntrada->setFocus();
        atualizaLembrete();
        throw;
    }
    mostraPaineisCategoria();
    atualizaLembrete();
    // Runs before the rows are built, so that the model already holds the tax switch for the
    // current entry date when buscaDeParaCategoria receives it.
    HabilitaDesabilitaImpostoEntradaAutomatico();
    // The grid is built by the first category confirmed; a later category keeps its rows.
    if (Modelo.old_Categoria == 0) {
        // The entry date goes along with the category, so a caller working in code must set the
        // date before this exit; a date changed later does not rebuild the rows here.
        buscaDeParaCategoria(Modelo, {edt_CategoriaEntrada->text(), dataEntrada()});
        travaAliquotasMontagem();
    }
    mostraColunasCategoria();
    mostraColunasQuantidade(categoria);
    // A CT-e's titles follow the confirmed category (the carrier's rule locks them).
    if (Modelo.SeqCategoriaEntrada.toDouble() > 0 && !Modelo.ehNFe()) {
        Modelo.geraTitulosAutomaticos();
        // Read again after the titles are generated, because the generation can change
        // titulosEditaveis and mostraCabecalho set the buttons from the earlier value.
        sbInserirTitulo->setEnabled(Modelo.titulosEditaveis);
        sbExcluirTitulo->setEnabled(Modelo.titulosEditaveis);
        // RecNo() counts from 1 and the row argument from 0, so the first title goes in as 0.
        travaTituloAtual(Modelo.RxMTitulos.RecNo() - 1);
    }
}

// Works on its own copy of the services, but the lambdas hold plain pointers to the widgets, so
// the result must not be used after the window is gone.
ServicosGravacao servicosDaJanela(ServicosGravacao s, QLineEdit *dataEntrada, QLineEdit *dataEmissao, QLineEdit *categoria, QWidget *aguarde)
{
    // Replaces any focus handler the caller had set. Every field other than the two dates leads to
    // the category edit.
    s.foca = [=](ServicosGravacao::Campo campo) {
        (campo == ServicosGravacao::Campo::DataEntrada ? dataEntrada : campo == ServicosGravacao::Campo::DataEmissao ? dataEmissao : categoria)->setFocus();
    };
    s.aguarde = [aguarde](bool visivel) {
        // The save runs on the interface thread, so a panel that is merely made visible would not
        // be drawn until control returns to the event loop; the repaint draws it at once.
        aguarde->setVisible(visivel);
        if (visivel)
            aguarde->repaint();
    };
    // The detail window learns the new invoice's key as soon as it is drawn (it keeps it if the save fails later).
    const auto entrega = s.entregaNota;
    // Extends the caller's handler instead of replacing it. The lambda captures the former
    // function, since calling s.entregaNota from inside would call itself again.
    s.entregaNota = [entrega](double nota) {
        if (entrega)
            entrega(nota);
        // The detail window may not exist; the new key is then given only to the caller's handler.
        if (entry_invoice::F_Nota_Entrada_Detalhe_Novo)
            entry_invoice::F_Nota_Entrada_Detalhe_Novo->SequenceNotaEntradaImportacao = nota;
    };
    return s;
}

// Reopens the list window's own query on one invoice, so the list itself changes to show that
// record. The returned pointer is borrowed from that window. It is null when the window, its query
// or its detail window is missing; a pointer alone does not prove that a record was found.
dataset::Query *listaNaNotaImportada(double codigoEmpresa, double nota)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    if (!lista || !lista->Q_Nota_Entrada || !lista->DetalheNota)
        return nullptr;
    dataset::Query &q = *lista->Q_Nota_Entrada;
    q.Close();
    // A parameter the query does not have is skipped quietly, so a change of parameter names in
    // the SQL would drop a filter without any error.
    const auto poe = [&q](const char *nome, const QVariant &valor) {
        if (dataset::Param *p = q.FindParam(QString::fromLatin1(nome)))
            p->SetValue(valor);
    };
    // The date filter is lifted and every situation below is switched on, because a filter left by
    // the user could otherwise hide the new invoice.
    poe("ELIMINAR_FILTRO_DATA", 1);
    for (const char *situacao : {"ABERTA", "DIVERGENTE", "FECHADA", "ADVERTENCIA", "CANCELADA", "DENEGADA"})
        poe(situacao, QStringLiteral("S"));
    poe("CODIGO_EMPRESA", codigoEmpresa);
    poe("SEQUENCIAL_NOTA_ENTRADA", nota);
    q.Open();
    return &q;
}

// Does nothing when there is no list window; the saved invoice is not affected by that.
void abreNotaImportadaNaLista(double codigoEmpresa, double nota)
{
    // The list window holds exactly the new invoice and the detail window opens it for change.
    if (dataset::Query *q = listaNaNotaImportada(codigoEmpresa, nota))
        entry_invoice::F_Nota_Entrada_Novo->DetalheNota->AlteraRegistro(*q);
}

// Completes the services with the window's defaults and runs the save. Handlers already set in
// servicosGravacao for the cell focus, the closing and the opening take precedence over the
// defaults.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick()
{
    // Starts from the untouched member on each click. Wrapping servicosGravacao itself would add
    // another layer of handlers every time a save is refused and tried again.
    ServicosGravacao s = servicosDaJanela(servicosGravacao, edt_Data, edt_DataEmi, edt_CategoriaEntrada, pnlGerandoNota);
    // A refused row: the grid's cell to fill current (the grid already stands on its row), scrolled to and focused.
    if (!s.focaCelula)
        s.focaCelula = [this](int, const QString &campo) {
            ui::DBGrid *grade = cxGrid1DBBandedTableView1;
            if (!grade)
                return;
            // Finds the column by field name, ignoring case, and only among visible ones, as a
            // hidden cell cannot be filled. If none matches, the grid just receives the focus.
            for (int c = 0; c < grade->ColumnCount(); ++c)
                if (grade->Columns(c).FieldName.compare(campo, Qt::CaseInsensitive) == 0 && grade->Columns(c).Visible) {
                    grade->SetSelectedIndex(c);
                    grade->scrollTo(grade->currentIndex());
                    break;
                }
            grade->setFocus();
        };
    if (!s.fechaNota)
        s.fechaNota = [this](double nota) {
            // The detail window's close over the list's record of the new invoice; whatever it raises makes
            // the import one with inconsistencies.
            dataset::Query *lista = listaNaNota(nota);
            // Closing needs the list's record and its detail window. Returning quietly here would
            // make an invoice that is still open look closed, so the missing window is reported as
            // an error.
            if (!lista)
                throw core::Error(QStringLiteral("Fechamento da nota pela importação não disponível."));
            // The pointers are used without a further test because listaNaNota returns null when
            // either of them is missing.
            entry_invoice::F_Nota_Entrada_Novo->DetalheNota->fechaNotaImportada(*lista, nota);
        };
    // Copied before the member is overwritten, so the new handler can still call the one set from
    // outside.
    const auto abre = s.abreNota;
    s.abreNota = [this, abre](double nota) {
        if (abre)
            abre(nota);
        else
            abreNotaImportada(nota);
        // Reached only if the opening raised nothing; after an exception the window stays open.
        close();
    };
    // Reset first, so that a save that throws does not leave the answer of an earlier one behind.
    geraCustoMedio = false;
    try {
        // The edits are passed as raw text, so reading and refusing the dates, category and
        // contract happens inside gravaImportacao.
        geraCustoMedio = gravaImportacao(Modelo, {edt_Data->text(), edt_DataEmi->text(), edt_CategoriaEntrada->text(), edtContrato->text(), edtDataVencimento->text()}, s)
                             .geraCustoMedio;
    } catch (const ErroAposGravacao &) {
        // The invoice is in: the document cannot be imported again from this window.
        B_Grava->setEnabled(false);
        // The error still goes on to the caller. Any other exception bypasses this handler and
        // leaves the button enabled, so the user can correct the entry and save again.
        throw;
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abreNotaImportada(double nota)
{
    abreNotaImportadaNaLista(Modelo.CodigoEmpresa, nota);
}

dataset::Query *TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::listaNaNota(double nota)
{
    return listaNaNotaImportada(Modelo.CodigoEmpresa, nota);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow()
{
    TF_DetailGrid5::FormShow();
    // The tax switch is set before the load, and CarregaDadosNotaFiscal arranges the tax columns
    // once more when the document is in.
    forms::guarded([this] {
        HabilitaDesabilitaImpostoEntradaAutomatico();
        CarregaDadosNotaFiscal();
    });
    // The colouring handler only ever shows these panels, so they are reset here. Painting a
    // faulty row brings the right one back.
    pnlDocRefNaoEncontrado->hide();
    pnlDocRefNaoEncontradoSaida->hide();
    Modelo.vCategoriaServico = 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ShowModal()
{
    // Maximised by state: a dialog already shown before exec() would not become modal.
    forms::openMaximised(this, forms::screenArea(this));
    // Blocks until the window closes, which a completed import does by itself through the abreNota
    // handler.
    exec();
}

// --- The entry invoices' interface -------------------------------------------------------------------------

namespace {

// Adapter that owns one import window for the entry invoices and passes each call on. Apart from
// the destructor, the methods use the window without testing it, so they may be called only while
// its owner widget is alive.
class JanelaImportacao final : public entry_invoice::JanelaImportacaoXml
{
public:
    explicit JanelaImportacao(QWidget *owner) : m_w(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create(owner)) {}
    // If the owner widget was destroyed first, it took the window with it and the QPointer is
    // null, so the delete does nothing instead of freeing the window twice.
    ~JanelaImportacao() override { delete m_w.data(); }
    void SetCodigoEmpresa(double codigo) override { m_w->Modelo.CodigoEmpresa = codigo; }
    void SetUfEmpresa(const QString &uf) override { m_w->Modelo.UfEmpresa = uf; }
    void SetChaveAcesso(const QString &chave) override { m_w->Modelo.nChaveAcesso = chave; }
    void SetEspecie(const QString &especie) override { m_w->Modelo.nEspecie = especie; }
    void SetCodigoFornecedor(double codigo) override { m_w->Modelo.codigo_fornecedor = codigo; }
    void SetMultiCte(double conta, double objeto, const QString &dConta, const QString &dObjeto) override
    {
        m_w->Modelo.MultiCte_CONTA = conta;
        m_w->Modelo.MultiCte_OBJETO_CUSTO = objeto;
        m_w->Modelo.MultiCte_DESCR_CONTA_CONTABIL_MC = dConta;
        m_w->Modelo.MultiCte_DESCR_OBJETO_CUSTO_MC = dObjeto;
    }
    void SetXML(const QByteArray &texto) override { m_w->Modelo.SetXML(texto); }
    void ExecutaWS(const QString &especie) override { m_w->ExecutaWS(especie); }
    QString CNPJEmitente() const override { return m_w->Modelo.CNPJEmitente; }
    void HabilitaDesabilitaImpostoEntradaAutomatico() override { m_w->HabilitaDesabilitaImpostoEntradaAutomatico(); }
    void CarregaDadosNotaFiscal() override { m_w->CarregaDadosNotaFiscal(); }
    // The emission date comes first and the entry date second. Setting them in code fires no
    // handler, so the tax switch follows only at HabilitaDesabilitaImpostoEntradaAutomatico or the
    // category's exit.
    void SetDatas(const QString &emissao, const QString &entrada) override
    {
        m_w->edt_DataEmi->setText(emissao);
        m_w->edt_Data->setText(entrada);
    }
    // Only fills the edit; nothing is loaded until edt_CategoriaEntradaExit is called.
    void SetCategoria(const QString &categoria) override { m_w->edt_CategoriaEntrada->setText(categoria); }
    void edt_CategoriaEntradaExit() override { m_w->edt_CategoriaEntradaExit(); }
    void B_GravaClick() override { m_w->B_GravaClick(); }
    void ShowModal() override { m_w->ShowModal(); }

private:
    // Guarded pointer, because the window has two possible ends: this adapter or its Qt parent.
    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> m_w;
};

} // namespace

// Keeps the entry invoices free of any dependency on this window class: they know the interface
// and receive the factory at run time. Until this has run, no factory from here is in place.
void registraImportacaoXml()
{
    entry_invoice::SetFabricaImportacaoXml(
        [](QObject *owner) -> std::unique_ptr<entry_invoice::JanelaImportacaoXml> {
            // An owner that is null or not a widget becomes a null parent and the window is
            // created without one. The caller holds the unique_ptr, and releasing it also destroys
            // the window.
            return std::make_unique<JanelaImportacao>(qobject_cast<QWidget *>(owner));
        });
}

} // namespace korva::xml_import
