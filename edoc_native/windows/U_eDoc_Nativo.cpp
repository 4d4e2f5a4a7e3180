#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc/core/EdocComponentes.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/fiscal/SpdComponents.h"

#include <memory>

namespace korva::edoc_native {

QPointer<TF_eDoc_Nativo> F_eDoc_Nativo;

TF_eDoc_Nativo::TF_eDoc_Nativo(double codigoEmpresa, QWidget *parent)
    : ConsoleEdocBase(korva::edoc::ModoGerenciadorEdoc::Nativo, codigoEmpresa, parent)
{
    setObjectName(QStringLiteral("F_eDoc_Nativo"));
    spdNFe = new korva::fiscal::TspdNFe(this);
    spdNFe->setObjectName(QStringLiteral("spdNFe"));
    spdCTe = new korva::fiscal::TspdCTe(this);
    spdCTe->setObjectName(QStringLiteral("spdCTe"));
    spdMDFe = new korva::fiscal::TspdMDFe(this);
    spdMDFe->setObjectName(QStringLiteral("spdMDFe"));
}

void TF_eDoc_Nativo::fncSetEmitenteCTe(double pEmitente)
{
    FEmitente_CTe = pEmitente;
}

void registraGerenciadorNativo()
{
    korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Nativo, [](double codigoEmpresa) {
        auto w = std::make_unique<TF_eDoc_Nativo>(codigoEmpresa, nullptr);
        // The factory loaded the company's parameters; a failure here frees the window and reaches the caller.
        korva::edoc::ConfigurarComponenteNFe(w->spdNFe);
        korva::edoc::ConfigurarComponenteCTe(w->spdCTe);
        korva::edoc::ConfigurarComponenteMDFe(w->spdMDFe);
        TF_eDoc_Nativo *janela = w.release();
        korva::forms::ModuleApplication::instance().own(janela);
        F_eDoc_Nativo = janela;
        return korva::edoc::RefGerenciadorEdoc(janela, janela);
    });
}

} // namespace korva::edoc_native
