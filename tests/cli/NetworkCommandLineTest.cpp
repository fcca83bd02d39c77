// The command line sending to printers on the network and to print queues by their address: the
// real veltool in a child process, listeners of the test's own on the loopback address, and a
// print system of the test's own whose raw queue hands its jobs to such a listener.

#include "CaseName.h"
#include "LoopbackPrinter.h"
#include "PrivateCupsd.h"
#include "TempProgramDir.h"
#include "Veltool.h"
#include "WorkedExampleStrings.h"
#include "commands/Sequences.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

class NetworkCommandLine : public ::testing::Test {
protected:
    NetworkCommandLine() { dir.write("first.CFG", "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n"); }

    VeltoolRun run(const QStringList &arguments) const { return veltool.run(arguments); }

    TempProgramDir dir;
    Veltool veltool{dir.dir()};
};

TEST_F(NetworkCommandLine, TheMainStringAndTheTestLabelArriveByteExactByAddressAndThroughAQueue)
{
    dir.write("VLTText.ini", "[Labels]\nTest Print Text=Line 3 \xE2\x82\xAC\n");
    const QByteArray label = testLabelWrites("Line 3 \xE2\x82\xAC").join();
    const struct {
        const char *what;
        QStringList arguments;
        QByteArray bytes;
    } jobs[] = {{"main string", {"apply", "--settings", "first.CFG", "--no-record"}, examples::FirstMain},
                {"test label", {"print", "label"}, label}};
    for (const auto &job : jobs) {
        LoopbackPrinter network(LoopbackPrinter::Behaviour::TakesEverything);
        LoopbackPrinter queued(LoopbackPrinter::Behaviour::TakesEverything);
        PrivateCupsd printSystem({{"line3", queued.socketUri(), false, true, {}}});
        const VeltoolRun result =
            run(job.arguments + QStringList{"--port", network.device(), "--port", "cups:line3"});
        ASSERT_EQ(result.status, 0) << job.what << result.outText().toStdString()
                                    << result.errText().toStdString();
        EXPECT_EQ(network.firstJob().value_or("none"), job.bytes) << job.what;
        EXPECT_EQ(queued.firstJob().value_or("none"), job.bytes)
            << job.what << printSystem.log().toStdString();
        EXPECT_TRUE(result.outText().contains(QRegularExpression(
            QString("^cups:line3: sent %1 bytes as job [1-9][0-9]*$").arg(job.bytes.size()),
            QRegularExpression::MultilineOption)))
            << "the queue's job number is told: " << result.outText().toStdString();
    }
}

TEST_F(NetworkCommandLine,
       APrinterThatBreaksOffAndAStoppedQueueFailWithTheirReasonsWhileTheOthersTakeTheBytes)
{
    LoopbackPrinter networkPrinter(LoopbackPrinter::Behaviour::TakesEverything);
    LoopbackPrinter resetting(LoopbackPrinter::Behaviour::Resets);
    LoopbackPrinter queuePrinter(LoopbackPrinter::Behaviour::TakesEverything);
    PrivateCupsd cupsd({{"labels", queuePrinter.socketUri(), false, true, {}},
                        {"paused", queuePrinter.socketUri(), true, true, "Paper out"}});
    const VeltoolRun result =
        run({"apply", "--settings", "first.CFG", "--no-record", "--port", networkPrinter.device(), "--port",
             resetting.device(), "--port", "cups:labels", "--port", "cups:paused", "--jobs", "2"});
    EXPECT_EQ(result.status, 3) << "a printer on the network or a queue that fails is a port that failed\n"
                                << result.outText().toStdString();
    EXPECT_EQ(networkPrinter.firstJob().value_or("none"), examples::FirstMain);
    EXPECT_EQ(queuePrinter.firstJob().value_or("none"), examples::FirstMain) << cupsd.log().toStdString();
    const QStringList lines = result.outText().split('\n', Qt::SkipEmptyParts);
    const QString sent = QString(": sent %1 bytes").arg(examples::FirstMain.size());
    EXPECT_EQ(lines.filter(sent).size(), 2) << result.outText().toStdString();
    const QStringList reset = lines.filter(resetting.device() + ": failed");
    ASSERT_EQ(reset.size(), 1) << result.outText().toStdString();
    const QStringList stopped = lines.filter("cups:paused: failed after 0 bytes");
    ASSERT_EQ(stopped.size(), 1) << result.outText().toStdString();
    EXPECT_TRUE(stopped[0].contains("the queue paused is stopped")) << stopped[0].toStdString();
}

// ---------------------------------------------------------------------------------------------
// A run within the system's limits: fewer threads or files than asked for still reach every printer

struct LimitCase {
    const char *name;
    std::vector<std::pair<int, rlim_t>> limits; // set in the child before it becomes veltool
};

const LimitCase kLimitCases[] = {
    // Each thread's stack takes a quarter of a gigabyte of the address space the process may have,
    // so only a few threads can start.
    {"threads that cannot start", {{RLIMIT_STACK, rlim_t(256) << 20}, {RLIMIT_AS, rlim_t(1) << 30}}},
    // Far fewer open files than printers at once.
    {"few open files", {{RLIMIT_NOFILE, 16}}},
};

class WithinLimits : public NetworkCommandLine, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(WithinLimits, EveryPrinterGetsTheSettingsAndTheRunEndsWithItsRecord)
{
    const LimitCase &c = GetParam();
    std::vector<std::unique_ptr<LoopbackPrinter>> printers;
    QStringList arguments{"apply", "--settings", "first.CFG", "--jobs", "64"};
    for (int i = 0; i < 24; ++i) {
        printers.push_back(std::make_unique<LoopbackPrinter>(LoopbackPrinter::Behaviour::TakesEverything));
        arguments << "--port" << printers.back()->device();
    }
    const auto limits = c.limits;
    const VeltoolRun result = veltool.run(arguments, {}, [limits] {
        for (const auto &[resource, value] : limits) {
            const rlimit lowered{value, value};
            ::setrlimit(resource, &lowered);
        }
    });
    ASSERT_EQ(result.status, 0) << result.outText().toStdString() << result.errText().toStdString();
    for (const auto &printer : printers)
        EXPECT_EQ(printer->firstJob().value_or("none"), examples::FirstMain)
            << printer->device().toStdString();
    const QStringList lines = result.outText().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(QString(": sent %1 bytes").arg(examples::FirstMain.size())).size(), 24)
        << result.outText().toStdString();
    EXPECT_EQ(lines.filter("Recorded as applied").size(), 1) << result.outText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Limits, WithinLimits, ::testing::ValuesIn(kLimitCases), ByCaseName());

} // namespace
