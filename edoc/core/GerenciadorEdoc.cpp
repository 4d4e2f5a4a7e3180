/*
 * Chooses and creates the document-manager window for a company, and keeps track of the window
 * currently open in each mode. Creators are registered per mode first; CriarGerenciadorEdoc then
 * loads the company's settings, derives the mode from them and calls the matching creator. The
 * result is a move-only reference that notices when its window has been destroyed. Separately,
 * windows enter and leave the console map, which holds plain pointers and owns nothing.
 */
#include "edoc/core/GerenciadorEdoc.h"

#include "edoc/core/EdocComponentes.h"
#include "globals/ErroRotina.h"

#include <QObject>

#include <map>
#include <utility>

using korva::globals::ErroRotina;

namespace korva::edoc {

namespace {

// A static inside a function is built at first use, so registration works whatever the order in
// which other static objects are initialised.
std::map<ModoGerenciadorEdoc, CriadorGerenciadorEdoc> &criadores()
{
    static std::map<ModoGerenciadorEdoc, CriadorGerenciadorEdoc> map;
    return map;
}

std::map<ModoGerenciadorEdoc, IConsoleEdoc *> &consoles()
{
    static std::map<ModoGerenciadorEdoc, IConsoleEdoc *> map;
    return map;
}

} // namespace

RefGerenciadorEdoc::RefGerenciadorEdoc(IImplementsEdoc *gerenciador, QObject *janela)
    : m_gerenciador(gerenciador), m_janela(janela)
{
}

RefGerenciadorEdoc::~RefGerenciadorEdoc()
{
    release();
}

RefGerenciadorEdoc::RefGerenciadorEdoc(RefGerenciadorEdoc &&other) noexcept
    : m_gerenciador(std::exchange(other.m_gerenciador, nullptr)), m_janela(std::move(other.m_janela))
{
    // Cleared explicitly so that the source's destructor cannot free the window the new reference
    // now holds.
    other.m_janela.clear();
}

RefGerenciadorEdoc &RefGerenciadorEdoc::operator=(RefGerenciadorEdoc &&other) noexcept
{
    if (this != &other) {
        release();
        m_gerenciador = std::exchange(other.m_gerenciador, nullptr);
        m_janela = std::move(other.m_janela);
        other.m_janela.clear();
    }
    return *this;
}

IImplementsEdoc *RefGerenciadorEdoc::operator->() const
{
    // The QPointer turns null when the window is destroyed, but the raw interface pointer does
    // not, so both are tested before the interface is used.
    if (!m_gerenciador || !m_janela)
        throw ErroRotina(QStringLiteral("O gerenciador e-Doc já foi fechado."));
    return m_gerenciador;
}

void RefGerenciadorEdoc::release()
{
    // Deferred: the release may come from inside one of the window's own handlers.
    if (m_janela)
        m_janela->deleteLater();
    // The reference is empty at once, although the window lives until the event loop handles the
    // deferred delete. A second release therefore does nothing.
    m_janela.clear();
    m_gerenciador = nullptr;
}

ModoGerenciadorEdoc ModoPorMensageiro(const QString &mensageiro)
{
    return mensageiro == QLatin1String("M") ? ModoGerenciadorEdoc::Servidor : ModoGerenciadorEdoc::Nativo;
}

CriadorGerenciadorEdoc RegistraGerenciadorEdoc(ModoGerenciadorEdoc modo, CriadorGerenciadorEdoc criador)
{
    // The first registration of a mode returns an empty function. Passing the returned value back
    // in restores the previous state.
    return std::exchange(criadores()[modo], std::move(criador));
}

RefGerenciadorEdoc CriarGerenciadorEdoc(bool, double codigoEmpresa)
{
    // Must precede the choice of mode, which reads the settings just loaded. They remain the
    // current ones for the whole module afterwards.
    CarregarParametrosEdoc(codigoEmpresa);
    const ModoGerenciadorEdoc modo = ModoPorMensageiro(ParametrosEdocAtuais().Mensageiro);
    const CriadorGerenciadorEdoc &criador = criadores()[modo];
    // Only a module whose shell did not register its managers gets here.
    if (!criador)
        throw ErroRotina(QStringLiteral("O gerenciador e-Doc do modo %1 não foi registrado no módulo.")
                             .arg(modo == ModoGerenciadorEdoc::Servidor ? QStringLiteral("servidor") : QStringLiteral("nativo")));
    RefGerenciadorEdoc ref = criador(codigoEmpresa);
    if (!ref)
        throw ErroRotina(QStringLiteral("Não foi possível criar o gerenciador e-Doc."));
    return ref;
}

IConsoleEdoc *ConsoleEdocAtual(ModoGerenciadorEdoc modo)
{
    const auto it = consoles().find(modo);
    return it == consoles().end() ? nullptr : it->second;
}

void DefineConsoleEdocAtual(ModoGerenciadorEdoc modo, IConsoleEdoc *console)
{
    consoles()[modo] = console;
}

void LiberaConsoleEdocAtual(ModoGerenciadorEdoc modo, IConsoleEdoc *console)
{
    const auto it = consoles().find(modo);
    // With windows X and then Y registered in one mode, X leaving finds Y here and changes
    // nothing; Y leaving removes the entry.
    if (it != consoles().end() && it->second == console)
        consoles().erase(it);
}

} // namespace korva::edoc
