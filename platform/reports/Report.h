#pragma once

#include <QColor>
#include <QDateTime>
#include <QMarginsF>
#include <QSizeF>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace korva::dataset {
class DataSet;
class Field;
} // namespace korva::dataset

namespace korva::reports {

// A banded report on an A4 page, declared in code in millimetres:
//
//   Report r;
//   r.SetDataSet(&query);
//   auto &header = r.AddBand(BandType::PageHeader, 20);
//   header.AddLabel("Título", {0, 2, 100, 8}).SetFontSize(14).SetBandAlign(BandAlign::Right);
//   auto &detail = r.AddBand(BandType::Detail, 5);
//   detail.AddDataText("VALOR", {0, 0, 30, 5}).SetAlignment(Qt::AlignRight).SetDisplayFormat("#,##0.00");
//   r.ExportToPdf("/tmp/x.pdf");
//
// Bands print in the usual order: page header (every page), title (first page), column header (every
// page), group header / detail / group footer per record, summary (last page), page footer (bottom of
// every page). Bands have fixed heights; texts are clipped to their box.

enum class BandType { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class Orientation { Portrait, Landscape };
// Placement of an element across its band: where its Left says, or against the band's left or right edge.
enum class BandAlign { None, Left, Right };
enum class SysDataKind { DateTime, Date, Time, PageNumber, PageCount, PageOfPages, RecordNumber };
enum class TotalKind { Sum, Count, Average, Min, Max };

class Band;
class Report;

// What a band's element prints on one placement.
struct DrawOp
{
    enum Kind { Text, Line, Image, Rect } kind = Text;
    QRectF rect; // mm, page coordinates
    QString text;
    QFont font;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double penWidth = 0.2; // mm
    QImage image;
    bool stretch = true;
    bool keepAspect = false;
    // Text: broken into lines at word ends inside rect (from its top), never cut at its right edge.
    bool wordWrap = false;
};

// The height in mm that a text broken into lines of widthMm takes in the font (as a page paints it).
double wrappedTextHeight(const QFont &font, const QString &text, double widthMm);

// One printed page.
struct Page
{
    std::vector<DrawOp> ops;
    QStringList texts() const;
};

// Something printed on a band, in band coordinates (mm).
class Element
{
public:
    explicit Element(Band *band) : m_band(band) {}
    virtual ~Element() = default;
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QString Name() const { return m_name; }
    Element &SetName(const QString &name) { m_name = name; return *this; }
    QRectF Geometry() const { return m_geometry; }
    Element &SetGeometry(const QRectF &mm) { m_geometry = mm; return *this; }
    double Left() const { return m_geometry.left(); }
    double Right() const { return m_geometry.right(); }
    double Width() const { return m_geometry.width(); }
    Element &SetLeft(double mm) { m_geometry.moveLeft(mm); return *this; }
    Element &SetWidth(double mm) { m_geometry.setWidth(mm); return *this; }
    bool Enabled() const { return m_enabled; }
    Element &SetEnabled(bool enabled) { m_enabled = enabled; return *this; }
    int Tag() const { return m_tag; }
    Element &SetTag(int tag) { m_tag = tag; return *this; }
    BandAlign BandAlignment() const { return m_bandAlign; }
    Element &SetBandAlign(BandAlign align) { m_bandAlign = align; return *this; }
    QFont Font() const { return m_font; }
    Element &SetFont(const QFont &font) { m_font = font; return *this; }
    Element &SetFontSize(double points) { m_font.setPointSizeF(points); return *this; }
    Element &SetBold(bool bold) { m_font.setBold(bold); return *this; }
    Qt::Alignment Alignment() const { return m_alignment; }
    Element &SetAlignment(Qt::Alignment alignment);
    QColor Color() const { return m_color; }
    Element &SetColor(const QColor &color) { m_color = color; return *this; }
    // Invalid: transparent.
    QColor Background() const { return m_background; }
    Element &SetBackground(const QColor &color) { m_background = color; return *this; }
    // A text broken into lines at word ends inside its box (see DrawOp::wordWrap); the band that holds it
    // grows with it where its BeforePrint measures the text (wrappedTextHeight).
    bool WordWrap() const { return m_wordWrap; }
    Element &SetWordWrap(bool wrap) { m_wordWrap = wrap; return *this; }
    Band *ParentBand() const { return m_band; }

    // The box on a band of the given width (mm).
    QRectF placedRect(double bandWidth) const;
    virtual void render(Report &report, const QRectF &box, Page &page) const = 0;

protected:
    DrawOp textOp(const QRectF &box, const QString &text) const;

