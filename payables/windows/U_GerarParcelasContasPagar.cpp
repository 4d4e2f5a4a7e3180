#include "payables/windows/U_GerarParcelasContasPagar.h"

#include "forms/kit/FieldRows.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "payables/core/ParcelasTituloPagar.h"
#include "payables/core/TituloPagarValores.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace korva::globals;

namespace korva::payables {

using namespace korva;

namespace {

// A whole number typed in an edit; a text that is not one raises the conversion error.
int inteiro(const QLineEdit *edit)
{
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    if (!ok)
        throw core::Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(edit->text()));
    return n;
}

QButtonGroup *grupo(QWidget *parent, QFormLayout *form, const char *nome, const QString &rotulo, std::initializer_list<const char *> itens)
{
    auto *caixa = new QWidget(parent);
    caixa->setObjectName(QString::fromLatin1(nome));
    auto *layout = new QHBoxLayout(caixa);
    auto *g = new QButtonGroup(caixa);
    g->setObjectName(QString::fromLatin1(nome));
    int i = 0;
    for (const char *item : itens) {
        auto *r = new QRadioButton(QString::fromUtf8(item), caixa);
        layout->addWidget(r);
        g->addButton(r, i++);
    }
    form->addRow(rotulo, caixa);
    return g;
}

} // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe *detalhe) : TF_Single_Form(detalhe), m_detalhe(detalhe)
{
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
    auto *form = new QFormLayout(Client);
    Edit1 = forms::control<QLineEdit>(Client, "Edit1", ui::ControlKind::None);
    form->addRow(QStringLiteral("Parcelas"), Edit1);
    AdrockRadioGroup1 = grupo(Client, form, "AdrockRadioGroup1", QStringLiteral("Prazo"), {"Data Fixa", "Dia Fixo", "Projeção Dias"});
    cxDateEdit1 = forms::control<QDateEdit>(Client, "cxDateEdit1", ui::ControlKind::None);
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setCalendarPopup(true);
    form->addRow(QStringLiteral("Vencimento Original"), cxDateEdit1);
    Edit2 = forms::control<QLineEdit>(Client, "Edit2", ui::ControlKind::None, QStringLiteral("30"));
    form->addRow(QStringLiteral("Dias"), Edit2);
    edtDiaFixo = forms::control<QLineEdit>(Client, "edtDiaFixo", ui::ControlKind::None);
    form->addRow(QStringLiteral("Dia"), edtDiaFixo);
    cxRadioGroup1 = grupo(Client, form, "cxRadioGroup1", QStringLiteral("Origem"), {"Manter  Origem", "Previsão"});
    Panel2 = forms::control<QWidget>(Client, "Panel2", ui::ControlKind::None);
    auto *painel = new QFormLayout(Panel2);
    auto *local = new QHBoxLayout;
    EditEmpresaLocal = forms::control<QLineEdit>(Panel2, "EditEmpresaLocal", ui::ControlKind::None);
    B_Local = forms::control<QToolButton>(Panel2, "B_Local", ui::ControlKind::TSpeedButton);
    Label10 = forms::control<QLabel>(Panel2, "Label10", ui::ControlKind::None);
    // F3 in the collection place opens its look-up, as the button does.
    local->addLayout(forms::lookupRow(EditEmpresaLocal, B_Local, Label10), 1);
    painel->addRow(QStringLiteral("Local"), local);
    cxDateEdit2 = forms::control<QDateEdit>(Panel2, "cxDateEdit2", ui::ControlKind::None);
    cxDateEdit2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    painel->addRow(QStringLiteral("Emissão"), cxDateEdit2);
    form->addRow(Panel2);
    Label4 = forms::control<QLabel>(Client, "Label4", ui::ControlKind::None, QStringLiteral("Valor Parcela"));
    Label7 = forms::control<QLabel>(Client, "Label7", ui::ControlKind::None);
    form->addRow(Label4, Label7);
    Label5 = forms::control<QLabel>(Client, "Label5", ui::ControlKind::None, QStringLiteral("Valor Total Parcela"));
    Label8 = forms::control<QLabel>(Client, "Label8", ui::ControlKind::None);
    form->addRow(Label5, Label8);
    Label6 = forms::control<QLabel>(Client, "Label6", ui::ControlKind::None, QStringLiteral("Valor Contrato"));
    DBText1 = forms::control<QLabel>(Client, "DBText1", ui::ControlKind::None);
    form->addRow(Label6, DBText1);
    B_OK = forms::control<QToolButton>(Client, "B_OK", ui::ControlKind::TSpeedButton);
    B_OK->setText(QStringLiteral("&OK"));
    B_OK->setToolTip(QStringLiteral("Grava e fecha a tela"));
    form->addRow(B_OK);

    connect(AdrockRadioGroup1, &QButtonGroup::idClicked, this, [this](int) { forms::guarded([this] { AdrockRadioGroup1Click(); }); });
    connect(cxRadioGroup1, &QButtonGroup::idClicked, this, [this](int) { forms::guarded([this] { cxRadioGroup1Click(); }); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { Edit1Exit(); }); });
    connect(EditEmpresaLocal, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { EditEmpresaLocalExit(); }); });
    connect(B_Local, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_LocalClick(); }); });
    connect(B_OK, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_OKClick(); }); });
}

