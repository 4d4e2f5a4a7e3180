#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The names of the company's e-doc printers list (names separated by ";"), trimmed, empty ones left out.
// The first stands for the document manager's default printer.
QStringList impressorasEdoc(const QString &lista);
// The position of `impressora` among `impressoras`; the first (0) when it is not there.
int posicaoImpressora(const QStringList &impressoras, const QString &impressora);
// The printer the document manager is asked to print on: the chosen entry when the user prints through the
// manager and chose one other than the first (the default printer); otherwise empty.
QString obterImpressoraEdoc(bool utilizaImpressaoEdoc, int indiceEscolhido, const QString &textoEscolhido);

// The user's e-doc print preference (KORVA.USUARIO_PREFERENCIAS, one row per user entity).
struct PreferenciaImpressao
{
    QVariant idUsuarioPreferencias; // Null while the user has no row
    QVariant idEntidade;            // the entity of the user's employee record (Null: the user has none)
    bool utilizaImpressaoEdoc = false;
    QString impressora;
};

// The entity of the employee whose user name is the database user.
QVariant entidadeDoUsuario(korva::db::Connection &conexao);
// The user's preference; a user without a row gets an empty preference (not yet stored).
PreferenciaImpressao lePreferenciaImpressao(korva::db::Connection &conexao);
// Stores the preference, creating the user's row when it has none (key from KORVA.SQ_USUARIO_PREFERENCIAS),
// in a transaction of its own unless the caller has one open.
void gravaPreferenciaImpressao(korva::db::Connection &conexao, PreferenciaImpressao &preferencia);

} // namespace korva::edoc_manager
