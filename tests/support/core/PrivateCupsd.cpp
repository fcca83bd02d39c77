/*
 * Runs a cupsd daemon confined to a temporary folder for one test. The constructor checks the
 * folder and calls start, which writes cupsd.conf, cups-files.conf and printers.conf, forks and
 * execs the daemon with its output sent to a file, and probes the Unix socket until something
 * connects; only then does an EnvironmentGuard set CUPS_SERVER. stop resets that guard, then ends
 * the daemon with SIGTERM, falling back to SIGKILL. m_pid above zero means a daemon is running;
 * pause, resume and stop do nothing to a process otherwise.
 */
#include "PrivateCupsd.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the daemon may take to start and to stop.
constexpr auto StartLimit = std::chrono::seconds(30);
constexpr auto StopLimit = std::chrono::seconds(10);
// How often a wait looks again.
constexpr int LookAgainMs = 20;

const char *const Daemon = "/usr/sbin/cupsd";

// A failed open or a short write throws, so a configuration file that did not get all its text
// never reaches the daemon unnoticed.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Whether something answers on the socket.
bool answers(const QString &socketPath)
{
    // Close-on-exec keeps this probe descriptor out of any program a child execs in the meantime.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // sun_path needs room for the terminating zero, which the zeroed address already holds; on
    // Linux's 108-byte sun_path, at most 107 path bytes fit.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        ::close(fd);
        throw std::runtime_error("socket path too long: " + path.toStdString());
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // The connect fails until the daemon listens, so a false result only means "not yet" to the
    // wait loop in start.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// This becomes SystemGroup below; a real group id with no group entry falls back to "root".
QByteArray groupName()
{
    if (const group *own = ::getgrgid(::getgid()))
        return own->gr_name;
    return "root";
}

} // namespace

PrivateCupsd::PrivateCupsd(const std::vector<Queue> &queues)
    : m_dir(QDir::tempPath() + "/veltrane-cupsd-XXXXXX")
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the print system");
    start(queues);
}

// Members are destroyed after this body, so CUPS_SERVER is restored and the daemon ended before
// m_dir removes the folder.
PrivateCupsd::~PrivateCupsd()
{
    stop();
}

QString PrivateCupsd::socketPath() const
{
    return m_dir.filePath("cups.sock");
}

void PrivateCupsd::pause()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

void PrivateCupsd::resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

