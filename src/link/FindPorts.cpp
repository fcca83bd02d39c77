#include "link/FindPorts.h"

#include "link/DeviceNodes.h"
#include "link/Devices.h"
#include "link/NetworkDevices.h"
#include "link/PortDiscovery.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <algorithm>

namespace {

const QString PortsSection = QStringLiteral("Ports");
const QString FileEntry = QStringLiteral("FILE");
const QString EnumeratedKey = QStringLiteral("Enumerated");

} // namespace

bool portsWereEnumerated(const ProfileFile &ini)
{
    const auto done = tryParseInt(ini.readString(PortsSection, EnumeratedKey, QString()));
    return done && *done != 0;
}

bool EnumeratePorts(ProfileFile &ini)
{
    if (portsWereEnumerated(ini))
        return false;
    recordPorts(ini);
    return true;
}

void recordPorts(ProfileFile &ini, bool keepFile)
{
    // What the user listed that no probe finds: their own names for printers on the network and
    // print queues, and FILE where the caller keeps it.
    const PortDeviceMap before = PortDeviceMap::from(ini);
    const QStringList standard = allPortNames();
    QStringList kept;
    for (const QString &port : listPorts(ini).ports) {
        const bool own = before.isRemotePort(port) && !standard.contains(port, Qt::CaseInsensitive);
        if ((own || (keepFile && port == FileEntry)) && !kept.contains(port))
            kept << port;
    }
    // FILE comes last, as it always has.
    if (kept.removeAll(FileEntry) > 0)
        kept << FileEntry;

    if (!ini.sectionKeys(PortsSection).isEmpty())
        ini.eraseSection(PortsSection);
    discoverPortDevices(ini);
    // One reading of the device map, with what was just found, serves all eight probes. A port
    // that stands for a printer on the network or a print queue is listed without asking the
    // network: looking for ports must not wait on it.
    const PortDeviceMap devices = PortDeviceMap::from(ini);
    QStringList listed;
    for (const QString &name : standard)
        if (devices.isRemotePort(name) ||
            (!devices.leavesProgramFolder(name) && probeDevice(devices.devicePath(name))))
            listed << name;
    // The port list reads eight entries at most; what the user listed is offered in any case.
    listed = listed.mid(0, std::max<qsizetype>(0, MaxListedPorts - kept.size())) + kept;
    for (qsizetype n = 0; n < listed.size(); ++n)
        ini.writeString(PortsSection, QStringLiteral("Port%1").arg(n + 1), listed.at(n));
    ini.writeString(PortsSection, EnumeratedKey, QStringLiteral("1"));
}

QStringList findPortsAgain(const QString &statePath)
{
    QStringList ports;
    ProfileFile::change(statePath, [&](ProfileFile &state) {
        // Writing to a file is offered only where someone added it; the ports themselves are found
        // anew.
        recordPorts(state, true);
        ports = listPorts(state).ports;
    });
    return ports;
}

const char *whyUnusable(const QString &port, const PortDeviceMap &devices)
{
    const QString device = devices.devicePath(port);
    if (device.isEmpty())
        return allPortNames().contains(port, Qt::CaseInsensitive)
                   ? nullptr
                   : "a name of your own stands only for tcp://HOST[:PORT] or cups:QUEUE";
    switch (deviceKind(device)) {
    case DeviceKind::Network:
        return parseTcpAddress(device) ? nullptr : "not a printer address; write tcp://HOST or tcp://HOST:PORT";
    case DeviceKind::Queue:
        return parseQueueName(device) ? nullptr : "not a queue's name; write cups:QUEUE";
    case DeviceKind::Node:
        break;
    }
    if (devices.leavesProgramFolder(port))
        return "a relative path that leaves the program folder";
    if (standsForNoDevice(device))
        return "not a device; to write a file choose FILE";
    if (const auto identity = identifyDevice(device); identity && !identity->isPort())
        return "a device that is no serial or parallel port";
    return nullptr;
}
