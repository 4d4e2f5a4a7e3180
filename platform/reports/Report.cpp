/*
 * Lays report bands out into pages of drawing operations in millimetres, then paints those pages
 * on an image, a PDF or a printer. Prepare() runs layout(), where a Layouter walks the data set,
 * places bands from top to bottom and has the elements append DrawOps to the current page;
 * PaintPage later scales the operations to the device. PageCount and PageAt prepare the report on
 * first need, so the output methods need no explicit Prepare(). Pages handed in through
 * SetDrawnPages bypass the layout and share the same painting path.
 */
#include "platform/reports/Report.h"

#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korva::reports {

namespace {

// Placeholders of the page count, resolved once every page is laid out.
const QString kPageCountMark = QStringLiteral("\x01#PAGES#\x01");

bool isDateType(dataset::TFieldType type)
{
    return type == dataset::ftDate || type == dataset::ftTime || type == dataset::ftDateTime;
}

PrinterChooser &printerChooser()
{
    static PrinterChooser chooser;
    return chooser;
}

} // namespace

QStringList Page::texts() const
{
    QStringList out;
    for (const DrawOp &op : ops)
        if (op.kind == DrawOp::Text && !op.text.isEmpty())
            out << op.text;
    return out;
}

// ---------------------------------------------------------------- elements

Element &Element::SetAlignment(Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    m_alignment = alignment;
    return *this;
}

// Gives a rectangle relative to the band; put() adds the page position. A right-aligned element
// keeps its width and top but not its left: 30 mm wide in a 190 mm band, it starts at 160.
QRectF Element::placedRect(double bandWidth) const
{
    QRectF r = m_geometry;
    if (m_bandAlign == BandAlign::Right)
        r.moveLeft(bandWidth - r.width());
    else if (m_bandAlign == BandAlign::Left)
        r.moveLeft(0);
    return r;
}

double wrappedTextHeight(const QFont &font, const QString &text, double widthMm)
{
    if (text.isEmpty() || widthMm <= 0)
        return 0;
    // Measured as a page of 12 pixels to the mm paints it (1 pt = 25.4 / 72 mm).
    constexpr double pixelsPerMm = 12.0;
    QFont f = font;
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
    // 9 pt gives 9 * 12 * 25.4 / 72 = 38.1, so 38 pixels. A font sized in pixels reports a point
    // size of -1 and is taken as 9 pt, as in PaintPage.
    f.setPixelSize(std::max(1, int(std::lround(pt * pixelsPerMm * 25.4 / 72.0))));
    const QFontMetricsF metrics(f);
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, widthMm * pixelsPerMm, 1e7), Qt::TextWordWrap, text);
    return needed.height() / pixelsPerMm;
}

DrawOp Element::textOp(const QRectF &box, const QString &text) const
{
    DrawOp op;
    op.kind = DrawOp::Text;
    op.rect = box;
    op.text = text;
    op.font = m_font;
    op.color = m_color;
    op.background = m_background;
    op.alignment = m_alignment;
    op.wordWrap = m_wordWrap;
    return op;
}

void Label::render(Report &, const QRectF &box, Page &page) const
{
    page.ops.push_back(textOp(box, m_caption));
}

// OnGetText takes precedence and runs even when the data set is closed. Otherwise an unknown
// field, a null or a closed data set gives an empty text, which is still added so that the
// element's background gets painted.
void DataText::render(Report &report, const QRectF &box, Page &page) const
{
    QString text;
    const dataset::DataSet *ds = report.DataSet();
    if (OnGetText && ds) {
        text = OnGetText(*ds);
    } else if (ds && ds->Active()) {
        const dataset::Field *f = ds->FindField(m_field);
        if (f && !f->IsNull()) {
            if (!m_format.isEmpty() && dataset::isNumericType(f->DataType()))
                text = formats::FormatFloat(m_format, f->AsFloat());
            else if (!m_format.isEmpty() && isDateType(f->DataType()))
                text = formats::FormatDateTime(m_format, f->AsDateTime());
            else
                text = f->DisplayText();
        }
    }
    page.ops.push_back(textOp(box, text));
}

