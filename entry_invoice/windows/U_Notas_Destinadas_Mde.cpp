/*
 * Builds the whole manifestation dialog in its constructor: the controls are created inside the
 * base form's client area, given their defaults and laid out. Nothing here checks or sends the
 * input, and the public fields are what the caller fills and reads.
 */
#include "entry_invoice/windows/U_Notas_Destinadas_Mde.h"

#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "forms/kit/FormKit.h"
#include "platform/core/Clock.h"
#include "platform/ui/ControlKind.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korva::entry_invoice {

using namespace korva;

TF_Notas_Destinadas_Mde::TF_Notas_Destinadas_Mde(QWidget *parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("F_Notas_Destinadas_Mde"));
    setWindowTitle(QStringLiteral("Manifestação do Destinatário"));
    SpeedButton2->setText(QStringLiteral("Envia"));
    auto *form = new QFormLayout(Client);
    edFuso = forms::control<QLineEdit>(Client, "edFuso", ui::ControlKind::TEdit);
    // An editable default, kept as plain text apart from the date, so changing one does not adjust
    // the other.
    edFuso->setText(QStringLiteral("-03:00"));
    Memo1 = forms::control<QPlainTextEdit>(Client, "Memo1", ui::ControlKind::TMemo);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ComboBox1 = forms::control<QComboBox>(Client, "ComboBox1", ui::ControlKind::TComboBox);
    // Each row index equals the event's position in EventosManifesto(); sorting or inserting rows
    // here would break that match.
    ComboBox1->addItems(EventosManifesto());
    Memo2 = forms::control<QPlainTextEdit>(Client, "Memo2", ui::ControlKind::TMemo);
    cxDataEvento = forms::control<QDateTimeEdit>(Client, "cxDataEvento", ui::ControlKind::TcxDateEdit);
    cxDataEvento->setDateTime(core::Clock::now());
    form->addRow(QStringLiteral("Chaves"), Memo1);
    form->addRow(QStringLiteral("Evento"), ComboBox1);
    form->addRow(QStringLiteral("Justificativa"), Memo2);
    form->addRow(QStringLiteral("Data Evento"), cxDataEvento);
    form->addRow(QStringLiteral("Fuso"), edFuso);
    // The event box takes the focus first.
    setTabOrder(ComboBox1, Memo2);
    // edFuso was created first and would otherwise head the default tab chain.
    ComboBox1->setFocus();
    resize(560, 420);
}

} // namespace korva::entry_invoice
