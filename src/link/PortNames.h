#pragma once
// Port names ("COM1"-"COM4", "LPT1"-"LPT4", and the user's names for printers on the network and
// print queues) and the devices they stand for.

#include <QHash>
#include <QString>
#include <QStringList>

class ProfileFile;

// A serial port: the name begins with exactly "COM" (upper case). Only a serial port gets line
// settings, its own advice text and no restart by default.
bool isSerialPortName(const QString &name);

// Every port name the program probes: "COM1" to "COM4", then "LPT1" to "LPT4".
QStringList allPortNames();

// The section of the current-state file that points port names at other device paths.
inline constexpr const char *PortDevicesSection = "Port Devices";

// Which device each port name stands for: "COMn" is /dev/ttyS<n-1> and "LPTn" is /dev/lp<n-1>
// (n from 1 to 4, letters in any case), unless "Port Devices" names another path for that port.
// A relative path there is taken inside the program directory (and must stay inside it), an empty
// one hides the port. Any name, these or the user's own ("NET1"), may stand there for a printer on
// the network ("tcp://HOST[:PORT]") or a print queue ("cups:QUEUE"), and such an address given as
// the port's name stands for itself.
// An operation reads the map once, at its start, and passes it down to every step that needs it,
// so that the ports looked for meanwhile (veltool --find-ports) cannot change it half-way.
class PortDeviceMap {
public:
    // From the current-state file as it is on disk now.
    static PortDeviceMap load();
    static PortDeviceMap from(const ProfileFile &state);

    // Empty for a name that is no port, or a port the map hides.
    QString devicePath(const QString &portName) const;
    // Whether the port's entry is a relative path that climbs out of the program directory
    // ("../../home/someone/file"): such a port is never opened.
    bool leavesProgramFolder(const QString &portName) const;
    // Whether the port stands for a printer on the network or a print queue: it is reached through
    // its own channel, has no line settings, and is listed without being probed.
    bool isRemotePort(const QString &portName) const;
    // Whether the port gets a serial line's settings, advice and restart choice: a serial port
    // name (isSerialPortName) that does not stand for a printer on the network or a print queue.
    bool isSerialPort(const QString &portName) const;
    // The port names the map has an entry for, in upper case and in order.
    QStringList names() const;

private:
    QHash<QString, QString> m_paths; // upper-case port name -> path as written
};
