/*
 * Dialog that imports fiscal XML documents by three routes: an NFe by key or local file, a single
 * CTe file, or CTe documents looked up in a folder by key. The two option groups decide which
 * fields are visible, and B_ImportaClick checks those fields and picks the route. Each route gets
 * its next window from criaJanela, which accepts or refuses the document's version and fills the
 * window's Modelo, and then shows it modally. preparaEmpresa has to run before an import, because
 * the routes use the company it stores and the NFe route also uses the parameters it loads.
 */
#include "xml_import/windows/U_Dados_XML_Novo.h"

#include "entry_invoice/core/ExportacaoXml.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/ui/ControlKind.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QToolButton>

#include <memory>

namespace korva::xml_import {

using namespace korva;

// Points to the window constructed last; it is null before the first one and after that one is
// destroyed.
TF_Dados_XML_Novo *F_Dados_XML_Novo = nullptr;

namespace {

const QString TituloDialogo = QStringLiteral("Dados XML");

void avisa(const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
}

void erro(const QString &texto, const QString &titulo)
{
    core::MessageBox(texto, titulo, core::MB_OK | core::MB_ICONERROR);
}

// Adds ".xml" only when the file name has no suffix: " nota " becomes "nota.xml", while "nota.txt"
// stays as it is. An empty name would become ".xml", so callers rule out empty text first.
QString comExtensaoXml(const QString &nome)
{
    const QString n = nome.trimmed();
    return QFileInfo(n).suffix().isEmpty() ? n + QStringLiteral(".xml") : n;
}

QToolButton *botao(QWidget *parent, const char *nome, const QString &texto)
{
    auto *b = forms::control<QToolButton>(parent, nome, ui::ControlKind::TSpeedButton);
    b->setText(texto);
    return b;
}

} // namespace

GrupoOpcoes::GrupoOpcoes(const QString &titulo, const QStringList &itens, QWidget *parent) : QGroupBox(titulo, parent)
{
    auto *l = new QVBoxLayout(this);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens[i], this);
        l->addWidget(b);
        // clicked fires only for user action, not for setChecked, so SetItemIndex has to emit
        // changed itself. A click on the button already checked emits it again.
        connect(b, &QRadioButton::clicked, this, [this] { Q_EMIT changed(); });
        m_botoes << b;
    }
}

int GrupoOpcoes::ItemIndex() const
{
    for (int i = 0; i < m_botoes.size(); ++i)
        if (m_botoes[i]->isChecked())
            return i;
    // Nothing is checked until the first click or SetItemIndex call, so callers can meet -1.
    return -1;
}

void GrupoOpcoes::SetItemIndex(int index)
{
    // An unchanged or out-of-range index emits nothing. Code that needs the fields refreshed
    // regardless must call the click handler itself, as preparaEmpresa does.
    if (index < 0 || index >= m_botoes.size() || index == ItemIndex())
        return;
    m_botoes[index]->setChecked(true);
    Q_EMIT changed();
}

