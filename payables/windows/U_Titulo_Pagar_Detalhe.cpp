/*
 * Builds and runs the detail window of one payable title. FormCreate makes the tabs, queries,
 * look-ups and exit handlers once; FormShow takes the list window's dataset as MainTable, opens
 * the tab queries for its current record and decides which controls are open. The edits are bound
 * to that shared dataset, and their exit handlers check the value, fill dependent columns and
 * mostly end in Calcula_Valor_Liquido. Cost lines and payment instructions have their own cached
 * queries keyed by SEQUENCIAL_TITULO_PAGAR, so the title is saved before a line is added. The
 * enabling rules are layered, with later steps of FormShow overriding earlier ones, and FormClose
 * reopens the controls for the next title.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Internal.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "payables/core/RateioCusto.h"
#include "payables/core/TituloAcademico.h"
#include "payables/core/TituloPagarPaineis.h"
#include "payables/core/TituloPagarValores.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::payables {

using namespace korva;
using core::MessageDlg;
using internal::colore;
using internal::habilita;

namespace {

// The keys are the letters stored in ORIGEM. FormCreate picks captions by the letters of m_letras,
// so a letter added there needs an entry here as well: QMap::value gives an empty caption for an
// unknown key, with no error.
const QMap<QChar, QString> &captionsOrigem()
{
    static const QMap<QChar, QString> map = {
        {QLatin1Char('M'), QStringLiteral("Notas de Entradas")}, {QLatin1Char('T'), QStringLiteral("Contratos")},
        {QLatin1Char('A'), QStringLiteral("Adiantamento")},      {QLatin1Char('D'), QStringLiteral("Outras Despesas")},
        {QLatin1Char('P'), QStringLiteral("Previsões")},         {QLatin1Char('C'), QStringLiteral("Acadêmico")},
        {QLatin1Char('O'), QStringLiteral("Conversão")},         {QLatin1Char('L'), QStringLiteral("Folha Pagamento")},
    };
    return map;
}

// Null reads as 0, so callers can multiply and compare without a null test. The price is that an
// empty column and a stored zero look the same; code that must tell them apart, such as
// AjustaFechamentoCambio, asks the field itself.
double numero(const dataset::DataSet &d, const char *campo)
{
    const dataset::Field &f = d.FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// A setting counts as on when it converts to exactly 1. One that is absent, null, or holds text
// that is not a number is off, because toInt then gives 0.
bool configuracaoUm(const char *chave)
{
    const QVariant v = LeConfiguracao(QString::fromLatin1(chave));
    return !v.isNull() && v.toInt() == 1;
}

// Null becomes an empty text and surrounding blanks are dropped, so that a padded setting still
// equals the literal it is compared with.
QString configuracaoTexto(const char *chave)
{
    const QVariant v = LeConfiguracao(QString::fromLatin1(chave));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// F3 in an edit runs its look-up.
class TeclaPesquisa : public QObject
{
public:
    // The filter makes itself a child of the edit, so Qt deletes it together with the edit. That
    // is why callers create it with new and keep no pointer.
    TeclaPesquisa(QObject *edit, std::function<void()> pesquisa) : QObject(edit), m_pesquisa(std::move(pesquisa)) { edit->installEventFilter(this); }
    // Returning true for F3 keeps the key from the edit itself; everything else passes on
    // untouched. The look-up runs through forms::guarded because an exception must not travel out
    // through Qt's event delivery.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type is tested first: the cast to QKeyEvent is valid only for a key event, and the
        // short circuit keeps it from being reached otherwise.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F3)
            return false;
        forms::guarded(m_pesquisa);
        return true;
    }

private:
    std::function<void()> m_pesquisa;
};

} // namespace

namespace internal {

// Changes the background and nothing else, so it has to be paired with the enabling of the same
// control. An open control gets the window colour at twice its brightness (a grey of 240 passes
// 255 and ends as white); a closed one gets the button colour. The pointer is used without a test,
// unlike in habilita.
void colore(QWidget *w, bool editavel)
{
    // Starting from the control's own palette keeps its other colours; only Base is replaced.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, editavel ? w->palette().color(QPalette::Window).lighter(200) : w->palette().color(QPalette::Button));
    w->setPalette(p);
}

// Null entries are skipped, so a list may name a control that was not created. Each call simply
// sets the state: when two rules touch the same control, the later call decides. Enabling a
// control inside a disabled parent shows no effect until the parent is enabled too.
void habilita(std::initializer_list<QWidget *> controles, bool sim)
{
    for (QWidget *w : controles)
        if (w)
            w->setEnabled(sim);
}

} // namespace internal

// Creation takes two steps: the constructor only keeps the source, and FormCreate then builds the
// controls and queries. Windows must be made through here, since the other methods use those
// controls without testing that they exist.
TF_Titulo_Pagar_Detalhe *TF_Titulo_Pagar_Detalhe::create(QWidget *owner, dataset::DataSource *titulo)
{
    auto *w = new TF_Titulo_Pagar_Detalhe(owner, titulo);
    w->FormCreate();
    return w;
}

// The source must be known before FormCreate, because edit() binds each control to it. It is
// borrowed: the destructor does not delete it.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget *owner, dataset::DataSource *titulo) : TF_DetailGrid2(owner), DS_TituloPagar(titulo)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
}

// The helper windows go first, while the queries and controls their work refers to still exist; Qt
// deletes children only after this body has run. The modality editor is deleted through
// editorModalidade alone, as F_Titulo_Pagar_Detalhe_Modalidade points to the same object.
TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    delete F_Titulo_Pagar_Detalhe_Custo;
    delete editorModalidade;
}

// Makes an edit bound to a column of the title, so what is typed goes to the shared dataset
// without a handler of its own. This is why most exit handlers read the column through titulo()
// and not the text of the control.
ui::DBEdit *TF_Titulo_Pagar_Detalhe::edit(QWidget *parent, const char *name, const char *field)
{
    auto *e = forms::control<ui::DBEdit>(parent, name, ui::ControlKind::None);
    e->SetDataSource(DS_TituloPagar);
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

// Runs once per window. The queries made here receive only their SQL; they are opened with a
// title's key during FormShow. The order of the sections matters in places: a layout made by
// grade() is used just afterwards, and the exits are attached once every edit exists.
void TF_Titulo_Pagar_Detalhe::FormCreate()
{
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    resize(900, 600);
    auto *client = new QVBoxLayout(Client);
    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ui::ControlKind::TPageControl);
    client->addWidget(PageControl1);

    // "Documento": the header and the values.
    auto *documento = tsDocumento = forms::control<QWidget>(PageControl1, "tsDocumento", ui::ControlKind::TTabSheet);
    PageControl1->addTab(documento, QStringLiteral("Documento"));
    // Two columns of captioned edits (the document on the left, its values on the right); a code with a look-up
    // has its button and the looked-up name beside it.
    // The tab is one form: the two columns span its first row, the observations, the origin and the exchange
    // closing follow, and the other parts of the window add their rows to it (the sales order, the day's
    // quotation of a foreign currency).
    auto *documentoLayout = new QFormLayout(documento);
    auto *lados = new QHBoxLayout;
    documentoLayout->addRow(lados);
    auto *esquerda = new QFormLayout;
    auto *direita = new QFormLayout;
    direita->setObjectName(QStringLiteral("formValores"));
    lados->addLayout(esquerda, 3);
    lados->addLayout(direita, 2);
    // This pointer is the current target of the two helpers below, which capture it by reference.
    // It is moved to the right column and then to the whole tab further down, so a row lands in
    // whichever layout the pointer names at the moment of the call.
    QFormLayout *form = esquerda;
    const auto linha = [&](const char *rotulo, QWidget *w) { form->addRow(QString::fromUtf8(rotulo), w); };
    // The code edits with their look-up button (F3) and the looked-up name beside them.
    QHash<QWidget *, QLabel *> legendas;
    // Makes one row with code edit, button and name. The button comes in by reference and is
    // assigned here, so the member is valid after the call. Without campoNome there is no name
    // edit, as for the contract and the enrolment, and the two name arguments are null. The
    // returned label is kept in legendas so that a row can be hidden as a whole.
    const auto pesquisa = [&](const char *rotulo, ui::DBEdit *e, QToolButton *&b, const char *nomeBotao, const char *nomeDescricao,
                              const char *campoNome) {
        b = forms::control<QToolButton>(documento, nomeBotao, ui::ControlKind::TSpeedButton);
        ui::DBEdit *nome = nullptr;
        if (campoNome) {
            nome = edit(documento, nomeDescricao, campoNome);
            // The name is filled by the exit handlers from the code, so it takes neither typing
            // nor focus; the Tab key goes past it.
            nome->SetReadOnly(true);
            nome->setFocusPolicy(Qt::NoFocus);
            forms::BloqueiaCampo(nome, 0);
        }
        e->setMaximumWidth(110);
        legendas.insert(e, forms::addLookupField(form, QString::fromUtf8(rotulo), e, b, nome));
    };
    pesquisa("Empresa", DBEdit20 = edit(documento, "DBEdit20", "CODIGO_EMPRESA"), b_Empresa, "b_Empresa", "txtRazaoSocialEmpresa", "RAZAO_SOCIAL_EMPRESA");
    pesquisa("Local de Cobrança", DBEdit13 = edit(documento, "DBEdit13", "CODIGO_EMPRESA_LOCAL"), B_Local, "B_Local", "txtRazaoSocialLocal", "RAZAO_SOCIAL_LOCAL");
    linha("Número", DBEdit1 = edit(documento, "DBEdit1", "NUMERO_TITULO"));
    pesquisa("Espécie", DBEdit15 = edit(documento, "DBEdit15", "CODIGO_ESPECIE"), B_Especie, "B_Especie", "txtDescricaoEspecie", "DESCRICAO_ESPECIE_TITULO");
    pesquisa("Fornecedor", DBEdit2 = edit(documento, "DBEdit2", "CODIGO_FORNECEDOR"), b_Fornecedor, "b_Fornecedor", "txtRazaoSocialFornecedor", "RAZAO_SOCIAL_FORNECEDOR");
    lblEmissao = forms::control<QLabel>(documento, "lblEmissao", ui::ControlKind::None);
    lblEmissao->setText(QStringLiteral("Emissão"));
    form->addRow(lblEmissao, DBDateEdit1 = edit(documento, "DBDateEdit1", "DATA_EMISSAO"));
    // The issue date starts closed. It is also absent from the list in reiniciaControles, so
    // closing the window does not open it; Habilita_Data_Emissao is asked about it at the end of
    // FormShow.
    DBDateEdit1->setEnabled(false);
    linha("Vencimento Original", DBDateEdit2 = edit(documento, "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL"));
    linha("Vencimento", DBDateEdit3 = edit(documento, "DBDateEdit3", "DATA_VENCIMENTO"));
    pesquisa("Moeda", DBEdit4 = edit(documento, "DBEdit4", "CODIGO_INDICE"), b_indice, "b_indice", "txtDescricaoIndice", "DESCRICAO_INDICE");
    pesquisa("Banco", DBEdit10 = edit(documento, "DBEdit10", "CODIGO_BANCO"), b_Banco, "b_Banco", "txtNomeBanco", "NOME_BANCO");
    linha("Nº Título Banco", DBEdit11 = edit(documento, "DBEdit11", "NUMERO_TITULO_BANCO"));
    pesquisa("Contrato", DBEdit18 = edit(documento, "DBEdit18", "ID_CONTRATO"), B_Contrato, "B_Contrato", nullptr, nullptr);
    pesquisa("Documento", dbdtDocumento = edit(documento, "dbdtDocumento", "DOCUMENTO"), b_Matricula, "b_Matricula", nullptr, nullptr);
    // From here on the rows go to the right column, the values of the title.
    form = direita;
    linha("Valor", DBEdit7 = edit(documento, "DBEdit7", "VALOR"));
    linha("Desconto", AdrockDBCalcEdit4 = edit(documento, "AdrockDBCalcEdit4", "DESCONTO"));
    DBComboBox1 = forms::control<ui::DBComboBox>(documento, "DBComboBox1", ui::ControlKind::None);
    DBComboBox1->SetDataSource(DS_TituloPagar);
    DBComboBox1->SetDataField(QStringLiteral("DESC_TIPO_DESCONTO"));
    DBComboBox1->SetItems({QStringLiteral("%"), QStringLiteral("$")});
    linha("Tipo Desconto", DBComboBox1);
    linha("Data Limite Desconto", DBDateEdit4 = edit(documento, "DBDateEdit4", "DATA_DESCONTO"));
    linha("Desconto Diário", DBEdit16 = edit(documento, "DBEdit16", "DESCONTO_DIARIO"));
    linha("Multa %", dbMultaPerc = edit(documento, "dbMultaPerc", "JUROS_MULTA"));
    linha("Multa", DBEdit8 = edit(documento, "DBEdit8", "MULTA"));
    linha("Juros %", dbMoraPerc = edit(documento, "dbMoraPerc", "JUROS_MORA"));
    linha("Mora Diária", DBEdit9 = edit(documento, "DBEdit9", "MORA_DIARIA"));
    linha("Valor Juros", DBEdit12 = edit(documento, "DBEdit12", "VALOR_JUROS"));
    linha("Despesas", DBEdit14 = edit(documento, "DBEdit14", "DESPESAS"));
    linha("Taxa Boleto", dbEdtTaxaBoleto = edit(documento, "dbEdtTaxaBoleto", "TAXA_BOLETO"));
    // The contract and the enrolment are hidden at design; their rows go with them.
    for (const auto &[oculto, botao] : {std::pair<QWidget *, QWidget *>{DBEdit18, B_Contrato}, {dbdtDocumento, b_Matricula}})
        for (QWidget *w : {oculto, botao, static_cast<QWidget *>(legendas.value(oculto))})
            w->setVisible(false);
    // From here on the rows span the full width of the tab, below the two columns.
    form = documentoLayout;
    edmObservacaoPagEletronico = forms::control<ui::DBMemo>(documento, "edmObservacaoPagEletronico", ui::ControlKind::None);
    edmObservacaoPagEletronico->SetDataSource(DS_TituloPagar);
    edmObservacaoPagEletronico->SetDataField(QStringLiteral("OBSERVACAO_PAGFOR"));
    edmObservacao = forms::control<ui::DBMemo>(documento, "edmObservacao", ui::ControlKind::None);
    edmObservacao->SetDataSource(DS_TituloPagar);
    edmObservacao->SetDataField(QStringLiteral("OBSERVACAO"));
    // The two observations side by side, so that a foreign title's exchange closing and quotation still fit
    // the screen below them.
    for (QWidget *memo : {static_cast<QWidget *>(edmObservacaoPagEletronico), static_cast<QWidget *>(edmObservacao)})
        memo->setMaximumHeight(64);
    forms::addFieldRow(form, {{QStringLiteral("Observação Pag. Eletrônico"), edmObservacaoPagEletronico, 1}, {QStringLiteral("Observação"), edmObservacao, 2}});

    // The origin: seven items, eight with the academic module (C before O and L).
    RG_Origem = forms::control<QGroupBox>(documento, "RG_Origem", ui::ControlKind::TDBRadioGroup, QStringLiteral("Origem"));
    RG_OrigemItens = new QButtonGroup(RG_Origem);
    auto *origens = new QHBoxLayout(RG_Origem);
    const QVariant academico = LeConfiguracao(QStringLiteral("UTILIZA_ACADEMICO"));
    // The position of a letter is also the id of its radio button, so id and letter must be
    // converted through m_letras and not through fixed numbers: "L" is button 7 with the academic
    // module and 6 without it.
    m_letras = !academico.isNull() && academico.toInt() == 1 ? QStringLiteral("MTADPCOL") : QStringLiteral("MTADPOL");
    for (int i = 0; i < m_letras.size(); ++i) {
        auto *b = new QRadioButton(captionsOrigem().value(m_letras[i]), RG_Origem);
        b->setObjectName(QStringLiteral("RG_Origem_") + m_letras[i]);
        RG_OrigemItens->addButton(b, i);
        origens->addWidget(b);
    }
    // Only this button is closed, not the group. Qt keeps an explicitly disabled child disabled
    // when its parent is enabled again, so reopening RG_Origem later does not open the advance
    // item by accident.
    RG_OrigemItens->button(m_letras.indexOf(QLatin1Char('A')))->setEnabled(AdiantamentoFornecedorDetalhe);
    linha("", RG_Origem);
    // The item the group had when the user went to it, for going back.
    connect(RG_OrigemItens, &QButtonGroup::idPressed, this, [this](int) { RG_OrigemEnter(); });
    // The press handled above comes before the button changes, the click after it; RG_OrigemClick
    // thus gets the new item while the earlier one has already been noted. A setChecked from code
    // emits no click and does not start this path.
    connect(RG_OrigemItens, &QButtonGroup::idClicked, this, [this](int id) { forms::guarded([this, id] { RG_OrigemClick(id); }); });

    // The exchange closing of a title in a foreign currency.
    pnlFechamentoCambio = forms::control<QGroupBox>(documento, "pnlFechamentoCambio", ui::ControlKind::None, QStringLiteral("Fechamento Câmbio"));
    auto *cambio = new QHBoxLayout(pnlFechamentoCambio);
    for (const auto &[legenda, nome, campo] : {std::tuple{"Data", "dbFechamentoCambioData", "DATA_FECHAMENTO_CAMBIO"},
                                               std::tuple{"Valor", "dbFechamentoCambioValor", "VALOR_FECHAMENTO_CAMBIO"}}) {
        ui::DBEdit *e = edit(pnlFechamentoCambio, nome, campo);
        cambio->addWidget(forms::captionFor(e, QString::fromLatin1(legenda)));
        cambio->addWidget(e, 1);
    }
    // Hidden until AjustaFechamentoCambio finds that the title's currency calls for it.
    pnlFechamentoCambio->setVisible(false);
    linha("", pnlFechamentoCambio);

    // "Distribuição Financeira".
    auto *rateio = tsDistribuicao = forms::control<QWidget>(PageControl1, "tsDistribuicao", ui::ControlKind::TTabSheet);
    PageControl1->addTab(rateio, QStringLiteral("Distribuição Financeira"));
    auto *rateioLayout = new QVBoxLayout(rateio);
    auto *botoes = new QHBoxLayout;
    b_Adiciona_Custo = forms::control<QToolButton>(rateio, "b_Adiciona_Custo", ui::ControlKind::TSpeedButton);
    b_Adiciona_Custo->setText(QStringLiteral("A&diciona"));
    b_Modifica_Custo = forms::control<QToolButton>(rateio, "b_Modifica_Custo", ui::ControlKind::TSpeedButton);
    b_Modifica_Custo->setText(QStringLiteral("M&odifica"));
    b_Exclui_Custo = forms::control<QToolButton>(rateio, "b_Exclui_Custo", ui::ControlKind::TSpeedButton);
    b_Exclui_Custo->setText(QStringLiteral("E&xclui"));
    b_parcela = forms::control<QToolButton>(rateio, "b_parcela", ui::ControlKind::TSpeedButton);
    b_parcela->setText(QStringLiteral("G&erar Parcelas"));
    b_parcela->setToolTip(QStringLiteral("Gera as parcelas do Título"));
    lblADistribuir = forms::control<QLabel>(rateio, "lblADistribuir", ui::ControlKind::None);
    for (QWidget *w : std::initializer_list<QWidget *>{b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo, b_parcela, lblADistribuir})
        botoes->addWidget(w);
    rateioLayout->addLayout(botoes);
    criaPainelTabelaRateio(rateio, rateioLayout);

    // The names of the allocation, cost object and history come with each row through left joins,
    // so a line without one of them still appears. They are display columns: the update statements
    // below write the table's own columns.
    Q_Custo_Titulo_Pagar = new dataset::Query(this);
    Q_Custo_Titulo_Pagar->setObjectName(QStringLiteral("Q_Custo_Titulo_Pagar"));
    Q_Custo_Titulo_Pagar->SQL().SetText(
        QStringLiteral("SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.VALOR, "
                       "C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO, E.DESCRICAO DESCRICAO_EMPENHO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO, "
                       "H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO "
                       "FROM KORVA_FIN.CUSTO_TITULO_PAGAR C "
                       "LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO "
                       "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO "
                       "LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO "
                       "WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR ORDER BY C.ID_CUSTO_TITULO_PAGAR"));
    UPD_Custo_Titulo_Pagar = new dataset::UpdateSQL(this);
    UPD_Custo_Titulo_Pagar->InsertSQL().SetText(
        QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, "
                       "VALOR, OBSERVACAO, ID_HISTORICO) VALUES (:ID_CUSTO_TITULO_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_EMPENHO, "
                       ":CODIGO_OBJETO_CUSTO, :VALOR, :OBSERVACAO, :ID_HISTORICO)"));
    // The title's key is left out of the SET list, so changing a line cannot move it to another
    // title. The row is found by the :OLD_ value, the key as it was read.
    UPD_Custo_Titulo_Pagar->ModifySQL().SetText(
        QStringLiteral("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, "
                       "VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"));
    UPD_Custo_Titulo_Pagar->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"));
    Q_Custo_Titulo_Pagar->SetUpdateObject(UPD_Custo_Titulo_Pagar);
    // With cached updates a posted line stays in memory until the updates are applied.
    Q_Custo_Titulo_Pagar->SetCachedUpdates(true);
    // A new line gets its key from the sequence and is tied to the title before the user sees it.
    // The proposed value is worked out from the title's value and a total fetched by connection
    // and key, not summed from the rows in the grid.
    Q_Custo_Titulo_Pagar->AfterInsert = [this](dataset::DataSet &linha) {
        const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
        linha.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).SetValue(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR")));
        linha.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(chave);
        linha.FieldByName(QStringLiteral("VALOR"))
            .SetValue(ValorInicialLinhaRateio(numero(titulo(), "VALOR"), TotalRateioArmazenado(Q_Custo_Titulo_Pagar->connection(), chave)));
    };
    // Runs before a line is accepted; a refusal has to come as an exception, which stops the post.
    // The lambda uses F_Titulo_Pagar_Detalhe_Custo, which is created further down in this method.
    // That is sound because the body runs when a line is posted, not here.
    Q_Custo_Titulo_Pagar->BeforePost = [this](dataset::DataSet &) {
        ContextoLinhaRateio contexto;
        contexto.unificado = plano_contas_unificado == 1;
        contexto.unificadoDialogo = F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado == 1;
        // Handed over as a callback, so VerificaLinhaRateio decides whether and at which point of
        // its checks the account is verified.
        contexto.verificaContaContabil = [this] {
            F_Titulo_Pagar_Detalhe_Custo->verifica_conta_contabil(Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
        };
        VerificaLinhaRateio(titulo(), *Q_Custo_Titulo_Pagar, contexto);
    };
    // The check receives the title and not the line: whether a line may go depends on the state of
    // the title.
    Q_Custo_Titulo_Pagar->BeforeDelete = [this](dataset::DataSet &) { VerificaExclusaoLinhaRateio(titulo()); };
    Q_Custo_Titulo_Pagar->AfterOpen = [](dataset::DataSet &d) { d.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("##,###,##0.00")); };
    DS_Custo_Titulo_Pagar = new dataset::DataSource(this);
    DS_Custo_Titulo_Pagar->SetDataSet(Q_Custo_Titulo_Pagar);

    // The join repeats the title's value on each cost line, and MAX takes it once: a title of 1000
    // with lines of 300 and 200 gives 500 distributed and 500 left. COALESCE makes a title without
    // lines give 1000 left and not null. For a title not yet stored, the aggregate still returns
    // one row, with nulls, which abreRateio handles.
    Q_Total_Custo = new dataset::Query(this);
    Q_Total_Custo->setObjectName(QStringLiteral("Q_Total_Custo"));
    Q_Total_Custo->SQL().SetText(QStringLiteral("SELECT /*PRG #4044*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, MAX(T.VALOR) - COALESCE(SUM(C.VALOR), 0) A_DISTRIBUIR "
                                                "FROM KORVA_FIN.TITULO_PAGAR T LEFT JOIN KORVA_FIN.CUSTO_TITULO_PAGAR C "
                                                "ON C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR WHERE T.SEQUENCIAL_TITULO_PAGAR = :K"));
    DS_Total_Custo = new dataset::DataSource(this);
    DS_Total_Custo->SetDataSet(Q_Total_Custo);
    Q_Total = new dataset::Query(this);
    Q_Total->setObjectName(QStringLiteral("Q_Total"));
    Q_Total->SQL().SetText(SQLTotalAdiantamento());

    DBGridCusto = forms::control<ui::DBGrid>(rateio, "DBGridCusto", ui::ControlKind::None);
    DBGridCusto->SetDataSource(DS_Custo_Titulo_Pagar);
    DBGridCusto->SetReadOnly(true);
    forms::setGridColumns(DBGridCusto, {{QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Empenho"), 80},
                                        {QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Descrição"), 220},
                                        {QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"), 90},
                                        {QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Descrição"), 220},
                                        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, forms::FormatMoney}});
    rateioLayout->addWidget(DBGridCusto);

    // "Modalidade Pagamento": the rows and the add button (the editor is another window's).
    tsModalidade = forms::control<QWidget>(PageControl1, "tsModalidade", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsModalidade, QStringLiteral("Modalidade Pagamento"));
    {
        auto *linha = new QHBoxLayout;
        SpeedButton1 = forms::control<QToolButton>(tsModalidade, "SpeedButton1", ui::ControlKind::TSpeedButton);
        SpeedButton1->setText(QStringLiteral("Ad&iciona"));
        SpeedButton2 = forms::control<QToolButton>(tsModalidade, "SpeedButton2", ui::ControlKind::TSpeedButton);
        SpeedButton2->setText(QStringLiteral("&Modifica"));
        SpeedButton3 = forms::control<QToolButton>(tsModalidade, "SpeedButton3", ui::ControlKind::TSpeedButton);
        SpeedButton3->setText(QStringLiteral("Excl&ui"));
        lblValorCarteira = forms::control<QLabel>(tsModalidade, "lblValorCarteira", ui::ControlKind::None);
        for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton1, SpeedButton2, SpeedButton3,
                                                           new QLabel(QStringLiteral("Valor Carteira"), tsModalidade), lblValorCarteira})
            linha->addWidget(w);
        (new QVBoxLayout(tsModalidade))->addLayout(linha);
    }
    Q_Titulo_Modalidade = grade(tsModalidade, "Q_Titulo_Modalidade", SQLTituloModalidade());
    Upd_Titulo_Modalidade = new dataset::UpdateSQL(this);
    Upd_Titulo_Modalidade->InsertSQL().SetText(SQLInsereModalidade());
    Upd_Titulo_Modalidade->ModifySQL().SetText(SQLAlteraModalidade());
    Upd_Titulo_Modalidade->DeleteSQL().SetText(SQLExcluiModalidade());
    Q_Titulo_Modalidade->SetUpdateObject(Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade->SetCachedUpdates(true);
    // Source and grid must be fetched here, under the name grade() gave the grid; after the
    // renaming below, that name finds nothing.
    DS_Titulo_Modalidade = findChild<ui::DBGrid *>(QStringLiteral("DBGrid_Q_Titulo_Modalidade"))->DataSource();
    DBGrid3 = findChild<ui::DBGrid *>(QStringLiteral("DBGrid_Q_Titulo_Modalidade"));
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    forms::setGridColumns(DBGrid3, {{QStringLiteral("CODIGO_BANCO_MODALIDADE"), QStringLiteral("Banco"), 55},
                                    {QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("Modalidade"), 75},
                                    {QStringLiteral("DESCRICAO_MODALIDADE"), QStringLiteral("Descrição"), 230},
                                    {QStringLiteral("VALOR"), QStringLiteral("Valor"), 95, forms::FormatMoney},
                                    {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("Banco Fornecedor"), 125},
                                    {QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("Agencia Fornecedor"), 135},
                                    {QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("Dígito"), 45},
                                    {QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("CC Fornecedor"), 100},
                                    {QStringLiteral("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("Dígito"), 45}});
    Q_Titulo_Modalidade->AfterOpen = [this](dataset::DataSet &) { Q_Titulo_ModalidadeAfterOpen(); };
    // The supplier is read from the title when a row is inserted, so the new instruction follows
    // the supplier chosen at that moment.
    Q_Titulo_Modalidade->AfterInsert = [this](dataset::DataSet &) {
        Q_Titulo_ModalidadeAfterInsert(*Q_Titulo_Modalidade, titulo(), titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    };
    // The editor pointer is read when a row is posted. At this point of FormCreate the editor does
    // not exist yet.
    Q_Titulo_Modalidade->BeforePost = [this](dataset::DataSet &) {
        Q_Titulo_ModalidadeBeforePost(*Q_Titulo_Modalidade, titulo(), F_Titulo_Pagar_Detalhe_Modalidade);
    };
    Q_Total_Modalidade = new dataset::Query(this);
    Q_Total_Modalidade->setObjectName(QStringLiteral("Q_Total_Modalidade"));
    Q_Total_Modalidade->SQL().SetText(SQLTotalModalidade());
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton3Click(); }); });
    // A double click is a second way to the modify button and obeys the same state: while the
    // button is disabled it does nothing.
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] {
        if (SpeedButton2->isEnabled())
            forms::guarded([this] { SpeedButton2Click(); });
    });

    // "Nota Entrada" ("Compensação" for an advance, with the titles it paid below).
    tsNotaEntrada = forms::control<QWidget>(PageControl1, "tsNotaEntrada", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsNotaEntrada, QStringLiteral("Nota Entrada"));
    Q_NotaEntrada = grade(tsNotaEntrada, "Q_NotaEntrada", SQLNotaEntradaTitulo());
    Q_NotaEntrada->AfterOpen = [](dataset::DataSet &d) {
        for (const char *campo : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
            d.FieldByName(QString::fromLatin1(campo)).SetDisplayFormat(QStringLiteral(",0.00"));
    };
    gbTipoBaixa = forms::control<QGroupBox>(tsNotaEntrada, "gbTipoBaixa", ui::ControlKind::None, QStringLiteral("Tipo Baixa"));
    // The tab has a layout only because grade() has just made one for it. Moving this line above
    // that call would leave layout() null.
    tsNotaEntrada->layout()->addWidget(gbTipoBaixa);
    // grade() adds a layout when there is none; the group gets its own here, and the grid of
    // settled titles is then placed in it.
    new QVBoxLayout(gbTipoBaixa);
    Q_TipoBaixa = grade(gbTipoBaixa, "Q_TipoBaixa", SQLTipoBaixa());

    tsHistoricoCancelamentoPagFor = forms::control<QWidget>(PageControl1, "tsHistoricoCancelamentoPagFor", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsHistoricoCancelamentoPagFor, QStringLiteral("Histórico Cancelamento PagFor"));
    Q_HistoricoCancelamentoPagFor = grade(tsHistoricoCancelamentoPagFor, "Q_HistoricoCancelamentoPagFor", SQLHistoricoCancelamentoPagFor());
    tsConversao = forms::control<QWidget>(PageControl1, "tsConversao", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsConversao, QStringLiteral("Conversão"));
    Q_ConversaoOrigem = grade(tsConversao, "Q_ConversaoOrigem", SQLConversaoOrigem());
    Q_ConversaoDestino = grade(tsConversao, "Q_ConversaoDestino", SQLConversaoDestino());
    tsTitulosAdiantamento = forms::control<QWidget>(PageControl1, "tsTitulosAdiantamento", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsTitulosAdiantamento, QStringLiteral("Títulos de Adiantamento"));
    Q_TitulosAdiantamento = grade(tsTitulosAdiantamento, "Q_TitulosAdiantamento", SQLTitulosAdiantamento());
    tsHistoricoCancelamento = forms::control<QWidget>(PageControl1, "tsHistoricoCancelamento", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsHistoricoCancelamento, QStringLiteral("Hist. Cancelamento Baixa"));
    Q_HistoricoCancelamento = grade(tsHistoricoCancelamento, "Q_HistoricoCancelamento", SQLHistoricoCancelamento());
    tsHistoricoAprovacao = forms::control<QWidget>(PageControl1, "tsHistoricoAprovacao", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsHistoricoAprovacao, QStringLiteral("Histórico Aprovação"));
    Q_HistoricoAprovacao = grade(tsHistoricoAprovacao, "Q_HistoricoAprovacao", SQLHistoricoAprovacao());

    // The tabs' grids: captions, widths and money in pt-BR.
    const QString dinheiro = forms::FormatMoney;
    // The grids are found by the name grade() builds from the query's name. A name that matches
    // nothing is passed over without an error, and the grid then keeps its default columns.
    const auto colunas = [this](const char *grade, const QList<forms::ColumnSpec> &specs) {
        if (auto *g = findChild<ui::DBGrid *>(QString::fromLatin1(grade)))
            forms::setGridColumns(g, specs);
    };
    colunas("DBGrid_Q_NotaEntrada", {{QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota Entrada"), 90},
                                     {QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 60},
                                     {QStringLiteral("SERIE"), QStringLiteral("Série"), 45},
                                     {QStringLiteral("DATA_ENTRADA"), QStringLiteral("Entrada"), 80},
                                     {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 80},
                                     {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 160},
                                     {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 95, dinheiro},
                                     {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 95, dinheiro},
                                     {QStringLiteral("ADIANTAMENTO"), QStringLiteral("Adiantamento"), 95, dinheiro},
                                     {QStringLiteral("ORDEM_COMPRA"), QStringLiteral("Ordens de Compra"), 160}});
    colunas("DBGrid_Q_TipoBaixa", {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 110},
                                   {QStringLiteral("DATA_BAIXA"), QStringLiteral("Baixa"), 80},
                                   {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Fornecedor"), 250},
                                   {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 95, dinheiro}});
    colunas("DBGrid_Q_HistoricoCancelamentoPagFor", {{QStringLiteral("NUMERO_PAGAMENTO"), QStringLiteral("Pagamento"), 80},
                                                     {QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("Data Pagamento"), 100},
                                                     {QStringLiteral("MODALIDADE"), QStringLiteral("Modalidade"), 200},
                                                     {QStringLiteral("RETORNO"), QStringLiteral("Retorno"), 80},
                                                     {QStringLiteral("USUARIO_CANCELAMENTO"), QStringLiteral("Usuário"), 100},
                                                     {QStringLiteral("DATA_CANCELAMENTO"), QStringLiteral("Cancelamento"), 120},
                                                     {QStringLiteral("DATA_BAIXA"), QStringLiteral("Baixa"), 80}});
    for (const char *g : {"DBGrid_Q_ConversaoOrigem", "DBGrid_Q_ConversaoDestino"})
        colunas(g, {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 120},
                    {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 90},
                    {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, dinheiro}});
    colunas("DBGrid_Q_TitulosAdiantamento", {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 120},
                                             {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 90},
                                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, dinheiro},
                                             {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 100, dinheiro}});
    colunas("DBGrid_Q_HistoricoCancelamento", {{QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data"), 120},
                                               {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 120},
                                               {QStringLiteral("DATA_LIQUIDACAO"), QStringLiteral("Liquidação"), 90},
                                               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, dinheiro}});
    colunas("DBGrid_Q_HistoricoAprovacao", {{QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 120},
                                            {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 120},
                                            {QStringLiteral("DATA"), QStringLiteral("Data"), 130}});

    // The helper windows are made after the queries they will work on.
    F_Titulo_Pagar_Detalhe_Custo = TF_Titulo_Pagar_Detalhe_Custo::create(this);
    editorModalidade = TF_Titulo_Pagar_Detalhe_Modalidade::create(this);
    // Two pointers to one window: editorModalidade is used for deleting it, and this one by the
    // handlers, which test it for null.
    F_Titulo_Pagar_Detalhe_Modalidade = editorModalidade;

    // Connected after the tabs above were added, because the first addTab already emits
    // currentChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { forms::guarded([this] { PageControl1Change(); }); });

    // The look-ups: the buttons and F3 in their edits.
    const auto pesquisaPor = [this](QToolButton *b, ui::DBEdit *e, void (TF_Titulo_Pagar_Detalhe::*handler)()) {
        // The click needs forms::guarded around it here; F3 does not, since TeclaPesquisa adds it
        // by itself. Both run the same handler.
        connect(b, &QToolButton::clicked, this, [this, handler] { forms::guarded([this, handler] { (this->*handler)(); }); });
        new TeclaPesquisa(e, [this, handler] { (this->*handler)(); });
    };
    pesquisaPor(b_Empresa, DBEdit20, &TF_Titulo_Pagar_Detalhe::b_EmpresaClick);
    pesquisaPor(B_Local, DBEdit13, &TF_Titulo_Pagar_Detalhe::B_LocalClick);
    pesquisaPor(B_Especie, DBEdit15, &TF_Titulo_Pagar_Detalhe::B_EspecieClick);
    pesquisaPor(b_Fornecedor, DBEdit2, &TF_Titulo_Pagar_Detalhe::b_FornecedorClick);
    pesquisaPor(b_Banco, DBEdit10, &TF_Titulo_Pagar_Detalhe::b_BancoClick);
    pesquisaPor(b_indice, DBEdit4, &TF_Titulo_Pagar_Detalhe::b_indiceClick);
    pesquisaPor(B_Contrato, DBEdit18, &TF_Titulo_Pagar_Detalhe::B_ContratoClick);
    // The enrolment of an academic title: F3 only while its button is enabled.
    connect(b_Matricula, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_MatriculaClick(); }); });
    new TeclaPesquisa(dbdtDocumento, [this] {
        if (b_Matricula->isEnabled())
            b_MatriculaClick();
    });

    // Exits and buttons.
    const auto saida = [this](ui::DBEdit *e, void (TF_Titulo_Pagar_Detalhe::*handler)()) { e->OnExit = [this, handler](QObject *) { (this->*handler)(); }; };
    // OnExit holds one handler, so assigning again replaces the earlier one. An edit that needs
    // two actions on leaving must do both in a single handler.
    saida(DBEdit1, &TF_Titulo_Pagar_Detalhe::DBEdit1Exit);
    saida(DBEdit15, &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
    saida(DBEdit2, &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
    saida(DBEdit20, &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
    saida(DBEdit13, &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
    saida(DBDateEdit3, &TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit);
    saida(dbMultaPerc, &TF_Titulo_Pagar_Detalhe::dbMultaPercExit);
    saida(dbMoraPerc, &TF_Titulo_Pagar_Detalhe::dbMoraPercExit);
    saida(DBEdit12, &TF_Titulo_Pagar_Detalhe::DBEdit12Exit);
    saida(DBEdit16, &TF_Titulo_Pagar_Detalhe::DBEdit16Exit);
    saida(DBEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
    saida(DBEdit10, &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
    saida(DBEdit18, &TF_Titulo_Pagar_Detalhe::DBEdit18Exit);
    // Leaving the daily interest or the slip fee changes no other column, so only the net value is
    // calculated again.
    for (ui::DBEdit *e : {DBEdit9, dbEdtTaxaBoleto})
        e->OnExit = [this](QObject *) { Calcula_Valor_Liquido(); };
    saida(DBEdit7, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    // This edit was made in a loop and has no member of its own, so it is found by its object
    // name. It shares the exit of the title's value.
    if (auto *cambio = findChild<ui::DBEdit *>(QStringLiteral("dbFechamentoCambioValor")))
        saida(cambio, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    saida(AdrockDBCalcEdit4, &TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit);
    saida(DBEdit8, &TF_Titulo_Pagar_Detalhe::DBEdit8Exit);
    // The limit date shares the exit of the fine: both compare the discount date with the due date
    // and then recalculate.
    saida(DBDateEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit8Exit);
    DBComboBox1->OnExit = [this](QObject *) { DBComboBox1Exit(); };
    connect(b_Adiciona_Custo, &QToolButton::clicked, this, [this] { forms::guarded([this] { Adiciona1Click(); }); });
    connect(b_Modifica_Custo, &QToolButton::clicked, this, [this] { forms::guarded([this] { Modifica1Click(); }); });
    connect(b_Exclui_Custo, &QToolButton::clicked, this, [this] { forms::guarded([this] { Exclui1Click(); }); });
    connect(b_parcela, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_parcelaClick(); }); });
    // The other parts of the window come last, because they add to the layouts and tabs built
    // above.
    criaPaineis();
    criaHistoricoPagamento();
}

// TeclaPesquisa is local to this source; this method lets the class's other sources give an edit
// the same F3 key. The filter belongs to the edit afterwards.
void TF_Titulo_Pagar_Detalhe::instalaTeclaPesquisa(QObject *edit, std::function<void()> pesquisa)
{
    new TeclaPesquisa(edit, std::move(pesquisa));
}

// Every access to the record goes through here, so working without a title gives a readable error
// and not a null pointer. Handlers that may run with no title, as on an exit or a close, test
// MainTable or editando() first.
dataset::Query &TF_Titulo_Pagar_Detalhe::titulo() const
{
    if (!MainTable)
        throw core::Exception(QStringLiteral("Nenhum título em edição."));
    return *MainTable;
}

// The usual gate before writing a column. It is false without a title, so callers need no separate
// null test.
bool TF_Titulo_Pagar_Detalhe::editando() const
{
    return MainTable && (MainTable->State() == dataset::dsEdit || MainTable->State() == dataset::dsInsert);
}

// Makes query, source and read-only grid together and leaves the query closed. The grid is named
// after the query: "Q_NotaEntrada" gives "DBGrid_Q_NotaEntrada", the name FormCreate searches for
// when setting the columns. The window owns the query and the source, the tab owns the grid.
dataset::Query *TF_Titulo_Pagar_Detalhe::grade(QWidget *aba, const char *nome, const QString &sql)
{
    auto *q = new dataset::Query(this);
    q->setObjectName(QString::fromLatin1(nome));
    q->SQL().SetText(sql);
    auto *fonte = new dataset::DataSource(this);
    fonte->SetDataSet(q);
    // The joined name is a temporary, which lives until the end of this statement; the pointer
    // must not be kept beyond it.
    auto *g = forms::control<ui::DBGrid>(aba, QByteArray("DBGrid_").append(nome).constData(), ui::ControlKind::None);
    g->SetDataSource(fonte);
    g->SetReadOnly(true);
    // A layout is added only to a tab without one, so a second grid on the same tab goes below the
    // first, as with the two conversion grids.
    if (!aba->layout())
        new QVBoxLayout(aba);
    aba->layout()->addWidget(g);
    return q;
}

// Closing comes first, so that the query is run again with the new value and the rows of the
// earlier title do not remain.
void TF_Titulo_Pagar_Detalhe::reabre(dataset::Query *q, const char *parametro, const QVariant &valor)
{
    q->Close();
    q->ParamByName(QString::fromLatin1(parametro)).SetValue(valor);
    // This query has a second parameter besides the key. It is set here so that callers can treat
    // it like the others.
    if (q == Q_HistoricoCancelamentoPagFor)
        q->ParamByName(QStringLiteral("inicio")).SetValue(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    q->Open();
}

// The tab is hidden in place: it stays in the page control and the positions of the others do not
// move. A widget that is not a page gives -1 and is ignored.
void TF_Titulo_Pagar_Detalhe::mostraAba(QWidget *aba, bool visivel)
{
    const int i = PageControl1->indexOf(aba);
    if (i >= 0)
        PageControl1->setTabVisible(i, visivel);
}

// A widget that is no page of the control counts as not visible.
bool TF_Titulo_Pagar_Detalhe::abaVisivel(QWidget *aba) const
{
    const int i = PageControl1->indexOf(aba);
    return i >= 0 && PageControl1->isTabVisible(i);
}

// The tab queries, read again for the title at every showing.
void TF_Titulo_Pagar_Detalhe::reabreAbas()
{
    // One key serves all the tabs. It is read again at each showing because the same window is
    // used for one title after another.
    const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    abreRateio();
    reabre(Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
    reabre(Q_Total_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
    reabre(Q_HistoricoCancelamentoPagFor, "sequencial_titulo_pagar", chave);
    // Without cancellations the tab is not shown at all.
    mostraAba(tsHistoricoCancelamentoPagFor, !Q_HistoricoCancelamentoPagFor->IsEmpty());
    reabre(Q_HistoricoAprovacao, "sequencial_titulo_pagar", chave);
    // Here the company's number of approvals decides, not the rows found: with a single approval
    // the tab stays hidden even if the query returned something.
    mostraAba(tsHistoricoAprovacao, QtdeAprovacaoFinanceira(titulo().connection(), titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()) > 1);
    reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", chave);
    reabre(Q_TipoBaixa, "CHAVE", chave);
    reabrePaineis();
}

// The company edit under the replication switch: fixed while the data is replicated from elsewhere.
void TF_Titulo_Pagar_Detalhe::replicacao()
{
    // In FormShow a new title opens the company again after this rule, so the lock holds for
    // titles already stored.
    const bool livre = !configuracaoUm("UTILIZA_REPLICACAO_DADOS");
    DBEdit20->setEnabled(livre);
    b_Empresa->setEnabled(livre);
    DBEdit20->SetReadOnly(!livre);
}

// The enabling by the record's mode and its approval.
void TF_Titulo_Pagar_Detalhe::habilitaPorModo()
{
    // Three outcomes follow. A title being inserted is opened and nothing else is asked; with
    // approval switched off the controls keep the state they had; otherwise the approval state
    // decides between opening and locking.
    const QString origem = titulo().FieldByName(QStringLiteral("ORIGEM")).AsString();
    const bool notaVisivel = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    if (titulo().State() == dataset::dsInsert) {
        habilita({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor}, true);
        mostraAba(tsNotaEntrada, notaVisivel);
        return;
    }
    // Without approval control nothing is touched, neither the edits nor the invoice tab. This
    // relies on reiniciaControles having reopened the controls when the previous title was closed.
    if (!configuracaoUm("APROVACAO_PAGAMENTO"))
        return;
    const QString situacao = titulo().FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
    // "A" and "V" lead to the locking below; any other state, an empty one included, leaves the
    // title open for changes.
    if (situacao != QLatin1String("A") && situacao != QLatin1String("V")) {
        habilita({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor, AdrockDBCalcEdit4,
                  DBComboBox1, DBDateEdit4},
                 true);
        colore(DBComboBox1, true);
        mostraAba(tsNotaEntrada, notaVisivel);
        replicacao();
        return;
    }
    // What was approved stays; a forecast ("P") keeps its species, number, due dates, currency and value open.
    habilita({DBEdit13, B_Local, DBEdit15, B_Especie, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor,
              AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
             false);
    colore(DBComboBox1, false);
    // The number stays open after approval, as do the two observations.
    DBEdit1->setEnabled(true);
    edmObservacao->SetReadOnly(false);
    edmObservacaoPagEletronico->SetReadOnly(false);
    const bool previsao = origem == QLatin1String("P");
    // The forecast is reopened after the general lock. Put before it, these controls would be
    // closed again.
    if (previsao)
        habilita({DBEdit15, B_Especie, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7}, true);
    mostraAba(tsNotaEntrada, !previsao);
    replicacao();
    // An empty answer means that nothing was decided for the user, and buttons and flag then keep
    // their values. The flag is stored because AtivaDesativaControle, which FormShow calls
    // afterwards, sets the same buttons from it when the title is locked.
    if (const std::optional<bool> altera = UsuarioAlteraDistribuicao(titulo().connection())) {
        habilita({b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo}, *altera);
        altera_distribuicao = *altera;
    }
}

// The numbered steps depend on their order, since many of them set the same controls. A new rule
// has to be placed after the steps it should override and before those that should override it.
void TF_Titulo_Pagar_Detalhe::FormShow()
{
    // With the list window as parent, the table is taken from it at each showing. With any other
    // parent, MainTable must have been set before, or titulo() throws.
    auto *lista = qobject_cast<TF_Titulo_Pagar *>(parent());
    if (lista)
        MainTable = lista->Q_TituloPagar;
    dataset::Query &t = titulo();
    const auto texto = [&t](const char *campo) { return t.FieldByName(QString::fromLatin1(campo)).AsString(); };
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // 1-2: the advance figures; the invoice tab is the compensation of an advance.
    reabreTotal();
    // Read before step 9 fills in a missing origin. The result is the same either way, because an
    // empty origin becomes "M" and not "A".
    const bool adiantamento = texto("ORIGEM") == QLatin1String("A");
    PageControl1->setTabText(PageControl1->indexOf(tsNotaEntrada), adiantamento ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
    gbTipoBaixa->setVisible(adiantamento);
    p_Total->setVisible(adiantamento);
    // 4
    const bool metodoC = configuracaoTexto("CALCULO_FATURAMENTO") == QLatin1String("METODO_C");
    if (metodoC)
        lblEmissao->setText(QStringLiteral("Movimento"));
    // 5
    FirstTabField = RG_Origem->isEnabled() ? static_cast<QWidget *>(RG_Origem) : DBEdit13->isEnabled() ? DBEdit13 : DBEdit20->isEnabled() ? DBEdit20 : DBEdit15;
    // FirstTabField had to be chosen before the base class shows the window. It is the first open
    // control among origin, collection place and company; the species is the fallback and is taken
    // without a test.
    TF_DetailGrid2::FormShow();
    // 6
    const QVariant unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO"));
    // Null counts as 0, separate charts. The value goes to the check of each cost line and decides
    // the grid heading and the rate-table panel further down.
    plano_contas_unificado = unificado.isNull() ? 0 : unificado.toInt();
    PageControl1->setCurrentWidget(tsDocumento);
    // The other amounts take over the format of the title's value. FindField is used because a
    // column may be absent from the dataset, and such a column is skipped.
    const QString formato = t.FieldByName(QStringLiteral("VALOR")).DisplayFormat();
    for (const char *campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"})
        if (dataset::Field *f = t.FindField(QString::fromLatin1(campo)))
            f->SetDisplayFormat(formato);
    // 7: the payment history with its currency panels.
    mostraHistoricoPagamento();
    // 8
    reabreAbas();
    // 9
    if (editando() && texto("ORIGEM").isEmpty())
        t.FieldByName(QStringLiteral("ORIGEM")).SetValue(QStringLiteral("M"));
    // "A" is found at position 2 and checks button 2. An empty text is found at position 0, so a
    // title opened only to look at, with no origin, shows the first item without anything being
    // written.
    const int item = m_letras.indexOf(texto("ORIGEM"));
    if (item >= 0 && RG_OrigemItens->button(item))
        RG_OrigemItens->button(item)->setChecked(true);
    // 10
    if (PedidoChequeEfetuado(t.connection(), chave))
        MessageDlg(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"), core::mtInformation, core::mbOK);
    // 11-12
    habilitaPorModo();
    // FormClose starts the list's search again when this is 1; it is cleared so that instalments
    // made for an earlier title do not cause that.
    gerou_parcela = 0;
    // 13: a new instalment without a due date supplied by the invoice starts without one.
    if (flag == QLatin1String("Adiciona")) {
        if (InsereDataVencimentoTitulo.isEmpty() && editando()) {
            t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).Clear();
            t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
        }
        // The two exits are called to check the default companies and fill in their names. Each
        // has its own guard, so that a refusal of one neither skips the other nor ends the
        // showing.
        forms::guarded([this] { DBEdit13Exit(); });
        forms::guarded([this] { DBEdit20Exit(); });
        if (DBDateEdit2->isEnabled())
            DBDateEdit2->setFocus();
    }
    // 14
    AtivaDesativaControle();
    // 15: titles integrated from outside keep their collection place and supplier open.
    if (metodoC) {
        const db::ResultSet integrado = t.connection().query(
            QStringLiteral("SELECT /*PRG #4044*/ NUMERO_RECNO_DATAFLEX, DATA_INTEGRACAO, SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo"),
            db::Params{{QStringLiteral("sequencial_titulo"), chave}});
        // A title not stored yet returns no row and is treated as not coming from outside.
        const bool deFora = !integrado.isEmpty() && !integrado.value(0, 0).isNull();
        if (deFora)
            habilita({DBEdit13, B_Local, DBEdit2, b_Fornecedor}, true);
        if (editando()) {
            // For a title in edit the collection place opens under any one of three conditions;
            // for one being inserted, and not from outside, it is closed here. When the origin is
            // "M", DefineLocalCobranca below has the last word on the same two controls.
            bool local = deFora;
            if (!deFora && t.State() == dataset::dsEdit) {
                const QDateTime original = t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDateTime();
                // Counts the days from the server's date to the original due date. With today the
                // 10th, a due date on the 12th gives 2 and opens the place; the 11th gives 1 and
                // does not. A missing date counts as 0.
                const qint64 dias = original.isValid() ? DataHoraServidor().date().daysTo(original.date()) : 0;
                local = dias > 1 || (lista && lista->titulo) || texto("SITUACAO_APROVACAO") == QLatin1String("N");
            }
            habilita({DBEdit13, B_Local}, local);
        }
    }
    // 16: a title with payments keeps its currency.
    if (DBEdit4->isEnabled()) {
        // The step is entered only while the currency is still open, so it can close it but does
        // not reopen what an earlier step closed.
        const bool pago = PossuiPagamentos(t.connection(), chave);
        habilita({DBEdit4, b_indice}, !pago);
        colore(DBEdit4, !pago);
    }
    // 17-18
    if (t.State() == dataset::dsInsert) {
        // A new title needs its company even where the replication switch closed that edit, so
        // both the enabling and the read-only state are undone.
        habilita({DBEdit20, b_Empresa}, true);
        DBEdit20->SetReadOnly(false);
    }
    DefineLocalCobranca();
    // 19
    for (int i = 0; i < DBGridCusto->ColumnCount(); ++i)
        if (DBGridCusto->Columns(i).FieldName == QLatin1String("CODIGO_EMPENHO"))
            DBGridCusto->Columns(i).Title = plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    // The rate table belongs to the unified chart of accounts and is hidden without it.
    pnlTabelaRateio->setVisible(plano_contas_unificado == 1);
    // 20: the origin value shown.
    RG_OrigemChange();
    // 21: a payroll title is fixed.
    if (texto("ORIGEM") == QLatin1String("L"))
        habilita({DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit14,
                  DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento, b_Empresa, B_Local, B_Especie, b_Fornecedor, b_Banco, b_indice, B_Contrato,
                  b_Matricula, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBDateEdit4, edmObservacao, DBComboBox1, AdrockDBCalcEdit4, RG_Origem},
                 false);
    // 22
    AjustaFechamentoCambio();
    // 23: an advance keeps its origin and supplier.
    if (adiantamento)
        habilita({RG_Origem, DBEdit2, b_Fornecedor, b_parcela}, false);
    // 24: the invoice of the title is closed (or the title is one of its tax lines).
    const bool tributacao = !t.FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).IsNull();
    // Either condition is enough for the lock; inside it, the invoice being closed or open decides
    // how much is given back.
    if (v_nota_entrada_fechado || tributacao) {
        // The payment instructions' add button keeps what the opening of the rows decided.
        const bool adicionaModalidade = SpeedButton1->isEnabled();
        // Everything within Client is closed first and the exceptions are opened afterwards. In
        // the other order this call would close them again.
        HabilitaControles(Client, false);
        SpeedButton1->setEnabled(adicionaModalidade);
        // The stored instructions stay open to be changed; deleting one is left to the tax line of an open invoice.
        habilita({b_Modifica_Custo, SpeedButton2}, true);
        habilita({b_Adiciona_Custo, b_Exclui_Custo, b_parcela, SpeedButton3}, false);
        // Here the invoice is still open and the title is one of its tax lines: notes, occurrences
        // and the removal of instructions remain possible.
        if (!v_nota_entrada_fechado) {
            edmObservacao->SetReadOnly(false);
            edmObservacaoPagEletronico->SetReadOnly(false);
            habilita({SpeedButton3, tsOcorrencias, b_add_ocorrencia, b_del_ocorrencia}, true);
        }
    }
    // 25
    habilita_origem_previsao();
    // 26-27
    const QVariant conversao = ConversaoDoTitulo(t.connection(), chave);
    reabre(Q_ConversaoOrigem, "SEQUENCIAL_CONVERSAO", conversao);
    reabre(Q_ConversaoDestino, "SEQUENCIAL_CONVERSAO", conversao);
    // The target titles alone decide whether the tab is shown; rows on the origin side do not
    // bring it up.
    mostraAba(tsConversao, !Q_ConversaoDestino->IsEmpty());
    reabre(Q_TitulosAdiantamento, "CHAVE", chave);
    mostraAba(tsTitulosAdiantamento, !Q_TitulosAdiantamento->IsEmpty());
    // 28: a contract title is not followed by a new one.
    if (texto("ORIGEM") == QLatin1String("T")) {
        forms::setSpeedButtonVisible(B_Novo, false);
        B_Novo->setEnabled(false);
        Novo1->setVisible(false);
        Novo1->setEnabled(false);
        Novo1->setShortcut(QKeySequence());
    }
    // 29: an entry-invoice title keeps the invoice's company and supplier.
    if (texto("ORIGEM") == QLatin1String("M"))
        habilita({DBEdit20, b_Empresa, DBEdit2, b_Fornecedor}, false);
    // 30-31
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit20, DBEdit15, DBEdit1, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit2, DBEdit4})
        colore(w, w->isEnabled());
    // Skipped for a title locked by step 24, so that the issue date does not become open again
    // after the general lock.
    if (!v_nota_entrada_fechado && !tributacao)
        Habilita_Data_Emissao();
    reabre(Q_HistoricoCancelamento, "sequencial_titulo", chave);
    Exibe_Ordem_Venda();
}

