#include "items/windows/DialogosNota.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "globals/AnexoTemporario.h"
#include "globals/U_KORVA.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/ImpressaoNota.h"
#include "items/windows/U_Relatorio_Nota_Entrada_Unica.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"

#include <QFile>
#include <memory>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

using namespace korva::core;

db::Connection &conexaoDialogo(db::Database *database)
{
    db::Database *d = database ? database : db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw Exception(QStringLiteral("Banco de dados \"Data_Base\" não disponível."));
    return d->connection();
}

namespace {
QLineEdit *linha(QWidget *parent, QFormLayout *form, const char *nome, const QString &rotulo)
{
    auto *e = forms::control<QLineEdit>(parent, nome, ui::ControlKind::None);
    form->addRow(rotulo, e);
    return e;
}

// Runs the exit handler when the edit loses the focus (or Enter), through the click guard.
void aoSair(QLineEdit *e, QObject *contexto, std::function<void()> f)
{
    QObject::connect(e, &QLineEdit::editingFinished, contexto, [f = std::move(f)] { Guarded(f); });
}
} // namespace

// --- Attachments -------------------------------------------------------------------------------------------

TF_Nota_Entrada_Detalhe_Anexos_Novo::TF_Nota_Entrada_Detalhe_Anexos_Novo(db::Database *database, QWidget *parent)
    : TF_DetailGrid5(parent), m_database(database)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Anexos_Novo"));
    setWindowTitle(QStringLiteral("Detalhes Anexos"));
    auto *form = new QFormLayout(Client);
    auto *arquivo = new QWidget(Client);
    auto *h = new QHBoxLayout(arquivo);
    h->setContentsMargins(0, 0, 0, 0);
    DBEdit1 = forms::control<QLineEdit>(arquivo, "DBEdit1", ui::ControlKind::None);
    DBEdit1->setReadOnly(true);
    DBEdit1->setStyleSheet(QStringLiteral("background-color: palette(button);"));
    b_arquivo = forms::control<QToolButton>(arquivo, "b_arquivo", ui::ControlKind::TSpeedButton);
    b_arquivo->setText(QStringLiteral("..."));
    b_arquivo->setToolTip(QStringLiteral("Escolher o arquivo"));
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    DBEdit1->setMinimumWidth(320);
    h->addWidget(DBEdit1);
    h->addWidget(b_arquivo);
    form->addRow(forms::captionFor(DBEdit1, QStringLiteral("Arquivo")), arquivo);
    DBMemo1 = forms::control<QPlainTextEdit>(Client, "DBMemo1", ui::ControlKind::None);
    forms::addField(form, QStringLiteral("Descrição"), DBMemo1);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (DBMemo1->toPlainText().size() > 250) {
            DBMemo1->setPlainText(DBMemo1->toPlainText().left(250));
            DBMemo1->moveCursor(QTextCursor::End);
        }
    });
    connect(b_arquivo, &QToolButton::clicked, this, [this] { Guarded([this] { b_arquivoClick(); }); });
    FirstTabField = DBEdit1;
}

std::function<QString(QWidget *)> &TF_Nota_Entrada_Detalhe_Anexos_Novo::escolheArquivo()
{
    static std::function<QString(QWidget *)> f = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("*.*"));
    };
    return f;
}

