#pragma once
// A send's report: each printer's result as it ends, as a line of text or one JSON object, then
// what the send came to, and the exit status that tells a script.

#include "cli/Output.h"
#include "cli/SendRecord.h"
#include "cli/SendResult.h"

#include <QByteArray>

namespace cli {

// "COM1: sent 85 bytes", "LABELS: sent 85 bytes as job 12", "out.PRN: wrote 80 bytes",
// "COM3: unchanged since 2026-12-17T06:00:00.000Z", or "COM2: failed after 0 bytes: " and the
// reason on one line; the port as the user gave it. A row the history could not take adds
// " (not recorded in the printer history: WHY)".
QString printerLine(const PrinterResult &printer);

// The same as a line of JSON, one object: port, printer (its identity), kind, bytes, outcome
// ("sent", "written", "failed", "unchanged"), the reason of a failure, since when an unchanged
// printer held the bytes, restartNeeded where the settings wait for the printer's restart, the
// queue's job, and, when the send records, whether its history row was recorded and, where not, why.
QByteArray printerJson(const PrinterResult &printer, const QString &kind, bool recording);

// 0 when every printer took the bytes or held them already, and what was to be recorded was; else
// 3 when a printer (on a port, on the network, behind a print queue) or an output file did not take
// them, else 5 for a record that could not be written. A history row that could not be written
// changes no status: its printer's line says so.
int sendStatus(const SendResult &result, const RecordOutcome &record);

class SendReport {
public:
    SendReport(const Output &out, bool recording, QString kind)
        : m_out(out), m_recording(recording), m_kind(std::move(kind))
    {
    }

    // One printer, as it ends.
    void printer(const PrinterResult &printer) const;
    // Printers that ended together, such as those left unchanged, in one write.
    void printers(const std::vector<PrinterResult> &printers) const;
    // What the send came to once every printer has ended: the restart the settings wait for, and
    // where they were recorded or why not; for the summary, the counts of printers sent to, files
    // written, left unchanged and failed. Returns the exit status.
    int end(const SendResult &result, const RecordOutcome &record, const QString &type) const;

private:
    const Output &m_out;
    bool m_recording;
    QString m_kind;
};

} // namespace cli
