#pragma once

#include "forms/bases/U_Filter.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace korva::dataset {
class Query;
}
namespace korva::db {
class Database;
}

namespace korva::forms {

// Asks for a database user and password and proves them by opening a second connection with them.
class TF_Login_Confirmacao : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Login_Confirmacao(QWidget *parent = nullptr);
    ~TF_Login_Confirmacao() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *Usuario = nullptr;
    QLineEdit *Senha = nullptr;
    korva::dataset::Query *Query1 = nullptr;
    korva::db::Database *Database_Login = nullptr;

    // True only after a successful proof.
    bool conectou = false;
    // The user name that was proved.
    QString current_user;

    void B_OKClick() override;
    void B_CancelaClick() override;
    bool permiteClienteDevRomaneio();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_userSet = false;
};

// Whether `usuario` and `senha` open a connection with the parameter list of `modulo` (its server, the
// typed user and password) on `prova`. The proving connection is closed again before returning and the
// password is not kept in its parameter list. An empty user or password never proves.
bool confirmaLogin(db::Database &modulo, db::Database &prova, const QString &usuario, const QString &senha);

extern TF_Login_Confirmacao *F_Login_Confirmacao;

// Shows the confirmation dialog modally (as F_Login_Confirmacao while it is up) and answers the user it proved,
// none when it closed without a proof.
std::optional<QString> confirmaUsuario(QWidget *parent);

} // namespace korva::forms
