#pragma once

#include "forms/bases/U_Single_Form.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;

// The instalment generator of a payable title ("Gerar Parcelas Contas Pagar"): the count, the due-date
// schedule, the origin and, for forecasts, the collection place and emission date; "&OK" creates the
// instalments of the detail window's title, all or none, and the dialog stays open.
class TF_GerarParcelasContasPagar : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe *detalhe);

    // The key of the last title created by the last run (0 when none was, or the run was refused).
    double v_new_sequencial = 0;
    QString v_numero_titulo;

    QLineEdit *Edit1 = nullptr;          // "Parcelas"
    QButtonGroup *AdrockRadioGroup1 = nullptr; // "Prazo": "Data Fixa", "Dia Fixo", "Projeção Dias"
    QDateEdit *cxDateEdit1 = nullptr;    // start date
    QLineEdit *Edit2 = nullptr;          // days between instalments
    QLineEdit *edtDiaFixo = nullptr;     // day of the month
    QButtonGroup *cxRadioGroup1 = nullptr; // "Origem": "Manter  Origem", "Previsão"
    QWidget *Panel2 = nullptr;
    QLineEdit *EditEmpresaLocal = nullptr;
    QToolButton *B_Local = nullptr;
    QLabel *Label10 = nullptr;
    QDateEdit *cxDateEdit2 = nullptr;    // emission of forecasts
    QLabel *Label4 = nullptr;            // "Valor Parcela"
    QLabel *Label7 = nullptr;            // the instalment value
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *DBText1 = nullptr;
    QToolButton *B_OK = nullptr;

    void AdrockRadioGroup1Click();
    void cxRadioGroup1Click();
    void Edit1Exit();
    void B_LocalClick();
    void EditEmpresaLocalExit();
    void B_OKClick();

protected:
    void FormShow() override;

private:
    TF_Titulo_Pagar_Detalhe *m_detalhe;
};

} // namespace korva::payables
