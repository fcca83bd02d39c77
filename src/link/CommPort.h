#pragma once
// TCommPort: the program's one way to the printer, a serial or parallel port that one user action
// opens, sets up, writes and closes; also finds the ports the computer has.

#include <QByteArray>
#include <QString>

class TCommPort {
public:
    // The port is opened for reading and writing, for this program alone. Whether it counts as a
    // serial port is decided by the name alone, exactly "COM" at its start.
    bool OpenPort(const QString &name);
    // A serial port gets 9600 bps, 8 data bits, no parity, 1 stop bit and a raw byte path; every
    // port gets the time-outs that bound SendString.
    bool ConfigurePort();
    bool IsComPort() const;
    // All of text or failure: a write that the port has not taken within 500 ms ends short and
    // the rest is not sent again.
    bool SendString(const QByteArray &text);
    bool ClosePort();
    bool SetEventMask();
    // Present, also when another program holds it or the user may not use it.
    bool PortExists(const QString &name);
    // Lists the ports found in the "Ports" section of the INI file, once per file. Throws
    // FileWriteError when the file cannot be written.
    void EnumeratePorts(const QString &iniPath);

    // The handle of the port that is open, shared by every channel object so that only one port
    // is ever open; InvalidDevice while closed.
    static int PortHandle();
};
