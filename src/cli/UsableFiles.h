#pragma once
// The files a command depends on, checked before anything is built or sent: the current-state file
// it reads, and the files a send will write (its output files, and the current-state file that
// records it), so that a problem found there stops the command while nothing has gone out.

#include "cli/SendResult.h"
#include "storage/ProfileFile.h"

#include <vector>

namespace cli {

// The current-state file as the command reads it once at its start. A file that is there but
// cannot be read (no read right, a folder at its path, too large) is refused (CliError), naming the
// file and the reason: read as missing, it would make another printer type's defaults the values
// built and sent. A missing file is no problem.
ProfileFile usableCurrentState();

// Prepares the write of each output file among the targets, and of the current-state file when
// the send records, and drops it again: a file that could not be written then is refused
// (CliError), naming it and the reason, before the first byte goes to any printer.
void requireWritable(const std::vector<Target> &targets, bool recording);

} // namespace cli
