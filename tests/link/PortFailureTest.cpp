/*
 * Checks the failure texts of the port link. TCommPort steps return a PortResult whose PortFailure
 * records port, device, step, errno and a text made of a headline and, mostly, one advice line.
 * The local tests cause real failures in a FakeDeviceTree (denied access, a busy pty, missing or
 * UART-less nodes, a stalled write, a node that is no terminal) and check both the fields and the
 * words. The remote tests build PortFailure values by hand for network printers and print queues
 * and pass them to portFailureText. Texts can be overridden from VLTText.ini in the program
 * folder, and the link writes nothing to stderr.
 */
#include "link/PortFailure.h"
#include "CaseName.h"
#include "FakeDeviceTree.h"
#include "OrdinaryUser.h"
#include "OtherProcessHolding.h"
#include "Pty.h"
#include "ShippedData.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "storage/TextCatalogue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

// Each test gets a fresh program folder and device tree; the port map is read from the folder's
// VLTCurr.ini.
class PortFailureTest : public ::testing::Test {
protected:
    // The words of a result that must be a failure.
    static QString text(const PortResult &result)
    {
        // A success here fails the test and yields an empty string, so failure() is not called on
        // a result that has none.
        EXPECT_FALSE(result) << "no failure";
        return result ? QString() : result.failure().text;
    }

    TempProgramDir dir;
    FakeDeviceTree tree;
};

// A group other than root's, lp and dialout, to own a device.
const group *someOtherGroup()
{
    if (const group *uucp = ::getgrnam("uucp"))
        return uucp;
    ::setgrent();
    const group *found = nullptr;
    while (const group *g = ::getgrent())
        if (g->gr_gid != 0 && std::strcmp(g->gr_name, "lp") != 0 && std::strcmp(g->gr_name, "dialout") != 0) {
            found = g;
            break;
        }
    ::endgrent();
    return found;
}

// One device the ordinary user may not open, with the group the advice should tell them to join.
struct PermissionCase {
    const char *name;
    const char *port;
    const char *device;
    bool deviceHasItsOwnGroup;
    const char *group; // expected in the advice; nullptr: the device's own group
};

// Serial nodes are expected to point to dialout, parallel nodes and USB printers to lp; an rfcomm
// node given its own group should point to that group instead.
const PermissionCase kPermissionCases[] = {
    {"serial port", "COM1", "/dev/ttyS0", false, "dialout"},
    {"parallel port", "LPT1", "/dev/lp0", false, "lp"},
    {"usb printer", "LPT2", "/dev/usb/lp0", false, "lp"},
    {"device with its own group", "COM2", "/dev/rfcomm0", true, nullptr},
};

