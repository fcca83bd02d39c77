/*
 * Reads the program's help file, a line-based text format, into topics made of paragraphs and list
 * items whose spans are plain text or links to other topics. load checks that the file exists, is
 * a regular file, is at most 8 MiB, can be read and is text after decoding, then hands the text to
 * Parser. Parser walks it line by line: ';' lines are skipped, '@topic' opens a topic under its
 * context numbers and strings, '@title' names it, a blank line ends a paragraph, "- " starts a
 * list item and "[[key|text]]" makes a link. Links are resolved only once every topic is known, so
 * a link may point forward.
 */
#include "storage/HelpFile.h"

#include "storage/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace {

// A help file is a few dozen kilobytes; anything far larger is not one, and reading it whole would
// only stall the program.
constexpr qint64 MaxHelpFileSize = 8 * 1024 * 1024;

// True only for a non-empty run of ASCII digits such as "12" or "007"; a sign or a blank makes it
// false.
bool isNumberKey(const QString &key)
{
    for (QChar c : key)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !key.isEmpty();
}

// A context string is non-empty and uses only ASCII letters, digits, '_' and '.'. A key of digits
// alone also passes here, so callers test isNumberKey first.
bool isNameKey(const QString &key)
{
    for (QChar c : key) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                        c == QLatin1Char('.');
        if (!ok)
            return false;
    }
    return !key.isEmpty();
}

