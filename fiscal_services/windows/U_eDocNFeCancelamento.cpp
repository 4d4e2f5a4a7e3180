#include "fiscal_services/windows/U_eDocNFeCancelamento.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSet.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace korva::fiscal_services {

TF_eDocNFeCancelamento::TF_eDocNFeCancelamento(QWidget *AOwner, dataset::DataSet *Q_NFeSelecionada, int utilizaNfe, bool pTabRomaneioVisible,
                                               Procedimento pProcedure)
    : CancelamentoDialogo(AOwner, Q_NFeSelecionada, pTabRomaneioVisible, utilizaNfe), m_procedimento(std::move(pProcedure))
{
    setObjectName(QStringLiteral("F_eDocNFeCancelamento"));
    B_OK = forms::addSpeedButton(m_layout, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Confirma os dados"), true);
    connect(B_OK, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_OKClick(); }); });
    B_Sair->setToolTip(QStringLiteral("Fecha a tela"));
}

TF_eDocNFeCancelamento::~TF_eDocNFeCancelamento()
{
    if (m_documentos)
        m_documentos->SetFiltered(false);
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