TF_Dados_XML_Novo::TF_Dados_XML_Novo(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Dados_XML_Novo"));
    setWindowTitle(TituloDialogo);
    F_Dados_XML_Novo = this;
    B_Importa = addSpeedButton(m_layout, QStringLiteral("B_Importa"), QStringLiteral("&Importa"), QStringLiteral("Importar arquivo"), true);
    // "Importa", a separator, then the base window's "&Sair".
    Importar1 = new QAction(QStringLiteral("Importa"), this);
    Importar1->setObjectName(QStringLiteral("Importar1"));
    // With an empty menu value(0) gives null, and both insert calls then append instead of
    // inserting.
    QAction *primeiro = PopupMenu3->actions().value(0);
    PopupMenu3->insertAction(primeiro, Importar1);
    PopupMenu3->insertSeparator(primeiro);

    auto *grade = new QGridLayout(Client);
    RGPTIPO = new GrupoOpcoes(QStringLiteral("Tipo Documento"), {QStringLiteral("NFe"), QStringLiteral("CTe")}, Client);
    RGPTIPO->setObjectName(QStringLiteral("RGPTIPO"));
    RGTipoImportacao = new GrupoOpcoes(QStringLiteral("Tipo Importação"), {QStringLiteral("Arquivo"), QStringLiteral("Pasta")}, Client);
    RGTipoImportacao->setObjectName(QStringLiteral("RGTipoImportacao"));
    lblComando = forms::control<QLabel>(Client, "lblComando", ui::ControlKind::TLabel);
    // edt_ChaveAcesso and edtChaveAcesso are different fields. The first holds the NFe key, the
    // CTe file path or the CTe folder, depending on the options; the second holds the key to look
    // for and is visible in folder mode only.
    edt_ChaveAcesso = forms::control<QLineEdit>(Client, "edt_ChaveAcesso", ui::ControlKind::TEdit);
    lblChaveAcesso = forms::control<QLabel>(Client, "lblChaveAcesso", ui::ControlKind::TLabel);
    lblChaveAcesso->setText(QStringLiteral("Chave de Acesso"));
    edtChaveAcesso = forms::control<QLineEdit>(Client, "edtChaveAcesso", ui::ControlKind::TEdit);
    lblCaminhoBackup = forms::control<QLabel>(Client, "lblCaminhoBackup", ui::ControlKind::TLabel);
    lblCaminhoBackup->setText(QStringLiteral("Mover para"));
    edtCaminhoBackup = forms::control<QLineEdit>(Client, "edtCaminhoBackup", ui::ControlKind::TEdit);
    b_arquivo = botao(Client, "b_arquivo", QStringLiteral("..."));
    b_arquivo->setToolTip(QStringLiteral("Escolher o arquivo XML (F3)"));
    btnImportacaoPasta = botao(Client, "btnImportacaoPasta", QStringLiteral("..."));
    btnImportacaoPasta->setToolTip(QStringLiteral("Escolher a pasta"));
    btnCaminhoBackup = botao(Client, "btnCaminhoBackup", QStringLiteral("..."));
    btnCaminhoBackup->setToolTip(QStringLiteral("Escolher a pasta de backup (F3)"));
    // Each caption names its edit (Alt + its letter goes there).
    lblComando->setBuddy(edt_ChaveAcesso);
    lblChaveAcesso->setBuddy(edtChaveAcesso);
    lblCaminhoBackup->setBuddy(edtCaminhoBackup);
    grade->addWidget(RGPTIPO, 0, 0);
    grade->addWidget(RGTipoImportacao, 0, 1, 1, 2);
    grade->addWidget(lblComando, 1, 0, 1, 3);
    grade->addWidget(edt_ChaveAcesso, 2, 0, 1, 2);
    grade->addWidget(b_arquivo, 2, 2);
    grade->addWidget(btnImportacaoPasta, 2, 3);
    grade->addWidget(lblChaveAcesso, 3, 0, 1, 3);
    grade->addWidget(edtChaveAcesso, 4, 0, 1, 3);
    grade->addWidget(lblCaminhoBackup, 5, 0, 1, 3);
    grade->addWidget(edtCaminhoBackup, 6, 0, 1, 2);
    grade->addWidget(btnCaminhoBackup, 6, 2);
    // What the user types is limited; a remembered folder may be longer.
    for (QLineEdit *e : {edt_ChaveAcesso, edtChaveAcesso, edtCaminhoBackup}) {
        // setMaxLength would also cut text set from code, such as a long folder path, so the limit
        // is applied to key presses in eventFilter.
        e->installEventFilter(this);
        e->setProperty("maxTyped", 44);
    }

    // The import handlers rethrow their errors, and Qt does not support exceptions leaving a slot,
    // so each handler is run through forms::guarded.
    const auto liga = [this](QToolButton *b, void (TF_Dados_XML_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    liga(B_Importa, &TF_Dados_XML_Novo::B_ImportaClick);
    liga(b_arquivo, &TF_Dados_XML_Novo::b_arquivoClick);
    liga(btnImportacaoPasta, &TF_Dados_XML_Novo::btnImportacaoPastaClick);
    liga(btnCaminhoBackup, &TF_Dados_XML_Novo::btnCaminhoBackupClick);
    connect(Importar1, &QAction::triggered, this, [this] { forms::guarded([this] { Importar1Click(); }); });
    connect(RGPTIPO, &GrupoOpcoes::changed, this, [this] { forms::guarded([this] { RGPTIPOClick(); }); });
    connect(RGTipoImportacao, &GrupoOpcoes::changed, this, [this] { forms::guarded([this] { RGTipoImportacaoClick(); }); });
    // editingFinished comes on Enter as well as on loss of focus, so the exit handlers can run
    // repeatedly on the same text; the suffix is still added only once.
    connect(edt_ChaveAcesso, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edt_ChaveAcessoExit(); }); });
    connect(edtCaminhoBackup, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edtCaminhoBackupExit(); }); });

    // FormCreate: the fields start empty, on "NFe".
    edt_ChaveAcesso->clear();
    edtChaveAcesso->clear();
    edtCaminhoBackup->clear();
    RGPTIPO->SetItemIndex(0);
    RGTipoImportacao->SetItemIndex(0);
    // Needed although the handlers are already connected and have run. Selecting index 0 in
    // RGTipoImportacao ends in mostraControlesPasta(false), which makes b_arquivo visible, and
    // this call hides it again for NFe.
    RGPTIPOClick();
    resize(480, 300);
}

