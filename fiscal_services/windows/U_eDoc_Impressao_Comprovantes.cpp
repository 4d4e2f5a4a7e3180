/*
 * Lets the clerk tick which delivery receipts to produce and whether to print or preview them.
 * Both buttons end in escolhe, which refuses an empty choice, stores the mode in vVisualiza and
 * accepts the dialog. escolheComprovantes wraps the whole exchange and copies the result out while
 * the dialog still exists.
 */
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"

#include "fiscal_services/core/ConfirmacaoImpressao.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::fiscal_services {

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(QWidget *parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_eDoc_Impressao_Comprovantes"));
    setWindowTitle(QStringLiteral("Impressão Comprovantes"));
    B_Imprime->setText(QStringLiteral("Im&prime"));
    cbxComprovanteEntrega = new QCheckBox(QStringLiteral("Comprovante de Entrega"), Client);
    cbxComprovanteEntrega->setObjectName(QStringLiteral("cbxComprovanteEntrega"));
    cbxRelacaoCanhotos = new QCheckBox(QStringLiteral("Relação de Canhotos"), Client);
    cbxRelacaoCanhotos->setObjectName(QStringLiteral("cbxRelacaoCanhotos"));
    cbxComprovanteEntrega->setChecked(true);
    cbxRelacaoCanhotos->setChecked(true);
    auto *corpo = new QVBoxLayout(Client);
    corpo->addWidget(cbxComprovanteEntrega);
    corpo->addWidget(cbxRelacaoCanhotos);
    corpo->addStretch();
    resize(360, 170);
}

void TF_eDoc_Impressao_Comprovantes::FormShow()
{
    // Clears the mode at each show, so a preview chosen earlier does not carry over.
    TF_Print_Form5::FormShow();
    vVisualiza = false;
}

// Print passes false and preview passes true; nothing else differs between the two paths from here
// on.
void TF_eDoc_Impressao_Comprovantes::escolhe(bool visualiza)
{
    if (const auto aviso = confereEscolhaComprovantes(cbxComprovanteEntrega->isChecked(), cbxRelacaoCanhotos->isChecked())) {
        korva::core::MessageDlg(*aviso, korva::core::mtWarning, korva::core::mbOK);
        // Abort must not return: it is what keeps accept() from running with both boxes clear.
        korva::core::Abort();
    }
    vVisualiza = visualiza;
    accept();
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick(QObject *)
{
    escolhe(false);
}

void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    escolhe(true);
}

// The three outputs are written only on true; when the dialog is left, they keep the caller's
// values.
bool escolheComprovantes(QWidget *parent, bool &comprovante, bool &canhotos, bool &visualiza)
{
    TF_eDoc_Impressao_Comprovantes dialogo(parent);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    comprovante = dialogo.cbxComprovanteEntrega->isChecked();
    canhotos = dialogo.cbxRelacaoCanhotos->isChecked();
    visualiza = dialogo.vVisualiza;
    return true;
}

} // namespace korva::fiscal_services
