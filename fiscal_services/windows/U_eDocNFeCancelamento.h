#pragma once

#include "fiscal_services/windows/CancelamentoDialogo.h"

#include <functional>

namespace korva::fiscal_services {

// The cancellation dialog of the native document manager: the answers go back through the procedure
// given at creation, called with the dialog as sender when OK confirms (vCancelar true) and when the
// dialog goes (vCancelar false, vReimprime 0).
class TF_eDocNFeCancelamento : public CancelamentoDialogo
{
    Q_OBJECT
public:
    using Procedimento = std::function<void(TF_eDocNFeCancelamento *sender)>;

    TF_eDocNFeCancelamento(QWidget *AOwner, korva::dataset::DataSet *Q_NFeSelecionada, int utilizaNfe, bool pTabRomaneioVisible,
                           Procedimento pProcedure);
    ~TF_eDocNFeCancelamento() override;

    QToolButton *B_OK = nullptr;

    int vReimprime = 0;
    bool vCancelar = false;

    void B_OKClick();
    void B_SairClick() override;

protected:
    void entregaDados(bool confirmado) override;

private:
    Procedimento m_procedimento;
};

} // namespace korva::fiscal_services