// Applies the window's open or locked mode on top of what habilitaPorModo decided. Open mode
// enables the controls it lists, even some closed by the approval, such as the collection place;
// those it does not list, such as species and value, keep the earlier decision. Locked mode closes
// the values and leaves the main document fields to a permission.
void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle()
{
    const QList<QWidget *> valores{DBEdit4, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10, DBEdit11, DBEdit14, dbEdtTaxaBoleto};
    if (AtivaOuDesativa) {
        replicacao();
        // The cost buttons are opened here whatever altera_distribuicao says; the click handlers
        // still ask Verifica_Permissao_Distribuicao before doing anything.
        habilita({DBEdit13, B_Local, b_parcela, b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo, DBEdit1, b_indice, b_Banco, b_Matricula}, true);
        Adiciona1->setEnabled(true);
        Modifica1->setEnabled(true);
        Exclui1->setEnabled(true);
        for (QWidget *w : valores)
            w->setEnabled(true);
        edmObservacao->SetReadOnly(false);
        edmObservacaoPagEletronico->SetReadOnly(false);
        return;
    }
    habilita({DBEdit13, B_Local}, false);
    // Generating instalments remains possible on a locked title.
    b_parcela->setEnabled(true);
    // Uses the flag habilitaPorModo may have set, so that method has to run first.
    habilita({b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo}, altera_distribuicao);
    Novo1->setEnabled(false);
    Adiciona1->setEnabled(false);
    Modifica1->setEnabled(false);
    Exclui1->setEnabled(false);
    B_Novo->setEnabled(false);
    for (QWidget *w : valores)
        w->setEnabled(false);
    habilita({b_indice, b_Banco}, false);
    // The permission is asked for the title's company and then applied to all the document fields
    // at once.
    const bool alteraTitulo = AlteraTituloAprovado(titulo().connection(), titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    replicacao();
    habilita({DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit7, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4, DBEdit1, b_Matricula},
             alteraTitulo);
    colore(DBComboBox1, alteraTitulo);
    // The permission can close the issue date here but does not open it.
    if (!alteraTitulo)
        DBDateEdit1->setEnabled(false);
    edmObservacao->SetReadOnly(!alteraTitulo);
    // Unlike the general observation above, the one for electronic payment stays closed even with
    // the permission.
    edmObservacaoPagEletronico->SetReadOnly(true);
}

void TF_Titulo_Pagar_Detalhe::ShowModal()
{
    runModal();
}

// Company, issue date, origin and the electronic-payment observation are not in this list. Code
// that walks it has to treat those separately.
QList<QWidget *> TF_Titulo_Pagar_Detalhe::documentoEditaveis() const
{
    return {DBEdit13, B_Local, DBEdit1, DBEdit15, DBEdit2, DBDateEdit2, DBDateEdit3, DBDateEdit4, DBEdit7, AdrockDBCalcEdit4, DBComboBox1,
            DBEdit16, DBEdit8, dbMultaPerc, DBEdit9, dbMoraPerc, DBEdit12, DBEdit14, dbEdtTaxaBoleto, DBEdit11, DBEdit4, DBEdit10, edmObservacao};
}

// Does nothing while no title is open, so it may be called before the table is ready.
void TF_Titulo_Pagar_Detalhe::reabreTotal()
{
    if (!MainTable || !MainTable->Active())
        return;
    Q_Total->Close();
    Q_Total->ParamByName(QStringLiteral("Chave")).SetValue(titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    Q_Total->Open();
}

// Reads the lines and then their total again, so grid and label describe the same stored state.
// Every operation on the lines ends here. Both queries go to the database by key, so a title that
// is not stored shows no lines.
void TF_Titulo_Pagar_Detalhe::abreRateio()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(chave);
    Q_Custo_Titulo_Pagar->Open();
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName(QStringLiteral("K")).SetValue(chave);
    Q_Total_Custo->Open();
    // A stored title of 1000 with lines of 600 shows 400. Null means that the title has no row in
    // the database yet, and then its whole value, as held in the dataset, is still to be
    // distributed.
    const QVariant aDistribuir = Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).Value();
    lblADistribuir->setText(FormataValorRateio(aDistribuir.isNull() ? numero(titulo(), "VALOR") : aDistribuir.toDouble()));
}

