#pragma once
// A printer on the network that takes raw print data over a TCP connection: "tcp://HOST[:PORT]"
// in "Port Devices", port 9100 when none is given. Every wait has its limit, as a port's writes do.

#include "link/PortChannel.h"
#include "link/PortNames.h"
#include "link/StepFailures.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

// How long the channel waits, at most, for the printer's name to resolve, for the connection to
// be made (over all the addresses the name has), and, once everything is written, for the printer
// to take the rest and close its side. A write has a port's write time-out (PortTimeouts).
inline constexpr std::chrono::milliseconds NetworkLookupLimit{5000};
inline constexpr std::chrono::milliseconds NetworkConnectLimit{5000};
inline constexpr std::chrono::milliseconds NetworkCloseLimit{2000};

struct SocketAddress;

// A connection to the first of the addresses that takes one, all of them within the limit: the
// socket (non-blocking), or -1 with the reason in error (ETIMEDOUT once the limit has passed).
int connectWithin(const std::vector<SocketAddress> &addresses, std::chrono::milliseconds limit, int &error);

class TcpChannel : public PortChannel {
public:
    // The port's name leads to the printer's address through the map the action read at its start.
    explicit TcpChannel(PortDeviceMap devices) : m_devices(std::move(devices)) {}
    ~TcpChannel() override;
    TcpChannel(const TcpChannel &) = delete;
    TcpChannel &operator=(const TcpChannel &) = delete;

    // Looks the printer up and connects to it; a connection this channel had is broken off first.
    PortResult OpenPort(const QString &name) override;
    // A connection has no line settings.
    PortResult ConfigurePort() override;
    bool IsComPort() const override { return false; }
    // All of text within the write time-out, or a failure; after a failed write, what the
    // connection still holds is discarded when it closes, so the printer gets no more of it.
    PortResult SendString(const QByteArray &text) override;
    // Ends the print data, waits for the printer to close its side and to acknowledge every byte,
    // and closes. A printer that resets the connection, or has not acknowledged everything by the
    // limit, fails, even one that closed its side. A failure counts what was acknowledged.
    PortResult ClosePort() override;
    bool isOpen() const override { return m_socket >= 0; }
    // Breaks the connection off (a reset), dropping what was not sent.
    void release() noexcept override;

private:
    PortResult closed(PortResult result);
    // The bytes of the job the printer has acknowledged, and a failure of the job with them.
    qsizetype delivered() const;
    PortResult failedJob(PortStep step, int error) const;

    PortDeviceMap m_devices;
    int m_socket = -1;
    bool m_broken = false; // a write failed: nothing more may reach the printer
    qsizetype m_sent = 0;  // bytes written since the connection was made
    qsizetype m_given = 0; // bytes the job was given since then, what never went out included
    quint64 m_acknowledgedAtOpen = 0;
    StepFailures m_failures{PortFailure::Channel::Network};
};
