// A played printer's network port: listening on the loopback address unless told otherwise,
// several connections at once up to a bound, each one's bytes apart, and a clean end on request,
// from a signal handler too. Only loopback addresses are listened on or reached.

#include "link/TcpListener.h"
#include "ChannelRun.h"
#include "ListenRecorder.h"
#include "LoopbackPrinter.h"
#include "TempProgramDir.h"
#include "link/TcpChannel.h"

#include <gtest/gtest.h>
#include <set>

#include <arpa/inet.h>
#include <csignal>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A sender on the loopback address, connected before it returns.
class Client {
public:
    // The same length out-parameter is filled by loopbackAddress for the family's address size, so
    // connect gets the right size for IPv4 or IPv6. A failed socket short-circuits before connect,
    // and both failures throw the same error.
    explicit Client(quint16 port, LoopbackPrinter::Family family = LoopbackPrinter::Family::IPv4)
        : m_fd(::socket(family == LoopbackPrinter::Family::IPv4 ? AF_INET : AF_INET6,
                        SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        socklen_t length = 0;
        const sockaddr_storage address = loopbackAddress(family, port, length);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), length) != 0)
            throw std::runtime_error("cannot connect to the listener");
    }
    ~Client() { ::close(m_fd); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    void send(const QByteArray &bytes) const
    {
        // A short send counts as a failure. MSG_NOSIGNAL turns a write to a closed peer into an
        // error return instead of SIGPIPE.
        if (::send(m_fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
            throw std::runtime_error("cannot send");
    }
    // Only the writing half is shut, so the listener sees end of stream while this side can still
    // read whether the listener closes.
    void finish() const { ::shutdown(m_fd, SHUT_WR); }
    // Whether the listener ended the connection within ten seconds.
    bool endedByListener() const
    {
        // A timeout after 10000 ms gives false. A recv of 0 (orderly close) or below 0 (error)
        // counts as ended. A byte that actually arrives counts as not ended.
        pollfd ready{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&ready, 1, 10000) == 1 && ::recv(m_fd, &byte, 1, 0) <= 0;
    }

private:
    // Owned by this object and closed once in the destructor, which is why copying is deleted.
    int m_fd;
};

// An empty name with port 0 has the listener pick a free port on 127.0.0.1. The second half
// repeats this over IPv6 only where ::1 can be bound.
TEST(TcpListener, ListensOnTheLoopbackAddressUnlessAnotherIsNamed)
{
    TcpListener listener;
    ASSERT_EQ(listener.listen(QString(), 0), std::nullopt);
    ASSERT_NE(listener.port(), 0);
    EXPECT_EQ(listener.addresses(), QStringList{QStringLiteral("127.0.0.1:%1").arg(listener.port())});

    TcpListener six;
    // Only EADDRNOTAVAIL skips the test. Any other failure falls through to the address check,
    // which then fails.
    if (const auto problem = six.listen("::1", 0); problem && problem->error == EADDRNOTAVAIL)
        GTEST_SKIP() << "no IPv6 loopback here";
    EXPECT_EQ(six.addresses(), QStringList{QStringLiteral("[::1]:%1").arg(six.port())});
    ListenRecorder recorder;
    const ListenEvents events = recorder.events();
    Client client(six.port(), LoopbackPrinter::Family::IPv6);
    client.send("six");
    client.finish();
    // Serving runs in this thread through serveUntil, and the writer counts as closed only once
    // the end of stream from finish is read.
    ASSERT_TRUE(serveUntil(six, events, [&] { return recorder.closedCount() == 1; }));
    EXPECT_EQ(recorder.writers().at(1).bytes, "six");
    // IPv6 peers are written with the address in brackets, in the same form as addresses().
    EXPECT_TRUE(recorder.writers().at(1).peer.startsWith("[::1]:"));
}

// After the refused port, the same listener object is reused for the bad name, so a failed listen
// must leave it reusable and with no addresses.
TEST(TcpListener, APortInUseOrANameThatIsNoAddressIsTold)
{
    TcpListener first;
    ASSERT_EQ(first.listen("127.0.0.1", 0), std::nullopt);
    TcpListener second;
    const auto taken = second.listen("127.0.0.1", first.port());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->error, EADDRINUSE);
    EXPECT_TRUE(taken->text.startsWith(QStringLiteral("cannot listen on 127.0.0.1:%1: ").arg(first.port())))
        << taken->text.toStdString();
    EXPECT_TRUE(second.addresses().isEmpty());

    // 300 exceeds an octet's 255, so this name parses as no address and gets a different message
    // from a port in use.
    const auto bad = second.listen("300.1.2.3", 0);
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->text.startsWith("300.1.2.3 is no address to listen on: ")) << bad->text.toStdString();
}