// Context strings are indexed case-folded, so "Intro" and "INTRO" are the same key, both when
// duplicates are checked and when links are looked up.
QString nameIndexKey(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace

class HelpFile::Parser {
public:
    explicit Parser(const QString &path) { m_file.m_path = path; }

    HelpFile run(const QString &text)
    {
        // Line numbers in messages count from 1. Each line loses a trailing carriage return (from
        // a CRLF file) and its surrounding whitespace before takeLine sees it.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = lines.at(i);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            takeLine(int(i + 1), line.trimmed());
        }
        // The last topic's title is checked here, since no later @topic does it.
        finishTopic();
        resolveLinks();
        if (m_file.contentsTopic() < 0)
            throw HelpFileError(m_file.m_path, QStringLiteral("The help file %1 has no contents topic (%2).")
                                                   .arg(m_file.m_path, QLatin1String(ContentsName)));
        return std::move(m_file);
    }

private:
    // A link span's place is kept as indices, not a reference, because later appends to the topic,
    // block and span lists may move their elements. key and line are kept for resolution and for
    // its error message.
    struct PendingLink {
        qsizetype topic, block, span;
        QString key;
        int line;
    };

    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw HelpFileError(m_file.m_path, QStringLiteral("The help file %1 is damaged at line %2: %3.")
                                               .arg(m_file.m_path, QString::number(line), what));
    }

    void takeLine(int line, const QString &text)
    {
        // A ';' line is a comment. Unlike a blank line, it does not end the paragraph around it.
        if (text.startsWith(QLatin1Char(';')))
            return;
        if (text.isEmpty()) {
            m_blockOpen = false;
            return;
        }
        if (text.startsWith(QLatin1Char('@'))) {
            // The command word ends at the first whitespace. The rest, trimmed, is its argument,
            // and is empty when there is none.
            const qsizetype blank = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
            const QString word = text.left(blank < 0 ? text.size() : blank);
            const QString rest = blank < 0 ? QString() : text.mid(blank).trimmed();
            if (word == QLatin1String("@topic"))
                startTopic(line, rest);
            else if (word == QLatin1String("@title"))
                setTitle(line, rest);
            else
                fail(line, QStringLiteral("\"%1\" is not a help file command").arg(word));
            return;
        }
        if (m_file.m_topics.isEmpty())
            fail(line, QStringLiteral("text before the first topic"));
        HelpTopic &topic = m_file.m_topics.last();
        const bool item = text.startsWith(QLatin1String("- ")) || text == QLatin1String("-");
        // A list item always starts a new block. Any other line starts one only after a blank
        // line, an @topic or an @title closed the last block; otherwise it continues that block,
        // joined by one space. Example: the lines "Press the" and "button." give one paragraph,
        // "Press the button.".
        if (item || !m_blockOpen) {
            HelpBlock block;
            block.kind = item ? HelpBlock::Kind::ListItem : HelpBlock::Kind::Paragraph;
            topic.blocks.append(block);
            m_blockOpen = true;
        } else {
            appendText(QStringLiteral(" "));
        }
        // For an item, the leading '-' and the blanks after it are dropped, so a lone "-" gives an
        // empty item.
        appendLine(line, item ? text.mid(1).trimmed() : text);
    }

    void startTopic(int line, const QString &keys)
    {
        // The previous topic must have its title before the next one starts.
        finishTopic();
        const QStringList parts = keys.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            fail(line, QStringLiteral("a topic needs a context number or a context string"));
        HelpTopic topic;
        const int index = int(m_file.m_topics.size());
        for (const QString &key : parts) {
            // A number must fit an int and be above 0, so "0" and an overlong run of digits both
            // fail. Each number and each string may name only one topic in the file.
            if (isNumberKey(key)) {
                bool ok = false;
                const int number = key.toInt(&ok);
                if (!ok || number <= 0)
                    fail(line, QStringLiteral("context number %1 is out of range").arg(key));
                if (m_numbers.contains(number))
                    fail(line, QStringLiteral("context number %1 names a second topic").arg(number));
                m_numbers.insert(number, index);
                topic.numbers.append(number);
            } else if (isNameKey(key)) {
                if (m_names.contains(nameIndexKey(key)))
                    fail(line, QStringLiteral("context string %1 names a second topic").arg(key));
                m_names.insert(nameIndexKey(key), index);
                topic.names.append(key);
            } else {
                fail(line,
                     QStringLiteral("\"%1\" is neither a context number nor a context string").arg(key));
            }
        }
        m_file.m_topics.append(topic);
        // Kept so that a missing title is reported at the topic's own @topic line.
        m_topicLine = line;
        m_blockOpen = false;
    }

    void setTitle(int line, const QString &title)
    {
        if (m_file.m_topics.isEmpty())
            fail(line, QStringLiteral("a title before the first topic"));
        HelpTopic &topic = m_file.m_topics.last();
        // A topic takes exactly one non-empty title, which also labels links to it that give no
        // text of their own.
        if (!topic.title.isEmpty())
            fail(line, QStringLiteral("a second title for one topic"));
        if (title.isEmpty())
            fail(line, QStringLiteral("an empty title"));
        topic.title = title;
        m_blockOpen = false;
    }

    void finishTopic() const
    {
        if (!m_file.m_topics.isEmpty() && m_file.m_topics.last().title.isEmpty())
            fail(m_topicLine, QStringLiteral("the topic has no title"));
    }

    void appendText(const QString &text)
    {
        if (text.isEmpty())
            return;
        QList<HelpSpan> &spans = m_file.m_topics.last().blocks.last().spans;
        // Text joins the last span only when that span is plain text. A link span also has target
        // -1 until resolveLinks runs, so m_lastSpanIsLink keeps the text after a link out of the
        // link's label.
        if (!spans.isEmpty() && spans.last().target < 0 && !m_lastSpanIsLink)
            spans.last().text += text;
        else
            spans.append(HelpSpan{text, -1});
        m_lastSpanIsLink = false;
    }

    // Splits one line of a paragraph into text and links; a link stays on its line.
    void appendLine(int line, const QString &text)
    {
        qsizetype from = 0;
        while (true) {
            // Example: "See [[12|the list]] now" gives the spans "See ", a link to topic 12
            // labelled "the list", and " now". An opening "[[" with no "]]" later on the same line
            // is an error.
            const qsizetype open = text.indexOf(QLatin1String("[["), from);
            if (open < 0) {
                appendText(text.mid(from));
                return;
            }
            appendText(text.mid(from, open - from));
            const qsizetype close = text.indexOf(QLatin1String("]]"), open + 2);
            if (close < 0)
                fail(line, QStringLiteral("a link without its closing \"]]\""));
            const QString inner = text.mid(open + 2, close - open - 2);
            const qsizetype bar = inner.indexOf(QLatin1Char('|'));
            const QString key = (bar < 0 ? inner : inner.left(bar)).trimmed();
            if (key.isEmpty())
                fail(line, QStringLiteral("a link that names no topic"));
            HelpTopic &topic = m_file.m_topics.last();
            QList<HelpSpan> &spans = topic.blocks.last().spans;
            // Without '|' the label stays empty, and resolveLinks fills in the target topic's
            // title.
            spans.append(HelpSpan{bar < 0 ? QString() : inner.mid(bar + 1).trimmed(), -1});
            m_lastSpanIsLink = true;
            m_links.push_back(
                {m_file.m_topics.size() - 1, topic.blocks.size() - 1, spans.size() - 1, key, line});
            from = close + 2;
        }
    }

    void resolveLinks()
    {
        // Runs after the whole file is read, so a link may name a topic defined further down. A
        // key of digits only is looked up among the numbers, any other key among the case-folded
        // strings.
        for (const PendingLink &link : m_links) {
            const int target = isNumberKey(link.key) ? m_numbers.value(link.key.toInt(), -1)
                                                     : m_names.value(nameIndexKey(link.key), -1);
            if (target < 0)
                fail(link.line, QStringLiteral("a link to %1, which no topic has").arg(link.key));
            HelpSpan &span = m_file.m_topics[link.topic].blocks[link.block].spans[link.span];
            span.target = target;
            if (span.text.isEmpty())
                span.text = m_file.m_topics.at(target).title;
        }
    }

    HelpFile m_file;
    QHash<int, int> m_numbers;
    QHash<QString, int> m_names;
    std::vector<PendingLink> m_links;
    int m_topicLine = 0;
    bool m_blockOpen = false;
    bool m_lastSpanIsLink = false;
};

