/*
 * Builds two tabs of the entry-invoice window, "Importação XML" and "Multi CTe", and runs their
 * buttons. The constructor creates the queries, grids and controls inside tab sheets the window
 * already owns, and hands the window each query with its SQL text. Handlers read the current
 * record or the whole list, pass plain copies together with a ContextoDocumentos to the import,
 * manifestation and download functions, then call the window's btnLocalizaClick to search again.
 * Messages of that work come back through ExibeResultado into the memo under the first grid. The
 * flag m_marcando is shared by the marking methods and the query's AfterPost, so that marks set by
 * code are not checked as if the user had clicked them.
 */
#include "entry_invoice/windows/AbaDocumentosDestinados.h"

#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "entry_invoice/core/MultiCte.h"
#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "entry_invoice/windows/ColunasGrade.h"
#include "entry_invoice/windows/U_HistoricoManifesto.h"
#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "entry_invoice/windows/U_Notas_Destinadas_Mde.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::entry_invoice {

using namespace korva;

namespace {

QPushButton *botao(QWidget *parent, const char *nome, const QString &texto, const QString &dica = {})
{
    auto *b = forms::control<QPushButton>(parent, nome, ui::ControlKind::TBitBtn);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// The layout of a tab sheet, whose last item is the stretch the window put there.
void insere(QWidget *sheet, QWidget *w, int stretch = 0)
{
    // The sheet must already have a QVBoxLayout that ends in a stretch: the cast is unchecked and
    // the position is counted from the end. With only the stretch present, count() is 1 and the
    // first widget goes to index 0; the next goes to index 1, so widgets appear in the order of
    // the calls and the stretch stays last.
    auto *layout = static_cast<QVBoxLayout *>(sheet->layout());
    layout->insertWidget(layout->count() - 1, w, stretch);
}
void insere(QWidget *sheet, QLayout *l)
{
    auto *layout = static_cast<QVBoxLayout *>(sheet->layout());
    layout->insertLayout(layout->count() - 1, l);
}

} // namespace

// The window is the QObject parent, so this object is destroyed with it. Its tab sheets
// tsImportacaoXML and tsMultiCte must exist, with their layouts, before this constructor runs.
AbaDocumentosDestinados::AbaDocumentosDestinados(TF_Nota_Entrada_Novo *janela) : QObject(janela), m_janela(janela)
{
    criaAbaImportacao();
    criaAbaMultiCte();
}

// Built anew for each operation, so the company is the one selected in Combo_Empresa at that
// moment; later changes of the combo do not reach a context already made. The two result callbacks
// hold this object's pointer, so a context must not outlive the tab object.
ContextoDocumentos AbaDocumentosDestinados::contexto()
{
    ContextoDocumentos ctx;
    ctx.codigoEmpresa = m_janela->Combo_Empresa->currentData().toDouble();
    ctx.owner = m_janela;
    ctx.exibeResultado = [this](const QString &t, CorResultado c) { ExibeResultado(t, c); };
    ctx.limpaResultado = [this] { memoResultado->clear(); };
    ctx.criaComponenteNFe = criaComponenteNFe;
    ctx.criaComponenteCTe = criaComponenteCTe;
    return ctx;
}

void AbaDocumentosDestinados::ExibeResultado(const QString &texto, CorResultado cor)
{
    // Indexed by the numeric value of CorResultado, so the order here must follow the order of
    // that enumeration.
    static const QColor cores[] = {Qt::black, Qt::blue, QColor(0, 128, 0), Qt::red};
    // The text colour applies to what is appended afterwards; lines already in the memo keep their
    // own, and the list of results can mix colours.
    memoResultado->setTextColor(cores[int(cor)]);
    memoResultado->append(texto);
    memoResultado->ensureCursorVisible();
    // The import and sending functions run on the interface thread, so the memo is painted here at
    // once; otherwise the messages would show only when the whole operation had ended.
    memoResultado->repaint();
    core::ProcessMessages();
}

// --- "Importação XML" -----------------------------------------------------------------------------------------

void AbaDocumentosDestinados::criaAbaImportacao()
{
    QWidget *aba = m_janela->tsImportacaoXML;
    Q_ImportaXML = new dataset::Query(m_janela);
    Q_ImportaXML->setObjectName(QStringLiteral("Q_ImportaXML"));
    PreparaImportaXML(*Q_ImportaXML);
    // The check box is read at each opening, so searching again is enough to apply a change of it.
    // It is created further down, so the query must not be opened before this method has finished.
    Q_ImportaXML->BeforeOpen = [this](dataset::DataSet &) { IgnoradosImportaXML(*Q_ImportaXML, chkExibirIgnorados->isChecked()); };
    // A click on a row's mark posts the record and arrives here. MarcaDocumentos and marcaAlterada
    // post too, with m_marcando set, and are let through without the check.
    Q_ImportaXML->AfterPost = [this](dataset::DataSet &) {
        if (!m_marcando)
            marcaAlterada();
    };
    DS_ImportaXML = new dataset::DataSource(Q_ImportaXML, this);
    // The window gets the same query object, not a copy, plus the SQL text as it stands after
    // PreparaImportaXML. Anything that changes the base statement has to come before these two
    // lines.
    m_janela->Q_ImportaXML = Q_ImportaXML;
    m_janela->SQLOriginalImportaXML = Q_ImportaXML->SQL().Text();

    chkExibirIgnorados = forms::control<QCheckBox>(aba, "chkExibirIgnorados", ui::ControlKind::TCheckBox);
    chkExibirIgnorados->setText(QStringLiteral("Exibir documentos com importação de XML ignorada"));
    auto *botoes = new QHBoxLayout;
    btnGerarNotaEntrada = botao(aba, "btnGerarNotaEntrada", QStringLiteral("&Gerar Nota Entrada"), QStringLiteral("Importar XML e Gerar Documento de Entrada"));
    b_mde = botao(aba, "b_mde", QStringLiteral("MDe"), QStringLiteral("Manifestação"));
    btnDownloadXML = botao(aba, "btnDownloadXML", QStringLiteral("Download"), QStringLiteral("Forçar download do XML no servidor"));
    btnDownloadXML->setEnabled(false);
    btnForcarDownloadXML = botao(aba, "btnForcarDownloadXML", QStringLiteral("Importar"), QStringLiteral("Forçar importação do XML"));
    btnForcarDownloadXML->setVisible(false);
    btnIgnorar = botao(aba, "btnIgnorar", QStringLiteral("Ignorar"), QStringLiteral("Marcar documento como \"Importação de XML ignorada\""));
    btnDesfazerIgnorar = botao(aba, "btnDesfazerIgnorar", QStringLiteral("Desfazer"), QStringLiteral("Desmarcar documento como \"Importação de XML ignorada\""));
    // Hidden to match the unticked check box; chkExibirIgnoradosClick swaps this button with
    // btnIgnorar.
    btnDesfazerIgnorar->setVisible(false);
    btnSelecionarTodos = botao(aba, "btnSelecionarTodos", QStringLiteral("Selecionar Todos"));
    btnDesmarcarTodos = botao(aba, "btnDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    btnInverterSelecao = botao(aba, "btnInverterSelecao", QStringLiteral("Inverter Seleção"));
    btnExportaExcel = botao(aba, "btnExportaExcelXml", QStringLiteral("Excel"), QStringLiteral("Exportar para Excel"));
    btnExportarXml = botao(aba, "btnExportarXml", QStringLiteral("Exportar XML"), QStringLiteral("Exportar XML em pasta local"));
    for (QPushButton *b : {btnGerarNotaEntrada, b_mde, btnDownloadXML, btnForcarDownloadXML, btnIgnorar, btnDesfazerIgnorar, btnSelecionarTodos,
                           btnDesmarcarTodos, btnInverterSelecao, btnExportaExcel, btnExportarXml})
        botoes->addWidget(b);
    botoes->addStretch();
    insere(aba, chkExibirIgnorados);
    insere(aba, botoes);

    view_ImportacaoXml = forms::control<ui::DBGrid>(aba, "view_ImportacaoXml", ui::ControlKind::None);
    view_ImportacaoXml->SetDataSource(DS_ImportaXML);
    view_ImportacaoXml->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::GridColumn marca;
    marca.FieldName = QStringLiteral("MARCA");
    marca.Title = QStringLiteral("Sel."); // the mark of the row: a click posts it at once
    marca.CheckBox = true;
    view_ImportacaoXml->AddColumn(marca);
    adicionaColunas(view_ImportacaoXml, {{"CHAVE", "Chave", true},
                                         {"DTEMISSAO", "Emissão", true},
                                         {"ESPECIE", "Esp.", true},
                                         {"SERIE", "Série", true},
                                         {"NNF", "Documento", true},
                                         {"SITUACAO", "Situação", true},
                                         {"VALORTOTAL", "Valor Total", true},
                                         {"CNPJ", "CNPJ / CPF", true},
                                         {"NOMEEMITENTE", "Nome Emitente", true},
                                         {"MDEDESCRICAO", "MDe", true},
                                         {"XML", "XML", true},
                                         {"MULTICTE", "Multi Cte", true},
                                         {"EVENTO", "EVENTO", false},
                                         {"ARQUIVO_XML_INVALIDO", "ARQUIVO_XML_INVALIDO", false},
                                         {"CIENCIAOPERACAO_CONFIRMADA", "CIENCIAOPERACAO_CONFIRMADA", false},
                                         {"ID_MDECONSULTARETORNO", "ID_MDECONSULTARETORNO", false},
                                         {"MDE", "MDE", false},
                                         {"CADASTRADO", "Cadastrado", false}});
    // The document's amount as money ("380,00"); the key's 44 digits (270 pixels at least) and the issue's
    // date and hour whole.
    const QFontMetrics letras(view_ImportacaoXml->font());
    // The width of the key is measured with 44 zeros in the grid's own font plus 12 pixels of
    // margin. If the digits take 300 pixels, the column gets 312; if they take 240, the sum of 252
    // is below the minimum and it gets 270.
    for (int c = 0; c < view_ImportacaoXml->ColumnCount(); ++c) {
        ui::GridColumn &coluna = view_ImportacaoXml->Columns(c);
        if (coluna.FieldName == QLatin1String("VALORTOTAL"))
            coluna.DisplayFormat = QStringLiteral("###,###,##0.00");
        else if (coluna.FieldName == QLatin1String("CHAVE"))
            coluna.Width = std::max(270, letras.horizontalAdvance(QString(44, QLatin1Char('0'))) + 12);
        else if (coluna.FieldName == QLatin1String("DTEMISSAO")) {
            coluna.DisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss"); // also an issue at midnight
            coluna.Width = letras.horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 12;
        }
    }
    // The manifestation's description: the history button only on a document that has been manifested.
    ui::GridColumn &mde = view_ImportacaoXml->Columns(10);
    // The index 10 counts the mark column added first: MARCA is 0, CHAVE 1, VALORTOTAL 7,
    // NOMEEMITENTE 9 and MDEDESCRICAO 10. A column inserted or moved before it needs this number
    // changed, or the button lands on another column.
    mde.ButtonStyle = true;
    // Decided from the MDE field of the query's current record, not from the description shown in
    // the cell. When the query has no such field the text is empty and no button appears.
    mde.ButtonWhen = [this] {
        const dataset::Field *f = Q_ImportaXML->FindField(QStringLiteral("MDE"));
        const QString m = f ? f->AsString() : QString();
        return m == QLatin1String("Sim") || m == QLatin1String("Sim/Confirmado");
    };
    mde.Hint = QStringLiteral("Clique aqui para visualizar os Detalhes da Manifestação");
    mde.ButtonHint = QStringLiteral("Histórico de Manifesto");
    view_ImportacaoXml->OnCellColor = [this](int row, int, dataset::Field *, ui::CellStyle &style) {
        const CorDocumento cor = CorDocumentoDestinado(DocumentoDaLinha(*Q_ImportaXML));
        // Indexed by the numeric value of cor.cor, so the order has to match that enumeration. The
        // array is not read for a struck-through document.
        static const QColor cores[] = {Qt::black, Qt::red, QColor(255, 0, 255), QColor(0, 128, 0), Qt::blue};
        // A document that is not authorised: struck through, in black.
        style.foreground = cor.riscado ? QColor(Qt::black) : cores[int(cor.cor)];
        style.strikeOut = cor.riscado;
        // Tested last, so the selected row's white on navy replaces the colour of the document's
        // state. The strike-out is set before and stays, which keeps an unauthorised document
        // recognisable while it is selected.
        if (view_ImportacaoXml->currentIndex().isValid() && view_ImportacaoXml->currentIndex().row() == row) {
            style.foreground = QColor(Qt::white);
            style.background = QColor(0, 0, 128);
        }
    };
    // Stretch 1 lets the grid take the height the tab gains, while the memo below is held to 140
    // pixels at most.
    insere(aba, view_ImportacaoXml, 1);
    memoResultado = forms::control<QTextEdit>(aba, "memoResultado", ui::ControlKind::TMemo);
    memoResultado->setReadOnly(true);
    memoResultado->setMaximumHeight(140);
    insere(aba, memoResultado);

    // Each click runs its handler inside forms::guarded, which is why the handlers can throw or
    // rethrow without their own message. The connection keeps its own copy of the function and
    // ends when this object is destroyed.
    const auto liga = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f] { forms::guarded(f); });
    };
    liga(btnGerarNotaEntrada, [this] { btnGerarNotaEntradaClick(); });
    liga(b_mde, [this] { b_mdeClick(); });
    liga(btnForcarDownloadXML, [this] { btnForcarDownloadXMLClick(); });
    liga(btnIgnorar, [this] { IgnorarClick(1); });
    liga(btnDesfazerIgnorar, [this] { IgnorarClick(0); });
    liga(btnSelecionarTodos, [this] { MarcaDocumentos(1); });
    liga(btnDesmarcarTodos, [this] { MarcaDocumentos(0); });
    liga(btnInverterSelecao, [this] { InverteSelecaoDocumentos(); });
    liga(btnExportaExcel, [this] {
        if (Q_ImportaXML->Active() && !Q_ImportaXML->IsEmpty())
            forms::ExportaGridPlanilha(view_ImportacaoXml);
    });
    liga(btnExportarXml, [this] { btnExportarXmlClick(); });
    connect(chkExibirIgnorados, &QCheckBox::clicked, this, [this] { forms::guarded([this] { chkExibirIgnoradosClick(); }); });
    // The button's column is ignored; the key comes from the query's current record.
    connect(view_ImportacaoXml, &ui::DBGrid::EditButtonClick, this,
            [this](int) { forms::guarded([this] { HistoricoClick(Q_ImportaXML->FieldByName(QStringLiteral("CHAVE")).AsString()); }); });
}