int TF_Nota_Entrada_Detalhe_Anexos_Novo::editaAnexo(const AnexoNota &a, const QString &situacao)
{
    anexo = a;
    situacaoNota = situacao;
    return exec();
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::FormShow()
{
    arquivoAnexado.clear();
    DBEdit1->setText(anexo.nomeArquivo);
    DBMemo1->setPlainText(anexo.descricao);
    DBEdit1->setFocus();
    TF_DetailGrid5::FormShow();
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::b_arquivoClick()
{
    const QString caminho = escolheArquivo()(this);
    if (caminho.isEmpty())
        return;
    arquivoAnexado = caminho;
    DBEdit1->setText(QFileInfo(caminho).fileName());
    DBMemo1->setFocus();
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_GravaClick()
{
    AnexoNota a = anexo;
    a.nomeArquivo = DBEdit1->text();
    a.descricao = DBMemo1->toPlainText();
    std::optional<QByteArray> conteudo;
    if (!arquivoAnexado.isEmpty()) {
        QFile f(arquivoAnexado);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivoAnexado, f.errorString()));
        conteudo = f.readAll();
    }
    try {
        anexo.idAnexo = gravaAnexo(conexaoDialogo(m_database), situacaoNota, a, conteudo);
    } catch (const RecusaAnexo &r) {
        MessageDlg(r.mensagem, mtError, mbOK);
        return;
    }
    anexo.nomeArquivo = a.nomeArquivo;
    anexo.descricao = a.descricao;
    arquivoAnexado.clear();
    accept();
}

QString TF_Nota_Entrada_Detalhe_Anexos_Novo::abreAnexo(db::Connection &c, const AnexoNota &a)
{
    return globals::AbreAnexoTemporario(a.nomeArquivo, conteudoAnexo(c, a.idAnexo));
}

// --- Receivable offsets ------------------------------------------------------------------------------------

TF_Nota_Entrada_Detalhe_Titulos_Compensacao::TF_Nota_Entrada_Detalhe_Titulos_Compensacao(db::Connection &connection, QWidget *parent)
    : TF_Single_Form(parent), m_c(connection)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Titulos_Compensacao"));
    setWindowTitle(QStringLiteral("Adicionar Títulos a Receber"));
    auto *layout = new QVBoxLayout(Client);
    DBGrid1 = forms::control<QTableWidget>(Client, "DBGrid1", ui::ControlKind::None);
    layout->addWidget(forms::captionFor(DBGrid1, QStringLiteral("Selecionar Títulos")));
    DBGrid1->setColumnCount(11);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Sel."), QStringLiteral("Empresa"), QStringLiteral("Empresa Local"), QStringLiteral("Espécie"), QStringLiteral("Chave"),
                                        QStringLiteral("Título"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Favorecido"),
                                        QStringLiteral("Moeda"), QStringLiteral("Valor")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGrid1);
    lblTotal = forms::control<QLabel>(Client, "lblTotal", ui::ControlKind::None);
    lblTotal->setAlignment(Qt::AlignRight);
    layout->addWidget(lblTotal);
    auto *botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    const auto botao = [this, botoes](const char *nome, const char *texto, std::function<void()> f) {
        auto *b = forms::control<QToolButton>(Client, nome, ui::ControlKind::None);
        b->setText(QString::fromUtf8(texto));
        botoes->addWidget(b);
        connect(b, &QToolButton::clicked, this, [f = std::move(f)] { Guarded(f); });
        return b;
    };
    botao("btnDesmarcar", "Desmarcar Todos", [this] { marca(0); });
    botao("btnSelecionar", "Selecionar Todos", [this] { marca(1); });
    botao("btnInverter", "Inverter Seleção", [this] { marca(-1); });
    B_OK = botao("B_OK", "&OK", [this] { B_OKClick(); });
    B_OK->setToolTip(QStringLiteral("Adiciona à Compensação"));
    B_Cancela = botao("B_Cancela", "&Cancela", [this] { B_CancelaClick(); });
}

