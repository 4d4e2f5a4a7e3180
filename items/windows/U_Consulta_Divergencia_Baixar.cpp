/*
 * Lays out a memo with OK and Cancela: OK closes the dialog as accepted only once
 * verificaJustificativa lets the text pass, Cancela rejects it, and the text stays in Memo1 either
 * way.
 */
#include "items/windows/U_Consulta_Divergencia_Baixar.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "items/core/DialogosNota.h"
#include "platform/core/Errors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

using ui::ControlKind;

TF_Consulta_Divergencia_Baixar::TF_Consulta_Divergencia_Baixar(QWidget *parent) : TF_Single_Form(parent)
{
    setWindowTitle(QStringLiteral("Informe uma Justificativa..."));
    auto *layout = new QVBoxLayout(Client);
    Memo1 = forms::control<QPlainTextEdit>(Client, "Memo1", ControlKind::TMemo);
    layout->addWidget(forms::captionFor(Memo1, QStringLiteral("&Justificativa (até 250 caracteres)")));
    layout->addWidget(Memo1, 1);
    B_OK = forms::control<QToolButton>(Client, "B_OK", ControlKind::TSpeedButton);
    B_OK->setText(QStringLiteral("OK"));
    B_Cancela = forms::control<QToolButton>(Client, "B_Cancela", ControlKind::TSpeedButton);
    B_Cancela->setText(QStringLiteral("Cancela"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QToolButton *b : {B_OK, B_Cancela}) {
        b->setMinimumWidth(80);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    resize(460, 240);
    // B_OKClick rethrows a refusal, and an exception must not travel through Qt's event dispatch,
    // so the click runs inside guarded.
    connect(B_OK, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { reject(); });
    // Typing or pasting past the limit keeps the first 250 characters: a paste of 300 loses its
    // last 50. setPlainText emits textChanged again, but the nested call finds 250 and stops. It
    // also puts the cursor at the start, hence the move to the end.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->toPlainText().size() > 250) {
            Memo1->setPlainText(Memo1->toPlainText().left(250));
            Memo1->moveCursor(QTextCursor::End);
        }
    });
}

void TF_Consulta_Divergencia_Baixar::B_OKClick()
{
    // On a refusal accept() is never reached, so the dialog stays open with the focus back in the
    // memo.
    try {
        verificaJustificativa(Memo1->toPlainText());
    } catch (const core::Exception &) {
        Memo1->setFocus();
        throw;
    }
    accept();
}

} // namespace korva::items
