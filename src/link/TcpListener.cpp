/*
 * Listens for TCP connections and hands each connection's bytes on through ListenEvents. listen
 * resolves the host, binds one non-blocking socket per address and keeps them in m_listening;
 * serveOnce polls the stop pipe, those sockets and every open connection, reads what came, closes
 * the connections that ended and then accepts new ones up to the bound. Each connection gets a
 * writer number from m_nextWriter, and the opened, received and closed callbacks name it. Once
 * waiting has failed, m_failure ends every later round at once.
 */
#include "link/TcpListener.h"

#include "storage/FileBytes.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One read takes at most this much; poll reports a connection readable again while bytes remain,
// so the rest comes in later rounds.
constexpr std::size_t ReadSize = 64 * 1024;

// "127.0.0.1:9100" or "[::1]:9100".
QString addressText(const sockaddr *address, socklen_t length)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(address, length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return QStringLiteral("?");
    const QString name = QString::fromLatin1(host);
    // IPv6 hosts are bracketed so the port's colon stays distinct: host ::1 with port 9100 gives
    // "[::1]:9100".
    return (address->sa_family == AF_INET6 ? QLatin1Char('[') + name + QLatin1Char(']') : name) +
           QLatin1Char(':') + QString::fromLatin1(service);
}

void setPort(sockaddr *address, quint16 port)
{
    // Addresses of any other family are left as they are.
    if (address->sa_family == AF_INET)
        reinterpret_cast<sockaddr_in *>(address)->sin_port = htons(port);
    else if (address->sa_family == AF_INET6)
        reinterpret_cast<sockaddr_in6 *>(address)->sin6_port = htons(port);
}

// An address family the machine does not have (no IPv6, say) leaves a name's other addresses.
bool familyMissing(int error)
{
    // Only these two errors count as a missing family; any other failure makes listen fail as a
    // whole.
    return error == EAFNOSUPPORT || error == EADDRNOTAVAIL;
}

} // namespace

TcpListener::~TcpListener()
{
    close({});
}

std::optional<ListenProblem> TcpListener::listen(const QString &host, quint16 port, int maxConnections)
{
    close({});
    // A bound of 0 or below becomes 1.
    m_maxConnections = std::max(1, maxConnections);
    m_failure.reset();
    const QByteArray name = host.isEmpty() ? QByteArray("127.0.0.1") : host.toUtf8();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int lookup = ::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found);
    if (lookup != 0)
        return ListenProblem{
            0, QStringLiteral("%1 is no address to listen on: %2")
                   .arg(QString::fromUtf8(name), QString::fromLocal8Bit(::gai_strerror(lookup)))};
    // Starts as the requested port and becomes the bound one after each success: with port 0, if
    // the first address is given 40123, the later addresses are bound at 40123 too.
    quint16 chosen = port;
    std::optional<ListenProblem> failure;
    bool onlyMissing = true;
    for (addrinfo *address = found; address; address = address->ai_next) {
        // With port 0, every address takes the port the first one was given.
        setPort(address->ai_addr, chosen);
        const QString where = addressText(address->ai_addr, address->ai_addrlen);
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address->ai_protocol);
        const int on = 1;
        if (fd >= 0) {
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            // Keeps an IPv6 socket to IPv6 alone, so it does not also claim the IPv4 side of the
            // port that the name's IPv4 address binds separately.
            if (address->ai_family == AF_INET6)
                ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        }
        if (fd < 0 || ::bind(fd, address->ai_addr, address->ai_addrlen) != 0 ||
            ::listen(fd, SOMAXCONN) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            // Stays true only while every failure so far was a missing family.
            onlyMissing = onlyMissing && familyMissing(error);
            failure =
                ListenProblem{error, QStringLiteral("cannot listen on %1: %2").arg(where, errnoText(error))};
            continue;
        }
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length);
        chosen = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 &>(bound).sin6_port
                                                   : reinterpret_cast<sockaddr_in &>(bound).sin_port);
        m_listening.push_back(fd);
        m_addresses << addressText(reinterpret_cast<sockaddr *>(&bound), length);
    }
    ::freeaddrinfo(found);
    // Listening goes ahead only when something was bound and every failure was a missing family;
    // otherwise each bound socket is closed and the last failure is returned.
    if (m_listening.empty() || (failure && !onlyMissing)) {
        close({});
        return failure;
    }
    m_port = chosen;
    return std::nullopt;
}

