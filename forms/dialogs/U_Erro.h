#pragma once

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace korva::db {
class Connection;
}

namespace korva::forms {

// The module's exception window: the application object's exception event while the module is attached.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // Shows the exception to the user; errors of the online accounting list their inconsistencies.
    void Translate(std::exception_ptr e);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    QLabel *Image1 = nullptr; // background
    QLabel *Image2 = nullptr; // icon
    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;

    // The raw message of the last exception shown.
    QString sMensagemTecnica;

private:
    void showMessage(const QString &raw);
};

// The message the database's message package gives for a raw message; the raw message itself when the
// translation cannot be had (the connection lost...).
QString mensagemErro(db::Connection &connection, const QString &raw);

// What the error window puts on the clipboard.
QString informacoesTecnicas(const QString &mensagemExibida, const QString &mensagemTecnica);

// Records the inconsistencies of the failed online accounting and runs `mostrar` with them when there is
// at least one; clears this session's inconsistencies afterwards whatever happens. Returns whether any
// was recorded.
bool processaInconsistencias(db::Connection &connection, const std::function<void()> &mostrar);

extern TF_Erro *F_Erro;

} // namespace korva::forms
