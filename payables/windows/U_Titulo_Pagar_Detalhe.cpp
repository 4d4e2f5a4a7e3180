#include "payables/windows/U_Titulo_Pagar_Detalhe.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "payables/core/RateioCusto.h"
#include "payables/core/TituloPagarValores.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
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
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::payables {

using namespace korva;
using core::MessageDlg;

namespace {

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

double numero(const dataset::DataSet &d, const char *campo)
{
    const dataset::Field &f = d.FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? 0.0 : f.AsFloat();
}

void colore(QWidget *w, bool editavel)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, editavel ? w->palette().color(QPalette::Window).lighter(200) : w->palette().color(QPalette::Button));
    w->setPalette(p);
}

} // namespace

TF_Titulo_Pagar_Detalhe *TF_Titulo_Pagar_Detalhe::create(QWidget *owner, dataset::DataSource *titulo)
{
    auto *w = new TF_Titulo_Pagar_Detalhe(owner, titulo);
    w->FormCreate();
    return w;
}

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget *owner, dataset::DataSource *titulo) : TF_DetailGrid2(owner), DS_TituloPagar(titulo)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    delete F_Titulo_Pagar_Detalhe_Custo;
}

ui::DBEdit *TF_Titulo_Pagar_Detalhe::edit(QWidget *parent, const char *name, const char *field)
{
    auto *e = forms::control<ui::DBEdit>(parent, name, ui::ControlKind::None);
    e->SetDataSource(DS_TituloPagar);
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

void TF_Titulo_Pagar_Detalhe::FormCreate()
{
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    resize(900, 600);
    auto *client = new QVBoxLayout(Client);
    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ui::ControlKind::TPageControl);
    client->addWidget(PageControl1);

    // "Documento": the header and the values.
    auto *documento = forms::control<QWidget>(PageControl1, "tsDocumento", ui::ControlKind::TTabSheet);
    PageControl1->addTab(documento, QStringLiteral("Documento"));
    auto *form = new QFormLayout(documento);
    const auto linha = [&](const char *rotulo, QWidget *w) { form->addRow(QString::fromUtf8(rotulo), w); };
    linha("Empresa", DBEdit20 = edit(documento, "DBEdit20", "CODIGO_EMPRESA"));
    b_Empresa = forms::control<QToolButton>(documento, "b_Empresa", ui::ControlKind::TSpeedButton);
    linha("Local de Cobrança", DBEdit13 = edit(documento, "DBEdit13", "CODIGO_EMPRESA_LOCAL"));
    B_Local = forms::control<QToolButton>(documento, "B_Local", ui::ControlKind::TSpeedButton);
    linha("Número", DBEdit1 = edit(documento, "DBEdit1", "NUMERO_TITULO"));
    linha("Espécie", DBEdit15 = edit(documento, "DBEdit15", "CODIGO_ESPECIE"));
    linha("Fornecedor", DBEdit2 = edit(documento, "DBEdit2", "CODIGO_FORNECEDOR"));
    linha("Emissão", DBDateEdit1 = edit(documento, "DBDateEdit1", "DATA_EMISSAO"));
    DBDateEdit1->setEnabled(false);
    linha("Vencimento Original", DBDateEdit2 = edit(documento, "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL"));
    linha("Vencimento", DBDateEdit3 = edit(documento, "DBDateEdit3", "DATA_VENCIMENTO"));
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
    linha("Nº Título Banco", DBEdit11 = edit(documento, "DBEdit11", "NUMERO_TITULO_BANCO"));
    linha("Moeda", DBEdit4 = edit(documento, "DBEdit4", "CODIGO_INDICE"));
    linha("Banco", DBEdit10 = edit(documento, "DBEdit10", "CODIGO_BANCO"));
    edmObservacao = forms::control<ui::DBMemo>(documento, "edmObservacao", ui::ControlKind::None);
    edmObservacao->SetDataSource(DS_TituloPagar);
    edmObservacao->SetDataField(QStringLiteral("OBSERVACAO"));
    linha("Observação", edmObservacao);
    lblOrdemVenda = forms::control<QLabel>(documento, "lblOrdemVenda", ui::ControlKind::None);
    linha("Ordem Venda", lblOrdemVenda);

    // The origin: seven items, eight with the academic module (C before O and L).
    RG_Origem = forms::control<QGroupBox>(documento, "RG_Origem", ui::ControlKind::TDBRadioGroup, QStringLiteral("Origem"));
    RG_OrigemItens = new QButtonGroup(RG_Origem);
    auto *origens = new QHBoxLayout(RG_Origem);
    const QVariant academico = LeConfiguracao(QStringLiteral("UTILIZA_ACADEMICO"));
    m_letras = !academico.isNull() && academico.toInt() == 1 ? QStringLiteral("MTADPCOL") : QStringLiteral("MTADPOL");
    for (int i = 0; i < m_letras.size(); ++i) {
        auto *b = new QRadioButton(captionsOrigem().value(m_letras[i]), RG_Origem);
        b->setObjectName(QStringLiteral("RG_Origem_") + m_letras[i]);
        RG_OrigemItens->addButton(b, i);
        origens->addWidget(b);
    }
    RG_OrigemItens->button(m_letras.indexOf(QLatin1Char('A')))->setEnabled(AdiantamentoFornecedorDetalhe);
    linha("", RG_Origem);
    connect(RG_OrigemItens, &QButtonGroup::idClicked, this, [this](int id) {
        forms::guarded([this, id] {
            if (editando())
                titulo().FieldByName(QStringLiteral("ORIGEM")).SetValue(QString(m_letras[id]));
        });
    });

    // "Distribuição Financeira".
    auto *rateio = forms::control<QWidget>(PageControl1, "tsDistribuicao", ui::ControlKind::TTabSheet);
    PageControl1->addTab(rateio, QStringLiteral("Distribuição Financeira"));
    auto *rateioLayout = new QVBoxLayout(rateio);
    auto *botoes = new QHBoxLayout;
    b_Adiciona_Custo = forms::control<QToolButton>(rateio, "b_Adiciona_Custo", ui::ControlKind::TSpeedButton);
    b_Adiciona_Custo->setText(QStringLiteral("Adiciona"));
    b_Modifica_Custo = forms::control<QToolButton>(rateio, "b_Modifica_Custo", ui::ControlKind::TSpeedButton);
    b_Modifica_Custo->setText(QStringLiteral("Modifica"));
    b_Exclui_Custo = forms::control<QToolButton>(rateio, "b_Exclui_Custo", ui::ControlKind::TSpeedButton);
    b_Exclui_Custo->setText(QStringLiteral("Exclui"));
    b_parcela = forms::control<QToolButton>(rateio, "b_parcela", ui::ControlKind::TSpeedButton);
    b_parcela->setText(QStringLiteral("Parcelas"));
    lblADistribuir = forms::control<QLabel>(rateio, "lblADistribuir", ui::ControlKind::None);
    for (QWidget *w : std::initializer_list<QWidget *>{b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo, b_parcela, lblADistribuir})
        botoes->addWidget(w);
    rateioLayout->addLayout(botoes);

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
    UPD_Custo_Titulo_Pagar->ModifySQL().SetText(
        QStringLiteral("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, "
                       "VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"));
    UPD_Custo_Titulo_Pagar->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"));
    Q_Custo_Titulo_Pagar->SetUpdateObject(UPD_Custo_Titulo_Pagar);
    Q_Custo_Titulo_Pagar->SetCachedUpdates(true);
    Q_Custo_Titulo_Pagar->AfterInsert = [this](dataset::DataSet &linha) {
        const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
        linha.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).SetValue(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR")));
        linha.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(chave);
        linha.FieldByName(QStringLiteral("VALOR"))
            .SetValue(ValorInicialLinhaRateio(numero(titulo(), "VALOR"), TotalRateioArmazenado(Q_Custo_Titulo_Pagar->connection(), chave)));
    };
    Q_Custo_Titulo_Pagar->BeforePost = [this](dataset::DataSet &) { VerificaLinhaRateio(titulo(), *Q_Custo_Titulo_Pagar); };
    Q_Custo_Titulo_Pagar->BeforeDelete = [this](dataset::DataSet &) { VerificaExclusaoLinhaRateio(titulo()); };
    Q_Custo_Titulo_Pagar->AfterOpen = [](dataset::DataSet &d) { d.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("##,###,##0.00")); };
    DS_Custo_Titulo_Pagar = new dataset::DataSource(this);
    DS_Custo_Titulo_Pagar->SetDataSet(Q_Custo_Titulo_Pagar);

    Q_Total_Custo = new dataset::Query(this);
    Q_Total_Custo->setObjectName(QStringLiteral("Q_Total_Custo"));
    Q_Total_Custo->SQL().SetText(QStringLiteral("SELECT /*PRG #4044*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, MAX(T.VALOR) - COALESCE(SUM(C.VALOR), 0) A_DISTRIBUIR "
                                                "FROM KORVA_FIN.TITULO_PAGAR T LEFT JOIN KORVA_FIN.CUSTO_TITULO_PAGAR C "
                                                "ON C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR WHERE T.SEQUENCIAL_TITULO_PAGAR = :K"));
    DS_Total_Custo = new dataset::DataSource(this);
    DS_Total_Custo->SetDataSet(Q_Total_Custo);
    Q_Total = new dataset::Query(this);
    Q_Total->setObjectName(QStringLiteral("Q_Total"));
    Q_Total->SQL().SetText(QStringLiteral("SELECT /*PRG #4044*/ COALESCE(SUM(VALOR_BRUTO), 0) TOTAL FROM KORVA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :Chave"));

    DBGridCusto = forms::control<ui::DBGrid>(rateio, "DBGridCusto", ui::ControlKind::None);
    DBGridCusto->SetDataSource(DS_Custo_Titulo_Pagar);
    DBGridCusto->SetReadOnly(true);
    for (const auto &[campo, titulo] : {std::pair{"CODIGO_EMPENHO", "Empenho"}, {"DESCRICAO_EMPENHO", "Descrição"},
                                        {"CODIGO_OBJETO_CUSTO", "Objeto Custo"}, {"DESCRICAO_OBJETO_CUSTO", "Descrição"}, {"VALOR", "Valor"}}) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(campo);
        column.Title = QString::fromUtf8(titulo);
        DBGridCusto->AddColumn(column);
    }
    rateioLayout->addWidget(DBGridCusto);

    F_Titulo_Pagar_Detalhe_Custo = TF_Titulo_Pagar_Detalhe_Custo::create(this);

    // Exits and buttons.
    const auto saida = [this](ui::DBEdit *e, void (TF_Titulo_Pagar_Detalhe::*handler)()) { e->OnExit = [this, handler](QObject *) { (this->*handler)(); }; };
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
    for (ui::DBEdit *e : {DBEdit7, DBEdit9, dbEdtTaxaBoleto})
        e->OnExit = [this](QObject *) { Calcula_Valor_Liquido(); };
    saida(AdrockDBCalcEdit4, &TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit);
    saida(DBEdit8, &TF_Titulo_Pagar_Detalhe::DBEdit8Exit);
    saida(DBDateEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit8Exit);
    DBComboBox1->OnExit = [this](QObject *) { DBComboBox1Exit(); };
    connect(b_Adiciona_Custo, &QToolButton::clicked, this, [this] { forms::guarded([this] { Adiciona1Click(); }); });
    connect(b_Modifica_Custo, &QToolButton::clicked, this, [this] { forms::guarded([this] { Modifica1Click(); }); });
    connect(b_Exclui_Custo, &QToolButton::clicked, this, [this] { forms::guarded([this] { Exclui1Click(); }); });
}

