/*
 * Sends notifications with optional attachments to a list of entities. gerenciarNotificacoes must
 * run first: it stores the process, table, company and entities, then fills the sender list and
 * one Q_Destinatario row per entity. Ticking and the address button change only those rows in
 * memory. B_EnviarClick turns the ticked rows into TNotificacoes, validates the list, adds new
 * addresses to the entities' records and hands the list to globals::notificar. idProcesso decides
 * the address type, and lvAnexos is a row-by-row copy of listaAnexos.
 */
#include "forms/dialogs/U_Notify.h"

#include "forms/lookups/U_PesquisaGlobal2.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace korva::globals;

namespace korva::forms {

TF_Notify *F_Notify = nullptr;

using namespace korva;
using db::Params;
using db::ParamType;

namespace {

// Looks the database up again on each call. A missing registration becomes a ConnectionError with
// a readable text instead of a null pointer.
db::Connection &moduleConnection()
{
    db::Database *d = db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw db::ConnectionError(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return d->connection();
}

QToolButton *gridButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TF_Notify::TF_Notify(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Notify"));
    setWindowTitle(QStringLiteral("Notificação"));
    resize(760, 620);
    B_Enviar = forms::addSpeedButton(m_layout, QStringLiteral("B_Enviar"), QStringLiteral("&Enviar"), QStringLiteral("Enviar Notificação"), true);
    connect(B_Enviar, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_EnviarClick(); }); });

    // A set in memory, so ticking rows or typing addresses changes nothing in the database.
    // ID_ENTIDADE has no grid column: it stays in the row as the key for the address lookup and
    // for sending.
    Q_Destinatario = new dataset::MemoryDataSet(this);

