#pragma once
// veltool --find-ports: looks for the ports again from a terminal, records them in the
// current-state file and says what it found, without a window.

#include "cli/Output.h"

namespace cli {

// Looks for the ports again (findPortsAgain) and tells each port listed with the device it stands
// for, and whether the program chose that device or the user did, then the user's entries that are
// never used, then the print system's queues as candidates that it does not add. A file that
// cannot be written is told as a problem. Returns the exit status: 0, or 1 when the file was not
// written.
int findPortsCommand(const Output &out);

} // namespace cli