    Band *m_band;
    QString m_name;
    QRectF m_geometry;
    bool m_enabled = true;
    int m_tag = 0;
    BandAlign m_bandAlign = BandAlign::None;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_color = Qt::black;
    QColor m_background;
    bool m_wordWrap = false;
};

// A fixed text.
class Label : public Element
{
public:
    using Element::Element;
    QString Caption() const { return m_caption; }
    Label &SetCaption(const QString &caption) { m_caption = caption; return *this; }
    void render(Report &report, const QRectF &box, Page &page) const override;

private:
    QString m_caption;
};

// The value of a dataset field on the current record: the field's display text, or the value through
// a display format of its own (FormatFloat pictures for numbers, FormatDateTime for dates).
class DataText : public Element
{
public:
    using Element::Element;
    QString FieldName() const { return m_field; }
    DataText &SetFieldName(const QString &field) { m_field = field; return *this; }
    QString DisplayFormat() const { return m_format; }
    DataText &SetDisplayFormat(const QString &format) { m_format = format; return *this; }
    // Computes the text in place of the field (expressions of a layout).
    std::function<QString(const dataset::DataSet &)> OnGetText;
    void render(Report &report, const QRectF &box, Page &page) const override;

private:
    QString m_field;
    QString m_format;
};

// Data of the print: date and time, page number, page count, "n / m", record number.
class SysData : public Element
{
public:
    using Element::Element;
    SysDataKind Kind() const { return m_kind; }
    SysData &SetKind(SysDataKind kind) { m_kind = kind; return *this; }
    // Text before the value.
    SysData &SetPrefix(const QString &text) { m_prefix = text; return *this; }
    void render(Report &report, const QRectF &box, Page &page) const override;

private:
    SysDataKind m_kind = SysDataKind::DateTime;
    QString m_prefix;
};

// A total over the records printed since its band last printed (a group footer: the group; the summary:
// the report; a page footer: the page).
class Total : public Element
{
public:
    using Element::Element;
    TotalKind Kind() const { return m_kind; }
    Total &SetKind(TotalKind kind) { m_kind = kind; return *this; }
    QString FieldName() const { return m_field; }
    Total &SetFieldName(const QString &field) { m_field = field; return *this; }
    // A FormatFloat picture ("" = the field's display text rules).
    Total &SetDisplayFormat(const QString &format) { m_format = format; return *this; }
    void render(Report &report, const QRectF &box, Page &page) const override;

    void reset();
    void add(const dataset::DataSet &dataSet);
    double value() const;

private:
    TotalKind m_kind = TotalKind::Sum;
    QString m_field;
    QString m_format;
    double m_sum = 0;
    double m_min = 0;
    double m_max = 0;
    int m_count = 0;
};

// A picture.
class ImageElement : public Element
{
public:
    using Element::Element;
    QImage Picture() const { return m_picture; }
    ImageElement &SetPicture(const QImage &picture) { m_picture = picture; return *this; }
    ImageElement &SetStretch(bool stretch) { m_stretch = stretch; return *this; }
    ImageElement &SetKeepAspect(bool keep) { m_keepAspect = keep; return *this; }
    void render(Report &report, const QRectF &box, Page &page) const override;

private:
    QImage m_picture;
    bool m_stretch = true;
    bool m_keepAspect = false;
};

// A line (horizontal when its box is wider than high, vertical otherwise) or a frame.
class Shape : public Element
{
public:
    enum Kind { HorizontalLine, VerticalLine, Rectangle };
    using Element::Element;
    Shape &SetKind(Kind kind) { m_kind = kind; return *this; }
    Shape &SetPenWidth(double mm) { m_pen = mm; return *this; }
    void render(Report &report, const QRectF &box, Page &page) const override;

private:
    Kind m_kind = HorizontalLine;
    double m_pen = 0.3;
};

class Band
{
public:
    Band(Report *report, BandType type, double height) : m_report(report), m_type(type), m_height(height) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandType Type() const { return m_type; }
    QString Name() const { return m_name; }
    Band &SetName(const QString &name) { m_name = name; return *this; }
    double Height() const { return m_height; }
    Band &SetHeight(double mm) { m_height = mm; return *this; }
    bool Enabled() const { return m_enabled; }
    Band &SetEnabled(bool enabled) { m_enabled = enabled; return *this; }
    QColor Color() const { return m_color; }
    Band &SetColor(const QColor &color) { m_color = color; return *this; }
    // Group bands: the field whose change starts a new group.
    QString GroupField() const { return m_groupField; }
    Band &SetGroupField(const QString &field) { m_groupField = field; return *this; }
    // Width of the band (the printable width of the page).
    double Width() const;
    Report *ParentReport() const { return m_report; }

