/*
 * Runs the payable-title list around one cached query, whose current row feeds the grid, the
 * detail window, the audit texts and the reports. FormCreate builds that query, the filter panel,
 * the grid and the detail window, and keeps the base statement; a search puts the statement back,
 * takes the filters again and reopens. New, change and delete go through the detail window on the
 * same record, with the audit text taken before the record is touched. Receipts and cheque
 * requests step the query over the selected rows and then return it to the row it was on. Windows
 * are made through create, because the constructor alone leaves the query and the controls null.
 */
#include "payables/windows/U_Titulo_Pagar.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "payables/core/TituloPagarDetalhe.h"
#include "payables/core/TituloPagarLista.h"
#include "forms/reports/U_Preview.h"
#include "payables/windows/U_Titulo_Pagar_Listagem.h"
#include "payables/core/ReciboPagar.h"
#include "payables/core/SolicitacaoCheque.h"
#include "payables/windows/U_Relatorio_Solicitacao_Cheque.h"
#include "payables/windows/U_Titulo_Pagar_DataPagamento.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/reports/Report.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrinter>
#include <QSet>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::payables {

namespace {

// Zero-based position of RETORNO in the column list of FormCreate, where ten columns come before
// it. The picture delegate and the width reset in eventFilter both use this number, so adding,
// removing or moving a column ahead of RETORNO means changing it too.
constexpr int kColunaPagFor = 10;
// Fits the 12-pixel picture that the delegate draws 14 pixels from the left: 14 + 12 + 14 = 40, so
// the picture sits in the middle of the column.
constexpr int kLarguraPagFor = 40;

// Draws the cell as usual, then the "PagFor" picture 14 pixels from its left and 2 from its top.
class DelegadoPagFor : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class paints first so that selection and background end up under the picture;
        // in the other order they would cover it.
        QStyledItemDelegate::paint(painter, option, index);
        const QString retorno = index.data(Qt::DisplayRole).toString().trimmed();
        // A blank or "0" RETORNO gives the green tick; another text, such as "1", gives the orange
        // clock. The text is trimmed first, so a value of spaces counts as blank.
        painter->drawImage(option.rect.topLeft() + QPoint(14, 2), ImagemPagFor(!retorno.isEmpty() && retorno != QLatin1String("0")));
    }
};

} // namespace

using namespace korva;

TF_Titulo_Pagar *F_Titulo_Pagar = nullptr;

// The global pointer is set before FormCreate runs, so it already names this window while the
// detail window is being created. Creating a second list moves the pointer to the newer one.
TF_Titulo_Pagar *TF_Titulo_Pagar::create(QWidget *parent)
{
    auto *w = new TF_Titulo_Pagar(parent);
    F_Titulo_Pagar = w;
    w->FormCreate();
    return w;
}

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget *parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
}

TF_Titulo_Pagar::~TF_Titulo_Pagar()
{
    // The detail window works on this window's query and data source, which are child objects
    // destroyed later by the base class. Deleting it here makes it go while they still exist.
    delete F_Titulo_Pagar_Detalhe;
    // If a newer list has taken over the global pointer, destroying this one must leave that
    // pointer alone.
    if (F_Titulo_Pagar == this)
        F_Titulo_Pagar = nullptr;
}

