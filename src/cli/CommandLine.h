#pragma once
// "veltool COMMAND [options]": the program's job without a window, on a QCoreApplication. It
// previews, checks and sends the same bytes as the windows, through the same rules, builders,
// sequences and files, for one printer or several at once.

#include "cli/Console.h"

#include <QStringList>

namespace cli {

// Whether the arguments ask for the command line: a first argument that names a command, or asks
// for the command line's help, or --find-ports anywhere. Anything else starts the windows.
bool isCommandLine(const QStringList &arguments);

// Runs the command the arguments name (the program's own name first), telling its results and
// problems through the console. Returns the exit status: 0 all done, 1 a usage error, 2 settings
// refused by a rule or a file error, 3 a port failed.
int runCommandLine(const QStringList &arguments, Console &console);

} // namespace cli