TF_Dados_XML_Novo::~TF_Dados_XML_Novo()
{
    // A newer window may have taken over the pointer; clearing it without this test would lose
    // that one.
    if (F_Dados_XML_Novo == this)
        F_Dados_XML_Novo = nullptr;
}

void TF_Dados_XML_Novo::preparaEmpresa(const QVariant &CodigoEmpresa)
{
    codEmpresa = CodigoEmpresa;
    Parametros = leParametrosRecebimento(internal::conexao(), CodigoEmpresa.toDouble());
    delimitador = Parametros.delimitador;
    ServerURL = Parametros.serverUrl;
    // SetItemIndex is silent when NFe is already selected, so the direct call below is what clears
    // the fields left from an earlier company. If CTe was selected, the handler runs twice with
    // the same result.
    RGPTIPO->SetItemIndex(0);
    RGPTIPOClick();
}

void TF_Dados_XML_Novo::ImportaXML(QObject *, const QVariant &CodigoEmpresa)
{
    // The company and its parameters must be in place before exec, since the user can start an
    // import as soon as the dialog is open.
    preparaEmpresa(CodigoEmpresa);
    exec();
}

void TF_Dados_XML_Novo::FormShow()
{
    edt_ChaveAcesso->setFocus();
    vAtivaModoDesenvolvedor = true;
}

void TF_Dados_XML_Novo::alternaModoDesenvolvedor()
{
    vAtivaModoDesenvolvedor = !vAtivaModoDesenvolvedor;
    atualizaTitulo();
}

void TF_Dados_XML_Novo::atualizaTitulo()
{
    setWindowTitle(vAtivaModoDesenvolvedor ? TituloDialogo + QStringLiteral(" - Modo Desenvolvedor Ativado") : TituloDialogo);
}

void TF_Dados_XML_Novo::keyPressEvent(QKeyEvent *event)
{
    // The modifiers are compared for equality, so Ctrl+Shift+M with Alt also held does not toggle
    // the mode.
    if (event->key() == Qt::Key_M && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        alternaModoDesenvolvedor();
        return;
    }
    TF_Single_Form5::keyPressEvent(event);
}

// Handles F3 and the typing limit for the three edits. The limit counts the text that would remain
// after the selection is replaced: with 44 characters of which 3 are selected, 41 remain and the
// key passes, while with none selected it is swallowed. Control keys such as Backspace carry no
// printable text and pass, and so does Ctrl+V, so pasted text can be longer.
bool TF_Dados_XML_Novo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (k->key() == Qt::Key_F3 && edit) {
            QToolButton *b = edit == edtCaminhoBackup ? btnCaminhoBackup : b_arquivo;
            // In folder mode b_arquivo is hidden, so F3 in the other two edits does nothing, but
            // the key is still consumed.
            if (b->isVisible())
                b->click();
            return true;
        }
        // At most 44 typed characters.
        if (edit && !k->text().isEmpty() && k->text().at(0).isPrint() && edit->text().size() - edit->selectedText().size() >= 44)
            return true;
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