class NoPermission : public PortFailureTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(NoPermission, NamesTheGroupToJoinAndTheNewLogin)
{
    const PermissionCase &c = GetParam();
    const QString device = tree.device(QLatin1String(c.device));
    const QByteArray onDisk = QFile::encodeName(tree.onDisk(device));
    QString group = QLatin1String(c.group ? c.group : "");
    if (c.deviceHasItsOwnGroup) {
        // Only root may hand a file to a group it is not in.
        const struct group *owner = someOtherGroup();
        // Without root, or with no suitable group, the case cannot be set up and is skipped.
        if (::geteuid() != 0 || !owner)
            GTEST_SKIP() << "needs root and a group besides root, lp and dialout";
        ASSERT_EQ(::chown(onDisk.constData(), 0, owner->gr_gid), 0);
        // 0660 lets the group in but not the ordinary user, who is not a member.
        ASSERT_EQ(::chmod(onDisk.constData(), 0660), 0);
        group = QString::fromLocal8Bit(owner->gr_name);
    } else {
        // Mode 0000 keeps the ordinary user out; the group stays as the tree made it, and the
        // advice is expected to name the usual group for the kind of device.
        ASSERT_EQ(::chmod(onDisk.constData(), 0000), 0);
    }
    // The map names the device directly, so the failure reports that path.
    dir.write("VLTCurr.ini", QByteArray("[Port Devices]\n") + c.port + "=" + c.device + "\n");
    // The ordinary user must reach the map and the tree, only not the device; the program folder is
    // their own copy, which keeps its state beside it.
    for (const QString &folder : {dir.dir(), tree.root(), tree.root() + "/dev", tree.root() + "/dev/usb"})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Run as root, the program folder is given to OrdinaryUser::Nobody, the same id whose name the
    // advice is expected to show below.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(dir.dir()).constData(), OrdinaryUser::Nobody, OrdinaryUser::Nobody),
                  0);
    }

    StderrCapture stderrText;
    PortResult result;
    {
        OrdinaryUser user;
        // The state file must be readable here, so the failure comes from the device and not from
        // the map.
        ASSERT_EQ(::access(QFile::encodeName(dir.path("VLTCurr.ini")).constData(), R_OK), 0);
        // The map is the ordinary user's reading of the file: their own copy's, beside it.
        TCommPort port(PortDeviceMap::load());
        result = port.OpenPort(QLatin1String(c.port));
        // After a failed open, configure, send and close must each fail too; also() folds them
        // into one result, which keeps the open's failure.
        const PortResult later[] = {port.ConfigurePort(), port.SendString("x"), port.ClosePort()};
        for (const PortResult &step : later) {
            EXPECT_FALSE(step);
            result.also(step);
        }
    }
    ASSERT_FALSE(result);

    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.port, QLatin1String(c.port));
    EXPECT_EQ(failure.device, QLatin1String(c.device));
    EXPECT_EQ(failure.step, PortStep::Open) << "the later steps of the sequence keep the open's reason";
    EXPECT_EQ(failure.error, EACCES);

    const QString reason = failure.text;
    const QStringList lines = reason.split('\n');
    // The first line states what failed, the second how to get access.
    ASSERT_EQ(lines.size(), 2) << reason.toStdString();
    EXPECT_EQ(
        lines[0],
        QStringLiteral("%1 (%2) could not be opened: Permission denied [EACCES].").arg(c.port, c.device));
    EXPECT_TRUE(lines[1].contains("the group \"" + group + "\"")) << reason.toStdString();
    EXPECT_TRUE(lines[1].contains("log out and in again")) << reason.toStdString();
    // The advice names the account that tried: nobody's when running as root, else the current
    // user's.
    const passwd *tried = ::getpwuid(::geteuid() == 0 ? OrdinaryUser::Nobody : ::geteuid());
    ASSERT_TRUE(tried);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Your user (%1)").arg(tried->pw_name)))
        << reason.toStdString();

    EXPECT_TRUE(stderrText.text().isEmpty()) << "the link tells no one: " << stderrText.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPermission, ::testing::ValuesIn(kPermissionCases), ByCaseName());

TEST_F(PortFailureTest, BusyPortNamesTheProgramHoldingIt)
{
    // The pty's path is held open by another process, and the tree shows the machine's processes
    // so that the holder can be named.
    Pty line;
    tree.link("/dev/ttyS0", line.path());
    tree.showMachineProcesses();
    OtherProcessHolding terminal(line.path());

    const QStringList lines = text(TCommPort(PortDeviceMap::load()).OpenPort("COM1")).split('\n');
    // Three lines: what failed, what to do, and which program holds the port, ending with that
    // process's id.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "COM1 (/dev/ttyS0) could not be opened: Device or resource busy [EBUSY].");
    EXPECT_EQ(lines[1], "Another program is using this port. Close it and try again.");
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("(process %1).").arg(terminal.pid())))
        << lines[2].toStdString();
}

// A port whose device is missing, with the path the headline should show.
struct GoneCase {
    const char *name;
    const char *port;
    const char *device; // as "Port Devices" names it; nullptr: the standard node
    const char *shown;
    bool serial; // the advice speaks of a serial chip, else of a printer port
};

// Without a map entry COMn falls to /dev/ttyS(n-1) and LPTn to /dev/lp(n-1): COM3 to /dev/ttyS2,
// LPT1 to /dev/lp0. The tree is empty, so every node is missing.
const GoneCase kGoneCases[] = {
    {"serial port", "COM3", nullptr, "/dev/ttyS2", true},
    {"USB serial adapter", "COM1", "/dev/ttyUSB0", "/dev/ttyUSB0", true},
    {"parallel port", "LPT1", nullptr, "/dev/lp0", false},
    {"USB printer", "LPT2", "/dev/usb/lp0", "/dev/usb/lp0", false},
};