// The order of the steps matters: the query is prepared before its text is saved, the combos are
// filled before their signals are connected, and the detail window comes last because it needs the
// data source. The query is not opened here; FormShow does that through the first search.
void TF_Titulo_Pagar::FormCreate()
{
    setWindowTitle(QStringLiteral("Título a Pagar"));
    resize(1000, 600);

    Q_TituloPagar = new dataset::Query(this);
    Q_TituloPagar->setObjectName(QStringLiteral("Q_TituloPagar"));
    UpdateSQL1 = new dataset::UpdateSQL(this);
    UpdateSQL1->InsertSQL().SetText(SQLInsereTituloPagar());
    UpdateSQL1->ModifySQL().SetText(SQLAlteraTituloPagar());
    UpdateSQL1->DeleteSQL().SetText(SQLExcluiTituloPagar());
    Q_TituloPagar->SetUpdateObject(UpdateSQL1);
    Q_TituloPagar->SetCachedUpdates(true);
    PreparaTituloPagar(*Q_TituloPagar, 0);
    // Both handlers run at each opening, whichever method asked for it. The first reads m_pesquisa
    // at that moment, so a caller that wants a new search has to store it before calling Open;
    // Combo_EmpresaCloseUp leaves it alone and so keeps the previous search.
    Q_TituloPagar->BeforeOpen = [this](dataset::DataSet &) { AtivaCriterios(*Q_TituloPagar, m_pesquisa); };
    Q_TituloPagar->AfterOpen = [this](dataset::DataSet &) { FormataTituloPagar(*Q_TituloPagar); };
    DS_TituloPagar = new dataset::DataSource(this);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar);
    MainTable = Q_TituloPagar;
    // Kept after PreparaTituloPagar has written the statement and before an opening can add search
    // criteria to it. B_PesquisaClick starts from this text each time, so the criteria of one
    // search do not pile up on those of the one before.
    sql_titulo_pagar = Q_TituloPagar->SQL().Text();
    v_origem = QStringLiteral("O");
    vCapitalGiro = false;

    Q_Empresa = new dataset::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    // Code 0 is the row for all companies and sorts first, which is why FormShow can select index
    // 0 for it. The other rows are limited to the companies the database function permits.
    Q_Empresa->SQL().SetText(QStringLiteral("/*PRG #4043*/ SELECT 0 CODIGO_EMPRESA, '<Todas>' NOME FROM DUAL UNION ALL "
                                            "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL NOME FROM KORVA_FIS.EMPRESA E "
                                            "WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 ORDER BY 1"));

    // The filter panel.
    auto *client = new QVBoxLayout(Client);
    auto *filtros = new QHBoxLayout;
    Combo_Empresa = forms::control<QComboBox>(Client, "Combo_Empresa", ui::ControlKind::TDBLookupComboBox);
    CheckBox1 = forms::control<QCheckBox>(Client, "CheckBox1", ui::ControlKind::TCheckBox, QStringLiteral("Abertos"));
    CheckBox1->setChecked(true);
    CheckBox2 = forms::control<QCheckBox>(Client, "CheckBox2", ui::ControlKind::TCheckBox, QStringLiteral("Liquidados"));
    CheckBox3 = forms::control<QCheckBox>(Client, "CheckBox3", ui::ControlKind::TCheckBox, QStringLiteral("Vencidos"));
    CheckBox4 = forms::control<QCheckBox>(Client, "CheckBox4", ui::ControlKind::TCheckBox, QStringLiteral("PagFor"));
    ComboBox1 = forms::control<QComboBox>(Client, "ComboBox1", ui::ControlKind::TComboBox);
    ComboBox1->addItems(CamposPesquisa());
    ComboBox2 = forms::control<QComboBox>(Client, "ComboBox2", ui::ControlKind::TComboBox);
    // Filled by hand for search field 0, because ComboBox1 got its items before ComboBox1Change
    // was connected and no signal will do it.
    ComboBox2->addItems(OperadoresPesquisa(0));
    rbMaiusculas = forms::control<QRadioButton>(Client, "rbMaiusculas", ui::ControlKind::None, QStringLiteral("&Maiúsculas"));
    rbMaiusculas->setChecked(true);
    rbMinusculas = forms::control<QRadioButton>(Client, "rbMinusculas", ui::ControlKind::None, QStringLiteral("Mi&núsculas"));
    rbIdentico = forms::control<QRadioButton>(Client, "rbIdentico", ui::ControlKind::None, QStringLiteral("&Idêntico"));
    Word_Search = forms::control<QLineEdit>(Client, "Word_Search", ui::ControlKind::TEdit);
    B_Pesquisa = forms::control<QToolButton>(Client, "B_Pesquisa", ui::ControlKind::TSpeedButton);
    B_Pesquisa->setText(QStringLiteral("Pesquisa"));
    for (QWidget *w : std::initializer_list<QWidget *>{Combo_Empresa, CheckBox1, CheckBox2, CheckBox3, CheckBox4, ComboBox1, ComboBox2, rbMaiusculas,
                                                       rbMinusculas, rbIdentico, Word_Search, B_Pesquisa})
        filtros->addWidget(w);
    client->addLayout(filtros);

    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ui::ControlKind::None);
    DBGrid1->SetDataSource(DS_TituloPagar);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const std::pair<const char *, const char *> colunas[] = {
        {"CODIGO_EMPRESA", "Empresa"},
        {"SEQUENCIAL_TITULO_PAGAR", "Chave"},
        {"CODIGO_ESPECIE", "Espécie"},
        {"NUMERO_TITULO", "Número"},
        {"CODIGO_FORNECEDOR", "Fornecedor"},
        {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido"},
        {"DATA_VENCIMENTO", "Vencimento"},
        {"CIFRA", "Moeda"},
        {"VALOR", "Valor"},
        {"SITUACAO", "Situação"},
        {"RETORNO", "PagFor"},
        {"VALOR_ATUALIZADO", "Valor Atualizado"},
        {"VALOR_PAGO", "Valor Pago"},
        {"NUMERO_TITULO_BANCO", "Nº Título Banco"},
        {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original"},
        {"DATA_BAIXA", "Liquidação"},
        {"CODIGO_TIPO_BAIXA", "Tipo Baixa"},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento"},
        {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento"},
        {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento"},
        {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento"},
        {"DOCUMENTO_PAGAMENTO", "Documento Pagamento"},
        {"NUMERO_ORDEM_VENDA", "No. Ordem Venda"},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico"},
        {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente"},
    };
    // Columns are added in the order of the table above, and that order gives RETORNO the index
    // the delegate is installed on.
    for (const auto &[campo, titulo] : colunas) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(campo);
        column.Title = QString::fromUtf8(titulo);
        if (column.FieldName == QLatin1String("RETORNO")) {
            column.Alignment = Qt::AlignCenter;
            column.Width = kLarguraPagFor;
        }
        DBGrid1->AddColumn(column);
    }
    // "PagFor": a picture over the cell, whether an electronic payment still waits for its return.
    DBGrid1->setItemDelegateForColumn(kColunaPagFor, new DelegadoPagFor(DBGrid1));
    // Lets eventFilter see the mouse releases over the cells, which go to the grid's viewport and
    // not to the grid itself.
    DBGrid1->viewport()->installEventFilter(this);
    // Open titles by the workstation's day: overdue in red, the others in blue.
    DBGrid1->OnCellColor = [this](int, int, dataset::Field *, ui::CellStyle &style) {
        switch (CorLinhaTitulo(Q_TituloPagar->FieldByName(QStringLiteral("DATA_BAIXA")).Value(),
                               Q_TituloPagar->FieldByName(QStringLiteral("DATA_VENCIMENTO")).Value(), core::Clock::now().date())) {
        case CorTitulo::Vencido: style.foreground = Qt::red; break;
        case CorTitulo::Aberto: style.foreground = Qt::blue; break;
        case CorTitulo::Padrao: break;
        }
    };
    client->addWidget(DBGrid1);
    Grid = DBGrid1;

    B_Recibo = addSpeedButton(m_layout, QStringLiteral("B_Recibo"), QStringLiteral("&Recibo"), QStringLiteral("Imprime o recibo de pagamento"), false);
    b_solicitacao = addSpeedButton(m_layout, QStringLiteral("b_solicitacao"), QStringLiteral("Solicitação de C&heque"), QString(), false);
    b_solicitacao->hide();

    connect(B_Novo, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_NovoClick(); }); });
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_PesquisaClick(); }); });
    connect(b_solicitacao, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_solicitacaoClick(); }); });
    connect(B_Recibo, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_ReciboClick(B_Recibo); }); });
    auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(f9, &QShortcut::activated, this, [this] { forms::guarded([this] { B_PesquisaClick(); }); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { forms::guarded([this] { ComboBox1Change(); }); });
    connect(Combo_Empresa, qOverload<int>(&QComboBox::activated), this, [this] { forms::guarded([this] { Combo_EmpresaCloseUp(); }); });
    // Turning "PagFor" on selects open and overdue titles and drops the settled ones. Qt sends
    // clicked for user actions and not for setChecked, so clearing CheckBox2 here does not run the
    // next handler, which would switch "PagFor" off again.
    connect(CheckBox4, &QCheckBox::clicked, this, [this] {
        if (CheckBox4->isChecked()) {
            CheckBox1->setChecked(true);
            CheckBox3->setChecked(true);
            CheckBox2->setChecked(false);
        }
    });
    // A click on "Liquidados" in either direction ends the "PagFor" choice, so the user cannot
    // reach a state with both boxes ticked.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox4->setChecked(false); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { B_AlteraClick(); }); });

    // The detail window edits this window's record.
    F_Titulo_Pagar_Detalhe = TF_Titulo_Pagar_Detalhe::create(this, DS_TituloPagar);
    F_Titulo_Pagar_Detalhe->MainTable = Q_TituloPagar;
    // The context gets the detail window and the list's origin before the rules are installed on
    // the query with it. It is a member, so later changes made by the searches and by FormShow go
    // to the same object.
    contexto.detalhe = F_Titulo_Pagar_Detalhe;
    contexto.origemLista = v_origem;
    InstalaRegrasTituloPagar(*Q_TituloPagar, contexto);
}