dataset::Query &TF_Titulo_Pagar_Detalhe::titulo() const
{
    if (!MainTable)
        throw core::Exception(QStringLiteral("Nenhum título em edição."));
    return *MainTable;
}

bool TF_Titulo_Pagar_Detalhe::editando() const
{
    return MainTable && (MainTable->State() == dataset::dsEdit || MainTable->State() == dataset::dsInsert);
}

void TF_Titulo_Pagar_Detalhe::FormShow()
{
    reabreTotal();
    const QVariant unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO"));
    plano_contas_unificado = unificado.isNull() ? 0 : unificado.toInt();
    FirstTabField = RG_Origem->isEnabled() ? static_cast<QWidget *>(RG_Origem) : DBEdit13->isEnabled() ? DBEdit13 : DBEdit20->isEnabled() ? DBEdit20 : DBEdit15;
    TF_DetailGrid2::FormShow();
    AtivaDesativaControle();
    const int item = m_letras.indexOf(titulo().FieldByName(QStringLiteral("ORIGEM")).AsString());
    if (item >= 0 && RG_OrigemItens->button(item))
        RG_OrigemItens->button(item)->setChecked(true);
    // Approval lock: an approved or endorsed title keeps its species, supplier, dates and values.
    const QVariant aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO"));
    const QString situacao = titulo().FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
    if (!aprovacao.isNull() && aprovacao.toInt() == 1 && (situacao == QLatin1String("A") || situacao == QLatin1String("V"))) {
        const bool previsao = titulo().FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("P");
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, DBDateEdit2, DBDateEdit3, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4})
            w->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit15, DBEdit7, DBDateEdit2, DBDateEdit3})
            w->setEnabled(previsao);
    }
    // Closed invoice: nothing of the title changes.
    if (v_nota_entrada_fechado) {
        for (QWidget *w : documentoEditaveis())
            w->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo, B_Novo})
            w->setEnabled(false);
    }
    DBDateEdit1->setEnabled(habilitarDataEmissao(titulo()));
    // A new instalment without a due date supplied by the invoice starts without one.
    if (flag == QLatin1String("Adiciona") && InsereDataVencimentoTitulo != QLatin1String("S") && titulo().State() == dataset::dsInsert) {
        titulo().FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).Clear();
        titulo().FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
        if (DBDateEdit2->isEnabled())
            DBDateEdit2->setFocus();
    }
    abreRateio();
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle()
{
    for (QWidget *w : documentoEditaveis())
        w->setEnabled(AtivaOuDesativa);
    b_parcela->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo})
        w->setEnabled(AtivaOuDesativa || altera_distribuicao);
    if (!AtivaOuDesativa)
        B_Novo->setEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::ShowModal()
{
    runModal();
}

