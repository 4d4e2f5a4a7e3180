#pragma once

#include "fiscal_services/core/CertificadoInspecao.h"
#include "forms/reports/U_Print_Form.h"
#include "platform/dotmatrix/TRDprint.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;

namespace korva::forms {
class TNumEdit;
}

namespace korva::fiscal_services {

// The printing parameters of the sanitary certificate or transit guide of one outgoing invoice, printed on
// the customer's pre-printed form by the customer routine the configuration names.
class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public korva::forms::TF_Print_Form
{
    Q_OBJECT
public:
    explicit TF_Rel_Nota_Avulsa_Certificado_Inspecao(QWidget *parent = nullptr);

    // The invoice printed for: its company, key (SEQUENCIAL_NOTA_SAIDA) and number.
    double CodigoEmpresa = 0;
    double SequencialNotaSaida = 0;
    double NotaSaida = 0;

    QGroupBox *rgTipoDocumento = nullptr;
    QButtonGroup *tipoDocumento = nullptr; // 0 transit guide, 1 sanitary certificate
    QLineEdit *edSerie = nullptr;
    QLineEdit *edGrau1 = nullptr;
    QLineEdit *edGrau2 = nullptr;
    korva::forms::TNumEdit *edVias = nullptr;
    QTimeEdit *AdrockDateTimeEdit3 = nullptr;
    QLineEdit *edNumeroLacre = nullptr;
    QLineEdit *edMeioTransporte = nullptr;
    QLineEdit *edPlaca = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *LblSIF = nullptr;
    QLineEdit *EdtSif = nullptr;
    QLineEdit *edtEstabelecimentoOrigem = nullptr;
    korva::dotmatrix::TRDprint RDprint1;

    // What the customer routines fill and read while they print.
    EstadoCertificado estado;
    ParametrosCertificado parametros;
    std::vector<LinhaCertificado> Q_Relatorio;

    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override { B_VisualizaClick(Sender); }

    void ImprimeCertificadoConfigurado();
    void ImprimeGuiaTransitoConfigurada();
    // The window's fields the closing blocks print, for the current invoice.
    CamposCertificado campos() const;

protected:
    void FormShow() override;
};

} // namespace korva::fiscal_services