void SysData::render(Report &report, const QRectF &box, Page &page) const
{
    QString value;
    switch (m_kind) {
    case SysDataKind::DateTime:
        value = formats::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), report.printTime());
        break;
    case SysDataKind::Date:
        value = formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), report.printTime());
        break;
    case SysDataKind::Time:
        value = formats::FormatDateTime(QStringLiteral("hh:nn:ss"), report.printTime());
        break;
    case SysDataKind::PageNumber:
        value = QString::number(report.currentPageNumber());
        break;
    case SysDataKind::PageCount:
        value = kPageCountMark;
        break;
    case SysDataKind::PageOfPages:
        value = QString::number(report.currentPageNumber()) + QStringLiteral(" / ") + kPageCountMark;
        break;
    case SysDataKind::RecordNumber:
        value = QString::number(report.currentRecordNumber());
        break;
    }
    page.ops.push_back(textOp(box, m_prefix + value));
}

void Total::reset()
{
    m_sum = 0;
    m_count = 0;
    m_min = std::numeric_limits<double>::max();
    // lowest(), not min(): min() is the smallest positive double and would win over negative
    // values.
    m_max = std::numeric_limits<double>::lowest();
}

void Total::add(const dataset::DataSet &dataSet)
{
    const dataset::Field *f = dataSet.FindField(m_field);
    if (m_kind == TotalKind::Count) {
        // An unknown field counts every record, a known one just the records where it is not null.
        if (!f || !f->IsNull())
            ++m_count;
        return;
    }
    // Nulls stay out of the average too: 10, null and 20 give a count of 2 and an average of 15.
    if (!f || f->IsNull())
        return;
    const double v = f->AsFloat();
    m_sum += v;
    ++m_count;
    m_min = std::min(m_min, v);
    m_max = std::max(m_max, v);
}

// With nothing added the result is 0, instead of a division by zero or the starting limits from
// reset().
double Total::value() const
{
    switch (m_kind) {
    case TotalKind::Sum: return m_sum;
    case TotalKind::Count: return m_count;
    case TotalKind::Average: return m_count ? m_sum / m_count : 0;
    case TotalKind::Min: return m_count ? m_min : 0;
    case TotalKind::Max: return m_count ? m_max : 0;
    }
    return 0;
}

void Total::render(Report &report, const QRectF &box, Page &page) const
{
    QString text;
    const double v = value();
    if (!m_format.isEmpty()) {
        text = formats::FormatFloat(m_format, v);
    } else if (m_kind == TotalKind::Count) {
        text = QString::number(m_count);
    } else {
        const dataset::Field *f = report.DataSet() ? report.DataSet()->FindField(m_field) : nullptr;
        text = f && !f->DisplayFormat().isEmpty() ? formats::FormatFloat(f->DisplayFormat(), v)
                                                  : formats::FormatFloat(QStringLiteral("#,##0.00"), v);
    }
    page.ops.push_back(textOp(box, text));
}

void ImageElement::render(Report &, const QRectF &box, Page &page) const
{
    if (m_picture.isNull())
        return;
    DrawOp op;
    op.kind = DrawOp::Image;
    op.rect = box;
    op.image = m_picture;
    op.stretch = m_stretch;
    op.keepAspect = m_keepAspect;
    page.ops.push_back(op);
}

