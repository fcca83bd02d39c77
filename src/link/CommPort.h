#pragma once
// TCommPort: the program's way to the printer over a serial or parallel port, opened, set up,
// written and closed within one user action.

#include "link/Devices.h"
#include "link/PortChannel.h"
#include "link/PortNames.h"
#include "link/StepFailures.h"

#include <QByteArray>
#include <QString>

// Each channel owns its port's descriptor and closes it when it goes. The sequences reach a
// channel only through a PortSession, which lives for one user action, so only one port is ever
// open.
class TCommPort : public PortChannel {
public:
    // How OpenPort's name is taken: a port name of the current-state file's device map ("COM1"),
    // or the path of a device itself, as the command line may give one. A device named by its path
    // counts as a serial port when it is a terminal.
    enum class Naming { PortNames, DevicePaths };

    // Port names lead to their devices through the map the action read at its start.
    explicit TCommPort(PortDeviceMap devices, Naming naming = Naming::PortNames)
        : m_devices(std::move(devices)), m_naming(naming)
    {
    }
    ~TCommPort() override;
    TCommPort(const TCommPort &) = delete;
    TCommPort &operator=(const TCommPort &) = delete;

    // The port is opened for reading and writing, for this program alone; a port this channel had
    // open is closed first. Whether it counts as a serial port is decided by the name alone
    // (isSerialPortName), also when the open fails.
    PortResult OpenPort(const QString &name) override;
    // A serial port gets 9600 bps, 8 data bits, no parity, 1 stop bit and a raw byte path; any
    // other port keeps its settings.
    PortResult ConfigurePort() override;
    bool IsComPort() const override;
    // A write that the port has not taken within its time-out (PortTimeouts: 500 ms, set up or
    // not) ends short; the rest is not sent again.
    PortResult SendString(const QByteArray &text) override;
    PortResult ClosePort() override;
    bool isOpen() const override;
    void release() noexcept override;

private:
    PortDeviceMap m_devices;
    Naming m_naming = Naming::PortNames;
    int m_handle = InvalidDevice;
    qsizetype m_sent = 0;  // bytes of the job that went out since the open
    qsizetype m_given = 0; // bytes the job was given since the open
    bool m_isCom = false;
    // Names what the last OpenPort was asked for when a later step fails.
    StepFailures m_failures{PortFailure::Channel::Port};
};
