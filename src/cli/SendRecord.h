#pragma once
// A send's record: the settings the printers took, kept in the current-state file as the windows
// keep them after an Apply, once for the whole send.

#include "cli/ChosenSettings.h"
#include "cli/SendResult.h"
#include "storage/Errors.h"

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

// Records the settings when any printer took them, with recordedPort; nothing when none did.
RecordOutcome recordSend(const SendResult &result, const ChosenSettings &settings);

} // namespace cli
