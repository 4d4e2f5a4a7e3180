/*
 * Shows one page of a report at a time on a canvas widget inside a scroll area. Changes of report,
 * zoom or dead space go through relayout(), which sizes the canvas from scale(); the canvas then
 * has the report paint the current page into the rectangle left inside the dead space. The page
 * number and the status text are kept here and announced by signals.
 */
#include "platform/reports/ReportPreview.h"

#include "platform/reports/Report.h"

#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace korva::reports {

// Keeps its own pointer to the preview because setWidget() reparents the canvas to the viewport,
// so its parent widget is not the preview.
class PageCanvas : public QWidget
{
public:
    explicit PageCanvas(ReportPreview *preview) : QWidget(preview), m_preview(preview)
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        Report *report = m_preview->report();
        if (!report || m_preview->currentPage() < 1)
            return;
        const int d = m_preview->deadSpace();
        // Takes off the dead space that relayout() added, which leaves the size of the scaled
        // page. The shadow, shifted by 3 pixels, has to be painted before the white sheet that
        // covers most of it.
        const QRectF page(d, d, width() - 2 * d, height() - 2 * d);
        p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(page, Qt::white);
        report->PaintPage(p, m_preview->currentPage() - 1, page);
    }

private:
    ReportPreview *m_preview;
};

ReportPreview::ReportPreview(QWidget *parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_canvas = new PageCanvas(this);
    setWidget(m_canvas);
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void ReportPreview::setReport(Report *report)
{
    m_report = report;
    m_page = 0;
    if (report && report->PageCount() > 0)
        m_page = 1;
    relayout();
    // Emitted even when the number is the same as before, since page 1 may now belong to another
    // report.
    Q_EMIT pageChanged(m_page);
    setStatus(m_page ? QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount())
                     : QStringLiteral("O relatório não tem páginas"));
}

int ReportPreview::pageCount() const
{
    return m_report ? m_report->PageCount() : 0;
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    relayout();
}

void ReportPreview::setZoomPercentage(int percent)
{
    m_mode = Percentage;
    m_percent = std::clamp(percent, 5, 800);
    relayout();
}

void ReportPreview::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    relayout();
}

double ReportPreview::scale() const
{
    const QSizeF mm = m_report ? m_report->PageSize() : QSizeF(210, 297);
    const QSize view = viewport()->size();
    // The floor of 50 pixels keeps the scale positive in a tiny window. With a viewport 690 pixels
    // wide and a dead space of 30, page width gives 630 / 210 mm = 3 pixels per mm.
    const double availW = std::max(50, view.width() - 2 * m_deadSpace);
    const double availH = std::max(50, view.height() - 2 * m_deadSpace);
    switch (m_mode) {
    case PageWidth:
        return availW / mm.width();
    case WholePage:
        return std::min(availW / mm.width(), availH / mm.height());
    case Percentage:
        break;
    }
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    return dpi / 25.4 * m_percent / 100.0;
}

void ReportPreview::relayout()
{
    const QSizeF mm = m_report ? m_report->PageSize() : QSizeF(210, 297);
    const double s = scale();
    m_canvas->resize(int(mm.width() * s) + 2 * m_deadSpace, int(mm.height() * s) + 2 * m_deadSpace);
    // A resize to the same size repaints nothing, so a new report with pages of equal size depends
    // on this call.
    m_canvas->update();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A percentage scale does not depend on the viewport, so the canvas keeps its size.
    if (m_mode != Percentage)
        relayout();
}

void ReportPreview::gotoPage(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    // Clamping turns priorPage() on page 1 into no change, without a signal. The case of no pages
    // has to leave earlier, because std::clamp needs a lower bound that is not above the upper
    // one.
    page = std::clamp(page, 1, count);
    if (page == m_page)
        return;
    m_page = page;
    m_canvas->update();
    Q_EMIT pageChanged(m_page);
    setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(count));
}

void ReportPreview::scrollSteps(int vertical, int horizontal)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() + vertical * verticalScrollBar()->singleStep());
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    horizontal * horizontalScrollBar()->singleStep());
}

bool ReportPreview::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool ReportPreview::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void ReportPreview::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void ReportPreview::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool ReportPreview::print()
{
    if (!m_report)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // Offers the whole report as the initial range; PrintTo() follows the range the printer holds
    // after the choice.
    printer.setFromTo(1, pageCount());
    if (!ChoosePrinter(printer, this))
        return false;
    QString error;
    setStatus(QStringLiteral("Imprimindo..."));
    const bool ok = m_report->PrintTo(printer, &error);
    setStatus(ok ? QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount()) : error);
    return ok;
}

void ReportPreview::setStatus(const QString &text)
{
    if (text == m_status)
        return;
    m_status = text;
    Q_EMIT statusChanged(text);
}

} // namespace korva::reports