    Label &AddLabel(const QString &caption, const QRectF &mm);
    DataText &AddDataText(const QString &field, const QRectF &mm);
    SysData &AddSysData(SysDataKind kind, const QRectF &mm);
    Total &AddTotal(TotalKind kind, const QString &field, const QRectF &mm);
    ImageElement &AddImage(const QImage &picture, const QRectF &mm);
    Shape &AddLine(const QRectF &mm, Shape::Kind kind = Shape::HorizontalLine);
    // Removes (and destroys) an element of the band.
    void RemoveElement(Element *element);
    const std::vector<std::unique_ptr<Element>> &Elements() const { return m_elements; }
    Element *FindElement(const QString &name) const;
    // Right edge of the rightmost element (0 with none).
    double RightmostEdge() const;

    // Runs before each placement; false skips it.
    std::function<bool(Band &)> BeforePrint;

private:
    template <class T> T &add(const QRectF &mm);

    Report *m_report;
    BandType m_type;
    QString m_name;
    double m_height;
    bool m_enabled = true;
    QColor m_color;
    QString m_groupField;
    std::vector<std::unique_ptr<Element>> m_elements;
};

class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    dataset::DataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(dataset::DataSet *dataSet) { m_dataSet = dataSet; invalidate(); }
    Orientation PageOrientation() const { return m_orientation; }
    void SetOrientation(Orientation orientation) { m_orientation = orientation; invalidate(); }
    // A4 in mm, turned with the orientation (or the size of the drawn pages, see SetDrawnPages).
    QSizeF PageSize() const;
    // Margins (mm): left, top, right, bottom.
    QMarginsF Margins() const { return m_margins; }
    void SetMargins(const QMarginsF &mm) { m_margins = mm; invalidate(); }
    double PrintableWidth() const;
    // With a dataset that has no records: print nothing (false) or the bands without details (true).
    bool PrintIfEmpty() const { return m_printIfEmpty; }
    void SetPrintIfEmpty(bool print) { m_printIfEmpty = print; }

    Band &AddBand(BandType type, double height);
    const std::vector<std::unique_ptr<Band>> &Bands() const { return m_bands; }
    Band *FindBand(BandType type) const;
    Band *FindBand(const QString &name) const;

    // Runs once at the start of each preparation.
    std::function<void(Report &)> OnBeforePrint;

    // Pages drawn by the caller in place of the bands (a document of a fixed form, such as a fiscal
    // document), on a page of their own size in mm (a roll of paper 80 mm wide, A4).
    void SetDrawnPages(std::vector<Page> pages, const QSizeF &pageSizeMm);

    // Lays out the pages (runs over the dataset from its first record and puts it back where it was).
    void Prepare();
    bool Prepared() const { return m_prepared; }
    void invalidate() { m_prepared = false; }
    int PageCount();
    const Page &PageAt(int index);
    // Every text of the pages, page by page.
    QStringList PageTexts(int index);

    // Paints a page on a painter whose device is the page (origin at the page's corner), or into a
    // target rectangle of the painter's device (preview).
    void PaintPage(QPainter &painter, int index, const QRectF &target);
    // A page as a picture of the given resolution.
    QImage RenderPage(int index, double dpi);

    // Prints into a PDF file; false (and no file written) when there is no page or the file cannot be
    // written (`error` tells why).
    bool ExportToPdf(const QString &path, QString *error = nullptr);
    // The same into an open device (a buffer); false when there is no page or it cannot be written.
    bool ExportToPdf(QIODevice &device, QString *error = nullptr);
    // Prints on a printer (its page range when set).
    bool PrintTo(QPrinter &printer, QString *error = nullptr);

    // While preparing: the page being laid out (1-based) and the print's time.
    int currentPageNumber() const { return m_pageNumber; }
    QDateTime printTime() const { return m_printTime; }
    int currentRecordNumber() const { return m_recordNumber; }

private:
    void layout();

    QString m_title;
    dataset::DataSet *m_dataSet = nullptr;
    Orientation m_orientation = Orientation::Portrait;
    QMarginsF m_margins{10, 10, 10, 10};
    bool m_printIfEmpty = true;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<Page> m_pages;
    bool m_drawn = false;
    QSizeF m_drawnSize;
    bool m_prepared = false;
    int m_pageNumber = 0;
    int m_recordNumber = 0;
    QDateTime m_printTime;
};

// Chooses the printer before printing (a print dialog); tests and automatic runs replace it.
using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
bool ChoosePrinter(QPrinter &printer, QWidget *parent);
// Puts a chooser in place; returns the previous one (an empty chooser restores the print dialog).
PrinterChooser SetPrinterChooser(PrinterChooser chooser);

} // namespace korva::reports
