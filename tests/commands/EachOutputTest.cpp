// One sequence for several printers at once: each output its own channel, the same bytes to each,
// a failure kept to its own output, each outcome told whole as it ends, and a bound on how many run
// together.

#include "commands/EachOutput.h"
#include "LoopbackPrinter.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "commands/CommandStrings.h"
#include "link/FileChannel.h"
#include "storage/Errors.h"
#include "storage/Messages.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using Choice = OutputRequest::Choice;

const QByteArray kString("%%XCCS00\x1B#8B\x1B#w");

OutputRequest port(const char *name, bool restart = true)
{
    OutputRequest out;
    out.choice = Choice::Port;
    out.port = QLatin1String(name);
    out.restart = restart;
    return out;
}

OutputRequest file(const QString &path)
{
    OutputRequest out;
    out.choice = Choice::File;
    out.file = path;
    out.restart = true;
    return out;
}

OutputSequence applying(const QByteArray &string)
{
    return [string](SequenceUser &user, const ChannelFactory &channels) {
        return runApply({[string] { return string; }}, user, channels).port;
    };
}

class EachOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("VLTCurr.ini", "[Port Devices]\nCOM1=" + QFile::encodeName(first.path()) +
                                     "\nCOM2=absent\nCOM3=" + QFile::encodeName(second.path()) + "\n");
    }
    TempProgramDir dir;
    Pty first;
    Pty second;
};

TEST_F(EachOutput, EveryOutputGetsTheSameBytesAndAFailureStaysWithItsOwn)
{
    const std::vector<OutputRequest> outputs{port("COM1"), port("COM2"), port("COM3", false),
                                             file(dir.path("out.PRN"))};
    QStringList told;
    const std::vector<OutputRun> runs =
        runForEachOutput(outputs, applying(kString), outputChannels(PortDeviceMap::load()), 16,
                         [&](std::size_t i, const OutputRun &run) {
                             EXPECT_EQ(run.output.port, outputs[i].port);
                             EXPECT_EQ(run.output.file, outputs[i].file);
                             told << (run.output.port + run.output.file);
                         });

    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(told.size(), 4) << "each run told once";
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_TRUE(told.contains(outputs[i].port + outputs[i].file));

    EXPECT_TRUE(runs[0].result.ok());
    EXPECT_TRUE(runs[0].applied);
    EXPECT_EQ(runs[0].bytesSent, kString.size() + 4);
    EXPECT_EQ(first.receive(kString.size() + 4), kString + RestartCommand);
    EXPECT_TRUE(runs[0].messages.isEmpty());

    ASSERT_FALSE(runs[1].result.ok());
    EXPECT_TRUE(runs[1].result.failure().text.contains("COM2")) << runs[1].result.failure().text.toStdString();
    EXPECT_FALSE(runs[1].applied);
    EXPECT_EQ(runs[1].bytesSent, 0);
    EXPECT_EQ(runs[1].messages, QList<int>{msg::SendFailed});

    EXPECT_TRUE(runs[2].result.ok());
    EXPECT_EQ(second.receive(kString.size()), kString);
    EXPECT_EQ(runs[2].messages, QList<int>{msg::TakesEffectAtRestart}) << "sent without restart";

    EXPECT_TRUE(runs[3].result.ok());
    EXPECT_EQ(dir.read("out.PRN"), kString) << "a file never carries the restart";
    EXPECT_EQ(runs[3].bytesSent, kString.size());
}

TEST_F(EachOutput, AnOutputThatFailsOrThrowsKeepsItsWordsAndTheOthersGoOn)
{
    // A builder that stops with a conversion error for one printer: that run alone fails, with the
    // error's words.
    const OutputSequence throwsForCom3 = [](SequenceUser &user, const ChannelFactory &channels) {
        if (user.chooseOutput(true).port == QLatin1String("COM3"))
            throw ConversionError(QStringLiteral("'abc' is not a valid number"));
        return runApply({[] { return kString; }}, user, channels).port;
    };
    const std::vector<OutputRequest> outputs{file(dir.path("missing/out.PRN")), port("COM1"), port("COM3")};
    const std::vector<OutputRun> runs =
        runForEachOutput(outputs, throwsForCom3, outputChannels(PortDeviceMap::load()), 2);
    ASSERT_FALSE(runs[0].result.ok());
    EXPECT_EQ(runs[0].result.failure().channel, PortFailure::Channel::File);
    EXPECT_TRUE(runs[0].result.failure().text.startsWith("Unable to write to " + dir.path("missing/out.PRN")))
        << runs[0].result.failure().text.toStdString();
    EXPECT_FALSE(runs[0].applied);
    EXPECT_TRUE(runs[1].result.ok());
    EXPECT_EQ(first.receive(kString.size() + 4), kString + RestartCommand);
    ASSERT_FALSE(runs[2].result.ok());
    EXPECT_EQ(runs[2].result.failure().channel, PortFailure::Channel::Port);
    EXPECT_EQ(runs[2].result.failure().text, "'abc' is not a valid number");
    EXPECT_EQ(runs[2].bytesSent, 0);
    EXPECT_TRUE(second.drain().isEmpty());
}