bool TF_Nota_Entrada_Detalhe_Titulos_Compensacao::abre(double cliente, const QVariant &moeda, const QVariant &empresa)
{
    InseriuCompensacao = 0;
    titulos = titulosCompensacao(m_c, cliente, moeda, empresa, vSequencialNotaEntrada);
    DBGrid1->setRowCount(int(titulos.size()));
    double total = 0;
    for (int i = 0; i < int(titulos.size()); ++i) {
        const TituloCompensacao &t = titulos[std::size_t(i)];
        auto *caixa = new QTableWidgetItem;
        caixa->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        caixa->setCheckState(Qt::Unchecked);
        DBGrid1->setItem(i, 0, caixa);
        const QStringList textos = {QString::number(t.codigoEmpresa), QString::number(t.codigoEmpresaLocal), t.codigoEspecie,
                                    QString::number(qint64(t.sequencialTituloReceber)), t.numeroTitulo, t.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")),
                                    t.dataVencimento.toString(QStringLiteral("dd/MM/yyyy")), t.favorecido, t.cifra,
                                    formats::FormatFloat(QStringLiteral("###,###,##0.00"), t.valorAberto)};
        for (int c = 0; c < textos.size(); ++c)
            DBGrid1->setItem(i, c + 1, new QTableWidgetItem(textos[c]));
        total += t.valorAberto;
    }
    lblTotal->setText(formats::FormatFloat(QStringLiteral("###,###,##0.00"), total));
    return !titulos.empty();
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::marca(int modo)
{
    DBGrid1->setUpdatesEnabled(false);
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        if (DBGrid1->isRowHidden(i))
            continue;
        QTableWidgetItem *c = DBGrid1->item(i, 0);
        const bool marcado = modo == 1 || (modo == -1 && c->checkState() != Qt::Checked);
        c->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    DBGrid1->setUpdatesEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::B_OKClick()
{
    std::vector<double> escolhidos;
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        if (!DBGrid1->isRowHidden(i) && DBGrid1->item(i, 0)->checkState() == Qt::Checked)
            escolhidos.push_back(titulos[std::size_t(i)].sequencialTituloReceber);
    if (escolhidos.empty()) {
        MessageDlg(QStringLiteral("Não há Títulos selecionados!"), mtWarning, mbOK);
        Abort();
    }
    if (registraCompensacao(m_c, vSequencialNotaEntrada, escolhidos) > 0)
        InseriuCompensacao = 1;
    accept();
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::B_CancelaClick()
{
    InseriuCompensacao = 0;
    reject();
}

// --- Print options -----------------------------------------------------------------------------------------


TF_Nota_Entrada_Impressao::TF_Nota_Entrada_Impressao(dataset::Query &nota, const QString &calculoFaturamento, QWidget *parent)
    : TFilter(parent), m_nota(nota), m_metodo(calculoFaturamento.trimmed())
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Impressao"));
    setWindowTitle(QStringLiteral("Impressão"));
    auto *layout = new QVBoxLayout(Client);
    const auto linhaCom = [this, layout](QWidget *&painel, const char *nome, const char *rotulo, QLineEdit *&edit, const char *nomeEdit, QLabel *&descricao,
                                        const char *nomeDescricao, QToolButton *&botao, const char *nomeBotao, void (TF_Nota_Entrada_Impressao::*pesquisa)()) {
        painel = new QWidget(Client);
        painel->setObjectName(QString::fromLatin1(nome));
        auto *h = new QHBoxLayout(painel);
        h->setContentsMargins(0, 0, 0, 0);
        edit = forms::control<QLineEdit>(painel, nomeEdit, ui::ControlKind::None);
        QLabel *legenda = forms::captionFor(edit, QString::fromUtf8(rotulo));
        legenda->setMinimumWidth(100);
        h->addWidget(legenda);
        edit->setFixedWidth(90);
        h->addWidget(edit);
        botao = forms::control<QToolButton>(painel, nomeBotao, ui::ControlKind::TSpeedButton);
        forms::setLookupButton(edit, botao);
        h->addWidget(botao);
        connect(botao, &QToolButton::clicked, this, [this, pesquisa] { Guarded([&] { (this->*pesquisa)(); }); });
        descricao = forms::control<QLabel>(painel, nomeDescricao, ui::ControlKind::None, QStringLiteral("-"));
        h->addWidget(descricao, 1);
        layout->addWidget(painel);
    };
    QWidget *pnTransportadora = nullptr;
    linhaCom(pnCliente, "pnCliente", "Cliente", DBEdit1, "DBEdit1", DBText1, "DBText1", b_cliente, "b_cliente", &TF_Nota_Entrada_Impressao::b_clienteClick);
    linhaCom(pnPropriedade, "pnPropriedade", "Propriedade", Edit_Propriedade, "Edit_Propriedade", lblPropriedade, "lblPropriedade", b_propriedade,
             "b_propriedade", &TF_Nota_Entrada_Impressao::b_propriedadeClick);
    linhaCom(pnTransportadora, "pnTransportadora", "Transportadora", DBEdit2, "DBEdit2", lblTransportadora, "lblTransportadora", b_transportadora,
             "b_transportadora", &TF_Nota_Entrada_Impressao::b_transportadoraClick);
    for (QLabel *l : {DBText1, lblPropriedade, lblTransportadora})
        l->setMinimumWidth(260);
    aoSair(DBEdit1, this, [this] { DBEdit1Exit(); });
    aoSair(Edit_Propriedade, this, [this] { Edit_PropriedadeExit(); });
    aoSair(DBEdit2, this, [this] { DBEdit2Exit(); });
}

void TF_Nota_Entrada_Impressao::mostra()
{
    propriedadeEscolhida = 0;
    DBEdit1->setText(m_nota.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsString());
    DBText1->setText(m_nota.FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).AsString());
    DBEdit2->setText(m_nota.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).AsString());
    DBEdit2Exit();
    lblPropriedade->setText(QStringLiteral("-"));
    pnCliente->setVisible(!metodo("METODO_C"));
    pnPropriedade->setVisible(metodo("METODO_A") || metodo("METODO_C"));
    if (metodo("METODO_A") || metodo("METODO_C")) {
        Edit_Propriedade->setText(m_nota.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsString());
        if (metodo("METODO_A"))
            Edit_PropriedadeExit();
    } else {
        Edit_Propriedade->clear();
    }
    if (m_nota.State() == dataset::dsBrowse)
        m_nota.Edit();
}

