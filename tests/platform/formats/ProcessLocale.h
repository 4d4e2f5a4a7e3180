#pragma once

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

// Puts the process under a locale whose decimal separator is '.' or ',' for the life of the object, in
// the C library and in Qt's default locale, so that the format tables show they do not depend on it.
class ProcessLocale
{
public:
    enum Kind { Point, Comma };

    explicit ProcessLocale(Kind kind)
    {
        m_previousQt = QLocale();
        if (kind == Point) {
            std::setlocale(LC_ALL, "C");
            QLocale::setDefault(QLocale::c());
            return;
        }
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        if (!std::setlocale(LC_ALL, "pt_BR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
            useGeneratedLocale();
    }
    ~ProcessLocale()
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(m_previousQt);
    }
    ProcessLocale(const ProcessLocale &) = delete;
    ProcessLocale &operator=(const ProcessLocale &) = delete;

    // The C library's decimal point now in force.
    static char cDecimalPoint() { return *std::localeconv()->decimal_point; }

private:
    // Builds the Brazilian locale into a folder of the tests when the machine has none compiled; the
    // folder is shared by the test processes (built aside, then renamed into place).
    static void useGeneratedLocale()
    {
        const QString root = QDir::temp().filePath(QStringLiteral("korva-test-locales"));
        const QString target = root + QStringLiteral("/pt_BR.UTF-8");
        if (!QDir(target).exists()) {
            QDir().mkpath(root);
            QTemporaryDir work(root + QStringLiteral("/build-XXXXXX"));
            const QString built = work.filePath(QStringLiteral("pt_BR.UTF-8"));
            QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                                                            QStringLiteral("UTF-8"), built});
            QDir().rename(built, target);
        }
        qputenv("LOCPATH", QDir::toNativeSeparators(root).toLocal8Bit());
        std::setlocale(LC_ALL, "pt_BR.UTF-8");
    }

    QLocale m_previousQt;
};
