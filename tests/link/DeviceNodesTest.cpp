// What the device layer takes a character device for: a port it may write to (a serial port, a
// parallel or USB printer port, a pseudo-terminal) or something else, named for what it is and
// refused before it is opened.

#include "link/DeviceNodes.h"
#include "CaseName.h"
#include "FakeDeviceTree.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/Devices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

struct NodeCase {
    const char *name;
    unsigned major;
    unsigned minor;
    const char *sysClass; // what /sys files it under; nullptr: /sys does not know it
    const char *sysName;  // the kernel's name for it, where it matters
    NodeKind kind;
};

const NodeCase kNodeCases[] = {
    {"the null device", 1, 3, "mem", nullptr, NodeKind::NullDevice},
    {"the zero device", 1, 5, "mem", nullptr, NodeKind::ZeroDevice},
    {"the zero device without /sys", 1, 5, nullptr, nullptr, NodeKind::ZeroDevice},
    {"the full device", 1, 7, "mem", nullptr, NodeKind::FullDevice},
    {"random", 1, 8, "mem", nullptr, NodeKind::RandomSource},
    {"urandom", 1, 9, nullptr, nullptr, NodeKind::RandomSource},
    {"the memory", 1, 1, "mem", nullptr, NodeKind::MemoryDevice},
    {"the kernel's log", 1, 11, "mem", nullptr, NodeKind::KernelLog},
    {"a virtual console", 4, 1, "tty", nullptr, NodeKind::VirtualConsole},
    {"the first serial port", 4, 64, "tty", nullptr, NodeKind::SerialPort},
    {"a serial port without /sys", 4, 65, nullptr, nullptr, NodeKind::SerialPort},
    {"the terminal of whoever opens it", 5, 0, "tty", nullptr, NodeKind::OwnTerminal},
    {"the console", 5, 1, "tty", nullptr, NodeKind::Console},
    {"the maker of pseudo-terminals", 5, 2, "tty", nullptr, NodeKind::TerminalMaker},
    {"a pseudo-terminal", 136, 3, nullptr, nullptr, NodeKind::PseudoTerminal},
    {"a pseudo-terminal of the last major", 143, 0, nullptr, nullptr, NodeKind::PseudoTerminal},
    {"a pseudo-terminal of the older kind", 3, 0, nullptr, nullptr, NodeKind::PseudoTerminal},
    {"a parallel port", 6, 0, "printer", nullptr, NodeKind::ParallelPort},
    {"a parallel port without /sys", 6, 1, nullptr, nullptr, NodeKind::ParallelPort},
    {"a USB printer", 180, 0, "usbmisc", "lp0", NodeKind::ParallelPort},
    {"a USB printer without /sys", 180, 15, nullptr, nullptr, NodeKind::ParallelPort},
    {"another USB device of the same major", 180, 96, "usbmisc", "hiddev0", NodeKind::Other},
    {"another USB device without /sys", 180, 16, nullptr, nullptr, NodeKind::Other},
    {"a USB serial adapter", 188, 0, "tty", nullptr, NodeKind::SerialPort},
    {"a USB modem without /sys", 166, 0, nullptr, nullptr, NodeKind::SerialPort},
    {"a Bluetooth serial port", 216, 0, nullptr, nullptr, NodeKind::SerialPort},
    {"a serial driver with a number of its own", 240, 1, "tty", nullptr, NodeKind::SerialPort},
    {"a number nobody knows", 240, 2, nullptr, nullptr, NodeKind::Other},
    {"an input device", 13, 64, "input", nullptr, NodeKind::Other},
    {"a serial port's numbers filed under another class", 4, 66, "misc", nullptr, NodeKind::Other},
    // /sys is the kernel's word: a test's device tree files its stand-in devices as printer ports.
    {"numbers /sys files as a printer port", 1, 5, "printer", nullptr, NodeKind::ParallelPort},
};

class NodeKinds : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NodeKinds, FollowTheNumbersAndTheKernelsClass)
{
    const NodeCase &c = GetParam();
    FakeDeviceTree tree;
    if (c.sysClass)
        tree.deviceClass(c.major, c.minor, QLatin1String(c.sysClass),
                         c.sysName ? QLatin1String(c.sysName) : QString());
    const NodeIdentity identity = identifyNode(makedev(c.major, c.minor));
    EXPECT_EQ(int(identity.kind), int(c.kind));
    EXPECT_EQ(identity.major, c.major);
    EXPECT_EQ(identity.sysClass, QLatin1String(c.sysClass ? c.sysClass : ""));
    const bool port = c.kind == NodeKind::SerialPort || c.kind == NodeKind::ParallelPort ||
                      c.kind == NodeKind::PseudoTerminal;
    EXPECT_EQ(identity.isPort(), port);
}

INSTANTIATE_TEST_SUITE_P(Devices, NodeKinds, ::testing::ValuesIn(kNodeCases), ByCaseName());

// A device that is no port, and what the problem window then says of it.
struct RefusedCase {
    const char *name;
    const char *device;
    // Makes it in the tree: the machine's own node where it serves, else one root may make.
    std::function<bool(const FakeDeviceTree &)> make;
    const char *says;
};

