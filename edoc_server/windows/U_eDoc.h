#pragma once

#include "edoc_manager/windows/ConsoleEdocBase.h"

#include <QPointer>

namespace korva::edoc_server {

// "Gerenciador e-Doc" in server mode: the console of the company's own electronic documents whose every
// operation goes to the outside document-manager server. Created by the document-manager factory (owned
// by the application object) and freed when it closes.
class TF_eDoc : public korva::edoc_manager::ConsoleEdocBase
{
    Q_OBJECT
public:
    explicit TF_eDoc(double codigoEmpresa, QWidget *parent = nullptr);

    // The server-mode window keeps no CT-e issuer: the call changes nothing.
    void fncSetEmitenteCTe(double pEmitente) override;
};

// The current instance (the last one created), empty until one is created and once it is freed.
extern QPointer<TF_eDoc> F_eDoc;

// Puts the server-mode window in place as the factory's window for MENSAGEIRO "M".
void registraGerenciadorServidor();

} // namespace korva::edoc_server
