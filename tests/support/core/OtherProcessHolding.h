#pragma once
// A terminal program in another process that has a device open, without any lock, until the test
// lets go.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <stdexcept>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class OtherProcessHolding {
public:
    explicit OtherProcessHolding(const QString &path)
    {
        int opened[2], release[2];
        if (::pipe(opened) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("no pipe");
        const QByteArray native = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(opened[0]);
            ::close(release[1]); // so the read below ends when the test closes its end
            const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const char ok = fd >= 0 ? '1' : '0';
            (void)!::write(opened[1], &ok, 1);
            char done;
            (void)!::read(release[0], &done, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(opened[1]);
        ::close(release[0]);
        m_release = release[1];
        char ok = '0';
        (void)!::read(opened[0], &ok, 1);
        ::close(opened[0]);
        if (ok != '1')
            throw std::runtime_error("the other process could not open the device");
    }
    ~OtherProcessHolding() { end(); }
    OtherProcessHolding(const OtherProcessHolding &) = delete;
    OtherProcessHolding &operator=(const OtherProcessHolding &) = delete;

    pid_t pid() const { return m_pid; }

    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};
