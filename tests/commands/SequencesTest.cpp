/*
 * Drives the apply, test-print and calibrate sequences against pseudo-terminals and files. A
 * scripted user answers the output window and records every window it was shown, and a channel
 * wrapper logs each port call with its outcome. The fixture writes a port map that sends COM1 and
 * LPT1 to two pseudo-terminals and COM2 to a path that does not exist. recorded() reloads that map
 * for each channel it makes. Each test compares the logged steps, the bytes the terminal or file
 * received, and the ordered list of windows the user saw.
 */
#include "CaseName.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "link/CommPort.h"
#include "link/Devices.h"
#include "storage/Errors.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>

namespace {

using testcases::PrintTo;
using Choice = OutputRequest::Choice;

// Answers the output-port window from a script and records everything the sequence asked.
class ScriptedUser : public SequenceUser {
public:
    // Answers for the port window, taken front first, one per window; once the queue is empty each
    // window gets a default OutputRequest, which a sequence treats as a cancel.
    std::deque<OutputRequest> outputs;
    // One line per call, so a test can compare the whole list to check both which windows appeared
    // and in what order.
    QStringList asked;
    QString problem; // what the problem window was shown with
    int saves = 0;

    int message(int number) override
    {
        // Only the number is recorded and every message is answered with 1; the tests look at
        // which numbers were asked, never at the answer.
        asked << QStringLiteral("message %1").arg(number);
        return 1;
    }
    OutputRequest chooseOutput(bool offerRestart) override
    {
        // Applies offer the restart choice and prints do not, so the logged text tells the two
        // kinds of sequence apart.
        asked << (offerRestart ? QStringLiteral("port window with restart") : QStringLiteral("port window"));
        OutputRequest next = outputs.empty() ? OutputRequest{} : outputs.front();
        if (!outputs.empty())
            outputs.pop_front();
        return next;
    }
    void showCommunicationProblem(const PortFailure &failure) override
    {
        asked << QStringLiteral("problem window");
        // The text is kept so a test can compare it with the failure the sequence gave back.
        problem = failure.text;
    }
    void showFileProblem(const PortFailure &failure) override
    {
        asked << QStringLiteral("error box");
        problem = failure.text;
    }
    // Counted, so a test can check that a successful apply saves exactly once and a failed or
    // cancelled one never does.
    void saveAppliedSettings() override { ++saves; }
};

// A real channel whose calls are written down, so a test can see which steps ran.
class RecordedChannel : public PortChannel {
public:
    // The log is held by reference, so it must outlive the channel; the fixture's steps list does.
    RecordedChannel(std::unique_ptr<PortChannel> real, QStringList &log) : m_real(std::move(real)), m_log(log) {}
    PortResult OpenPort(const QString &name) override { return note("open", m_real->OpenPort(name)); }
    PortResult ConfigurePort() override { return note("configure", m_real->ConfigurePort()); }
    // Queries that do not act on the port pass straight through and are not logged.
    bool IsComPort() const override { return m_real->IsComPort(); }
    PortResult SendString(const QByteArray &text) override { return note("send", m_real->SendString(text)); }
    PortResult ClosePort() override { return note("close", m_real->ClosePort()); }
    bool isOpen() const override { return m_real->isOpen(); }
    void release() noexcept override { m_real->release(); }

private:
    // Logs the step name, adding " failed" when the result is false, and hands the result back
    // unchanged, so the wrapped channel behaves exactly as it would alone.
    PortResult note(const char *step, PortResult result)
    {
        m_log << QLatin1String(step) + (result ? QString() : QStringLiteral(" failed"));
        return result;
    }
    std::unique_ptr<PortChannel> m_real;
    QStringList &m_log;
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM1 and LPT1 are pseudo-terminals, COM2 a device that does not exist.
        dir.write("VLTCurr.ini", QByteArray("[Port Devices]\nCOM1=") + QFile::encodeName(printer.path())
                                     + "\nLPT1=" + QFile::encodeName(parallel.path()) + "\nCOM2=absent\n");
    }
    ChannelFactory recorded()
    {
        // recorded() reloads the port map on each call, so SetUp must have written it first. Each
        // call counts itself, which lets a test prove that a cancelled apply made no channel at
        // all.
        return [this](const OutputRequest &output) {
            ++channelsMade;
            return std::make_unique<RecordedChannel>(outputChannel(output, PortDeviceMap::load()), steps);
        };
    }
    static OutputRequest port(const char *name, bool restart)
    {
        // A port answer with the restart box set as asked.
        OutputRequest out;
        out.choice = Choice::Port;
        out.port = QLatin1String(name);
        out.restart = restart;
        return out;
    }
    OutputRequest file(const char *name) const
    {
        OutputRequest out;
        out.choice = Choice::File;
        // Relative names are resolved inside the temporary program folder.
        out.file = dir.path(QLatin1String(name));
        out.restart = true; // ticked, but a file never restarts a printer
        return out;
    }

