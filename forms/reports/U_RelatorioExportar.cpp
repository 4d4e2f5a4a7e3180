/*
 * Lets the user choose a format and a path, then hands the dataset or the report to a
 * TF_Print_Form5 that is used only for its export methods. The opener has to set Q_Registro and
 * ppRelatorio before exec, since both start as null. The path is typed or comes from SaveDialog1,
 * and B_LocalizaClick reads it when saving.
 */
#include "forms/reports/U_RelatorioExportar.h"

#include "forms/kit/FormKit.h"
#include "forms/reports/U_Print_Form.h"
#include "forms/reports/U_Print_Form5.h"
#include "platform/core/Application.h"
#include "platform/core/Messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

using namespace korva;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    for (QToolButton *b : {b_detalhe, b_imprime, b_grafico})
        forms::setToolButtonVisible(b, false);

    auto *grid = new QGridLayout(Client);
    Label1 = forms::control<QLabel>(Client, "Label1", ui::ControlKind::None, QStringLiteral("Formato"));
    cxComboFormaExportar = forms::control<QComboBox>(Client, "cxComboFormaExportar", ui::ControlKind::None);
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label11 = forms::control<QLabel>(Client, "Label11", ui::ControlKind::None, QStringLiteral("Caminho"));
    caminho = forms::control<QLineEdit>(Client, "caminho", ui::ControlKind::None);
    b_arquivo = forms::control<QToolButton>(Client, "b_arquivo", ui::ControlKind::None);
    b_arquivo->setText(QStringLiteral("..."));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 0, 1, 1, 2);
    grid->addWidget(Label11, 1, 0);
    grid->addWidget(caminho, 1, 1);
    grid->addWidget(b_arquivo, 1, 2);

    // A name chosen without a suffix, such as vendas, comes back as vendas.xlsx.
    SaveDialog1 = [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
    };
    connect(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(); });

    // It has no parent, so Qt does not delete it with this dialog and the destructor has to. Its
    // window title, Relatorio, becomes the caption of the error box in exportar_excel2.
    m_exportador = new TF_Print_Form5(nullptr);
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    delete m_exportador;
}

// Index 0 is Excel, the first item added in the constructor; the path is left as it was.
void TF_RelatorioExportar::FormShow()
{
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // Calling an empty std::function would throw, so an unset SaveDialog1 counts as a cancelled
    // choice and the present path stays.
    const QString file = SaveDialog1 ? SaveDialog1() : QString();
    if (!file.isEmpty())
        caminho->setText(file);
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    forms::takeFocusAway(this);
    // A path made only of blanks counts as missing.
    if (caminho->text().trimmed().isEmpty()) {
        korva::core::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"), korva::core::mtInformation, korva::core::mbOK);
        caminho->setFocus();
        return;
    }
    // The format is recognised by its item text, so these literals must match those given to
    // addItems.
    if (cxComboFormaExportar->currentText() == QStringLiteral("PDF"))
        m_exportador->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    else if (cxComboFormaExportar->currentText() == QStringLiteral("Excel"))
        m_exportador->exportar_excel2(Q_Registro, caminho->text());
}

} // namespace korva::forms
