#pragma once

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QToolBar;

namespace korva::db {
class Connection;
}
namespace korva::edoc {
class IImplementsEdoc;
}

namespace korva::host {

// The module's document-manager factory as the launcher finds it among the library's exports.
struct FabricaGerenciadorEdoc
{
    korva::edoc::IImplementsEdoc *(*criar)(bool naoUsado, double codigoEmpresa) = nullptr;
    void (*libera)(korva::edoc::IImplementsEdoc *gerenciador) = nullptr;
};

// The documents the host's other modules hand the document manager.
enum class DocumentoHost { CTe, MDFe, NFSe, Viagem, OrdemCompra, Romaneio };

// The launcher's own window, in place of the host ERP's menu: its entries open the document manager for the
// current company on that company's documents of one kind, the way the ERP's freight, shipping, billing, trip,
// cattle-purchase and shipping-list screens call the module: the documents written into the key list the
// manager reads (KORVA.CLAUSULA_IN, on the host's connection, which the module shares), the factory called, the
// entry point of the kind called (the manager shows itself modally), the reference given back.
class JanelaHost : public QMainWindow
{
public:
    JanelaHost(korva::db::Connection &conexao, int empresa, FabricaGerenciadorEdoc fabrica, QWidget *parent = nullptr);

    // Opens the manager on the company's documents of `documento`; an error of the factory is shown and
    // nothing else happens.
    void gerencia(DocumentoHost documento);
    QAction *acao(DocumentoHost documento) const;
    QToolBar *barra() const { return m_barra; }

    // What shows an error of the factory (a message box unless replaced).
    std::function<void(const QString &)> mostraErro;

    // The key lists the entries write: the CT-e, the manifests, the service invoices, the trips and the shipping
    // lists handed over.
    static constexpr int ChaveCTes = 15;
    static constexpr int ChaveMDFes = 16;
    static constexpr int ChaveNFSes = 33;
    static constexpr int ChaveViagens = 14;
    static constexpr int ChaveRomaneios = 14;

private:
    void gravaLista(int chave, const QString &selecao);

    korva::db::Connection &m_c;
    int m_empresa;
    FabricaGerenciadorEdoc m_fabrica;
    QToolBar *m_barra = nullptr;
    QLabel *m_empresaLabel = nullptr;
    QList<std::pair<DocumentoHost, QAction *>> m_acoes;
};

} // namespace korva::host