// Changes text as well as visibility. Folder mode overwrites both path fields with the stored
// folders, and the other mode clears edt_ChaveAcesso, so a caller that wants to keep typed text
// must not call it.
void TF_Dados_XML_Novo::mostraControlesPasta(bool pasta)
{
    for (QWidget *w : std::initializer_list<QWidget *>{lblChaveAcesso, edtChaveAcesso, lblCaminhoBackup, edtCaminhoBackup, btnImportacaoPasta,
                                                       btnCaminhoBackup})
        w->setVisible(pasta);
    b_arquivo->setVisible(!pasta);
    if (pasta) {
        edt_ChaveAcesso->setText(carregarRegistro(QStringLiteral("caminho")));
        edtCaminhoBackup->setText(carregarRegistro(QStringLiteral("caminhoBackup")));
    } else
        edt_ChaveAcesso->clear();
}

void TF_Dados_XML_Novo::RGPTIPOClick()
{
    // Index 1 is CTe; any other value, including -1 for no choice, is handled as NFe.
    if (RGPTIPO->ItemIndex() == 1) {
        lblComando->setText(QStringLiteral("Arquivo XML"));
        b_arquivo->show();
        RGTipoImportacao->setEnabled(true);
        const bool pasta = RGTipoImportacao->ItemIndex() == 1;
        if (pasta)
            lblComando->setText(QStringLiteral("Caminho"));
        mostraControlesPasta(pasta);
    } else {
        lblComando->setText(QStringLiteral("Chave de Acesso"));
        mostraControlesPasta(false);
        // Must follow mostraControlesPasta(false), which has just made this button visible.
        b_arquivo->hide();
        RGTipoImportacao->setEnabled(false);
        edt_ChaveAcesso->clear();
    }
    edtChaveAcesso->clear();
}

void TF_Dados_XML_Novo::RGTipoImportacaoClick()
{
    if (RGTipoImportacao->ItemIndex() == 1) {
        lblComando->setText(QStringLiteral("Caminho"));
        mostraControlesPasta(true);
    } else {
        RGPTIPOClick();
        // Shows b_arquivo whatever the document type. Under NFe the group is disabled, so a user
        // reaches this branch only with CTe selected.
        mostraControlesPasta(false);
    }
    edtChaveAcesso->clear();
}

void TF_Dados_XML_Novo::b_arquivoClick()
{
    const QString inicio = edt_ChaveAcesso->text();
    // A set escolheArquivo replaces the dialog and receives the same starting path. An empty
    // answer counts as a cancel and leaves the field alone.
    const QString nome = escolheArquivo ? escolheArquivo(inicio) : QFileDialog::getOpenFileName(this, QString(), inicio, QStringLiteral("xml (*.xml)"));
    if (nome.isEmpty())
        return;
    edt_ChaveAcesso->setText(RGTipoImportacao->ItemIndex() == 0 ? comExtensaoXml(nome) : nome);
}

void TF_Dados_XML_Novo::btnImportacaoPastaClick()
{
    // The dialog starts from the stored folder, not from the text in the field. The choice is
    // stored at once, whereas b_arquivoClick only fills the field.
    const QString inicio = carregarRegistro(QStringLiteral("caminho"));
    const QString pasta = escolhePasta ? escolhePasta(inicio) : QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione uma pasta"), inicio);
    if (pasta.isEmpty())
        return;
    edt_ChaveAcesso->setText(pasta);
    salvarRegistro(pasta, QStringLiteral("caminho"));
}

void TF_Dados_XML_Novo::btnCaminhoBackupClick()
{
    const QString inicio = carregarRegistro(QStringLiteral("caminhoBackup"));
    const QString pasta = escolhePasta ? escolhePasta(inicio) : QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione uma pasta"), inicio);
    if (pasta.isEmpty())
        return;
    edtCaminhoBackup->setText(pasta);
    salvarRegistro(pasta, QStringLiteral("caminhoBackup"));
}

