/*
 * Adds search, detail, print and chart buttons to the single-record window's toolbar, and sorts
 * grids on a title click. Only the search button is connected here, so subclasses wire the others.
 */
#include "forms/bases/U_Consult_Form5.h"

#include "forms/kit/FormSql.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"

#include <QToolBar>
#include <QToolButton>

namespace korva::forms {

using namespace korva;

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The own buttons come before the close button.
    QAction *before = ToolBar1->actions().value(0);
    // Relies on addSpeedButton appending its action at the end of ToolBar1: the last action is
    // taken out and put back before the one that was first. Four calls therefore give Localiza,
    // detalhe, imprime, grafico, then the earlier buttons. With an empty toolbar `before` is null
    // and insertAction appends.
    auto add = [&](const QString &name, const QString &caption, const QString &hint) {
        QToolButton *b = forms::addSpeedButton(m_layout, name, caption, hint, true);
        QAction *a = ToolBar1->actions().last();
        ToolBar1->removeAction(a);
        ToolBar1->insertAction(before, a);
        return b;
    };
    B_Localiza = add(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = add(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"), QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = add(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = add(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"));
    // Created for every consultation but hidden; a window with a chart must show it.
    forms::setSpeedButtonVisible(b_grafico, false);
    // The call is virtual, so a subclass's override runs without a new connection.
    connect(B_Localiza, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_LocalizaClick(); }); });
}

void TF_Consult_Form5::B_LocalizaClick()
{
    forms::takeFocusAway(this);
}

void TF_Consult_Form5::CliqueTitulo(ui::DBGrid *grid, int column)
{
    forms::sortGridByColumn(grid, column, forms::WhereMarker::WhenNoOrderMarker);
}

} // namespace korva::forms
