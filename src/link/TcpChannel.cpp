#include "link/TcpChannel.h"

#include "link/Devices.h"
#include "link/NameLookup.h"
#include "link/NetworkDevices.h"

#include <algorithm>
#include <cerrno>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int pollMs(Clock::time_point deadline)
{
    const auto ms = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    return ms > 0 ? int(std::min<long long>(ms, 60'000)) : 0;
}

// Waits for the socket's events until the deadline: the events, 0 when the time ran out, -1 on
// an error of poll itself.
int waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const int r = ::poll(&ready, 1, pollMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r;
        return ready.revents;
    }
}

// A connection to one address within the deadline: the socket, or -1 with the reason in error.
int connectTo(const SocketAddress &address, Clock::time_point deadline, int &error)
{
    const int fd = ::socket(address.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) == 0)
        return fd;
    error = errno;
    if (error == EINPROGRESS) {
        const int events = waitFor(fd, POLLOUT, deadline);
        if (events == 0) {
            error = ETIMEDOUT;
        } else if (events < 0) {
            error = errno;
        } else {
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            if (error == 0)
                return fd;
        }
    }
    ::close(fd);
    return -1;
}

// Closes with a reset, so that what the socket still holds never reaches the printer.
void abortConnection(int fd)
{
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

// Bytes written that the printer has not acknowledged yet; -1 when the system does not say.
int unacknowledged(int fd)
{
    int queued = 0;
    return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

// What the printer's side has acknowledged on this connection so far, its count of the
// connection's opening included. Unlike what is still queued, this stays known after a reset.
quint64 acknowledgedSoFar(int fd)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return 0;
    return info.tcpi_bytes_acked;
}

// How often the close looks again whether the printer has acknowledged everything: the system
// tells of no such moment, so it is asked.
constexpr milliseconds DrainLookAgain{5};

} // namespace

int connectWithin(const std::vector<SocketAddress> &addresses, milliseconds limit, int &error)
{
    // One deadline for all the addresses: a name with many must not multiply the wait.
    const auto deadline = Clock::now() + limit;
    error = ETIMEDOUT;
    for (const SocketAddress &candidate : addresses) {
        if (Clock::now() >= deadline)
            break;
        const int fd = connectTo(candidate, deadline, error);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

TcpChannel::~TcpChannel()
{
    release();
}

PortResult TcpChannel::OpenPort(const QString &name)
{
    release();
    m_failures.setTarget(name, m_devices.devicePath(name));
    m_broken = false;
    m_sent = 0;
    m_given = 0;
    const auto address = parseTcpAddress(m_failures.device());
    if (!address)
        return m_failures.refused(DeviceRefusal::NotAnAddress);

    const LookupResult found = lookUpHost(address->host, address->port, NetworkLookupLimit);
    if (found.addresses.empty()) {
        PortFailure failure = m_failures.at(PortStep::Open, 0);
        failure.lookupError = found.error != 0 ? found.error : EAI_NONAME;
        if (found.timedOut)
            failure.limitMs = int(NetworkLookupLimit.count());
        return describedFailure(std::move(failure));
    }

    int error = 0;
    m_socket = connectWithin(found.addresses, NetworkConnectLimit, error);
    if (m_socket >= 0) {
        m_acknowledgedAtOpen = acknowledgedSoFar(m_socket);
        return {};
    }
    PortFailure failure = m_failures.at(PortStep::Open, error);
    if (error == ETIMEDOUT)
        failure.limitMs = int(NetworkConnectLimit.count());
    return describedFailure(std::move(failure));
}

PortResult TcpChannel::ConfigurePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Configure);
    return {};
}

PortResult TcpChannel::SendString(const QByteArray &text)
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Write);
    if (m_broken)
        return m_failures.broken(PortStep::Write);
    qsizetype written = 0;
    const bool wrote = writeSocket(m_socket, text, written, writeLimit(PortTimeouts, text.size()));
    const int error = errno;
    m_sent += written;
    m_given += text.size();
    if (!wrote || written != text.size()) {
        m_broken = true;
        return failedJob(PortStep::Write, wrote ? 0 : error);
    }
    return {};
}

qsizetype TcpChannel::delivered() const
{
    const quint64 acknowledged = acknowledgedSoFar(m_socket);
    const quint64 data = acknowledged > m_acknowledgedAtOpen ? acknowledged - m_acknowledgedAtOpen : 0;
    // The end of the data is acknowledged as one more.
    return qsizetype(std::min<quint64>(data, quint64(m_sent)));
}

PortResult TcpChannel::failedJob(PortStep step, int error) const
{
    return m_failures.failed(step, error, delivered(), m_given);
}

PortResult TcpChannel::closed(PortResult result)
{
    if (result)
        ::close(m_socket);
    else
        abortConnection(m_socket);
    m_socket = -1;
    return result;
}

PortResult TcpChannel::ClosePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Close);
    // The write that failed is the failure that counts; the connection is only broken off.
    if (m_broken)
        return closed(m_failures.broken(PortStep::Close));

    // The end of the data; a connection the printer already reset has no writing side left.
    if (::shutdown(m_socket, SHUT_WR) != 0)
        return closed(failedJob(PortStep::Close, errno == ENOTCONN ? ECONNRESET : errno));

    // The printer closes its side once it has read everything. What it sends meanwhile (a status)
    // is of no use here and is read only to make room.
    const auto deadline = Clock::now() + NetworkCloseLimit;
    char discard[4096];
    bool peerClosed = false;
    while (!peerClosed) {
        const int events = waitFor(m_socket, POLLIN, deadline);
        if (events < 0)
            return closed(failedJob(PortStep::Close, errno));
        if (events == 0)
            break;
        const ssize_t n = ::recv(m_socket, discard, sizeof discard, 0);
        if (n == 0)
            peerClosed = true;
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return closed(failedJob(PortStep::Close, errno));
    }
    // Whether the printer closed its side or keeps it open, it has the data only once its system
    // has acknowledged every byte: a printer may close its side at once and read nothing, and
    // what the kernel still holds would go out, or not, after the program has ended.
    // A reset empties the queue as well, so the count acknowledged decides.
    for (;;) {
        if (unacknowledged(m_socket) == 0 && delivered() == m_sent)
            return closed({});
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0)
            return closed(failedJob(PortStep::Close, error));
        const int wait = std::min(pollMs(deadline), int(DrainLookAgain.count()));
        if (wait <= 0)
            return closed(failedJob(PortStep::Write, 0));
        ::poll(nullptr, 0, wait);
    }
}

void TcpChannel::release() noexcept
{
    if (isOpen())
        abortConnection(m_socket);
    m_socket = -1;
}
