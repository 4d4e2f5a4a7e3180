#pragma once

#include "edoc_manager/windows/ConsoleEdocBase.h"

#include <QPointer>

namespace korva::fiscal {
class TspdCTe;
class TspdMDFe;
class TspdNFe;
}

namespace korva::edoc_native {

// "Gerenciador e-Doc" in native mode: the console of the company's own electronic documents, which
// builds, signs and sends them in process through its fiscal-document components. Created by the
// document-manager factory (owned by the application object, its components configured for the company)
// and freed when it closes.
class TF_eDoc_Nativo : public korva::edoc_manager::ConsoleEdocBase
{
    Q_OBJECT
public:
    explicit TF_eDoc_Nativo(double codigoEmpresa, QWidget *parent = nullptr);

    korva::fiscal::TspdNFe *spdNFe = nullptr;
    korva::fiscal::TspdCTe *spdCTe = nullptr;
    korva::fiscal::TspdMDFe *spdMDFe = nullptr;
    double FEmitente_CTe = 0;

    void fncSetEmitenteCTe(double pEmitente) override;
};

// The current instance (the last one created), empty until one is created and once it is freed.
extern QPointer<TF_eDoc_Nativo> F_eDoc_Nativo;

// Puts the native window in place as the factory's window for every MENSAGEIRO but "M".
void registraGerenciadorNativo();

} // namespace korva::edoc_native