// Copies the rows of the open query into plain values, marked or not, so the functions that
// receive them do not depend on the cursor and have to look at the mark themselves. A closed query
// gives an empty list.
std::vector<DocumentoDestinado> AbaDocumentosDestinados::documentos()
{
    std::vector<DocumentoDestinado> r;
    if (!Q_ImportaXML->Active())
        return r;
    const int atual = Q_ImportaXML->RecNo();
    Q_ImportaXML->DisableControls();
    for (Q_ImportaXML->First(); !Q_ImportaXML->Eof(); Q_ImportaXML->Next())
        r.push_back(DocumentoDaLinha(*Q_ImportaXML));
    // The cursor goes back to where it was, and marcaAlterada relies on that: it edits the current
    // record right after this walk. An empty query has no record number to return to and is left
    // alone.
    if (atual > 0)
        Q_ImportaXML->SetRecNo(atual);
    Q_ImportaXML->EnableControls();
    return r;
}

// A valor of 1 marks the rows, 0 unmarks them and a negative one inverts each. When inverting, 1
// becomes 0 and whatever else the field holds becomes 1.
void AbaDocumentosDestinados::MarcaDocumentos(int valor)
{
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty())
        return;
    const int atual = Q_ImportaXML->RecNo();
    Q_ImportaXML->DisableControls();
    // Keeps AfterPost from calling marcaAlterada for each row. That method reads the entire list,
    // so marking 200 rows would otherwise mean up to 200 further walks through 200 rows, and its
    // own edit could undo a mark just set.
    m_marcando = true;
    try {
        for (Q_ImportaXML->First(); !Q_ImportaXML->Eof(); Q_ImportaXML->Next()) {
            const int antes = int(Q_ImportaXML->FieldByName(QStringLiteral("MARCA")).AsInteger());
            Q_ImportaXML->Edit();
            Q_ImportaXML->FieldByName(QStringLiteral("MARCA")).SetValue(valor < 0 ? (antes == 1 ? 0 : 1) : valor);
            Q_ImportaXML->Post();
        }
    } catch (...) {
        // The same restoring as on the normal path. If the flag stayed set, later clicks on a mark
        // would no longer be checked for mixed kinds; if EnableControls were missed, the grid
        // would stay detached from the query.
        m_marcando = false;
        Q_ImportaXML->SetRecNo(atual);
        Q_ImportaXML->EnableControls();
        throw;
    }
    m_marcando = false;
    Q_ImportaXML->SetRecNo(atual);
    Q_ImportaXML->EnableControls();
}

