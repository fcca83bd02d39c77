#include "link/Devices.h"

#include "link/DeviceHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds UnsetWriteLimit{500};

// How often a closing device is asked whether the line has taken its queued output; at 9600 bps
// this is about five bytes.
constexpr int DrainCheckMs = 5;

std::unordered_map<int, DriverValues> &openDevices()
{
    static std::unordered_map<int, DriverValues> devices;
    return devices;
}

DriverValues *valuesOf(int fd)
{
    auto it = openDevices().find(fd);
    return it == openDevices().end() ? nullptr : &it->second;
}

milliseconds writeLimit(int fd, qsizetype bytes)
{
    const DriverValues *values = valuesOf(fd);
    if (!values)
        return UnsetWriteLimit;
    const long long total = values->timeouts.writeTotalConstant
                            + static_cast<long long>(values->timeouts.writeTotalPerByte) * bytes;
    return total > 0 ? milliseconds(total) : UnsetWriteLimit;
}

int pollMs(Clock::duration remaining)
{
    // Rounded up, so that a poll never returns just before the deadline and spins.
    const auto ms = std::chrono::ceil<milliseconds>(remaining).count();
    return ms > 0 ? int(std::min<long long>(ms, 60'000)) : 0;
}

QString &rootFolder()
{
    static QString root;
    return root;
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

void drainOrDiscardOutput(int fd)
{
    // Devices without an output queue (files, pipes, printers on lp) answer 0 and close at once.
    int queued = queuedOutput(fd);
    if (queued <= 0)
        return;
    const milliseconds patience = writeLimit(fd, 0);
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

} // namespace

void setDeviceRoot(const QString &root) { rootFolder() = root; }

QString deviceRoot() { return rootFolder(); }

QString systemPath(const QString &path)
{
    const QString &root = rootFolder();
    if (root.isEmpty())
        return path;
    for (const char *tree : {"/dev", "/sys"}) {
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

int openDevice(const QString &path, int accessMode, int *error)
{
    int reason = 0;
    auto fail = [&](int code) {
        reason = code;
        return InvalidDevice;
    };
    auto result = [&]() -> int {
        if (path.isEmpty())
            return fail(ENOENT);
        // Without O_NONBLOCK the open of a serial port waits for a carrier that a printer may never raise.
        const QByteArray native = QFile::encodeName(systemPath(path));
        const int fd = ::open(native.constData(), accessMode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        struct stat node {};
        int refused = 0;
        if (::fstat(fd, &node) != 0)
            refused = errno;
        else if (S_ISDIR(node.st_mode))
            refused = EISDIR;
        else if (reportsNoUart(path, fd))
            refused = ENODEV;
        // flock holds against root too and against every program that locks; the exclusive mode of a
        // terminal keeps out every other opener that is not root, locking or not.
        else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            refused = errno;
        else if (processHolding(node, native) != 0)
            refused = EBUSY;
        else if (::isatty(fd) && ::ioctl(fd, TIOCEXCL) != 0)
            refused = errno;
        if (refused != 0) {
            ::close(fd);
            return fail(refused);
        }
        openDevices()[fd] = DriverValues{};
        return fd;
    }();
    if (error)
        *error = reason;
    return result;
}

bool closeDevice(int fd)
{
    if (fd < 0)
        return false;
    drainOrDiscardOutput(fd);
    if (::isatty(fd))
        ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    openDevices().erase(fd);
    return ::close(fd) == 0;
}

bool probeDevice(const QString &path)
{
    int error = 0;
    const int fd = openDevice(path, O_RDONLY, &error);
    if (fd != InvalidDevice) {
        closeDevice(fd);
        return true;
    }
    switch (error) {
    case EWOULDBLOCK:
    case EBUSY:
    case EACCES:
        return !reportsNoUart(path);
    default:
        return false;
    }
}

bool writeDevice(int fd, const QByteArray &data, qsizetype &written)
{
    written = 0;
    if (data.isEmpty())
        return ::fcntl(fd, F_GETFD) != -1;

    const auto deadline = Clock::now() + writeLimit(fd, data.size());
    for (;;) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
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

bool purgeDevice(int fd) { return ::tcflush(fd, TCIOFLUSH) == 0; }

bool getLineSettings(int fd, LineSettings &settings)
{
    if (::tcgetattr(fd, &settings.attributes) != 0)
        return false;
    const DriverValues *values = valuesOf(fd);
    settings.xonLimit = values ? values->xonLimit : 0;
    settings.xoffLimit = values ? values->xoffLimit : 0;
    return true;
}

bool setLineSettings(int fd, const LineSettings &settings)
{
    if (::tcsetattr(fd, TCSANOW, &settings.attributes) != 0)
        return false;
    if (DriverValues *values = valuesOf(fd)) {
        values->xonLimit = settings.xonLimit;
        values->xoffLimit = settings.xoffLimit;
    }
    return true;
}

bool setQueueSizes(int fd, int inputQueue, int outputQueue)
{
    DriverValues *values = valuesOf(fd);
    if (!values)
        return false;
    values->inputQueue = inputQueue;
    values->outputQueue = outputQueue;
    return true;
}

bool setDeviceEventMask(int fd, unsigned mask)
{
    DriverValues *values = valuesOf(fd);
    if (!values)
        return false;
    values->eventMask = mask;
    return true;
}

bool getDeviceTimeouts(int fd, DeviceTimeouts &timeouts)
{
    const DriverValues *values = valuesOf(fd);
    if (!values)
        return false;
    timeouts = values->timeouts;
    return true;
}

bool setDeviceTimeouts(int fd, const DeviceTimeouts &timeouts)
{
    DriverValues *values = valuesOf(fd);
    if (!values)
        return false;
    values->timeouts = timeouts;
    return true;
}

std::optional<DriverValues> driverValues(int fd)
{
    if (const DriverValues *values = valuesOf(fd))
        return *values;
    return std::nullopt;
}
