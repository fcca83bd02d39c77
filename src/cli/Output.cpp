/*
 * Sends a command's results and problems through the Console, escaping control characters in text
 * so a terminal shows them instead of obeying them. conclude and sentSomething record into mutable
 * members while the run goes on, which lets a const Output gather the summary. finish reads that
 * record at the end, turns a lost output into a failure status, and under --json writes the
 * summary as the last object.
 */
#include "cli/Output.h"

#include "cli/CliError.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace cli {

namespace {

bool isShownEscaped(char16_t u)
{
    // C0 controls other than line break and tab, DEL, and the C1 range 0x80 to 0x9F are escaped.
    // ESC (0x1B) is shown as "\x1b".
    return (u < 0x20 && u != u'\n' && u != u'\t') || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

} // namespace

QString escapedControls(const QString &text)
{
    // Most text has nothing to escape, and a thousand printers' lines are a lot to copy.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isShownEscaped(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isShownEscaped(u))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void Output::text(const QString &lines) const
{
    m_console.out(escapedControls(lines).toLocal8Bit());
}

void Output::bytes(const QByteArray &raw) const
{
    m_console.out(raw);
}

void Output::object(const QJsonObject &object) const
{
    m_console.out(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void Output::jsonLines(const QByteArray &lines) const
{
    if (!lines.isEmpty())
        m_console.out(lines);
}

void Output::problem(const QString &lines) const
{
    QByteArray out;
    // Each line of the escaped text gets its own prefix. "a\nb" becomes "veltool: a" and "veltool:
    // b", and a final break adds a last "veltool: " line with nothing after it.
    for (const QString &line : escapedControls(lines).split(QLatin1Char('\n')))
        out += "veltool: " + line.toLocal8Bit() + '\n';
    m_console.err(out);
}

void Output::conclude(const QString &message, const QJsonObject &keys) const
{
    m_message = message;
    // A key given again replaces its earlier value, and the message is always replaced.
    for (auto key = keys.begin(); key != keys.end(); ++key)
        m_keys.insert(key.key(), key.value());
}

int Output::finish(int status) const
{
    const QString lost = m_console.outputLost();
    if (!lost.isEmpty()) {
        // Whatever the printers took stays taken and recorded; only the report is gone.
        const QString message =
            QStringLiteral("the results could not all be written to standard output (%1)").arg(lost);
        problem(message);
        // Only a success is changed: ExitSentNotKept when a printer took bytes, otherwise
        // ExitRefused. In this case no summary is written, because it would go to the same lost
        // output.
        if (status == ExitDone) {
            status = m_sent ? ExitSentNotKept : ExitRefused;
            m_message = message;
        }
        return status;
    }
    if (m_json) {
        QJsonObject summary{{QStringLiteral("status"), status}, {QStringLiteral("message"), m_message}};
        for (auto key = m_keys.begin(); key != m_keys.end(); ++key)
            summary.insert(key.key(), key.value());
        // "error" repeats the message only for a usage error or a refusal that has a message.
        if ((status == ExitUsage || status == ExitRefused) && !m_message.isEmpty())
            summary.insert(QStringLiteral("error"), m_message);
        object(summary);
    }
    return status;
}

} // namespace cli
