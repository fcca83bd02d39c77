#pragma once
// The printers a send goes to, each taken from what the user wrote after --port and checked before
// anything is sent.

#include "cli/Output.h"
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

// Where a send goes when no --port is given, as lp takes PRINTER: the port VELTRANE_PORT names,
// else the port the windows last sent to ("Current"/"Port" of the current-state file). The first
// port of the list is never taken by itself: a user who named no port is not sent to by surprise.
struct DefaultPort {
    enum class From { Nowhere, Environment, Remembered };
    QString port; // empty when neither names one
    From from = From::Nowhere;
};
DefaultPort defaultPort(const ProfileFile &state);

// As sendTargets, but without --port the default port is taken, and the user is told which port
// that is and where it was named (on standard error, and as "portFrom" in the JSON summary). Throws
// CliError (usage) when no port is named anywhere, or when the default port is FILE or unknown.
std::vector<Target> sendTargetsOrDefault(const QCommandLineParser &given, bool restart,
                                         const ProfileFile &state, const Output &out);

} // namespace cli
