/*
 * Reads profile bytes the slow, plain way. The constructor decides the encoding once for the whole
 * file and splits the text into Line records, each a header, an entry or other. It then lists
 * every key reachable under the first header of each name. headerOf, value and keys all search
 * m_lines from the first matching header, ignoring case and surrounding blanks, up to the next
 * header.
 */
#include "ReferenceProfile.h"

#include <QStringDecoder>

// Only spaces and tabs are trimmed; other whitespace stays.
QString trimmedOfBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == QLatin1Char(' ') || text[begin] == QLatin1Char('\t')))
        ++begin;
    while (end > begin && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ReferenceProfile::ReferenceProfile(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // The UTF-8 byte order mark is dropped before the UTF-8 test and the line split.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(data));
    // One invalid UTF-8 sequence anywhere makes the whole file legacy, and that choice applies to
    // every line.
    m_legacy = utf8.hasError();

    QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    qsizetype i = 0;
    while (i < data.size()) {
        qsizetype j = i;
        // Lines end at LF, CR or CRLF, and CRLF is one break. "a\r\nb" gives two lines, while
        // "a\n\rb" gives three, with an empty one between.
        while (j < data.size() && data[j] != '\n' && data[j] != '\r')
            ++j;
        const QByteArray raw = data.mid(i, j - i);
        i = j;
        if (i < data.size())
            i += (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ? 2 : 1;

        // Windows-1252 through the system's own converter, not the reader's table.
        QString text;
        if (m_legacy) {
            text = cp1252(raw);
        } else {
            text = QString::fromUtf8(raw);
        }
        const qsizetype nul = text.indexOf(QChar(0));
        // A NUL ends the line's text, and whatever follows it on that line is ignored.
        if (nul >= 0)
            text.truncate(nul);
        text = trimmedOfBlanks(text);

        Line line;
        // Empty and ';' lines stay Kind::Other but are still stored, since lines between headers
        // are scanned by index.
        if (text.isEmpty() || text.startsWith(QLatin1Char(';'))) {
        } else if (text.startsWith(QLatin1Char('['))) {
            const qsizetype close = text.indexOf(QLatin1Char(']'));
            line.kind = Kind::Section;
            // A header without ']' takes the rest of the line as its name; "[ A ] x" gives "A".
            line.name = trimmedOfBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
        } else if (const qsizetype eq = text.indexOf(QLatin1Char('='));
                   eq > 0 && !trimmedOfBlanks(text.left(eq)).isEmpty()) {
            // Reached only when '=' follows a non-blank name, so "=x" and " =x" stay Kind::Other.
            line.kind = Kind::Entry;
            line.name = trimmedOfBlanks(text.left(eq));
            QString value = trimmedOfBlanks(text.mid(eq + 1));
            if (value.size() >= 2 && value.front() == value.back() &&
                (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2);
            line.value = value.left(2047);
        }
        m_lines.push_back(line);
    }

    for (int i = 0; i < int(m_lines.size()); ++i) {
        // Only the first header of each name counts, and later headers of the same name add
        // nothing; since value searches from headerOf, each reachable entry's value is present.
        if (m_lines[i].kind != Kind::Section || headerOf(m_lines[i].name) != i)
            continue;
        for (const QString &key : keys(m_lines[i].name))
            m_reachable.push_back({m_lines[i].name, key, *value(m_lines[i].name, key)});
    }
}

int ReferenceProfile::headerOf(const QString &section) const
{
    const QString wanted = trimmedOfBlanks(section);
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (m_lines[i].kind == Kind::Section && same(m_lines[i].name, wanted))
            return i;
    return -1;
}

bool ReferenceProfile::hasSection(const QString &section) const
{
    return headerOf(section) >= 0;
}

std::optional<QString> ReferenceProfile::value(const QString &section, const QString &key) const
{
    const QString wanted = trimmedOfBlanks(key);
    // A missing section gives headerOf -1, so i starts at 0 and the i > 0 test ends the loop at
    // once. The loop also stops at the next header, and the first matching entry wins.
    for (int i = headerOf(section) + 1; i > 0 && i < int(m_lines.size()) && m_lines[i].kind != Kind::Section;
         ++i)
        if (m_lines[i].kind == Kind::Entry && same(m_lines[i].name, wanted))
            return m_lines[i].value;
    return std::nullopt;
}

QStringList ReferenceProfile::keys(const QString &section) const
{
    QStringList out;
    for (int i = headerOf(section) + 1; i > 0 && i < int(m_lines.size()) && m_lines[i].kind != Kind::Section;
         ++i) {
        if (m_lines[i].kind != Kind::Entry)
            continue;
        bool seen = false;
        // Duplicate keys are dropped regardless of case, keeping the first spelling.
        for (const QString &k : out)
            seen = seen || same(k, m_lines[i].name);
        if (!seen)
            out << m_lines[i].name;
    }
    return out;
}

QStringList ReferenceProfile::sectionNames() const
{
    QStringList out;
    for (const Line &line : m_lines)
        if (line.kind == Kind::Section)
            out << line.name;
    return out;
}
