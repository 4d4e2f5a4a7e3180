#include "edoc_server/windows/U_eDoc.h"

#include "forms/kit/ModuleApplication.h"

namespace korva::edoc_server {

QPointer<TF_eDoc> F_eDoc;

TF_eDoc::TF_eDoc(double codigoEmpresa, QWidget *parent)
    : ConsoleEdocBase(korva::edoc::ModoGerenciadorEdoc::Servidor, codigoEmpresa, parent)
{
    setObjectName(QStringLiteral("F_eDoc"));
}

void TF_eDoc::fncSetEmitenteCTe(double) {}

void registraGerenciadorServidor()
{
    korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Servidor, [](double codigoEmpresa) {
        auto *w = new TF_eDoc(codigoEmpresa, nullptr);
        korva::forms::ModuleApplication::instance().own(w);
        F_eDoc = w;
        // No fiscal component is configured: this window reaches the server through its own client.
        return korva::edoc::RefGerenciadorEdoc(w, w);
    });
}

} // namespace korva::edoc_server
