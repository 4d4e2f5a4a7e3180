// The modality editor's paying bank: leaving its code proposes the favoured party's bank, reads the bank's
// name and layout and shows its tab, or refuses a bank that cannot carry an electronic payment.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QEvent>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace korva::payables {

using namespace korva;

namespace {

// F3 in a look-up edit clicks its button when `pode` allows; the key still reaches the edit.
class TeclaF3 : public QObject
{
public:
    TeclaF3(QWidget *edit, QToolButton *botao, std::function<bool()> pode = {}) : QObject(edit), m_botao(botao), m_pode(std::move(pode))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3 && (!m_pode || m_pode()))
            m_botao->click();
        return false;
    }

private:
    QToolButton *m_botao;
    std::function<bool()> m_pode;
};

// The rules' plain control `nome` (a place holder) replaced by a control of type T in its place.
template<class T>
T *substitui(QWidget *janela, const char *nome)
{
    QWidget *velho = janela->findChild<QWidget *>(QString::fromLatin1(nome));
    if (!velho || qobject_cast<T *>(velho))
        return qobject_cast<T *>(velho);
    QWidget *pai = velho->parentWidget();
    velho->setObjectName(QString());
    auto *novo = forms::control<T>(pai, nome, ui::ControlKind::None);
    if (pai->layout())
        delete pai->layout()->replaceWidget(velho, novo);
    novo->setVisible(!velho->isHidden());
    delete velho;
    return novo;
}

