/*
 * Draws and toggles the tick cells of the import grids, fills a mapping grid with its columns and
 * adds two small helpers for the cursor and F3. A click or key reaches editorEvent, which passes
 * it to alterna; that writes the opposite text through the model and then posts the row. Painting
 * and toggling both ask marcado, so what is drawn and what a toggle starts from agree.
 * mantemColunaAtual ties itself to the models the grid has at the call, so the grid needs them in
 * place first.
 */
#include "xml_import/windows/ColunasGrade.h"

#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/ImportacaoXml.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <memory>

namespace korva::xml_import {

using namespace korva;

DelegadoMarcacao::DelegadoMarcacao(ui::DBGrid *grade, QString ligado, QString desligado)
    : QStyledItemDelegate(grade), m_grade(grade), m_ligado(std::move(ligado)), m_desligado(std::move(desligado))
{
}

bool DelegadoMarcacao::marcado(const QVariant &valor)
{
    // The test does not look at m_ligado: another `ligado` text has to be one accepted here, or a
    // ticked cell would show unticked and each toggle would write the same text again.
    return valor.toString().trimmed() == QLatin1String("1") || AgrupamentoMarcado(valor);
}

void DelegadoMarcacao::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell as the grid draws it (background, selection, focus), without its text.
    QStyleOptionViewItem celula = option;
    initStyleOption(&celula, index);
    celula.text.clear();
    QStyle *estilo = celula.widget ? celula.widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &celula, painter, celula.widget);

    QStyleOptionButton caixa;
    const int lado = estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, celula.widget);
    // The centre less half the side on both axes: with a 16 pixel indicator and the centre at x 50
    // the box starts at x 42.
    caixa.rect = QRect(option.rect.center().x() - lado / 2, option.rect.center().y() - lado / 2, lado, lado);
    caixa.state = (index.flags() & Qt::ItemIsEditable) ? QStyle::State_Enabled : QStyle::State_None;
    caixa.state |= marcado(index.data(Qt::EditRole)) ? QStyle::State_On : QStyle::State_Off;
    estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, painter, celula.widget);
}

bool DelegadoMarcacao::alterna(const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return false;
    // The new state comes from the edit value, so an empty cell becomes `ligado` first.
    const bool agora = !marcado(index.data(Qt::EditRole));
    QAbstractItemModel *modelo = const_cast<QAbstractItemModel *>(index.model());
    if (!modelo->setData(index, agora ? m_ligado : m_desligado, Qt::EditRole))
        return false;
    // Posted only while the row is still in edit or insert, since posting a browsing dataset would
    // be wrong when the write left nothing pending.
    forms::guarded([this] {
        dataset::DataSet *ds = m_grade->DataSet();
        if (ds && (ds->State() == dataset::dsEdit || ds->State() == dataset::dsInsert))
            ds->Post();
    });
    return true;
}

bool DelegadoMarcacao::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || !option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return false;
        return alterna(index);
    case QEvent::MouseButtonDblClick:
        // Taking the event keeps the view from handling it; the toggle comes with the release that
        // follows.
        return true; // no editor: the double click is the second click of a toggle
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Select)
            return false;
        return alterna(index);
    default:
        return false;
    }
}

void mantemColunaAtual(ui::DBGrid &grade)
{
    // Shared by both handlers below; -1 until some cell has been current, and then a reset
    // restores nothing.
    auto coluna = std::make_shared<int>(-1);
    QObject::connect(grade.selectionModel(), &QItemSelectionModel::currentChanged, &grade, [coluna](const QModelIndex &atual, const QModelIndex &) {
        if (atual.isValid())
            *coluna = atual.column();
    });
    ui::DBGrid *g = &grade;
    QObject::connect(grade.model(), &QAbstractItemModel::modelReset, &grade, [g, coluna] {
        dataset::DataSet *ds = g->DataSet();
        if (*coluna < 0 || *coluna >= g->ColumnCount() || !ds || !ds->Active() || ds->IsEmpty())
            return;
        // The record number less one goes in, so record 5 is looked up as 4; a negative row means
        // the record is not displayed and the cursor is left alone.
        const int linha = g->RowOfRecord(ds->RecNo() - 1);
        if (linha >= 0)
            g->setCurrentIndex(g->model()->index(linha, *coluna));
    });
}

void poeColunasMapeamento(ui::DBGrid &g, std::span<const ColunaGrade> colunas)
{
    g.ClearColumns();
    for (const ColunaGrade &c : colunas) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        // The band over its column's caption.
        col.Title = QString::fromUtf8(c.banda) + QLatin1Char('\n') + QString::fromUtf8(c.titulo);
        col.ReadOnly = !c.editavel;
        // Kind 0 is a look-up too; only a negative kind leaves the column without a button.
        col.ButtonStyle = c.pesquisa >= 0;
        col.Width = c.largura;
        col.DisplayFormat = QString::fromLatin1(c.formato);
        if (col.FieldName == QLatin1String("ProdutoValorLiquido")) {
            col.FooterKind = ui::GridColumn::Sum;
            col.FooterFormat = QStringLiteral("###,###,###,##0.00");
        }
        g.AddColumn(col);
    }
}

const ColunaGrade *colunaDoCampo(std::span<const ColunaGrade> colunas, const QString &campo)
{
    // The match is exact, case included, and the pointer returned leads into the caller's array,
    // so it lasts no longer than that array.
    for (const ColunaGrade &c : colunas)
        if (campo == QLatin1String(c.campo))
            return &c;
    return nullptr;
}

bool TeclaF3::eventFilter(QObject *, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_F3)
        return false;
    m_acao();
    return true;
}

} // namespace korva::xml_import