// The two required fields are checked before the base class saves, and Abort ends the click
// without saving. The second message speaks of permission because DBEdit15Exit empties the species
// when the user may not use it.
void TF_Titulo_Pagar_Detalhe::B_GravaClick()
{
    if (titulo().FieldByName(QStringLiteral("NUMERO_TITULO")).AsString().isEmpty()) {
        MessageDlg(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"), core::mtError, core::mbOK);
        core::Abort();
    }
    if (titulo().FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString().isEmpty()) {
        MessageDlg(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), core::mtError, core::mbOK);
        core::Abort();
    }
    // Saving posts the record, so a title that is only being viewed is put in edit first.
    if (!editando())
        titulo().Edit();
    TF_DetailGrid2::B_GravaClick();
}

// Post closes the edit, ApplyUpdates sends the cached changes and CommitUpdates drops them from
// the cache, so the three must stay in this order. On success the title goes back to edit, and
// editando() is therefore still true after a save.
void TF_Titulo_Pagar_Detalhe::Gravar(dataset::Query &query)
{
    try {
        query.Post();
        query.ApplyUpdates();
        query.CommitUpdates();
        query.Edit();
    } catch (...) {
        // If Post worked and a later step failed, the record is no longer in edit; it is reopened
        // so the user can correct the values. If Post itself failed, the record is still in edit
        // or insert and is left as it is. The error goes on to the caller in both cases.
        if (query.State() != dataset::dsEdit && query.State() != dataset::dsInsert)
            query.Edit();
        throw;
    }
}

