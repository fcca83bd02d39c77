#include "link/DeviceNodes.h"

#include "link/Devices.h"

#include <QFile>

#include <climits>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The last part of where a link in /sys leads: a device's class, or its own name.
QString linkedName(const QString &link)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(systemPath(link)).constData(), target, sizeof target);
    if (n <= 0 || size_t(n) == sizeof target)
        return QString();
    const QByteArray path(target, n);
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}

// The numbers the kernel gives its devices (its list of allocated devices). A serial driver that
// takes its number when it loads is known only by its class.
NodeKind kindByNumbers(unsigned major, unsigned minor)
{
    switch (major) {
    case 1:
        switch (minor) {
        case 1: // mem
        case 2: // kmem
        case 4: // port
            return NodeKind::MemoryDevice;
        case 3:
            return NodeKind::NullDevice;
        case 5:
            return NodeKind::ZeroDevice;
        case 7:
            return NodeKind::FullDevice;
        case 8:
        case 9:
            return NodeKind::RandomSource;
        case 11:
            return NodeKind::KernelLog;
        default:
            return NodeKind::Other;
        }
    case 3: // the older pseudo-terminals' terminal side
        return NodeKind::PseudoTerminal;
    case 4: // tty0-63 are the screen's virtual consoles, ttyS the serial ports
        return minor < 64 ? NodeKind::VirtualConsole : NodeKind::SerialPort;
    case 5:
        switch (minor) {
        case 0:
            return NodeKind::OwnTerminal;
        case 1:
            return NodeKind::Console;
        case 2:
            return NodeKind::TerminalMaker;
        default:
            return NodeKind::Other;
        }
    case 6: // lp
        return NodeKind::ParallelPort;
    case 166: // ttyACM
    case 188: // ttyUSB
    case 204: // the serial ports of many boards (ttyAMA, ...)
    case 216: // rfcomm
        return NodeKind::SerialPort;
    case 180: // USB devices; the first sixteen are printers (usb/lp)
        return minor < 16 ? NodeKind::ParallelPort : NodeKind::Other;
    default:
        // Unix98 pseudo-terminals' terminal side (/dev/pts).
        return major >= 136 && major <= 143 ? NodeKind::PseudoTerminal : NodeKind::Other;
    }
}

bool isPortKind(NodeKind kind)
{
    return kind == NodeKind::SerialPort || kind == NodeKind::ParallelPort || kind == NodeKind::PseudoTerminal;
}

bool isNamedTerminal(NodeKind kind)
{
    switch (kind) {
    case NodeKind::PseudoTerminal:
    case NodeKind::VirtualConsole:
    case NodeKind::Console:
    case NodeKind::OwnTerminal:
    case NodeKind::TerminalMaker:
        return true;
    default:
        return false;
    }
}

} // namespace

NodeIdentity identifyNode(dev_t device)
{
    NodeIdentity identity;
    identity.major = major(device);
    identity.minor = minor(device);
    const QString entry = QStringLiteral("/sys/dev/char/%1:%2").arg(identity.major).arg(identity.minor);
    identity.sysClass = linkedName(entry + QStringLiteral("/subsystem"));
    const NodeKind byNumbers = kindByNumbers(identity.major, identity.minor);
    // The kernel's class, where /sys has the device, says whether it is a port; the numbers name
    // what it is when it is none, and tell the terminals that are no serial line.
    if (identity.sysClass.isEmpty())
        identity.kind = byNumbers;
    else if (identity.sysClass == QLatin1String("tty"))
        identity.kind = isNamedTerminal(byNumbers) ? byNumbers : NodeKind::SerialPort;
    else if (identity.sysClass == QLatin1String("printer"))
        identity.kind = NodeKind::ParallelPort;
    else if (identity.sysClass == QLatin1String("usbmisc") &&
             linkedName(entry).startsWith(QLatin1String("lp")))
        identity.kind = NodeKind::ParallelPort;
    else
        identity.kind = isPortKind(byNumbers) ? NodeKind::Other : byNumbers;
    return identity;
}

std::optional<NodeIdentity> identifyDevice(const QString &path)
{
    struct stat node {};
    if (path.isEmpty() || ::stat(QFile::encodeName(systemPath(path)).constData(), &node) != 0 ||
        !S_ISCHR(node.st_mode))
        return std::nullopt;
    return identifyNode(node.st_rdev);
}