class GoneDevice : public PortFailureTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneDevice, SuggestsLookingForThePortsAgainInWordsThatFitThePort)
{
    const GoneCase &c = GetParam();
    // Only adapters need a map entry; standard ports are found by name alone.
    if (c.device)
        dir.write("VLTCurr.ini", QByteArray("[Port Devices]\n") + c.port + "=" + c.device + "\n");
    const QStringList lines = text(TCommPort(PortDeviceMap::load()).OpenPort(QLatin1String(c.port))).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("%1 (%2) could not be opened: No such file or directory [ENOENT].")
                            .arg(QLatin1String(c.port), QLatin1String(c.shown)));
    // Each advice points to looking for the ports again, speaking of a serial chip or a printer
    // port by the kind of port.
    EXPECT_TRUE(lines[1].contains("veltool --find-ports"));
    EXPECT_EQ(lines[1].contains("serial chip"), c.serial) << lines[1].toStdString();
    EXPECT_EQ(lines[1].contains("printer port"), !c.serial) << lines[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ports, GoneDevice, ::testing::ValuesIn(kGoneCases), ByCaseName());

TEST_F(PortFailureTest, SerialNodeWithoutUartIsGoneToo)
{
    // The node exists but is typed 0, no UART, which the open reports as ENODEV rather than as a
    // missing file.
    tree.device("/dev/ttyS0");
    tree.portType("ttyS0", 0);
    const PortResult result = TCommPort(PortDeviceMap::load()).OpenPort("COM1");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().error, ENODEV);
    EXPECT_TRUE(text(result).contains("no serial chip")) << text(result).toStdString();
}

TEST_F(PortFailureTest, ShortWriteTellsHowMuchWentOutAndWhatToCheck)
{
    Pty line; // nobody reads: the printer takes nothing
    tree.link("/dev/ttyS0", line.path());
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    ASSERT_TRUE(port.ConfigurePort());
    // 256 KiB, 262144 bytes, is expected to be more than the pty takes without a reader, so the
    // write stops at the time-out partway.
    const QByteArray bytes(256 * 1024, 'x');
    const PortResult result = port.SendString(bytes);
    // The close succeeds after a failed send, so the failure stays with the write step.
    EXPECT_TRUE(port.ClosePort());

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.step, PortStep::Write);
    // Error 0 marks a time-out rather than a system error; written tells how far the send got.
    EXPECT_EQ(failure.error, 0);
    EXPECT_GT(failure.written, 0);
    EXPECT_LT(failure.written, bytes.size());
    const QStringList lines = failure.text.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              QStringLiteral("Sending to COM1 (/dev/ttyS0) failed: only %1 of 262144 bytes went out "
                             "before the time-out.")
                  .arg(failure.written));
    EXPECT_TRUE(lines[1].contains("switched on")) << lines[1].toStdString();
}

TEST_F(PortFailureTest, SerialPortOnSomethingThatIsNoLinePointsAtTheDeviceMap)
{
    // The node the tree makes here is no terminal, so opening works and setting the line up fails
    // with ENOTTY.
    tree.device("/dev/ttyS1");
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM2"));
    const PortResult result = port.ConfigurePort();
    // A failed configure does not block the later steps: the send and close still succeed.
    EXPECT_TRUE(port.SendString("still written"));
    EXPECT_TRUE(port.ClosePort());

    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().step, PortStep::Configure);
    const QStringList lines = text(result).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "COM2 (/dev/ttyS1) could not be set up: Inappropriate ioctl for device [ENOTTY].");
    // The advice names the state file's path, where the map entry for this port is written.
    EXPECT_TRUE(lines[1].contains(dir.path("VLTCurr.ini"))) << lines[1].toStdString();
}

