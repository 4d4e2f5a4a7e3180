#pragma once

#include "forms/bases/U_Filter.h"

#include <QVariant>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::payables {

// Copies one bar-code type with its field map to another bank ("Copiar Configuração do Boleto de um
// Banco para Outro"); created for one copy and released after it. The caller sets the origin and fills
// the two origin labels.
class TF_Copia_Config_Boleto : public korva::forms::TFilter
{
    Q_OBJECT
public:
    explicit TF_Copia_Config_Boleto(QWidget *parent = nullptr);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;

    QLabel *lblBancoOrigem = nullptr;  // code " - " name
    QLabel *lblTipoCodBar = nullptr;   // id " - " description
    QLineEdit *edtBancoDestino = nullptr;
    QLabel *lblNomeBancoDestino = nullptr;
    QToolButton *B_PesquisaBanco = nullptr;

    // The bank look-up (tests put their choice in its place): the statement, the result column and word
    // search; a null value when nothing was chosen.
    std::function<QVariant(const QString &sql, int resultado, bool palavra)> abrePesquisa;

    // Leaving the destination: the bank's name beside it (cleared for 0 or no bank).
    void edtBancoDestinoExit();
    void B_PesquisaBancoClick();
    // OK: an unknown destination is refused and the dialog stays open; otherwise the copy runs (a
    // failure is shown and rolled back) and the dialog closes.
    void B_OKClick() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariant destino() const;
};

} // namespace korva::payables