void TF_GerarParcelasContasPagar::FormShow()
{
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    if (ok)
        Edit1->setText(QString::number(n));
    v_new_sequencial = 0;
    cxRadioGroup1->button(0)->setChecked(true);
    Panel2->setVisible(false);
    AdrockRadioGroup1Click();
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click()
{
    const int prazo = AdrockRadioGroup1->checkedId();
    if (prazo == int(PrazoParcela::DataFixa) && m_detalhe->MainTable)
        cxDateEdit1->setDate(m_detalhe->MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDateTime().date());
    // Each schedule shows only the field it reads, with its caption.
    const auto mostra = [](QWidget *campo, bool visivel) {
        campo->setVisible(visivel);
        if (auto *form = qobject_cast<QFormLayout *>(campo->parentWidget()->layout()))
            if (QWidget *legenda = form->labelForField(campo))
                legenda->setVisible(visivel);
    };
    mostra(cxDateEdit1, prazo == int(PrazoParcela::DataFixa));
    mostra(Edit2, prazo == int(PrazoParcela::ProjecaoDias));
    mostra(edtDiaFixo, prazo == int(PrazoParcela::DiaFixo));
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click()
{
    const bool previsao = cxRadioGroup1->checkedId() == 1;
    const bool mostra = previsao && !Panel2->isVisibleTo(this);
    Panel2->setVisible(previsao);
    if (mostra && m_detalhe->MainTable) {
        const dataset::Query &t = *m_detalhe->MainTable;
        EditEmpresaLocal->setText(t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsString());
        Label10->setText(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL")).AsString());
        cxDateEdit2->setDate(t.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date());
    }
}

void TF_GerarParcelasContasPagar::Edit1Exit()
{
    if (Edit1->text().trimmed().isEmpty()) {
        core::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), core::mtError, core::mbOK);
        Edit1->setFocus();
        return;
    }
    Label4->setVisible(true);
}

void TF_GerarParcelasContasPagar::B_LocalClick()
{
    EditEmpresaLocal->setFocus();
    const QVariant escolhido = m_detalhe->escolhe(PesquisaEmpresaLocalParcelas());
    if (escolhido.isNull())
        return;
    EditEmpresaLocal->setText(escolhido.toString());
    EditEmpresaLocalExit();
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit()
{
    const QString texto = EditEmpresaLocal->text().trimmed();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const double codigo = texto.toDouble(&ok);
    Label10->setText(ok ? BuscaValorCampo(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                                          QString(), codigo)
                              .toString()
                        : QString());
}

void TF_GerarParcelasContasPagar::B_OKClick()
{
    const bool vazio = Edit1->text().trimmed().isEmpty();
    const int quantidade = vazio ? 0 : inteiro(Edit1);
    if (core::MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), core::mtInformation, core::mbYes | core::mbNo) != core::mrYes) {
        Edit1->setFocus();
        return;
    }
    dataset::Query &titulo = *m_detalhe->MainTable;
    if (m_detalhe->AtivaOuDesativa && titulo.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()
        && (titulo.State() == dataset::dsEdit || titulo.State() == dataset::dsInsert))
        m_detalhe->Grava();
    if (vazio) {
        core::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), core::mtError, core::mbOK);
        Edit1->setFocus();
        return;
    }
    PedidoParcelas pedido;
    pedido.origem = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    pedido.quantidade = quantidade;
    pedido.prazo = PrazoParcela(AdrockRadioGroup1->checkedId());
    pedido.inicio = cxDateEdit1->date();
    if (pedido.prazo == PrazoParcela::ProjecaoDias)
        pedido.dias = inteiro(Edit2);
    if (pedido.prazo == PrazoParcela::DiaFixo && !edtDiaFixo->text().trimmed().isEmpty())
        pedido.diaFixo = inteiro(edtDiaFixo);
    pedido.previsao = cxRadioGroup1->checkedId() == 1;
    if (pedido.previsao) {
        if (!EditEmpresaLocal->text().trimmed().isEmpty())
            pedido.empresaLocal = double(inteiro(EditEmpresaLocal));
        pedido.emissao = cxDateEdit2->date();
    }
    v_new_sequencial = 0;
    // The distribution of the source must match its value before anything is created.
    m_detalhe->Verifica_Rateio();
    const ParcelasGeradas geradas = GeraParcelas(titulo.connection(), pedido);
    if (!geradas.chaves.isEmpty()) {
        v_new_sequencial = double(geradas.chaves.last());
        v_numero_titulo = geradas.numeros.last();
        Label7->setText(FormataValorRateio(geradas.valores.last()));
    }
    core::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), core::mtInformation, core::mbOK);
    Edit1->setFocus();
}

} // namespace korva::payables