    Q_Destinatario->setObjectName(QStringLiteral("Q_Destinatario"));
    Q_Destinatario->AddFieldDef(QStringLiteral("SELECIONADO"), dataset::ftInteger);
    Q_Destinatario->AddFieldDef(QStringLiteral("ID_ENTIDADE"), dataset::ftFloat);
    Q_Destinatario->AddFieldDef(QStringLiteral("CODIGO_CLIENTE"), dataset::ftFloat);
    Q_Destinatario->AddFieldDef(QStringLiteral("RAZAO_SOCIAL"), dataset::ftString, 100);
    Q_Destinatario->AddFieldDef(QStringLiteral("EMAIL"), dataset::ftString, 4000);
    DS_Destinatario = new dataset::DataSource(Q_Destinatario, this);
    cxGridDestinatario = forms::control<ui::DBGrid>(Client, "cxGridDestinatario", ui::ControlKind::TDBGrid);
    // The titles go through fromUtf8 because Código has a letter outside ASCII; the field names
    // are plain ASCII, for which fromLatin1 is enough. Only the tick and the address cell can be
    // edited.
    const struct
    {
        const char *field;
        const char *title;
        bool readOnly;
    } columns[] = {{"SELECIONADO", "", false}, {"CODIGO_CLIENTE", "Código", true}, {"RAZAO_SOCIAL", "Nome", true}, {"EMAIL", "Email", false}};
    for (const auto &c : columns) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(c.field);
        column.Title = QString::fromUtf8(c.title);
        column.ReadOnly = c.readOnly;
        cxGridDestinatario->AddColumn(column);
    }
    cxGridDestinatario->SetDataSource(DS_Destinatario);

    B_SelecionaTodos = gridButton(Client, QStringLiteral("B_SelecionaTodos"), QStringLiteral("Marcar Todos"));
    B_LimpaSelecao = gridButton(Client, QStringLiteral("B_LimpaSelecao"), QStringLiteral("Desmarcar Todos"));
    B_InverteSelecao = gridButton(Client, QStringLiteral("B_InverteSelecao"), QStringLiteral("Inverter Seleção"));
    connect(B_SelecionaTodos, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { marcar(1); }); });
    connect(B_LimpaSelecao, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { marcar(0); }); });
    connect(B_InverteSelecao, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { marcar(2); }); });
    B_Email = gridButton(Client, QStringLiteral("B_Email"), QStringLiteral("Adicionar Email"));
    B_Email->setToolTip(QStringLiteral("Adiciona ao destinatário outro email da entidade"));
    connect(B_Email, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_EmailClick(); }); });
    B_Assunto = gridButton(Client, QStringLiteral("B_Assunto"), QStringLiteral("..."));
    B_Assunto->setToolTip(QStringLiteral("Escolhe um assunto e uma mensagem pré-definidos"));
    connect(B_Assunto, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_AssuntoClick(); }); });

    cbRemetente = forms::control<QComboBox>(Client, "cbRemetente", ui::ControlKind::None);
    edAssunto = forms::control<QLineEdit>(Client, "edAssunto", ui::ControlKind::None);
    mmMensagem = forms::control<QPlainTextEdit>(Client, "mmMensagem", ui::ControlKind::None);
    mmMensagem->setFixedHeight(378);

    pnAnexos = forms::control<QWidget>(Client, "pnAnexos", ui::ControlKind::None);
    lvAnexos = forms::control<QListWidget>(pnAnexos, "lvAnexos", ui::ControlKind::None);
    B_AnexarArquivo = gridButton(pnAnexos, QStringLiteral("B_AnexarArquivo"), QStringLiteral("Anexar Arquivo"));
    B_RemoverAnexo = gridButton(pnAnexos, QStringLiteral("B_RemoverAnexo"), QStringLiteral("Remover Anexo"));
    connect(B_AnexarArquivo, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_AnexarArquivoClick(); }); });
    connect(B_RemoverAnexo, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_RemoverAnexoClick(); }); });
    // The row number is also the index in listaAnexos, since listarAnexos writes the items in that
    // order. The range check covers a row of -1.
    connect(lvAnexos, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int i = lvAnexos->row(item);
        if (i >= 0 && i < int(listaAnexos.size()))
            QDesktopServices::openUrl(QUrl::fromLocalFile(listaAnexos[std::size_t(i)].caminhoArquivo));
    });
    auto *anexosLayout = new QVBoxLayout(pnAnexos);
    auto *anexosButtons = new QHBoxLayout;
    anexosButtons->addWidget(B_AnexarArquivo);
    anexosButtons->addWidget(B_RemoverAnexo);
    anexosButtons->addStretch();
    anexosLayout->addLayout(anexosButtons);
    anexosLayout->addWidget(lvAnexos);

    auto *gridButtons = new QHBoxLayout;
    gridButtons->addWidget(B_SelecionaTodos);
    gridButtons->addWidget(B_LimpaSelecao);
    gridButtons->addWidget(B_InverteSelecao);
    gridButtons->addWidget(B_Email);
    gridButtons->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Remetente"), cbRemetente);
    auto *assunto = new QHBoxLayout;
    assunto->addWidget(edAssunto, 1);
    assunto->addWidget(B_Assunto);
    form->addRow(QStringLiteral("Assunto"), assunto);
    form->addRow(QStringLiteral("Mensagem"), mmMensagem);
    auto *main = new QVBoxLayout(Client);
    main->addLayout(gridButtons);
    main->addWidget(cxGridDestinatario, 1);
    main->addLayout(form);
    main->addWidget(pnAnexos);
}

bool TF_Notify::notificar(const std::vector<TNotificacoes> &pListaNotificacoes)
{
    return globals::notificar(moduleConnection(), pListaNotificacoes);
}

// globals::problemaListaDeEmail answers with a text; an empty one means the list passed, anything
// else is shown to the user and stops the sending.
bool TF_Notify::validarListaDeEmail(const std::vector<TNotificacoes> &lista)
{
    const QString problema = globals::problemaListaDeEmail(lista);
    if (problema.isEmpty())
        return true;
    korva::core::MessageDlg(problema, korva::core::mtWarning, korva::core::mbOK);
    return false;
}

