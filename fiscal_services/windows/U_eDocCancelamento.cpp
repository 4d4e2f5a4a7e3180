#include "fiscal_services/windows/U_eDocCancelamento.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korva::fiscal_services {

TF_eDocCancelamento::TF_eDocCancelamento(QWidget *owner, dataset::DataSet *Q_NFeSelecionada, bool tabSheetRomaneioVisivel, int utilizaNfe)
    : CancelamentoDialogo(owner, Q_NFeSelecionada, tabSheetRomaneioVisivel, utilizaNfe)
{
    setObjectName(QStringLiteral("F_eDocCancelamento"));
    B_Sair->setText(QStringLiteral("&OK"));
    B_Sair->setToolTip(QStringLiteral("Confirma os dados"));
    disconnect(B_Sair, &QToolButton::clicked, nullptr, nullptr);
    connect(B_Sair, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton3Click(); }); });
    SpeedButton3 = forms::addSpeedButton(m_layout, QStringLiteral("SpeedButton3"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"), true);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_SairClick(); }); });
    // Esc leaves the dialog: it never confirms.
    disconnect(Sair1, &QAction::triggered, nullptr, nullptr);
    connect(Sair1, &QAction::triggered, this, [this] { SpeedButton3->click(); });
}

void TF_eDocCancelamento::SpeedButton3Click()
{
    Confirma();
}

void TF_eDocCancelamento::B_SairClick()
{
    Sai();
}

void TF_eDocCancelamento::entregaDados(bool confirmado)
{
    if (dadosCancelamento)
        dadosCancelamento(MemoJustificativaCancelamento->toPlainText(), vMotivoCancelamento, confirmado ? imprime : 0, vRecepcaoFisica, vPedidoDestino,
                          confirmado);
}

} // namespace korva::fiscal_services
