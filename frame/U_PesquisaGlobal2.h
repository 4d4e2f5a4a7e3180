#pragma once

#include <QDialog>

// Look-up dialog, created once at load and kept for the module's life.
class TF_PesquisaGlobal2 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
