#pragma once

#include <QDialog>

// Look-up dialog, created once at load and kept for the module's life.
class TF_PesquisaGlobal5Report : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
