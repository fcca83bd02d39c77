/*
 * Resolves a printer's host into addresses for a TCP stream connection, or into getaddrinfo's
 * error code. lookUpHost first tries the text as a numeric address, then answers names under
 * invalid and localhost itself. Any other name goes to getaddrinfo on a detached thread. That
 * thread and the caller share a PendingLookup through a shared_ptr, and the caller waits on its
 * condition variable only up to the limit.
 */
#include "link/NameLookup.h"

#include <QByteArray>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <system_error>
#include <thread>

namespace {

std::vector<SocketAddress> addressesOf(const addrinfo *list)
{
    std::vector<SocketAddress> addresses;
    for (const addrinfo *at = list; at; at = at->ai_next) {
        // An address longer than the storage could not be copied whole, so it is skipped rather
        // than cut short.
        if (at->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        std::memcpy(&address.address, at->ai_addr, at->ai_addrlen);
        address.length = at->ai_addrlen;
        addresses.push_back(address);
    }
    return addresses;
}

addrinfo streamHints(int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // The service is always a port number, so AI_NUMERICSERV keeps the services database out of
    // the look-up.
    hints.ai_flags = flags | AI_NUMERICSERV;
    return hints;
}

LookupResult resolve(const QByteArray &host, const QByteArray &service, int flags)
{
    const addrinfo hints = streamHints(flags);
    addrinfo *list = nullptr;
    LookupResult result;
    result.error = ::getaddrinfo(host.constData(), service.constData(), &hints, &list);
    if (result.error == 0) {
        result.addresses = addressesOf(list);
        ::freeaddrinfo(list);
    }
    return result;
}

LookupResult loopback(quint16 port)
{
    LookupResult result;
    SocketAddress v6;
    // IPv6 loopback comes first, then IPv4, both on the given port in network byte order.
    auto *six = reinterpret_cast<sockaddr_in6 *>(&v6.address);
    six->sin6_family = AF_INET6;
    six->sin6_port = htons(port);
    six->sin6_addr = in6addr_loopback;
    v6.length = sizeof(sockaddr_in6);
    SocketAddress v4;
    auto *four = reinterpret_cast<sockaddr_in *>(&v4.address);
    four->sin_family = AF_INET;
    four->sin_port = htons(port);
    four->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4.length = sizeof(sockaddr_in);
    result.addresses = {v6, v4};
    return result;
}

bool isUnder(const QString &host, QLatin1String domain)
{
    QString name = host.toLower();
    // A trailing dot is dropped so that "Printer.LOCALHOST." matches like "printer.localhost"; the
    // leading dot below keeps "mylocalhost" from counting as under "localhost".
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name == domain || name.endsWith(QLatin1Char('.') + domain);
}

// What the caller and the resolver's thread share; the last of them to let go frees it.
struct PendingLookup {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    LookupResult result;
};

} // namespace

LookupResult lookUpHost(const QString &host, quint16 port, std::chrono::milliseconds limit)
{
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);

    LookupResult numeric = resolve(name, service, AI_NUMERICHOST);
    // Any answer but EAI_NONAME, whether success or another error, settles a numeric address.
    // EAI_NONAME only means the text is no number and must be looked up as a name.
    if (numeric.error != EAI_NONAME)
        return numeric;
    if (isUnder(host, QLatin1String("invalid"))) {
        LookupResult unknown;
        unknown.error = EAI_NONAME;
        return unknown;
    }
    if (isUnder(host, QLatin1String("localhost")))
        return loopback(port);

    auto pending = std::make_shared<PendingLookup>();
    try {
        // The lambda captures the shared state and both strings by value, so the thread may
        // outlive this call.
        std::thread([pending, name, service] {
            LookupResult result = resolve(name, service, AI_ADDRCONFIG);
            const std::lock_guard<std::mutex> hold(pending->lock);
            pending->result = std::move(result);
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to wait on within the limit: the look-up is made here, as long as it takes,
        // rather than failed for a reason that is no fault of the name.
        return resolve(name, service, AI_ADDRCONFIG);
    }
    std::unique_lock<std::mutex> hold(pending->lock);
    // The predicate covers spurious wake-ups and a result that arrived before the wait began. On
    // time-out the thread keeps running, and its result is dropped with the shared state.
    if (!pending->done.wait_for(hold, limit, [&] { return pending->finished; })) {
        LookupResult late;
        late.error = EAI_AGAIN;
        late.timedOut = true;
        return late;
    }
    return std::move(pending->result);
}
