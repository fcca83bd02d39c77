#pragma once
// The network port of a played printer: a TCP listener on the loopback address unless another one
// is named, serving several connections at once up to a bound, each one's bytes handed on as they
// arrive. Connections beyond the bound wait to be accepted until one ends, as with a printer that
// takes one job after another. Serving runs until a stop is requested.

#include "link/ListenEvents.h"
#include "link/StopSignal.h"

#include <QStringList>
#include <optional>
#include <vector>

class TcpListener {
public:
    static constexpr int DefaultMaxConnections = 8;

    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    // Listens on every address of host (empty: 127.0.0.1, the loopback address; a printer is
    // offered to the network only where the caller names such an address) at port (0: one the
    // system picks, the same on every address). At most maxConnections (at least 1) are served at
    // once.
    std::optional<ListenProblem> listen(const QString &host, quint16 port,
                                        int maxConnections = DefaultMaxConnections);
    // The addresses listened on, as "127.0.0.1:9100" or "[::1]:9100", and the port.
    QStringList addresses() const;
    quint16 port() const { return m_port; }

    // Serves until stop is requested; then ends every connection (telling each one closed) and
    // stops listening. A problem only when waiting for the sockets failed.
    std::optional<ListenProblem> serve(const ListenEvents &events, const StopSignal &stop);
    // One round: waits at most timeoutMs (-1: without limit) for a connection, bytes or the end of
    // one, or for stop, and handles what came. Returns false once stop is requested.
    bool serveOnce(const ListenEvents &events, int timeoutMs, const StopSignal *stop = nullptr);
    int connections() const { return int(m_connections.size()); }
    // Ends every connection, telling each one closed, and stops listening.
    void close(const ListenEvents &events);

private:
    struct Connection {
        int fd;
        int writer;
    };
    void accept(int listening, const ListenEvents &events);
    bool readFrom(const Connection &connection, const ListenEvents &events);

    std::vector<int> m_listening;
    QStringList m_addresses;
    quint16 m_port = 0;
    int m_maxConnections = DefaultMaxConnections;
    std::vector<Connection> m_connections;
    int m_nextWriter = 1;
    std::optional<ListenProblem> m_failure; // waiting failed for good
    std::vector<char> m_buffer;
};
