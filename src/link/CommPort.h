#pragma once
// TCommPort: the program's way to the printer over a serial or parallel port, opened, set up,
// written and closed within one user action; also finds the ports the computer has.

#include "link/PortChannel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProfileFile;

class TCommPort : public PortChannel {
public:
    // The port is opened for reading and writing, for this program alone. Whether it counts as a
    // serial port is decided by the name alone (isSerialPortName), also when the open fails.
    bool OpenPort(const QString &name) override;
    // A serial port gets 9600 bps, 8 data bits, no parity, 1 stop bit and a raw byte path; every
    // port gets the time-outs that bound SendString.
    bool ConfigurePort() override;
    bool IsComPort() const override;
    // A write that the port has not taken within 500 ms ends short; the rest is not sent again.
    bool SendString(const QByteArray &text) override;
    bool ClosePort() override;
    bool isOpen() const override;
    void release() noexcept override;
    bool SetEventMask();

    // Present, also when another program holds it or the user may not use it.
    bool PortExists(const QString &name);
    // Lists the ports found in the "Ports" section, unless the file says that was done before
    // (recordPorts). Works on the file in memory; the caller saves. Returns whether the ports were
    // probed.
    bool EnumeratePorts(ProfileFile &ini);
    // The same on a file on disk. Throws FileWriteError when the file cannot be written.
    void EnumeratePorts(const QString &iniPath);

    // The one port the program has open, shared by every channel object so that only one port is
    // ever open; InvalidDevice while closed.
    static int PortHandle();
};

// The most entries the port list reads ("Port1" to "Port8").
inline constexpr int MaxListedPorts = 8;

// Looks for the ports now, whatever the file says: erases the "Ports" section, gives ports without
// a standard device one the system has (discoverPortDevices), probes every port with the file's
// device map, and writes the ports found as "Port1", "Port2", ... followed by alsoOffered (such
// as "FILE"), eight at most, and "Enumerated" = "1". In memory; the caller saves.
void recordPorts(ProfileFile &ini, const QStringList &alsoOffered = {});
