#pragma once

#include "integrations/core/MonitoramentoViagens.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace korva::integrations {

// "Integração Monioramento de Viagem": hands a shipping list to the company's trip-monitoring service and
// shows the progress. The rules live in MonitoramentoViagens; the document managers drive the window
// without showing it: set the company and the shipping list, FormShow, btn_EnviaClick, then read the
// progress text and `vViagemFaturada`.
class TF_IntegracaoMonitoramentoViagens : public QDialog
{
    Q_OBJECT
    std::unique_ptr<MonitoramentoViagens> m_monitoramento;

public:
    explicit TF_IntegracaoMonitoramentoViagens(QWidget *owner = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    MonitoramentoViagens &monitoramento() { return *m_monitoramento; }
    int &vCodigoEmpresa;
    double &vSequencialRomaneio;
    bool vViagemFaturada() const { return m_monitoramento->vViagemFaturada; }

    void FormShow();
    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick();

    QLabel *lblRomaneio = nullptr;
    QLabel *lblPlaca = nullptr;
    QLabel *lblIdMotorista = nullptr;
    QLabel *lblNomeMotorista = nullptr;
    QPushButton *btn_Envia = nullptr;
    QPushButton *btnCorrige = nullptr;
    QPushButton *btnCancela = nullptr;
    // Hidden: the cargo risk-management exchanges that the operations of layout "A" run.
    QPushButton *btnApisulEnvia = nullptr;
    QPushButton *btnApisulCancela = nullptr;
    QPushButton *btnApisulBusca = nullptr;
    QTextEdit *memoRetorno = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void atualizaPainel();
    void ocupado(bool sim);

    bool m_mostrado = false;
};

} // namespace korva::integrations