QStringList TcpListener::addresses() const
{
    return m_addresses;
}

void TcpListener::accept(int listening, const ListenEvents &events)
{
    // At the bound, remaining connections stay in the listening queue for a later round.
    while (int(m_connections.size()) < m_maxConnections) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd =
            ::accept4(listening, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // none waiting, or one that gave up before it was taken
        // Writer numbers keep rising and are not reused, since close leaves m_nextWriter as it is.
        const Connection connection{fd, m_nextWriter++};
        m_connections.push_back(connection);
        if (events.opened)
            events.opened(connection.writer, addressText(reinterpret_cast<sockaddr *>(&peer), length));
    }
}

bool TcpListener::readFrom(const Connection &connection, const ListenEvents &events)
{
    m_buffer.resize(ReadSize);
    const ssize_t got = ::read(connection.fd, m_buffer.data(), m_buffer.size());
    if (got > 0) {
        if (events.received)
            events.received(connection.writer, QByteArrayView(m_buffer.data(), got));
        return true;
    }
    // The writer's end, or a connection broken off; a read that would wait leaves it open.
    return got < 0 && (errno == EAGAIN || errno == EINTR);
}

bool TcpListener::serveOnce(const ListenEvents &events, int timeoutMs, const StopSignal *stop)
{
    // After a failure every round returns false without polling.
    if (m_failure || (stop && stop->requested()))
        return false;
    std::vector<pollfd> fds;
    // Slot 0 is the stop pipe, then the listening sockets, then the connections in m_connections
    // order; a negative fd is ignored by poll.
    fds.push_back({stop ? stop->fd() : -1, POLLIN, 0});
    // At the bound, new connections wait in the listening queue until one ends.
    const bool room = int(m_connections.size()) < m_maxConnections;
    for (int fd : m_listening)
        fds.push_back({room ? fd : -1, POLLIN, 0});
    for (const Connection &connection : m_connections)
        fds.push_back({connection.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
        const int error = errno;
        if (error != EINTR) {
            m_failure = ListenProblem{
                error, QStringLiteral("waiting for connections failed: %1").arg(errnoText(error))};
            return false;
        }
        // An interrupted wait handles nothing and ends the round, which continues unless stop
        // came.
        return !(stop && stop->requested());
    }
    if (stop && stop->requested())
        return false;
    const std::size_t first = 1 + m_listening.size();
    // Ended connections are removed only after the loop, so fds indexes still match m_connections
    // while reading.
    std::vector<Connection> ended;
    for (std::size_t i = 0; i < m_connections.size(); ++i)
        if (fds[first + i].revents != 0 && !readFrom(m_connections[i], events))
            ended.push_back(m_connections[i]);
    for (const Connection &connection : ended) {
        ::close(connection.fd);
        m_connections.erase(std::find_if(m_connections.begin(), m_connections.end(),
                                         [&](const Connection &c) { return c.fd == connection.fd; }));
        if (events.closed)
            events.closed(connection.writer);
    }
    // A listening socket masked at the bound has no events this round, so a slot freed just above
    // is taken in the next round.
    for (std::size_t i = 0; i < m_listening.size(); ++i)
        if (fds[1 + i].revents & POLLIN)
            accept(m_listening[i], events);
    return true;
}

std::optional<ListenProblem> TcpListener::serve(const ListenEvents &events, const StopSignal &stop)
{
    while (serveOnce(events, -1, &stop))
        ;
    // Connections still open at stop are told closed through the caller's events.
    close(events);
    return m_failure;
}

void TcpListener::close(const ListenEvents &events)
{
    // The list is emptied before the callbacks run, so a callback sees no connections left.
    for (const Connection &connection : std::exchange(m_connections, {})) {
        ::close(connection.fd);
        if (events.closed)
            events.closed(connection.writer);
    }
    for (int fd : std::exchange(m_listening, {}))
        ::close(fd);
    m_addresses.clear();
    m_port = 0;
}