TEST_F(PortFailureTest, PortsThatStandForNothing)
{
    // An entry whose value is empty.
    dir.write("VLTCurr.ini", "[Port Devices]\nLPT2=\n");
    // An empty port name and an entry with no device get separate texts, and neither has an advice
    // line.
    EXPECT_EQ(text(TCommPort(PortDeviceMap::load()).OpenPort("")), "No port was chosen: the list of ports is empty.");
    EXPECT_EQ(text(TCommPort(PortDeviceMap::load()).OpenPort("LPT2")), "LPT2 stands for no device of this computer.");
}

TEST_F(PortFailureTest, TextsComeFromTheTextFile)
{
    // A text file in the program folder replaces the built-in texts key by key; %1, %2 and %3 take
    // the port, the device and the system's reason.
    dir.write("VLTText.ini", "[Labels]\n"
                             "PortReasonOpen=Kein Zugang zu %1 (%2): %3.\n"
                             "PortReasonGoneParallel=Das Gerät fehlt.\n");
    StderrCapture stderrText;
    // LPT4 falls to /dev/lp3, which the empty tree lacks, so both overridden texts are used.
    EXPECT_EQ(text(TCommPort(PortDeviceMap::load()).OpenPort("LPT4")),
              QString::fromUtf8("Kein Zugang zu LPT4 (/dev/lp3): No such file or directory [ENOENT].\n"
                                "Das Gerät fehlt."));
    // The overrides raise no warning on stderr.
    EXPECT_TRUE(stderrText.text().isEmpty()) << stderrText.text().toStdString();
}

TEST_F(PortFailureTest, TheChannelTellsNoOneAndItsLaterStepsFailToo)
{
    tree.device("/dev/lp0");
    StderrCapture quiet;
    TCommPort port(PortDeviceMap::load());
    // LPT2 falls to /dev/lp1, which is missing, so the open fails with a reason.
    EXPECT_FALSE(text(port.OpenPort("LPT2")).isEmpty());
    EXPECT_FALSE(port.ConfigurePort());
    EXPECT_FALSE(port.SendString("x"));
    EXPECT_FALSE(port.ClosePort());
    // The same TCommPort opens another port after the failure; a failed open leaves nothing behind
    // that blocks it.
    ASSERT_TRUE(port.OpenPort("LPT1"));
    EXPECT_TRUE(port.SendString("ok"));
    EXPECT_TRUE(port.ClosePort());
    EXPECT_TRUE(quiet.text().isEmpty()) << "the front ends tell the user: " << quiet.text().toStdString();
}

// ---------------------------------------------------------------------------------------------
// Printers on the network and print queues

struct RemoteCase {
    const char *name;
    PortFailure failure;
    const char *headline; // the first line, whole
    const char *advice;   // how the second line begins; nullptr: there is none
};

// Builds a failure of port NET1 on the given channel; the fields not set keep their defaults.
PortFailure remote(PortFailure::Channel channel, const char *device, PortStep step, int error)
{
    PortFailure failure;
    failure.channel = channel;
    failure.port = QStringLiteral("NET1");
    failure.device = QLatin1String(device);
    failure.step = step;
    failure.error = error;
    return failure;
}

PortFailure network(const char *device, PortStep step, int error)
{
    return remote(PortFailure::Channel::Network, device, step, error);
}
PortFailure queue(PortStep step, int error)
{
    // Every queue case names the same queue device.
    return remote(PortFailure::Channel::Queue, "cups:labels", step, error);
}

// Takes the failure by value, applies the change to that copy and returns it, so a table entry can
// set extra fields in place.
template <typename Change> PortFailure with(PortFailure failure, Change change)
{
    change(failure);
    return failure;
}