// Gives 0, the code of the row for all companies, when nothing is selected in the combo, so that
// the query parameter is not left null.
QVariant TF_Titulo_Pagar::empresaEscolhida() const
{
    return Combo_Empresa->currentIndex() < 0 ? QVariant(0) : Combo_Empresa->currentData();
}

QString TF_Titulo_Pagar::flag(QCheckBox *box) const
{
    return box->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

Pesquisa TF_Titulo_Pagar::pesquisaAtual() const
{
    Pesquisa p;
    p.campo = ComboBox1->currentIndex();
    p.operador = ComboBox2->currentText();
    // "Idêntico" is the result when neither of the other two buttons is checked, so rbIdentico
    // itself is never asked.
    p.caixa = rbMaiusculas->isChecked() ? CaixaPesquisa::Maiusculas : rbMinusculas->isChecked() ? CaixaPesquisa::Minusculas : CaixaPesquisa::Identico;
    p.texto = Word_Search->text();
    return p;
}

bool TF_Titulo_Pagar::habilitarDataEmissao(dataset::Query &t)
{
    // The namespace is needed here: without it the name would find this member again and the call
    // would never end.
    return payables::habilitarDataEmissao(t);
}

// Reloads the companies, puts the search boxes back on their first entries and runs a search
// before the base class shows the window. The check boxes and the search text are not reset, so
// they carry over from one showing to the next.
void TF_Titulo_Pagar::FormShow()
{
    Combo_Empresa->clear();
    Q_Empresa->Close();
    Q_Empresa->Open();
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        const qint64 codigo = Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
        const QString nome = Q_Empresa->FieldByName(QStringLiteral("NOME")).AsString();
        // Pads the code to two digits: company 7 is listed as "(07) NAME" and company 123 as
        // "(123) NAME". The code itself goes into the item's data, which is what empresaEscolhida
        // returns; the row with code 0 shows its name alone.
        Combo_Empresa->addItem(codigo == 0 ? nome : QStringLiteral("(%1) %2").arg(codigo, 2, 10, QLatin1Char('0')).arg(nome), codigo);
    }
    Combo_Empresa->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    B_PesquisaClick();
    const QVariant recibo = LeConfiguracao(QStringLiteral("RECIBO_TITULO_PAGAR"));
    // The receipt button appears only when the setting holds 1; a missing setting hides it.
    forms::setSpeedButtonVisible(B_Recibo, !recibo.isNull() && recibo.toInt() == 1);
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = false;
    // The list starts with origin "O" from FormCreate and changes to "T" once it is shown. The
    // context keeps its own field for this, so both are set together.
    v_origem = QStringLiteral("T");
    contexto.origemLista = v_origem;
    TF_EntryGrid2::FormShow();
}

