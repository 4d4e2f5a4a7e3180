#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace korva::dataset {
class Query;
}

namespace korva::edoc {

// The document manager ("Gerenciador e-Doc") as the rest of the module sees it. The entry-invoice
// windows, the fiscal services and the integrations never include a manager's window: they ask
// CriarGerenciadorEdoc for one and drive it through IImplementsEdoc. The shell registers the two
// managers' creators when the module loads.

// One NF-e as a manager gives it back (and the carrier of its TX2 lines while a batch is built).
struct TNFe
{
    int id_nota = 0;              // ID_NOTA_FISCAL of KORVA_NFE.NOTA_FISCAL
    QStringList NFe;              // TX2 lines while a batch is built; owned by the builder
    QString chave_acesso;         // 44 digits
    QString descricaoFormaEmissao;
    QString situacao;             // situation letter
    QString descricao_situacao;
};

// What a manager window offers its callers, in the order of the interface's slots (the three basic
// operations of a reference-counted interface come first and have no counterpart here: the caller's
// reference never decides the window's life).
class IImplementsEdoc
{
public:
    virtual ~IImplementsEdoc() = default;
    // Slot 4: the billing-date control of the shipping-list actions.
    virtual void parametroControleDataFaturamento(int pParametroDataFaturamento, const QString &pDataFaturamento,
                                                  int pCodigoEmpresa) = 0;
    // Slots 5 to 10: the window opened on one kind of document, shown modally.
    virtual void gerenciarRomaneio() = 0;
    virtual void gerenciarCTe() = 0;
    virtual void gerenciarMDFe() = 0;
    virtual void gerenciarViagem() = 0;
    virtual void gerenciarNFSe(int id_nota_fiscal) = 0;
    virtual void gerenciarOrdemCompra(int id_ordem_compra) = 0;
    // Slot 11: the window on one NF-e, shown modally; the NF-e's key, situation and its description as
    // they stand when the window closes (empty when there was nothing to manage).
    virtual TNFe gerenciarNFe(int id_nota_fiscal) = 0;
    // Slot 12: who calls ("Ex_F_Nota_Entrada_Novo": the entry-invoice windows).
    virtual void fncSetIdentificador(const QString &pIdentificador) = 0;
    // Slot 13: the CT-e issuer.
    virtual void fncSetEmitenteCTe(double pEmitente) = 0;
    // Slots 14 and 15: the selected documents of the tab in front written to key list 1 of
    // KORVA.CLAUSULA_IN, and the query of those documents, reopened (owned by the window).
    virtual korva::dataset::Query *selecionarNFe() = 0;
    virtual korva::dataset::Query *selecionarCTe() = 0;
};

// The caller's reference to a manager. Releasing it frees the window when it is still alive (it was never
// shown, or its showing failed); a window the user closed has freed itself already. Calling through a
// reference whose window is gone raises "O gerenciador e-Doc já foi fechado.".
class RefGerenciadorEdoc
{
public:
    RefGerenciadorEdoc() = default;
    RefGerenciadorEdoc(IImplementsEdoc *gerenciador, QObject *janela);
    ~RefGerenciadorEdoc();
    RefGerenciadorEdoc(RefGerenciadorEdoc &&other) noexcept;
    RefGerenciadorEdoc &operator=(RefGerenciadorEdoc &&other) noexcept;
    RefGerenciadorEdoc(const RefGerenciadorEdoc &) = delete;
    RefGerenciadorEdoc &operator=(const RefGerenciadorEdoc &) = delete;

    IImplementsEdoc *operator->() const;
    IImplementsEdoc &operator*() const { return *operator->(); }
    // Whether the reference still reaches a live window.
    explicit operator bool() const { return m_gerenciador && m_janela; }
    // The window behind the reference (nullptr once it is gone).
    QObject *janela() const { return m_janela; }
    // Frees the window if it is still alive; the reference is empty afterwards.
    void release();

private:
    IImplementsEdoc *m_gerenciador = nullptr;
    QPointer<QObject> m_janela;
};

// Which manager a company works with.
enum class ModoGerenciadorEdoc { Servidor, Nativo };

// MENSAGEIRO exactly "M" (letter case and blanks count) is the document-manager server; anything else,
// the empty value of a company without parameters included, the native manager.
ModoGerenciadorEdoc ModoPorMensageiro(const QString &mensageiro);

// Creates the manager window of a mode for a company, owned by the application object, with its
// interface. Registered by the shell (tests register their own).
using CriadorGerenciadorEdoc = std::function<RefGerenciadorEdoc(double codigoEmpresa)>;
// Puts the creator of a mode in place and gives back the one it replaces.
CriadorGerenciadorEdoc RegistraGerenciadorEdoc(ModoGerenciadorEdoc modo, CriadorGerenciadorEdoc criador);

// Loads the company's electronic-document parameters (CarregarParametrosEdoc) and creates a new manager
// window of the mode MENSAGEIRO selects. Each call creates a new window; the parameter query's errors
// and the creation's reach the caller. The first argument is not used.
RefGerenciadorEdoc CriarGerenciadorEdoc(bool naoUsado, double codigoEmpresa);

// --- The manager window that is open --------------------------------------------------------------------

// The whole text of a console's progress log, with the colour and weight of its selection.
struct LogConsoleEdoc
{
    QString texto;
    QColor cor = Qt::black;
    bool negrito = false;
};

// What the fiscal services and the integrations reach of a manager window while it lives: its progress
// log and, of the server-mode window, its resolve. The windows register themselves as the current instance
// of their mode while they live.
class IConsoleEdoc
{
public:
    virtual ~IConsoleEdoc() = default;
    // One line of the progress log in the colour given (bold unless black).
    virtual void exibirLog(const QString &texto, const QColor &cor) = 0;
    // Whether the window is on the screen.
    virtual bool exibindo() const = 0;
    virtual LogConsoleEdoc logConsole() const { return {}; }
    // The NF-e of `lista` (a query with the columns of KORVA_NFE.NOTA_FISCAL the console reads: ID_NOTA_FISCAL,
    // CHAVE_ACESSO, NUMERO_DOCUMENTO...), from its current row to its end, resolved at the server as the
    // console's own "Resolve" resolves its selection, with its checks and in its log; `aoPassar` runs before
    // each one. False, and nothing done, when the console has no such operation (only the server-mode one has).
    virtual bool resolverNFeLista(korva::dataset::Query *lista, const std::function<void()> &aoPassar)
    {
        (void)lista;
        (void)aoPassar;
        return false;
    }
};
// The live window of a mode (the last one created), nullptr when there is none.
IConsoleEdoc *ConsoleEdocAtual(ModoGerenciadorEdoc modo);
// Made the current one of its mode by a window when it is created; cleared by the same window when it
// goes (a later window of the mode is not cleared by an earlier one going).
void DefineConsoleEdocAtual(ModoGerenciadorEdoc modo, IConsoleEdoc *console);
void LiberaConsoleEdocAtual(ModoGerenciadorEdoc modo, IConsoleEdoc *console);

} // namespace korva::edoc
