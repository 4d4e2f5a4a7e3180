#pragma once

#include "forms/bases/U_Filter.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::fiscal_services {

// "Informe Chave NFSe": the key of a service invoice read at the town's portal, typed by the clerk when the town
// took the RPS but returned no key. A supervisor confirms it with his password; the key is then written at the
// document-manager server (fiscal_services/core/ChaveNFSeManual) and the use goes to the return log. The manager
// puts the RPS number in `edNFSe` before showing it.
class TF_eDocSetaChaveNFSe : public korva::forms::TFilter
{
    Q_OBJECT
public:
    TF_eDocSetaChaveNFSe(korva::db::Connection &conexao, korva::edoc_manager::ClienteManager &cliente, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edChave = nullptr;
    QLineEdit *edNFSe = nullptr;

    // The supervisor who confirms the key (his user name), or none: by default the confirmation dialog proves a
    // user and password, and the user must be a supervisor.
    std::function<std::optional<QString>()> confirmaSupervisor;
    // Whether the server took the key (an RPS of that number moved out of REJEITADA).
    bool chaveAplicada = false;

    void B_OKClick() override;

private:
    std::optional<QString> confirmaComLogin();

    korva::db::Connection &m_conexao;
    korva::edoc_manager::ClienteManager &m_cliente;
};

} // namespace korva::fiscal_services
