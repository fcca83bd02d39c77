#pragma once
// Two processes changing one file at once, ordered by pipes and by watching the file's folder,
// never by waiting a while: a writer that stays in the middle of its change until the test lets it
// finish, another writer run meanwhile, and a watch that sees the other writer reach for the file.

#include "storage/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A body run in a child process; it ends with 0 when the body returned and 1 when it threw. The
// child keeps standard input, output and error and the descriptors named, and no other: a device
// the test has open would otherwise count as held by another program.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void()> &body, std::initializer_list<int> keep = {})
    {
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("no child process");
        if (m_pid == 0) {
            for (int fd = 3; fd < 1024; ++fd)
                if (std::find(keep.begin(), keep.end(), fd) == keep.end())
                    ::close(fd);
            int status = 0;
            try {
                body();
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
    }
    ~ChildProcess() { wait(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // The exit status, or -1 when it did not end normally.
    int wait()
    {
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// Sees a process reach for a file in a folder: open a file of one of the names (such as a lock
// file), or rename a file onto one of them (a new copy put in place).
class FolderWatch {
public:
    explicit FolderWatch(const QString &folder) : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd < 0 ||
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch the folder");
    }
    ~FolderWatch() { ::close(m_fd); }
    int descriptor() const { return m_fd; }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // True once it happened; false when nothing did within a minute, a guard against a test that
    // would otherwise hang.
    bool waitForTouch(const QStringList &names) const
    {
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 60'000) <= 0)
                return false;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && names.contains(QFile::decodeName(event->name)))
                    return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

// Another process that changes the file with ProfileFile::change and stays in the middle of the
// change, holding the file's lock, having read the file and made its change, until finish().
class SlowWriter {
public:
    SlowWriter(const QString &path, const std::function<void(ProfileFile &)> &change)
    {
        int inside[2], go[2];
        if (::pipe(inside) != 0 || ::pipe(go) != 0)
            throw std::runtime_error("no pipe");
        m_child = std::make_unique<ChildProcess>(
            [&] {
                ProfileFile::change(path, [&](ProfileFile &file) {
                    change(file);
                    (void)!::write(inside[1], "i", 1);
                    char go_on;
                    (void)!::read(go[0], &go_on, 1); // until the test says so
                });
            },
            std::initializer_list<int>{inside[1], go[0]});
        ::close(inside[1]);
        // Its reading end stays open here, so that a second go finds a pipe, not a broken one.
        m_goReadEnd = go[0];
        m_go = go[1];
        char in = 0;
        const bool entered = ::read(inside[0], &in, 1) == 1;
        ::close(inside[0]);
        if (!entered)
            throw std::runtime_error("the slow writer never got into its change");
    }
    ~SlowWriter()
    {
        finish();
        ::close(m_goReadEnd);
    }
    SlowWriter(const SlowWriter &) = delete;
    SlowWriter &operator=(const SlowWriter &) = delete;

    // Lets the change end (the file saved, the lock let go); true when it ended well.
    bool finish()
    {
        // A byte, not the end of the pipe: other children of the test hold its end open too.
        if (m_go >= 0) {
            (void)!::write(m_go, "g", 1);
            ::close(m_go);
        }
        m_go = -1;
        m_finisher.reset();
        return m_child->wait() == 0;
    }

    // Lets the change end as soon as the watch sees another writer reach for one of the names,
    // from a process of its own, so that the test itself may be that other writer.
    void finishOnceReached(const FolderWatch &watch, const QStringList &names)
    {
        m_finisher = std::make_unique<ChildProcess>(
            [&] {
                if (watch.waitForTouch(names))
                    (void)!::write(m_go, "g", 1);
            },
            std::initializer_list<int>{watch.descriptor(), m_go});
    }

private:
    std::unique_ptr<ChildProcess> m_child;
    std::unique_ptr<ChildProcess> m_finisher;
    int m_go = -1;
    int m_goReadEnd = -1;
};
