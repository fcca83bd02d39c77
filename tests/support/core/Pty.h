#pragma once
// A pseudo-terminal standing in for a serial port: its slave is the port, its master plays the
// printer.

#include <QByteArray>
#include <QString>

#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

class Pty {
public:
    Pty()
    {
        char name[PATH_MAX] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_path = QString::fromLocal8Bit(name);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty()
    {
        ::close(m_master);
        ::close(m_slave);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    const QString &path() const { return m_path; }

    // Whether no program holds the line now: another opener could take it for itself.
    bool free() const
    {
        const int fd = ::open(m_path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        const bool lockable = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        return lockable;
    }

    termios attributes() const
    {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return t;
    }
    void setAttributes(const termios &t) const { ::tcsetattr(m_slave, TCSANOW, &t); }

    // The printer stops taking bytes, as one that holds the line would: the port's output is
    // suspended, and a write finds no room.
    void stopTaking() const { ::tcflow(m_slave, TCOOFF); }

    // What the printer received, waiting for the bytes to cross the terminal but no longer than
    // needed for `expected` of them.
    QByteArray receive(qsizetype expected) const
    {
        QByteArray got;
        char buffer[4096];
        while (got.size() < expected) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

    // Lets go of the port's side, so that a program in another process finds the port free (the
    // device layer counts any other process holding it as busy). What that program writes stays
    // readable here after it closes the port.
    void releaseLine()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

    // Everything received so far, without waiting.
    QByteArray drain() const
    {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                return got;
            got.append(buffer, n);
        }
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