// Process 1 works with FI addresses, 2 with CP and every other number with PE. The same code
// selects the addresses to load and labels the ones saved on sending, so a change here affects
// both.
QString TF_Notify::tipoEmail() const
{
    if (idProcesso == 1)
        return QStringLiteral("FI");
    if (idProcesso == 2)
        return QStringLiteral("CP");
    return QStringLiteral("PE");
}

// Prepares the window but does not show it. Each pointer in ListaEntidade must be set, since it is
// followed without a check, and the map key should be the id written by QString::number with 15
// digits, because B_EnviarClick finds the entity again by that text. A database error goes on to
// the caller.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString &tabela,
                                      const std::map<QString, std::shared_ptr<TEntidade>> &ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    // Set before the queries: tipoEmail below reads idProcesso, and an old value would load the
    // addresses of another process.
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    ListaEntidades = ListaEntidade;
    pnAnexos->setVisible(vExibiListaAnexos);
    // The 130 pixels between 378 and 248 make room for the attachment panel when it is visible.
    mmMensagem->setFixedHeight(vExibiListaAnexos ? 248 : 378);

    db::Connection &c = moduleConnection();
    cbRemetente->clear();
    // The process's default sender goes in first and so becomes the selected one; the user's own
    // addresses follow. Without a default the first own address is selected, and with an empty
    // list the index is -1.
    const QVariant padrao = c.scalar(QStringLiteral("SELECT REMETENTE_DEFAULT FROM KORVA.PROCESSO_NOTIFICACAO WHERE ID_PROCESSO_NOTIFICACAO = :P"),
                                     Params{}.set(QStringLiteral("P"), idTipoProcesso, ParamType::Float));
    if (!padrao.toString().isEmpty())
        cbRemetente->addItem(padrao.toString());
    const db::ResultSet proprios = c.query(QStringLiteral("SELECT EE.EMAIL FROM KORVA_RH.FUNCIONARIO F "
                                                          "JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = F.ID_ENTIDADE "
                                                          "WHERE TRIM(F.USERNAME) = TRIM(:U) ORDER BY EE.ID_ENTIDADE_EMAIL"),
                                           Params{}.set(QStringLiteral("U"), UsuarioAtual(), ParamType::String));
    for (int r = 0; r < proprios.rowCount(); ++r)
        cbRemetente->addItem(proprios.value(r, 0).toString());
    cbRemetente->setCurrentIndex(cbRemetente->count() > 0 ? 0 : -1);

    // One round trip for every entity's addresses of the process's type.
    std::map<QString, QStringList> enderecos;
    // Other processes load nothing, so their EMAIL cells start empty and the user fills them by
    // hand or with B_Email. The key is the number as text: 1234.0 gives 1234 on both sides of the
    // match, and the rows (1234, a) and (1234, b) end up as a;b in the cell.
    if (idTipoProcesso == 1 || idTipoProcesso == 2) {
        const db::ResultSet emails = c.query(QStringLiteral("SELECT ID_ENTIDADE, EMAIL FROM KORVA_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = :T "
                                                            "ORDER BY ID_ENTIDADE_EMAIL"),
                                             Params{}.set(QStringLiteral("T"), tipoEmail(), ParamType::String));
        for (int r = 0; r < emails.rowCount(); ++r)
            enderecos[QString::number(emails.value(r, 0).toDouble(), 'g', 15)] << emails.value(r, 1).toString();
    }
    const db::ResultSet nomes = c.query(QStringLiteral("SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM KORVA_VEN.ENTIDADE"));
    std::map<QString, std::pair<QVariant, QVariant>> cadastro;
    for (int r = 0; r < nomes.rowCount(); ++r)
        cadastro[QString::number(nomes.value(r, 0).toDouble(), 'g', 15)] = {nomes.value(r, 1), nomes.value(r, 2)};

    Q_Destinatario->Close();
    Q_Destinatario->Open();
    // The map orders its keys as text, so 10 comes before 9 in the grid. Every row starts ticked.
    // An entity absent from the ENTIDADE table gets a null code and name, since cadastro[key]
    // creates an empty pair.
    for (const auto &[id, entidade] : ListaEntidades) {
        const QString key = QString::number(entidade->idEntidade.toDouble(), 'g', 15);
        Q_Destinatario->Append();
        Q_Destinatario->FieldByName(QStringLiteral("SELECIONADO")).SetValue(1);
        Q_Destinatario->FieldByName(QStringLiteral("ID_ENTIDADE")).SetValue(entidade->idEntidade.toDouble());
        Q_Destinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(cadastro[key].first);
        Q_Destinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL")).SetValue(cadastro[key].second);
        Q_Destinatario->FieldByName(QStringLiteral("EMAIL")).SetValue(enderecos[key].join(QLatin1Char(';')));
        Q_Destinatario->Post();
    }
    Q_Destinatario->First();
}

