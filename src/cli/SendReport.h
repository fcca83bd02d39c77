#pragma once
// A send's report: each printer's result as it ends, as a line of text or one JSON object, then
// what the send came to, and the exit status that tells a script.

#include "cli/Output.h"
#include "cli/SendRecord.h"
#include "cli/SendResult.h"

#include <QJsonObject>

namespace cli {

// "COM1: sent 85 bytes", "LABELS: sent 85 bytes as job 12", "out.PRN: wrote 80 bytes", or
// "COM2: failed after 0 bytes: " and the reason on one line; the port as the user gave it.
QString printerLine(const PrinterResult &printer);

// The same as an object: port, bytes, outcome ("sent", "written", "failed"), the reason of a
// failure, restartNeeded where the settings wait for the printer's restart, the queue's job, and,
// when the send records, whether this printer holds the settings recorded.
QJsonObject printerObject(const PrinterResult &printer, bool recording);

// 0 when every printer took the bytes and what was to be recorded was; else 3 when a printer (on a
// port, on the network, behind a print queue) or an output file did not take them, else 5 for a
// record that could not be written.
int sendStatus(const SendResult &result, const RecordOutcome &record);

class SendReport {
public:
    SendReport(const Output &out, bool recording) : m_out(out), m_recording(recording) {}

    // One printer, as it ends.
    void printer(const PrinterResult &printer) const;
    // What the send came to once every printer has ended: the restart the settings wait for, and
    // where they were recorded or why not; for the summary, the counts of printers sent to, files
    // written and failures. Returns the exit status.
    int end(const SendResult &result, const RecordOutcome &record, const QString &type) const;

private:
    const Output &m_out;
    bool m_recording;
};

} // namespace cli
