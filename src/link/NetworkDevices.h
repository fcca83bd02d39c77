#pragma once
// Devices that are no node of this computer: a printer on the network ("tcp://HOST[:PORT]") and a
// queue of the print system ("cups:QUEUE"), as "Port Devices" names them for a port.

#include <QString>
#include <QtGlobal>
#include <optional>

// The port a raw network printer takes print data on when the address names none.
inline constexpr quint16 RawPrintPort = 9100;

enum class DeviceKind {
    Node,    // a path of the device tree: a serial or parallel port
    Network, // "tcp://..."
    Queue,   // "cups:..."
};

// By the scheme alone, in any letter case; whether the rest is usable is the parsers' business.
DeviceKind deviceKind(const QString &device);
// A printer on the network or a print queue: reached through no device node.
bool isRemoteDevice(const QString &device);

struct TcpAddress {
    QString host; // a name or a numeric address, an IPv6 address without its brackets
    quint16 port = RawPrintPort;
    bool operator==(const TcpAddress &) const = default;
};

// "tcp://HOST", "tcp://HOST:PORT", "tcp://[IPV6]" or "tcp://[IPV6]:PORT". Nothing for anything
// else: an empty host, a port that is not a number from 1 to 65535, an IPv6 address without its
// brackets, a path or user part after the host.
std::optional<TcpAddress> parseTcpAddress(const QString &device);

// The queue's name after "cups:"; nothing when it is empty or holds what no queue name may hold
// (blanks, "/", "\\", "#", quotes), or for another kind of device.
std::optional<QString> parseQueueName(const QString &device);
