#pragma once

#include <QPointer>
#include <QScrollArea>

namespace korva::reports {

class Report;

// Shows the pages of a report one at a time on a grey surround, at page width, whole page or a
// percentage; pages through them, scrolls inside a page and prints.
class ReportPreview : public QScrollArea
{
    Q_OBJECT
public:
    enum ZoomMode { PageWidth, WholePage, Percentage };

    explicit ReportPreview(QWidget *parent = nullptr);

    Report *report() const { return m_report.data(); }
    void setReport(Report *report);

    ZoomMode zoomMode() const { return m_mode; }
    int zoomPercentage() const { return m_percent; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercentage(int percent);
    // Pixels per millimetre as shown.
    double scale() const;
    // Space around the page, in pixels.
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    int pageCount() const;
    // 1-based; 0 without pages.
    int currentPage() const { return m_page; }
    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(m_page - 1); }
    void nextPage() { gotoPage(m_page + 1); }
    void lastPage() { gotoPage(pageCount()); }

    // Scrolling inside the page: steps of the scroll bar's single step.
    void scrollSteps(int vertical, int horizontal = 0);
    bool atTop() const;
    bool atBottom() const;
    void scrollToTop();
    void scrollToBottom();

    QString statusText() const { return m_status; }
    // Asks for a printer and prints the report; false when cancelled or failed.
    bool print();

Q_SIGNALS:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PageCanvas;
    void relayout();
    void setStatus(const QString &text);

    QPointer<Report> m_report;
    ZoomMode m_mode = PageWidth;
    int m_percent = 100;
    int m_deadSpace = 30;
    int m_page = 0;
    QString m_status;
    class PageCanvas *m_canvas;
};

} // namespace korva::reports
