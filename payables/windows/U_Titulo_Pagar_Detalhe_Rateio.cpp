// The distribution-table panel of the "Distribuição Financeira" tab: a table of shares chosen by its
// number and applied to the title in the database.

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/RateioCusto.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::payables {

// The panel is finished hidden, and nothing here shows it. Both buttons run their handlers inside
// forms::guarded, and the search installed on Edit2 uses the same handler as the "..." button.
void TF_Titulo_Pagar_Detalhe::criaPainelTabelaRateio(QWidget *aba, QBoxLayout *layout)
{
    pnlTabelaRateio = forms::control<QGroupBox>(aba, "pnlTabelaRateio", ui::ControlKind::TGroupBox);
    pnlTabelaRateio->setTitle(QStringLiteral("Tabela"));
    auto *linha = new QHBoxLayout(pnlTabelaRateio);
    Edit2 = forms::control<QLineEdit>(pnlTabelaRateio, "Edit2", ui::ControlKind::TEdit);
    // The validator restricts only what the user types; setText goes past it, and an empty box is
    // still possible, so SpeedButton5Click checks the text again.
    Edit2->setValidator(new QIntValidator(0, 999999999, Edit2));
    SpeedButton4 = forms::control<QToolButton>(pnlTabelaRateio, "SpeedButton4", ui::ControlKind::TSpeedButton);
    SpeedButton4->setText(QStringLiteral("..."));
    SpeedButton5 = forms::control<QToolButton>(pnlTabelaRateio, "SpeedButton5", ui::ControlKind::TSpeedButton);
    SpeedButton5->setText(QStringLiteral("Aplicar"));
    Label44 = forms::control<QLabel>(pnlTabelaRateio, "Label44", ui::ControlKind::None);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, SpeedButton4, SpeedButton5, Label44})
        linha->addWidget(w);
    linha->addStretch();
    layout->addWidget(pnlTabelaRateio);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton4Click(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton5Click(); }); });
    instalaTeclaPesquisa(Edit2, [this] { SpeedButton4Click(); });
    // A number typed by hand names no table until it is looked up again.
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Label44->clear(); });
    pnlTabelaRateio->setVisible(false);
}

// Lets the user pick a table and fills in its number and description; a cancelled choice leaves
// both as they were.
void TF_Titulo_Pagar_Detalhe::SpeedButton4Click()
{
    Edit2->setFocus();
    const QVariant escolhida = escolhe(PesquisaTabelaRateio());
    if (escolhida.isNull())
        return;
    // The double is cast to an integer before it becomes text, because QString::number on the
    // double 1234567 would give "1.23457e+06". setText does not emit textEdited, so the handler
    // that clears Label44 stays quiet here.
    Edit2->setText(QString::number(qlonglong(escolhida.toDouble())));
    Label44->setText(DescricaoTabelaRateio(titulo().connection(), escolhida));
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click()
{
    // The shares go to a stored title.
    if (editando())
        Gravar(titulo());
    // Any pending edit has already been saved by now, so leaving here, or answering No below, does
    // not undo that save.
    if (Edit2->text().trimmed().isEmpty())
        return;
    bool ok = false;
    // toLongLong returns 0 for text it cannot read, so only `ok` tells a typed 0 from a bad
    // number.
    const qlonglong tabela = Edit2->text().trimmed().toLongLong(&ok);
    if (!ok) {
        core::MessageDlg(QStringLiteral("'") + Edit2->text() + QStringLiteral("' não é um valor inteiro válido"), core::mtError, core::mbOK);
        return;
    }
    // The label is empty after a number typed by hand, so the description is fetched now to name
    // the table in the question; one set by the lookup is reused.
    if (Label44->text().isEmpty())
        Label44->setText(DescricaoTabelaRateio(titulo().connection(), tabela));
    if (core::MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + Label44->text() + QStringLiteral("?"),
                         core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    IncluiCustoPorTabela(titulo().connection(), tabela, titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    abreRateio();
}

} // namespace korva::payables