void AbaDocumentosDestinados::InverteSelecaoDocumentos()
{
    MarcaDocumentos(-1);
}

// Runs after the user's click on a mark has been posted, so the list read here already contains
// the new mark. If an NF-e is marked and the user then marks a CT-e, the message appears and the
// CT-e just clicked loses its mark; the NF-e keeps its own.
void AbaDocumentosDestinados::marcaAlterada()
{
    const QString especie = Q_ImportaXML->FieldByName(QStringLiteral("ESPECIE")).AsString();
    if (!EspecieMisturada(documentos(), especie))
        return;
    ExibeResultado(QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!"), CorResultado::Vermelho);
    // The post below fires AfterPost again; without the flag this method would call itself from
    // inside its own correction.
    m_marcando = true;
    Q_ImportaXML->Edit();
    Q_ImportaXML->FieldByName(QStringLiteral("MARCA")).SetValue(0);
    Q_ImportaXML->Post();
    m_marcando = false;
}

void AbaDocumentosDestinados::btnGerarNotaEntradaClick()
{
    // The window's list of entry invoices is refreshed on success and on failure alike. Clearing
    // the memo and searching again happen only on success, so after a failure the messages written
    // so far can still be read.
    const auto atualizaNotas = [this] { forms::guarded([this] { m_janela->atualizaListaNotas(); }); };
    bool limpa = false;
    try {
        limpa = GeraNotaEntrada(Q_ImportaXML->connection(), contexto(), documentos());
    } catch (...) {
        atualizaNotas();
        throw;
    }
    atualizaNotas();
    // GeraNotaEntrada decides through its result whether the memo is emptied; when it returns
    // false, the messages stay on view after the search.
    if (limpa)
        memoResultado->clear();
    m_janela->btnLocalizaClick();
}

void AbaDocumentosDestinados::b_mdeClick()
{
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty())
        return;
    // One context serves both the preparation and the sending, so both work for the same company.
    const ContextoDocumentos ctx = contexto();
    const PreparoManifestacao preparo =
        PreparaManifestacao(ctx, documentos(), [&] { ConfiguraServidorXml(Q_ImportaXML->connection(), ctx); });
    // Created only after PreparaManifestacao has returned, so a refusal raised there leaves before
    // any dialog is shown.
    TF_Notas_Destinadas_Mde dialogo(m_janela);
    dialogo.edFuso->setText(LeParametrosXmlEmpresa(Q_ImportaXML->connection(), ctx.codigoEmpresa).fusoHorario);
    // One key to a line. The sending below splits Memo1 at the same line breaks, so the keys sent
    // are those in the memo when the dialog is accepted, not the list prepared here.
    dialogo.Memo1->setPlainText(preparo.chaves.join(QLatin1Char('\n')));
    if (preparo.escolhaFixa) {
        dialogo.ComboBox1->setCurrentIndex(preparo.primeiraEscolha);
        dialogo.ComboBox1->setEnabled(false);
    } else {
        // Choices are removed only from the end, because the index of the chosen item is cast to
        // EventoManifesto below; removing one from the middle would shift the later events. With
        // ultimaEscolha 1, items 0 and 1 remain.
        while (dialogo.ComboBox1->count() > preparo.ultimaEscolha + 1)
            dialogo.ComboBox1->removeItem(dialogo.ComboBox1->count() - 1);
        dialogo.ComboBox1->setCurrentIndex(0);
    }
    if (dialogo.exec() != QDialog::Accepted)
        return;
    {
        // The block ends the wait cursor as soon as the sending is over, before the list is
        // searched again.
        core::WaitCursor espera;
        EnviaManifestacao(Q_ImportaXML->connection(), ctx, dialogo.Memo1->toPlainText().split(QLatin1Char('\n')), preparo.especie,
                          EventoManifesto(dialogo.ComboBox1->currentIndex()), dialogo.Memo2->toPlainText());
    }
    m_janela->btnLocalizaClick();
}

