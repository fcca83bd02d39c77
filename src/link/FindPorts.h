#pragma once
// Looking for the ports the computer has, and recording them in the current-state file: once, at
// the program's first start, and again whenever the user asks (veltool --find-ports).

#include <QString>
#include <QStringList>

class PortDeviceMap;
class ProfileFile;

// Whether "Ports"/"Enumerated" says the ports were looked for: a whole number other than 0.
bool portsWereEnumerated(const ProfileFile &ini);

// The most entries the port list reads ("Port1" to "Port8").
inline constexpr int MaxListedPorts = 8;

// Looks for the ports now, whatever the file says: erases the "Ports" section, gives ports without
// a standard device one the system has (discoverPortDevices), probes every port with the file's
// device map (a port that stands for a printer on the network or a print queue is listed without a
// probe), and writes the ports found as "Port1", "Port2", ..., then the user's own names for
// printers on the network and print queues that "Ports" listed, then "FILE" if it was listed and
// keepFile is set: eight at most, what the user listed first. Then "Enumerated" = "1". In memory;
// the caller saves.
void recordPorts(ProfileFile &ini, bool keepFile = false);

// Lists the ports found in the "Ports" section, unless the file says that was done before
// (recordPorts). Works on the file in memory; the caller saves. Returns whether the ports were
// probed.
bool EnumeratePorts(ProfileFile &ini);

// The command-line option that looks for the ports again instead of opening the windows.
inline constexpr const char *FindPortsOption = "--find-ports";

// Looks for the ports now, whatever "Enumerated" says, keeping the user's own names for printers on
// the network and print queues and a "FILE" entry of "Ports" (offered after the ports), and the
// user's own "Port Devices"; saves the file. Returns the new list.
// Under the file's lock, so that a change another writer makes meanwhile is kept. Throws
// FileWriteError when the file cannot be written or another writer holds it too long; it is then
// unchanged.
QStringList findPortsAgain(const QString &statePath);

// Why an entry of "Port Devices" can never be used (no device for a name of the user's own, a
// relative path out of the program folder, an address that names no printer or queue, something
// that is no device), or nothing.
const char *whyUnusable(const QString &port, const PortDeviceMap &devices);
