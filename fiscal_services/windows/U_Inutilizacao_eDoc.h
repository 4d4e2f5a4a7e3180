#pragma once

#include "fiscal_services/windows/InutilizacaoJanela.h"

class QComboBox;

namespace korva::fiscal_services {

// "Inutilização": voids a range of NF-e (model 55) or NFS-e numbers of the current company, through the
// document-manager server, or for NF-e in the native mode through the native manager's NF-e component.
class TF_Inutilizacao_eDoc : public InutilizacaoJanela
{
    Q_OBJECT
public:
    explicit TF_Inutilizacao_eDoc(QWidget *owner = nullptr);

    QComboBox *cmbOperacao = nullptr; // "0 - Entrada", "1 - Saída"; changed by mouse only

    // 1 for NFS-e, 0 for NF-e; before the window is shown.
    void setarTipoInutilizacao(double pnota_servico_eletronica);
    // The native manager's voiding of NF-e numbers (its InutilizarNFe).
    InutilizadorNFe vInutilizarNFe;
    // The current company.
    double codigoEmpresa = 0;

protected:
    void FormShow() override;
    FaixaInutilizacao faixa() const override;
    ResultadoInutilizacao inutiliza(const FaixaInutilizacao &f) override;
    DocumentoInutilizacao documento() const override;
    SqlInutilizacoes sqlLista() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double m_nfse = 0;
};

} // namespace korva::fiscal_services
