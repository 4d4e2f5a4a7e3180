/*
 * Turns a document model picked by its code into a preview or a printout, with a parameter panel
 * built at run time from the model's own definitions. A typed code and a searched one both end in
 * edtDocumentoExit, which clears the old panel and builds the new one. The panel's controls are
 * the store of the values: they are found again by object name, the parameter's name, when a
 * search runs, when a description is shown and when saida gathers what the model needs. Calls
 * without a screen fill the same controls and then take the same saida path, so both uses share
 * one set of checks.
 */
#include "fiscal_services/windows/U_ImprimeDocumento.h"

#include "fiscal_services/core/DocumentoOffice.h"
#include "fiscal_services/windows/SaidaDocumentos.h"
#include "forms/kit/FieldRows.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/reports/Report.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::core;

namespace korva::fiscal_services {

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");
const QString kAviso = QStringLiteral(".:: Aviso ::.");
// Window height with an empty panel; MontaParametros adds to it row by row, so three text
// parameters give 145 + 3 * 25 = 220.
constexpr int kAlturaBase = 145;
constexpr int kAlturaLinha = 25;

db::Connection &conexao()
{
    return conexaoModelos();
}

// Runs a control's exit rule through the click guard's error handling.
void guardado(const std::function<void()> &acao)
{
    core::Guarded(acao);
}

} // namespace

TF_ImprimeDocumento::TF_ImprimeDocumento(QWidget *parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_ImprimeDocumento"));
    setWindowTitle(QStringLiteral("Impressão de Documentos"));
    // FormCreate: the documents of this window go to a folder of its own.
    DiretorioTemp = m_pasta.path();

    auto *corpo = new QVBoxLayout(Client);
    edtDocumento = new QLineEdit(Client);
    edtDocumento->setObjectName(QStringLiteral("edtDocumento"));
    edtDocumento->setFixedWidth(80);
    btnDocumento = new QToolButton(Client);
    btnDocumento->setObjectName(QStringLiteral("btnDocumento"));
    lblDocumento = new QLabel(QStringLiteral("<Nenhum>"), Client);
    lblDocumento->setObjectName(QStringLiteral("lblDocumento"));
    Label1 = forms::captionFor(edtDocumento, QStringLiteral("Documento"));
    auto *linha = new QHBoxLayout;
    linha->addWidget(Label1);
    linha->addLayout(forms::lookupRow(edtDocumento, btnDocumento, lblDocumento), 1);
    corpo->addLayout(linha);
    // The panel scrolls inside the window, which grows with it only up to the screen's height less 70
    // pixels: a model of many parameters keeps its buttons on the screen.
    auto *rolagem = new QScrollArea(Client);
    rolagem->setObjectName(QStringLiteral("sbParametros"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    // Created without a parent because QScrollArea::setWidget takes ownership of it below.
    gbParametros = new QGroupBox(QStringLiteral("Parâmetros"));
    gbParametros->setObjectName(QStringLiteral("gbParametros"));
    m_grade = new QGridLayout(gbParametros);
    rolagem->setWidget(gbParametros);
    corpo->addWidget(rolagem, 1);

    // Slots run through guardado because the rules they call may throw, and an exception must not
    // escape into Qt's event loop.
    connect(btnDocumento, &QToolButton::clicked, this, [this] { guardado([this] { btnDocumentoClick(); }); });
    connect(edtDocumento, &QLineEdit::textChanged, this, [this](const QString &t) { NovoDocumento = t; });
    edtDocumento->installEventFilter(this);
    resize(520, kAlturaBase);
}

TF_ImprimeDocumento::~TF_ImprimeDocumento() = default;

// Runs the exit rule both on leaving the code field and on Enter. Pressing Enter and then leaving
// does the work once, since edtDocumentoExit returns when the text is unchanged. The event still
// goes on to the base class, so the edit keeps its normal behaviour.
bool TF_ImprimeDocumento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtDocumento) {
        if (event->type() == QEvent::FocusIn)
            NovoDocumento.clear();
        else if (event->type() == QEvent::FocusOut)
            guardado([this] { edtDocumentoExit(); });
        else if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
                guardado([this] { edtDocumentoExit(); });
        }
    }
    return TF_Print_Form5::eventFilter(watched, event);
}

