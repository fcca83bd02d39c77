#pragma once
// The output-port list: the ports found, as the current-state file records them, and the port in use.

#include "link/PortNames.h"
#include "storage/Errors.h"

#include <QString>
#include <QStringList>
#include <optional>

class ProfileFile;

struct PortListing {
    QStringList ports; // the non-empty values of "Ports"/"Port1" to "Port8", in key order
    int selected = -1; // the remembered port (letter case counts), else the first, -1 when empty
};

// The listing as the file holds it; "Current"/"Port" names the remembered port.
PortListing listPorts(const ProfileFile &state);

// A port starts with the restart ticked unless it is a serial port (PortDeviceMap::isSerialPort): a
// printer on the network or a print queue starts with it ticked, as a parallel port does.
bool restartWantedFor(const QString &port, const PortDeviceMap &devices);

struct PortListLoad {
    PortListing listing;
    PortDeviceMap devices; // from the same reading of the file
    // Why the ports found could not be recorded in the file; the listing holds them all the same.
    std::optional<FileWriteError> saveError;
};

// Looks for the ports once per current-state file, records them there under the file's lock, and
// lists them.
PortListLoad loadPortListing(const QString &statePath);

// Stores the port in use as "Current"/"Port". Throws FileWriteError.
void saveCurrentPort(const QString &statePath, const QString &port);