namespace {
// The look-up's code into `edit`, then the edit's exit; a cancelled look-up changes nothing.
void pesquisaImpressao(const PesquisaDocumento &p, QWidget *dono, QLineEdit *edit, const std::function<void()> &saida)
{
    forms::TF_PesquisaGlobal5 dialogo(dono);
    const QVariant codigo = dialogo.Open(p.sql, p.params, p.resultado, 1, 1, forms::pgWordSearch);
    if (codigo.isNull())
        return;
    edit->setText(codigo.toString());
    saida();
}
} // namespace

void TF_Nota_Entrada_Impressao::b_clienteClick()
{
    pesquisaImpressao(pesquisaClienteImpressao(), this, DBEdit1, [this] { DBEdit1Exit(); });
}

void TF_Nota_Entrada_Impressao::b_propriedadeClick()
{
    pesquisaImpressao(pesquisaPropriedadeImpressao(m_metodo, m_nota.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value()), this, Edit_Propriedade,
                      [this] { Edit_PropriedadeExit(); });
}

void TF_Nota_Entrada_Impressao::b_transportadoraClick()
{
    pesquisaImpressao(pesquisaTransportadoraImpressao(), this, DBEdit2, [this] { DBEdit2Exit(); });
}

void TF_Nota_Entrada_Impressao::DBEdit1Exit()
{
    const QString codigo = DBEdit1->text().trimmed();
    const QVariant nome = codigo.isEmpty() ? QVariant()
                                           : m_nota.connection().scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"),
                                                                        {{QStringLiteral("C"), codigo.toDouble()}});
    // Written only while the invoice is being edited: the edit is also left when the dialog closes after OK saved it.
    if (m_nota.State() != dataset::dsBrowse) {
        m_nota.FieldByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(codigo.isEmpty() ? QVariant() : QVariant(codigo.toDouble()));
        m_nota.FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).SetValue(nome);
    }
    DBText1->setText(nome.toString());
}

void TF_Nota_Entrada_Impressao::Edit_PropriedadeExit()
{
    const QString texto = Edit_Propriedade->text().trimmed();
    if (texto.isEmpty()) {
        lblPropriedade->setText(QStringLiteral("-"));
        return;
    }
    bool ok = false;
    const double id = texto.toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    const QString sql = metodo("METODO_A") ? QStringLiteral("SELECT ENDERECO FROM KORVA_COOP.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P")
                                           : QStringLiteral("SELECT DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P");
    lblPropriedade->setText(m_nota.connection().scalar(sql, {{QStringLiteral("P"), id}}).toString());
    if (!metodo("METODO_A") && m_nota.State() != dataset::dsBrowse)
        m_nota.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).SetValue(id);
}

void TF_Nota_Entrada_Impressao::DBEdit2Exit()
{
    const QString codigo = DBEdit2->text().trimmed();
    if (m_nota.State() != dataset::dsBrowse)
        m_nota.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).SetValue(codigo.isEmpty() ? QVariant() : QVariant(codigo.toDouble()));
    const QVariant nome = codigo.isEmpty() ? QVariant()
                                           : m_nota.connection().scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :T"),
                                                                        {{QStringLiteral("T"), codigo.toDouble()}});
    lblTransportadora->setText(nome.isNull() ? QStringLiteral("-") : nome.toString());
}