void TF_Dados_XML_Novo::edt_ChaveAcessoExit()
{
    // An NFe key is never stored, and an emptied field does not overwrite the stored path.
    if (RGPTIPO->ItemIndex() != 1 || edt_ChaveAcesso->text().trimmed().isEmpty())
        return;
    if (RGTipoImportacao->ItemIndex() == 0)
        edt_ChaveAcesso->setText(comExtensaoXml(edt_ChaveAcesso->text()));
    // File and folder share the entry "caminho", so folder mode later loads whichever was stored
    // last.
    salvarRegistro(edt_ChaveAcesso->text().trimmed(), QStringLiteral("caminho"));
}

void TF_Dados_XML_Novo::edtCaminhoBackupExit()
{
    if (RGPTIPO->ItemIndex() == 1 && !edtCaminhoBackup->text().trimmed().isEmpty())
        salvarRegistro(edtCaminhoBackup->text().trimmed(), QStringLiteral("caminhoBackup"));
}

void TF_Dados_XML_Novo::salvarRegistro(const QString &dir, const QString &campo)
{
    // The qualified name is required: inside the class the member of the same name hides the free
    // function.
    korva::xml_import::salvarRegistro(internal::conexao(), dir, campo);
}

QString TF_Dados_XML_Novo::carregarRegistro(const QString &campo)
{
    return korva::xml_import::carregarRegistro(internal::conexao(), campo);
}

// Only one argument is read per document type: sfile for CTe, retorno for NFe. Callers must supply
// the one that matches the current option.
QString TF_Dados_XML_Novo::retornaVersao(const QByteArray &sfile, const QString &retorno)
{
    if (RGPTIPO->ItemIndex() == 1)
        return retornaVersaoCTe(sfile);
    return retornaVersaoNFe(retorno);
}

QString TF_Dados_XML_Novo::ufEmpresa() const
{
    // Reads the company stored by preparaEmpresa; an unset codEmpresa converts to 0 in the query.
    return internal::conexao()
        .scalar(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                db::Params{}.set(QStringLiteral("EMPRESA"), codEmpresa.toDouble()))
        .toString();
}

// --- The import ----------------------------------------------------------------------------------------------

void TF_Dados_XML_Novo::B_ImportaClick()
{
    const bool cte = RGPTIPO->ItemIndex() == 1;
    // The folder option keeps its index while NFe is selected and the group is disabled, so it
    // counts only together with CTe.
    const bool pasta = cte && RGTipoImportacao->ItemIndex() == 1;
    const auto recusa = [](QLineEdit *campo, const QString &mensagem) {
        avisa(mensagem);
        campo->setFocus();
    };
    // The checks run in order and stop at the first failure, so the user gets one message and the
    // focus lands on the field concerned.
    if (edt_ChaveAcesso->text().trimmed().isEmpty()) {
        recusa(edt_ChaveAcesso, !cte    ? QStringLiteral("É necessário informar uma chave de acesso! Por favor Verifique!")
                                : pasta ? QStringLiteral("É necessário informar o caminho! Por favor Verifique!")
                                        : QStringLiteral("É necessário informar um arquivo XML CTe válido! Por favor Verifique!"));
        return;
    }
    if (pasta) {
        if (edtCaminhoBackup->text().trimmed().isEmpty()) {
            recusa(edtCaminhoBackup, QStringLiteral("É necessário informar o caminho de backup dos arquivos! Por favor Verifique!"));
            return;
        }
        if (edtChaveAcesso->text().trimmed().isEmpty()) {
            recusa(edtChaveAcesso, QStringLiteral("É necessário informar a chave a ser localizada! Por favor Verifique!"));
            return;
        }
        if (edtChaveAcesso->text().trimmed().size() != 44) {
            recusa(edtChaveAcesso, QStringLiteral("Informe uma chave válida! Por favor Verifique!"));
            return;
        }
        importaPastaCTe();
    } else if (cte) {
        // The completed name is written back before the test, so the file tested is the one
        // importaArquivoCTe opens: "nota" is looked up and read as "nota.xml".
        edt_ChaveAcesso->setText(comExtensaoXml(edt_ChaveAcesso->text()));
        if (!QFileInfo(edt_ChaveAcesso->text()).isFile()) {
            core::MessageDlg(QStringLiteral("Arquivo Inexistente !"), core::mtError, core::mbOK);
            edt_ChaveAcesso->setFocus();
            return;
        }
        importaArquivoCTe();
    } else
        importaNFe();
    edt_ChaveAcesso->setFocus();
}