// The typed code as a number, or 0 when the text is empty, is not a whole number or does not fit
// 64 bits: " 12 " gives 12, "12a" gives 0.
qint64 TF_ImprimeDocumento::codigoAtual() const
{
    bool numero = false;
    const qint64 id = edtDocumento->text().trimmed().toLongLong(&numero);
    return numero ? id : 0;
}

void TF_ImprimeDocumento::btnDocumentoClick()
{
    edtDocumento->setFocus();
    forms::TF_PesquisaGlobal5 pesquisa(this);
    const QVariant escolhido = pesquisa.Open(SQLModelosVisiveis(), db::Params{{QStringLiteral("USUARIO"), globals::UsuarioAtual()}}, 1, 1, 2,
                                             forms::pgWordSearch);
    if (escolhido.isNull())
        return;
    // setText raises neither a focus nor a key event, so the exit rule has to be called by hand to
    // load the model.
    edtDocumento->setText(escolhido.toString());
    edtDocumentoExit();
}

void TF_ImprimeDocumento::edtDocumentoExit()
{
    // Read again from the edit because FocusIn empties NovoDocumento: entering and leaving without
    // typing would otherwise look like a change to an empty code.
    NovoDocumento = edtDocumento->text();
    // An unchanged code keeps the panel, and with it the values already entered.
    if (NovoDocumento == AntigoDocumento)
        return;
    // Stored before the lookup, so a code that is not found is reported once: the next exit with
    // the same text returns above. It also stops a second run if the message box takes the focus
    // from the edit.
    AntigoDocumento = NovoDocumento;
    LimpaParametros();
    if (NovoDocumento.trimmed().isEmpty())
        return;
    const auto descricao = descricaoModeloVisivel(conexao(), NovoDocumento, globals::UsuarioAtual());
    if (!descricao) {
        MessageDlg(QStringLiteral("Atenção! Documento não localizado. Por favor verifique."), mtWarning, mbOK);
        // Abort has to leave the method here, because the lines below dereference descricao. The
        // panel stays empty, as LimpaParametros left it.
        Abort();
    }
    lblDocumento->setText(*descricao);
    MontaParametros(codigoAtual());
}

void TF_ImprimeDocumento::LimpaParametros()
{
    // Deleted at once rather than with deleteLater: the next model may have a parameter of the
    // same name, and findChild must not meet the old control. Deleting a widget also takes it out
    // of m_grade and gbParametros.
    for (QWidget *w : m_controles)
        delete w;
    m_controles.clear();
    m_parametros.clear();
    lblDocumento->setText(QStringLiteral("<Nenhum>"));
    resize(width(), kAlturaBase);
}

