/*
 * Asks for an invoice number and lets the dialog close with OK only when confereNumeroNota finds
 * no error against v_numero_nota. The caller must set that field before showing the dialog, since
 * the check reads it at the click.
 */
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"

#include "fiscal_services/core/ConfirmacaoImpressao.h"
#include "platform/core/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korva::fiscal_services {

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(QWidget *parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("F_eDocValidaNumeroNota"));
    setWindowTitle(QStringLiteral("Formulário de Confirmação"));
    GroupBox1 = new QGroupBox(QStringLiteral("Informe o Número da Nota"), Client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QStringLiteral("Número"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    auto *linha = new QHBoxLayout(GroupBox1);
    linha->addWidget(Label1);
    linha->addWidget(Edit1, 1);
    auto *corpo = new QVBoxLayout(Client);
    corpo->addWidget(GroupBox1);
    resize(320, 150);
}

// Stands in front of the base handler: an error text stops here and keeps the dialog open for
// another try.
void TF_eDocValidaNumeroNota::SpeedButton2Click()
{
    if (const auto erro = confereNumeroNota(Edit1->text(), v_numero_nota)) {
        korva::core::MessageDlg(*erro, korva::core::mtError, korva::core::mbOK);
        // Focus goes back only when the field is blank, and spaces alone count as blank.
        if (Edit1->text().trimmed().isEmpty())
            Edit1->setFocus();
        return;
    }
    TFilter5::SpeedButton2Click();
}

} // namespace korva::fiscal_services
