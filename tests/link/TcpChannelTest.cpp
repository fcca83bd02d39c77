#include "link/TcpChannel.h"
#include "CaseName.h"
#include "ChannelRun.h"
#include "LoopbackPrinter.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"
#include "link/Devices.h"
#include "link/PortSession.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A text of the table with "%1" standing for a listener's port; a text without it stays as it is.
QString withPort(const char *text, quint16 port)
{
    return QString::fromUtf8(text).replace(QLatin1String("%1"), QString::number(port));
}

class NetworkPort : public ::testing::Test {
protected:
    // "Port Devices" gives the port its device; "%1" in the entry is the listener's port.
    void mapPort(const QString &name, const QString &device) const
    {
        dir.write("VLTCurr.ini", "[Port Devices]\n" + name.toUtf8() + '=' + device.toUtf8() + '\n');
    }

    TempProgramDir dir;
};

// ---------------------------------------------------------------------------------------------
// The bytes arrive

struct ReachCase {
    const char *name;
    LoopbackPrinter::Family family;
    const char *port;  // the name the program uses
    const char *entry; // its entry in "Port Devices" ("%1": the listener's port); nullptr: none
    LoopbackPrinter::Behaviour behaviour = LoopbackPrinter::Behaviour::TakesEverything;
};

const ReachCase kReachCases[] = {
    {"IPv4 address", LoopbackPrinter::Family::IPv4, "NET1", "tcp://127.0.0.1:%1"},
    {"IPv6 address in brackets", LoopbackPrinter::Family::IPv6, "NET1", "tcp://[::1]:%1"},
    {"host name", LoopbackPrinter::Family::IPv4, "Line 3 printer", "tcp://localhost:%1"},
    {"host name reached over IPv6", LoopbackPrinter::Family::IPv6, "NET2", "TCP://localhost:%1"},
    {"serial port name mapped to the network", LoopbackPrinter::Family::IPv4, "COM1", "tcp://127.0.0.1:%1"},
    {"address given as the port's name", LoopbackPrinter::Family::IPv4, "tcp://127.0.0.1:%1", nullptr},
    {"printer that closes its side before it reads", LoopbackPrinter::Family::IPv4, "NET1",
     "tcp://127.0.0.1:%1", LoopbackPrinter::Behaviour::HalfClosesThenTakesEverything},
};

class ReachesThePrinter : public NetworkPort, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachesThePrinter, EveryByteOfEveryWriteInOneConnection)
{
    const ReachCase &c = GetParam();
    LoopbackPrinter printer(c.behaviour, c.family);
    const QString port = withPort(c.port, printer.port());
    if (c.entry)
        mapPort(port, withPort(c.entry, printer.port()));

    TcpChannel channel(PortDeviceMap::load());
    const QList<QByteArray> writes = {"%%XCCS00", everyByte(), QByteArray(), "\x1B#w\x1B#!!"};
    const PortResult result = sendThrough(channel, port, writes);

