/*
 * Turns port names into device paths through the "Port Devices" entries, which are read once into
 * a map keyed by upper-case name. Network and queue addresses pass through unchanged. Only
 * COM1-COM4 and LPT1-LPT4 get default device nodes. Relative entries are placed under the program
 * directory, and leavesProgramFolder checks that they stay there.
 */
#include "link/PortNames.h"

#include "link/NetworkDevices.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"

#include <QDir>

// The case counts here although devicePath ignores it: "com1" reaches /dev/ttyS0 but gets no
// serial line settings.
bool isSerialPortName(const QString &name) { return name.startsWith(QLatin1String("COM"), Qt::CaseSensitive); }

QStringList allPortNames()
{
    QStringList names;
    for (const char *kind : {"COM", "LPT"})
        for (int i = 1; i <= 4; ++i)
            names << QLatin1String(kind) + QString::number(i);
    return names;
}

PortDeviceMap PortDeviceMap::load() { return from(readCurrentState()); }

PortDeviceMap PortDeviceMap::from(const ProfileFile &state)
{
    PortDeviceMap map;
    const QString section = QLatin1String(PortDevicesSection);
    for (const QString &key : state.sectionKeys(section))
        map.m_paths.insert(key.toUpper(), state.readString(section, key, QString()));
    return map;
}

bool PortDeviceMap::leavesProgramFolder(const QString &portName) const
{
    const QString device = devicePath(portName);
    // A hidden port, a name that is no port and a remote address open no file, so none of them can
    // leave the folder.
    if (device.isEmpty() || isRemoteDevice(device))
        return false;
    const QString path = m_paths.value(portName.toUpper());
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return false;
    const QString folder = QDir::cleanPath(ProgramDir()) + QLatin1Char('/');
    // The trailing '/' keeps a sibling such as "/opt/vel-other" from counting as inside
    // "/opt/vel". With folder "/opt/vel/", the entry "../x" cleans to "/opt/x", so this returns
    // true.
    return !QDir::cleanPath(folder + path).startsWith(folder);
}

bool PortDeviceMap::isRemotePort(const QString &portName) const { return isRemoteDevice(devicePath(portName)); }

QString PortDeviceMap::devicePath(const QString &portName) const
{
    if (isRemoteDevice(portName))
        return portName;
    // Device names ignore letter case, as the ports' home platform does; only whether a name is a
    // serial port (for its line settings) looks at the case.
    const QString name = portName.toUpper();
    const QString entry = m_paths.value(name);
    if (isRemoteDevice(entry))
        return entry;
    // A name that is no address and whose entry is no address must be one of COM1-COM4 or
    // LPT1-LPT4, whatever its entry says.
    if (portName.size() != 4)
        return {};
    const QString kind = name.left(3);
    const QChar digit = name.at(3);
    if ((kind != QLatin1String("COM") && kind != QLatin1String("LPT")) || digit < QLatin1Char('1')
        || digit > QLatin1Char('4'))
        return {};

    const auto mapped = m_paths.constFind(name);
    if (mapped == m_paths.constEnd()) {
        // "COM3" gives index 2, so the default device is /dev/ttyS2.
        const int index = digit.unicode() - '1';
        return kind == QLatin1String("COM") ? QStringLiteral("/dev/ttyS%1").arg(index)
                                            : QStringLiteral("/dev/lp%1").arg(index);
    }
    const QString &path = *mapped;
    // An empty entry hides the port, and an absolute one is used as written.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    return ProgramDir() + path; // never the working directory
}

bool PortDeviceMap::isSerialPort(const QString &portName) const
{
    return isSerialPortName(portName) && !isRemotePort(portName);
}

QStringList PortDeviceMap::names() const
{
    QStringList names = m_paths.keys();
    names.sort();
    return names;
}
