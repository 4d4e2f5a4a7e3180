#include "edoc/core/GerenciadorEdoc.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

using namespace korva::edoc;

namespace {

// MENSAGEIRO picks the manager by an exact, case-sensitive comparison with "M".
TEST(ModoGerenciadorEdoc, OnlyExactlyMSelectsTheServer)
{
    const struct
    {
        const char *mensageiro;
        ModoGerenciadorEdoc modo;
    } cases[] = {
        {"M", ModoGerenciadorEdoc::Servidor}, {"m", ModoGerenciadorEdoc::Nativo},  {"", ModoGerenciadorEdoc::Nativo},
        {"N", ModoGerenciadorEdoc::Nativo},   {"M ", ModoGerenciadorEdoc::Nativo}, {" M", ModoGerenciadorEdoc::Nativo},
        {"MM", ModoGerenciadorEdoc::Nativo},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.mensageiro);
        EXPECT_EQ(ModoPorMensageiro(QString::fromLatin1(k.mensageiro)), k.modo);
    }
    EXPECT_EQ(ModoPorMensageiro(QString()), ModoGerenciadorEdoc::Nativo) << "a company without parameters";
}

struct GerenciadorVazio : IImplementsEdoc
{
    void parametroControleDataFaturamento(int, const QString &, int) override {}
    void gerenciarRomaneio() override {}
    void gerenciarCTe() override {}
    void gerenciarMDFe() override {}
    void gerenciarViagem() override {}
    void gerenciarNFSe(int) override {}
    void gerenciarOrdemCompra(int) override {}
    TNFe gerenciarNFe(int) override { return {}; }
    void fncSetIdentificador(const QString &) override {}
    void fncSetEmitenteCTe(double) override {}
    korva::dataset::Query *selecionarNFe() override { return nullptr; }
    korva::dataset::Query *selecionarCTe() override { return nullptr; }
};

// The caller's reference frees a window still alive when released (also by a move over it), never one
// that is gone, and refuses calls once its window is gone.
TEST(RefGerenciadorEdoc, ReleaseFreesALiveWindowOnce)
{
    auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    GerenciadorVazio gerenciador;
    QPointer<QObject> primeira = new QObject;
    QPointer<QObject> segunda = new QObject;
    {
        RefGerenciadorEdoc a(&gerenciador, primeira);
        RefGerenciadorEdoc b(std::move(a));
        EXPECT_EQ(a.janela(), nullptr);
        EXPECT_EQ(b.janela(), primeira.data());
        b = RefGerenciadorEdoc(&gerenciador, segunda); // releases the first
        flush();
        EXPECT_TRUE(primeira.isNull());
        EXPECT_FALSE(segunda.isNull());
        EXPECT_EQ(b.operator->(), &gerenciador);
        delete segunda.data(); // the window went by itself
        EXPECT_THROW(b.operator->(), korva::core::Error);
    }
    flush();
    EXPECT_TRUE(segunda.isNull());
}

} // namespace