void TF_Nota_Entrada_Impressao::B_OKClick()
{
    // The focus leaves the edit it is in: that edit's exit runs, the others' have run when they were left.
    QWidget *atual = focusWidget();
    if (atual == DBEdit1)
        DBEdit1Exit();
    else if (atual == Edit_Propriedade)
        Edit_PropriedadeExit();
    else if (atual == DBEdit2)
        DBEdit2Exit();
    db::Connection &c = m_nota.connection();
    if (!metodo("METODO_C") &&
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"), {{QStringLiteral("C"), m_nota.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value()}})
                .toInt() == 0) {
        MessageDlg(QStringLiteral("Cliente não cadastrado !"), mtError, mbOK);
        Abort();
    }
    dataset::Field *cgcCliente = m_nota.FindField(QStringLiteral("CGC_CLIENTE"));
    const dataset::Field *cgcFornecedor = m_nota.FindField(QStringLiteral("CGC_FORNECEDOR"));
    if (cgcCliente && cgcFornecedor && cgcCliente->AsString().trimmed().isEmpty())
        cgcCliente->SetValue(c.scalar(QStringLiteral("SELECT MIN(CGC) FROM KORVA_FIN.CLIENTE WHERE CGC = :CGC"), {{QStringLiteral("CGC"), cgcFornecedor->AsString()}})
                                 .toString());
    const QString propriedade = Edit_Propriedade->text().trimmed();
    m_nota.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).SetValue(propriedade.isEmpty() ? QVariant() : QVariant(propriedade.toDouble()));
    if (m_nota.State() == dataset::dsEdit || m_nota.State() == dataset::dsInsert) {
        db::Transaction t(c);
        try {
            m_nota.Post();
            m_nota.ApplyUpdates();
            t.commit();
        } catch (...) {
            m_nota.CancelUpdates();
            throw;
        }
        m_nota.CommitUpdates();
    }
    propriedadeEscolhida = propriedade.isEmpty() ? 0 : propriedade.toDouble();
    // The base "2" OK only closes: this dialog ends with the OK result.
    accept();
}

void TF_Nota_Entrada_Impressao::B_CancelaClick()
{
    propriedadeEscolhida = 0;
    reject();
}

// --- Single-invoice report window --------------------------------------------------------------------------

TF_Rel_Nota_Entrada_Unica::TF_Rel_Nota_Entrada_Unica(db::Connection &connection, int sequencialNota, QWidget *parent)
    : TF_Print_Form(parent), m_c(connection), m_nota(sequencialNota)
{
    setObjectName(QStringLiteral("F_Rel_Nota_Entrada_Unica"));
    setWindowTitle(QStringLiteral("Nota de Entrada"));
    auto *form = new QFormLayout(Client);
    const db::ResultSet n = m_c.query(QStringLiteral("SELECT N.NOTA_ENTRADA, N.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM KORVA_MAT.NOTA_ENTRADA N "
                                                     "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N"),
                                      {{QStringLiteral("N"), sequencialNota}});
    const auto mostra = [&](const QString &rotulo, const QString &texto) {
        auto *e = new QLineEdit(texto, Client);
        e->setReadOnly(true);
        form->addRow(rotulo, e);
    };
    mostra(QStringLiteral("Nota"), n.isEmpty() ? QString() : n.value(0, 0).toString());
    mostra(QStringLiteral("Empresa Origem"), n.isEmpty() ? QString() : n.value(0, 1).toString() + QStringLiteral(" - ") + n.value(0, 2).toString());
    edtEmpresaDestino = linha(Client, form, "edtEmpresaDestino", QStringLiteral("Empresa Destino"));
    lblEmpresaDestino = forms::control<QLabel>(Client, "lblEmpresaDestino", ui::ControlKind::None);
    lblEmpresaDestino->setMinimumWidth(260);
    b_empresa = forms::control<QToolButton>(Client, "b_empresa", ui::ControlKind::TSpeedButton);
    edtEmpresaDestino->setFixedWidth(90);
    forms::addLookupBeside(form, edtEmpresaDestino, b_empresa);
    // The company's name beside the look-up.
    if (auto *row = qobject_cast<QHBoxLayout *>(form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole)->layout())) {
        row->takeAt(row->count() - 1); // the stretch
        row->addSpacing(4);
        row->addWidget(lblEmpresaDestino, 1);
    }
    connect(b_empresa, &QToolButton::clicked, this, [this] { Guarded([this] { b_empresaClick(); }); });
    aoSair(edtEmpresaDestino, this, [this] { edtEmpresaDestinoExit(); });
}

