#include "cli/FindPortsCommand.h"

#include "link/CupsChannel.h"
#include "link/FindPorts.h"
#include "link/PortDiscovery.h"
#include "link/PortNames.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

namespace cli {

namespace {

const QString FileEntry = QStringLiteral("FILE");

// The print system's queues are only offered: which of them is a label printer, and under which
// name, is the user's choice.
QString printQueueLines(const QString &devicesSection)
{
    const auto queues = printQueues();
    if (!queues)
        return QStringLiteral("No print system answered, so no print queues are offered.\n");
    QString text =
        QStringLiteral("Print queues (not added; to use one as a port, list a name of your own such as "
                       "NET1 in \"Ports\" and give it cups:QUEUE in \"") +
        devicesSection + QStringLiteral("\"):\n");
    if (queues->isEmpty())
        text += QStringLiteral("  none\n");
    for (const QString &queue : *queues)
        text += QStringLiteral("  ") + queue + QStringLiteral("  cups:") + queue + QLatin1Char('\n');
    return text;
}

} // namespace

int findPortsCommand(const Output &out)
{
    const QString statePath = prepareCurrentState();
    QStringList ports;
    try {
        ports = findPortsAgain(statePath);
    } catch (const FileWriteError &error) {
        out.problem(error.message());
        return 1;
    }

    const ProfileFile state(statePath);
    const PortDeviceMap devices = PortDeviceMap::from(state);
    const QString devicesSection = QLatin1String(PortDevicesSection);
    const QString foundSection = QLatin1String(FoundDevicesSection);
    QString text = QStringLiteral("Ports recorded in ") + statePath + QStringLiteral(":\n");
    if (ports.isEmpty())
        text += QStringLiteral("  none\n");
    for (const QString &port : ports) {
        text += QStringLiteral("  ") + port;
        if (port == FileEntry) {
            text += QStringLiteral("  (output to a file)\n");
            continue;
        }
        text += QStringLiteral("  ") + devices.devicePath(port);
        if (state.hasKey(foundSection, port))
            text += QStringLiteral("  (chosen by Veltrane)");
        else if (state.hasKey(devicesSection, port))
            text += QStringLiteral("  (your own entry in \"") + devicesSection + QStringLiteral("\")");
        text += QLatin1Char('\n');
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
        const char *why = whyUnusable(port, devices);
        if (!why)
            continue;
        if (!headed)
            text += QStringLiteral("Entries of \"") + devicesSection +
                    QStringLiteral("\" that cannot be used:\n");
        headed = true;
        // A name of the user's own that stands for nothing has only its entry to show.
        const QString device = devices.devicePath(port);
        text += QStringLiteral("  ") + port + QStringLiteral("  ") +
                (device.isEmpty() ? state.readString(devicesSection, port, QString()) : device) +
                QStringLiteral("  (") + QLatin1String(why) + QStringLiteral(")\n");
    }
    text += QStringLiteral("To name another device for a port, edit the section \"") + devicesSection +
            QStringLiteral("\" of that file.\n");
    out.text(text);
    // The print system may take a while to answer; what was found is told before.
    out.text(printQueueLines(devicesSection));
    return 0;
}

} // namespace cli
