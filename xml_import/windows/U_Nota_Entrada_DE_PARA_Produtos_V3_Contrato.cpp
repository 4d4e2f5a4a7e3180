// The import window's expense contract box ("Contrato Despesas"): the contract and the contract instalment
// the new invoice pays, with their look-ups and exits. The rules and statements live in the core
// (ContratoImportacao); the save reads the contract and the due date from these edits.
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "entry_invoice/core/ParcelasNota.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/ui/ControlKind.h"
#include "xml_import/core/ImportacaoInterno.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>

namespace korva::xml_import {

using namespace korva;

namespace {

// A line edit whose F3 presses its look-up button (when the button is enabled).
class EditComPesquisa : public QLineEdit
{
public:
    explicit EditComPesquisa(QWidget *parent) : QLineEdit(parent) {}
    // Null until montaContrato has made both the edit and its button, so F3 tests it before use.
    QToolButton *botao = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // F3 with a modifier, such as Shift+F3, goes on to QLineEdit as an ordinary key.
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
            if (botao && botao->isEnabled())
                botao->click();
            // The key is consumed even when the button is missing or disabled, so a plain F3 never
            // reaches QLineEdit.
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

// The contract look-ups: word search, the result in the first column.
QString pesquisaContrato(QWidget *janela, const Pesquisa &p)
{
    // Every parameter of the look-up is bound as Float, so a Pesquisa passed here can carry
    // numeric values only.
    db::Params valores;
    for (const auto &[nome, valor] : p.parametros)
        valores.set(nome, valor, db::ParamType::Float);
    // Declared outside the if below because it must own the dialog until Open has returned. It
    // stays empty when the shared F_PesquisaGlobal5 exists, which is used and not deleted here.
    std::unique_ptr<forms::TF_PesquisaGlobal5> proprio;
    forms::TF_PesquisaGlobal5 *dialogo = forms::F_PesquisaGlobal5;
    if (!dialogo)
        dialogo = (proprio = std::make_unique<forms::TF_PesquisaGlobal5>(janela)).get();
    const QVariant v = dialogo->Open(p.sql, valores, 1, p.colunaPadrao, 1, forms::pgWordSearch);
    // A null result becomes an empty string, which both callers take as nothing chosen.
    return v.isNull() ? QString() : v.toString();
}

// Gives the focus only to a widget that can take it; a disabled or hidden one leaves the focus
// where it was.
void focaSePode(QWidget *w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus();
}

} // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaContrato()
{
    auto *g = new QGridLayout(gbContratoDespesas);
    // Kept in local pointers of the derived type because the window's fields are plain QLineEdit
    // pointers, through which `botao` could not be set below.
    auto *contrato = forms::control<EditComPesquisa>(gbContratoDespesas, "edtContrato", ui::ControlKind::TEdit);
    auto *parcela = forms::control<EditComPesquisa>(gbContratoDespesas, "edtParcela", ui::ControlKind::TEdit);
    edtContrato = contrato;
    edtParcela = parcela;
    btnContrato = forms::control<QToolButton>(gbContratoDespesas, "btnContrato", ui::ControlKind::TSpeedButton);
    btnParcela = forms::control<QToolButton>(gbContratoDespesas, "btnParcela", ui::ControlKind::TSpeedButton);
    contrato->botao = btnContrato;
    parcela->botao = btnParcela;
    // The instalment is filled by its look-up only.
    edtParcela->setEnabled(false);
    txtContrato = forms::control<QLabel>(gbContratoDespesas, "txtContrato", ui::ControlKind::TLabel);
    txtValor = forms::control<QLabel>(gbContratoDespesas, "txtValor", ui::ControlKind::TLabel);
    edtDataVencimento = forms::control<QLineEdit>(gbContratoDespesas, "edtDataVencimento", ui::ControlKind::TcxDateEdit);
    QFont negrito = edtDataVencimento->font();
    negrito.setBold(true);
    edtDataVencimento->setFont(negrito);
    forms::setLookupButton(edtContrato, btnContrato);
    forms::setLookupButton(edtParcela, btnParcela);
    for (QLineEdit *e : {edtContrato, edtParcela, edtDataVencimento})
        e->setFixedWidth(90);
    g->addWidget(forms::captionFor(edtContrato, QStringLiteral("Contrato")), 0, 0);
    g->addWidget(edtContrato, 0, 1);
    g->addWidget(btnContrato, 0, 2);
    g->addWidget(txtContrato, 0, 3);
    g->addWidget(forms::captionFor(edtParcela, QStringLiteral("Parcela")), 1, 0);
    g->addWidget(edtParcela, 1, 1);
    g->addWidget(btnParcela, 1, 2);
    g->addWidget(txtValor, 1, 3);
    g->addWidget(forms::captionFor(edtDataVencimento, QStringLiteral("Vencimento")), 2, 0);
    g->addWidget(edtDataVencimento, 2, 1);
    // The description and the value share the last column, which takes all the spare width; the
    // edits stay at 90 pixels.
    g->setColumnStretch(3, 1);

    // An exception must not leave a Qt slot, so every handler of the box runs inside
    // forms::guarded.
    connect(btnContrato, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnContratoClick(); }); });
    connect(btnParcela, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnParcelaClick(); }); });
    // editingFinished comes on Return as well as on loss of focus, so the exit handlers must bear
    // being run again on the same text.
    connect(edtContrato, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edtContratoExit(); }); });
    connect(edtParcela, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edtParcelaExit(); }); });
    connect(edtDataVencimento, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edtDataVencimentoExit(); }); });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mostraContrato()
{
    // Writes only a text that differs: setText on an equal one would still move the cursor and
    // drop the selection and undo history.
    const auto poe = [](QLineEdit *e, const QString &t) {
        if (e->text() != t)
            e->setText(t);
    };
    poe(edtContrato, Contrato.contrato);
    txtContrato->setText(Contrato.descricao);
    poe(edtParcela, Contrato.parcela);
    txtValor->setText(Contrato.valor);
    poe(edtDataVencimento, Contrato.vencimento);
}