void AbaDocumentosDestinados::btnForcarDownloadXMLClick()
{
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty())
        return;
    // A copy, because the search below reopens the list and the current record may then be another
    // one. The copied key is what brings the cursor back to the document, and only a complete
    // download causes that search.
    const DocumentoDestinado d = DocumentoDaLinha(*Q_ImportaXML);
    const ResultadoDownload r = BaixaXmlDocumento(Q_ImportaXML->connection(), contexto(), d);
    if (r.completo) {
        m_janela->btnLocalizaClick();
        Q_ImportaXML->Locate(QStringLiteral("CHAVE"), d.chave);
    }
}

// Acts on the current record only, whatever rows carry a mark. A valor of 1 sets the document as
// ignored and 0 takes that back; the same value picks the question.
void AbaDocumentosDestinados::IgnorarClick(int valor)
{
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty())
        return;
    const QString pergunta = valor == 1 ? QStringLiteral("Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?")
                                        : QStringLiteral("Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?");
    if (core::MessageDlg(pergunta, core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    IgnorarImportacao(Q_ImportaXML->connection(), Q_ImportaXML->FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).AsInteger(), valor);
    m_janela->btnLocalizaClick();
}

void AbaDocumentosDestinados::chkExibirIgnoradosClick()
{
    // The search comes first and reads the new state of the check box through BeforeOpen. The
    // visible button then fits the rows listed: "Ignorar" for the usual list, "Desfazer" when
    // ignored documents are shown.
    m_janela->btnLocalizaClick();
    btnIgnorar->setVisible(!chkExibirIgnorados->isChecked());
    btnDesfazerIgnorar->setVisible(chkExibirIgnorados->isChecked());
}

