#pragma once

#include "fiscal_services/core/ArquivoTextoNFe.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace korva::fiscal_services {

// The requested invoices for which no NF-e text was generated, with a hint on the likely cause.
class TF_NFe_Msg : public QDialog
{
    Q_OBJECT
public:
    explicit TF_NFe_Msg(QWidget *parent = nullptr);

    QWidget *Panel_Topo = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QWidget *Panel_Botoes = nullptr;
    QPushButton *BitBtn_Ok = nullptr;
    QPushButton *BitBtn_Dica = nullptr;
    QWidget *Panel_Dica = nullptr;
    QGroupBox *GroupBox_Dica = nullptr;
    QPlainTextEdit *Memo_Dica = nullptr;

    // One grid row per matrix row: the number, series and recipient texts (the sequence is not shown).
    void preencher_grid(const std::vector<NotaNaoGerada> &mtx_nota, qint16 mtx_linha);
    void BitBtn_DicaClick();
    void BitBtn_OkClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace korva::fiscal_services