void Shape::render(Report &, const QRectF &box, Page &page) const
{
    DrawOp op;
    op.color = m_color;
    op.penWidth = m_pen;
    if (m_kind == Rectangle) {
        op.kind = DrawOp::Rect;
        op.rect = box;
        op.background = m_background;
    } else if (m_kind == HorizontalLine) {
        // A line runs through the middle of its box: a box from y 10 to 14 gives a line at 12.
        op.kind = DrawOp::Line;
        const double y = box.center().y();
        op.rect = QRectF(QPointF(box.left(), y), QPointF(box.right(), y));
    } else {
        op.kind = DrawOp::Line;
        const double x = box.center().x();
        op.rect = QRectF(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
    page.ops.push_back(op);
}

// ---------------------------------------------------------------- bands

double Band::Width() const
{
    return m_report->PrintableWidth();
}

// The element lives on the heap, so the returned reference outlives growth of m_elements and holds
// until the element is removed or the band destroyed.
template <class T> T &Band::add(const QRectF &mm)
{
    auto e = std::make_unique<T>(this);
    e->SetGeometry(mm);
    T &ref = *e;
    m_elements.push_back(std::move(e));
    m_report->invalidate();
    return ref;
}

Label &Band::AddLabel(const QString &caption, const QRectF &mm)
{
    return add<Label>(mm).SetCaption(caption);
}

DataText &Band::AddDataText(const QString &field, const QRectF &mm)
{
    return add<DataText>(mm).SetFieldName(field);
}

SysData &Band::AddSysData(SysDataKind kind, const QRectF &mm)
{
    return add<SysData>(mm).SetKind(kind);
}

Total &Band::AddTotal(TotalKind kind, const QString &field, const QRectF &mm)
{
    return add<Total>(mm).SetKind(kind).SetFieldName(field);
}

ImageElement &Band::AddImage(const QImage &picture, const QRectF &mm)
{
    return add<ImageElement>(mm).SetPicture(picture);
}

Shape &Band::AddLine(const QRectF &mm, Shape::Kind kind)
{
    return add<Shape>(mm).SetKind(kind);
}

void Band::RemoveElement(Element *element)
{
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
                           [element](const std::unique_ptr<Element> &e) { return e.get() == element; });
    if (it != m_elements.end())
        m_elements.erase(it);
    m_report->invalidate();
}

Element *Band::FindElement(const QString &name) const
{
    for (const auto &e : m_elements)
        if (e->Name() == name)
            return e.get();
    return nullptr;
}

double Band::RightmostEdge() const
{
    double right = 0;
    for (const auto &e : m_elements)
        right = std::max(right, e->Right());
    return right;
}

// ---------------------------------------------------------------- report

Report::Report(QObject *parent) : QObject(parent) {}
Report::~Report() = default;

QSizeF Report::PageSize() const
{
    if (m_drawn)
        return m_drawnSize;
    return m_orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

double Report::PrintableWidth() const
{
    return PageSize().width() - m_margins.left() - m_margins.right();
}

// Bands of one type print in the order they were added, except that group footers go in reverse,
// so group bands must be added from the outermost to the innermost.
Band &Report::AddBand(BandType type, double height)
{
    m_bands.push_back(std::make_unique<Band>(this, type, height));
    invalidate();
    return *m_bands.back();
}

Band *Report::FindBand(BandType type) const
{
    for (const auto &b : m_bands)
        if (b->Type() == type)
            return b.get();
    return nullptr;
}

Band *Report::FindBand(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->Name() == name)
            return b.get();
    return nullptr;
}

namespace {

// Lays the bands out page by page.
class Layouter
{
public:
    // Runs after OnBeforePrint, so it sees the bands, margins and size as that callback left them.
    // Bands are sorted by type now, so switching one on or off later has no effect on this layout.
    Layouter(Report &report, std::vector<Page> &pages, int &pageNumber)
        : m_report(report), m_pages(pages), m_pageNumber(pageNumber)
    {
        const QSizeF size = report.PageSize();
        const QMarginsF m = report.Margins();
        m_left = m.left();
        m_top = m.top();
        m_bottom = size.height() - m.bottom();
        m_width = report.PrintableWidth();
        for (const auto &b : report.Bands())
            if (b->Enabled())
                m_byType[int(b->Type())].push_back(b.get());
        for (Band *f : m_byType[int(BandType::PageFooter)])
            m_footerHeight += f->Height();
    }

    const std::vector<Band *> &bands(BandType type) { return m_byType[int(type)]; }

    // Closes the previous page before the number goes up, so its footers still print their own
    // page number. Headers go in with breakable false: place() could otherwise call newPage()
    // again from within itself.
    void newPage()
    {
        if (!m_pages.empty())
            finishPage();
        m_pages.emplace_back();
        ++m_pageNumber;
        m_y = m_top;
        for (Band *b : bands(BandType::PageHeader))
            place(b, false);
        if (m_pages.size() == 1)
            for (Band *b : bands(BandType::Title))
                place(b, false);
        for (Band *b : bands(BandType::ColumnHeader))
            place(b, false);
    }

    // Places a band, starting a new page when it does not fit.
    void place(Band *band, bool breakable = true)
    {
        // BeforePrint may refuse the band, which then takes no space. It runs before the fit
        // check, so a height it sets counts, while the page number it sees may still be that of
        // the page about to end.
        if (band->BeforePrint && !band->BeforePrint(*band))
            return;
        // With a 297 mm page, a 10 mm bottom margin and 10 mm of footers the limit is 277: a 5 mm
        // band at 272 fits, at 273 it moves to a new page. The 1e-6 absorbs rounding in the summed
        // heights. Right under a page's headers, the m_contentTop test stops a band too tall for
        // the page from leaving those headers alone on it; the band is drawn anyway and runs past
        // the limit.
        if (breakable && m_y + band->Height() > m_bottom - m_footerHeight + 1e-6 && m_y > m_contentTop + 1e-6)
            newPage();
        put(band, m_y);
        m_y += band->Height();
        if (!breakable)
            m_contentTop = m_y;
    }

    void finish()
    {
        if (!m_pages.empty())
            finishPage();
    }

    void addToTotals()
    {
        for (const auto &b : m_report.Bands())
            for (const auto &e : b->Elements())
                if (auto *t = dynamic_cast<Total *>(e.get()))
                    t->add(*m_report.DataSet());
    }

    static void resetTotals(Band *band)
    {
        for (const auto &e : band->Elements())
            if (auto *t = dynamic_cast<Total *>(e.get()))
                t->reset();
    }

private:
    void finishPage()
    {
        double y = m_bottom - m_footerHeight;
        for (Band *b : bands(BandType::PageFooter)) {
            if (b->BeforePrint && !b->BeforePrint(*b))
                continue;
            put(b, y);
            y += b->Height();
            resetTotals(b);
        }
    }

    void put(Band *band, double y)
    {
        Page &page = m_pages.back();
        const QRectF bandRect(m_left, y, m_width, band->Height());
        // The colour goes in first because operations paint in list order, and the elements must
        // end up on top. Pen width 0 means no border.
        if (band->Color().isValid()) {
            DrawOp bg;
            bg.kind = DrawOp::Rect;
            bg.rect = bandRect;
            bg.background = band->Color();
            bg.penWidth = 0;
            page.ops.push_back(bg);
        }
        for (const auto &e : band->Elements()) {
            if (!e->Enabled())
                continue;
            const QRectF r = e->placedRect(m_width).translated(m_left, y);
            e->render(m_report, r, page);
        }
    }

    Report &m_report;
    std::vector<Page> &m_pages;
    int &m_pageNumber;
    // Indexed by the numeric value of BandType, so those values must stay between 0 and 7.
    std::vector<Band *> m_byType[8];
    double m_left = 0, m_top = 0, m_bottom = 0, m_width = 0, m_footerHeight = 0;
    double m_y = 0;
    double m_contentTop = 0;
};

} // namespace

void Report::layout()
{
    m_pages.clear();
    m_pageNumber = 0;
    m_recordNumber = 0;
    m_printTime = core::Clock::now();
    // Runs before the data set and the bands are looked at, so the callback may still open the
    // data set or change bands.
    if (OnBeforePrint)
        OnBeforePrint(*this);

    dataset::DataSet *ds = m_dataSet && m_dataSet->Active() ? m_dataSet : nullptr;
    const bool empty = !ds || ds->IsEmpty();
    // An assigned data set that is closed or empty yields zero pages here, and the export and
    // print methods then report an error. With no data set assigned, the layout goes on with the
    // fixed bands.
    if (m_dataSet && empty && !m_printIfEmpty)
        return;

    for (const auto &b : m_bands)
        Layouter::resetTotals(b.get());

    Layouter l(*this, m_pages, m_pageNumber);
    l.newPage();

    if (ds && !empty) {
        const auto &headers = l.bands(BandType::GroupHeader);
        const auto &footers = l.bands(BandType::GroupFooter);
        std::vector<QVariant> groupValues(headers.size());
        std::vector<QVariant> footerValues(footers.size());
        const dataset::Bookmark where = ds->GetBookmark();
        ds->DisableControls();
        // Puts the cursor back and re-enables the controls when the block ends, also when a
        // callback throws.
        struct Restore {
            dataset::DataSet *ds;
            dataset::Bookmark where;
            ~Restore()
            {
                if (ds->BookmarkValid(where))
                    ds->GotoBookmark(where);
                ds->EnableControls();
            }
        } restore{ds, where};

        // An unknown group field gives an invalid QVariant for all records, so the whole data set
        // forms one group.
        auto groupKey = [ds](Band *b) {
            const dataset::Field *f = ds->FindField(b->GroupField());
            return f ? f->Value() : QVariant();
        };
        bool first = true;
        auto closeGroups = [&](bool all) {
            // Innermost first; the footers read the last record of their group (the current one).
            for (int i = int(footers.size()) - 1; i >= 0; --i) {
                if (all || groupKey(footers[std::size_t(i)]) != footerValues[std::size_t(i)]) {
                    l.place(footers[std::size_t(i)]);
                    Layouter::resetTotals(footers[std::size_t(i)]);
                }
            }
        };
        // Order per record: footers of the group that ended, headers of the new one, totals,
        // details. Amounts 10 and 20 in group A, then 5 in B: at the 5, footer A prints 30 and is
        // reset, header B follows, and only then is 5 added. Callbacks must leave the cursor
        // alone, as Next() goes on from it.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (!first && !footers.empty()) {
                std::vector<bool> changed(footers.size());
                for (std::size_t i = 0; i < footers.size(); ++i)
                    changed[i] = groupKey(footers[i]) != footerValues[i];
                if (std::find(changed.begin(), changed.end(), true) != changed.end()) {
                    // Steps back so that the footers' fields read the last record of the ended
                    // group; Next() returns to the record being processed. The keys had to be
                    // compared before this move.
                    ds->Prior();
                    for (int i = int(footers.size()) - 1; i >= 0; --i) {
                        if (changed[std::size_t(i)]) {
                            l.place(footers[std::size_t(i)]);
                            Layouter::resetTotals(footers[std::size_t(i)]);
                        }
                    }
                    ds->Next();
                }
            }
            // Counted after the footers, so a record number in a group footer is that of the
            // group's last record.
            ++m_recordNumber;
            for (std::size_t i = 0; i < headers.size(); ++i) {
                const QVariant key = groupKey(headers[i]);
                if (first || key != groupValues[i]) {
                    groupValues[i] = key;
                    l.place(headers[i]);
                }
            }
            for (std::size_t i = 0; i < footers.size(); ++i)
                footerValues[i] = groupKey(footers[i]);
            first = false;
            // Added before the details print, so a total inside a detail band is a running total
            // that includes the current record.
            l.addToTotals();
            for (Band *d : l.bands(BandType::Detail))
                l.place(d);
        }
        // The last group has no following record to end it, so its footers are placed here.
        ds->Last();
        closeGroups(true);
    }

    // Summary totals have run since the start of the layout and cover all records. The cursor is
    // already back where it stood before the loop.
    for (Band *b : l.bands(BandType::Summary))
        l.place(b);
    l.finish();

    const QString count = QString::number(int(m_pages.size()));
    for (Page &p : m_pages)
        for (DrawOp &op : p.ops)
            if (op.kind == DrawOp::Text && op.text.contains(kPageCountMark))
                op.text.replace(kPageCountMark, count);
}