QList<QWidget *> TF_Titulo_Pagar_Detalhe::documentoEditaveis() const
{
    return {DBEdit13, B_Local, DBEdit1, DBEdit15, DBEdit2, DBDateEdit2, DBDateEdit3, DBDateEdit4, DBEdit7, AdrockDBCalcEdit4, DBComboBox1,
            DBEdit16, DBEdit8, dbMultaPerc, DBEdit9, dbMoraPerc, DBEdit12, DBEdit14, dbEdtTaxaBoleto, DBEdit11, DBEdit4, DBEdit10, edmObservacao};
}

void TF_Titulo_Pagar_Detalhe::reabreTotal()
{
    if (!MainTable || !MainTable->Active())
        return;
    Q_Total->Close();
    Q_Total->ParamByName(QStringLiteral("Chave")).SetValue(titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    Q_Total->Open();
}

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
    const QVariant aDistribuir = Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).Value();
    lblADistribuir->setText(FormataValorRateio(aDistribuir.isNull() ? numero(titulo(), "VALOR") : aDistribuir.toDouble()));
}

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
    if (!editando())
        titulo().Edit();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe::Gravar(dataset::Query &query)
{
    try {
        query.Post();
        query.ApplyUpdates();
        query.CommitUpdates();
        query.Edit();
    } catch (...) {
        if (query.State() != dataset::dsEdit && query.State() != dataset::dsInsert)
            query.Edit();
        throw;
    }
}