// The common end of btnParcelaClick and edtParcelaExit. The edits are refreshed before the
// message, so the clerk reads it over the current values. A warning takes precedence: the title
// number goes to the invoice window only without one, with an instalment found and that window
// existing.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::terminaParcela(const std::optional<QString> &aviso, bool achou)
{
    mostraContrato();
    if (aviso)
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
    else if (achou && entry_invoice::F_Nota_Entrada_Novo)
        entry_invoice::F_Nota_Entrada_Novo->v_numero_titulo = Contrato.numeroTitulo;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::limpaContrato()
{
    Contrato.limpaTudo();
    mostraContrato();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnContratoClick()
{
    // Moving the focus first makes an edit of the box that held it finish, so its exit handler
    // runs before the look-up opens.
    focaSePode(edtContrato);
    // The search is limited to the invoice's supplier, so without a supplier code above 0 the
    // contract is cleared and the search is not opened.
    if (Modelo.codFornec <= 0) {
        Contrato.limpa();
        mostraContrato();
        core::MessageDlg(entry_invoice::kAvisoSemFornecedor, core::mtWarning, core::mbOK);
        return;
    }
    const QString escolhido = pesquisaContrato(this, pesquisaContratos(Modelo.codFornec));
    // A cancelled look-up keeps the contract already in the box.
    if (escolhido.isEmpty())
        return;
    edtContrato->setText(escolhido);
    // setText does not emit editingFinished, so the exit is called by hand to put the chosen
    // contract through the same steps as a typed one.
    edtContratoExit();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoExit()
{
    // The typed text must reach Contrato first: saiContrato works on that object, and
    // mostraContrato then writes it back over the edit, warning or not.
    Contrato.contrato = edtContrato->text();
    const auto aviso = saiContrato(internal::conexao(), Contrato, Modelo.codFornec);
    mostraContrato();
    if (aviso) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    if (Contrato.numeroContrato() > 0)
        focaSePode(edtParcela);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnParcelaClick()
{
    focaSePode(edtParcela);
    // Taken from the edit again so that the number tested and searched for is the one on screen.
    Contrato.contrato = edtContrato->text();
    if (Contrato.numeroContrato() <= 0) {
        // Without a contract number above 0 no title may stay selected from an earlier choice.
        Contrato.sequencialTitulo = 0;
        core::MessageDlg(entry_invoice::kAvisoSemContratoPesquisa, core::mtWarning, core::mbOK);
        return;
    }
    const QString escolhido = pesquisaContrato(this, pesquisaParcelasContrato(Contrato.numeroContrato()));
    if (escolhido.isEmpty())
        return;
    // Stays false unless escolheParcela sets it; terminaParcela needs it to tell a found
    // instalment from a mere absence of warning.
    bool achou = false;
    const auto aviso = escolheParcela(internal::conexao(), Contrato, escolhido.toDouble(), &achou);
    terminaParcela(aviso, achou);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaExit()
{
    // saiParcela receives no edit, only Contrato, so both texts are copied before the call.
    Contrato.contrato = edtContrato->text();
    Contrato.parcela = edtParcela->text();
    bool achou = false;
    const auto aviso = saiParcela(internal::conexao(), Contrato, &achou);
    terminaParcela(aviso, achou);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtDataVencimentoExit()
{
    // Stored as typed, before the checks, so that a later mostraContrato does not put the former
    // date back over it.
    Contrato.vencimento = edtDataVencimento->text();
    // A date not (yet) typed is left to the save.
    const QDate vencimento = QDate::fromString(edtDataVencimento->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Only a real date in day/month/year order goes on: 05/03/2024 is checked as 5 March, while
    // 31/02/2024 returns here without a message.
    if (!vencimento.isValid())
        return;
    // The entry date may still be blank or incomplete; the check then receives a null QVariant in
    // its place.
    const QDate entrada = QDate::fromString(edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (const auto erro = entry_invoice::RecusaVencimentoParcela(Modelo.contrato_despesa, vencimento, entrada.isValid() ? QVariant(entrada) : QVariant())) {
        core::MessageDlg(*erro, core::mtWarning, core::mbOK);
        core::Abort();
    }
}

} // namespace korva::xml_import