void TF_Dados_XML_Novo::importaArquivoCTe()
{
    try {
        QFile f(edt_ChaveAcesso->text());
        if (!f.open(QIODevice::ReadOnly))
            throw core::Error(QStringLiteral("Não foi possível ler o arquivo ") + edt_ChaveAcesso->text());
        inicializaDePara(f.readAll(), QStringLiteral("CTE"));
    } catch (const core::EAbort &) {
        // An abort passes without an error box, because criaJanela has already shown its own
        // warning. Other errors are shown here and then rethrown, so the caller does not carry on
        // as after a success.
        throw;
    } catch (const core::Error &e) {
        erro(e.message(), QStringLiteral("Erro ao Recuperar XML do Cte! "));
        throw;
    }
}

void TF_Dados_XML_Novo::importaPastaCTe()
{
    const QString pasta = edt_ChaveAcesso->text().trimmed();
    const QString backup = edtCaminhoBackup->text().trimmed();
    const QString chave = edtChaveAcesso->text().trimmed();
    const LotePasta lote = lePasta(internal::conexao(), empresa(), pasta, chave);
    // Both lists must be empty for "not found". A batch holding only refusals goes on, so that
    // they can be reported at the end.
    if (lote.documentos.empty() && lote.recusas.empty()) {
        avisa(QStringLiteral("Arquivo xml não encontrado!"));
        return;
    }
    // mkpath also succeeds when the folder exists. It runs before the first document is imported,
    // so an unusable backup path stops the whole batch.
    if (!QDir().mkpath(backup))
        throw core::Error(QStringLiteral("Não foi possível criar a pasta ") + backup);
    CaminhoChaveAcesso = pasta;
    CaminhoChaveAcessoBackup = backup;
    m_lote = importaLote(internal::conexao(), empresa(), pasta, backup, lote, [this](const DocumentoPasta &d) {
        // Set before the window opens, because moverXML takes the current document from these two
        // members and ignores the call when the file name is empty.
        m_arquivoEncontrado = d.arquivo;
        m_textoEncontrado = d.texto;
        inicializaDePara(d.texto, d.especie);
    });
    if (!m_lote.recusas.empty())
        avisa(QStringLiteral("Arquivos não importados:\r\n") + relatorioRecusas(m_lote.recusas));
}

void TF_Dados_XML_Novo::moverXML()
{
    // Outside CTe folder mode, or before a batch has reached a document, the call returns without
    // moving anything or reporting it.
    if (RGPTIPO->ItemIndex() != 1 || RGTipoImportacao->ItemIndex() != 1 || m_arquivoEncontrado.isEmpty())
        return;
    moveXml(CaminhoChaveAcesso, CaminhoChaveAcessoBackup, m_arquivoEncontrado, m_textoEncontrado);
}

// Returns a window the caller must delete; both callers put it in a unique_ptr at once. It does
// not return null for a refused version: it warns and throws EAbort, before any window exists.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *TF_Dados_XML_Novo::criaJanela(const QByteArray &texto, const QString &especie, const QString &versao,
                                                                        const QString &chave)
{
    switch (janelaDaVersao(especie, versao)) {
    case JanelaImportacao::Atual:
        break;
    case JanelaImportacao::Antiga:
        avisa(mensagemLayoutAntigo());
        throw core::EAbort();
    case JanelaImportacao::Recusada:
        avisa(mensagemVersaoNaoSuportada());
        throw core::EAbort();
    }
    auto *w = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create(this);
    try {
        // Modelo is filled completely before ExecutaWS runs, so company, state, key, kind and
        // document text are all in place for it.
        w->Modelo.CodigoEmpresa = empresa();
        w->Modelo.UfEmpresa = ufEmpresa();
        w->Modelo.nChaveAcesso = chave;
        w->Modelo.nEspecie = especie;
        // The document as received: it is stored as it stands.
        w->Modelo.SetXML(texto);
        w->ExecutaWS(especie);
    } catch (...) {
        // The caller has no pointer yet, so a failure while filling or running the window has to
        // release it here.
        delete w;
        throw;
    }
    return w;
}

