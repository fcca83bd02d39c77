#include "link/PortFailure.h"

#include "link/DeviceHolder.h"
#include "link/Devices.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/TextCatalogue.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isParallelPort(const PortFailure &failure)
{
    return failure.port.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive);
}

// The group whose members may use the device: its own group where that group may read and write
// it, else the group a Debian-like system gives such devices.
QString deviceGroup(const PortFailure &failure)
{
    struct stat node {};
    if (::stat(QFile::encodeName(systemPath(failure.device)).constData(), &node) == 0 && node.st_gid != 0 &&
        (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        // The reentrant lookup: ports that fail at the same moment on several threads each get
        // their own answer.
        group entry{};
        group *owner = nullptr;
        char buffer[4096];
        if (::getgrgid_r(node.st_gid, &entry, buffer, sizeof buffer, &owner) == 0 && owner)
            return QString::fromLocal8Bit(owner->gr_name);
    }
    return isParallelPort(failure) ? QStringLiteral("lp") : QStringLiteral("dialout");
}

QString userName()
{
    passwd entry{};
    passwd *user = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &user) == 0 && user)
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(::geteuid());
}

QString systemError(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (const char *name = ::strerrorname_np(error))
        text += QStringLiteral(" [%1]").arg(QLatin1String(name));
    return text;
}

// An output file's failure reads as the file layer's own error does.
QString fileText(const PortFailure &failure) { return FileWriteError(failure.port, failure.reason).message(); }

} // namespace

PortFailure quietPortFailure(PortFailure failure)
{
    if (failure.user.isEmpty())
        failure.user = userName();
    failure.text = portFailureText(failure, TextCatalogue());
    return failure;
}

namespace {
std::atomic<bool> echoFailures{true};
} // namespace

void setPortFailuresEchoed(bool echoed) { echoFailures = echoed; }

PortFailure toldPortFailure(PortFailure failure)
{
    failure = quietPortFailure(std::move(failure));
    if (!echoFailures)
        return failure;
    QByteArray out;
    for (const QString &line : failure.text.split(QLatin1Char('\n')))
        out += "veltool: " + line.toLocal8Bit() + '\n';
    std::fputs(out.constData(), stderr);
    std::fflush(stderr);
    return failure;
}

PortFailure fileFailure(const QString &path, PortStep step, const QString &reason)
{
    PortFailure failure;
    failure.channel = PortFailure::Channel::File;
    failure.port = path;
    failure.device = path;
    failure.step = step;
    failure.reason = reason;
    failure.text = fileText(failure);
    return failure;
}

QString portFailureText(const PortFailure &failure, const TextCatalogue &texts)
{
    auto text = [&](const char *key, const char *defaultText) {
        return texts.label(QLatin1String(key), QLatin1String(defaultText));
    };

    if (failure.channel == PortFailure::Channel::File)
        return fileText(failure);
    if (failure.port.isEmpty())
        return text("PortReasonNoPort", "No port was chosen: the list of ports is empty.");
    if (failure.device.isEmpty())
        return text("PortReasonNoDevice", "%1 stands for no device of this computer.").arg(failure.port);
    switch (failure.refusal) {
    case DeviceRefusal::None:
        break;
    case DeviceRefusal::NotADevice:
        return text("PortReasonNotADevice", "%1 (%2) was not opened: it is not a device.")
                   .arg(failure.port, failure.device) +
               QLatin1Char('\n') +
               text("PortReasonChooseFile",
                    "A port writes only to a serial or parallel device; to write a file, choose FILE in the "
                    "list of ports. To use this port, correct its entry in the section \"Port Devices\" of %1.")
                   .arg(currentStatePath());
    case DeviceRefusal::OutsideProgramFolder:
        return text("PortReasonOutside", "%1 (%2) was not opened: a relative path in \"Port Devices\" must "
                                         "stay inside the program folder.")
                   .arg(failure.port, failure.device) +
               QLatin1Char('\n') +
               text("PortReasonFullPath",
                    "Give the device's full path (such as /dev/usb/lp0) in the section \"Port Devices\" of %1.")
                   .arg(currentStatePath());
    }

    const bool shortWrite = failure.step == PortStep::Write && failure.error == 0;
    const QString cause =
        shortWrite ? text("PortReasonShortWrite", "only %1 of %2 bytes went out before the time-out")
                         .arg(failure.written)
                         .arg(failure.length)
                   : systemError(failure.error);
    QString headline;
    switch (failure.step) {
    case PortStep::Open:
        headline = text("PortReasonOpen", "%1 (%2) could not be opened: %3.");
        break;
    case PortStep::Configure:
        headline = text("PortReasonConfigure", "%1 (%2) could not be set up: %3.");
        break;
    case PortStep::Write:
        headline = text("PortReasonWrite", "Sending to %1 (%2) failed: %3.");
        break;
    case PortStep::Close:
        headline = text("PortReasonClose", "%1 (%2) could not be closed: %3.");
        break;
    }
    QStringList lines{headline.arg(failure.port, failure.device, cause)};

    switch (shortWrite ? 0 : failure.error) {
    case 0:
        lines << text("PortReasonTimeout",
                      "The printer took nothing more within the time-out. Check that it is switched on and "
                      "online, that the cable is secure, and that its handshake matches the port's.");
        break;
    case EACCES:
    case EPERM:
        lines << text("PortReasonPermission",
                      "Your user (%2) may not use this device. Ask an administrator to add it to the group "
                      "\"%1\" (for example: sudo adduser %2 %1), then log out and in again: a new group "
                      "counts only from the next login.")
                     .arg(deviceGroup(failure), failure.user.isEmpty() ? userName() : failure.user);
        break;
    case EBUSY:
    case EWOULDBLOCK:
        // Only the open takes the port; later a busy answer is the driver's, not another program's.
        if (failure.step != PortStep::Open)
            break;
        lines << text("PortReasonBusy", "Another program is using this port. Close it and try again.");
        if (const auto holder = deviceHolder(failure.device))
            lines << text("PortReasonHolder", "It is held by %1 (process %2).")
                         .arg(holder->name.isEmpty() ? QStringLiteral("?") : holder->name,
                              QString::number(holder->pid));
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
        // A parallel port has no serial chip: its device is a printer port or a USB printer.
        lines << (isParallelPort(failure)
                      ? text("PortReasonGoneParallel",
                             "The printer port is not there. Check that the printer is switched on and that "
                             "its cable, or its USB cable, is plugged in. If it now sits in another socket, "
                             "run \"veltool --find-ports\" and start Veltrane again.")
                      : text("PortReasonGone",
                             "The device is not there, or has no serial chip behind it. Check that the "
                             "printer's cable or adapter is plugged in. If the adapter now sits in another "
                             "socket, run \"veltool --find-ports\" and start Veltrane again."));
        break;
    case ENOTTY:
    case EINVAL:
        if (failure.step == PortStep::Configure)
            lines << text("PortReasonNotSerial",
                          "The device is no serial line, so its speed and framing cannot be set. Check the "
                          "port's entry in the section \"Port Devices\" of %1.")
                         .arg(currentStatePath());
        break;
    default:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}
