#include "link/CommPort.h"

#include "link/Devices.h"
#include "link/PortDiscovery.h"
#include "link/PortFailure.h"
#include "link/PortNames.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

// One channel for the whole program; it outlives the channel objects.
struct ChannelState {
    int PortHandle = InvalidDevice;
    bool PortIsCom = false;
    // What the last OpenPort was asked for, to name it when a later step fails.
    QString portName;
    QString devicePath;
};

ChannelState &channel()
{
    static ChannelState state;
    return state;
}

constexpr int QueueSize = 2048;
constexpr int FlowControlLimit = 1024;

// Error, break, DSR change, CTS change, output queue empty, event character.
constexpr unsigned EventError = 0x80, EventBreak = 0x40, EventDsr = 0x10, EventCts = 0x08,
                   EventOutputEmpty = 0x04, EventCharacter = 0x02;
constexpr unsigned PortEvents = EventError | EventBreak | EventDsr | EventCts | EventOutputEmpty | EventCharacter;

constexpr DeviceTimeouts PortTimeouts{200, 100, 200, 0, 500};

const QString PortsSection = QStringLiteral("Ports");
const QString EnumeratedKey = QStringLiteral("Enumerated");

void setLinkSettings(LineSettings &line)
{
    termios &t = line.attributes;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS8;
    line.xonLimit = FlowControlLimit;
    line.xoffLimit = FlowControlLimit;
    // The Linux line discipline would turn "\n" into "\r\n" on the way out and send what the
    // printer answers straight back to it; a Windows port does neither. Flow control, special
    // characters and the other flags stay as the port had them.
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL);
}

void fail(PortStep step, int error, qsizetype written = 0, qsizetype length = 0)
{
    const ChannelState &state = channel();
    recordPortFailure({state.portName, state.devicePath, step, error, written, length, QString()});
}

} // namespace

int TCommPort::PortHandle() { return channel().PortHandle; }

bool TCommPort::OpenPort(const QString &name)
{
    ChannelState &state = channel();
    state.PortIsCom = isSerialPortName(name);
    // A port still open from an earlier action would otherwise stay held for good.
    if (state.PortHandle != InvalidDevice)
        ClosePort();
    // A new action: what an earlier one ran into no longer applies.
    clearPortFailure();
    state.portName = name;
    state.devicePath = portDevicePath(name);
    int error = 0;
    state.PortHandle = openDevice(state.devicePath, O_RDWR, &error);
    if (state.PortHandle == InvalidDevice)
        fail(PortStep::Open, error);
    return state.PortHandle != InvalidDevice;
}

bool TCommPort::ConfigurePort()
{
    const ChannelState &state = channel();
    const int fd = state.PortHandle;
    if (fd == InvalidDevice)
        return false;

    bool serialDone = true;
    if (state.PortIsCom) {
        setQueueSizes(fd, QueueSize, QueueSize);
        purgeDevice(fd);
        LineSettings line;
        const bool read = getLineSettings(fd, line);
        if (!read)
            fail(PortStep::Configure, errno);
        setLinkSettings(line);
        SetEventMask();
        serialDone = read && setLineSettings(fd, line);
        if (read && !serialDone)
            fail(PortStep::Configure, errno);
    }

    DeviceTimeouts timeouts;
    const bool timeoutsRead = getDeviceTimeouts(fd, timeouts);
    timeouts = PortTimeouts;
    const bool timeoutsWritten = setDeviceTimeouts(fd, timeouts);
    return timeoutsRead && timeoutsWritten && serialDone;
}

bool TCommPort::IsComPort() const { return channel().PortIsCom; }

bool TCommPort::isOpen() const { return channel().PortHandle != InvalidDevice; }

void TCommPort::release() noexcept
{
    if (isOpen())
        ClosePort();
}

bool TCommPort::SendString(const QByteArray &text)
{
    const int fd = channel().PortHandle;
    if (fd == InvalidDevice)
        return false;
    qsizetype written = 0;
    if (!writeDevice(fd, text, written)) {
        fail(PortStep::Write, errno, written, text.size());
        return false;
    }
    if (written != text.size()) {
        fail(PortStep::Write, 0, written, text.size());
        return false;
    }
    return true;
}

bool TCommPort::ClosePort()
{
    ChannelState &state = channel();
    // Closing after a failed open is part of every sender's sequence; the open said why already.
    const bool wasOpen = state.PortHandle != InvalidDevice;
    const bool closed = closeDevice(state.PortHandle);
    if (wasOpen && !closed)
        fail(PortStep::Close, errno);
    state.PortHandle = InvalidDevice;
    return closed;
}

bool TCommPort::SetEventMask()
{
    const int fd = channel().PortHandle;
    return fd != InvalidDevice && setDeviceEventMask(fd, PortEvents);
}

bool TCommPort::PortExists(const QString &name) { return probeDevice(portDevicePath(name)); }

bool TCommPort::EnumeratePorts(ProfileFile &ini)
{
    const auto done = tryParseInt(ini.readString(PortsSection, EnumeratedKey, QString()));
    if (done && *done != 0)
        return false;
    recordPorts(ini);
    return true;
}

void TCommPort::EnumeratePorts(const QString &iniPath)
{
    ProfileFile ini(iniPath);
    if (EnumeratePorts(ini))
        ini.save();
}

void recordPorts(ProfileFile &ini, const QStringList &alsoOffered)
{
    if (!ini.sectionKeys(PortsSection).isEmpty())
        ini.eraseSection(PortsSection);
    discoverPortDevices(ini);
    // One reading of the device map, with what was just found, serves all eight probes.
    const PortDeviceMap devices = PortDeviceMap::from(ini);
    QStringList listed;
    for (const char *kind : {"COM", "LPT"})
        for (int i = 1; i <= 4; ++i) {
            const QString name = QLatin1String(kind) + QString::number(i);
            if (probeDevice(devices.devicePath(name)))
                listed << name;
        }
    // The port list reads eight entries at most; what the caller keeps is offered in any case.
    listed = listed.mid(0, std::max<qsizetype>(0, MaxListedPorts - alsoOffered.size())) + alsoOffered;
    for (qsizetype n = 0; n < listed.size(); ++n)
        ini.writeString(PortsSection, QStringLiteral("Port%1").arg(n + 1), listed.at(n));
    ini.writeString(PortsSection, EnumeratedKey, QStringLiteral("1"));
}
