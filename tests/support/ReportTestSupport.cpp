/*
 * Reads finished xlsx and PDF reports back into plain Qt containers that tests can compare. A
 * workbook is unpacked by a small zip reader over zlib, and its XML parts are then streamed into a
 * map of cells; PDFs go through the external pdftotext and pdftoppm programs. Unreadable input
 * shows up as empty results, not as an error, so a test should check that it got something.
 */
#include "tests/support/ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <zlib.h>

namespace reporttest {

namespace {

// Assembles the little-endian value byte by byte, so neither alignment nor the host's byte order
// matters: 50 4b 01 02 reads as 0x02014b50. The caller makes sure that four bytes exist at the
// offset.
quint32 u32(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Negative window bits select raw deflate, as zip members have no zlib header. All output is
// expected in a single call, so outSize must be the full unpacked size: a smaller buffer never
// reaches Z_STREAM_END and yields an empty array.
QByteArray inflateRaw(const QByteArray &in, qsizetype outSize)
{
    QByteArray out(outSize, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QMap<QString, QByteArray> readZip(const QString &path)
{
    QMap<QString, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray d = f.readAll();
    // End of central directory.
    qsizetype eocd = -1;
    // The record has at least 22 bytes and may be followed by a comment, hence the search
    // backwards from the last place it can start. A shorter file skips the loop and gives an empty
    // map.
    for (qsizetype i = d.size() - 22; i >= 0; --i)
        if (u32(d, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return out;
    const int entries = u16(d, eocd + 10);
    qsizetype at = u32(d, eocd + 16);
    for (int e = 0; e < entries && at + 46 <= d.size() && u32(d, at) == 0x02014b50; ++e) {
        const int method = u16(d, at + 10);
        // Sizes come from the central directory because a writer that streams may leave them zero
        // in the local header.
        const quint32 csize = u32(d, at + 20), usize = u32(d, at + 24);
        const int nlen = u16(d, at + 28), xlen = u16(d, at + 30), clen = u16(d, at + 32);
        const quint32 local = u32(d, at + 42);
        const QString name = QString::fromUtf8(d.mid(at + 46, nlen));
        // Name and extra lengths are read again from the local header, whose extra field may
        // differ from the central one. A 24-byte name without extra puts the data at local + 54.
        const qsizetype dataAt = local + 30 + u16(d, local + 26) + u16(d, local + 28);
        const QByteArray raw = d.mid(dataAt, csize);
        out.insert(name, method == 0 ? raw : inflateRaw(raw, usize));
        at += 46 + nlen + xlen + clen;
    }
    return out;
}

QMap<QString, Cell> readSheet(const QString &xlsx, QString *sheetName)
{
    const auto zip = readZip(xlsx);
    QStringList shared;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                // An empty entry is added too, since cells refer to these strings by position.
                shared << current;
                inSi = false;
            }
        }
    }
    if (sheetName) {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet")) {
                *sheetName = x.attributes().value(QLatin1String("name")).toString();
                break;
            }
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader x(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            cell = Cell{x.attributes().value(QLatin1String("t")).toString(),
                        x.attributes().value(QLatin1String("s")).toString(), {}};
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            cell.value = x.readElementText();
            // With t="s" the value is an index: 3 becomes the fourth shared string, and an index
            // past the end becomes empty text.
            if (cell.type == QLatin1String("s"))
                cell.value = shared.value(cell.value.toInt());
        } else if (x.isStartElement() && x.name() == QLatin1String("t") && cell.type == QLatin1String("inlineStr")) {
            cell.value += x.readElementText(); // <is><t>..</t></is>, or runs of <r><t>
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            // Cells without a value are kept too, with empty text. Keys sort as text, so A10 comes
            // before A2.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QStringList pdfPages(const QString &pdf)
{
    if (!havePdfToText())
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so two pages split into three parts and the last
    // is dropped. Just one part is removed, which keeps a blank final page in the count.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString artifactsDir()
{
    // One folder per backend: the two runs of the suites go at once and write files of the same names.
    const QString dir = QStringLiteral(KORVA_REPORT_ARTIFACTS) + QLatin1Char('/') + qEnvironmentVariable("KORVA_TEST_DB", QStringLiteral("sqlite"));
    QDir().mkpath(dir);
    return dir;
}

QString renderFirstPage(const QString &pdf, const QString &name)
{
    const QString base = artifactsDir() + QLatin1Char('/') + name;
    QProcess p;
    // -singlefile stops pdftoppm from adding a page number, so the file it writes is the path
    // returned below. That path comes back even if rendering failed.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    p.waitForFinished(30000);
    return base + QStringLiteral(".png");
}

} // namespace reporttest