    ASSERT_TRUE(result) << result.failure().text.toStdString();
    EXPECT_EQ(result.job(), 0);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_FALSE(channel.IsComPort());
    const auto job = printer.firstJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(*job, writes.join());
    EXPECT_EQ(printer.jobs().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ReachesThePrinter, ::testing::ValuesIn(kReachCases), ByCaseName());

TEST_F(NetworkPort, AnActionThatEndsWithoutClosingBreaksTheConnectionOff)
{
    LoopbackPrinter printer(LoopbackPrinter::Behaviour::TakesEverything);
    mapPort("NET1", printer.device());
    {
        PortSession session(std::make_unique<TcpChannel>(PortDeviceMap::load()));
        ASSERT_TRUE(session->OpenPort("NET1"));
        ASSERT_TRUE(session->SendString("%%XCCS00"));
    }
    const auto job = printer.firstJob();
    ASSERT_TRUE(job);
    // A reset, not the end of the data: the printer is not told that this was all.
    EXPECT_EQ(printer.completedJobs(), 0);
}

TEST_F(NetworkPort, ClosedChannelRefusesEveryCallWithoutAWord)
{
    TcpChannel channel(PortDeviceMap::load());
    StderrCapture err;
    EXPECT_FALSE(channel.ConfigurePort());
    EXPECT_FALSE(channel.SendString("x"));
    EXPECT_FALSE(channel.ClosePort());
    EXPECT_TRUE(err.text().isEmpty()) << err.text().toStdString();
}

// ---------------------------------------------------------------------------------------------
// Failures, each with its reason and within its limit

enum class Setup { Nothing, Listener, ClosedPort };

struct FailureCase {
    const char *name;
    Setup setup;
    LoopbackPrinter::Behaviour behaviour;
    const char *entry;           // "%1": the port of the listener or of the closed port
    qsizetype bytes;             // how much is sent
    std::vector<PortStep> steps; // where it may fail (a reset races with the connection and the writes)
    std::vector<int> errors;     // the system's error it may give; 0 for a write not taken in time
    int lookupError;
    DeviceRefusal refusal;
    const char *says;   // in the failure's text
    milliseconds limit; // the longest the whole send may wait
};

const FailureCase kFailureCases[] = {
    {"connection refused",
     Setup::ClosedPort,
     {},
     "tcp://127.0.0.1:%1",
     8,
     {PortStep::Open},
     {ECONNREFUSED},
     0,
     DeviceRefusal::None,
     "takes no print data on port",
     NetworkConnectLimit},
    {"backlog full never answers",
     Setup::Listener,
     LoopbackPrinter::Behaviour::NeverAccepts,
     "tcp://127.0.0.1:%1",
     8,
     {PortStep::Open},
     {ETIMEDOUT},
     0,
     DeviceRefusal::None,
     "no answer within 5 seconds",
     NetworkConnectLimit},
    {"name unknown",
     Setup::Nothing,
     {},
     "tcp://label-printer.invalid:9100",
     8,
     {PortStep::Open},
     {0},
     EAI_NONAME,
     DeviceRefusal::None,
     "No computer of that name is known",
     NetworkLookupLimit},
    {"no printer address",
     Setup::Nothing,
     {},
     "tcp://[::1:9100",
     8,
     {PortStep::Open},
     {0},
     0,
     DeviceRefusal::NotAnAddress,
     "that is no printer address",
     milliseconds(0)},
    {"printer that never reads",
     Setup::Listener,
     LoopbackPrinter::Behaviour::NeverReads,
     "tcp://127.0.0.1:%1",
     64 << 20,
     {PortStep::Write},
     {0},
     0,
     DeviceRefusal::None,
     "The printer stopped taking data",
     writeLimit(PortTimeouts, 64 << 20) + NetworkCloseLimit},
    // Every write fits in this computer's buffers, but the printer takes only the first few
    // kilobytes: the close finds the rest unacknowledged.
    {"printer that holds what it was sent",
     Setup::Listener,
     LoopbackPrinter::Behaviour::NeverReads,
     "tcp://127.0.0.1:%1",
     12 << 10,
     {PortStep::Write},
     {0},
     0,
     DeviceRefusal::None,
     "The printer stopped taking data",
     writeLimit(PortTimeouts, 12 << 10) + NetworkCloseLimit},
    // Its closed side is no proof that it has the data: it has read none of it.
    {"printer that closes its side and never reads",
     Setup::Listener,
     LoopbackPrinter::Behaviour::HalfClosesAndNeverReads,
     "tcp://127.0.0.1:%1",
     12 << 10,
     {PortStep::Write},
     {0},
     0,
     DeviceRefusal::None,
     "The printer stopped taking data",
     writeLimit(PortTimeouts, 12 << 10) + NetworkCloseLimit},
    {"printer that resets",
     Setup::Listener,
     LoopbackPrinter::Behaviour::Resets,
     "tcp://127.0.0.1:%1",
     8,
     {PortStep::Open, PortStep::Write, PortStep::Close},
     {ECONNRESET, EPIPE},
     0,
     DeviceRefusal::None,
     "broke the connection off",
     writeLimit(PortTimeouts, 8) + NetworkCloseLimit},
};

class FailingPrinter : public NetworkPort, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingPrinter, SaysWhyWithinItsLimit)
{
    const FailureCase &c = GetParam();
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<ClosedPort> closed;
    quint16 port = 0;
    if (c.setup == Setup::Listener) {
        printer = std::make_unique<LoopbackPrinter>(c.behaviour);
        port = printer->port();
    } else if (c.setup == Setup::ClosedPort) {
        closed = std::make_unique<ClosedPort>();
        port = closed->port();
    }
    mapPort("NET1", withPort(c.entry, port));

