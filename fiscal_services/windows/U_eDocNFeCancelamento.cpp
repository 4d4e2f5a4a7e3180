/*
 * Gives the shared cancellation dialog separate OK and exit buttons and hands its answers to one
 * callback. A confirmed dialog calls it twice, first from entregaDados with vCancelar true and
 * later from the destructor with vCancelar false, so the receiver must tell the two apart by that
 * flag.
 */
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSet.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace korva::fiscal_services {

TF_eDocNFeCancelamento::TF_eDocNFeCancelamento(QWidget *AOwner, dataset::DataSet *Q_NFeSelecionada, int utilizaNfe, bool pTabRomaneioVisible,
                                               Procedimento pProcedure)
    : CancelamentoDialogo(AOwner, Q_NFeSelecionada, pTabRomaneioVisible, utilizaNfe), m_procedimento(std::move(pProcedure))
{
    setObjectName(QStringLiteral("F_eDocNFeCancelamento"));
    // The buttons in the order of the server console's cancellation dialog: "OK" first, where the clerk
    // finds it in both, then "Sair".
    B_OK = B_Sair;
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setText(QStringLiteral("&OK"));
    B_OK->setToolTip(QStringLiteral("Confirma os dados"));
    // The base's exit button becomes OK, so its old click handlers must go first, or one click
    // would run both actions.
    disconnect(B_OK, &QToolButton::clicked, nullptr, nullptr);
    connect(B_OK, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_OKClick(); }); });
    B_Sair = forms::addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"), true);
    connect(B_Sair, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_SairClick(); }); });
    // Esc leaves the dialog: it never confirms.
    disconnect(Sair1, &QAction::triggered, nullptr, nullptr);
    // B_Sair is read when the action fires, so it means the new exit button.
    connect(Sair1, &QAction::triggered, this, [this] { B_Sair->click(); });
}

// Runs while the dialog's widgets still exist, so the answers can be read; the receiver must not
// keep the pointer.
TF_eDocNFeCancelamento::~TF_eDocNFeCancelamento()
{
    if (m_documentos)
        m_documentos->SetFiltered(false);
    // Only the chosen reason's number is passed on: new invoicing with 123 typed gives "N",
    // vPedidoDestino 123 and vRecepcaoFisica 0.
    vMotivoCancelamento = rdbDesistenciaVenda->isChecked() ? QStringLiteral("D") : QStringLiteral("N");
    vRecepcaoFisica = rdbDesistenciaVenda->isChecked() ? int(numeroDoTexto(edtRecepcaoFisica->text())) : 0;
    vPedidoDestino = rdbNovoFaturamento->isChecked() ? int(numeroDoTexto(edtPedidoDestino->text())) : 0;
    vReimprime = 0;
    vCancelar = false;
    if (m_procedimento)
        m_procedimento(this);
}

void TF_eDocNFeCancelamento::B_OKClick()
{
    Confirma();
}

void TF_eDocNFeCancelamento::B_SairClick()
{
    close();
}

void TF_eDocNFeCancelamento::entregaDados(bool confirmado)
{
    if (!confirmado)
        return;
    vReimprime = imprime;
    vCancelar = true;
    if (m_procedimento)
        m_procedimento(this);
}

} // namespace korva::fiscal_services