// Files that do not exist yet are skipped, so the result is empty before the daemon has written
// anything.
QByteArray PrivateCupsd::log() const
{
    QByteArray text;
    for (const char *name : {"error_log", "output"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        if (file.open(QIODevice::ReadOnly))
            text += QByteArray("--- ") + name + " ---\n" + file.readAll();
    }
    return text;
}

void PrivateCupsd::start(const std::vector<Queue> &queues)
{
    const QByteArray dir = QFile::encodeName(m_dir.path());
    // These are the folders that RequestRoot, TempDir, CacheDir and StateDir name in
    // cups-files.conf.
    for (const char *sub : {"spool", "spool/tmp", "cache", "state"})
        if (!QDir().mkpath(m_dir.filePath(QLatin1String(sub))))
            throw std::runtime_error("cannot make the print system's folders");

    // The only Listen line is the socket in the folder; Allow all at "/" with no authentication
    // lets the test's requests through.
    writeFile(m_dir.filePath("cupsd.conf"), "LogLevel debug\n"
                                            "Listen " +
                                                QFile::encodeName(socketPath()) +
                                                "\n"
                                                "Browsing No\n"
                                                "WebInterface No\n"
                                                "DefaultAuthType None\n"
                                                "<Location />\n"
                                                "  Order allow,deny\n"
                                                "  Allow all\n"
                                                "</Location>\n");
    // Every path the daemon writes lies under the temporary folder, and FileDevice No keeps it
    // from accepting file device URIs.
    writeFile(m_dir.filePath("cups-files.conf"), "ServerRoot " + dir +
                                                     "\n"
                                                     "RequestRoot " +
                                                     dir +
                                                     "/spool\n"
                                                     "TempDir " +
                                                     dir +
                                                     "/spool/tmp\n"
                                                     "CacheDir " +
                                                     dir +
                                                     "/cache\n"
                                                     "StateDir " +
                                                     dir +
                                                     "/state\n"
                                                     "ErrorLog " +
                                                     dir +
                                                     "/error_log\n"
                                                     "AccessLog " +
                                                     dir +
                                                     "/access_log\n"
                                                     "PageLog " +
                                                     dir +
                                                     "/page_log\n"
                                                     "Printcap " +
                                                     dir +
                                                     "/printcap\n"
                                                     "FileDevice No\n"
                                                     "SystemGroup " +
                                                     groupName() + "\n");
    // One Printer block per queue; with no queues printers.conf is written empty.
    QByteArray printers;
    for (const Queue &queue : queues) {
        printers += "<Printer " + queue.name.toUtf8() +
                    ">\n"
                    "DeviceURI " +
                    queue.deviceUri.toUtf8() +
                    "\n"
                    "State " +
                    (queue.stopped ? "Stopped" : "Idle") +
                    "\n"
                    "Accepting " +
                    (queue.accepting ? "Yes" : "No") +
                    "\n"
                    "Shared No\n";
        if (!queue.stateMessage.isEmpty())
            printers += "StateMessage " + queue.stateMessage.toUtf8() + "\n";
        printers += "</Printer>\n";
    }
    writeFile(m_dir.filePath("printers.conf"), printers);

    // The paths are encoded before the fork, so the child only calls open, dup2, execl and _exit.
    const QByteArray cupsdConf = QFile::encodeName(m_dir.filePath("cupsd.conf"));
    const QByteArray filesConf = QFile::encodeName(m_dir.filePath("cups-files.conf"));
    const QByteArray output = QFile::encodeName(m_dir.filePath("output"));
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start the print system");
    // -f keeps the daemon in the foreground, so m_pid stays its pid for waitpid and kill; exit
    // code 127 marks a failed exec, which the parent sees as an early end.
    if (m_pid == 0) {
        // If output cannot be opened, the daemon keeps the test's own standard output and error.
        const int out = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execl(Daemon, Daemon, "-f", "-c", cupsdConf.constData(), "-s", filesConf.constData(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }

    // Each round probes the socket, then checks whether the child ended, then sleeps 20 ms, for at
    // most 30 seconds.
    const auto deadline = Clock::now() + StartLimit;
    for (;;) {
        if (answers(socketPath())) {
            m_server = std::make_unique<EnvironmentGuard>("CUPS_SERVER", QFile::encodeName(socketPath()));
            return;
        }
        int status = 0;
        // WNOHANG returns 0 while the child runs; getting m_pid back means it exited and was
        // reaped, so m_pid is cleared and stop sends no signal to that pid.
        const bool ended = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
        if (ended)
            m_pid = -1;
        if (ended || Clock::now() >= deadline) {
            stop();
            throw std::runtime_error(std::string(ended ? "the print system ended at once"
                                                       : "the print system did not start in time") +
                                     "; its log:\n" + log().toStdString());
        }
        ::poll(nullptr, 0, LookAgainMs);
    }
}

void PrivateCupsd::stop()
{
    // Reset first, so CUPS_SERVER is restored even when no daemon runs.
    m_server.reset();
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // A daemon a test left stopped takes the signal only once it goes on.
    ::kill(m_pid, SIGCONT);
    // Polls every 20 ms for up to 10 seconds; SIGKILL ends even a stopped process, so the blocking
    // waitpid after it returns.
    const auto deadline = Clock::now() + StopLimit;
    for (;;) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            break;
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        ::poll(nullptr, 0, LookAgainMs);
    }
    m_pid = -1;
}
