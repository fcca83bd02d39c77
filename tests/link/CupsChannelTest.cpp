/*
 * Drives CupsChannel end to end against a print daemon started for the test, whose queues hand
 * jobs to a loopback printer, with port names mapped to queues through a program directory's
 * VLTCurr.ini. Each test builds a channel from PortDeviceMap::load() and mostly sends through
 * sendThrough, which opens the port, writes the pieces and closes it, returning a PortResult that
 * carries either a job number or a PortFailure. The tests check that a good queue receives the
 * exact bytes and reports a job number. They also check that a refused queue, an unreachable print
 * system or a daemon that hangs at close each fail with a classified failure and explanatory text,
 * and that no job is left behind.
 */
#include "link/CupsChannel.h"
#include "CaseName.h"
#include "ChannelRun.h"
#include "EnvironmentGuard.h"
#include "LoopbackPrinter.h"
#include "PrivateCupsd.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

using testcases::PrintTo;

// A print system of the test's own with a raw queue "labels" that hands its jobs to a printer the
// test plays, and queues that refuse in each way.
class PrintQueue : public ::testing::Test {
protected:
    // Per the refusal cases below, "paused" is reported as stopped and "closed" as not accepting
    // jobs; each of their reason strings must show up in the failure text.
    PrintQueue()
        : printer(LoopbackPrinter::Behaviour::TakesEverything),
          cupsd({{"labels", printer.socketUri(), false, true, {}},
                 {"paused", printer.socketUri(), true, true, "Paper out"},
                 {"closed", printer.socketUri(), false, false, "Kept for repair"}})
    {
        // NET4 names a queue the daemon lacks and NET5 names no queue at all, giving the
        // not-an-address refusal.
        dir.write("VLTCurr.ini", "[Port Devices]\n"
                                 "NET1=cups:labels\n"
                                 "NET2=cups:paused\n"
                                 "NET3=cups:closed\n"
                                 "NET4=cups:nosuchqueue\n"
                                 "NET5=cups:\n");
    }

    TempProgramDir dir;
    // Declared before cupsd on purpose: members are built in declaration order, and cupsd's
    // initializer calls printer.socketUri().
    LoopbackPrinter printer;
    PrivateCupsd cupsd;
};

// Sends every byte value plus an empty write and checks the printer got exactly their
// concatenation as a single job.
TEST_F(PrintQueue, EveryByteArrivesAsOneRawJobWhoseNumberComesBack)
{
    StderrCapture err;
    CupsChannel channel(PortDeviceMap::load());
    // join() with no separator concatenates, so the empty piece adds nothing to the expected job.
    const QList<QByteArray> writes = {"%%XCCS00", everyByte(), QByteArray(), "\x1B#w\x1B#!!"};
    const PortResult result = sendThrough(channel, "NET1", writes);

    ASSERT_TRUE(result) << result.failure().text.toStdString() << "\n" << cupsd.log().toStdString();
    EXPECT_GT(result.job(), 0);
    // sendThrough leaves the channel closed again, and a plain queue is not a COM port.
    EXPECT_FALSE(channel.isOpen());
    EXPECT_FALSE(channel.IsComPort());
    EXPECT_TRUE(err.text().isEmpty()) << "the result carries the job; the link tells no one: "
                                      << err.text().toStdString();
    const auto job = printer.firstJob();
    ASSERT_TRUE(job) << cupsd.log().toStdString();
    EXPECT_EQ(*job, writes.join());
}

// The same channel object can be reopened, and the second job gets a higher number than the first.
TEST_F(PrintQueue, JobsOfOneChannelAfterAnotherGetTheirOwnNumbers)
{
    CupsChannel channel(PortDeviceMap::load());
    const PortResult first = sendThrough(channel, "NET1", {"first"});
    const PortResult second = sendThrough(channel, "NET1", {"second"});
    ASSERT_TRUE(first && second);
    EXPECT_LT(first.job(), second.job());
}

// The says entries are fragments, and each one must occur somewhere in the failure text; the order
// of the fragments is not checked.
struct RefusalCase {
    const char *name;
    const char *port;
    QueueProblem problem;
    DeviceRefusal refusal;
    std::vector<const char *> says;
};

// The first three cases are queue problems found by asking the daemon; NET5 is rejected as a
// device address, so its problem stays None.
const RefusalCase kRefusalCases[] = {
    {"queue that does not exist",
     "NET4",
     QueueProblem::NoQueue,
     DeviceRefusal::None,
     {"NET4 (cups:nosuchqueue) could not be used: the print system has no queue named nosuchqueue.",
      "\"veltool --find-ports\" lists the print system's queues."}},
    {"stopped queue",
     "NET2",
     QueueProblem::Stopped,
     DeviceRefusal::None,
     {"NET2 (cups:paused) could not be used: the queue paused is stopped.",
      "The print system says: Paper out", "cupsenable paused"}},
    {"queue that takes no jobs",
     "NET3",
     QueueProblem::NotAccepting,
     DeviceRefusal::None,
     {"NET3 (cups:closed) could not be used: the queue closed does not accept jobs.",
      "The print system says: Kept for repair", "cupsaccept closed"}},
    {"no queue named",
     "NET5",
     QueueProblem::None,
     DeviceRefusal::NotAnAddress,
     {"NET5 (cups:) was not opened: that is no printer address.", "cups:QUEUE"}},
};

class RefusingQueue : public PrintQueue, public ::testing::WithParamInterface<RefusalCase> {};