void AbaDocumentosDestinados::btnExportarXmlClick()
{
    TF_Nota_Entrada_ExportarXml janela(m_janela);
    janela.CodigoEmpresa = m_janela->Combo_Empresa->currentData().toDouble();
    // The date comes from the server, not from this computer's clock. Both ends of the period are
    // filled before AtualizaDados, so the window first shows a single day.
    const QString hoje = globals::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    janela.DataInicialEd->setText(hoje);
    janela.DataFinalEd->setText(hoje);
    janela.AtualizaDados();
    // Paired by position with the window's CaixasSituacao: each caption takes the text colour of
    // the box with the same index, so both orders must stay the same.
    QLabel *legendas[] = {janela.lbLegendaAbertas, janela.lbLegendaAdvertencias, janela.lbLegendaDivergentes,
                          janela.lbLegendaCanceladas, janela.lbLegendaDenegadas, janela.lbLegendaFechadas};
    for (int i = 0; i < 6; ++i) {
        QPalette p = legendas[i]->palette();
        p.setColor(QPalette::WindowText, m_janela->CaixasSituacao[i]->palette().color(QPalette::WindowText));
        legendas[i]->setPalette(p);
    }
    // A field absent from the query is skipped, not treated as an error.
    for (const char *campo : {"VALOR_TOTAL"})
        if (dataset::Field *f = janela.Q_Nota_Entrada->FindField(QString::fromLatin1(campo)))
            f->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    janela.exec();
}

