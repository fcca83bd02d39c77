#pragma once
// "veltool COMMAND [options]": the program's job without a window, on a QCoreApplication. It
// previews, checks and sends the same bytes as the windows, through the same rules, builders,
// sequences and files, for one printer or several at once.

#include "cli/Console.h"

#include <QStringList>

namespace cli {

// Whether the arguments are the command line's: anything but none at all or the windows' own
// options (-platform, -style and the like). A first word that names no command is the command
// line's to refuse, not a reason to open windows.
bool isCommandLine(const QStringList &arguments);

// What each exit status means, for the help texts.
QString exitStatusHelp();

// Runs the command the arguments name (the program's own name first), telling its results and
// problems through the console. Returns the exit status (exitStatusHelp, CliError.h).
int runCommandLine(const QStringList &arguments, Console &console);

} // namespace cli