// Builds one grid row per parameter: label, control, search button and description in columns 0 to
// 3. It appends to m_controles without clearing it, so LimpaParametros must run first. What is
// added here has to enter that list, or it would outlive the change of model.
void TF_ImprimeDocumento::MontaParametros(qint64 id)
{
    m_parametros = parametrosPainel(conexao(), id);
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    // The injected function wins, then the screen, then 768 when no screen is known; that last
    // case gives a limit of 768 - 70 = 698.
    const int disponivel = alturaDisponivelTela ? alturaDisponivelTela() : tela ? tela->availableGeometry().height() : 768;
    const int maxima = disponivel - 70;
    int altura = kAlturaBase;
    int linha = 0;
    for (const ParametroModelo &p : m_parametros) {
        const ControleParametro tipo = controleDoParametro(p.tipo);
        auto *rotulo = new QLabel(p.label, gbParametros);
        rotulo->setObjectName(QStringLiteral("lbl") + p.nome);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setFixedWidth(100);
        m_grade->addWidget(rotulo, linha, 0);
        m_controles.push_back(rotulo);
        QWidget *controle = nullptr;
        int alturaLinha = kAlturaLinha;
        if (tipo == ControleParametro::Texto) {
            auto *edit = new QLineEdit(p.valorDefault, gbParametros);
            controle = edit;
        } else if (tipo == ControleParametro::Data) {
            auto *data = new QDateEdit(core::Clock::now().date(), gbParametros);
            data->setCalendarPopup(true);
            data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            controle = data;
        } else if (tipo == ControleParametro::Lista) {
            auto *memo = new QPlainTextEdit(gbParametros);
            memo->setToolTip(QStringLiteral("Pressione Ctrl+ENTER para adicionar itens"));
            memo->setFixedHeight(50);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            controle = memo;
            alturaLinha += 28;
        }
        // A type outside the three above has no control: its label still takes a row and its
        // height, and valoresPainel leaves the parameter out.
        if (controle) {
            // This name is the key by which the other methods find the control. The label, button
            // and description carry prefixes so that a search for the bare name does not return
            // them.
            controle->setObjectName(p.nome);
            controle->setProperty("ordem", p.ordem);
            if (p.tamanho > 0)
                controle->setFixedWidth(p.tamanho);
            rotulo->setBuddy(controle);
            m_grade->addWidget(controle, linha, 1, Qt::AlignLeft);
            m_controles.push_back(controle);
            // A date gets no search button, even when its parameter defines a search.
            if (p.pesquisaDescricao && tipo != ControleParametro::Data) {
                auto *botao = new QToolButton(gbParametros);
                botao->setObjectName(QStringLiteral("psq") + p.nome);
                forms::setLookupButton(controle, botao);
                m_grade->addWidget(botao, linha, 2);
                m_controles.push_back(botao);
                // p is captured by copy, so the handler does not depend on the elements of
                // m_parametros.
                connect(botao, &QToolButton::clicked, this, [this, p] { guardado([this, p] { pesquisaParametro(p); }); });
                if (tipo == ControleParametro::Texto) {
                    auto *descricao = new QLabel(gbParametros);
                    descricao->setObjectName(QStringLiteral("lblPsq") + p.nome);
                    QFont negrito = descricao->font();
                    negrito.setBold(true);
                    descricao->setFont(negrito);
                    descricao->setStyleSheet(QStringLiteral("color: navy"));
                    m_grade->addWidget(descricao, linha, 3);
                    m_controles.push_back(descricao);
                    connect(static_cast<QLineEdit *>(controle), &QLineEdit::editingFinished, this,
                            [this, p] { guardado([this, p] { descricaoParametro(p); }); });
                }
            }
        }
        ++linha;
        // A row that would pass the limit adds nothing and is reached by scrolling. With a limit
        // of 698 and a height of 650, a list row (25 + 28 = 53) is skipped, while a text row after
        // it still fits and gives 675.
        if (altura + alturaLinha <= maxima)
            altura += alturaLinha;
    }
    // The description column takes the spare width, which keeps the controls next to their labels.
    m_grade->setColumnStretch(3, 1);
    resize(width(), altura);
}