// Mode 1 ticks, 0 unticks, and 2 inverts, turning 1 into 0 and any other value into 1. The
// controls are disabled meanwhile so that the grid does not follow the cursor through every row.
// Afterwards the cursor is on the first row, not on the one the user had chosen.
void TF_Notify::marcar(int modo)
{
    Q_Destinatario->DisableControls();
    for (Q_Destinatario->First(); !Q_Destinatario->Eof(); Q_Destinatario->Next()) {
        dataset::Field &f = Q_Destinatario->FieldByName(QStringLiteral("SELECIONADO"));
        const int novo = modo == 2 ? (f.AsInteger() == 1 ? 0 : 1) : modo;
        Q_Destinatario->Edit();
        f.SetValue(novo);
        Q_Destinatario->Post();
    }
    Q_Destinatario->First();
    Q_Destinatario->EnableControls();
}

void TF_Notify::B_EmailClick()
{
    if (!Q_Destinatario->Active() || Q_Destinatario->RecordCount() == 0 || !F_PesquisaGlobal2)
        return;
    // Written into the statement below with format f and no decimals: 1500000 stays 1500000, where
    // the default format would give 1.5e+06.
    const double entidade = Q_Destinatario->FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat();
    // The entity's addresses of the other types; every type for a process without a type of its own. The
    // key and the type are the program's own values, never typed text.
    QString sql = QStringLiteral("SELECT EMAIL \"Email\", CASE TIPO_MAIL WHEN 'FI' THEN 'Financeiro' WHEN 'FA' THEN 'Faturamento' "
                                 "WHEN 'CO' THEN 'Comercial' WHEN 'EX' THEN 'Exportação' WHEN 'PE' THEN 'Pessoal' WHEN 'CP' THEN 'Compras' "
                                 "ELSE 'Transferencia de Arquivos' END \"Tipo de Email\" FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = %1")
                      .arg(QString::number(entidade, 'f', 0));
    // For processes 1 and 2 the addresses of their own type were already loaded into the cell, so
    // the list leaves them out.
    if (idProcesso == 1 || idProcesso == 2)
        sql += QStringLiteral(" AND TIPO_MAIL <> '%1'").arg(tipoEmail());
    const QVariant escolhido = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    const QString email = escolhido.isNull() ? QString() : escolhido.toString().trimmed();
    if (email.isEmpty())
        return;
    dataset::Field &celula = Q_Destinatario->FieldByName(QStringLiteral("EMAIL"));
    const QString atual = celula.AsString().trimmed();
    // Edit is called only from the browse state; a row the user is already editing is left in that
    // state.
    if (Q_Destinatario->State() == dataset::dsBrowse)
        Q_Destinatario->Edit();
    // A cell that is empty, or that already ends in the separator, takes the address without another one.
    const QString separador = atual.isEmpty() || atual.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";");
    // With b chosen, an empty cell becomes b, a becomes a;b and "a;" also becomes a;b.
    celula.SetValue(QString(atual + separador + email));
    Q_Destinatario->Post();
}

