#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>

class QLabel;
class QPushButton;

namespace korva::dataset {
class DataSet;
class DataSource;
class Query;
} // namespace korva::dataset
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

// "Notas de Entrada vinculadas ao Item da Ordem de Compra": the line of a purchase order the caller's
// current item is in (order, values, quantities bought, received and still open) and the invoices linked
// to that order with their item of the material, newest first, the quantity and total summed. It writes
// nothing.
class TF_Nota_Entrada_Detalhe_OC_Novo : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_OC_Novo(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Notas = nullptr; // parameters ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL
    korva::dataset::DataSource *DS_Notas = nullptr;
    korva::ui::DBGrid *view_Notas = nullptr;
    QLabel *DBText3 = nullptr; // "Material": the caller's text
    QPushButton *B_Sair = nullptr;

    // The labels of the order line, by the column of the caller's purchase-order items they show.
    QLabel *rotulo(const QString &campo) const { return m_rotulos.value(campo); }
    // Shows the current line of the caller's purchase-order items and lists the invoices of its order.
    void mostraItem(korva::dataset::DataSet &itens);

private:
    QHash<QString, QLabel *> m_rotulos;
};

} // namespace korva::entry_invoice
