#pragma once

#include "forms/bases/U_DetailGrid2.h"

#include <QVariant>

class QTabWidget;
class QToolButton;
class QWidget;

namespace korva::dataset {
class DataSource;
}
namespace korva::ui {
class DBEdit;
}

namespace korva::entry_invoice {

// The entry-invoice detail window, as far as the list window needs it: the record protocol of the
// "2" detail base over the list's record, the company (with its look-up button), entry-date and
// emission-date edits the list enables or locks, and the page control with the items tab the list
// shows on a change. The window's own frame, fields and tabs come with the detail window itself.
class TF_Nota_Entrada_Detalhe_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    // Binds the edits to the list's data source `nota`.
    explicit TF_Nota_Entrada_Detalhe_Novo(korva::dataset::DataSource *nota, QWidget *parent = nullptr);

    korva::ui::DBEdit *DBEdit_CODIGO_EMPRESA = nullptr;
    QToolButton *btnPesquisaEmpresa = nullptr;
    korva::ui::DBEdit *DBEdit_DATA_ENTRADA = nullptr;
    korva::ui::DBEdit *DBEdit_DATA_EMISSAO = nullptr;
    korva::ui::DBEdit *DBEdit_NOTA_ENTRADA = nullptr;
    korva::ui::DBEdit *DBEdit_SERIE = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetPrincipal = nullptr;
    QWidget *TabSheetItens = nullptr;

    // Whether the invoice is a return (the partner is then a customer): the partner fields follow it.
    void HabilitaFornecedorOuCliente(const QVariant &devolucao);
    QVariant devolucao() const { return m_devolucao; }

private:
    QVariant m_devolucao;
};

extern TF_Nota_Entrada_Detalhe_Novo *F_Nota_Entrada_Detalhe_Novo;

} // namespace korva::entry_invoice
