#pragma once
// TCommPort: the program's way to the printer over a serial or parallel port, opened, set up,
// written and closed within one user action; also finds the ports the computer has.

#include "link/Devices.h"
#include "link/PortChannel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProfileFile;

// Each channel owns its port's descriptor and closes it when it goes. The sequences reach a
// channel only through a PortSession, which lives for one user action, so only one port is ever
// open.
class TCommPort : public PortChannel {
public:
    // How OpenPort's name is taken: a port name of the current-state file's device map ("COM1"),
    // or the path of a device itself, as the command line may give one. A device named by its path
    // counts as a serial port when it is a terminal.
    enum class Naming { PortNames, DevicePaths };

    explicit TCommPort(Naming naming = Naming::PortNames) : m_naming(naming) {}
    ~TCommPort() override;
    TCommPort(const TCommPort &) = delete;
    TCommPort &operator=(const TCommPort &) = delete;

    // The port is opened for reading and writing, for this program alone; a port this channel had
    // open is closed first. Whether it counts as a serial port is decided by the name alone
    // (isSerialPortName), also when the open fails.
    PortResult OpenPort(const QString &name) override;
    // A serial port gets 9600 bps, 8 data bits, no parity, 1 stop bit and a raw byte path; every
    // port gets the time-outs that bound SendString.
    PortResult ConfigurePort() override;
    bool IsComPort() const override;
    // A write that the port has not taken within 500 ms ends short; the rest is not sent again.
    PortResult SendString(const QByteArray &text) override;
    PortResult ClosePort() override;
    bool isOpen() const override;
    void release() noexcept override;

    // Lists the ports found in the "Ports" section, unless the file says that was done before
    // (recordPorts). Works on the file in memory; the caller saves. Returns whether the ports were
    // probed.
    static bool EnumeratePorts(ProfileFile &ini);

private:
    PortFailure failureAt(PortStep step, int error) const;
    PortResult fail(PortStep step, int error, qsizetype written = 0, qsizetype length = 0) const;
    PortResult refuse(DeviceRefusal refusal) const;
    PortResult notOpen(PortStep step) const;

    Naming m_naming = Naming::PortNames;
    int m_handle = InvalidDevice;
    bool m_isCom = false;
    // What the last OpenPort was asked for, to name it when a later step fails.
    QString m_port;
    QString m_device;
    DeviceTimeouts m_timeouts;
};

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