// Worked examples: limitMs 5000 reads as 5 seconds; an address with port 9101 names 9101 in the
// refusal advice, while one with no port is advised about 9100; errno 0 with lookupError set gives
// a lookup text; written 10 and length 20 give "only 10 of 20".
const RemoteCase kRemoteCases[] = {
    {"connection refused", network("tcp://192.0.2.7:9101", PortStep::Open, ECONNREFUSED),
     "NET1 (tcp://192.0.2.7:9101) could not be reached: Connection refused [ECONNREFUSED].",
     "The computer at that address answered, but takes no print data on port 9101."},
    {"no route", network("tcp://192.0.2.7", PortStep::Open, EHOSTUNREACH),
     "NET1 (tcp://192.0.2.7) could not be reached: No route to host [EHOSTUNREACH].",
     "This computer has no way to that address."},
    {"network down", network("tcp://192.0.2.7", PortStep::Open, ENETUNREACH),
     "NET1 (tcp://192.0.2.7) could not be reached: Network is unreachable [ENETUNREACH].",
     "This computer has no way to that address."},
    {"no answer to the connection",
     with(network("tcp://[2001:db8::7]", PortStep::Open, ETIMEDOUT),
          [](PortFailure &f) { f.limitMs = 5000; }),
     "NET1 (tcp://[2001:db8::7]) could not be reached: no answer within 5 seconds.",
     "Check that the printer is switched on and connected to the network, that the address is right, and "
     "that no firewall blocks port 9100."},
    {"name unknown",
     with(network("tcp://printer.invalid", PortStep::Open, 0),
          [](PortFailure &f) { f.lookupError = EAI_NONAME; }),
     "NET1 (tcp://printer.invalid) could not be reached: looking up printer.invalid failed: Name or service "
     "not known.",
     "No computer of that name is known."},
    {"name unknown in an address given as it is",
     with(network("tcp://printer.invalid", PortStep::Open, 0),
          [](PortFailure &f) {
              // When the port is the address itself, the advice points to that address rather than
              // to a map entry.
              f.port = f.device;
              f.lookupError = EAI_NONAME;
          }),
     "tcp://printer.invalid (tcp://printer.invalid) could not be reached: looking up printer.invalid failed: "
     "Name or service not known.",
     "No computer of that name is known. Check the name in tcp://printer.invalid, or give the printer's "
     "address instead"},
    {"name server silent",
     with(network("tcp://printer.example:9100", PortStep::Open, 0),
          [](PortFailure &f) {
              // A temporary lookup failure with a limit reads as the name server giving no answer
              // in time.
              f.lookupError = EAI_AGAIN;
              f.limitMs = 5000;
          }),
     "NET1 (tcp://printer.example:9100) could not be reached: looking up printer.example failed: no answer "
     "within 5 seconds.",
     "The name server did not answer."},
    {"reset while sending", network("tcp://192.0.2.7", PortStep::Write, ECONNRESET),
     "Sending to NET1 (tcp://192.0.2.7) failed: Connection reset by peer [ECONNRESET].",
     "The printer broke the connection off before it had taken everything."},
    {"reset at the close", network("tcp://192.0.2.7", PortStep::Close, ECONNRESET),
     "NET1 (tcp://192.0.2.7) could not be closed: Connection reset by peer [ECONNRESET].",
     "The printer broke the connection off before it had taken everything."},
    {"printer stopped reading",
     with(network("tcp://192.0.2.7", PortStep::Write, 0),
          [](PortFailure &f) {
              f.written = 10;
              f.length = 20;
          }),
     "Sending to NET1 (tcp://192.0.2.7) failed: only 10 of 20 bytes went out before the time-out.",
     "The printer stopped taking data."},
    {"no printer address",
     with(network("tcp://", PortStep::Open, 0),
          [](PortFailure &f) { f.refusal = DeviceRefusal::NotAnAddress; }),
     "NET1 (tcp://) was not opened: that is no printer address.",
     "Write a printer on the network as tcp://HOST or tcp://HOST:PORT"},
    {"print system silent",
     with(queue(PortStep::Open, ENOENT), [](PortFailure &f) { f.server = "/run/cups/cups.sock"; }),
     "NET1 (cups:labels) could not be reached: the print system at /run/cups/cups.sock does not answer: No "
     "such file or directory [ENOENT].",
     "Check that the print system (CUPS) is installed and running"},
    {"no such queue", with(queue(PortStep::Open, 0), [](PortFailure &f) { f.queue = QueueProblem::NoQueue; }),
     "NET1 (cups:labels) could not be used: the print system has no queue named labels.",
     "\"veltool --find-ports\" lists the print system's queues. Correct the queue's name in the section"},
    {"no such queue given as it is",
     with(queue(PortStep::Open, 0),
          [](PortFailure &f) {
              // Here too the port is the queue device as given, so the advice tells to check that
              // name.
              f.port = f.device;
              f.queue = QueueProblem::NoQueue;
          }),
     "cups:labels (cups:labels) could not be used: the print system has no queue named labels.",
     "\"veltool --find-ports\" lists the print system's queues. Check the queue's name in cups:labels."},
    {"stopped queue without a message",
     with(queue(PortStep::Open, 0), [](PortFailure &f) { f.queue = QueueProblem::Stopped; }),
     "NET1 (cups:labels) could not be used: the queue labels is stopped.",
     "Start it again once the printer is ready (for example: cupsenable labels)"},
    {"job refused",
     with(queue(PortStep::Close, 0),
          [](PortFailure &f) {
              // A refused job carries the print system's own reason, which the headline quotes.
              f.queue = QueueProblem::Refused;
              f.reason = "Bad request";
          }),
     "The print system refused the job for NET1 (cups:labels): Bad request.",
     "The printer gets none of this job. \"lpstat -t\" shows"},
    {"print system silent while sending",
     with(queue(PortStep::Write, ETIMEDOUT), [](PortFailure &f) { f.limitMs = 5000; }),
     "Sending to NET1 (cups:labels) failed: no answer within 5 seconds.",
     "The print system stopped answering before it said it held the whole job"},
    {"print system gone at the close", queue(PortStep::Close, EPIPE),
     "NET1 (cups:labels) could not be closed: Broken pipe [EPIPE].",
     "The print system broke the connection off before it held the whole job"},
    {"print system refusing at its port",
     with(queue(PortStep::Open, ECONNREFUSED), [](PortFailure &f) { f.server = "printserver.example:631"; }),
     "NET1 (cups:labels) could not be reached: the print system at printserver.example:631 does not answer: "
     "Connection refused [ECONNREFUSED].",
     "Check that the print system runs on that computer and takes connections at that port"},
    {"print system's name unknown",
     with(queue(PortStep::Open, 0),
          [](PortFailure &f) {
              // A server whose name cannot be looked up is reported as a print system that does
              // not answer.
              f.server = "printserver.invalid:631";
              f.lookupError = EAI_NONAME;
          }),
     "NET1 (cups:labels) could not be reached: the print system at printserver.invalid:631 does not answer: "
     "its "
     "name could not be looked up: Name or service not known.",
     "Check the print system's name in CUPS_SERVER"},
    {"out of open files for a printer", network("tcp://192.0.2.7", PortStep::Open, EMFILE),
     "NET1 (tcp://192.0.2.7) could not be opened: Too many open files [EMFILE].",
     "This computer ran out of open files for this program; the printer is not at fault."},
    {"out of open files for a queue", queue(PortStep::Open, EMFILE),
     "NET1 (cups:labels) could not be opened: Too many open files [EMFILE].",
     "This computer ran out of open files for this program; the printer is not at fault."},
};

class RemoteFailureText : public PortFailureTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteFailureText, SaysWhatFailedAndWhatToDo)
{
    const RemoteCase &c = GetParam();
    // No text file is in the fresh folder yet, so this first text comes from the built-in texts.
    const QString text = portFailureText(c.failure, TextCatalogue());
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines[0], QString::fromUtf8(c.headline));
    // With advice, the text has exactly two lines and the second starts with it; without, only the
    // headline.
    if (c.advice) {
        ASSERT_EQ(lines.size(), 2) << text.toStdString();
        EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(c.advice))) << lines[1].toStdString();
    } else {
        EXPECT_EQ(lines.size(), 1) << text.toStdString();
    }

    // The shipped text file says the same as the built-in texts.
    QFile shipped(shippedDataDir() + "VLTText.ini");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Copying the shipped file into the program folder makes a newly built catalogue read it.
    dir.write("VLTText.ini", shipped.readAll());
    EXPECT_EQ(portFailureText(c.failure, TextCatalogue()), text);
}

INSTANTIATE_TEST_SUITE_P(Remote, RemoteFailureText, ::testing::ValuesIn(kRemoteCases), ByCaseName());

} // namespace
