#pragma once
// Why a command stops before it is done, and the exit status that tells a script what kind of
// problem it was.

#include <QString>

namespace cli {

enum ExitStatus {
    ExitDone = 0,
    ExitUsage = 1,      // the command line itself is wrong: an option, a name, a value
    ExitRefused = 2,    // the settings were refused by a rule, a file could not be used, or bytes not decoded
    ExitPortFailed = 3, // a printer (on a port, the network, a queue) or an output file did not take the bytes
    ExitDiffers = 4,    // diff: a printer holds other settings, or none from here
    // Every printer took the bytes, but what happened was not kept: the current-state file could
    // not be written, or standard output was lost before the report was out.
    ExitSentNotKept = 5,
};

struct CliError {
    ExitStatus status = ExitUsage;
    QString message;
};

} // namespace cli
