#include "link/Devices.h"

#include "link/DeviceHolder.h"
#include "link/DeviceNodes.h"
#include "storage/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds UnsetWriteLimit{500};

// How often a closing device is asked whether the line has taken its queued output; at 9600 bps
// this is about five bytes.
constexpr int DrainCheckMs = 5;

int pollMs(Clock::duration remaining)
{
    // Rounded up, so that a poll never returns just before the deadline and spins.
    const auto ms = std::chrono::ceil<milliseconds>(remaining).count();
    return ms > 0 ? int(std::min<long long>(ms, 60'000)) : 0;
}

// The serial port type the kernel publishes for a node, if it publishes one: only ports of the
// serial core (the standard ttyS nodes) have it. A character device is found by its numbers, so a
// node of any name counts; anything else (a device tree made for tests) by its file name.
std::optional<int> publishedPortType(const QString &path)
{
    const QString onDisk = systemPath(path);
    struct stat node {};
    QStringList candidates;
    if (::stat(QFile::encodeName(onDisk).constData(), &node) == 0 && S_ISCHR(node.st_mode))
        candidates << QStringLiteral("/sys/dev/char/%1:%2/type")
                          .arg(major(node.st_rdev))
                          .arg(minor(node.st_rdev));
    const QString name = QFileInfo(QFileInfo(onDisk).canonicalFilePath()).fileName();
    if (!name.isEmpty())
        candidates << QStringLiteral("/sys/class/tty/%1/type").arg(name);
    for (const QString &candidate : candidates) {
        QFile type(systemPath(candidate));
        if (!type.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const int value = type.readAll().trimmed().toInt(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

int queuedOutput(int fd)
{
    int queued = 0;
    return ::ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

void drainOrDiscardOutput(int fd, milliseconds patience)
{
    // Devices without an output queue (files, pipes, printers on lp) answer 0 and close at once.
    int queued = queuedOutput(fd);
    if (queued <= 0)
        return;
    auto lastProgress = Clock::now();
    for (;;) {
        ::poll(nullptr, 0, DrainCheckMs);
        const int now = queuedOutput(fd);
        if (now <= 0)
            return;
        if (now < queued) {
            queued = now;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress >= patience) {
            ::tcflush(fd, TCOFLUSH);
            return;
        }
    }
}

// Keeps every other opener but root off a terminal that is now ours alone: its exclusive mode.
// That mode belongs to the terminal, not to the descriptor, and only an orderly close clears it.
// A serial port's terminal ends with its last descriptor, mode and all, however the program ends.
// A pseudo-terminal's lives on as long as the program at its other end (socat, ser2net) holds it:
// after a send that was killed, its exclusive mode would keep out every later send of a user who is
// not root, who could not open it to clear it. So a pseudo-terminal gets only the flock, which goes
// with the process, and the look for other processes that hold it open.
// We hold the flock and no other process has the terminal open, so an exclusive mode found now
// was left by a program that ended without closing it (an earlier send that was killed, say),
// which only root gets past: it is cleared, and cleared says so.
int takeTerminal(int fd, bool pseudoTerminal, bool &cleared)
{
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
        cleared = ::ioctl(fd, TIOCNXCL) == 0;
    if (!pseudoTerminal && ::ioctl(fd, TIOCEXCL) != 0)
        return errno;
    return 0;
}

} // namespace

milliseconds writeLimit(const DeviceTimeouts &timeouts, qsizetype bytes)
{
    const long long total =
        timeouts.writeTotalConstant + static_cast<long long>(timeouts.writeTotalPerByte) * bytes;
    return total > 0 ? milliseconds(total) : UnsetWriteLimit;
}

QString systemPath(const QString &path)
{
    const QString root = deviceRoot();
    if (root.isEmpty())
        return path;
    for (const char *tree : {"/dev", "/sys", "/proc"}) {
        const QLatin1String top(tree);
        if (path == top || (path.startsWith(top) && path.at(top.size()) == QLatin1Char('/')))
            return QDir::cleanPath(root + path);
    }
    return path;
}

bool reportsNoUart(const QString &path, int fd)
{
    if (const auto type = publishedPortType(path))
        return *type == PORT_UNKNOWN;
    // Without /sys, only the standard serial driver is asked: USB and Bluetooth serial drivers
    // answer the same request with the type left unset, although a line is there.
    const QString name = QFileInfo(QFileInfo(systemPath(path)).canonicalFilePath()).fileName();
    if (fd < 0 || !name.startsWith(QLatin1String("ttyS")))
        return false;
    serial_struct serial{};
    return ::ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type == PORT_UNKNOWN;
}

bool standsForNoDevice(const QString &path)
{
    struct stat node {};
    return !path.isEmpty() && ::stat(QFile::encodeName(systemPath(path)).constData(), &node) == 0 &&
           !S_ISCHR(node.st_mode);
}

OpenedDevice openDevice(const QString &path, int accessMode)
{
    OpenedDevice refused;
    if (path.isEmpty()) {
        refused.error = ENOENT;
        return refused;
    }
    // Asked before the open: opening a FIFO or a file can act on it, opening some devices does
    // (a tape rewinds, a modem hangs up), and nothing may be written to any of them.
    if (standsForNoDevice(path)) {
        refused.notADevice = true;
        return refused;
    }
    if (const auto identity = identifyDevice(path); identity && !identity->isPort()) {
        refused.notAPort = true;
        return refused;
    }
    // Without O_NONBLOCK the open of a serial port waits for a carrier that a printer may never raise.
    const QByteArray native = QFile::encodeName(systemPath(path));
    const int fd = ::open(native.constData(), accessMode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refused.error = errno;
        return refused;
    }
    struct stat node {};
    NodeIdentity identity;
    if (::fstat(fd, &node) != 0)
        refused.error = errno;
    // What was opened is asked again: the path may have changed since it was looked at.
    else if (!S_ISCHR(node.st_mode))
        refused.notADevice = true;
    else if (identity = identifyNode(node.st_rdev); !identity.isPort())
        refused.notAPort = true;
    else if (reportsNoUart(path, fd))
        refused.error = ENODEV;
    // flock holds against root too and against every program that locks, and goes with the last
    // descriptor, however the program ends.
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        refused.error = errno;
    else if (processHolding(node, native) != 0)
        refused.error = EBUSY;
    else if (::isatty(fd))
        refused.error = takeTerminal(fd, identity.kind == NodeKind::PseudoTerminal, refused.clearedStaleLock);
    if (refused.error != 0 || refused.notADevice || refused.notAPort) {
        ::close(fd);
        return refused;
    }
    OpenedDevice opened;
    opened.fd = fd;
    opened.clearedStaleLock = refused.clearedStaleLock;
    return opened;
}

bool closeDevice(int fd, milliseconds patience)
{
    if (fd < 0)
        return false;
    drainOrDiscardOutput(fd, patience);
    if (::isatty(fd))
        ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    return ::close(fd) == 0;
}

bool probeDevice(const QString &path)
{
    const OpenedDevice opened = openDevice(path, O_RDONLY);
    if (opened.fd != InvalidDevice) {
        closeDevice(opened.fd, UnsetWriteLimit);
        return true;
    }
    if (opened.notADevice || opened.notAPort)
        return false;
    switch (opened.error) {
    case EWOULDBLOCK:
    case EBUSY:
    case EACCES:
        return !reportsNoUart(path);
    default:
        return false;
    }
}

namespace {

// The write loop of a device and a socket alike: writeOnce is the one call that differs.
template <typename WriteOnce>
bool writeWithin(int fd, const QByteArray &data, qsizetype &written, milliseconds limit, WriteOnce writeOnce)
{
    written = 0;
    if (data.isEmpty())
        return ::fcntl(fd, F_GETFD) != -1;

    const auto deadline = Clock::now() + limit;
    for (;;) {
        const ssize_t n = writeOnce(data.constData() + written, size_t(data.size() - written));
        if (n > 0) {
            written += n;
            if (written == data.size())
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;

        const auto remaining = deadline - Clock::now();
        if (remaining <= Clock::duration::zero())
            return true;
        pollfd ready{fd, POLLOUT, 0};
        const int r = ::poll(&ready, 1, pollMs(remaining));
        if (r < 0 && errno != EINTR)
            return false;
        if (r > 0 && (ready.revents & POLLNVAL))
            return false;
        // Timed out or ready: the next write tells which, and an error there ends the loop.
    }
}

} // namespace

bool writeDevice(int fd, const QByteArray &data, qsizetype &written, milliseconds limit)
{
    return writeWithin(fd, data, written, limit,
                       [fd](const char *bytes, size_t length) { return ::write(fd, bytes, length); });
}

bool writeSocket(int fd, const QByteArray &data, qsizetype &written, milliseconds limit)
{
    return writeWithin(fd, data, written, limit, [fd](const char *bytes, size_t length) {
        return ::send(fd, bytes, length, MSG_NOSIGNAL);
    });
}

bool purgeDevice(int fd) { return ::tcflush(fd, TCIOFLUSH) == 0; }

bool getLineSettings(int fd, termios &settings) { return ::tcgetattr(fd, &settings) == 0; }

bool setLineSettings(int fd, const termios &settings) { return ::tcsetattr(fd, TCSANOW, &settings) == 0; }


