#include "cli/SendReport.h"

#include "cli/CliError.h"
#include "cli/HistoryViews.h"
#include "cli/JsonLine.h"
#include "storage/HistoryRow.h"
#include "storage/Messages.h"
#include "storage/TextCatalogue.h"

#include <QHash>

#include <algorithm>

namespace cli {

namespace {

bool waitsForRestart(const PrinterResult &printer)
{
    return printer.messages.contains(msg::TakesEffectAtRestart);
}

// The reason on one line. The link's advice for a port that is no device speaks of the port list
// and its device map; a path given on the command line is in neither.
QString reason(const PrinterResult &printer)
{
    const PortFailure &failure = printer.outcome.failure();
    const QString &port = printer.target.request.port;
    if (failure.refusal == DeviceRefusal::NotADevice && port.startsWith(QLatin1Char('/')))
        return port +
               QStringLiteral(" is not a device: a port writes only to a serial or parallel device; to write "
                              "a file, give --port file:PATH.");
    return failure.text.split(QLatin1Char('\n')).join(QLatin1Char(' '));
}

} // namespace

namespace {

QString outcomeWord(const PrinterResult &printer)
{
    if (!printer.took())
        return QStringLiteral("failed");
    if (printer.unchanged())
        return QStringLiteral("unchanged");
    return printer.isFile() ? QStringLiteral("written") : QStringLiteral("sent");
}

QString resultText(const PrinterResult &printer)
{
    const QString bytes = QString::number(printer.bytesSent);
    if (!printer.took())
        return QStringLiteral("failed after ") + bytes + QStringLiteral(" bytes: ") + reason(printer);
    if (printer.unchanged())
        return QStringLiteral("unchanged since ") + historyTimeText(*printer.unchangedSince);
    // A print queue's job number lets the user follow the job with the print system's tools.
    const int job = printer.outcome.job();
    return (printer.isFile() ? QStringLiteral("wrote ") : QStringLiteral("sent ")) + bytes +
           QStringLiteral(" bytes") +
           (job != 0 ? QStringLiteral(" as job ") + QString::number(job) : QString());
}

} // namespace

QString printerLine(const PrinterResult &printer)
{
    const QString result = resultText(printer);
    const bool notRecorded = printer.history.asked && !printer.history.recorded();
    const QLatin1String notRecordedLead(" (not recorded in the printer history: ");
    // Made in one piece: a fleet's run tells a thousand of them.
    QString line;
    line.reserve(printer.target.given.size() + result.size() + 3 +
                 (notRecorded ? notRecordedLead.size() + printer.history.notRecorded.size() + 1 : 0));
    line.append(printer.target.given).append(QLatin1String(": ")).append(result);
    if (notRecorded)
        line.append(notRecordedLead).append(printer.history.notRecorded).append(QLatin1Char(')'));
    return line.append(QLatin1Char('\n'));
}

QByteArray printerJson(const PrinterResult &printer, const QString &kind, bool recording)
{
    // Keys in the order a QJsonObject sorts them, as every other line of the command line has them.
    JsonLine json;
    json.number(QLatin1String("bytes"), printer.bytesSent);
    if (printer.took() && printer.outcome.job() != 0)
        json.number(QLatin1String("job"), printer.outcome.job());
    json.text(QLatin1String("kind"), kind);
    if (recording && !printer.history.recorded())
        json.text(QLatin1String("notRecorded"), printer.history.notRecorded);
    if (!printer.outcome.notices().isEmpty())
        json.texts(QLatin1String("notices"), printer.outcome.notices());
    json.text(QLatin1String("outcome"), outcomeWord(printer));
    json.text(QLatin1String("port"), printer.target.given);
    json.text(QLatin1String("printer"), printer.target.printer);
    if (!printer.took())
        json.text(QLatin1String("reason"), reason(printer));
    if (recording)
        json.flag(QLatin1String("recorded"), printer.history.recorded());
    if (waitsForRestart(printer))
        json.flag(QLatin1String("restartNeeded"), true);
    if (printer.unchanged())
        json.text(QLatin1String("since"), historyTimeText(*printer.unchangedSince));
    return json.line();
}

int sendStatus(const SendResult &result, const RecordOutcome &record)
{
    // An output file that fails once others may have been written is a failed printer like any
    // other: 2 would say that nothing went out. Problems found before the first byte stop the send
    // earlier, with 2.
    if (std::any_of(result.printers.begin(), result.printers.end(),
                    [](const PrinterResult &printer) { return !printer.took(); }))
        return ExitPortFailed;
    return record.failure ? ExitSentNotKept : ExitDone;
}

void SendReport::printer(const PrinterResult &printer) const
{
    printers({printer});
}

void SendReport::printers(const std::vector<PrinterResult> &printers) const
{
    QByteArray objects;
    QString lines;
    for (const PrinterResult &printer : printers) {
        if (printer.bytesSent > 0)
            m_out.sentSomething();
        // A failure is a problem as well as a result: a script that keeps standard output for the
        // results still sees it.
        if (!printer.took())
            m_out.problem(printerLine(printer).chopped(1));
        for (const QString &notice : printer.outcome.notices())
            m_out.problem(notice);
        if (m_out.json())
            objects += printerJson(printer, m_kind, m_recording);
        else
            lines += printerLine(printer);
    }
    if (m_out.json())
        m_out.jsonLines(objects);
    else if (!lines.isEmpty())
        m_out.text(lines);
}

int SendReport::end(const SendResult &result, const RecordOutcome &record, const QString &type) const
{
    const bool restart =
        std::any_of(result.printers.begin(), result.printers.end(),
                    [](const PrinterResult &printer) { return printer.took() && waitsForRestart(printer); });
    if (restart && !m_out.json())
        m_out.text(TextCatalogue().message(msg::TakesEffectAtRestart) + QLatin1Char('\n'));
    if (record.recorded && !m_out.json())
        m_out.text(QStringLiteral("Recorded as applied to ") + type + QStringLiteral(" in ") + record.path +
                   QLatin1Char('\n'));
    if (record.failure)
        m_out.problem(record.failure->message() +
                      QStringLiteral("\nThe printers took the settings, but they were not recorded."));
    QHash<QString, int> counts;
    QString notRecorded;
    for (const PrinterResult &printer : result.printers) {
        ++counts[outcomeWord(printer)];
        if (printer.history.asked && !printer.history.recorded() && notRecorded.isEmpty())
            notRecorded =
                QStringLiteral("not recorded in the printer history: ") + printer.history.notRecorded;
    }
    QJsonObject keys;
    for (const char *outcome : {"sent", "written", "unchanged", "failed"})
        keys.insert(QLatin1String(outcome), counts.value(QLatin1String(outcome)));
    QStringList problems;
    if (const int failed = counts.value(QStringLiteral("failed")); failed > 0)
        problems << QStringLiteral("%1 of %2 printers failed").arg(failed).arg(result.printers.size());
    else if (record.failure)
        problems << record.failure->message();
    if (!notRecorded.isEmpty())
        problems << notRecorded;
    m_out.conclude(problems.join(QLatin1Char('\n')), keys);
    return sendStatus(result, record);
}

} // namespace cli