HelpFile HelpFile::load(const QString &path)
{
    const QFileInfo info(path);
    // Each check throws HelpFileError with a message naming the path, so the caller never gets a
    // partly read file.
    if (!info.exists())
        throw HelpFileError(path, QStringLiteral("The help file %1 does not exist.").arg(path));
    if (!info.isFile())
        throw HelpFileError(path, QStringLiteral("The help file %1 is not a file.").arg(path));
    if (info.size() > MaxHelpFileSize)
        throw HelpFileError(path,
                            QStringLiteral("The help file %1 is too large to be a help file.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HelpFileError(
            path, QStringLiteral("The help file %1 cannot be read (%2).").arg(path, file.errorString()));
    // Reads at most one byte beyond the limit, however much the file has grown since the size
    // check.
    QByteArray data = file.read(MaxHelpFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw HelpFileError(
            path, QStringLiteral("The help file %1 cannot be read (%2).").arg(path, file.errorString()));
    // A UTF-8 byte order mark is dropped before decoding, so it does not end up at the start of
    // the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Read as the text file is read, so that a help file translated and saved in Windows-1252 is as
    // good as one in UTF-8.
    const QString text = decodeFileText(data);
    // Catches the help files of other programs, which are binary.
    if (text.contains(QChar(0)))
        throw HelpFileError(path,
                            QStringLiteral("The help file %1 is not a help file of this program (it is not "
                                           "text).")
                                .arg(path));
    return Parser(path).run(text);
}

// Returns the first topic, in file order, that lists the number, or -1 when none does.
int HelpFile::topicByNumber(int number) const
{
    for (qsizetype i = 0; i < m_topics.size(); ++i)
        if (m_topics.at(i).numbers.contains(number))
            return int(i);
    return -1;
}

// Compares case-insensitively against each topic's strings as written. Returns the first match in
// file order, or -1 when no topic has the name.
int HelpFile::topicByName(const QString &name) const
{
    for (qsizetype i = 0; i < m_topics.size(); ++i)
        for (const QString &own : m_topics.at(i).names)
            if (own.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
    return -1;
}
