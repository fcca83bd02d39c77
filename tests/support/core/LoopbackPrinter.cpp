/*
 * Plays a network printer on a loopback TCP port for tests. The constructor binds a port the
 * system picks and either fills the listen backlog (NeverAccepts) or starts a thread that accepts
 * connections and treats each as the behaviour says. An eventfd wakes that thread to stop. Jobs
 * and the accepted and completed counts are shared with the test under m_lock, and m_changed wakes
 * the waiting accessors whenever they change.
 */
#include "LoopbackPrinter.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection that fills the backlog may take to be answered: a loopback answer is a
// matter of microseconds, so one that is still pending by then is dropped by the full backlog.
constexpr int FillerAnswerMs = 300;

void fail(const char *what)
{
    // Appends the system's text for errno, so it must run right after the failing call.
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A client connection to the listener: whether the listener's system answered within the time.
bool connectsWithin(int fd, const sockaddr_storage &address, socklen_t length, int ms)
{
    // The filler is non-blocking, so connect usually returns EINPROGRESS; a loopback connect may
    // also complete at once.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return true;
    if (errno != EINPROGRESS)
        fail("filler connect");
    pollfd ready{fd, POLLOUT, 0};
    // One ready descriptor counts as answered; poll gives 0 when ms pass with no answer.
    return ::poll(&ready, 1, ms) == 1;
}

} // namespace

sockaddr_storage loopbackAddress(LoopbackPrinter::Family family, quint16 port, socklen_t &length)
{
    sockaddr_storage address{};
    if (family == LoopbackPrinter::Family::IPv4) {
        auto *four = reinterpret_cast<sockaddr_in *>(&address);
        four->sin_family = AF_INET;
        four->sin_port = htons(port);
        four->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(sockaddr_in);
    } else {
        auto *six = reinterpret_cast<sockaddr_in6 *>(&address);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(port);
        six->sin6_addr = in6addr_loopback;
        length = sizeof(sockaddr_in6);
    }
    return address;
}

LoopbackPrinter::LoopbackPrinter(Behaviour behaviour, Family family)
    : m_behaviour(behaviour), m_family(family)
{
    const int domain = family == Family::IPv4 ? AF_INET : AF_INET6;
    // Non-blocking, so an accept4 in serve that finds the connection gone fails instead of
    // waiting, and serve polls again.
    m_listener = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        fail("socket");
    if (behaviour == Behaviour::NeverReads || behaviour == Behaviour::HalfClosesAndNeverReads) {
        // A small window that accepted connections inherit: the sender's buffers fill sooner.
        const int small = 4096;
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    socklen_t length = 0;
    // Port 0 lets the system pick a free port; getsockname below reads which one.
    sockaddr_storage address = loopbackAddress(family, 0, length);
    if (::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), length) != 0)
        fail("bind");
    // Backlog 0 for NeverAccepts, so that few fillers fill it.
    if (::listen(m_listener, behaviour == Behaviour::NeverAccepts ? 0 : 16) != 0)
        fail("listen");
    if (::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fail("getsockname");
    m_port = ntohs(family == Family::IPv4 ? reinterpret_cast<sockaddr_in *>(&address)->sin_port
                                          : reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);

    if (behaviour == Behaviour::NeverAccepts) {
        // Connections nobody accepts fill the backlog, until one is not answered any more.
        for (int n = 0;; ++n) {
            // Eight fillers all answered means the backlog never filled, and the behaviour cannot
            // be played.
            if (n == 8)
                throw std::runtime_error("the listen backlog does not fill");
            const int filler = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (filler < 0)
                fail("filler socket");
            // Kept before connecting, so the destructor closes it even when it is the one left
            // unanswered.
            m_fillers.push_back(filler);
            if (!connectsWithin(filler, loopbackAddress(family, m_port, length), length, FillerAnswerMs))
                break;
        }
        return;
    }
    // The counter starts at 0; the destructor's write makes it readable, which ends the polls in
    // serve and takeEverything.
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_stop < 0)
        fail("eventfd");
    m_thread = std::thread([this] { serve(); });
}

