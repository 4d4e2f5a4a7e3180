#pragma once

#include "forms/bases/U_Filter.h"
#include "globals/TExtenso.h"
#include "payables/core/ReciboPagar.h"

#include <QDate>
#include <QImage>

#include <memory>

class QLineEdit;

namespace korva::dataset {
class MemoryDataSet;
}
namespace korva::db {
class Connection;
}
namespace korva::reports {
class Report;
}

namespace korva::payables {

// The payment-date prompt of the receipts ("Informe a data"). Created by the list window and living as
// long as it, it also holds the receipt reports of the six layouts and the amount-in-words component.
class TF_Titulo_Pagar_DataPagamento : public korva::forms::TFilter
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget *parent = nullptr);
    ~TF_Titulo_Pagar_DataPagamento() override;

    QLineEdit *data_pagamento = nullptr;
    // The total paid on the payment date, summed while a receipt of layout C or D is laid out.
    double v_valor_titulo = 0;
    QString v_lista_valor_liquidado;
    korva::globals::TExtenso Extenso1;

    QDate DataPagamento() const;
    void SetDataPagamento(const QDate &data);

    // An empty date is refused ("Informe uma data válida !") and the prompt stays open.
    void B_OKClick() override;

    // Reads the chosen titles (scratch list key 0) for the layout and lays its report out, with the
    // company `empresa`. Layouts B to F stop when nothing was paid to the first receipt's party ("Não
    // existe pagamento para o título " + `numeroTitulo` + "!"): false, and no report.
    bool PreparaRecibo(korva::db::Connection &c, LayoutRecibo layout, const QVariant &empresa, const QString &numeroTitulo);
    // The report laid out by the last PreparaRecibo (owned by the prompt).
    korva::reports::Report *Relatorio() const { return m_relatorio.get(); }

    // The amount in words between "(" and ")".
    QString ValorPorExtenso(double valor);

private:
    QImage logotipo();
    void montaCopia(class FolhaRecibo &folha, double topo, const QString &via, const QString &logo, LayoutRecibo layout);
    void montaLayoutA(FolhaRecibo &folha);
    void montaLayoutD(FolhaRecibo &folha, int linhasFormas);
    void montaLayoutF(FolhaRecibo &folha, double topo, const QString &logo, int linhasFormas);

    std::unique_ptr<korva::reports::Report> m_relatorio;
    std::unique_ptr<korva::dataset::MemoryDataSet> m_dados;
    bool m_logoLido = false;
    QImage m_logo;
};

} // namespace korva::payables