double TF_Titulo_Pagar_Detalhe::ValorLiquidoCalculado() const
{
    return payables::ValorLiquidoCalculado(titulo());
}

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    if (!editando())
        return;
    const QVariant atualizado = titulo().connection().scalar(
        QStringLiteral("select /* PRG #4044 */ KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:sequencial_titulo_pagar, :HOJE) valor_atualizado FROM DUAL"),
        db::Params{{QStringLiteral("sequencial_titulo_pagar"), numero(titulo(), "SEQUENCIAL_TITULO_PAGAR")},
                   {QStringLiteral("HOJE"), DataHoraServidor().date().startOfDay()}});
    titulo().FieldByName(QStringLiteral("VALOR_ATUALIZADO")).SetValue(atualizado);
    titulo().FieldByName(QStringLiteral("VALOR_LIQUIDO")).SetValue(ValorLiquidoCalculado());
}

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

void TF_Titulo_Pagar_Detalhe::DefineLocalCobranca()
{
    if (titulo().FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("M"))
        return;
    const db::ResultSet local = titulo().connection().query(
        QStringLiteral("SELECT /*PRG #4044*/ p.codigo_empresa_local, e.razao_social FROM korva_fin.parametro_local_cobranca p, korva_fis.empresa e "
                       "WHERE p.codigo_empresa_local = e.codigo_empresa AND p.codigo_empresa = :codigo_empresa AND upper(p.usuario) = upper(USER)"),
        db::Params{{QStringLiteral("codigo_empresa"), numero(titulo(), "CODIGO_EMPRESA")}});
    const bool fixo = !local.isEmpty();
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

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit()
{
    saidaEmpresa(DBEdit13, "CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_LOCAL", false);
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit()
{
    if (!editando())
        return;
    const QString normalizado = NormalizaNumeroTitulo(DBEdit1->text());
    if (titulo().FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() != normalizado)
        titulo().FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(normalizado);
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit()
{
    QVariant descricao;
    if (!DBEdit15->text().isEmpty() && editando())
        descricao = BuscaValorCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO E"), QStringLiteral("E.Descricao"), QStringLiteral("E.Codigo_Especie"),
                                    QStringLiteral("EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = "
                                                   "E.SEQUENCIAL_ESPECIE_TITULO AND UPPER(TRIM(U.USUARIO)) = :USUARIO)"),
                                    DBEdit15->text(), db::Params{{QStringLiteral("USUARIO"), UsuarioAtual().trimmed().toUpper()}});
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
    const db::ResultSet f = titulo().connection().query(
        QStringLiteral("SELECT /*PRG #4044*/ codigo_fornecedor, razao_social, cgc, KORVA_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao, "
                       "tipo_pessoa, id_entidade FROM korva_mat.fornecedor WHERE codigo_fornecedor = :codigo_fornecedor and situacao = 'A' "),
        db::Params{{QStringLiteral("codigo_fornecedor"), numero(titulo(), "CODIGO_FORNECEDOR")}});
    if (f.isEmpty()) {
        titulo().FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).Clear();
        return;
    }
    titulo().FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).SetValue(f.value(0, 1));
    titulo().FieldByName(QStringLiteral("CGC_FORNECEDOR")).SetValue(f.value(0, 2));
    titulo().FieldByName(QStringLiteral("TIPO_PESSOA_FORNECEDOR")).SetValue(f.value(0, 4));
    if (!f.value(0, 5).isNull() && EntidadeAtiva(f.value(0, 5).toDouble()) == 0) {
        MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), core::mtError, core::mbOK);
        core::Abort();
    }
    if (f.value(0, 3).toString() == QLatin1String("B")) {
        core::MessageBox(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"), QStringLiteral("Atenção"), core::MB_ICONWARNING);
        core::Abort();
    }
}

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
    const QDateTime desconto = titulo().FieldByName(QStringLiteral("DATA_DESCONTO")).AsDateTime();
    const QDateTime vencimento = titulo().FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime();
    if (!desconto.isValid() || !vencimento.isValid() || desconto.date() <= vencimento.date())
        return;
    MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"), core::mtInformation,
               core::mbOK);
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
    if (!editando())
        return;
    const bool comDesconto = numero(titulo(), "DESCONTO") != 0;
    DBDateEdit4->setEnabled(comDesconto);
    if (tipo) {
        DBComboBox1->setEnabled(comDesconto);
        colore(DBDateEdit4, comDesconto);
        colore(DBComboBox1, comDesconto);
    }
    if (comDesconto) {
        foco->setFocus();
        if (numero(titulo(), "DESCONTO_DIARIO") != 0)
            titulo().FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(0);
    } else {
        titulo().FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
        DBEdit16->setFocus();
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit()
{
    ajustaDesconto(true, DBComboBox1);
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit()
{
    ajustaDesconto(false, DBDateEdit4);
}

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit()
{
    if (editando() && numero(titulo(), "JUROS_MULTA") > 0)
        titulo().FieldByName(QStringLiteral("MULTA")).SetValue(numero(titulo(), "VALOR") * numero(titulo(), "JUROS_MULTA") / 100.0);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit()
{
    if (!editando())
        return;
    if (numero(titulo(), "JUROS_MORA") > 0)
        titulo().FieldByName(QStringLiteral("MORA_DIARIA")).SetValue(numero(titulo(), "VALOR") * numero(titulo(), "JUROS_MORA") / 100.0);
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
        titulo().FieldByName(QStringLiteral("JUROS_MORA")).SetValue(0);
    }
    Calcula_Valor_Liquido();
}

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
    const QString formato = titulo().FieldByName(QStringLiteral("VALOR")).DisplayFormat();
    for (const char *campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        titulo().FieldByName(QString::fromLatin1(campo)).SetDisplayFormat(formato);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    payables::Verifica_Rateio(titulo(), AtivaOuDesativa, [this] { gerou_parcela = 0; });
}

void TF_Titulo_Pagar_Detalhe::Adiciona1Click()
{
    Verifica_Permissao_Distribuicao(titulo(), OperacaoRateio::Adicionar);
    // The lines always refer to a stored title: it is saved first.
    if (editando())
        Gravar(titulo());
    F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(*Q_Custo_Titulo_Pagar);
    abreRateio();
}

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
    const QString falta = AvisoFaltaDistribuir(Q_Total_Custo->IsEmpty() ? QVariant() : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).Value(),
                                               numero(titulo(), "VALOR"));
    if (!falta.isEmpty())
        MessageDlg(falta, core::mtWarning, core::mbOK);
}

bool TF_Titulo_Pagar_Detalhe::possuiRateio() const
{
    return Q_Custo_Titulo_Pagar->Active() && !Q_Custo_Titulo_Pagar->IsEmpty();
}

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

void TF_Titulo_Pagar_Detalhe::bloqueiaDataEmissao()
{
    DBDateEdit1->setEnabled(false);
    colore(DBDateEdit1, false);
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    if (m_gerandoCusto || !MainTable)
        return;
    m_gerandoCusto = true;
    struct Fim
    {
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

void TF_Titulo_Pagar_Detalhe::habilitaOrigens(bool grupoHabilitado, const QSet<QChar> &origens)
{
    RG_Origem->setEnabled(grupoHabilitado);
    for (int i = 0; i < m_letras.size(); ++i)
        if (QAbstractButton *b = RG_OrigemItens->button(i))
            b->setEnabled(origens.contains(m_letras[i]));
}

void TF_Titulo_Pagar_Detalhe::mostraOrdemVenda(const QString &descricao)
{
    lblOrdemVenda->setText(descricao);
}

} // namespace korva::payables