void TF_ImprimeDocumento::pesquisaParametro(const ParametroModelo &p)
{
    QWidget *controle = gbParametros->findChild<QWidget *>(p.nome);
    const QString sql = comandoPesquisaParametro(conexao(), codigoAtual(), p.nome);
    if (!controle || sql.trimmed().isEmpty())
        return;
    // The search of a list may depend on the rest of the panel, so the current values are gathered
    // for it; a text parameter's search is opened without values.
    const bool lista = controleDoParametro(p.tipo) == ControleParametro::Lista;
    db::Params valores;
    if (lista) {
        // The lists are written to their key lists first, and the other controls' values bound where the
        // search names them.
        const ValoresParametros painel = valoresPainel();
        for (const ParametroModelo &outro : m_parametros) {
            // valoresPainel stores its keys in upper case, so the lookup must do the same.
            const auto v = painel.constFind(outro.nome.toUpper());
            if (v == painel.constEnd())
                continue;
            if (v->controle == ControleParametro::Lista) {
                // Cleared before filling, so that lines from an earlier search do not remain; a
                // list that is now empty just stays cleared. This covers the searched list too, as
                // the test on the name below concerns binding alone.
                globals::LimpaClausulaIn(outro.ordem);
                for (const QString &l : v->linhas)
                    globals::InsereClausulaIn(outro.ordem, l);
            }
            if (outro.nome.compare(p.nome, Qt::CaseInsensitive) != 0
                && sql.contains(QLatin1Char(':') + outro.nome, Qt::CaseInsensitive)) {
                // A date is bound as the start of its day and a list as its first line, which is a
                // null string when the list has none.
                if (v->controle == ControleParametro::Data)
                    valores.set(outro.nome, v->data.startOfDay());
                else if (v->controle == ControleParametro::Lista)
                    valores.set(outro.nome, v->linhas.value(0));
                else
                    valores.set(outro.nome, v->texto);
            }
        }
    }
    forms::TF_PesquisaGlobal5 pesquisa(this);
    const QVariant escolhido = lista ? pesquisa.Open(sql, valores, 1, 2, 3, forms::pgWordSearch) : pesquisa.Open(sql, 1, 1, 2, forms::pgWordSearch);
    if (!escolhido.isNull()) {
        if (auto *edit = qobject_cast<QLineEdit *>(controle)) {
            edit->setText(escolhido.toString());
            // setText does not emit editingFinished, so the description is refreshed here.
            descricaoParametro(p);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(controle)) {
            // Appended, so values can be gathered over several searches; a value picked twice
            // appears twice.
            memo->appendPlainText(escolhido.toString());
        }
    }
    controle->setFocus();
}

// Shows the description that belongs to the typed code. List parameters have no description label
// and leave at the first test.
void TF_ImprimeDocumento::descricaoParametro(const ParametroModelo &p)
{
    auto *edit = gbParametros->findChild<QLineEdit *>(p.nome);
    auto *descricao = gbParametros->findChild<QLabel *>(QStringLiteral("lblPsq") + p.nome);
    if (!edit || !descricao)
        return;
    if (edit->text().isEmpty()) {
        descricao->clear();
        return;
    }
    const QString sql = comandoPesquisaParametro(conexao(), codigoAtual(), p.nome);
    // The search answers a code first and a description second.
    const db::ResultSet colunas = conexao().query(QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") PESQUISA WHERE 1 = 0"));
    if (colunas.columnCount() < 2)
        throw core::Exception(QStringLiteral("A pesquisa do parâmetro %1 deve trazer o código e a descrição.").arg(p.label));
    const db::ResultSet r = conexao().query(SQLDescricaoPesquisa(sql, colunas.columns().at(0).name),
                                            db::Params{{QStringLiteral("VALOR"), edit->text()}});
    // Column 1 is the description. A code without a match blanks the label and leaves the typed
    // text alone.
    descricao->setText(r.isEmpty() ? QString() : r.value(0, 1).toString());
}

