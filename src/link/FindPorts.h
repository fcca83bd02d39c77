#pragma once
// "veltool --find-ports": looks for the ports again from a terminal, records them in the
// current-state file and says what it found, without a window.

#include <QString>
#include <QStringList>

class QTextStream;

// The command-line option that runs findPortsCommand instead of the program's windows.
inline constexpr const char *FindPortsOption = "--find-ports";

// Looks for the ports now, whatever "Enumerated" says, keeping the user's own names for printers on
// the network and print queues and a "FILE" entry of "Ports" (offered after the ports), and the
// user's own "Port Devices"; saves the file. Returns the new list.
// Under the file's lock, so that a change another writer makes meanwhile is kept. Throws
// FileWriteError when the file cannot be written or another writer holds it too long; it is then
// unchanged.
QStringList findPortsAgain(const QString &statePath);

// Runs findPortsAgain on the current-state file and reports each port listed with the device it
// stands for, and whether the program chose that device or the user did, then the user's entries
// that are never used (no device, a relative path out of the program folder, an address that names
// no printer or queue), then the print system's queues as candidates that it does not add, to out;
// a file that cannot be written goes to err. Returns the exit status: 0, or 1 when the file was not written.
int findPortsCommand(QTextStream &out, QTextStream &err);