void AbaDocumentosDestinados::HistoricoClick(const QString &chave)
{
    TF_HistoricoManifesto janela(m_janela);
    janela.B_Grava->setVisible(false);
    janela.AbreHistorico(chave);
    janela.exec();
}

// Imports the current document without looking at its mark. With nothing listed it only runs the
// search, so a further call can find a document to import.
void AbaDocumentosDestinados::ImportaDocumentoAtual()
{
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty()) {
        m_janela->btnLocalizaClick();
        return;
    }
    // Refreshes the list of entry invoices on leaving the method, also when the import throws. On
    // success that comes after the search, since the destructor runs last. An exception leaving a
    // destructor would end the program, which is why the refresh goes through forms::guarded.
    struct Atualiza
    {
        TF_Nota_Entrada_Novo *j;
        ~Atualiza() { forms::guarded([this] { j->atualizaListaNotas(); }); }
    } atualiza{m_janela};
    ImportaDocumentoDestinado(Q_ImportaXML->connection(), contexto(), DocumentoDaLinha(*Q_ImportaXML));
    m_janela->btnLocalizaClick();
}

// --- "Multi CTe" ------------------------------------------------------------------------------------------------

void AbaDocumentosDestinados::criaAbaMultiCte()
{
    QWidget *aba = m_janela->tsMultiCte;
    Q_MultiCTE = new dataset::Query(m_janela);
    Q_MultiCTE->setObjectName(QStringLiteral("Q_MultiCTE"));
    Q_MultiCTE->SQL().SetText(SQLMultiCTE());
    Q_MultiCTE->SetCachedUpdates(true);
    DS_MultiCTE = new dataset::DataSource(Q_MultiCTE, this);
    // As on the other tab, the window shares this query and receives its SQL text as set by
    // SQLMultiCTE.
    m_janela->Q_MultiCTE = Q_MultiCTE;
    m_janela->SQLOriginalMultiCTE = Q_MultiCTE->SQL().Text();

    auto *botoes = new QHBoxLayout;
    btnImportarMultiCTE = botao(aba, "btnImportarMultiCTE", QStringLiteral("Importar Multi CTe"));
    btnPosicinarInconcistencia = botao(aba, "btnPosicinarInconcistencia", QStringLiteral("Posicionar na Inconsistência"));
    botoes->addWidget(btnImportarMultiCTE);
    botoes->addWidget(btnPosicinarInconcistencia);
    botoes->addStretch();
    insere(aba, botoes);
    view_MultiCTE = forms::control<ui::DBGrid>(aba, "view_MultiCTE", ui::ControlKind::None);
    view_MultiCTE->SetDataSource(DS_MultiCTE);
    view_MultiCTE->SetReadOnly(true);
    view_MultiCTE->setSelectionBehavior(QAbstractItemView::SelectRows);
    adicionaColunas(view_MultiCTE, {{"CTE_NUMERO", "Documento", true},
                                    {"CTE_SERIE", "Série", true},
                                    {"CTE_CHAVE_ACESSO", "Chave de Acesso", true},
                                    {"CTE_DATA_EMISSAO", "Data Emissão", true},
                                    {"DESCRICAO_CTE_SITUACAO", "Situação", true},
                                    {"CTE_LOG_ERROS", "Erro", true},
                                    {"TIPO", "Tipo", true},
                                    {"DOCUMENTO_NOTA_ENTRADA", "Documento", true},
                                    {"SERIE_NOTA_ENTRADA", "Série", true},
                                    {"EMISSAO_NOTA_ENTRADA", "Data Emissão", true}});
    insere(aba, view_MultiCTE, 1);
    pnlAguarde = forms::control<QLabel>(aba, "pnlAguarde", ui::ControlKind::TPanel);
    pnlAguarde->setText(QStringLiteral("Aguarde, criando nota!"));
    pnlAguarde->setAlignment(Qt::AlignCenter);
    pnlAguarde->setVisible(false);
    insere(aba, pnlAguarde);

    connect(btnImportarMultiCTE, &QPushButton::clicked, this, [this] { forms::guarded([this] { btnImportarMultiCTEClick(); }); });
    connect(btnPosicinarInconcistencia, &QPushButton::clicked, this, [this] { forms::guarded([this] { btnPosicinarInconcistenciaClick(); }); });
    // The double click presses the button, not the handler directly, so it follows the same
    // guarded path and does nothing while the button is disabled.
    connect(view_MultiCTE, &QAbstractItemView::doubleClicked, this, [this] { btnPosicinarInconcistencia->click(); });
}