// Reads each value according to the class of the control found, not the parameter's declared type.
ValoresParametros TF_ImprimeDocumento::valoresPainel() const
{
    ValoresParametros valores;
    for (const ParametroModelo &p : m_parametros) {
        QWidget *controle = gbParametros->findChild<QWidget *>(p.nome);
        if (!controle)
            continue;
        ValorParametro v;
        if (auto *edit = qobject_cast<QLineEdit *>(controle)) {
            v.controle = ControleParametro::Texto;
            v.texto = edit->text();
        } else if (auto *data = qobject_cast<QDateEdit *>(controle)) {
            v.controle = ControleParametro::Data;
            v.data = data->date();
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(controle)) {
            v.controle = ControleParametro::Lista;
            // Empty lines are dropped: "A", an empty line and "B" give two entries.
            v.linhas = memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        valores.insert(p.nome.toUpper(), v);
    }
    return valores;
}

void TF_ImprimeDocumento::B_VisualizaClick(QObject *)
{
    saida(true);
}

void TF_ImprimeDocumento::B_ImprimeClick(QObject *)
{
    saida(false);
}

// Common end of preview and printing. Report templates finish inside their own branch; the others
// are merged into files first, and then opened or sent to the printer.
void TF_ImprimeDocumento::saida(bool visualiza)
{
    if (edtDocumento->text().trimmed().isEmpty()) {
        MessageBox(QStringLiteral("Informe um modelo antes !!!"), kAdvertencia, MB_ICONWARNING);
        return;
    }
    ModeloDocumento modelo;
    // Whatever core::Exception leModelo raises is replaced by one fixed message, and nothing is
    // produced.
    try {
        modelo = leModelo(conexao(), codigoAtual());
    } catch (const core::Exception &) {
        MessageBox(MsgProblemasModelo, kAdvertencia, MB_ICONERROR);
        return;
    }
    FontesDados fontes(this, PrefixoConsulta);
    fontes.cria(conexao(), modelo.id, true);
    // The model's parameters are joined here with the panel's values, read at this moment, so a
    // change made after the last preview counts.
    fontes.atribui(parametrosModelo(conexao(), modelo.id), valoresPainel());
    if (modelo.relatorio()) {
        const std::unique_ptr<reports::Report> relatorio = relatorioDoModelo(modelo, fontes);
        if (visualiza) {
            // relatorio is destroyed when this branch ends, so Preview works on a borrowed
            // pointer.
            Preview(B_Visualiza, relatorio.get());
        } else if (reports::ChoosePrinter(PrintDialog1, this)) {
            QString erro;
            if (!relatorio->PrintTo(PrintDialog1, &erro))
                throw core::Exception(QStringLiteral("Não foi possível imprimir o relatório: ") + erro);
        }
        return;
    }
    // Asked before merging, so a refusal comes before any document is written; a preview does not
    // need it.
    if (!visualiza && !podeImprimirDocumentos(DetectaEditorTexto()))
        return;
    const auto arquivos = mesclaOuAvisa(modelo, DiretorioTemp, fontes, true);
    if (!arquivos)
        return;
    if (visualiza) {
        visualizaDocumentos(*arquivos);
    } else {
        // The printer is chosen after the merge: cancelling here leaves the merged files in
        // DiretorioTemp and skips the closing message.
        if (!reports::ChoosePrinter(PrintDialog1, this))
            return;
        imprimeDocumentos(*arquivos, filaDaImpressora(PrintDialog1), PrintDialog1.copyCount());
    }
    MessageBox(QStringLiteral("Processo Concluído!"), kAviso, MB_ICONINFORMATION);
}

// Drives the window's own controls. When ID is the code already loaded, the panel is not rebuilt,
// and parameters missing from Params keep the values they had. Names must match the object names
// exactly, including case; an unknown name is ignored.
void TF_ImprimeDocumento::semTela(double ID, const dataset::ParamList &Params, bool visualiza)
{
    edtDocumento->setText(QString::number(qint64(ID)));
    edtDocumentoExit();
    for (int i = 0; i < Params.Count(); ++i) {
        const dataset::Param &item = Params.Items(i);
        QWidget *controle = gbParametros->findChild<QWidget *>(item.Name());
        if (auto *edit = qobject_cast<QLineEdit *>(controle)) {
            edit->setText(item.AsString());
        } else if (auto *data = qobject_cast<QDateEdit *>(controle)) {
            const QVariant v = item.Value();
            // A value that is not a date type counts as days from 30/12/1899, with the fraction
            // dropped: 45292.75 gives 01/01/2024.
            data->setDate(v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime
                              ? v.toDate()
                              : QDate(1899, 12, 30).addDays(qint64(item.AsFloat())));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(controle)) {
            // Reduced to plain line feeds, the separator valoresPainel splits on; the text
            // replaces what the list held.
            memo->setPlainText(item.AsString().split(QStringLiteral("\r\n")).join(QLatin1Char('\n')));
        }
    }
    saida(visualiza);
}

void TF_ImprimeDocumento::ImprimeDocumentoSemTela(double ID, const dataset::ParamList &Params, QObject *)
{
    semTela(ID, Params, false);
}

void TF_ImprimeDocumento::VisualizaDocumentoSemTela(double ID, const dataset::ParamList &Params, QObject *)
{
    semTela(ID, Params, true);
}

} // namespace korva::fiscal_services