void TF_Titulo_Pagar::B_PesquisaClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on each way out, including an exception from Open;
    // otherwise the wait cursor would stay on the whole application.
    struct Cursor
    {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    Q_TituloPagar->Close();
    Q_TituloPagar->SQL().SetText(sql_titulo_pagar);
    // Must be stored before Open, because the BeforeOpen handler builds the criteria from it.
    m_pesquisa = pesquisaAtual();
    ParametrosTituloPagar(*Q_TituloPagar, empresaEscolhida(), 0, flag(CheckBox1), flag(CheckBox2), flag(CheckBox3), CheckBox4->isChecked() ? 1 : 0);
    contexto.empresaFiltro = empresaEscolhida();
    Q_TituloPagar->Open();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp()
{
    // Keeps the statement and the PagFor choice of the last search.
    const int retorno = Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).Value().toInt();
    // Passes the RETORNO_PAGFOR value read back from the query, not the state of CheckBox4, so a
    // "PagFor" box changed since the last search has no effect here. The other three boxes are
    // read as they stand now.
    ParametrosTituloPagar(*Q_TituloPagar, empresaEscolhida(), 0, flag(CheckBox1), flag(CheckBox2), flag(CheckBox3), retorno);
    contexto.empresaFiltro = empresaEscolhida();
    Q_TituloPagar->Open();
}