TEST_F(EachOutput, ACountIsWhatWentOutEvenWhenTheFailureComesAtTheClose)
{
    // Every write fits in this computer's buffers, so each is taken whole; only the close finds
    // that the printer holds just the first few kilobytes.
    LoopbackPrinter holding(LoopbackPrinter::Behaviour::NeverReads);
    dir.write("VLTCurr.ini", "[Port Devices]\nNET1=" + holding.device().toUtf8() + "\n");
    const QByteArray big(12 << 10, 'x');
    const std::vector<OutputRun> runs =
        runForEachOutput({port("NET1", false)}, applying(big), outputChannels(PortDeviceMap::load()), 1);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_FALSE(runs[0].result.ok());
    const PortFailure &failure = runs[0].result.failure();
    EXPECT_EQ(failure.length, big.size());
    EXPECT_LT(failure.written, big.size());
    EXPECT_EQ(runs[0].bytesSent, failure.written) << failure.text.toStdString();
}

TEST_F(EachOutput, APrintSequenceReportsItsWritesTogether)
{
    const OutputSequence label = [](SequenceUser &user, const ChannelFactory &channels) {
        return runPrintTest(false, "ABC abc 123", user, channels);
    };
    const std::vector<OutputRun> runs = runForEachOutput({port("COM1", false), port("COM3", false)}, label,
                                                         outputChannels(PortDeviceMap::load()), 16);
    for (const OutputRun &run : runs) {
        EXPECT_TRUE(run.result.ok());
        EXPECT_EQ(run.bytesSent, 349);
        EXPECT_FALSE(run.applied) << "a print records nothing";
    }
    EXPECT_EQ(first.receive(349).size(), 349);
    EXPECT_EQ(second.receive(349).size(), 349);
}

// Channels that hold each run at its open until as many are open as the bound allows, or as many
// as are left to run, so that the runs must overlap as far as the bound lets them, and no further.
class Gate {
public:
    Gate(int bound, int runs) : m_bound(bound), m_left(runs) {}

    void enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_open;
        m_most = std::max(m_most, m_open);
        m_changed.notify_all();
        // Every run that is still to end is either open already or on its way, so this wait ends;
        // the guard turns a fault that keeps it from ending into a bound never reached.
        m_changed.wait_for(lock, std::chrono::seconds(30),
                           [this] { return m_open >= std::min(m_bound, m_left); });
    }
    void leave()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        --m_open;
        --m_left;
        m_changed.notify_all();
    }
    int most() const { return m_most; }

private:
    const int m_bound;
    int m_left; // runs that have not ended
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_open = 0;
    int m_most = 0;
};

class GatedChannel : public FileChannel {
public:
    explicit GatedChannel(Gate &gate) : m_gate(gate) {}
    PortResult OpenPort(const QString &path) override
    {
        m_gate.enter();
        m_entered = true;
        return FileChannel::OpenPort(path);
    }
    void release() noexcept override
    {
        FileChannel::release();
        if (m_entered)
            m_gate.leave();
        m_entered = false;
    }

private:
    Gate &m_gate;
    bool m_entered = false;
};

TEST_F(EachOutput, AtMostTheBoundRunTogetherAndEachIsToldAlone)
{
    for (int bound : {1, 3}) {
        SCOPED_TRACE(bound);
        const int runCount = 8; // not a multiple of 3: the last runs are fewer than the bound
        Gate gate(bound, runCount);
        std::vector<OutputRequest> outputs;
        for (int i = 0; i < runCount; ++i)
            outputs.push_back(file(dir.path(QStringLiteral("out%1-%2.PRN").arg(bound).arg(i))));
        std::atomic<int> telling{0};
        int overlapping = 0;
        const std::vector<OutputRun> runs = runForEachOutput(
            outputs, applying(kString), [&](const OutputRequest &) { return std::make_unique<GatedChannel>(gate); },
            bound, [&](std::size_t, const OutputRun &) {
                if (++telling > 1)
                    ++overlapping;
                --telling;
            });
        EXPECT_EQ(gate.most(), bound);
        EXPECT_EQ(overlapping, 0);
        for (const OutputRun &run : runs)
            EXPECT_TRUE(run.result.ok());
    }
}

} // namespace
