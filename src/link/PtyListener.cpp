#include "link/PtyListener.h"

#include "storage/FileBytes.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Each read takes at most this many bytes and is passed on as one received event.
constexpr std::size_t ReadSize = 64 * 1024;
// Without a way to learn of an opener, the terminal is looked at this often while nobody has it.
constexpr int UnwatchedLookMs = 100;

// A printer's port after power-on: 9600 8N1, and every byte passes as it is, both ways.
void setPrinterLine(int fd)
{
    termios line{};
    if (::tcgetattr(fd, &line) != 0)
        return;
    ::cfmakeraw(&line);
    ::cfsetispeed(&line, B9600);
    ::cfsetospeed(&line, B9600);
    // cfmakeraw is followed by explicit 8 data bits, no parity and one stop bit; CLOCAL makes the
    // modem lines be ignored.
    line.c_cflag &= ~(PARENB | CSTOPB | CSIZE);
    line.c_cflag |= CS8 | CREAD | CLOCAL;
    ::tcsetattr(fd, TCSANOW, &line);
}

QString linkTarget(const QByteArray &path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    // readlink adds no terminator, so only the returned length is used. A path that is no link
    // gives an empty string.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(target, length));
}

} // namespace

PtyListener::~PtyListener()
{
    close({});
}

std::optional<ListenProblem> PtyListener::open(const QString &link)
{
    // Reopening drops any earlier terminal and failure, so one listener can be opened again.
    close({});
    m_failure.reset();
    int slave = -1;
    char name[PATH_MAX] = {};
    if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
        const int error = errno;
        // With m_master at -1, serveOnce returns false at once and close skips the terminal.
        m_master = -1;
        return ListenProblem{error,
                             QStringLiteral("cannot make a pseudo-terminal: %1").arg(errnoText(error))};
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The line is set through the port's side while that side is still open, before it is closed
    // below.
    setPrinterLine(slave);
    m_port = QFile::decodeName(name);
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without a watch, m_watch stays -1 and openings are found by looking again each
    // UnwatchedLookMs instead.
    if (m_watch >= 0 && ::inotify_add_watch(m_watch, name, IN_OPEN) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
    // The port's side is left to the writers: a program finds a port that another holds busy.
    ::close(slave);
    // With nobody on the port's side, the terminal would only report the hang-up, so it is not
    // polled until an opening is seen.
    m_hungUp = true;

    if (!link.isEmpty()) {
        const QByteArray path = QFile::encodeName(link);
        struct stat node {};
        // Only an existing non-link is refused; a missing path or an old link is replaced.
        if (::lstat(path.constData(), &node) == 0 && !S_ISLNK(node.st_mode)) {
            close({});
            return ListenProblem{
                EEXIST, QStringLiteral("%1 is there and is not a link: it is left as it is").arg(link)};
        }
        // A new link takes the old one's place at once, so a writer never finds the path missing.
        const QByteArray fresh = path + ".new-" + QByteArray::number(::getpid());
        ::unlink(fresh.constData());
        // symlink fails on an existing path, hence the unlink of a leftover temporary name above;
        // rename then replaces the old link in one step.
        if (::symlink(name, fresh.constData()) != 0 || ::rename(fresh.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(fresh.constData());
            close({});
            return ListenProblem{
                error, QStringLiteral("cannot make %1 a link to the port: %2").arg(link, errnoText(error))};
        }
        // Set only on success, so close removes only a link this listener made.
        m_link = link;
    }
    return std::nullopt;
}

void PtyListener::writerGone(const ListenEvents &events)
{
    // Makes closed fire at most once per writer, however often the hang-up is seen.
    if (m_writer == 0)
        return;
    const int writer = std::exchange(m_writer, 0);
    if (events.closed)
        events.closed(writer);
}

bool PtyListener::readTerminal(const ListenEvents &events)
{
    m_buffer.resize(ReadSize);
    const ssize_t got = ::read(m_master, m_buffer.data(), m_buffer.size());
    if (got > 0) {
        // A writer is counted from its first bytes, not its open: one that opens and writes
        // nothing gets no events.
        if (m_writer == 0) {
            m_writer = m_nextWriter++;
            if (events.opened)
                events.opened(m_writer, m_port);
        }
        if (events.received)
            events.received(m_writer, QByteArrayView(m_buffer.data(), got));
        return true;
    }
    // Nothing to read just now, since the terminal is non-blocking, or an interrupted read: keep
    // serving.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    // EIO: the last writer has closed the port; what it wrote has all been read.
    if (got < 0 && errno != EIO) {
        const int error = errno;
        m_failure =
            ListenProblem{error, QStringLiteral("reading %1 failed: %2").arg(m_port, errnoText(error))};
        return false;
    }
    // End of data or EIO ends the writer, and the terminal leaves poll until the next opening.
    writerGone(events);
    m_hungUp = true;
    return true;
}

void PtyListener::takeOpenings()
{
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(m_watch, events, sizeof events);
        if (got <= 0)
            return;
        // Each record is the event header followed by event->len bytes of name; the outer loop
        // reads until the watch is empty.
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            // Any opening of the port, by any program, puts the terminal back into poll.
            if (event->mask & IN_OPEN)
                m_hungUp = false;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

bool PtyListener::serveOnce(const ListenEvents &events, int timeoutMs, const StopSignal *stop)
{
    // False means stop serving: closed, failed or asked to stop. serve loops until then.
    if (m_master < 0 || m_failure || (stop && stop->requested()))
        return false;
    int wait = timeoutMs;
    if (m_hungUp && m_watch < 0)
        wait = timeoutMs < 0 ? UnwatchedLookMs : std::min(timeoutMs, UnwatchedLookMs);
    pollfd fds[] = {
        {stop ? stop->fd() : -1, POLLIN, 0}, {m_hungUp ? -1 : m_master, POLLIN, 0}, {m_watch, POLLIN, 0}};
    if (::poll(fds, 3, wait) < 0) {
        const int error = errno;
        if (error != EINTR) {
            m_failure = ListenProblem{
                error, QStringLiteral("waiting for %1 failed: %2").arg(m_port, errnoText(error))};
            return false;
        }
        return !(stop && stop->requested());
    }
    if (stop && stop->requested())
        return false;
    // Any event on the terminal, a hang-up or error too, leads to a read, which tells data from a
    // writer gone.
    if (fds[1].revents != 0 && !readTerminal(events))
        return false;
    if (fds[2].revents & POLLIN)
        takeOpenings();
    else if (m_hungUp && m_watch < 0)
        m_hungUp = false; // look again
    return true;
}

std::optional<ListenProblem> PtyListener::serve(const ListenEvents &events, const StopSignal &stop)
{
    while (serveOnce(events, -1, &stop))
        ;
    // Reports closed for a writer still there, then gives the failure, or nothing when stopped.
    close(events);
    return m_failure;
}

void PtyListener::close(const ListenEvents &events)
{
    writerGone(events);
    if (!m_link.isEmpty()) {
        const QByteArray path = QFile::encodeName(m_link);
        // Only a link that still leads here: another program may have taken the path since.
        if (linkTarget(path) == m_port)
            ::unlink(path.constData());
        m_link.clear();
    }
    if (m_watch >= 0)
        ::close(m_watch);
    if (m_master >= 0)
        ::close(m_master);
    m_watch = m_master = -1;
    m_port.clear();
    // Left as open leaves it, so a reopened listener starts with the terminal out of poll.
    m_hungUp = true;
}