void TF_Titulo_Pagar::ComboBox1Change()
{
    // The operators depend on the search field, so the old list is dropped and the choice goes
    // back to the first operator of the new one.
    ComboBox2->clear();
    ComboBox2->addItems(OperadoresPesquisa(ComboBox1->currentIndex()));
    ComboBox2->setCurrentIndex(0);
}

void TF_Titulo_Pagar::B_NovoClick()
{
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // b_parcela is available for a new title and disabled by B_AlteraClick. Both set it each time,
    // because the same detail window serves the two actions.
    F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(true);
    F_Titulo_Pagar_Detalhe->NovoRegistro(*MainTable);
}

// Builds the text written to the audit log and also used to detect a change. With comLocal the
// title is named by its key and the collection place is added; without it the title is named by
// its number. A field that is not part of the text can change without B_AlteraClick writing an
// audit row.
QString TF_Titulo_Pagar::textoAuditoria(bool comLocal) const
{
    const auto texto = [this](const char *campo) { return Q_TituloPagar->FieldByName(QString::fromLatin1(campo)).AsString(); };
    const auto valor = [this](const char *campo) {
        return formats::FormatFloat(QStringLiteral("###,###,##0.00"), Q_TituloPagar->FieldByName(QString::fromLatin1(campo)).AsFloat());
    };
    QString log = (comLocal ? QStringLiteral("Chave: ") + texto("SEQUENCIAL_TITULO_PAGAR") : QStringLiteral("Número: ") + texto("NUMERO_TITULO")) +
                  QStringLiteral("; Emissao: ") + texto("DATA_EMISSAO") + QStringLiteral("; Vencimento: ") + texto("DATA_VENCIMENTO") +
                  QStringLiteral("; Valor: ") + valor("VALOR") + QStringLiteral("; Baixa: ") + texto("DATA_BAIXA") + QStringLiteral("; Valor Pago: ") +
                  valor("VALOR_PAGO");
    if (comLocal)
        log += QStringLiteral("; Local de cobrança: ") + texto("CODIGO_EMPRESA_LOCAL");
    return log;
}

void TF_Titulo_Pagar::B_AlteraClick()
{
    // A title with neither approval nor visto is open to change straight away. Otherwise
    // AlteraTituloAprovado decides for the title's company, and it is not called in the first
    // case.
    const bool semAprovacao = Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_APROVACAO")).AsInteger() == 0 &&
                              Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_VISTO")).AsInteger() == 0;
    if (semAprovacao || AlteraTituloAprovado(Q_TituloPagar->connection(), Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value())) {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
        // Taken before the detail window opens, since afterwards the query's row holds the new
        // values. The same text is compared after the edit and, if it differs, written as the old
        // state.
        Log_Korva = textoAuditoria(true);
        F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(false);
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*MainTable);
        // The title as it was is audited when the change reached its audited values.
        if (MainTable->Active() && !MainTable->IsEmpty() && textoAuditoria(true) != Log_Korva)
            Registra_Log_Korva(Log_Korva, QStringLiteral("Alteração"), QStringLiteral("F_Titulo_Pagar"));
    } else {
        // A title that may not be changed is still shown, but through ShowModal directly, without
        // AlteraRegistro and without audit.
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = false;
        F_Titulo_Pagar_Detalhe->ShowModal();
    }
    F_Titulo_Pagar_Detalhe->reabreTotal();
}