void AbaDocumentosDestinados::btnImportarMultiCTEClick()
{
    if (!Q_MultiCTE->Active() || Q_MultiCTE->IsEmpty())
        return;
    // The row is copied before the import starts, so the import does not read from the query's
    // cursor. Only the date part of CTE_DATA_EMISSAO is kept; an empty value becomes an invalid
    // QDate.
    LinhaMultiCte linha;
    linha.tipo = Q_MultiCTE->FieldByName(QStringLiteral("TIPO")).AsString();
    linha.protocolo = Q_MultiCTE->FieldByName(QStringLiteral("PROTOCOLO_INTEGRACAO")).Value();
    linha.chave = Q_MultiCTE->FieldByName(QStringLiteral("CTE_CHAVE_ACESSO")).AsString();
    linha.nnf = Q_MultiCTE->FieldByName(QStringLiteral("NNF")).Value();
    linha.dataEmissao = Q_MultiCTE->FieldByName(QStringLiteral("CTE_DATA_EMISSAO")).Value().toDate();
    linha.xml = Q_MultiCTE->FieldByName(QStringLiteral("CTE_XML")).Value();
    pnlAguarde->setVisible(true);
    // The import that follows keeps the interface thread busy, so the notice is painted now
    // instead of waiting for the event loop.
    pnlAguarde->repaint();
    ImportarMultiCte(Q_MultiCTE->connection(), contexto(), linha);
    pnlAguarde->setVisible(false);
    forms::guarded([this] { m_janela->atualizaListaNotas(); });
    m_janela->btnLocalizaClick();
}

