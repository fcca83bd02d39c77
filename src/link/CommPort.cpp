#include "link/CommPort.h"

#include "link/Devices.h"
#include "storage/TextCatalogue.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

void setLinkSettings(termios &t)
{
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS8;
    // The Linux line discipline would turn "\n" into "\r\n" on the way out and send what the
    // printer answers straight back to it; a Windows port does neither. Flow control, special
    // characters and the other flags stay as the port had them.
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL);
}

} // namespace

TCommPort::~TCommPort() { release(); }

PortResult TCommPort::OpenPort(const QString &name)
{
    const bool byPath = m_naming == Naming::DevicePaths;
    m_isCom = !byPath && isSerialPortName(name);
    release();
    m_failures.setTarget(name, byPath ? name : m_devices.devicePath(name));
    if (!byPath && m_devices.leavesProgramFolder(name))
        return m_failures.refused(DeviceRefusal::OutsideProgramFolder);
    const OpenedDevice opened = openDevice(m_failures.device(), O_RDWR);
    if (opened.notADevice)
        return m_failures.refused(DeviceRefusal::NotADevice);
    if (opened.notAPort)
        return m_failures.refused(DeviceRefusal::NotAPort);
    if (opened.fd == InvalidDevice)
        return m_failures.failed(PortStep::Open, opened.error);
    m_handle = opened.fd;
    m_sent = 0;
    m_given = 0;
    if (byPath)
        m_isCom = ::isatty(m_handle) == 1;
    PortResult result;
    // The user may wonder why a port that refused them before now works.
    if (opened.clearedStaleLock)
        result.notice(TextCatalogue()
                          .label(QStringLiteral("PortNoticeStaleLock"),
                                 QStringLiteral("%1 was still locked for a program that ended without "
                                                "releasing it (such as a send that was killed); that "
                                                "stale lock was cleared."))
                          .arg(m_failures.device()));
    return result;
}

PortResult TCommPort::ConfigurePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Configure);
    PortResult result;
    if (m_isCom) {
        purgeDevice(m_handle);
        termios line{};
        // After a failed read nothing is written: the port would get settings made up of nothing.
        if (!getLineSettings(m_handle, line)) {
            result = m_failures.failed(PortStep::Configure, errno);
        } else {
            setLinkSettings(line);
            if (!setLineSettings(m_handle, line))
                result = m_failures.failed(PortStep::Configure, errno);
        }
    }
    return result;
}

bool TCommPort::IsComPort() const { return m_isCom; }

bool TCommPort::isOpen() const { return m_handle != InvalidDevice; }

void TCommPort::release() noexcept
{
    if (isOpen())
        closeDevice(m_handle, writeLimit(PortTimeouts, 0));
    m_handle = InvalidDevice;
}

PortResult TCommPort::SendString(const QByteArray &text)
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Write);
    qsizetype written = 0;
    const bool wrote = writeDevice(m_handle, text, written, writeLimit(PortTimeouts, text.size()));
    const int error = errno;
    m_sent += written;
    m_given += text.size();
    if (!wrote)
        return m_failures.failed(PortStep::Write, error, m_sent, m_given);
    if (written != text.size())
        return m_failures.failed(PortStep::Write, 0, m_sent, m_given);
    return {};
}

PortResult TCommPort::ClosePort()
{
    // Closing after a failed open is part of every sender's sequence; the open's failure is the one
    // that counts.
    if (!isOpen())
        return m_failures.notOpen(PortStep::Close);
    const bool closed = closeDevice(m_handle, writeLimit(PortTimeouts, 0));
    const int error = errno;
    m_handle = InvalidDevice;
    if (!closed)
        return m_failures.failed(PortStep::Close, error);
    return {};
}