void TF_Notify::B_AssuntoClick()
{
    if (!F_PesquisaGlobal2)
        return;
    const QString processo = QString::number(idProcesso, 'f', 0);
    const QVariant escolhido = F_PesquisaGlobal2->Open(QStringLiteral("SELECT ID_AUTO_TEXTO \"Código\", ASSUNTO \"Assunto\", MENSAGEM \"Mensagem\" "
                                                                      "FROM KORVA.AUTO_TEXTO WHERE ID_PROCESSO_NOTIFICACAO = %1")
                                                           .arg(processo),
                                                       1, 2, 3, pgWordSearch);
    if (escolhido.isNull())
        return;
    // The lookup hands back one value, the key of the chosen text, so subject and message are read
    // again by that key within the same process.
    const QString condicao = QStringLiteral("id_processo_notificacao = ") + processo;
    const QVariant assunto = BuscaValorCampo(QStringLiteral("korva.auto_texto"), QStringLiteral("ASSUNTO"), QStringLiteral("ID_AUTO_TEXTO"), condicao,
                                             escolhido);
    const QVariant mensagem = BuscaValorCampo(QStringLiteral("korva.auto_texto"), QStringLiteral("MENSAGEM"), QStringLiteral("ID_AUTO_TEXTO"), condicao,
                                              escolhido);
    // The subject is replaced, by nothing when it is null, but the message is added below what is
    // already written, so choosing two texts keeps both.
    edAssunto->setText(assunto.isNull() ? QString() : assunto.toString());
    if (!mensagem.isNull() && !mensagem.toString().isEmpty())
        mmMensagem->appendPlainText(mensagem.toString());
}

// Compares file names, not paths: with Nota.pdf attached, nota.PDF from another folder is refused
// with a message. A path that is not an existing file is refused silently. Both give false; on
// success the list is redrawn.
bool TF_Notify::adicionarAnexo(const QString &caminho)
{
    const QFileInfo info(caminho);
    if (!info.isFile())
        return false;
    for (const TAnexo &a : listaAnexos)
        if (a.nomeArquivo.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            korva::core::MessageDlg(QStringLiteral("ATENÇÃO: O Arquivo \" ") + info.fileName() + QStringLiteral("\" já foi anexado. Por favor verifique."),
                           korva::core::mtWarning, korva::core::mbOK);
            return false;
        }
    listaAnexos.push_back(TAnexo{info.fileName(), info.absoluteFilePath(), getTamanhoArquivoFormatado(info.absoluteFilePath()), 0});
    listarAnexos();
    return true;
}

void TF_Notify::B_AnexarArquivoClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.*"));
    if (!path.isEmpty())
        adicionarAnexo(path);
}

void TF_Notify::B_RemoverAnexoClick()
{
    // With no current row this is -1, and the click does nothing.
    const int i = lvAnexos->currentRow();
    if (i >= 0 && i < int(listaAnexos.size())) {
        listaAnexos.erase(listaAnexos.begin() + i);
        listarAnexos();
    }
}

// Rebuilds the whole list so that row i again stands for listaAnexos[i]. Opening and removing
// depend on that, so a change to listaAnexos must be followed by this call.
void TF_Notify::listarAnexos()
{
    lvAnexos->clear();
    for (const TAnexo &a : listaAnexos)
        lvAnexos->addItem(a.nomeArquivo + QStringLiteral("    ") + a.tamanhoArquivo);
}

// Attachments put in listaAnexos before the window opens show up through this call.
void TF_Notify::FormShow()
{
    TF_Single_Form5::FormShow();
    listarAnexos();
}