void TF_Titulo_Pagar::B_ExcluiClick()
{
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    Log_Korva = textoAuditoria(false);
    contexto.origemLista = v_origem;
    // Read before the deletion, because afterwards the query stands on another row or on none.
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // No result is taken from this call. Whether the title is gone is asked of the database: a
    // count of 0 for the key writes the audit row, while a cancelled or refused deletion still
    // counts 1 and writes nothing.
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(*MainTable);
    // A title deleted is audited as it was.
    if (!chave.isNull()
        && MainTable->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :S"),
                                          {{QStringLiteral("S"), chave}})
                   .toInt()
               == 0)
        Registra_Log_Korva(Log_Korva, QStringLiteral("Exclusão"), QStringLiteral("F_Titulo_Pagar"));
}

void TF_Titulo_Pagar::Registra_Log_Korva(QString &log, const QString &action, const QString &form)
{
    // The text is emptied only when the row was written. Otherwise it stays in the caller's
    // variable, where the next change or deletion overwrites it.
    if (globals::InsereLogAuditoria(log, action, form))
        log.clear();
}

void TF_Titulo_Pagar::B_ReciboClick(QObject *sender)
{
    dataset::Query &titulos = *Q_TituloPagar;
    if (!titulos.Active() || titulos.IsEmpty())
        return;
    const QList<int> ordem = linhasSelecionadas();
    const int atual = titulos.RecNo();
    // Grid rows count from 0 and RecNo from 1, so record 3 is row 2. The current record has to be
    // among the selected rows because the company, the number and the default date are taken from
    // it below.
    if (ordem.isEmpty() || !ordem.contains(atual - 1)) {
        core::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), core::mtInformation, core::mbOK);
        DBGrid1->setFocus();
        return;
    }
    // The chosen titles go to the scratch list, key 0; the current row stays the current one.
    LimpaClausulaIn(0);
    for (int linha : ordem) {
        titulos.SetRecNo(linha + 1);
        InsereClausulaIn(0, titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
    }
    // Has to come before the reads that follow; without it they would describe the last selected
    // title instead of the current one.
    titulos.SetRecNo(atual);
    const QVariant empresa = titulos.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const QString numero = titulos.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
    const LayoutRecibo layout = LayoutDoRecibo(LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")));
    if (!F_Titulo_Pagar_DataPagamento)
        F_Titulo_Pagar_DataPagamento = new TF_Titulo_Pagar_DataPagamento(this);
    TF_Titulo_Pagar_DataPagamento &prompt = *F_Titulo_Pagar_DataPagamento;
    // For layouts that ask for a date, the prompt opens with the title's last payment date. A
    // title with no such date stops here with a warning, and cancelling the prompt ends the action
    // without a report.
    if (LayoutPedeData(layout)) {
        const QDate ultima = UltimaDataPagamento(titulos.connection(), titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        if (!ultima.isValid()) {
            core::MessageDlg(QStringLiteral("Não existe Pagamento nesta data!"), core::mtWarning, core::mbOK);
            return;
        }
        prompt.SetDataPagamento(ultima);
        if (prompt.exec() != QDialog::Accepted)
            return;
    }
    // When this returns false the user has already been told why, so no second message is shown.
    if (!prompt.PreparaRecibo(titulos.connection(), layout, empresa, numero))
        return;
    reports::Report &relatorio = *prompt.Relatorio();
    if (sender == B_Recibo) {
        // A preview of its own, released afterwards (also when the report fails).
        std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(this);
        preview->Execute(&relatorio);
        return;
    }
    // Reached when the caller passes a sender other than B_Recibo. Cancelling the printer choice
    // leaves quietly, while a failed print is raised as an exception with the report's own text.
    QPrinter impressora;
    if (!reports::ChoosePrinter(impressora, this))
        return;
    QString erro;
    if (!relatorio.PrintTo(impressora, &erro))
        throw core::Exception(erro);
}

// The selection lists one index per cell, so one selected row comes back once for each of the 25
// columns; the set reduces these to one row number. A set has no order, so the numbers are sorted
// to follow the grid from top to bottom.
QList<int> TF_Titulo_Pagar::linhasSelecionadas() const
{
    QSet<int> linhas;
    if (DBGrid1->selectionModel())
        for (const QModelIndex &i : DBGrid1->selectionModel()->selectedIndexes())
            linhas.insert(i.row());
    QList<int> ordem(linhas.begin(), linhas.end());
    std::sort(ordem.begin(), ordem.end());
    return ordem;
}

void TF_Titulo_Pagar::b_solicitacaoClick()
{
    dataset::Query &titulos = *Q_TituloPagar;
    if (!titulos.Active() || titulos.IsEmpty())
        return;
    QPrinter impressora;
    if (!reports::ChoosePrinter(impressora, this))
        return;
    QVariantList chaves;
    // Reading the keys moves the query, so the record number is kept and restored before the
    // empty-selection check can leave the method.
    const int atual = titulos.RecNo();
    for (int linha : linhasSelecionadas()) {
        titulos.SetRecNo(linha + 1);
        chaves << titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    }
    titulos.SetRecNo(atual);
    if (chaves.isEmpty())
        return;
    PreparaSolicitacaoCheque(chaves);
    TF_Relatorio_Solicitacao_Cheque relatorio;
    // Uses the server's date, unlike the row colours, which follow the workstation's clock. If
    // there is nothing to prepare the method ends before printing and marking.
    if (!relatorio.Prepara(DataHoraServidor().date()))
        return;
    relatorio.F_Relatorio_DefaultBeforePrint();
    // A request that did not reach the printer is not recorded as made.
    QString erro;
    if (!relatorio.QuickRep->PrintTo(impressora, &erro))
        throw core::Exception(QStringLiteral("Não foi possível imprimir a solicitação de cheque: ") + erro);
    // Must stay after the print check: a failed print throws above and so never gets here.
    MarcaPedidoCheque(titulos.connection());
}

void TF_Titulo_Pagar::B_PrintClick()
{
    FiltrosListagem filtros;
    filtros.abertos = CheckBox1->isChecked();
    filtros.liquidados = CheckBox2->isChecked();
    filtros.vencidos = CheckBox3->isChecked();
    filtros.pagFor = CheckBox4->isChecked();
    filtros.empresa = Combo_Empresa->currentText();
    filtros.usuario = UsuarioAtual();
    // Frees the listing of the previous print before the pointer is replaced; on the first print
    // the pointer is null and the delete does nothing.
    delete ppRelatorio;
    ppRelatorio = new TRB_ListagemTituloPagar(Q_TituloPagar, filtros, this);
    Q_TituloPagar->DisableControls();
    // Turns the grid's updates back on when the method ends, also through an exception. The
    // preview is declared after it and is therefore destroyed first, while the grid is still held.
    struct Reativa
    {
        dataset::Query *q;
        ~Reativa() { q->EnableControls(); }
    } reativa{Q_TituloPagar};
    std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(this);
    preview->Execute(ppRelatorio->QuickRep);
}

bool TF_Titulo_Pagar::eventFilter(QObject *watched, QEvent *event)
{
    if (DBGrid1 && watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        DBGrid1->setColumnWidth(kColunaPagFor, kLarguraPagFor);
    // The event is passed on, so the release still does its normal work in the grid.
    return TF_EntryGrid2::eventFilter(watched, event);
}

// Draws a 12 by 12 picture with a transparent surround: an orange disc with clock hands while a
// return is pending, a green disc with a tick otherwise. The disc is inset by half a pixel so that
// its smoothed edge stays inside the image.
QImage ImagemPagFor(bool retornoPendente)
{
    QImage imagem(12, 12, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(retornoPendente ? QColor(230, 140, 0) : QColor(40, 150, 60));
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    p.setPen(QPen(Qt::white, 1.6));
    if (retornoPendente) { // a clock: waiting
        p.drawLine(QPointF(6, 2.5), QPointF(6, 6));
        p.drawLine(QPointF(6, 6), QPointF(8.5, 7.5));
    } else { // a tick
        p.drawLine(QPointF(3, 6), QPointF(5.2, 8.3));
        p.drawLine(QPointF(5.2, 8.3), QPointF(9, 3.8));
    }
    return imagem;
}

// Shows the window and waits in a local event loop until done emits closed. The loop starts only
// if the window is visible after show; if it had already closed by then, the signal would be over
// and the loop would have nothing to end it.
void TF_Titulo_Pagar::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TF_Titulo_Pagar::closed, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec();
    setWindowModality(Qt::NonModal);
}

void TF_Titulo_Pagar::done(int result)
{
    TF_EntryGrid2::done(result);
    // Sent after the base class has finished closing, so the code waiting in ShowModal goes on
    // with the window already done.
    Q_EMIT closed();
}

} // namespace korva::payables
