// veltool status: what each printer holds, as far as the history knows: its last successful send
// of each kind, when, for which type, and the settings it carried.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/HistoryViews.h"
#include "cli/Options.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"

#include <algorithm>

namespace cli {

namespace {

// One printer's entry in the listing: its identity, the port shown, the time of the row that gave
// that port, and its last sends by kind.
struct PrinterStatus {
    QString printer;
    QString port; // as last given
    QDateTime portTime;
    QList<HistoryRow> kinds;
};

QJsonObject kindObject(const HistoryRow &row)
{
    return {{QStringLiteral("time"), historyTimeText(row.time)},
            {QStringLiteral("type"), row.printerType},
            {QStringLiteral("sha256"), row.sha256},
            {QStringLiteral("bytes"), row.bytesOut},
            {QStringLiteral("settings"), settingsObject(row.settings)}};
}

QString statusText(const PrinterStatus &status)
{
    QString text = status.printer + QStringLiteral(" (") + status.port + QStringLiteral(")\n");
    if (status.kinds.isEmpty())
        return text + QStringLiteral("  never set here\n");
    // Each kind is padded to ten characters and only the first 16 characters of the hash are
    // shown, so the columns line up.
    for (const HistoryRow &row : status.kinds)
        text += QStringLiteral("  %1 %2  %3  %4 bytes  sha256 %5\n")
                    .arg(row.kind.leftJustified(10), historyTimeText(row.time), row.printerType)
                    .arg(row.bytesOut)
                    .arg(row.sha256.left(16));
    return text;
}

class StatusCommand : public Command {
public:
    StatusCommand()
    {
        name = QStringLiteral("status");
        synopsis = QStringLiteral("veltool status [--port PORT]... [--json]");
        summary = QStringLiteral(
            "Tell what each printer last took of each kind, and when, from the printer history.");
        options = PortsOnly | Json;
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        const std::vector<Target> targets = namedPrinters(given, readCurrentState());
        History history;
        // Only successful sends are asked for, by the identities of the named printers.
        const QList<HistoryRow> rows = historyValue(history.lastSuccessfulSends(identities(targets)), out);

        // By printer, in the order the ports were given (or by identity), each kind once.
        QList<PrinterStatus> printers;
        // Named printers are entered first with the port as given, so they keep the given order
        // and appear even with no history.
        for (const Target &target : targets)
            printers.append({target.printer, target.given, {}, {}});
        for (const HistoryRow &row : rows) {
            auto it = std::find_if(printers.begin(), printers.end(),
                                   [&](const PrinterStatus &s) { return s.printer == row.printer; });
            // A printer not yet entered is added with the port and time of its first row.
            if (it == printers.end()) {
                printers.append({row.printer, row.port, row.time, {}});
                it = printers.end() - 1;
            } else if (targets.empty() && row.time > it->portTime) {
                it->port = row.port;
                it->portTime = row.time;
            }
            it->kinds.append(row);
        }
        QString text;
        for (const PrinterStatus &status : printers) {
            if (!out.json()) {
                text += statusText(status);
                continue;
            }
            QJsonObject kinds;
            // Kinds become keys of one object, so two rows of the same kind keep only the later
            // one.
            for (const HistoryRow &row : status.kinds)
                kinds.insert(row.kind, kindObject(row));
            out.object({{QStringLiteral("printer"), status.printer},
                        {QStringLiteral("port"), status.port},
                        {QStringLiteral("kinds"), kinds}});
        }
        // The count of printers listed, those with no sends included, goes to endListing with the
        // gathered text.
        return endListing(out, text, ExitDone, {{QStringLiteral("printers"), printers.size()}});
    }
};

} // namespace

std::unique_ptr<Command> statusCommand()
{
    return std::make_unique<StatusCommand>();
}

} // namespace cli