void TF_Rel_Nota_Entrada_Unica::edtEmpresaDestinoExit()
{
    const QString codigo = edtEmpresaDestino->text().trimmed();
    empresaEncontrada = false;
    lblEmpresaDestino->clear();
    if (codigo.isEmpty())
        return;
    const db::ResultSet r = m_c.query(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"), {{QStringLiteral("E"), codigo.toInt()}});
    empresaEncontrada = !r.isEmpty();
    if (empresaEncontrada)
        lblEmpresaDestino->setText(r.value(0, 0).toString());
}

void TF_Rel_Nota_Entrada_Unica::b_empresaClick()
{
    std::unique_ptr<forms::TF_PesquisaGlobal2> propria;
    forms::TF_PesquisaGlobal2 *pesquisa = forms::F_PesquisaGlobal2;
    if (!pesquisa) {
        propria = std::make_unique<forms::TF_PesquisaGlobal2>(this);
        pesquisa = propria.get();
    }
    const QVariant codigo = pesquisa->Open(QStringLiteral("SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA "
                                                         "ORDER BY CODIGO_EMPRESA"),
                                          1, 2, 1, forms::pgWordSearch);
    if (codigo.isNull())
        return;
    edtEmpresaDestino->setText(codigo.toString());
    edtEmpresaDestinoExit();
}

void TF_Rel_Nota_Entrada_Unica::gera(bool imprime)
{
    edtEmpresaDestinoExit();
    const QString codigo = edtEmpresaDestino->text().trimmed();
    if (codigo.isEmpty()) {
        MessageDlg(QStringLiteral("A empresa destino deve ser informada!"), mtError, mbOK);
        edtEmpresaDestino->setFocus();
        Abort();
    }
    if (!empresaEncontrada) {
        MessageDlg(QStringLiteral("A empresa %1 não existe.").arg(codigo), mtWarning, mbOK);
        edtEmpresaDestino->setFocus();
        Abort();
    }
    TF_Relatorio_Nota_Entrada_Unica relatorio;
    relatorio.EmpresaDestino = codigo.toInt();
    relatorio.abre(m_nota);
    if (saida)
        saida(relatorio, imprime);
    else if (imprime)
        relatorio.Print(this);
    else
        relatorio.Preview(this);
}

void TF_Rel_Nota_Entrada_Unica::B_VisualizaClick(QObject *)
{
    gera(false);
}

void TF_Rel_Nota_Entrada_Unica::B_ImprimeClick(QObject *)
{
    gera(true);
}

// --- Older related documents -------------------------------------------------------------------------------

TF_Nota_Entrada_Detalhe_Documentos_Novo::TF_Nota_Entrada_Detalhe_Documentos_Novo(db::Connection &connection, const NotaReferenciadora &nota, QWidget *parent)
    : TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(connection, nota, parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Documentos_Novo"));
    // Another tab starts in its first edit.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { focaPrimeiroEdit(); });
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::FormShow()
{
    m_nota.tipoDocumentos = QStringLiteral("NE");
    m_nota.empresa = empresaSessaoDocumentos(m_c);
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FormShow();
    PageControl1->setTabVisible(PageControl1->indexOf(tsNotaSaida), true);
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::B_GravaClick()
{
    m_nota.tipoDocumentos = PageControl1->currentWidget() == tsNotaSaida ? QStringLiteral("NS") : QStringLiteral("NE");
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_GravaClick();
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::B_NovoClick()
{
    m_nota.tipoDocumentos = PageControl1->currentWidget() == tsNotaSaida ? QStringLiteral("NS") : QStringLiteral("NE");
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_NovoClick();
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::hideEvent(QHideEvent *event)
{
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::hideEvent(event);
    if (event->spontaneous())
        return;
    linha.clear();
    nota_entrada_relacionada = QVariant();
    nota_saida_relacionada = QVariant();
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    for (QLabel *l : {lblEmpresaEntrada, lblEmpresaSaida, lblEmpresaRecebimento})
        l->clear();
}

} // namespace korva::items
