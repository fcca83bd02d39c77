#pragma once
// A send's record: a row in the printer history for each printer, as its part of the send ends,
// and the settings the printers took, kept in the current-state file as the windows keep them
// after an Apply, once for the whole send.

#include "cli/ChosenSettings.h"
#include "cli/Output.h"
#include "cli/SendResult.h"
#include "commands/SendHistory.h"
#include "storage/Errors.h"

#include <memory>
#include <optional>

namespace cli {

struct RecordOutcome {
    bool asked = false;                    // the command records (an apply without --no-record)
    bool recorded = false;                 // the file holds the settings now
    QString path;                          // the current-state file
    std::optional<FileWriteError> failure; // why it could not be written
};

// The port the windows would record with the settings: the first printer named that took them,
// "FILE" for a file; a device path or an address given as it is is no port of the list, and leaves
// the port in the settings as it was.
QString recordedPort(const SendResult &result, const QString &before);

// Records the settings when any printer took them, with recordedPort; nothing when none did (a
// printer that held them already took nothing).
RecordOutcome recordSend(const SendResult &result, const ChosenSettings &settings);

// The send's rows in the printer history. The history is opened only where the run records or
// must first know what the printers hold, and never stands in the send's way: a row that cannot be
// written marks its printer's result with why. A history found damaged and moved aside is told
// through out, once.
class HistoryRecord {
public:
    HistoryRecord(SendContent content, bool recording, bool readsFirst, const Output &out);
    ~HistoryRecord();

    const SendContent &content() const { return m_content; }

    // For each target, the time of its last successful send of this kind where that carried
    // exactly the held bytes; nothing where it did not, or where the history cannot say.
    std::vector<std::optional<QDateTime>> heldSince(const std::vector<Target> &targets);

    // Records the printers' rows, in one transaction, and marks each result.
    void record(const std::vector<PrinterResult *> &printers);
    void record(PrinterResult &printer) { record(std::vector<PrinterResult *>{&printer}); }

private:
    void tell(const HistoryNotice &notice);

    SendContent m_content;
    HistoryRow m_shared; // contentRow
    bool m_recording;
    const Output &m_out;
    std::unique_ptr<History> m_history;
};

} // namespace cli