// Adds to the entity's records each address it lacks for the process's type. It works on a copy of
// the text, so what is sent stays as typed. "A; b; a" yields a and b: the second a finds the row
// that the first one has just committed.
void TF_Notify::gravarEmailsEntidade(const std::vector<TNotificacoes> &lista)
{
    db::Connection &c = moduleConnection();
    for (const TNotificacoes &n : lista) {
        QString destinatario = n.destinatario.toString();
        // A line break inside an address would survive trimming, which works on the ends only.
        destinatario.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        for (QString email : destinatario.split(QLatin1Char(';'))) {
            email = email.trimmed().toLower();
            if (email.isEmpty())
                continue;
            // One try per address, so a failure loses that address and the loop goes on with the
            // next.
            try {
                Params p;
                p.set(QStringLiteral("E"), n.chave.toDouble(), ParamType::Float);
                p.set(QStringLiteral("T"), tipoEmail(), ParamType::String);
                p.set(QStringLiteral("M"), email, ParamType::String);
                if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :E AND TIPO_MAIL = :T "
                                            "AND LOWER(EMAIL) = :M"),
                             p)
                         .isEmpty())
                    continue;
                db::Transaction t(c);
                // p still holds E, T and M from the check; with ID added it fits the insert.
                p.set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA_VEN.SQ_ENTIDADE_EMAIL")), ParamType::Integer);
                c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                                         "VALUES (:ID, :E, :T, :M)"),
                          p);
                t.commit();
            } catch (...) {
                // A recipient's address book is a convenience: the notification goes all the same.
            }
        }
    }
}

void TF_Notify::B_EnviarClick()
{
    if (korva::core::MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), korva::core::mtConfirmation, korva::core::mbYes | korva::core::mbNo) != korva::core::mrYes)
        return;
    try {
        // Ends a pending edit before the loop moves the cursor, so that the row being edited goes
        // into the list with its new values.
        if (Q_Destinatario->State() == dataset::dsEdit || Q_Destinatario->State() == dataset::dsInsert)
            Q_Destinatario->Post();
        std::vector<TNotificacoes> lista;
        for (Q_Destinatario->First(); !Q_Destinatario->Eof(); Q_Destinatario->Next()) {
            if (Q_Destinatario->FieldByName(QStringLiteral("SELECIONADO")).AsInteger() != 1)
                continue;
            TNotificacoes n;
            n.assunto = edAssunto->text();
            n.mensagem = mmMensagem->toPlainText();
            n.remetente = cbRemetente->currentText();
            n.destinatario = Q_Destinatario->FieldByName(QStringLiteral("EMAIL")).AsString();
            n.tabela = vTabela;
            const double id = Q_Destinatario->FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat();
            n.chave = id;
            n.nome = Q_Destinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
            n.idProcesso = idProcesso;
            n.codigoEmpresa = codigoEmpresa;
            n.ListaAnexos = listaAnexos;
            // Same text form as the map key: 1234.0 looks for 1234. Without a match Entidade stays
            // as TNotificacoes creates it.
            const auto it = ListaEntidades.find(QString::number(id, 'g', 15));
            if (it != ListaEntidades.end())
                n.Entidade = it->second;
            lista.push_back(std::move(n));
        }
        // Returns before close, so the user can tick rows and try again.
        if (lista.empty()) {
            korva::core::MessageDlg(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."), korva::core::mtWarning, korva::core::mbOK);
            return;
        }
        if (validarListaDeEmail(lista)) {
            // The addresses are committed one by one before the notification, so they stay even
            // when notificar fails.
            gravarEmailsEntidade(lista);
            if (notificar(lista))
                korva::core::MessageDlg(QStringLiteral("Notificações Geradas com Sucesso!"), korva::core::mtWarning, korva::core::mbOK);
        }
        close();
    } catch (...) {
        // An error in the steps above has skipped close: the window stays open with subject,
        // message and ticks, and the user can send again.
        korva::core::MessageDlg(QStringLiteral("Erro: ") + korva::core::exceptionMessage(std::current_exception()), korva::core::mtWarning, korva::core::mbOK);
    }
}

} // namespace korva::forms
