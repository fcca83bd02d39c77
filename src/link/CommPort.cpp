#include "link/CommPort.h"

#include "link/Devices.h"
#include "link/PortNames.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <fcntl.h>

namespace {

// One channel for the whole program; it outlives the channel objects.
struct ChannelState {
    int PortHandle = InvalidDevice;
    bool PortIsCom = false;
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

} // namespace

int TCommPort::PortHandle() { return channel().PortHandle; }

bool TCommPort::OpenPort(const QString &name)
{
    ChannelState &state = channel();
    state.PortIsCom = isSerialPortName(name);
    // A port still open from an earlier action would otherwise stay held for good.
    if (state.PortHandle != InvalidDevice)
        ClosePort();
    state.PortHandle = openDevice(portDevicePath(name), O_RDWR);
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
        setLinkSettings(line);
        SetEventMask();
        serialDone = read && setLineSettings(fd, line);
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
    return writeDevice(fd, text, written) && written == text.size();
}

bool TCommPort::ClosePort()
{
    ChannelState &state = channel();
    const bool closed = closeDevice(state.PortHandle);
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

    if (!ini.sectionKeys(PortsSection).isEmpty())
        ini.eraseSection(PortsSection);
    // One reading of the device map serves all eight probes.
    const PortDeviceMap devices = PortDeviceMap::load();
    int n = 1;
    for (const char *kind : {"COM", "LPT"})
        for (int i = 1; i <= 4; ++i) {
            const QString name = QLatin1String(kind) + QString::number(i);
            if (probeDevice(devices.devicePath(name)))
                ini.writeString(PortsSection, QStringLiteral("Port%1").arg(n++), name);
        }
    ini.writeString(PortsSection, EnumeratedKey, QStringLiteral("1"));
    return true;
}

void TCommPort::EnumeratePorts(const QString &iniPath)
{
    ProfileFile ini(iniPath);
    if (EnumeratePorts(ini))
        ini.save();
}