    TempProgramDir dir;
    Pty printer;
    Pty parallel;
    ScriptedUser user;
    QStringList steps;
    int channelsMade = 0;
};

// The string every apply here builds; each expected output in the table starts with it.
const QByteArray kString("%%XCCS00\x1B#w");

// One row per way an apply can go out. It gives the mode, the port or file, whether restart is
// ticked and whether the user's baud is the default. It also gives the bytes expected after the
// string and whether message 34 is shown.
struct SentCase {
    const char *name;
    bool advanced;
    const char *port; // null: the file
    bool restart;
    bool userBaudIsDefault;
    const char *tail;  // what follows the string
    bool message34;
};

// Only port rows with restart add a tail, and the advanced COM row with a default baud adds the
// longest one. Files get nothing appended though restart is ticked. Only the no-restart port rows
// show message 34.
const SentCase kSentCases[] = {
    {"main, port, restart", false, "COM1", true, true, "\x1B#!!", false},
    {"main, port, no restart", false, "COM1", false, true, "", true},
    {"main, file", false, nullptr, true, true, "", false},
    {"advanced, COM at 9600 8N1, restart", true, "COM1", true, true, "\x1B#2C\x1B#8B\x1B#!!", false},
    {"advanced, COM at other framing, restart", true, "COM1", true, false, "\x1B#!!", false},
    {"advanced, LPT, restart", true, "LPT1", true, true, "\x1B#!!", false},
    {"advanced, port, no restart", true, "COM1", false, true, "", true},
    {"advanced, file", true, nullptr, true, true, "", false},
};

class WhatIsSent : public Sequences, public ::testing::WithParamInterface<SentCase> {};

// Whatever the row, the string and its tail leave in a single send and close is the last step, so
// a tail is never a second write.
TEST_P(WhatIsSent, OneWriteOfTheStringAndItsTail)
{
    const SentCase &c = GetParam();
    const OutputRequest out = c.port ? port(c.port, c.restart) : file("out.PRN");
    // The third part answers, from the row, whether the user's baud is the default.
    ApplyStrings strings{[] { return kString; }, c.advanced, [&c] { return c.userBaudIsDefault; }};

    EXPECT_TRUE(applyChanges(out, strings, user, recorded()));
    const QByteArray expected = kString + c.tail;
    QByteArray got;
    // Reads from wherever the row sent the bytes: the file, the parallel terminal for LPT1, or the
    // COM1 terminal, asking for the expected length.
    if (!c.port)
        got = dir.read("out.PRN");
    else if (QLatin1String(c.port) == QLatin1String("LPT1"))
        got = parallel.receive(expected.size());
    else
        got = printer.receive(expected.size());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(steps.count("send"), 1) << steps.join(", ").toStdString();
    EXPECT_EQ(steps.last(), "close");
    EXPECT_EQ(user.asked.contains("message 34"), c.message34);
}

INSTANTIATE_TEST_SUITE_P(Table, WhatIsSent, ::testing::ValuesIn(kSentCases), ByCaseName());

TEST_F(Sequences, CancelMakesNoChannelAndSavesNothing)
{
    // A default request is a cancel. The apply ends before any channel exists, after asking only
    // the port window, and saves nothing.
    user.outputs = {OutputRequest{}};
    EXPECT_EQ(runApply({[] { return kString; }}, user, recorded()).outcome, ApplyOutcome::Cancelled);
    EXPECT_EQ(channelsMade, 0);
    EXPECT_EQ(user.asked, QStringList{"port window with restart"});
    EXPECT_EQ(user.saves, 0);
}

