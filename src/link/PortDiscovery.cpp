#include "link/PortDiscovery.h"

#include "link/Devices.h"
#include "link/NetworkDevices.h"
#include "link/PortNames.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QString DevicesSection = QLatin1String(PortDevicesSection);
const QString FoundSection = QLatin1String(FoundDevicesSection);

// The names in a folder of the device tree, devices, links and files alike, but no folders.
QStringList entriesOf(const QString &folder, const QStringList &patterns = {})
{
    QDir dir(systemPath(folder));
    const auto filters = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    QStringList names;
    for (const QString &name : dir.entryList(patterns, filters, QDir::Name)) {
        const QFileInfo info(dir.filePath(name));
        if (!info.isDir())
            names << name;
    }
    return names;
}

// "ttyUSB2" before "ttyUSB10": a name is its letters, then its number.
bool numberedLess(const QString &a, const QString &b)
{
    auto split = [](const QString &name) {
        qsizetype digits = name.size();
        while (digits > 0 && name.at(digits - 1).isDigit())
            --digits;
        return std::pair(name.left(digits), name.mid(digits).toLongLong());
    };
    return split(a) < split(b);
}

// Only a name made of the prefix and a number: "rfcomm0", not "rfcomm-test".
QStringList numberedNodes(const QString &folder, const QString &prefix)
{
    QStringList paths;
    QStringList names = entriesOf(folder, {prefix + QLatin1Char('*')});
    std::sort(names.begin(), names.end(), numberedLess);
    for (const QString &name : names) {
        const QString number = name.mid(prefix.size());
        if (!number.isEmpty() &&
            std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            paths << folder + QLatin1Char('/') + name;
    }
    return paths;
}

// The file a device path leads to in the tree the program sees, so that two names of one device
// compare equal; a path that leads nowhere stands for itself.
QString identity(const QString &path)
{
    const QString onDisk = systemPath(path);
    const QString canonical = QFileInfo(onDisk).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(onDisk) : canonical;
}

QStringList present(const QStringList &paths)
{
    QStringList found;
    for (const QString &path : paths)
        if (probeDevice(path))
            found << path;
    return found;
}

QString standardNode(const QString &port)
{
    const int index = port.at(3).digitValue() - 1;
    return port.startsWith(QLatin1String("COM")) ? QStringLiteral("/dev/ttyS%1").arg(index)
                                                 : QStringLiteral("/dev/lp%1").arg(index);
}

struct Entry {
    QString key; // as written
    QString value;
};

} // namespace

QStringList otherSerialDevices()
{
    const QString byId = QStringLiteral("/dev/serial/by-id");
    QStringList stable;
    for (const QString &name : entriesOf(byId))
        stable << byId + QLatin1Char('/') + name;

    QSet<QString> named;
    for (const QString &path : stable)
        named.insert(identity(path));
    QStringList bare;
    for (const char *prefix : {"ttyACM", "ttyUSB"})
        for (const QString &path : numberedNodes(QStringLiteral("/dev"), QLatin1String(prefix)))
            if (!named.contains(identity(path)))
                bare << path;

    return present(stable + numberedNodes(QStringLiteral("/dev"), QStringLiteral("rfcomm")) + bare);
}

QStringList otherParallelDevices()
{
    return present(numberedNodes(QStringLiteral("/dev/usb"), QStringLiteral("lp")));
}

QList<FoundDevice> discoverPortDevices(ProfileFile &state)
{
    QHash<QString, QString> chosenBefore; // upper-case port -> value the program wrote
    for (const QString &key : state.sectionKeys(FoundSection))
        chosenBefore.insert(key.toUpper(), state.readString(FoundSection, key, QString()));

    QList<Entry> users;
    QHash<QString, QString> ours; // upper-case port -> device, the program's own earlier choices
    QSet<QString> userPorts;
    QSet<QString> taken; // devices some port already stands for
    for (const QString &key : state.sectionKeys(DevicesSection)) {
        const QString value = state.readString(DevicesSection, key, QString());
        const QString port = key.toUpper();
        const auto before = chosenBefore.constFind(port);
        if (before != chosenBefore.constEnd() && *before == value) {
            ours.insert(port, value);
            continue;
        }
        users.append({key, value});
        userPorts.insert(port);
        // A printer on the network or a print queue takes no device of this computer.
        if (!value.isEmpty() && !isRemoteDevice(value))
            taken.insert(identity(QDir::isAbsolutePath(value) ? value : ProgramDir() + value));
    }

    QList<FoundDevice> chosen;
    for (const char *kind : {"COM", "LPT"}) {
        const bool serial = QLatin1String(kind) == QLatin1String("COM");
        QStringList needing;
        for (int n = 1; n <= 4; ++n) {
            const QString port = QLatin1String(kind) + QString::number(n);
            if (!userPorts.contains(port) && !probeDevice(standardNode(port)))
                needing << port;
        }
        if (needing.isEmpty())
            continue;

        const QStringList pool = serial ? otherSerialDevices() : otherParallelDevices();
        QHash<QString, QString> given;
        auto give = [&](const QString &port, const QString &device) {
            given.insert(port, device);
            taken.insert(identity(device));
        };
        // A port keeps its device while it is there, so plugging in a second adapter moves nothing.
        for (const QString &port : needing) {
            const QString earlier = ours.value(port);
            if (!earlier.isEmpty() && pool.contains(earlier) && !taken.contains(identity(earlier)))
                give(port, earlier);
        }
        for (const QString &port : needing) {
            if (given.contains(port))
                continue;
            const auto next = std::find_if(pool.begin(), pool.end(), [&](const QString &device) {
                return !taken.contains(identity(device));
            });
            if (next == pool.end())
                break;
            give(port, *next);
        }
        for (const QString &port : needing)
            if (given.contains(port))
                chosen.append({port, given.value(port)});
    }

    // Earlier choices that no port keeps leave the section, which then is written afresh with the
    // user's entries first, as they were; otherwise the entries are changed in place.
    QSet<QString> keptPorts;
    for (const FoundDevice &found : chosen)
        keptPorts.insert(found.port);
    const bool dropping = std::any_of(ours.keyBegin(), ours.keyEnd(),
                                      [&](const QString &port) { return !keptPorts.contains(port); });
    if (dropping) {
        state.eraseSection(DevicesSection);
        for (const Entry &entry : users)
            state.writeString(DevicesSection, entry.key, entry.value);
    }
    for (const FoundDevice &found : chosen)
        state.writeString(DevicesSection, found.port, found.device);

    QHash<QString, QString> record;
    for (const FoundDevice &found : chosen)
        record.insert(found.port, found.device);
    if (record != chosenBefore || state.sectionKeys(FoundSection).size() != record.size()) {
        if (state.hasSection(FoundSection))
            state.eraseSection(FoundSection);
        for (const FoundDevice &found : chosen)
            state.writeString(FoundSection, found.port, found.device);
    }
    return chosen;
}
