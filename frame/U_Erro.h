#pragma once

#include <QDialog>

#include <exception>

// The module's exception window: the application object's exception event while the module is attached.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // Shows the exception to the user.
    void Translate(std::exception_ptr e);
};

extern TF_Erro *F_Erro;