// Every refusal happens at the Open step, with job 0 and nothing written to stderr.
TEST_P(RefusingQueue, SaysWhyAndMakesNoJob)
{
    const RefusalCase &c = GetParam();
    StderrCapture err;
    CupsChannel channel(PortDeviceMap::load());
    const PortResult result = sendThrough(channel, QLatin1String(c.port), {"%%XCCS00"});

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.channel, PortFailure::Channel::Queue);
    EXPECT_EQ(failure.step, PortStep::Open);
    EXPECT_EQ(failure.queue, c.problem);
    EXPECT_EQ(failure.refusal, c.refusal);
    for (const char *words : c.says)
        EXPECT_TRUE(failure.text.contains(QLatin1String(words))) << failure.text.toStdString();
    EXPECT_EQ(result.job(), 0);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_TRUE(err.text().isEmpty()) << err.text().toStdString();

    // The print system made no job of it: the next job of a good queue is its first.
    const PortResult next = sendThrough(channel, "NET1", {"next"});
    ASSERT_TRUE(next) << next.failure().text.toStdString();
    // Each test gets a fresh daemon, so job 1 here shows the refused send created no job.
    EXPECT_EQ(next.job(), 1);
}

INSTANTIATE_TEST_SUITE_P(Queues, RefusingQueue, ::testing::ValuesIn(kRefusalCases), ByCaseName());

// CUPS_SERVER points at a socket path that was never created, so connecting fails with ENOENT.
TEST(PrintSystem, ThatDoesNotAnswerIsNamedWithWhatToDo)
{
    TempProgramDir dir;
    dir.write("VLTCurr.ini", "[Port Devices]\nNET1=cups:labels\n");
    const QString socket = dir.path("no-print-system.sock");
    const EnvironmentGuard server("CUPS_SERVER", QFile::encodeName(socket));

    CupsChannel channel(PortDeviceMap::load());
    StderrCapture err;
    const PortResult result = sendThrough(channel, "NET1", {"x"});

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.step, PortStep::Open);
    EXPECT_EQ(failure.error, ENOENT);
    EXPECT_TRUE(failure.text.startsWith("NET1 (cups:labels) could not be reached: the print system at " +
                                        socket + " does not answer: "))
        << failure.text.toStdString();
    EXPECT_TRUE(failure.text.contains("sudo systemctl start cups")) << failure.text.toStdString();
    EXPECT_FALSE(printQueues());
}

// Opens and writes by hand so the daemon can be paused exactly before ClosePort ends the document.
TEST_F(PrintQueue, AJobThePrintSystemNeverSaysItHoldsIsNoJobSent)
{
    CupsChannel channel(PortDeviceMap::load());
    ASSERT_TRUE(channel.OpenPort("NET1"));
    const QByteArray label(2070, 'x');
    ASSERT_TRUE(channel.SendString(label));
    // The print system hangs before it answers the end of the document.
    cupsd.pause();
    const PortResult result = channel.ClosePort();
    cupsd.resume();

    ASSERT_FALSE(result) << "job " << result.job();
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.step, PortStep::Close);
    EXPECT_EQ(result.job(), 0);
    // The 2070 bytes were accepted by SendString, yet written stays 0 because the daemon never
    // confirmed the job.
    EXPECT_EQ(failure.written, 0) << "a job the print system does not hold gives the printer nothing";
    EXPECT_EQ(failure.length, label.size());
    const QStringList lines = failure.text.split('\n');
    // The failure text must be exactly two lines, and the second carries the systemctl status
    // advice.
    ASSERT_EQ(lines.size(), 2) << failure.text.toStdString();
    EXPECT_TRUE(lines[1].contains("systemctl status cups")) << failure.text.toStdString();
    EXPECT_FALSE(channel.isOpen());
}

TEST(PrintSystem, ThatCannotBeReachedIsNamedWithItsPortAndTheRealCause)
{
    TempProgramDir dir;
    dir.write("VLTCurr.ini", "[Port Devices]\nNET1=cups:labels\n");
    ClosedPort refusing;
    LoopbackPrinter silent(LoopbackPrinter::Behaviour::NeverAccepts);
    const struct {
        const char *what;
        QString server;
        const char *says;
        const char *advice;
    } cases[] = {
        {"refused", "127.0.0.1:" + QString::number(refusing.port()), "Connection refused [ECONNREFUSED].",
         "sudo systemctl start cups"},
        {"name unknown", "printserver.invalid",
         "its name could not be looked up: ", "Check the print system's name in CUPS_SERVER"},
        {"never answers", "127.0.0.1:" + QString::number(silent.port()), "no answer within 5 seconds.",
         "sudo systemctl start cups"},
    };
    for (const auto &c : cases) {
        // A fresh guard and channel per case, so each case sees only its own CUPS_SERVER.
        const EnvironmentGuard server("CUPS_SERVER", c.server.toUtf8());
        CupsChannel channel(PortDeviceMap::load());
        const PortResult result = sendThrough(channel, "NET1", {"x"});
        ASSERT_FALSE(result) << c.what;
        const QString &text = result.failure().text;
        // A server given without a port is shown with IPP's default 631, e.g.
        // "printserver.invalid" becomes "printserver.invalid:631".
        const QString where = c.server.contains(':') ? c.server : c.server + ":631";
        EXPECT_TRUE(text.startsWith("NET1 (cups:labels) could not be reached: the print system at " + where +
                                    " does not answer: "))
            << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.says))) << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.advice))) << c.what << ": " << text.toStdString();
        // The text must give the specific cause above rather than a generic routing error.
        EXPECT_FALSE(text.contains("No route to host")) << c.what;
    }
}

} // namespace
