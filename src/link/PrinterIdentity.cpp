#include "link/PrinterIdentity.h"

#include "link/Devices.h"
#include "link/NetworkDevices.h"
#include "storage/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <arpa/inet.h>

namespace {

const QLatin1String FileScheme("file:");
const QString StableSerialNames = QStringLiteral("/dev/serial/by-id");

// The print system's own port, which the client library leaves out of a server's name.
const QLatin1String DefaultPrintSystemPort(":631");

// Where a path leads after all its links, named as the program names system paths (inside the
// device tree it looks at); empty when it leads nowhere.
QString pathAfterLinks(const QString &path)
{
    const QString canonical = QFileInfo(systemPath(path)).canonicalFilePath();
    const QString root = deviceRoot();
    if (canonical.isEmpty() || root.isEmpty())
        return canonical;
    const QString top = QFileInfo(root).canonicalFilePath();
    return !top.isEmpty() && canonical.startsWith(top + QLatin1Char('/')) ? canonical.mid(top.size())
                                                                          : canonical;
}

QString nodeIdentity(const QString &device)
{
    const QString path = QDir::cleanPath(QFileInfo(device).absoluteFilePath());
    const QString target = pathAfterLinks(path);
    if (target.isEmpty())
        return path;
    if (QFileInfo(path).path() == StableSerialNames)
        return path;
    const QDir names(systemPath(StableSerialNames));
    for (const QString &name :
         names.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString stable = StableSerialNames + QLatin1Char('/') + name;
        if (pathAfterLinks(stable) == target)
            return stable;
    }
    return target;
}

// An IPv6 address has many spellings ("2001:DB8:0::7", "2001:db8::7"); the shortest form in lower
// case is one of them. A zone ("%eth0") names an interface, whose case counts.
QString ipv6Identity(const QString &address)
{
    const qsizetype percent = address.indexOf(QLatin1Char('%'));
    const QString bare = percent < 0 ? address : address.left(percent);
    const QString zone = percent < 0 ? QString() : address.mid(percent);
    in6_addr binary{};
    char shortest[INET6_ADDRSTRLEN];
    if (::inet_pton(AF_INET6, bare.toLatin1().constData(), &binary) == 1 &&
        ::inet_ntop(AF_INET6, &binary, shortest, sizeof shortest))
        return QLatin1String(shortest) + zone;
    return bare.toLower() + zone;
}

QString networkIdentity(const QString &device)
{
    const auto address = parseTcpAddress(device);
    if (!address)
        return device;
    const QString host = address->host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + ipv6Identity(address->host) + QLatin1Char(']')
                             : address->host.toLower();
    // Built piece by piece rather than through arg(): a fleet's run names a thousand of them.
    const QLatin1String scheme("tcp://");
    QString identity;
    identity.reserve(scheme.size() + host.size() + 6);
    identity.append(scheme).append(host).append(QLatin1Char(':')).append(QString::number(address->port));
    return identity;
}

// The "ServerName" a client configuration file names, or empty.
QString serverNameIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        if (blank > 0 && line.left(blank).compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
            return line.mid(blank).trimmed();
    }
    return {};
}

// The print system the client library reaches, in the order it looks.
QString printSystemServer()
{
    QString server = qEnvironmentVariable("CUPS_SERVER");
    if (server.isEmpty())
        server = serverNameIn(QDir::homePath() + QStringLiteral("/.cups/client.conf"));
    if (server.isEmpty()) {
        QString folder = qEnvironmentVariable("CUPS_SERVERROOT");
        if (folder.isEmpty())
            folder = QStringLiteral("/etc/cups");
        server = serverNameIn(folder + QStringLiteral("/client.conf"));
    }
    // A socket is this computer's print system, which it also offers as "localhost".
    if (server.isEmpty() || server.startsWith(QLatin1Char('/')) || server.startsWith(QLatin1Char('~')))
        return QStringLiteral("localhost");
    // "server/version=1.1" asks for a protocol version; the server is the same.
    server = server.section(QLatin1Char('/'), 0, 0).toLower();
    if (server.endsWith(DefaultPrintSystemPort))
        server.chop(DefaultPrintSystemPort.size());
    return server;
}

QString queueIdentity(const QString &device)
{
    const auto queue = parseQueueName(device);
    return queue ? QStringLiteral("cups:%1/%2").arg(printSystemServer(), *queue) : device;
}

} // namespace

QString printerIdentity(const QString &device)
{
    if (device.isEmpty())
        return device;
    if (device.startsWith(FileScheme)) {
        const QString path = device.mid(FileScheme.size());
        return path.isEmpty() ? device : FileScheme + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    switch (deviceKind(device)) {
    case DeviceKind::Network:
        return networkIdentity(device);
    case DeviceKind::Queue:
        return queueIdentity(device);
    case DeviceKind::Node:
        break;
    }
    return nodeIdentity(device);
}