// The rules' plain group `nome` becomes a radio group bound to `coluna` with its items and values.
ui::DBRadioGroup *grupoLigado(QWidget *janela, dataset::DataSource *origem, const char *nome, const char *coluna,
                              std::initializer_list<std::pair<const char *, const char *>> itens)
{
    auto *grupo = substitui<ui::DBRadioGroup>(janela, nome);
    if (!grupo)
        return nullptr;
    QStringList legendas, valores;
    for (const auto &[legenda, valor] : itens) {
        legendas << QString::fromUtf8(legenda);
        valores << QString::fromLatin1(valor);
    }
    grupo->SetItems(legendas);
    grupo->SetValues(valores);
    grupo->SetDataSource(origem);
    grupo->SetDataField(QString::fromLatin1(coluna));
    return grupo;
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::montaBancos()
{
    // The clearing houses, bound to the row; Banrisul's and Safra's clicks run Banrisul's rule.
    dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
    grupoLigado(this, origem, "rgCamaraCompensacaoSantander", "CODIGO_COMPENSACAO",
                {{"TED CIP", "018"}, {"TED STR", "810"}, {"DOC", "700"}, {"TED CIP ou STR", "888"}});
    for (ui::DBRadioGroup *g : {grupoLigado(this, origem, "rgpBanrisulCamaraCompensacao", "CODIGO_COMPENSACAO", {{"DOC", "700"}, {"TED", "018"}, {"PIX", "009"}}),
                                grupoLigado(this, origem, "rgpSafraCamaraCompensacao", "CODIGO_COMPENSACAO", {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}})})
        if (g)
            for (int i = 0; i < g->Items().size(); ++i)
                connect(g->button(i), &QRadioButton::clicked, this, [this] { forms::guarded([this] { rgpBanrisulCamaraCompensacaoClick(); }); });
    // "Pagamento de FGTS" on the boleto pages of Banco do Brasil and Banco Real.
    for (const char *nome : {"ckPagFGTSBB", "ckPagFGTSReal"})
        if (auto *caixa = substitui<ui::DBCheckBox>(this, nome)) {
            caixa->setText(QStringLiteral("Pagamento de FGTS"));
            caixa->SetValueChecked(QStringLiteral("1"));
            caixa->SetValueUnchecked(QStringLiteral("0"));
            caixa->SetDataSource(origem);
            caixa->SetDataField(QStringLiteral("PAGAMENTO_FGTS"));
            connect(caixa, &QCheckBox::clicked, this, [this] { forms::guarded([this] { PagamentoFgtsChange(); }); });
        }
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton6Click(); }); });
    new TeclaF3(DBEdit2, SpeedButton6);
    // Citibank's branch, shown for the credit of form "073".
    if (auto *painel = controle<QFrame>(QStringLiteral("pnlFilialCCCtb"))) {
        auto *fila = new QHBoxLayout(painel);
        fila->addWidget(new QLabel(QStringLiteral("Filial"), painel));
        auto *filial = forms::control<ui::DBEdit>(painel, "dbeFilialCitiBank", ui::ControlKind::None);
        filial->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
        filial->SetDataField(QStringLiteral("CODIGO_FILIAL"));
        auto *botao = forms::control<QToolButton>(painel, "psqFilialCitiBank", ui::ControlKind::TSpeedButton);
        auto *nome = forms::control<QLabel>(painel, "lblFilialCitiBank", ui::ControlKind::None);
        fila->addWidget(filial);
        fila->addWidget(botao);
        fila->addWidget(nome);
        filial->OnExit = [this](QObject *) { dbeFilialCitiBankExit(); };
        connect(botao, &QToolButton::clicked, this, [this] { forms::guarded([this] { psqFilialCitiBankClick(); }); });
        new TeclaF3(filial, botao);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click()
{
    if (!MainTable || !MainTable->Active())
        return;
    DBEdit2->setFocus();
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, PesquisaBancoModalidade(true));
    if (escolhido.isNull())
        return;
    if (!editando())
        linha().Edit();
    linha().FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(escolhido.toDouble());
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick()
{
    if (!MainTable || !MainTable->Active())
        return;
    controle(QStringLiteral("dbeFilialCitiBank"))->setFocus();
    PesquisaCadastro p;
    p.sql = SQLFilialCitiBank();
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, p);
    if (escolhido.isNull())
        return;
    if (!editando())
        linha().Edit();
    linha().FieldByName(QStringLiteral("CODIGO_FILIAL")).SetValue(escolhido.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit()
{
    auto *rotulo = controle<QLabel>(QStringLiteral("lblFilialCitiBank"));
    if (!rotulo)
        return;
    if (!MainTable || !MainTable->Active()) {
        rotulo->clear();
        return;
    }
    rotulo->setText(FilialCitiBank(linha().connection(), linha().FieldByName(QStringLiteral("CODIGO_FILIAL")).AsString()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFgtsChange()
{
    if (!editando())
        return;
    dataset::Query &m = linha();
    if (m.State() == dataset::dsInsert && m.FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 1)
        m.FieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).SetValue(2);
    ConfiguraFormaLancamento();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick()
{
    auto *grupo = controle<ui::DBRadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
    if (!grupo || !MainTable || !MainTable->Active())
        return;
    const CamaraCompensacaoBanrisul r = CamaraCompensacaoClick(!grupo->testAttribute(Qt::WA_ForceDisabled), grupo->ItemIndex(), modalidade(), editando());
    if (r.pix) {
        for (const char *c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            if (QWidget *w = controle(QString::fromLatin1(c)))
                w->setEnabled(*r.pix);
        if (QWidget *chave = controle(QStringLiteral("edt_Banrisul_chave_pix")))
            forms::BloqueiaCampo(chave, *r.pix ? 1 : 0);
    }
    if (r.limpaChave)
        for (const char *c : {"CHAVE_PIX", "TIPO_CHAVE"})
            linha().FieldByName(QString::fromLatin1(c)).Clear();
    if (!r.recusa.isEmpty()) {
        core::MessageBox(r.recusa, QStringLiteral(".:: Opção Não Disponível ::."), core::MB_OK | core::MB_ICONINFORMATION);
        core::Abort();
    }
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit()
{
    if (!MainTable || !MainTable->Active())
        return true;
    dataset::Query &m = linha();
    const dataset::Field &codigo = m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    if (codigo.IsNull() || codigo.AsString().trimmed().isEmpty() || codigo.AsInteger() == 0) {
        MostraTabBanco();
        return true;
    }
    if (editando()) {
        const std::optional<QVariant> proposta = PropostaBancoFornecedor(m.connection(), m.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value(),
                                                                         m.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).Value());
        if (proposta) {
            dataset::Field &fornecedor = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            if (const std::optional<QVariant> novo = BancoFornecedorProposto(m.State() == dataset::dsInsert, m.State() == dataset::dsEdit,
                                                                             fornecedor.ReadOnly(), fornecedor.Value(), *proposta))
                fornecedor.SetValue(*novo);
            if (dataset::Field *credito = m.FindField(QStringLiteral("BANCO_CREDITO")))
                credito->SetValue(NomeBanco(m.connection(), fornecedor.Value()));
        }
    }
    const BancoRemessa b = BancoModalidade(m.connection(), codigo.Value());
    if (dataset::Field *nome = m.FindField(QStringLiteral("BANCO_MODALIDADE")))
        nome->SetValue(b.nome);
    lblBancoModalidade->setText(b.nome);
    m_leiautePagfor = b.leiaute;
    if (!b.localizado()) {
        core::MessageDlg(QStringLiteral("Banco não Localizado! Por favor, verifique!"), core::mtError, core::mbOK);
        for (int i = 0; i < PageControl1->count(); ++i)
            PageControl1->setTabVisible(i, false);
        return false;
    }
    MostraTabBanco();
    return true;
}

} // namespace korva::payables
