#include "link/NetworkDevices.h"

#include <algorithm>

namespace {

const QLatin1String TcpScheme("tcp://");
const QLatin1String QueueScheme("cups:");

bool isAllDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

std::optional<quint16> parsePort(QStringView text)
{
    // At most five digits, so that no overflow can pass for a port.
    if (!isAllDigits(text) || text.size() > 5)
        return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

bool hasNoSeparators(QStringView host)
{
    return std::none_of(host.begin(), host.end(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('?') ||
               c == QLatin1Char('#') || c == QLatin1Char('[') || c == QLatin1Char(']');
    });
}

// Whether the device starts with the scheme (written in lower case) in any letter case. Letters of
// plain ASCII are compared here, which is most of the cost of naming a fleet's thousand addresses;
// anything else is left to Qt's case folding.
bool hasScheme(const QString &device, QLatin1String scheme)
{
    if (device.size() < scheme.size())
        return false;
    for (qsizetype i = 0; i < scheme.size(); ++i) {
        const char16_t c = device.at(i).unicode();
        if (c >= 0x80)
            return device.startsWith(scheme, Qt::CaseInsensitive);
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
        if (lower != char16_t(scheme.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

DeviceKind deviceKind(const QString &device)
{
    if (hasScheme(device, TcpScheme))
        return DeviceKind::Network;
    if (hasScheme(device, QueueScheme))
        return DeviceKind::Queue;
    return DeviceKind::Node;
}

bool isRemoteDevice(const QString &device)
{
    return deviceKind(device) != DeviceKind::Node;
}

std::optional<TcpAddress> parseTcpAddress(const QString &device)
{
    if (deviceKind(device) != DeviceKind::Network)
        return std::nullopt;
    // Views, not copies: a fleet's run reads a thousand addresses.
    const QStringView rest = QStringView(device).mid(TcpScheme.size());
    QStringView host;
    QStringView portText;
    bool hasPort = false;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        host = rest.mid(1, close - 1);
        const QStringView after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':')))
                return std::nullopt;
            portText = after.mid(1);
            hasPort = true;
        }
        // Only an IPv6 address goes in brackets.
        if (!host.contains(QLatin1Char(':')))
            return std::nullopt;
    } else {
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        // A second colon is an IPv6 address that lacks its brackets: which part is the port?
        if (colon >= 0 && rest.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            return std::nullopt;
        host = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0) {
            portText = rest.mid(colon + 1);
            hasPort = true;
        }
    }
    if (host.isEmpty() || !hasNoSeparators(host))
        return std::nullopt;
    TcpAddress address;
    address.host = host.toString();
    if (hasPort) {
        const auto port = parsePort(portText);
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    return address;
}

std::optional<QString> parseQueueName(const QString &device)
{
    if (deviceKind(device) != DeviceKind::Queue)
        return std::nullopt;
    const QString name = device.mid(QueueScheme.size());
    // The print system refuses these in a queue's name.
    const bool usable = !name.isEmpty() && std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.isSpace() || c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
               c == QLatin1Char('#') || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
               c.unicode() == 0x7f;
    });
    return usable ? std::optional<QString>(name) : std::nullopt;
}
