// veltool history: the printer history's rows, newest first: every send to every printer, or to
// those named, from a date on, the newest few.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/HistoryViews.h"
#include "cli/Options.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"

#include <QTimeZone>

namespace cli {

namespace {

// A date is its midnight in UTC, and a time without a zone is a time in UTC, as the history keeps
// its times.
QDateTime sinceOption(const QString &text)
{
    // A bare date is tried first: "2026-12-17" becomes 2026-12-17T00:00:00Z. Otherwise the text is
    // parsed as a full ISO time, with or without milliseconds.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0), QTimeZone::utc());
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A LocalTime spec means the text named no zone, so the same wall-clock time is read as UTC.
    // "2026-12-17T06:00:00" stays at 06:00 UTC instead of shifting by the machine's offset. A time
    // that names an offset is converted by toUTC below, so "08:00:00+02:00" gives 06:00Z.
    if (time.isValid() && time.timeSpec() == Qt::LocalTime)
        time = QDateTime(time.date(), time.time(), QTimeZone::utc());
    if (!time.isValid())
        throw CliError{ExitUsage, QStringLiteral("--since takes a date (2026-12-17) or a time "
                                                 "(2026-12-17T06:00:00Z), not \"%1\"")
                                      .arg(text)};
    return time.toUTC();
}

// The whole text must parse as an int. "0", "-3" and "ten" are all refused with a usage error.
int limitOption(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        throw CliError{ExitUsage, QStringLiteral("--limit takes a number from 1 up, not \"%1\"").arg(text)};
    return n;
}

// Every field of the row goes into the object. The settings text is split into an object of
// key/value texts, and outcome and front end are given by their names.
QJsonObject rowObject(const HistoryRow &row)
{
    return {{QStringLiteral("time"), historyTimeText(row.time)},
            {QStringLiteral("printer"), row.printer},
            {QStringLiteral("port"), row.port},
            {QStringLiteral("type"), row.printerType},
            {QStringLiteral("what"), row.kind},
            {QStringLiteral("settings"), settingsObject(row.settings)},
            {QStringLiteral("sha256"), row.sha256},
            {QStringLiteral("length"), row.length},
            {QStringLiteral("outcome"), outcomeName(row.outcome)},
            {QStringLiteral("reason"), row.reason},
            {QStringLiteral("bytes"), row.bytesOut},
            {QStringLiteral("restart"), row.restart},
            {QStringLiteral("user"), row.user},
            {QStringLiteral("host"), row.host},
            {QStringLiteral("version"), row.programVersion},
            {QStringLiteral("frontEnd"), frontEndName(row.frontEnd)}};
}

// The second arg call fills %6 with the byte count after the first call has filled %1 to %5. A
// reason is added after a colon only when the row has one.
QString rowText(const HistoryRow &row)
{
    QString text =
        QStringLiteral("%1  %2  %3  %4  %5, %6 bytes")
            .arg(historyTimeText(row.time), row.port, row.printer, row.kind, outcomeName(row.outcome))
            .arg(row.bytesOut);
    if (!row.reason.isEmpty())
        text += QStringLiteral(": ") + row.reason;
    return text + QStringLiteral("  (%1@%2, %3)\n").arg(row.user, row.host, frontEndName(row.frontEnd));
}

class HistoryCommand : public Command {
public:
    HistoryCommand()
    {
        name = QStringLiteral("history");
        synopsis = QStringLiteral("veltool history [--port PORT]... [--since DATE] [--limit N] [--json]");
        summary = QStringLiteral("List the sends to printers the printer history holds, newest first.");
        options = PortsOnly | SinceLimit | Json;
    }

    // Each option is turned into a filter field only when it is given; a bad --since or --limit
    // throws a usage error before the history is opened. Without --port the printer list is empty.
    int run(const QCommandLineParser &given, const Output &out) const override
    {
        HistoryFilter filter;
        if (given.isSet(QStringLiteral("since")))
            filter.since = sinceOption(given.value(QStringLiteral("since")));
        if (given.isSet(QStringLiteral("limit")))
            filter.limit = limitOption(given.value(QStringLiteral("limit")));
        filter.printers = identities(namedPrinters(given, readCurrentState()));
        History history;
        const QList<HistoryRow> rows = historyValue(history.rows(filter), out);
        QString text;
        for (const HistoryRow &row : rows) {
            // With --json each row is written as its own object in the order the history returns
            // it. Otherwise the lines are gathered and written once by endListing.
            if (out.json())
                out.object(rowObject(row));
            else
                text += rowText(row);
        }
        return endListing(out, text, ExitDone, {{QStringLiteral("rows"), rows.size()}});
    }
};

} // namespace

std::unique_ptr<Command> historyCommand()
{
    return std::make_unique<HistoryCommand>();
}

} // namespace cli