// The namespace has to be written out in the call: inside the class, the bare name would find this
// method and not the function that takes the title.
double TF_Titulo_Pagar_Detalhe::ValorLiquidoCalculado() const
{
    return payables::ValorLiquidoCalculado(titulo());
}

// Two sources are combined. The updated value comes from the database, which receives only key and
// date and therefore works on the title as stored; the net value is calculated from the dataset
// with the user's unsaved changes. Nothing happens outside edit, because both results are written
// to the record.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    if (!editando())
        return;
    const QVariant atualizado = titulo().connection().scalar(
        QStringLiteral("select /* PRG #4044 */ KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:sequencial_titulo_pagar, :HOJE) valor_atualizado FROM DUAL"),
        db::Params{{QStringLiteral("sequencial_titulo_pagar"), numero(titulo(), "SEQUENCIAL_TITULO_PAGAR")},
                   {QStringLiteral("HOJE"), DataHoraServidor().date().startOfDay()}});
    // Written before the net value, so the dataset already holds it when the title is read for the
    // next line.
    titulo().FieldByName(QStringLiteral("VALOR_ATUALIZADO")).SetValue(atualizado);
    titulo().FieldByName(QStringLiteral("VALOR_LIQUIDO")).SetValue(ValorLiquidoCalculado());
}