LoopbackPrinter::~LoopbackPrinter()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // Any nonzero 8-byte value wakes the thread; it is joined before any descriptor is closed,
        // so it never uses a closed one.
        [[maybe_unused]] const ssize_t n = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    // m_held is filled only by the serve thread, so it is read after the join.
    for (int fd : m_held)
        ::close(fd);
    for (int fd : m_fillers)
        ::close(fd);
    if (m_stop >= 0)
        ::close(m_stop);
    ::close(m_listener);
}

QString LoopbackPrinter::device() const
{
    return m_family == Family::IPv4 ? QStringLiteral("tcp://127.0.0.1:%1").arg(m_port)
                                    : QStringLiteral("tcp://[::1]:%1").arg(m_port);
}

QString LoopbackPrinter::socketUri() const
{
    return m_family == Family::IPv4 ? QStringLiteral("socket://127.0.0.1:%1").arg(m_port)
                                    : QStringLiteral("socket://[::1]:%1").arg(m_port);
}

std::optional<QByteArray> LoopbackPrinter::firstJob(std::chrono::milliseconds within)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // Waits at most within for the first job; it is returned, not removed, so later calls see it
    // again.
    if (!m_changed.wait_for(hold, within, [this] { return !m_jobs.empty(); }))
        return std::nullopt;
    return m_jobs.front();
}

std::vector<QByteArray> LoopbackPrinter::jobs()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_jobs;
}

std::vector<QByteArray> LoopbackPrinter::jobs(std::size_t count, std::chrono::milliseconds within)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // Returns what has come once the wait ends, even fewer than count jobs; the caller checks the
    // size.
    m_changed.wait_for(hold, within, [&] { return m_jobs.size() >= count; });
    return m_jobs;
}

int LoopbackPrinter::completedJobs()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_completed;
}

int LoopbackPrinter::accepted()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_accepted;
}

void LoopbackPrinter::serve()
{
    for (;;) {
        pollfd ready[2] = {{m_listener, POLLIN, 0}, {m_stop, POLLIN, 0}};
        // Waits without limit for a connection or the stop signal; an interrupted poll retries,
        // any other error ends serving.
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready[1].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept, such as a connection reset before it was taken, is skipped.
        if (connection < 0)
            continue;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            ++m_accepted;
        }
        m_changed.notify_all();
        switch (m_behaviour) {
        case Behaviour::TakesEverything:
            // Served one at a time: the next connection is not accepted until this one ends.
            takeEverything(connection);
            break;
        case Behaviour::NeverReads:
            m_held.push_back(connection);
            break;
        case Behaviour::Resets: {
            // Linger on with a zero time makes close send a reset instead of an orderly end.
            const linger now{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &now, sizeof now);
            ::close(connection);
            break;
        }
        case Behaviour::ClosesAtOnce:
            ::close(connection);
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                m_jobs.emplace_back();
            }
            m_changed.notify_all();
            break;
        case Behaviour::HalfClosesThenTakesEverything:
            ::shutdown(connection, SHUT_WR);
            takeEverything(connection);
            break;
        case Behaviour::HalfClosesAndNeverReads:
            ::shutdown(connection, SHUT_WR);
            m_held.push_back(connection);
            break;
        case Behaviour::NeverAccepts:
            ::close(connection);
            break;
        }
    }
}

void LoopbackPrinter::takeEverything(int connection)
{
    QByteArray bytes;
    char buffer[65536];
    bool completed = false;
    for (;;) {
        pollfd ready[2] = {{connection, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 && errno != EINTR)
            break;
        // A stop in the middle of a job records nothing of it.
        if (ready[1].revents) {
            ::close(connection);
            return;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // The end of the data, or a broken connection: what came is the job.
        completed = n == 0;
        break;
    }
    ::close(connection);
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_jobs.push_back(bytes);
        // Only orderly ends count: three jobs of which one was reset give 2.
        m_completed += completed ? 1 : 0;
    }
    m_changed.notify_all();
}

// A loopback port bound but never listened on, so connections to it are refused while this socket
// holds it.
ClosedPort::ClosedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    socklen_t length = 0;
    sockaddr_storage address = loopbackAddress(LoopbackPrinter::Family::IPv4, 0, length);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        fail("no closed loopback port");
    }
    m_port = ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
}

ClosedPort::~ClosedPort()
{
    ::close(m_fd);
}
