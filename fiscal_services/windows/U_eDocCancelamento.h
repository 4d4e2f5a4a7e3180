#pragma once

#include "fiscal_services/windows/CancelamentoDialogo.h"

#include <functional>

namespace korva::fiscal_services {

// The cancellation dialog of the server-mode document manager. Its tool-bar button named B_Sair is the
// "&OK" of the dialog and SpeedButton3 its "&Sair"; both hand the answers to the manager's
// dadosCancelamento (at OK confirmed, at Sair not).
class TF_eDocCancelamento : public CancelamentoDialogo
{
    Q_OBJECT
public:
    TF_eDocCancelamento(QWidget *owner, korva::dataset::DataSet *Q_NFeSelecionada, bool tabSheetRomaneioVisivel, int utilizaNfe);

    QToolButton *SpeedButton3 = nullptr;

    // The manager's dadosCancelamento (justification, reason letter, print flag, physical reception,
    // destination order, confirmation).
    std::function<void(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                       int sequencial_pedido_destino, bool cancelamento_nota)>
        dadosCancelamento;

    // "&OK" (the button named B_Sair).
    void SpeedButton3Click();
    // "&Sair" (the button named SpeedButton3).
    void B_SairClick() override;

protected:
    void entregaDados(bool confirmado) override;
};

} // namespace korva::fiscal_services