// A row in the view means the company is allowed. A null or non-numeric code is looked up as 0.
// The edit is optional; when given, it gets the focus before the exception leaves the method.
void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(const QVariant &empresa, QWidget *campo)
{
    const bool permitida = !titulo().connection()
                                .query(QStringLiteral("select * from korva.empresas_permitidas where codigo_empresa = :codigo_empresa"),
                                       db::Params{{QStringLiteral("codigo_empresa"), empresa.toDouble()}})
                                .isEmpty();
    if (permitida)
        return;
    if (campo)
        campo->setFocus();
    throw core::Exception(QStringLiteral("Empresa não permitida!"));
}

// Applies the collection place set up for the company and the database user, compared without
// regard to case. With such a row the place is locked; without one it is opened. If several rows
// come back, the first is used. Other origins than "M" are left alone.
void TF_Titulo_Pagar_Detalhe::DefineLocalCobranca()
{
    if (titulo().FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("M"))
        return;
    const db::ResultSet local = titulo().connection().query(
        QStringLiteral("SELECT /*PRG #4044*/ p.codigo_empresa_local, e.razao_social FROM korva_fin.parametro_local_cobranca p, korva_fis.empresa e "
                       "WHERE p.codigo_empresa_local = e.codigo_empresa AND p.codigo_empresa = :codigo_empresa AND upper(p.usuario) = upper(USER)"),
        db::Params{{QStringLiteral("codigo_empresa"), numero(titulo(), "CODIGO_EMPRESA")}});
    const bool fixo = !local.isEmpty();
    // The place is filled in for a new title or one that has none. A stored title with place 5
    // keeps 5 even when the set-up says 7, although the edit is locked for both.
    if (fixo && (titulo().State() == dataset::dsInsert || numero(titulo(), "CODIGO_EMPRESA_LOCAL") == 0)) {
        titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).SetValue(local.value(0, 0));
        titulo().FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL")).SetValue(local.value(0, 1));
    }
    DBEdit13->setEnabled(!fixo);
    B_Local->setEnabled(!fixo);
    colore(DBEdit13, !fixo);
}

