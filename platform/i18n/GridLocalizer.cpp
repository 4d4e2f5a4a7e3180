/*
 * Parses an ini file into one table of texts per language and answers lookups from the table of
 * the selected language. LoadFromFile replaces the tables and selects the first language; text()
 * gives translations once setActive(true) has been called, and the caller's fallback otherwise or
 * for an unknown name. m_index is -1 with no sections and a valid position otherwise, which text()
 * and Language() rely on.
 */
#include "platform/i18n/GridLocalizer.h"

#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace korva::i18n {

namespace {
TcxLocalizer *g_current = nullptr;

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Older files are in the Windows code page of the ERP's workstations.
    return QString::fromLatin1(data);
}
} // namespace

void TcxLocalizer::LoadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2").arg(path, f.errorString()).toStdString());
    const QString text = decode(f.readAll());
    // Sections are gathered in a local list and moved in at the end, so a file that throws halfway
    // leaves the loaded texts and the selected language as they were.
    std::vector<Section> sections;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                throw std::runtime_error(QStringLiteral("Arquivo de tradução %1 inválido na linha %2.").arg(path).arg(lineNo).toStdString());
            sections.push_back(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        // The first '=' ends the name, so "A=b=c" gives A the text "b=c". A line with no name, or
        // ahead of the first section, is an error.
        const auto eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || sections.empty())
            throw std::runtime_error(QStringLiteral("Arquivo de tradução %1 inválido na linha %2.").arg(path).arg(lineNo).toStdString());
        // A name repeated in a section keeps its last text.
        sections.back().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed()); // "Name = Text" as "Name=Text"
    }
    m_sections = std::move(sections);
    m_index = m_sections.empty() ? -1 : 0;
}

QStringList TcxLocalizer::Languages() const
{
    QStringList l;
    for (const Section &s : m_sections)
        l << s.language;
    return l;
}

void TcxLocalizer::setLanguageIndex(int index)
{
    if (m_sections.empty()) {
        m_index = -1;
        return;
    }
    m_index = std::clamp(index, 0, int(m_sections.size()) - 1);
}

QString TcxLocalizer::Language() const
{
    return m_index < 0 ? QString() : m_sections[std::size_t(m_index)].language;
}

QString TcxLocalizer::text(const QString &name, const QString &fallback) const
{
    if (!m_active || m_index < 0)
        return fallback;
    const auto &texts = m_sections[std::size_t(m_index)].texts;
    // An entry written as "Name=" counts as translated and gives an empty text, not the fallback.
    const auto it = texts.constFind(name);
    return it == texts.constEnd() ? fallback : *it;
}

TcxLocalizer *TcxLocalizer::current()
{
    return g_current;
}

void TcxLocalizer::setCurrent(TcxLocalizer *localizer)
{
    g_current = localizer;
}

} // namespace korva::i18n
