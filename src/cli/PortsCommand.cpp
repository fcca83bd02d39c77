// veltool ports: the ports the program knows, from the current-state file's port list and device
// map, each with the device or address it leads to and the printer identity the history uses.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/HistoryViews.h"
#include "cli/Options.h"
#include "link/NetworkDevices.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "link/PrinterIdentity.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"

#include <QFileInfo>

namespace cli {

namespace {

QString portKind(const QString &port, const QString &device, const PortDeviceMap &devices)
{
    if (device.startsWith(QLatin1String("tcp://")))
        return QStringLiteral("network");
    if (isRemoteDevice(device))
        return QStringLiteral("queue");
    // A port the map leads to a plain file, as a setup without a printer does.
    if (QFileInfo(device).isFile())
        return QStringLiteral("file");
    return devices.isSerialPort(port) ? QStringLiteral("serial") : QStringLiteral("parallel");
}

class PortsCommand : public Command {
public:
    PortsCommand()
    {
        name = QStringLiteral("ports");
        synopsis = QStringLiteral("veltool ports [--json]");
        summary = QStringLiteral("List the ports the program knows, with their devices and printers.");
        options = Json;
    }

    int run(const QCommandLineParser &, const Output &out) const override
    {
        const ProfileFile state = readCurrentState();
        const PortDeviceMap devices = PortDeviceMap::from(state);
        // The list first, in its order, then the ports the map alone names; a port hidden by an
        // empty entry, and the list's FILE, lead to no printer.
        QStringList ports;
        for (const QString &port : listPorts(state).ports + devices.names())
            if (port != QLatin1String("FILE") && !ports.contains(port, Qt::CaseInsensitive))
                ports << port;
        int listed = 0;
        QString text;
        for (const QString &port : ports) {
            const QString device = devices.devicePath(port);
            if (device.isEmpty())
                continue;
            ++listed;
            const QString printer = printerIdentity(device);
            const QString kind = portKind(port, device, devices);
            if (out.json())
                out.object({{QStringLiteral("port"), port},
                            {QStringLiteral("device"), device},
                            {QStringLiteral("printer"), printer},
                            {QStringLiteral("kind"), kind}});
            else
                text += (QStringLiteral("%1  %2  %3  %4")
                             .arg(port.leftJustified(6), kind.leftJustified(8), device,
                                  printer == device ? QString() : printer))
                            .trimmed() +
                        QLatin1Char('\n');
        }
        return endListing(out, text, ExitDone, {{QStringLiteral("ports"), listed}});
    }
};

} // namespace

std::unique_ptr<Command> portsCommand()
{
    return std::make_unique<PortsCommand>();
}

} // namespace cli