// The company and the collection place: a permitted company, then its name beside the code.
void TF_Titulo_Pagar_Detalhe::saidaEmpresa(ui::DBEdit *campo, const char *codigo, const char *nome, bool defineLocal)
{
    // The order matters: the company must be permitted before the collection place is derived from
    // it, and the names are looked up last. An empty edit is left without complaint, and the name
    // beside it does not change.
    if (campo->text().isEmpty() || !editando())
        return;
    VerificaEmpresaPermitida(campo->text().toDouble(), campo);
    if (defineLocal)
        DefineLocalCobranca();
    titulo().FieldByName(QString::fromLatin1(nome))
        .SetValue(BuscaValorCampo(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"), QStringLiteral("CODIGO_EMPRESA"), QString(),
                                  titulo().FieldByName(QString::fromLatin1(codigo)).Value()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit()
{
    saidaEmpresa(DBEdit20, "CODIGO_EMPRESA", "RAZAO_SOCIAL_EMPRESA", true);
}

// The collection place does not start DefineLocalCobranca, since the place is what that method
// sets.
void TF_Titulo_Pagar_Detalhe::DBEdit13Exit()
{
    saidaEmpresa(DBEdit13, "CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_LOCAL", false);
}

// The number is written back only if normalising changed it. Merely passing through the edit then
// leaves the record unmodified, and closing asks no needless question.
void TF_Titulo_Pagar_Detalhe::DBEdit1Exit()
{
    if (!editando())
        return;
    const QString normalizado = NormalizaNumeroTitulo(DBEdit1->text());
    if (titulo().FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() != normalizado)
        titulo().FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(normalizado);
}

// The description doubles as the permission check: it is found only if the species is linked to
// the current user. An empty code finds nothing either, so it ends in the same refusal.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit()
{
    QVariant descricao;
    if (!DBEdit15->text().isEmpty() && editando())
        descricao = BuscaValorCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO E"), QStringLiteral("E.Descricao"), QStringLiteral("E.Codigo_Especie"),
                                    QStringLiteral("EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = "
                                                   "E.SEQUENCIAL_ESPECIE_TITULO AND UPPER(TRIM(U.USUARIO)) = :USUARIO)"),
                                    DBEdit15->text(), db::Params{{QStringLiteral("USUARIO"), UsuarioAtual().trimmed().toUpper()}});
    // A refusal clears the text as well as both columns, so that no forbidden code can be saved,
    // then returns to the edit and aborts what was under way.
    if (descricao.isNull() || descricao.toString().isEmpty()) {
        MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), core::mtInformation, core::mbOK);
        DBEdit15->clear();
        if (editando()) {
            titulo().FieldByName(QStringLiteral("CODIGO_ESPECIE")).Clear();
            titulo().FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).Clear();
        }
        DBEdit15->setFocus();
        core::Abort();
    }
    titulo().FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).SetValue(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit()
{
    if (DBEdit2->text().isEmpty() || !editando())
        return;
    // In the WHERE clause, situacao is the table's own column, since Oracle does not see select
    // aliases there. The function result with the same alias comes back as the fourth column and
    // is tested for "B" below. A supplier can thus pass the first test and still be refused as
    // blocked.
    const db::ResultSet f = titulo().connection().query(
        QStringLiteral("SELECT /*PRG #4044*/ codigo_fornecedor, razao_social, cgc, KORVA_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao, "
                       "tipo_pessoa, id_entidade FROM korva_mat.fornecedor WHERE codigo_fornecedor = :codigo_fornecedor and situacao = 'A' "),
        db::Params{{QStringLiteral("codigo_fornecedor"), numero(titulo(), "CODIGO_FORNECEDOR")}});
    // An unknown or inactive code gives no message: the empty name beside it is the sign, and the
    // code stays as typed.
    if (f.isEmpty()) {
        titulo().FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).Clear();
        return;
    }
    // The supplier's data is filled in before the two refusals below, so the user sees the name of
    // the one being refused.
    titulo().FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).SetValue(f.value(0, 1));
    titulo().FieldByName(QStringLiteral("CGC_FORNECEDOR")).SetValue(f.value(0, 2));
    titulo().FieldByName(QStringLiteral("TIPO_PESSOA_FORNECEDOR")).SetValue(f.value(0, 4));
    // A supplier without a linked entity skips this check.
    if (!f.value(0, 5).isNull() && EntidadeAtiva(f.value(0, 5).toDouble()) == 0) {
        MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), core::mtError, core::mbOK);
        core::Abort();
    }
    if (f.value(0, 3).toString() == QLatin1String("B")) {
        core::MessageBox(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"), QStringLiteral("Atenção"), core::MB_ICONWARNING);
        core::Abort();
    }
}

