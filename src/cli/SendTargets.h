#pragma once
// The printers a send goes to, each taken from what the user wrote after --port and checked before
// anything is sent.

#include "cli/SendResult.h"

#include <QCommandLineParser>

class ProfileFile;

namespace cli {

// A port name (COM1, LPT2, in any letter case, or a name of the port list such as NET1), a
// printer's address (tcp://HOST:PORT, cups:QUEUE), a device path, or file:PATH, each once, with the
// identity of the printer it reaches. The port list and device map are the current-state file's as
// the command read it. Throws CliError (usage) for a --port missing, unknown or given twice, for a
// printer's address or a queue that no printer or queue can have (tcp://HOST:0, cups:A B), and for
// FILE, which takes file:PATH instead.
std::vector<Target> sendTargets(const QCommandLineParser &given, bool restart, const ProfileFile &state);

} // namespace cli
