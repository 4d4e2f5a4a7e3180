#pragma once

#include "fiscal_services/windows/InutilizacaoJanela.h"

#include <functional>

class QComboBox;
class QLabel;

namespace korva::forms {
class TNumEdit;
}

namespace korva::fiscal_services {

// The native manager's CT-e voiding event (assigned by it; this window never calls it: the CT-e
// voiding goes through the document-manager server only).
using TEventoInutilizacao = std::function<void(QObject *Sender, const QString &pAno, const QString &pCnpj, const QString &pModeloDoc,
                                               const QString &pSerie, const QString &pFaixa_inicial, const QString &pFaixa_final,
                                               const QString &pMotivo, edoc::TRetornoManager &retorno)>;

// "Inutilização CTe": voids a range of CT-e numbers of an issuing carrier of a chosen company.
class TF_Inutilizacao_CTe : public InutilizacaoJanela
{
    Q_OBJECT
public:
    explicit TF_Inutilizacao_CTe(QWidget *owner = nullptr);

    QComboBox *DBLookupComboBox1 = nullptr; // "Empresa"
    korva::forms::TNumEdit *edtEmitente = nullptr;
    QToolButton *sbEmitente = nullptr;
    QLabel *lblEmitente = nullptr;
    TEventoInutilizacao vInutilizarCTe;

    // The issuer shown at opening; 0 or less: the company's default issuer.
    void fncSetEmitente(double pEmitente);
    void gerenciaChamadaInutilizacao(double id_entidade, double codigoEmpresa);
    void setarEmitenteDefault();
    void edtEmitenteExit();
    void sbEmitenteClick();
    void DBLookupComboBox1CloseUp();

    double empresa() const;
    double idEmitente() const { return m_idEmitente; }

protected:
    void FormShow() override;
    FaixaInutilizacao faixa() const override;
    ResultadoInutilizacao inutiliza(const FaixaInutilizacao &f) override;
    DocumentoInutilizacao documento() const override { return DocumentoInutilizacao::CTe; }
    SqlInutilizacoes sqlLista() const override;

private:
    double vEmitente = 0;
    double m_idEmitente = 0;
    double m_emitentePadrao = 0;
};

} // namespace korva::fiscal_services
