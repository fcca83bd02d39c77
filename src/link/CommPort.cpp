#include "link/CommPort.h"

#include "link/Devices.h"
#include "link/PortDiscovery.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString PortsSection = QStringLiteral("Ports");
const QString FileEntry = QStringLiteral("FILE");
const QString EnumeratedKey = QStringLiteral("Enumerated");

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

PortFailure TCommPort::failureAt(PortStep step, int error) const
{
    return stepFailure(PortFailure::Channel::Port, m_port, m_device, step, error);
}

PortResult TCommPort::fail(PortStep step, int error, qsizetype written, qsizetype length) const
{
    PortFailure failure = failureAt(step, error);
    failure.written = written;
    failure.length = length;
    return toldPortFailure(std::move(failure));
}

PortResult TCommPort::refuse(DeviceRefusal refusal) const
{
    PortFailure failure = failureAt(PortStep::Open, 0);
    failure.refusal = refusal;
    return toldPortFailure(std::move(failure));
}

PortResult TCommPort::notOpen(PortStep step) const { return quietPortFailure(failureAt(step, EBADF)); }

PortResult TCommPort::OpenPort(const QString &name)
{
    const bool byPath = m_naming == Naming::DevicePaths;
    m_isCom = !byPath && isSerialPortName(name);
    release();
    m_port = name;
    // Until the port is configured, a write has the time-out of a port that was never set up.
    m_timeouts = DeviceTimeouts{};
    if (byPath) {
        m_device = name;
    } else {
        const PortDeviceMap devices = PortDeviceMap::load();
        m_device = devices.devicePath(name);
        if (devices.leavesProgramFolder(name))
            return refuse(DeviceRefusal::OutsideProgramFolder);
    }
    const OpenedDevice opened = openDevice(m_device, O_RDWR);
    if (opened.notADevice)
        return refuse(DeviceRefusal::NotADevice);
    if (opened.notAPort)
        return refuse(DeviceRefusal::NotAPort);
    if (opened.fd == InvalidDevice)
        return fail(PortStep::Open, opened.error);
    m_handle = opened.fd;
    if (byPath)
        m_isCom = ::isatty(m_handle) == 1;
    return {};
}

PortResult TCommPort::ConfigurePort()
{
    if (!isOpen())
        return notOpen(PortStep::Configure);
    PortResult result;
    if (m_isCom) {
        purgeDevice(m_handle);
        termios line{};
        // After a failed read nothing is written: the port would get settings made up of nothing.
        if (!getLineSettings(m_handle, line)) {
            result = fail(PortStep::Configure, errno);
        } else {
            setLinkSettings(line);
            if (!setLineSettings(m_handle, line))
                result = fail(PortStep::Configure, errno);
        }
    }
    m_timeouts = PortTimeouts;
    return result;
}

bool TCommPort::IsComPort() const { return m_isCom; }

bool TCommPort::isOpen() const { return m_handle != InvalidDevice; }

void TCommPort::release() noexcept
{
    if (isOpen())
        closeDevice(m_handle, writeLimit(m_timeouts, 0));
    m_handle = InvalidDevice;
}

PortResult TCommPort::SendString(const QByteArray &text)
{
    if (!isOpen())
        return notOpen(PortStep::Write);
    qsizetype written = 0;
    if (!writeDevice(m_handle, text, written, writeLimit(m_timeouts, text.size())))
        return fail(PortStep::Write, errno, written, text.size());
    if (written != text.size())
        return fail(PortStep::Write, 0, written, text.size());
    return {};
}

PortResult TCommPort::ClosePort()
{
    // Closing after a failed open is part of every sender's sequence; the open said why already.
    if (!isOpen())
        return notOpen(PortStep::Close);
    const bool closed = closeDevice(m_handle, writeLimit(m_timeouts, 0));
    const int error = errno;
    m_handle = InvalidDevice;
    if (!closed)
        return fail(PortStep::Close, error);
    return {};
}

bool portsWereEnumerated(const ProfileFile &ini)
{
    const auto done = tryParseInt(ini.readString(PortsSection, EnumeratedKey, QString()));
    return done && *done != 0;
}

bool TCommPort::EnumeratePorts(ProfileFile &ini)
{
    if (portsWereEnumerated(ini))
        return false;
    recordPorts(ini);
    return true;
}

void recordPorts(ProfileFile &ini, bool keepFile)
{
    // What the user listed that no probe finds: their own names for printers on the network and
    // print queues, and FILE where the caller keeps it.
    const PortDeviceMap before = PortDeviceMap::from(ini);
    const QStringList standard = allPortNames();
    QStringList kept;
    for (const QString &port : listPorts(ini).ports) {
        const bool own = before.isRemotePort(port) && !standard.contains(port, Qt::CaseInsensitive);
        if ((own || (keepFile && port == FileEntry)) && !kept.contains(port))
            kept << port;
    }
    // FILE comes last, as it always has.
    if (kept.removeAll(FileEntry) > 0)
        kept << FileEntry;

    if (!ini.sectionKeys(PortsSection).isEmpty())
        ini.eraseSection(PortsSection);
    discoverPortDevices(ini);
    // One reading of the device map, with what was just found, serves all eight probes. A port
    // that stands for a printer on the network or a print queue is listed without asking the
    // network: looking for ports must not wait on it.
    const PortDeviceMap devices = PortDeviceMap::from(ini);
    QStringList listed;
    for (const QString &name : standard)
        if (devices.isRemotePort(name) ||
            (!devices.leavesProgramFolder(name) && probeDevice(devices.devicePath(name))))
            listed << name;
    // The port list reads eight entries at most; what the user listed is offered in any case.
    listed = listed.mid(0, std::max<qsizetype>(0, MaxListedPorts - kept.size())) + kept;
    for (qsizetype n = 0; n < listed.size(); ++n)
        ini.writeString(PortsSection, QStringLiteral("Port%1").arg(n + 1), listed.at(n));
    ini.writeString(PortsSection, EnumeratedKey, QStringLiteral("1"));
}