// A due date is required on leaving, even when the title is not in edit. The comparison with the
// discount date needs it, so the empty date is dealt with first.
void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit()
{
    if (!MainTable)
        return;
    if (titulo().FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull()) {
        MessageDlg(QStringLiteral("Atenção! Informe a data de vencimento! "), core::mtInformation, core::mbOK);
        DBDateEdit3->setFocus();
        core::Abort();
    }
    dataDescontoAposVencimento();
    Calcula_Valor_Liquido();
}

// A discount limit date later than the due date is refused: cleared and focused.
void TF_Titulo_Pagar_Detalhe::dataDescontoAposVencimento()
{
    // Only the calendar dates count, and equal ones pass: with the due date on the 15th, a limit
    // on the 15th is accepted and one on the 16th refused. If either date is missing there is
    // nothing to compare. No Abort follows, so the callers go on to recalculate with the date
    // cleared.
    const QDateTime desconto = titulo().FieldByName(QStringLiteral("DATA_DESCONTO")).AsDateTime();
    const QDateTime vencimento = titulo().FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime();
    if (!desconto.isValid() || !vencimento.isValid() || desconto.date() <= vencimento.date())
        return;
    MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"), core::mtInformation,
               core::mbOK);
    // On a title that is only being viewed the warning is shown but the column is left alone.
    if (editando())
        titulo().FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
    if (DBDateEdit4->isEnabled())
        DBDateEdit4->setFocus();
}

void TF_Titulo_Pagar_Detalhe::DBEdit8Exit()
{
    if (MainTable)
        dataDescontoAposVencimento();
    Calcula_Valor_Liquido();
}

// Discount and daily discount exclude each other: a discount clears the daily one and opens its date
// (and, from the discount value, its kind); no discount closes them and sends the user to the daily one.
void TF_Titulo_Pagar_Detalhe::ajustaDesconto(bool tipo, QWidget *foco)
{
    // Example: a discount of 50 typed over a daily discount of 2 sets the daily one to 0 and moves
    // on to the given control; a discount of 0 clears the limit date and moves to the daily
    // discount.
    if (!editando())
        return;
    const bool comDesconto = numero(titulo(), "DESCONTO") != 0;
    DBDateEdit4->setEnabled(comDesconto);
    // Only the exit of the discount value opens or closes the kind; leaving the kind itself must
    // not change the control the user is just coming from.
    if (tipo) {
        DBComboBox1->setEnabled(comDesconto);
        colore(DBDateEdit4, comDesconto);
        colore(DBComboBox1, comDesconto);
    }
    if (comDesconto) {
        foco->setFocus();
        // Written only when it holds something, so that an untouched title is not marked as
        // changed.
        if (numero(titulo(), "DESCONTO_DIARIO") != 0)
            titulo().FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(0);
    } else {
        titulo().FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
        DBEdit16->setFocus();
    }
    Calcula_Valor_Liquido();
}

