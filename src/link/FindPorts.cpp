#include "link/FindPorts.h"

#include "link/CommPort.h"
#include "link/CupsChannel.h"
#include "link/DeviceNodes.h"
#include "link/Devices.h"
#include "link/NetworkDevices.h"
#include "link/PortDiscovery.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QTextStream>

namespace {
const QString FileEntry = QStringLiteral("FILE");

// Why an entry of "Port Devices" can never be used, or nothing.
const char *unusable(const QString &port, const PortDeviceMap &devices)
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

} // namespace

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

namespace {

// The print system's queues are only offered: which of them is a label printer, and under which
// name, is the user's choice.
void reportPrintQueues(QTextStream &out, const QString &devicesSection)
{
    const auto queues = printQueues();
    if (!queues) {
        out << "No print system answered, so no print queues are offered." << Qt::endl;
        return;
    }
    out << "Print queues (not added; to use one as a port, list a name of your own such as NET1 in \"Ports\" "
           "and give it cups:QUEUE in \""
        << devicesSection << "\"):" << Qt::endl;
    if (queues->isEmpty())
        out << "  none" << Qt::endl;
    for (const QString &queue : *queues)
        out << "  " << queue << "  cups:" << queue << Qt::endl;
}

} // namespace

int findPortsCommand(QTextStream &out, QTextStream &err)
{
    const QString statePath = currentStatePath();
    QStringList ports;
    try {
        ports = findPortsAgain(statePath);
    } catch (const FileWriteError &error) {
        err << "veltool: " << error.message() << Qt::endl;
        return 1;
    }

    const ProfileFile state(statePath);
    const PortDeviceMap devices = PortDeviceMap::from(state);
    const QString devicesSection = QLatin1String(PortDevicesSection);
    const QString foundSection = QLatin1String(FoundDevicesSection);
    out << "Ports recorded in " << statePath << ":" << Qt::endl;
    if (ports.isEmpty())
        out << "  none" << Qt::endl;
    for (const QString &port : ports) {
        out << "  " << port;
        if (port == FileEntry) {
            out << "  (output to a file)" << Qt::endl;
            continue;
        }
        out << "  " << devices.devicePath(port);
        if (state.hasKey(foundSection, port))
            out << "  (chosen by Veltrane)";
        else if (state.hasKey(devicesSection, port))
            out << "  (your own entry in \"" << devicesSection << "\")";
        out << Qt::endl;
    }
    // Entries that no probe lists, because the program never opens them: the standard ports
    // first, then the user's own names.
    QStringList entries = allPortNames();
    for (const QString &key : state.sectionKeys(devicesSection))
        if (!entries.contains(key, Qt::CaseInsensitive))
            entries << key;
    bool headed = false;
    for (const QString &port : entries) {
        if (!state.hasKey(devicesSection, port))
            continue;
        const char *why = unusable(port, devices);
        if (!why)
            continue;
        if (!headed)
            out << "Entries of \"" << devicesSection << "\" that cannot be used:" << Qt::endl;
        headed = true;
        // A name of the user's own that stands for nothing has only its entry to show.
        const QString device = devices.devicePath(port);
        out << "  " << port << "  " << (device.isEmpty() ? state.readString(devicesSection, port, QString()) : device)
            << "  (" << why << ")" << Qt::endl;
    }
    out << "To name another device for a port, edit the section \"" << devicesSection << "\" of that file."
        << Qt::endl;
    reportPrintQueues(out, devicesSection);
    return 0;
}
