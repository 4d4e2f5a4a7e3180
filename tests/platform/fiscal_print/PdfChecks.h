#pragma once

// Checks of the printed documents from the outside, as a reader of the PDF sees them: the text poppler extracts,
// the page count and size, and the bar codes and QR codes zbar decodes from the page rendered to a picture.

#include "platform/fiscal_print/Instalacao.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korva::test {

class PdfExterno
{
public:
    explicit PdfExterno(const QByteArray &pdf)
    {
        m_arquivo = m_pasta.filePath(QStringLiteral("documento.pdf"));
        QFile f(m_arquivo);
        if (f.open(QIODevice::WriteOnly))
            f.write(pdf);
    }

    // pdftoppm, pdftotext, pdfinfo and zbarimg are all there.
    static bool ferramentas(QString &falta)
    {
        for (const char *p : {"pdftoppm", "pdftotext", "pdfinfo", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty()) {
                falta = QString::fromLatin1(p);
                return false;
            }
        return true;
    }

    // The text of one page (1-based), or of every page with 0, in reading order.
    QString texto(int pagina = 0) const
    {
        QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
        if (pagina > 0)
            args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
        args << m_arquivo << QStringLiteral("-");
        return QString::fromUtf8(roda(QStringLiteral("pdftotext"), args));
    }

    int paginas() const
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // The size of the first page in mm.
    QSizeF tamanhoMm() const
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info());
        if (!m.hasMatch())
            return QSizeF();
        return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
    }

    // The page (1-based) rendered at `dpi` into a PNG file; its path.
    QString png(int pagina, int dpi = 200) const
    {
        const QString base = m_pasta.filePath(QStringLiteral("pagina-%1-%2").arg(pagina).arg(dpi));
        roda(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                          QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
                                          QStringLiteral("-singlefile"), m_arquivo, base});
        return base + QStringLiteral(".png");
    }

    // What zbar decodes on the page rendered at `dpi`, one symbol a line, each "KIND:data" (CODE-128, QR-Code).
    QStringList simbolos(int pagina, int dpi = 200) const
    {
        const QString imagem = png(pagina, dpi);
        const QString saida = QString::fromUtf8(roda(QStringLiteral("zbarimg"), {QStringLiteral("-q"), imagem}));
        QStringList out;
        for (const QString &l : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << l.trimmed();
        return out;
    }

    QString arquivo() const { return m_arquivo; }

private:
    QString info() const { return QString::fromUtf8(roda(QStringLiteral("pdfinfo"), {m_arquivo})); }

    static QByteArray roda(const QString &programa, const QStringList &args)
    {
        QProcess p;
        p.start(programa, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(2000);
            return QByteArray();
        }
        return p.readAllStandardOutput();
    }

    QTemporaryDir m_pasta;
    QString m_arquivo;
};

// A test of the printed documents: the kit's renderers installed, skipped where poppler or zbar are missing.
class TesteDocumentoImpresso : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fiscalprint::instalaDocumentosAuxiliares();
        QString falta;
        if (!PdfExterno::ferramentas(falta))
            GTEST_SKIP() << falta.toStdString() << " not installed";
    }
};

} // namespace korva::test
