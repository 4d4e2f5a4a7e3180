#pragma once

#include <QEvent>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

namespace korva::payables::internal {

// A tab control as tall as the page it shows, not as its tallest page: the bank pages of the modality editor
// and their sheets hold very different amounts of fields, and the fields below them follow right after the
// page shown. Its width stays that of its widest page, so the window does not jump sideways between pages.
class FolhasPelaAtual final : public QTabWidget
{
public:
    explicit FolhasPelaAtual(QWidget *parent = nullptr) : QTabWidget(parent)
    {
        connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override { return pelaAtual(QTabWidget::sizeHint(), currentWidget() ? currentWidget()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override
    {
        return pelaAtual(QTabWidget::minimumSizeHint(), currentWidget() ? currentWidget()->minimumSizeHint() : QSize());
    }

protected:
    bool event(QEvent *e) override
    {
        const bool tratado = QTabWidget::event(e);
        // The page shown changed its fields: the pages around take its height again.
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return tratado;
    }

private:
    QSize pelaAtual(QSize base, QSize pagina) const
    {
        if (!pagina.isValid())
            return base;
        // The page with the tab bar above it and the frame around both, as the style draws them.
        QStyleOptionTabWidgetFrame opcao;
        initStyleOption(&opcao);
        const QSize barra = tabBar()->isVisibleTo(this) ? tabBar()->sizeHint() : QSize(0, 0);
        const QSize conteudo(qMax(pagina.width(), barra.width()), pagina.height() + barra.height());
        const QSize total = style()->sizeFromContents(QStyle::CT_TabWidget, &opcao, conteudo, this);
        return QSize(base.width(), total.height());
    }
};

} // namespace korva::payables::internal
