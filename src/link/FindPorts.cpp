#include "link/FindPorts.h"

#include "link/CommPort.h"
#include "link/Devices.h"
#include "link/PortDiscovery.h"
#include "link/PortNames.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QTextStream>

namespace {
const QString PortsSection = QStringLiteral("Ports");
const QString FileEntry = QStringLiteral("FILE");

QStringList listedPorts(const ProfileFile &state)
{
    QStringList ports;
    for (int n = 1; n <= MaxListedPorts; ++n) {
        const QString port = state.readString(PortsSection, QStringLiteral("Port%1").arg(n), QString());
        if (!port.isEmpty())
            ports << port;
    }
    return ports;
}
} // namespace

QStringList findPortsAgain(const QString &statePath)
{
    QStringList ports;
    ProfileFile::change(statePath, [&](ProfileFile &state) {
        // Writing to a file is offered only where someone added it; the ports themselves are found
        // anew.
        const QStringList kept = listedPorts(state).contains(FileEntry) ? QStringList{FileEntry} : QStringList{};
        recordPorts(state, kept);
        ports = listedPorts(state);
    });
    return ports;
}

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
    // Entries that no probe lists, because the program never opens them.
    bool headed = false;
    for (const QString &port : allPortNames()) {
        if (!state.hasKey(devicesSection, port))
            continue;
        const QString device = devices.devicePath(port);
        const char *why = devices.leavesProgramFolder(port) ? "a relative path that leaves the program folder"
                          : standsForNoDevice(device)       ? "not a device; to write a file choose FILE"
                                                            : nullptr;
        if (!why)
            continue;
        if (!headed)
            out << "Entries of \"" << devicesSection << "\" that cannot be used:" << Qt::endl;
        headed = true;
        out << "  " << port << "  " << device << "  (" << why << ")" << Qt::endl;
    }
    out << "To name another device for a port, edit the section \"" << devicesSection << "\" of that file."
        << Qt::endl;
    return 0;
}