// From the value the user is led to the kind, and from the kind to the limit date; the second
// argument is the next stop on that path.
void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit()
{
    ajustaDesconto(true, DBComboBox1);
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit()
{
    ajustaDesconto(false, DBDateEdit4);
}

// The percentage is turned into an amount: 2 on a value of 1000 gives a fine of 20. With a
// percentage of 0 a fine typed by hand is kept.
void TF_Titulo_Pagar_Detalhe::dbMultaPercExit()
{
    if (editando() && numero(titulo(), "JUROS_MULTA") > 0)
        titulo().FieldByName(QStringLiteral("MULTA")).SetValue(numero(titulo(), "VALOR") * numero(titulo(), "JUROS_MULTA") / 100.0);
    Calcula_Valor_Liquido();
}

// The percentage is per day: 0.1 on a value of 1000 gives 1 a day.
void TF_Titulo_Pagar_Detalhe::dbMoraPercExit()
{
    if (!editando())
        return;
    if (numero(titulo(), "JUROS_MORA") > 0)
        titulo().FieldByName(QStringLiteral("MORA_DIARIA")).SetValue(numero(titulo(), "VALOR") * numero(titulo(), "JUROS_MORA") / 100.0);
    // Daily interest and a fixed interest value exclude each other, and the one entered last
    // stays. Here the daily amount wins; in DBEdit12Exit the fixed value does.
    if (numero(titulo(), "MORA_DIARIA") != 0 && numero(titulo(), "VALOR_JUROS") != 0)
        titulo().FieldByName(QStringLiteral("VALOR_JUROS")).SetValue(0);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit()
{
    if (!editando())
        return;
    if (numero(titulo(), "VALOR_JUROS") != 0 && numero(titulo(), "MORA_DIARIA") != 0) {
        titulo().FieldByName(QStringLiteral("MORA_DIARIA")).SetValue(0);
        // The percentage goes too. If it stayed, the next exit from its edit would calculate the
        // daily interest anew and wipe out the fixed value.
        titulo().FieldByName(QStringLiteral("JUROS_MORA")).SetValue(0);
    }
    Calcula_Valor_Liquido();
}

// The counterpart of ajustaDesconto: a daily discount removes the plain one together with its
// limit date, which has no meaning without it.
void TF_Titulo_Pagar_Detalhe::DBEdit16Exit()
{
    if (!editando())
        return;
    if (numero(titulo(), "DESCONTO_DIARIO") > 0 && numero(titulo(), "DESCONTO") > 0) {
        titulo().FieldByName(QStringLiteral("DESCONTO")).SetValue(0);
        titulo().FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
    }
    Calcula_Valor_Liquido();
}

// An empty currency brings a warning and the focus back, but no Abort: formats, panels and net
// value are still brought up to date.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit()
{
    if (!editando())
        return;
    if (DBEdit4->text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Moeda Inválida"), core::mtWarning, core::mbOK);
        DBEdit4->setFocus();
    } else {
        titulo().FieldByName(QStringLiteral("DESCRICAO_INDICE"))
            .SetValue(BuscaValorCampo(QStringLiteral("KORVA_FIN.INDICE"), QStringLiteral("Descricao"), QStringLiteral("CODIGO_INDICE"), QString(),
                                      titulo().FieldByName(QStringLiteral("CODIGO_INDICE")).Value()));
    }
    // The amounts take the format of the title's value again, as they did when the window was
    // shown.
    const QString formato = titulo().FieldByName(QStringLiteral("VALOR")).DisplayFormat();
    for (const char *campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        titulo().FieldByName(QString::fromLatin1(campo)).SetDisplayFormat(formato);
    // The currency's "Cotação Dia", the exchange closing and the history's currency panels follow it.
    AjustaFechamentoCambio();
    montaPaineisHistorico();
    Calcula_Valor_Liquido();
}

// The callback lets the shared check withdraw the mark that instalments were generated, which
// FormClose would otherwise act on.
void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    payables::Verifica_Rateio(titulo(), AtivaOuDesativa, [this] { gerou_parcela = 0; });
}

// The permission is asked before anything is saved. The call returns nothing, so a refusal has to
// arrive as an exception, which skips the rest.
void TF_Titulo_Pagar_Detalhe::Adiciona1Click()
{
    Verifica_Permissao_Distribuicao(titulo(), OperacaoRateio::Adicionar);
    // The lines always refer to a stored title: it is saved first.
    if (editando())
        Gravar(titulo());
    F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(*Q_Custo_Titulo_Pagar);
    abreRateio();
}

// The title is not saved first as it is for a new line: an existing line already refers to a
// stored title.
void TF_Titulo_Pagar_Detalhe::Modifica1Click()
{
    Verifica_Permissao_Distribuicao(titulo(), OperacaoRateio::Alterar);
    if (Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(*Q_Custo_Titulo_Pagar);
    abreRateio();
}

void TF_Titulo_Pagar_Detalhe::Exclui1Click()
{
    Verifica_Permissao_Distribuicao(titulo(), OperacaoRateio::Excluir);
    if (Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(*Q_Custo_Titulo_Pagar);
    abreRateio();
    // The total has just been read again by abreRateio, so it reflects the deletion: if lines of
    // 700 remain on a title of 1000, 300 and 1000 are passed on. An empty text means there is
    // nothing to warn about.
    const QString falta = AvisoFaltaDistribuir(Q_Total_Custo->IsEmpty() ? QVariant() : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).Value(),
                                               numero(titulo(), "VALOR"));
    if (!falta.isEmpty())
        MessageDlg(falta, core::mtWarning, core::mbOK);
}

// The query may still be closed, and a closed query counts as having no lines.
bool TF_Titulo_Pagar_Detalhe::possuiRateio() const
{
    return Q_Custo_Titulo_Pagar->Active() && !Q_Custo_Titulo_Pagar->IsEmpty();
}

// A closed or hidden edit cannot take the focus. The edit also counts as not visible while another
// tab is in front, and then nothing happens.
void TF_Titulo_Pagar_Detalhe::focaDataDesconto()
{
    if (DBDateEdit4->isEnabled() && DBDateEdit4->isVisible())
        DBDateEdit4->setFocus();
}

void TF_Titulo_Pagar_Detalhe::focaEspecie()
{
    if (DBEdit15->isEnabled() && DBEdit15->isVisible())
        DBEdit15->setFocus();
}

// State and colour change together, so that a locked date also looks locked.
void TF_Titulo_Pagar_Detalhe::bloqueiaDataEmissao()
{
    DBDateEdit1->setEnabled(false);
    colore(DBDateEdit1, false);
}

// Saving the title through the callback can set off events that lead back here, so a flag turns a
// nested call into a no-op. The lines are read again only when the function reports true.
void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    if (m_gerandoCusto || !MainTable)
        return;
    m_gerandoCusto = true;
    struct Fim
    {
        // A reference to the member, so the flag is cleared on every way out, exceptions included.
        // Left set, it would block all later calls.
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_gerandoCusto};
    const QDate vencimento = titulo().FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date();
    if (payables::GeraCustoTituloPagar(titulo(), possuiRateio(), vencimento, [this] { Gravar(titulo()); }))
        abreRateio();
}

void TF_Titulo_Pagar_Detalhe::bloqueiaEmpresa()
{
    DBEdit20->setEnabled(false);
    colore(DBEdit20, false);
    b_Empresa->setEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::mostraOrdemVenda(const QString &descricao)
{
    lblOrdemVenda->setText(descricao);
}

// Two kinds of change count: those posted to the cache but not yet applied, and those still in the
// open record.
bool TF_Titulo_Pagar_Detalhe::alterado() const
{
    return MainTable && ((MainTable->CachedUpdates() && MainTable->UpdatesPending()) || DadosAlterados(MainTable));
}

void TF_Titulo_Pagar_Detalhe::closeEvent(QCloseEvent *event)
{
    // Starts as false, so an exception or Abort inside FormClose leaves the window open with its
    // data.
    bool fecha = false;
    core::Guarded([&] { fecha = FormClose(); });
    if (fecha)
        event->accept();
    else
        event->ignore();
}

// Returns whether the window may close. The steps run in this order because the due-term check
// must see the title as the answer about saving left it. A failed save leaves through an exception
// and keeps the window open.
bool TF_Titulo_Pagar_Detalhe::FormClose()
{
    // 1: the question about unsaved changes.
    if (MainTable && !NO_Update && alterado()) {
        switch (MessageDlg(textGravar(), core::mtConfirmation, core::mbYes | core::mbNo | core::mbCancel)) {
        case core::mrYes:
            Grava();
            break;
        case core::mrNo:
            Cancela();
            nao_gravou = true;
            break;
        // Cancel, or closing the question itself, keeps the window open with nothing changed.
        default:
            return false;
        }
    }
    // 2: after instalments were generated the list's search starts again; then the minimum due term.
    if (AtivaOuDesativa && MainTable) {
        if (gerou_parcela == 1)
            if (auto *lista = qobject_cast<TF_Titulo_Pagar *>(parent())) {
                // The list is closed and prepared anew and its filters go back to their first
                // values before the search, since the search has to find them already reset.
                lista->Q_TituloPagar->Close();
                PreparaTituloPagar(*lista->Q_TituloPagar, 0);
                lista->Combo_Empresa->setCurrentIndex(0);
                lista->CheckBox1->setChecked(true);
                lista->CheckBox2->setChecked(false);
                lista->CheckBox3->setChecked(false);
                lista->ComboBox1->setCurrentIndex(0);
                lista->ComboBox2->setCurrentIndex(0);
                lista->Word_Search->clear();
                lista->B_PesquisaClick();
            }
        if (MainTable->Active()) {
            // alterado() is asked again here, because saving or cancelling above may have changed
            // the answer.
            const QString recusa = VerificaPrazoVencimento(*MainTable, alterado());
            if (!recusa.isEmpty()) {
                MessageDlg(recusa, core::mtInformation, core::mbOK);
                PageControl1->setCurrentWidget(tsDocumento);
                if (DBDateEdit2->isEnabled())
                    DBDateEdit2->setFocus();
                // Leaves before the controls are reset, so the locks of this title stay in force
                // while the user corrects the date.
                return false;
            }
        }
    }
    // 3: the next showing starts from the design state.
    reiniciaControles();
    // Gravar puts the title back in edit after saving, so even a close right after a save finds an
    // open edit to end here.
    if (editando())
        MainTable->Cancel();
    return true;
}

// Undoes the locks of the title just shown, because several rules of the next showing only close
// controls or return without touching them. The issue date is left out on purpose of this list's
// effect: it stays as it was.
void TF_Titulo_Pagar_Detalhe::reiniciaControles()
{
    habilita({DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit14,
              DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento, b_Empresa, B_Local, B_Especie, b_Fornecedor, b_Banco, b_indice, B_Contrato,
              b_Matricula, DBDateEdit2, DBDateEdit3, DBDateEdit4, edmObservacao, edmObservacaoPagEletronico, DBComboBox1, AdrockDBCalcEdit4, RG_Origem},
             true);
    for (ui::DBEdit *e : {DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit20, DBEdit4, DBEdit7})
        e->SetReadOnly(false);
    edmObservacao->SetReadOnly(false);
    edmObservacaoPagEletronico->SetReadOnly(false);
}

// A look-up: the edit takes the focus, a chosen value goes into the column and the edit's exit runs.
QVariant TF_Titulo_Pagar_Detalhe::escolhe(const DefinicaoPesquisa &definicao)
{
    // When this hook is set it replaces the dialogs, and its answer is treated like a choice made
    // by the user.
    if (abrePesquisa)
        return abrePesquisa(definicao);
    if (definicao.dialogo == DefinicaoPesquisa::Global5) {
        TF_PesquisaGlobal5 dialogo(this);
        return dialogo.Open(definicao.sql, definicao.resultado, definicao.colunaPadrao, definicao.operador, definicao.palavra ? pgWordSearch : pgSingle);
    }
    if (definicao.dialogo == DefinicaoPesquisa::Global2) {
        TF_PesquisaGlobal2 dialogo(this);
        return dialogo.Open(definicao.sql, definicao.resultado, definicao.colunaPadrao, definicao.operador, definicao.palavra ? pgWordSearch : pgSingle);
    }
    // The plain dialog serves every definition that asks for neither of the two above. It is
    // filled through its members and not through arguments of Open.
    TF_PesquisaGlobal dialogo(this);
    dialogo.Query->SQL().SetText(definicao.sql);
    dialogo.ResultField = definicao.resultado;
    dialogo.WordSearch = definicao.palavra;
    return dialogo.Open();
}

// The common path of the code look-ups: focus, choice, column, exit. The exit handler then checks
// the chosen code and fills in its name just as for a typed one.
void TF_Titulo_Pagar_Detalhe::pesquisa(QWidget *campo, const DefinicaoPesquisa &definicao, const char *coluna, void (TF_Titulo_Pagar_Detalhe::*saida)())
{
    if (campo->isEnabled() && campo->isVisible())
        campo->setFocus();
    const QVariant escolhido = escolhe(definicao);
    // Null means that nothing was chosen, and the column keeps its value.
    if (escolhido.isNull() || !MainTable)
        return;
    // The dialog may be opened on a title that is only being viewed; the choice is then dropped.
    if (!editando())
        return;
    titulo().FieldByName(QString::fromLatin1(coluna)).SetValue(escolhido);
    // Called by hand because setting the column does not make the focus leave the edit. A look-up
    // without a follow-up passes null.
    if (saida)
        (this->*saida)();
}

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick()
{
    pesquisa(DBEdit20, PesquisaEmpresa(), "CODIGO_EMPRESA", &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
}

// The same company search as above, with the result going to the collection place.
void TF_Titulo_Pagar_Detalhe::B_LocalClick()
{
    pesquisa(DBEdit13, PesquisaEmpresa(), "CODIGO_EMPRESA_LOCAL", &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick()
{
    pesquisa(DBEdit15, PesquisaEspecie(), "CODIGO_ESPECIE", &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick()
{
    pesquisa(DBEdit2, PesquisaFornecedor(), "CODIGO_FORNECEDOR", &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick()
{
    pesquisa(DBEdit10, PesquisaBanco(), "CODIGO_BANCO", &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick()
{
    pesquisa(DBEdit4, PesquisaIndice(), "CODIGO_INDICE", &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
}

// The search receives the title's supplier. No exit is passed, so the check that contract and
// supplier match runs when the user leaves the edit.
void TF_Titulo_Pagar_Detalhe::B_ContratoClick()
{
    pesquisa(DBEdit18, PesquisaContrato(titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()), "ID_CONTRATO", nullptr);
}

// Does not go through pesquisa(), because the chosen number has to be turned into text first:
// 12345.0 is stored as "12345", without a decimal part.
void TF_Titulo_Pagar_Detalhe::b_MatriculaClick()
{
    if (dbdtDocumento->isEnabled() && dbdtDocumento->isVisible())
        dbdtDocumento->setFocus();
    const QVariant escolhida = escolhe(PesquisaMatricula(titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()));
    // The document holds the enrolment as text.
    if (!escolhida.isNull() && editando())
        titulo().FieldByName(QStringLiteral("DOCUMENTO")).SetValue(QString::number(qlonglong(escolhida.toDouble())));
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit()
{
    if (DBEdit10->text().isEmpty() || !editando())
        return;
    titulo().FieldByName(QStringLiteral("NOME_BANCO"))
        .SetValue(BuscaValorCampo(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("Nome"), QStringLiteral("Codigo_Banco"), QString(),
                                  titulo().FieldByName(QStringLiteral("CODIGO_BANCO")).Value()));
}

// Concerns contract titles that carry a contract. The pair of contract and supplier is checked on
// leaving, since either one may have been changed after the look-up.
void TF_Titulo_Pagar_Detalhe::DBEdit18Exit()
{
    if (titulo().FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("T") || DBEdit18->text().isEmpty())
        return;
    if (ContratoDoFornecedor(titulo().connection(), titulo().FieldByName(QStringLiteral("ID_CONTRATO")).Value(),
                             titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()))
        return;
    MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), core::mtWarning, core::mbOK);
    DBEdit18->setFocus();
    core::Abort();
}

// Both conditions are needed: with a closed invoice, the instructions become read-only once the
// title also has a settlement date.
bool TF_Titulo_Pagar_Detalhe::modalidadesSomenteLeitura() const
{
    return v_nota_entrada_fechado && MainTable && MainTable->Active() && !titulo().FieldByName(QStringLiteral("DATA_BAIXA")).IsNull();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click()
{
    // The state of the button is tested here too, so the method does nothing while adding is
    // closed, however it was called.
    if (!SpeedButton1->isEnabled() || !F_Titulo_Pagar_Detalhe_Modalidade)
        return;
    // The rows refer to a stored title: it is saved first.
    if (editando()) {
        // The title is saved and then opened again, so the user can go on editing after the
        // instruction is entered.
        Grava();
        titulo().Edit();
    }
    F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(*Q_Titulo_Modalidade);
    // With a closed invoice the title itself must not change, so it is not put in edit.
    if (!v_nota_entrada_fechado && !editando())
        titulo().Edit();
    const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // Rows and total are read again together; with one of them left out, grid and sum could
    // disagree.
    reabre(Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
    reabre(Q_Total_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
}

void TF_Titulo_Pagar_Detalhe::AjustaFechamentoCambio()
{
    // The currency is taken from the column, so a newly chosen one has to be written before this
    // is called. When the panel is shown, the values in it are left as they are.
    const bool mostra = MostraFechamentoCambio(titulo().connection(), titulo().FieldByName(QStringLiteral("CODIGO_INDICE")).Value());
    pnlFechamentoCambio->setVisible(mostra);
    if (mostra)
        return;
    // A national title keeps no exchange closing. Only one it still has is cleared, and only while the
    // title may be changed: a title opened to look is not put in edit, and an empty closing is not
    // written again (either would make the close ask about changes nobody made).
    dataset::Field &data = titulo().FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO"));
    dataset::Field &valor = titulo().FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"));
    // A value of 0 counts as no closing, which is what the end of this method writes; a second
    // call therefore finds nothing to do.
    if (data.IsNull() && (valor.IsNull() || valor.AsFloat() == 0))
        return;
    if (!editando()) {
        if (!AtivaOuDesativa || NO_Update)
            return;
        titulo().Edit();
    }
    data.Clear();
    valor.SetValue(0);
}

// Loads a tab when the user turns to it. Changes made before the window is visible are ignored,
// because FormShow reads the tab queries itself. Turning to the distribution may create the cost
// lines, which is why that branch goes through GeraCustoTituloPagar and not through a plain
// reopening.
void TF_Titulo_Pagar_Detalhe::PageControl1Change()
{
    if (!MainTable || !MainTable->Active() || !isVisible())
        return;
    QWidget *aba = PageControl1->currentWidget();
    if (aba == tsModalidade)
        reabre(Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR", titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    else if (aba == tsDistribuicao)
        GeraCustoTituloPagar();
    else if (aba == tsHistoricoPagamento) {
        montaPaineisHistorico();
        // Nothing left open: no quotation of today applies.
        dataset::Field &aberto = titulo().FieldByName(QStringLiteral("VALOR_ABERTO"));
        // An open value of null is not taken for zero, and the quotation then stays. With an open
        // value of 0 and a quotation of 5.2, the quotation becomes 0; one already empty or 0 is
        // not written again, so that looking at the tab does not change the title.
        dataset::Field &cotacao = titulo().FieldByName(QStringLiteral("COTACAO_HOJE"));
        if (editando() && !aberto.IsNull() && aberto.AsFloat() == 0 && !(cotacao.IsNull() || cotacao.AsFloat() == 0))
            cotacao.SetValue(0);
    }
}

} // namespace korva::payables
