/*
 * Defines the exception dialog, whose Translate reports a captured exception through showError.
 */
#include "frame/U_Erro.h"

#include "frame/Messages.h"

TF_Erro *F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
}

void TF_Erro::Translate(std::exception_ptr e)
{
    if (korva::frame::isSilentAbort(e))
        return;
    try {
        // Rethrowing recovers the exception's type, so the pointer must not be null.
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        korva::frame::showError(QString::fromUtf8(ex.what()));
    } catch (...) {
        korva::frame::showError(QStringLiteral("Erro desconhecido."));
    }
}