// Each connection is a writer of its own, however the pieces interleave.
TEST(TcpListener, SeveralConnectionsAtOnceEachApart)
{
    TcpListener listener;
    ASSERT_EQ(listener.listen(QString(), 0), std::nullopt);
    ListenRecorder recorder;
    const ListenEvents events = recorder.events();
    // All three connect before any serving, and waiting for connections() == 3 makes sure each is
    // taken before bytes are sent.
    Client a(listener.port()), b(listener.port()), c(listener.port());
    ASSERT_TRUE(serveUntil(listener, events, [&] { return listener.connections() == 3; }));
    // The strings for a and c are split across two sends with b's in between. Each writer must
    // still hold its own concatenation, for example "%%XCC" + "S00\x1B#w" for c.
    a.send("%%XCCS00\x1B#8");
    b.send(everyByte());
    c.send("%%XCC");
    a.send("B\x1B#w");
    c.send("S00\x1B#w");
    for (const Client *client : {&a, &b, &c})
        client->finish();
    ASSERT_TRUE(serveUntil(listener, events, [&] { return recorder.closedCount() == 3; }));
    EXPECT_EQ(listener.connections(), 0);
    const auto writers = recorder.writers();
    ASSERT_EQ(writers.size(), 3u);
    // A multiset is used because which id each client gets depends on accept order.
    std::multiset<QByteArray> got;
    for (const auto &[id, writer] : writers) {
        got.insert(writer.bytes);
        EXPECT_TRUE(writer.peer.startsWith("127.0.0.1:")) << writer.peer.toStdString();
    }
    EXPECT_EQ(got, (std::multiset<QByteArray>{"%%XCCS00\x1B#8B\x1B#w", everyByte(), "%%XCCS00\x1B#w"}));
    // After the clients' end of stream, the listener also closes its side of every connection.
    for (const Client *client : {&a, &b, &c})
        EXPECT_TRUE(client->endedByListener());
}

// Beyond the bound a connection waits to be taken, and loses nothing, until one ends.
TEST(TcpListener, ConnectionsBeyondTheBoundWaitTheirTurn)
{
    TcpListener listener;
    // The third argument bounds open connections to 2.
    ASSERT_EQ(listener.listen(QString(), 0, 2), std::nullopt);
    ListenRecorder recorder;
    const ListenEvents events = recorder.events();
    auto first = std::make_unique<Client>(listener.port());
    Client second(listener.port());
    Client third(listener.port());
    first->send("one");
    second.send("two");
    third.send("three");
    third.finish();
    // 6 is 3 bytes of "one" plus 3 of "two". The third client's 5 bytes are not counted, because
    // its connection is not taken yet.
    ASSERT_TRUE(serveUntil(listener, events, [&] { return recorder.byteCount() == 6; }));
    for (int i = 0; i < 3; ++i)
        listener.serveOnce(events, 0);
    EXPECT_EQ(recorder.order().size(), 2u);
    EXPECT_EQ(listener.connections(), 2);

    // Destroying the first client closes its socket, which frees a slot. 11 is then 3 + 3 + 5, and
    // the 2 closed are the first client and the finished third.
    first.reset();
    ASSERT_TRUE(serveUntil(listener, events,
                           [&] { return recorder.byteCount() == 11 && recorder.closedCount() == 2; }));
    EXPECT_EQ(recorder.order().size(), 3u);
    EXPECT_EQ(recorder.writers().at(recorder.order().back()).bytes, "three");
}

// What the program's own network channel sends arrives whole, and the channel sees the printer
// take it all.
TEST(TcpListener, TakesAnApplyFromTheProgramsNetworkChannel)
{
    // The directory is in place before PortDeviceMap::load builds the channel.
    TempProgramDir dir;
    TcpListener listener;
    ASSERT_EQ(listener.listen(QString(), 0), std::nullopt);
    ListenRecorder recorder;
    StopSignal stop;
    // serve runs on its own thread until the stop signal, while this thread sends through the
    // channel.
    auto served = std::async(std::launch::async, [&] { return listener.serve(recorder.events(), stop); });

    TcpChannel channel(PortDeviceMap::load());
    const QByteArray apply = QByteArray("%%XCCS00\x1B#8B\x1B#w\x1B#!!") + everyByte();
    EXPECT_TRUE(sendThrough(channel, QStringLiteral("tcp://127.0.0.1:%1").arg(listener.port()), {apply}));
    // Stop is requested only after sendThrough has returned, so every byte has already been taken.
    stop.request();
    ASSERT_EQ(served.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(served.get(), std::nullopt);
    ASSERT_EQ(recorder.writers().size(), 1u);
    EXPECT_EQ(recorder.writers().at(1).bytes, apply);
    EXPECT_TRUE(recorder.writers().at(1).closed);
    // Once serve has returned, the listener reports no addresses.
    EXPECT_TRUE(listener.addresses().isEmpty());
}

// A signal handler gets only the signal number, so the stop signal is reached through this
// pointer, which is set before the handler is installed.
StopSignal *signalledStop = nullptr;
void stopOnSignal(int)
{
    signalledStop->request();
}

// A signal handler stops the listener, and a connection still open is told closed.
TEST(TcpListener, StopsOnASignal)
{
    TcpListener listener;
    ASSERT_EQ(listener.listen(QString(), 0), std::nullopt);
    ListenRecorder recorder;
    StopSignal stop;
    signalledStop = &stop;
    // Only sa_handler is set. The mask is empty and the flags are zero, so SA_RESTART is not set.
    // The previous action is kept in before.
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);

    Client client(listener.port());
    client.send("open");
    // The serving thread reports its id so the signal goes to that thread with pthread_kill rather
    // than to the process.
    std::promise<pthread_t> thread;
    auto served = std::async(std::launch::async, [&] {
        thread.set_value(::pthread_self());
        return listener.serve(recorder.events(), stop);
    });
    const pthread_t server = thread.get_future().get();
    // Waiting for the 4 bytes of "open" makes sure serve is running and holds the connection
    // before the signal is sent.
    ASSERT_TRUE(recorder.waitForBytes(4));
    ::pthread_kill(server, SIGUSR1);
    // The old handler is restored before any ASSERT can return early and leave the handler
    // pointing at this test's stack StopSignal.
    const bool ended = served.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::sigaction(SIGUSR1, &before, nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(served.get(), std::nullopt);
    EXPECT_TRUE(stop.requested());
    EXPECT_TRUE(recorder.writers().at(1).closed);
    EXPECT_TRUE(client.endedByListener());
}

} // namespace
