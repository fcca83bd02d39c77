#pragma once
// A printer on the network played by the test: a TCP listener on a loopback address (127.0.0.1 or
// ::1) and a port the system picks, served on a thread of its own in one of the ways a printer can
// behave. Nothing but the loopback address is ever listened on or reached.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/socket.h>

class LoopbackPrinter {
public:
    enum class Behaviour {
        TakesEverything, // reads each connection to its end, keeps the bytes, closes
        NeverAccepts,    // a listen backlog already full: a new connection is never answered
        NeverReads,      // accepts, then reads nothing and keeps the connection open
        Resets,          // accepts and breaks each connection off at once (a reset)
        ClosesAtOnce,    // accepts and closes each connection in order, reading nothing: an empty job
        HalfClosesThenTakesEverything, // closes its sending side at once, then reads to the end
        HalfClosesAndNeverReads,       // closes its sending side at once, then reads nothing
    };
    enum class Family { IPv4, IPv6 };

    explicit LoopbackPrinter(Behaviour behaviour, Family family = Family::IPv4);
    ~LoopbackPrinter();
    LoopbackPrinter(const LoopbackPrinter &) = delete;
    LoopbackPrinter &operator=(const LoopbackPrinter &) = delete;

    quint16 port() const { return m_port; }
    // "tcp://127.0.0.1:PORT" or "tcp://[::1]:PORT".
    QString device() const;
    // "socket://127.0.0.1:PORT", the print system's name for it.
    QString socketUri() const;

    // The bytes of the first connection that ended, once one has (within the limit).
    std::optional<QByteArray> firstJob(std::chrono::milliseconds within = std::chrono::seconds(30));
    // Every connection that ended so far, in order.
    std::vector<QByteArray> jobs();
    // Every connection that ended, once at least count have (within the limit); fewer after it.
    std::vector<QByteArray> jobs(std::size_t count,
                                 std::chrono::milliseconds within = std::chrono::seconds(30));
    // How many of them the sender ended in order (the end of its data), not by breaking them off.
    int completedJobs();
    // Connections accepted so far.
    int accepted();

private:
    void serve();
    void takeEverything(int connection);

    Behaviour m_behaviour;
    Family m_family;
    int m_listener = -1;
    int m_stop = -1; // an eventfd that ends the serving thread
    quint16 m_port = 0;
    std::vector<int> m_fillers; // the connections that fill the backlog
    std::vector<int> m_held;    // connections kept open, never read

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_jobs;
    int m_completed = 0;
    int m_accepted = 0;
    std::thread m_thread;
};

// The loopback address of the family at a port, and its length.
sockaddr_storage loopbackAddress(LoopbackPrinter::Family family, quint16 port, socklen_t &length);

// A loopback port that refuses connections: bound, so that nobody else takes it, but not listening.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
