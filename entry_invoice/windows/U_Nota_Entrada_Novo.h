#pragma once

#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

// The entry-invoice list window, opened by the module's main export.
class TF_Nota_Entrada_Novo : public QWidget
{
    Q_OBJECT
public:
    // Creates the window, makes it the current F_Nota_Entrada_Novo and then runs its creation handler.
    static TF_Nota_Entrada_Novo *create(QWidget *parent = nullptr);
    ~TF_Nota_Entrada_Novo() override;

    // Shows the window modally and returns when it is closed.
    void ShowModal();

    QTabWidget *PageControl = nullptr;
    QWidget *tsNotasEntrada = nullptr;
    QTableWidget *GridNotaEntrada = nullptr;

    // Reads the current company's invoices into the list.
    void AtualizaLista();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit TF_Nota_Entrada_Novo(QWidget *parent);
    void FormCreate();
};

extern TF_Nota_Entrada_Novo *F_Nota_Entrada_Novo;