TEST_F(Sequences, APortThatDoesNotOpenIsStillClosedThenReported)
{
    // COM2 maps to a missing path, so the open fails. Close still runs and fails too, and the
    // builder never runs. The user sees message 22 and then the problem window.
    user.outputs = {port("COM2", true)};
    bool built = false;
    const ApplyResult result = runApply({[&] {
                                            built = true;
                                            return kString;
                                        }},
                                        user, recorded());
    EXPECT_EQ(result.outcome, ApplyOutcome::Failed);
    EXPECT_EQ(steps, QStringList({"open failed", "close failed"}));
    EXPECT_FALSE(built) << "nothing is built for a port that did not open";
    EXPECT_EQ(user.asked, QStringList({"port window with restart", "message 22", "problem window"}));
    EXPECT_EQ(user.saves, 0);
    // The open's failure, not the close's that followed from it, goes to the window and back.
    ASSERT_FALSE(result.port);
    EXPECT_EQ(result.port.failure().step, PortStep::Open);
    EXPECT_EQ(result.port.failure().port, "COM2");
    EXPECT_EQ(user.problem, result.port.failure().text);
    // The text starts with the port name and the resolved path of its missing device inside the
    // program folder.
    EXPECT_TRUE(user.problem.startsWith("COM2 (" + dir.path("absent") + ") could not be opened"))
        << user.problem.toStdString();
}

// Message 34 says the values take effect at the next restart: never after a send that failed.
TEST_F(Sequences, ASendThatFailsWithoutRestartShowsNoMessage34)
{
    // After stopTaking the terminal accepts no more bytes, so the 64 KiB string cannot all go out.
    // Open and configure succeed, the send fails, and close still runs.
    printer.stopTaking();
    user.outputs = {port("COM1", false)};
    const ApplyResult result = runApply({[] { return QByteArray(64 * 1024, 'x'); }}, user, recorded());
    EXPECT_EQ(result.outcome, ApplyOutcome::Failed);
    EXPECT_EQ(steps, QStringList({"open", "configure", "send failed", "close"}));
    EXPECT_EQ(user.asked, QStringList({"port window with restart", "message 22", "problem window"}));
    EXPECT_EQ(user.saves, 0);
}

TEST_F(Sequences, ASuccessfulApplySavesOnce)
{
    // Two queued answers, COM1 and then a file, serve two applies; each apply saves once, so two
    // saves in all.
    user.outputs = {port("COM1", true), file("out.PRN")};
    EXPECT_EQ(runApply({[] { return kString; }}, user, recorded()).outcome, ApplyOutcome::Applied);
    EXPECT_EQ(runApply({[] { return kString; }}, user, recorded()).outcome, ApplyOutcome::Applied);
    EXPECT_EQ(user.saves, 2);
    EXPECT_FALSE(user.asked.contains("message 22"));
}

TEST_F(Sequences, AValueThatDoesNotConvertClosesThePortAndStopsEverything)
{
    // MMToSysUnits throws ConversionError on "abc" inside the builder. For a port and for a file
    // alike, the exception leaves runApply with the port closed and free and nothing sent.
    for (const OutputRequest &out : {port("COM1", true), file("out.PRN")}) {
        user.outputs = {out};
        steps.clear();
        EXPECT_THROW((void)runApply({[] { return QByteArray(MMToSysUnits(QStringLiteral("abc")).toLatin1()); }}, user,
                              recorded()),
                     ConversionError);
        EXPECT_TRUE(printer.free()) << "the port is closed";
        EXPECT_FALSE(steps.contains("send"));
    }
    // Across both rounds no file was created, nothing was saved, message 22 never appeared, and
    // COM1 received no byte.
    EXPECT_FALSE(dir.exists("out.PRN")) << "no file is created";
    EXPECT_EQ(user.saves, 0);
    EXPECT_FALSE(user.asked.contains("message 22"));
    EXPECT_TRUE(printer.drain().isEmpty());
}

// The link gives back the file's failure; the sequence shows it in the error box, as any file error,
// for the apply and the prints alike, and gives it back.
TEST_F(Sequences, AFileThatCannotBeWrittenEndsInTheErrorBoxWithItsNameAndReason)
{
    // The folder does not exist, so the file cannot be opened; each of the three actions is run
    // against it.
    const OutputRequest out = file("missing/out.PRN");
    // Apply, test label and calibrate are each reduced to their PortResult so one loop can check
    // them alike.
    const std::function<PortResult()> actions[] = {
        [&] { return runApply({[] { return kString; }}, user, recorded()).port; },
        [&] { return runPrintTest(false, "ABC", user, recorded()); },
        [&] { return runCalibrate(user, recorded()); },
    };
    for (const auto &action : actions) {
        user.asked.clear();
        user.outputs = {out};
        const PortResult result = action();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().channel, PortFailure::Channel::File);
        EXPECT_EQ(result.failure().port, out.file);
        // The text names the file and the system's reason in parentheses, and the same text
        // reaches the error box.
        const QString says = "Unable to write to " + out.file + " (No such file or directory)";
        EXPECT_EQ(result.failure().text, says);
        EXPECT_EQ(user.problem, says);
        // The port window, then the error box alone: no message 22, no problem window.
        ASSERT_EQ(user.asked.size(), 2) << user.asked.join(", ").toStdString();
        EXPECT_TRUE(user.asked[0].startsWith("port window"));
        EXPECT_EQ(user.asked[1], "error box");
    }
    EXPECT_EQ(user.saves, 0);
}

