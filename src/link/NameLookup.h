#pragma once
// Turns a printer's host name or address into socket addresses, within a time limit.

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <sys/socket.h>
#include <vector>

struct SocketAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
};

struct LookupResult {
    std::vector<SocketAddress> addresses; // in the resolver's order of preference
    int error = 0;                        // getaddrinfo's EAI_ code when there are none
    bool timedOut = false;                // the resolver gave no answer within the limit
};

// A numeric address is taken as it is, at once. Names under "invalid" never resolve and
// "localhost" is the loopback addresses, both without asking anyone, as the special-use names'
// rules say. Any other name goes to the system's resolver, which can wait on a name server for
// much longer than a user waits: it runs beside the caller, which stops waiting at the limit and
// leaves it to finish and clean up on its own.
LookupResult lookUpHost(const QString &host, quint16 port, std::chrono::milliseconds limit);