// False where the machine has no such node.
bool machineNode(const FakeDeviceTree &tree, const char *path)
{
    if (!QFile::exists(QLatin1String(path)))
        return false;
    tree.link(QLatin1String(path), QLatin1String(path));
    return true;
}

// False where the test may not make device nodes (only root may).
bool madeNode(const FakeDeviceTree &tree, const char *path, unsigned major, unsigned minor,
              const char *sysClass = nullptr)
{
    const QString node = tree.onDisk(QLatin1String(path));
    if (!QDir().mkpath(QFileInfo(node).path()) ||
        ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return false;
    if (sysClass)
        tree.deviceClass(major, minor, QLatin1String(sysClass));
    return true;
}

const RefusedCase kRefusedCases[] = {
    {"the zero device", "/dev/zero", [](const FakeDeviceTree &t) { return machineNode(t, "/dev/zero"); },
     "/dev/zero is the system's zero device, not a printer port"},
    {"the random number source", "/dev/random",
     [](const FakeDeviceTree &t) { return machineNode(t, "/dev/random"); },
     "/dev/random is the system's source of random numbers, not a printer port"},
    // Nearly every process holds it open, so it would be refused as busy, naming one of them.
    {"the null device", "/dev/null",
     [](const FakeDeviceTree &t) {
         t.showMachineProcesses();
         return machineNode(t, "/dev/null");
     },
     "/dev/null is the system's null device, which takes anything and keeps nothing, not a printer port"},
    {"the full device", "/dev/full", [](const FakeDeviceTree &t) { return machineNode(t, "/dev/full"); },
     "/dev/full is the system's full device"},
    // Opened by a program without a terminal of its own, it would fail as a missing device.
    {"the terminal of whoever opens it", "/dev/tty",
     [](const FakeDeviceTree &t) { return machineNode(t, "/dev/tty"); },
     "/dev/tty stands for the terminal of whichever program opens it, not for a printer port"},
    {"the maker of pseudo-terminals", "/dev/ptmx",
     [](const FakeDeviceTree &t) { return machineNode(t, "/dev/ptmx"); },
     "/dev/ptmx makes a new pseudo-terminal at every opening"},
    {"a virtual console", "/dev/tty1",
     [](const FakeDeviceTree &t) { return madeNode(t, "/dev/tty1", 4, 1, "tty"); },
     "/dev/tty1 is one of this computer's virtual consoles, not a printer port"},
    {"a device of another class", "/dev/input/event0",
     [](const FakeDeviceTree &t) { return madeNode(t, "/dev/input/event0", 13, 64, "input"); },
     "/dev/input/event0 is a character device of major 13 (class input) that is no serial or parallel port"},
    // No driver has these numbers: an open would fail as a missing device.
    {"a device /sys does not know", "/dev/local7",
     [](const FakeDeviceTree &t) { return madeNode(t, "/dev/local7", 240, 7); },
     "/dev/local7 is a character device of major 240 that is no serial or parallel port"},
};

class RefusedNode : public ::testing::TestWithParam<RefusedCase> {
protected:
    TempProgramDir dir;
    FakeDeviceTree tree;
};

TEST_P(RefusedNode, IsNamedForWhatItIsAndNeverOpened)
{
    const RefusedCase &c = GetParam();
    if (!c.make(tree))
        GTEST_SKIP() << c.device << " is not on this machine, and only root may make it";
    const QString device = QLatin1String(c.device);
    dir.write("VLTCurr.ini", "[Port Devices]\nCOM1=" + QFile::encodeName(device) + "\n");

    EXPECT_FALSE(probeDevice(device)) << "not listed as a port";
    const OpenedDevice opened = openDevice(device, O_RDWR);
    EXPECT_EQ(opened.fd, InvalidDevice);
    EXPECT_TRUE(opened.notAPort);
    EXPECT_EQ(opened.error, 0) << "refused before it was opened";

    // As a port of the list, and as a path the command line was given.
    for (const auto naming : {TCommPort::Naming::PortNames, TCommPort::Naming::DevicePaths}) {
        const bool byName = naming == TCommPort::Naming::PortNames;
        SCOPED_TRACE(byName ? "port name" : "device path");
        StderrCapture quiet;
        TCommPort port(PortDeviceMap::load(), naming);
        const PortResult result = port.OpenPort(byName ? QStringLiteral("COM1") : device);
        ASSERT_FALSE(result);
        EXPECT_FALSE(port.isOpen());
        const PortFailure &failure = result.failure();
        EXPECT_EQ(failure.refusal, DeviceRefusal::NotAPort);
        const QString headline =
            QStringLiteral("%1 (%2) was not opened: ").arg(byName ? "COM1" : device, device);
        EXPECT_TRUE(failure.text.startsWith(headline + QLatin1String(c.says))) << failure.text.toStdString();
        EXPECT_TRUE(failure.text.contains(
            "A port writes only to a serial port, a parallel or USB printer port, or a pseudo-terminal."));
        EXPECT_EQ(failure.text.contains("correct its entry in the section \"Port Devices\" of"), byName)
            << "a device given as a path has no entry to correct";
        EXPECT_FALSE(failure.text.contains("held by")) << failure.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, RefusedNode, ::testing::ValuesIn(kRefusedCases), ByCaseName());

} // namespace