void TF_Dados_XML_Novo::inicializaDePara(const QByteArray &sXML, const QString &sEspecie)
{
    const QString especie = sEspecie.toUpper();
    const QString versao = especie == QLatin1String("CTE") ? retornaVersaoCTe(sXML) : retornaVersaoNFe(QString::fromUtf8(sXML));
    // Takes the key from the document itself: the attribute must read Id="NFe" or Id="CTe"
    // followed directly by a key and the closing quote, and only the key is captured. Without a
    // match chave is empty and the import still goes on.
    static const QRegularExpression id(QStringLiteral("\\bId=\"(?:NFe|CTe)(%1)\"").arg(QLatin1String(fiscal::PadraoChaveAcesso)));
    const QString chave = id.match(QString::fromUtf8(sXML)).captured(1);
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> w(criaJanela(sXML, especie, versao, chave));
    w->ShowModal();
}

void TF_Dados_XML_Novo::importaNFe()
{
    // The typed text serves as the key in both modes. In developer mode "abc" opens "abc.xml", yet
    // "abc" is what criaJanela and notaJaCadastrada receive.
    const QString chave = edt_ChaveAcesso->text().trimmed();
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> w;
    try {
        QByteArray texto;
        if (vAtivaModoDesenvolvedor) {
            // A local file: its name is the user's own choice on this workstation.
            QFile f(comExtensaoXml(chave));
            if (!f.open(QIODevice::ReadOnly))
                throw core::Error(QStringLiteral("Não foi possível ler o arquivo ") + f.fileName());
            texto = f.readAll();
        } else {
            if (!fiscal::formatoChaveAcesso(chave))
                throw core::Error(QStringLiteral("Informe uma chave válida! Por favor Verifique!"));
            texto = buscaXmlNFe(Parametros, chave);
        }
        const QString retorno = QString::fromUtf8(texto);
        // The reply is examined before its version is read, so no window is created if this call
        // throws.
        trataRetornoManager(retorno, delimitador);
        w.reset(criaJanela(texto, QStringLiteral("NFE"), retornaVersaoNFe(retorno), chave));
    } catch (const core::EAbort &) {
        throw;
    } catch (const core::Error &e) {
        erro(e.message(), QStringLiteral("Erro ao importar XML"));
        throw;
    }
    // The window already exists but is not yet shown, because the next checks read the parties'
    // CNPJ from its Modelo. Each early return below destroys it through the unique_ptr. These
    // checks are outside the try block, so their errors do not get the "Erro ao importar XML" box.
    if (const std::optional<QString> existente = notaJaCadastrada(internal::conexao(), empresa(), chave)) {
        core::MessageDlg(*existente, core::mtError, core::mbOK);
        return;
    }
    CNPJDestinatario = w->Modelo.DocXML().Get_NFe().Get_infNFe().Get_dest().Get_CNPJ();
    // The recipient is compared with the company only when ambiente is "1"; CNPJDestinatario is
    // stored in either case.
    if (Parametros.ambiente == QLatin1String("1") && !destinatarioConfere(internal::conexao(), empresa(), CNPJDestinatario)) {
        erro(QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada."), QStringLiteral("Erro"));
        return;
    }
    const std::optional<double> fornecedor = fornecedorDoEmitente(internal::conexao(), w->Modelo.CNPJEmitente);
    // The supplier code is dereferenced below, so a missing one has to end the import here.
    if (!fornecedor) {
        core::MessageBox(QStringLiteral("Fornecedor não cadastrado"), QStringLiteral("Importação XML"), core::MB_OK | core::MB_ICONINFORMATION);
        return;
    }
    w->Modelo.codigo_fornecedor = *fornecedor;
    w->ShowModal();
}

void registraDadosXml()
{
    // Lets entry_invoice create this dialog through a plain QWidget pointer. It must be registered
    // before the factory is first used, and a window made this way has no company until ImportaXML
    // or preparaEmpresa is called.
    entry_invoice::SetFabricaDadosXml([](QWidget *owner) -> QWidget * { return new TF_Dados_XML_Novo(owner); });
}

} // namespace korva::xml_import