void Report::SetDrawnPages(std::vector<Page> pages, const QSizeF &pageSizeMm)
{
    m_pages = std::move(pages);
    m_drawnSize = pageSizeMm;
    m_drawn = true;
    m_prepared = true;
}

// A direct call lays the bands out again even when pages already exist; PageCount and PageAt call
// it only when m_prepared is false.
void Report::Prepare()
{
    if (m_drawn) {
        m_prepared = true;
        return;
    }
    layout();
    m_prepared = true;
}

int Report::PageCount()
{
    if (!m_prepared)
        Prepare();
    return int(m_pages.size());
}

// The reference points into m_pages and holds until the pages are next rebuilt or replaced. An
// index out of range gives a shared empty page, so painting it draws nothing.
const Page &Report::PageAt(int index)
{
    if (!m_prepared)
        Prepare();
    static const Page none;
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : none;
}

QStringList Report::PageTexts(int index)
{
    return PageAt(index).texts();
}

void Report::PaintPage(QPainter &painter, int index, const QRectF &target)
{
    const Page &page = PageAt(index);
    const QSizeF size = PageSize();
    // The width alone sets the scale, so target should have the page's proportions; a lower target
    // is overrun at the bottom.
    const double scale = target.width() / size.width(); // device units per mm
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    auto toDevice = [&](const QRectF &mm) {
        return QRectF(target.left() + mm.left() * scale, target.top() + mm.top() * scale, mm.width() * scale,
                      mm.height() * scale);
    };
    // Point sizes on the device: 1 pt = 25.4 / 72 mm.
    const double pixelsPerPoint = scale * 25.4 / 72.0;
    for (const DrawOp &op : page.ops) {
        const QRectF r = toDevice(op.rect);
        switch (op.kind) {
        case DrawOp::Text: {
            if (op.background.isValid())
                painter.fillRect(r, op.background);
            QFont f = op.font;
            // Sized in pixels so that the text follows the target's scale and not the device's own
            // resolution: at 96 dots per inch 12 pt gives 16 pixels.
            const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
            f.setPixelSize(std::max(1, int(std::lround(pt * pixelsPerPoint))));
            painter.setFont(f);
            painter.setPen(op.color);
            if (op.wordWrap) {
                const Qt::Alignment a = (op.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                painter.drawText(r, int(a) | Qt::TextWordWrap, op.text);
                break;
            }
            const QString text = painter.fontMetrics().elidedText(op.text, Qt::ElideNone, int(r.width()));
            painter.drawText(r, int(op.alignment) | Qt::TextSingleLine, text);
            break;
        }
        case DrawOp::Line: {
            QPen pen(op.color);
            // At least one device unit, so that thin lines stay visible in a low-resolution
            // preview: 0.1 mm at 96 dpi would be 0.38.
            pen.setWidthF(std::max(1.0, op.penWidth * scale));
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case DrawOp::Rect: {
            if (op.background.isValid())
                painter.fillRect(r, op.background);
            // Width 0 must skip the outline: Qt draws a pen of width 0 as a one-pixel line.
            if (op.penWidth > 0) {
                QPen pen(op.color);
                pen.setWidthF(op.penWidth * scale);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case DrawOp::Image: {
            // setSize keeps the top left corner, so a picture scaled with its proportions is not
            // centred: 200 x 100 in a 40 x 40 box covers the upper 40 x 20.
            QRectF dest = r;
            if (!op.stretch) {
                dest.setSize(QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio).boundedTo(r.size()));
            } else if (op.keepAspect) {
                dest.setSize(QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio));
            }
            painter.drawImage(dest, op.image);
            break;
        }
        }
    }
    painter.restore();
}

QImage Report::RenderPage(int index, double dpi)
{
    const QSizeF size = PageSize();
    QImage img(int(size.width() / 25.4 * dpi), int(size.height() / 25.4 * dpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    // New QImage memory is uninitialised, and the page itself paints no paper colour.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, index, QRectF(0, 0, img.width(), img.height()));
    return img;
}

namespace {

QPageLayout pageLayout(Report &report)
{
    // QPageSize is given upright and the orientation turns it: 297 x 210 becomes 210 x 297 with
    // Landscape. Margins are 0 because the positions in the pages already include them.
    const QSizeF mm = report.PageSize();
    if (mm.width() > mm.height())
        return QPageLayout(QPageSize(QSizeF(mm.height(), mm.width()), QPageSize::Millimeter), QPageLayout::Landscape,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Paints pages [from, to] (0-based) on a paged device.
bool paintPages(Report &report, QPagedPaintDevice &device, int from, int to, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    const QSizeF mm = report.PageSize();
    const double dpmm = device.logicalDpiX() / 25.4;
    for (int i = from; i <= to; ++i) {
        // The painter starts on a first page by itself; calling newPage() there would put out a
        // blank one.
        if (i > from)
            device.newPage();
        report.PaintPage(painter, i, QRectF(0, 0, mm.width() * dpmm, mm.height() * dpmm));
    }
    painter.end();
    return true;
}

} // namespace

bool Report::ExportToPdf(const QString &path, QString *error)
{
    const int pages = PageCount();
    if (pages == 0) {
        if (error)
            *error = QStringLiteral("O relatório não tem páginas.");
        return false;
    }
    // Written aside and moved into place, so that a failure leaves an existing file as it was.
    const QString temp = path + QStringLiteral(".tmp");
    {
        // The block ends before the rename so that the file is closed; Windows does not rename an
        // open one.
        QFile file(temp);
        if (!file.open(QIODevice::WriteOnly) || !ExportToPdf(file, error) || !file.flush()) {
            file.close();
            QFile::remove(temp);
            if (error)
                *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path);
            return false;
        }
    }
    // QFile::rename refuses to overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path);
        return false;
    }
    return true;
}

bool Report::ExportToPdf(QIODevice &device, QString *error)
{
    const int pages = PageCount();
    if (pages == 0) {
        if (error)
            *error = QStringLiteral("O relatório não tem páginas.");
        return false;
    }
    QPdfWriter writer(&device);
    // Fixes the logical resolution that paintPages turns into units per mm: 300 / 25.4 = 11.81. It
    // must be set before the painter begins.
    writer.setResolution(300);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("KORVA - Sistemas Corporativos"));
    writer.setPageLayout(pageLayout(*this));
    return paintPages(*this, writer, 0, pages - 1, error);
}

bool Report::PrintTo(QPrinter &printer, QString *error)
{
    const int pages = PageCount();
    if (pages == 0) {
        if (error)
            *error = QStringLiteral("O relatório não tem páginas.");
        return false;
    }
    // Replaces the layout chosen in the print dialog, so paper size and orientation come from the
    // report. Full page puts the origin at the paper's corner, from which the positions are
    // measured.
    printer.setPageLayout(pageLayout(*this));
    printer.setFullPage(true);
    if (!m_title.isEmpty())
        printer.setDocName(m_title);
    int from = 0, to = pages - 1;
    // Printer pages count from 1. With 5 pages, a range of 2 to 9 becomes indexes 1 to 4, and 4 to
    // 2 prints page 4 alone; a missing end means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, pages - 1);
        to = printer.toPage() > 0 ? std::clamp(printer.toPage() - 1, from, pages - 1) : pages - 1;
    }
    return paintPages(*this, printer, from, to, error);
}

bool ChoosePrinter(QPrinter &printer, QWidget *parent)
{
    if (printerChooser())
        return printerChooser()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    // Lets the user pick a page range, which PrintTo reads back from the printer.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

// Returns the chooser it replaces so that the caller can put it back; an empty one brings the
// standard dialog back.
PrinterChooser SetPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser previous = std::move(printerChooser());
    printerChooser() = std::move(chooser);
    return previous;
}

} // namespace korva::reports
