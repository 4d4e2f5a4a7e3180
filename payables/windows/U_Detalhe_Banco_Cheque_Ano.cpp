#include "payables/windows/U_Detalhe_Banco_Cheque_Ano.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ControlKind.h"

#include <QComboBox>
#include <QFormLayout>

namespace korva::payables {

using namespace korva;

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Ano", QStringLiteral("Detalhes do Ano..."), "LINHA_ANO", "COLUNA_ANO")
{
    cbQtdCaracteres = forms::control<QComboBox>(Client, "cbQtdCaracteres", ui::ControlKind::TDBLookupComboBox);
    m_form->addRow(QStringLiteral("Qtd. Caracteres"), cbQtdCaracteres);
    connect(cbQtdCaracteres, qOverload<int>(&QComboBox::activated), this, [this] { forms::guarded([this] { cbQtdCaracteresChange(); }); });
}

void TF_Detalhe_Banco_Cheque_Ano::FormShow()
{
    cbQtdCaracteres->clear();
    cbQtdCaracteres->addItem(QStringLiteral("4 - AAAA"), 4);
    cbQtdCaracteres->addItem(QStringLiteral("2 - AA"), 2);
    // A bank record not open yet (or without the column) shows no choice, as a bank without one.
    const dataset::DataSet *banco = m_dsBanco ? m_dsBanco->DataSet() : nullptr;
    const dataset::Field *campo = banco && banco->Active() ? banco->FindField(QStringLiteral("ANO_QUANTIDADE_CASAS")) : nullptr;
    const QVariant casas = campo ? campo->Value() : QVariant();
    cbQtdCaracteres->setCurrentIndex(casas.isNull() ? -1 : cbQtdCaracteres->findData(casas.toInt()));
    DialogoPosicaoCheque::FormShow();
}

void TF_Detalhe_Banco_Cheque_Ano::cbQtdCaracteresChange()
{
    dataset::DataSet *banco = m_dsBanco ? m_dsBanco->DataSet() : nullptr;
    if (!banco || !banco->Active() || banco->IsEmpty() || !banco->FindField(QStringLiteral("ANO_QUANTIDADE_CASAS")) || cbQtdCaracteres->currentIndex() < 0)
        return;
    if (banco->State() != dataset::dsEdit && banco->State() != dataset::dsInsert)
        banco->Edit();
    banco->FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).SetValue(cbQtdCaracteres->currentData());
}

} // namespace korva::payables
