// Where the results go, as the real program meets it: a pipe closed early or a full disk never stops
// a send half-way nor loses its record, and the exit status says the report was lost; the
// printer's control bytes never reach a terminal unasked, nor do those of an argument.

#include "InsideRun.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "Veltool.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Fixture: a fresh program folder holding one settings file, first.CFG, which names the Industrial
// type, and a runner bound to that folder. Each test sends these settings and checks the outcome.
class ConsoleOutput : public ::testing::Test {
protected:
    ConsoleOutput() { dir.write("first.CFG", "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n"); }

    TempProgramDir dir;
    Veltool veltool{dir.dir()};
};

TEST_F(ConsoleOutput, AClosedPipeStopsNoSendAndLosesNoRecord)
{
    // A pipe whose read end is closed before the run, so each write the program makes to ends[1]
    // fails.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]); // as `| head -1` once it has its line
    // Three file ports, so the failed report at the first one must not stop the sends to the
    // second and third.
    const VeltoolRun result =
        veltool.runWithOutputOn(ends[1], {"apply", "--settings", "first.CFG", "--jobs", "1", "--port",
                                          "file:a.PRN", "--port", "file:b.PRN", "--port", "file:c.PRN"});
    ::close(ends[1]);

    // Status 5 here means the sends went through but their results did not reach standard output.
    // Compare status 2 below, where the output failed and nothing was sent.
    EXPECT_EQ(result.status, 5) << "every printer took them, the report was lost: "
                                << result.errText().toStdString();
    for (const char *file : {"a.PRN", "b.PRN", "c.PRN"})
        EXPECT_TRUE(dir.read(file).startsWith("%%XCCS")) << file;
    // The state file names the type that was sent, even though the report was lost.
    EXPECT_EQ(ProfileFile(dir.path("VLTCurr.ini")).readString("Current", "Printer Type", QString()),
              "Veltrane VT-4 Industrial")
        << "the send was recorded";
    EXPECT_TRUE(result.errText().contains("could not all be written to standard output"))
        << result.errText().toStdString();
}

TEST_F(ConsoleOutput, AFullDiskForTheResultsIsAFailure)
{
    // /dev/full accepts the open but fails each write with ENOSPC. That failure is where "No space
    // left on device" comes from.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const VeltoolRun preview = veltool.runWithOutputOn(full, {"preview", "--settings", "first.CFG", "--raw"});
    // preview sends nothing, so losing its output is status 2. An apply whose output is lost gets
    // 5.
    EXPECT_EQ(preview.status, 2) << "nothing was sent, and nothing was shown";
    EXPECT_TRUE(preview.errText().contains("No space left on device")) << preview.errText().toStdString();

    const VeltoolRun apply =
        veltool.runWithOutputOn(full, {"apply", "--settings", "first.CFG", "--port", "file:out.PRN"});
    ::close(full);
    EXPECT_EQ(apply.status, 5);
    EXPECT_TRUE(dir.read("out.PRN").startsWith("%%XCCS"));
}

TEST_F(ConsoleOutput, RawBytesGoToATerminalOnlyWhenForced)
{
    // A pseudo-terminal lets the program's standard output be a real terminal. O_NOCTTY keeps it
    // from becoming this process's controlling terminal.
    Pty terminal;
    const int fd = ::open(QFile::encodeName(terminal.path()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const VeltoolRun refused = veltool.runWithOutputOn(fd, {"preview", "--settings", "first.CFG", "--raw"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.errText().contains("--raw would write the printer's control bytes to the terminal"))
        << refused.errText().toStdString();
    // The refusal left no bytes at all on the terminal.
    EXPECT_TRUE(terminal.drain().isEmpty());

    const VeltoolRun forced =
        veltool.runWithOutputOn(fd, {"preview", "--settings", "first.CFG", "--raw", "--force"});
    ::close(fd);
    EXPECT_EQ(forced.status, 0) << forced.errText().toStdString();
    // Waits for six bytes, the length of the "%%XCCS" prefix checked here.
    EXPECT_TRUE(terminal.receive(6).startsWith("%%XCCS"));
}

TEST_F(ConsoleOutput, ControlBytesOfAnArgumentAreShownEscaped)
{
    // The type argument carries escape and bell bytes that a terminal would act on if they were
    // echoed as they are.
    const VeltoolRun result = runInside(dir.dir(), {"show", "--type", "\x1B]0;owned\x07\x1B[2J"});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.err.contains('\x1B')) << "the terminal is not driven by what was typed";
    EXPECT_FALSE(result.err.contains('\x07'));
    // The message quotes the argument with each control byte written as \x and two lowercase hex
    // digits.
    EXPECT_TRUE(result.errText().contains(R"(unknown printer type "\x1b]0;owned\x07\x1b[2J")"))
        << result.errText().toStdString();
}

} // namespace