TEST_F(Sequences, TheTestLabelIsElevenWritesOf349Bytes)
{
    // A print offers no restart, so only the plain port window is asked and no message follows a
    // success.
    user.outputs = {port("COM1", false)};
    EXPECT_TRUE(runPrintTest(false, "ABC abc 123", user, recorded()));
    EXPECT_EQ(steps.count("send"), 11);
    const QByteArray got = printer.receive(349);
    EXPECT_EQ(got.size(), 349);
    EXPECT_TRUE(got.startsWith("%%XCCS00\x1B" "A0020"));
    EXPECT_TRUE(got.endsWith("\x1B*0S\x1Br0001"));
    // The label text appears five times, each time followed by the byte 0x04, within the 349 bytes
    // of eleven writes.
    EXPECT_EQ(got.count("ABC abc 123\x04"), 5);
    EXPECT_EQ(user.asked, QStringList{"port window"});

    // An empty text leaves five lines of 23 bytes.
    const QList<QByteArray> empty = testLabelWrites({});
    // Writes 3 to 7 are the five text lines.
    for (int i = 3; i <= 7; ++i)
        EXPECT_EQ(empty[i].size(), 23);
}

TEST_F(Sequences, TheInformationPageIsTwoWrites)
{
    user.outputs = {port("COM1", false)};
    // With the information page chosen the text is ignored. Two sends go out, and the bytes read
    // back are both writes joined.
    EXPECT_TRUE(runPrintTest(true, "ignored", user, recorded()));
    EXPECT_EQ(steps, QStringList({"open", "configure", "send", "send", "close"}));
    const QByteArray page("%%XCCS00\x1Bm070\x1Bh100\x1E%%XCST");
    EXPECT_EQ(printer.receive(page.size()), page);
}

TEST_F(Sequences, EveryPrintReportsAPortThatFailsOnceAndRunsEveryStep)
{
    // Each print runs against COM2, which fails to open.
    const std::function<PortResult()> prints[] = {
        [&] { return runPrintTest(false, "ABC abc 123", user, recorded()); },
        [&] { return runPrintTest(true, "ABC abc 123", user, recorded()); },
        [&] { return runCalibrate(user, recorded()); },
    };
    for (const auto &print : prints) {
        user.asked.clear();
        steps.clear();
        user.outputs = {port("COM2", false)};
        const PortResult result = print();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().step, PortStep::Open) << "the first failure comes back";
        // After a failed port, prints show message 22 but no problem window, unlike an apply.
        EXPECT_EQ(user.asked, QStringList({"port window", "message 22"}));
        EXPECT_EQ(steps.first(), "open failed");
        EXPECT_EQ(steps.last(), "close failed");
        // Configure, send and close still run after the failed open, and the result is the open's
        // failure.
        EXPECT_TRUE(steps.contains("configure failed")) << "every step runs whatever the earlier returned";
    }
}

TEST_F(Sequences, PrintsWriteIntoTheFileTheUserNamed)
{
    // The two file answers are used in order: the label goes to label.PRN and calibration to
    // calibrate.PRN.
    user.outputs = {file("label.PRN"), file("calibrate.PRN")};
    EXPECT_TRUE(runPrintTest(false, "XY", user, recorded()));
    EXPECT_TRUE(runCalibrate(user, recorded()));
    QByteArray label;
    for (const QByteArray &w : testLabelWrites("XY"))
        label += w;
    EXPECT_EQ(dir.read("label.PRN"), label);
    // Calibration writes the same 10 bytes to a file that it sends to a port.
    EXPECT_EQ(dir.read("calibrate.PRN"), QByteArray("%%XCCS00\x1Bg"));
    EXPECT_EQ(user.asked, QStringList({"port window", "port window"}));
}

TEST_F(Sequences, CalibrateSendsItsCommandOnce)
{
    user.outputs = {port("COM1", false)};
    EXPECT_TRUE(runCalibrate(user, recorded()));
    EXPECT_EQ(steps, QStringList({"open", "configure", "send", "close"}));
    // A single send; the terminal receives exactly the calibrate command's 10 bytes.
    EXPECT_EQ(printer.receive(10), QByteArray("%%XCCS00\x1Bg"));
    EXPECT_EQ(user.asked, QStringList{"port window"});
}

} // namespace