void AbaDocumentosDestinados::btnPosicinarInconcistenciaClick()
{
    if (!Q_MultiCTE->Active() || Q_MultiCTE->IsEmpty())
        return;
    // These values are read before the search bar and the lists are touched, because the search at
    // the end may replace the current record.
    const QString chave = Q_MultiCTE->FieldByName(QStringLiteral("CTE_CHAVE_ACESSO")).AsString();
    const bool semNota = Q_MultiCTE->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull();
    const QString situacao = Q_MultiCTE->FieldByName(QStringLiteral("SITUACAO_NOTA_ENTRADA")).AsString();
    const int campo = m_janela->ComboCampo->currentIndex();
    const int operador = m_janela->ComboOperador->currentIndex();
    const QString texto = m_janela->Word_Search->text();
    // The search bar is put back however the positioning ends.
    struct Restaura
    {
        TF_Nota_Entrada_Novo *j;
        int campo, operador;
        QString texto;
        ~Restaura()
        {
            j->ComboCampo->setCurrentIndex(campo);
            j->ComboOperador->setCurrentIndex(operador);
            j->Word_Search->setText(texto);
        }
    } restaura{m_janela, campo, operador, texto};
    // The enumeration values serve as combo indexes, so the items of both combos must stand in the
    // order of CampoPesquisa and OperadorPesquisa.
    m_janela->ComboCampo->setCurrentIndex(int(CampoPesquisa::ChaveAcesso));
    m_janela->ComboOperador->setCurrentIndex(int(OperadorPesquisa::Igual));
    m_janela->Word_Search->setText(chave);
    // A CT-e without an entry invoice is looked up by its key among the documents to import; one
    // that has an invoice is looked up in the list of entry invoices. The tab is chosen before the
    // search is started.
    m_janela->pgPrincipal->setCurrentWidget(semNota ? m_janela->tsImportacaoXML : m_janela->tsNotasEntrada);
    m_janela->btnLocalizaClick();
    // Only an invoice in situation A or D that the search really found is opened for changing.
    // With situation F, for example, the method stops at the list. The search bar gets its former
    // contents back after B_AlteraClick returns, when restaura goes out of scope.
    if ((situacao == QLatin1String("A") || situacao == QLatin1String("D")) && m_janela->Q_Nota_Entrada->Active() &&
        !m_janela->Q_Nota_Entrada->IsEmpty())
        m_janela->B_AlteraClick();
}

} // namespace korva::entry_invoice