    StderrCapture err;
    TcpChannel channel(PortDeviceMap::load());
    const auto started = Clock::now();
    const PortResult result = sendThrough(channel, "NET1", {QByteArray(c.bytes, 'x')});
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.channel, PortFailure::Channel::Network);
    EXPECT_EQ(failure.port, "NET1");
    EXPECT_EQ(failure.device, withPort(c.entry, port));
    EXPECT_NE(std::find(c.steps.begin(), c.steps.end(), failure.step), c.steps.end()) << int(failure.step);
    EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), failure.error), c.errors.end()) << failure.error;
    EXPECT_EQ(failure.lookupError, c.lookupError);
    EXPECT_EQ(failure.refusal, c.refusal);
    EXPECT_TRUE(failure.text.contains(QLatin1String(c.says))) << failure.text.toStdString();
    if (failure.step == PortStep::Write && failure.error == 0) {
        EXPECT_EQ(failure.length, c.bytes);
        EXPECT_LT(failure.written, c.bytes);
    }
    EXPECT_FALSE(channel.isOpen());
    // The result says it all; the link tells no one itself.
    EXPECT_TRUE(err.text().isEmpty()) << err.text().toStdString();
    // The limit is the channel's own; the margin is for a machine busy with other work.
    EXPECT_LT(took, c.limit + std::chrono::seconds(5)) << took.count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Printers, FailingPrinter, ::testing::ValuesIn(kFailureCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// What a failure counts: the bytes of the whole job that the printer acknowledged

TEST_F(NetworkPort, AShortWriteCountsTheWholeJobAndOnlyWhatThePrinterAcknowledged)
{
    LoopbackPrinter printer(LoopbackPrinter::Behaviour::NeverReads);
    mapPort("NET1", printer.device());
    const QByteArray first("%%XCCS00");
    const QByteArray label(64 << 20, 'x');
    TcpChannel channel(PortDeviceMap::load());
    const PortResult result = sendThrough(channel, "NET1", {first, label});

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.step, PortStep::Write);
    EXPECT_EQ(failure.length, first.size() + label.size()) << "the job's length, not the last write's";
    EXPECT_GE(failure.written, first.size()) << "the first write was taken whole";
    EXPECT_LT(failure.written, first.size() + label.size());
    EXPECT_TRUE(failure.text.contains(
        QString("only %1 of %2 bytes went out").arg(failure.written).arg(failure.length)))
        << failure.text.toStdString();
}

TEST_F(NetworkPort, APrinterThatClosedBeforeTheDataCameGotNoneOfIt)
{
    LoopbackPrinter printer(LoopbackPrinter::Behaviour::ClosesAtOnce);
    mapPort("NET1", printer.device());
    TcpChannel channel(PortDeviceMap::load());
    ASSERT_TRUE(channel.OpenPort("NET1"));
    // The printer has closed the connection before the first byte is written.
    ASSERT_TRUE(printer.firstJob());
    const QByteArray string(77, 'x');
    PortResult result = channel.SendString(string);
    result.also(channel.ClosePort());

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.written, 0) << failure.text.toStdString();
    EXPECT_EQ(failure.length, string.size());
    EXPECT_FALSE(channel.isOpen());
}

} // namespace
