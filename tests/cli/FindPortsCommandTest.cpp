// veltool --find-ports run inside the test's process: what it records is the link's business
// (PortDiscoveryTest); here, what it tells the user about it, and its exit status.

#include "EnvironmentGuard.h"
#include "FakeDeviceTree.h"
#include "InsideRun.h"
#include "LoopbackPrinter.h"
#include "PrivateCupsd.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "link/PortList.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Fixture: a program folder with its state file path, and a FakeDeviceTree in which each test
// creates the device nodes the command will find.
class FindPortsCommand : public ::testing::Test {
protected:
    // Runs in the test's own process, with only --find-ports.
    VeltoolRun findPorts() const { return runInside(dir.dir(), {"--find-ports"}); }
    QString stateFile() const { return dir.path("VLTCurr.ini"); }

    TempProgramDir dir;
    FakeDeviceTree tree;
};

TEST_F(FindPortsCommand, TellsEachPortWithItsDeviceAndTheEntriesThatCannotBeUsed)
{
    Pty line;
    // ttyS0 is a link to a live pseudo-terminal and appears as COM1. ttyS1 is a device given port
    // type 0, and the expected listing has no port for it.
    tree.link("/dev/ttyS0", line.path());
    tree.device("/dev/ttyS1");
    tree.portType("ttyS1", 0);
    tree.device("/dev/usb/lp3");
    // lpt1.prn is an ordinary file, so the LPT1 entry is listed as not a device.
    dir.write("lpt1.prn", {});
    // LPT2's relative path climbs out of the program folder, so it is listed as unusable. LPT3
    // names an existing device node and is kept as the user's own entry.
    dir.write("VLTCurr.ini", "[Current]\nPort=FILE\n"
                             "[Ports]\nPort1=COM2\nPort2=FILE\nPort3=LPT1\nEnumerated=1\n"
                             "[Port Devices]\nLPT1=lpt1.prn\nLPT2=../../etc/passwd\nLPT3=/dev/usb/lp3\n");
    // Not the machine's own print system: none answers here.
    const EnvironmentGuard noPrintSystem("CUPS_SERVER", QFile::encodeName(dir.path("no-print-system.sock")));

    // Unusable entries and the silent print system are reported on standard output. Status stays
    // 0, and standard error stays empty.
    const VeltoolRun result = findPorts();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.outText(),
              "Ports recorded in " + stateFile() +
                  ":\n"
                  "  COM1  /dev/ttyS0\n"
                  "  LPT3  /dev/usb/lp3  (your own entry in \"Port Devices\")\n"
                  "  FILE  (output to a file)\n"
                  "Entries of \"Port Devices\" that cannot be used:\n"
                  "  LPT1  " +
                  dir.path("lpt1.prn") +
                  "  (not a device; to write a file choose FILE)\n"
                  "  LPT2  " +
                  dir.path("../../etc/passwd") +
                  "  (a relative path that leaves the program folder)\n"
                  "To name another device for a port, edit the section \"Port Devices\" of that file.\n"
                  "No print system answered, so no print queues are offered.\n");
    EXPECT_TRUE(result.err.isEmpty()) << result.errText().toStdString();
}

TEST_F(FindPortsCommand, OffersThePrintQueuesButAddsNone)
{
    // One loopback printer accepts every job for all three queues of a private print server. The
    // queues differ in their other fields, yet each is offered.
    LoopbackPrinter printer(LoopbackPrinter::Behaviour::TakesEverything);
    PrivateCupsd cupsd({{"labels", printer.socketUri(), false, true, {}},
                        {"paused", printer.socketUri(), true, true, "Paper out"},
                        {"closed", printer.socketUri(), false, false, "Kept for repair"}});
    // NET1 is a user's entry that already names the labels queue.
    dir.write("VLTCurr.ini", "[Ports]\nPort1=NET1\nEnumerated=1\n[Port Devices]\nNET1=cups:labels\n");

    const VeltoolRun result = findPorts();
    EXPECT_EQ(result.status, 0);
    const QString out = result.outText();
    EXPECT_TRUE(out.contains("  NET1  cups:labels  (your own entry in \"Port Devices\")\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Print queues (not added;")) << out.toStdString();
    for (const char *queue : {"labels", "paused", "closed"})
        EXPECT_TRUE(out.contains(QStringLiteral("\n  %1  cups:%1\n").arg(QLatin1String(queue))))
            << out.toStdString();
    // The state file's port list still holds only NET1: the queues are offered, not added.
    EXPECT_EQ(listPorts(ProfileFile(stateFile())).ports, QStringList{"NET1"});
    EXPECT_TRUE(result.err.isEmpty()) << result.errText().toStdString();
}

TEST_F(FindPortsCommand, AFileThatCannotBeWrittenIsToldAndLeftAsItWas)
{
    const QByteArray before("[Ports]\nPort1=FILE\nEnumerated=1\n");
    dir.write("VLTCurr.ini", before);
    // A read-only state file: the command must give status 1, print nothing on standard output,
    // and leave the file's bytes as they were.
    ASSERT_EQ(::chmod(QFile::encodeName(stateFile()).constData(), 0444), 0);

    const VeltoolRun result = findPorts();
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.errText().startsWith("veltool: Unable to write to " + stateFile()))
        << result.errText().toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.outText().toStdString();
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

} // namespace
