/*
 * Checks how discovery assigns devices to port names: each test builds nodes and links in a
 * FakeDeviceTree, runs loadPortListing or findPortsAgain on the state file VLTCurr.ini in a
 * TempProgramDir, and reads back the "Ports", "Port Devices" and "Port Devices Found" sections. A
 * standard ttyS node counts as present if it exists and its published port type, when there is
 * one, is not 0. Found serial adapters and USB printers fill the COM and LPT names left free, in a
 * fixed order. Entries the user wrote stay untouched, the program's own are tracked in "Port
 * Devices Found", and a later run keeps earlier assignments.
 */
#include "link/PortDiscovery.h"
#include "CaseName.h"
#include "ConcurrentWriters.h"
#include "EnvironmentGuard.h"
#include "FakeDeviceTree.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/FindPorts.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using testcases::PrintTo;

// By-id links keep one name for an adapter across re-plugging; the tests expect such a path, not
// the bare node it leads to, to be recorded as a port's device.
const char *const Ftdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
const char *const Prolific =
    "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0";

// Each test gets a fresh program folder, holding the state file VLTCurr.ini, and a fresh device
// tree; the helpers only read that file, so what they see is what discovery wrote.
class Discovery : public ::testing::Test {
protected:
    QString stateFile() const { return dir.path("VLTCurr.ini"); }
    QString read(const char *section, const QString &key) const
    {
        return ProfileFile::read(stateFile(), QLatin1String(section), key, QStringLiteral("<none>"));
    }
    QStringList keys(const char *section) const
    {
        return ProfileFile::keys(stateFile(), QLatin1String(section));
    }
    QStringList listed() const
    {
        // Collects the values of the "Ports" section in key order, that is the port names as
        // listed; the "Enumerated" key is a flag beside them and is skipped.
        QStringList ports;
        for (const QString &key : keys("Ports"))
            if (key != "Enumerated")
                ports << read("Ports", key);
        return ports;
    }

    // The four standard serial nodes as a machine without serial chips has them: present, no UART.
    void serialNodesWithoutUart() const
    {
        // With ttyS0 to ttyS3 all typed 0, every name from COM1 to COM4 is free for a serial
        // device found elsewhere.
        for (int n = 0; n < 4; ++n) {
            tree.device(QStringLiteral("/dev/ttyS%1").arg(n));
            tree.portType(QStringLiteral("ttyS%1").arg(n), 0);
        }
    }

    TempProgramDir dir;
    FakeDeviceTree tree;
};

TEST_F(Discovery, UsbAdapterBecomesCom1WhereTtyS0HasNoUart)
{
    // The pty is the adapter's far end: whatever the port writes can be read back from it.
    Pty adapter;
    serialNodesWithoutUart();
    tree.link("/dev/ttyUSB0", adapter.path());
    // The link is relative, so it resolves from /dev/serial/by-id up two levels to /dev/ttyUSB0,
    // the same node as the bare name linked above.
    tree.link(Ftdi, "../../ttyUSB0");

    (void)loadPortListing(stateFile());

    // COM1 is the first free name since ttyS0 has no UART, and the adapter appears once although
    // it is reachable by two paths.
    EXPECT_EQ(listed(), QStringList{"COM1"});
    EXPECT_EQ(read("Ports", "Enumerated"), "1");
    // The name that survives re-plugging, and only once: the bare node is the same adapter.
    EXPECT_EQ(keys("Port Devices"), QStringList{"COM1"});
    EXPECT_EQ(read("Port Devices", "COM1"), Ftdi);
    EXPECT_EQ(read("Port Devices Found", "COM1"), Ftdi);

    // TCommPort works from the device map that loadPortListing wrote, so COM1 opens the by-id path
    // and reaches the pty.
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    EXPECT_TRUE(port.ConfigurePort());
    EXPECT_TRUE(port.SendString("%%XCCS00\x1B#w"));
    EXPECT_TRUE(port.ClosePort());
    // Eleven bytes were sent; they must arrive unchanged and complete after the close.
    EXPECT_EQ(adapter.receive(11), QByteArray("%%XCCS00\x1B#w"));
}

TEST_F(Discovery, SerialDevicesAreTakenInAStableOrder)
{
    // Of the four standard nodes only ttyS2 has a UART, so COM1, COM2 and COM4 are free and COM3
    // keeps /dev/ttyS2.
    tree.device("/dev/ttyS0");
    tree.portType("ttyS0", 0); // no UART: taken over
    // ttyS1 is missing: taken over as well
    tree.device("/dev/ttyS2");
    tree.portType("ttyS2", 4); // a 16550A: keeps its standard node
    tree.device("/dev/ttyS3");
    tree.portType("ttyS3", 0);

    tree.device("/dev/ttyUSB1");
    tree.device("/dev/ttyACM0");
    tree.link(Prolific, "../../ttyUSB1");
    tree.link(Ftdi, "../../ttyACM0");
    tree.link("/dev/serial/by-id/usb-Unplugged_Adapter-if00-port0", "../../ttyUSB7"); // leads nowhere
    tree.device("/dev/rfcomm1");
    tree.device("/dev/rfcomm0");
    tree.device("/dev/rfcomm-spare"); // no number: not a node of the kind
    tree.device("/dev/ttyUSB10");
    tree.device("/dev/ttyUSB2");

    // Expected order: the two by-id links first, whose bare nodes are not listed again; the
    // dangling link and the unnumbered rfcomm node are dropped; then the remaining bare nodes,
    // with ttyUSB2 before ttyUSB10, so numbers compare as numbers.
    EXPECT_EQ(otherSerialDevices(),
              QStringList({Ftdi, Prolific, "/dev/rfcomm0", "/dev/rfcomm1", "/dev/ttyUSB2", "/dev/ttyUSB10"}));

    (void)loadPortListing(stateFile());

    // Only three names are free, so the first three found devices fill COM1, COM2 and COM4 in that
    // order and rfcomm1, ttyUSB2 and ttyUSB10 get none; COM3 is listed by its standard node and
    // needs no entry.
    EXPECT_EQ(listed(), QStringList({"COM1", "COM2", "COM3", "COM4"}));
    EXPECT_EQ(keys("Port Devices"), QStringList({"COM1", "COM2", "COM4"}));
    EXPECT_EQ(read("Port Devices", "COM1"), Ftdi);
    EXPECT_EQ(read("Port Devices", "COM2"), Prolific);
    EXPECT_EQ(read("Port Devices", "COM4"), "/dev/rfcomm0");
}

TEST_F(Discovery, UsbPrintersStandInForMissingParallelPorts)
{
    serialNodesWithoutUart();
    tree.device("/dev/lp1");
    tree.device("/dev/usb/lp1");
    tree.device("/dev/usb/lp0");

    // /dev/lp1 exists, so LPT2 keeps it; the /dev/usb/lp nodes come back in number order whatever
    // order they were made in.
    EXPECT_EQ(otherParallelDevices(), QStringList({"/dev/usb/lp0", "/dev/usb/lp1"}));
    (void)loadPortListing(stateFile());

    // The two printers fill LPT1 and LPT3; LPT4 has neither /dev/lp3 nor a printer left, and no
    // COM name appears because no serial node has a UART and no serial device was found.
    EXPECT_EQ(listed(), QStringList({"LPT1", "LPT2", "LPT3"}));
    EXPECT_EQ(keys("Port Devices"), QStringList({"LPT1", "LPT3"}));
    EXPECT_EQ(read("Port Devices", "LPT1"), "/dev/usb/lp0");
    EXPECT_EQ(read("Port Devices", "LPT3"), "/dev/usb/lp1");
}

TEST_F(Discovery, DevicesTheUserWroteStayAndAreGivenToNoOtherPort)
{
    serialNodesWithoutUart();
    tree.device("/dev/ttyUSB0");
    tree.device("/dev/ttyUSB1");
    tree.link(Ftdi, "../../ttyUSB0");
    tree.link(Prolific, "../../ttyUSB1");
    // The user's own: a device that is not plugged in now, and the Prolific adapter by its bare name.
    const QByteArray users("[Port Devices]\n"
                           "; my adapters\n"
                           "com1 = /dev/ttyUSB5\n"
                           "COM3=/dev/ttyUSB1\n");
    // The user's entries come first in the file, one with a lower-case key and a comment line
    // before them.
    dir.write("VLTCurr.ini", users);

    (void)loadPortListing(stateFile());

    // The file is appended to, not rewritten: the user's bytes stay as they were and the new entry
    // follows. COM1 counts as taken although its key is written com1, and the adapter the user
    // gave to COM3 by its bare node is not given again, so the other adapter gets COM2.
    EXPECT_TRUE(dir.read("VLTCurr.ini").startsWith(users + "COM2=" + Ftdi + "\n"));
    EXPECT_EQ(keys("Port Devices"), QStringList({"com1", "COM3", "COM2"}));
    // Only entries the program chose go to "Port Devices Found"; that is how its own are told from
    // the user's.
    EXPECT_EQ(keys("Port Devices Found"), QStringList{"COM2"});
    EXPECT_EQ(listed(), QStringList({"COM2", "COM3"})) << "COM1's device is not there";
}

TEST_F(Discovery, LookingAgainKeepsAPortsDeviceAndLetsGoOfWhatIsGone)
{
    serialNodesWithoutUart();
    tree.device("/dev/ttyUSB1");
    tree.link(Prolific, "../../ttyUSB1");
    // A user entry for a device that is absent, to see it survive every later run.
    dir.write("VLTCurr.ini", "[Port Devices]\nLPT4=/dev/usb/lp9\n");
    (void)loadPortListing(stateFile());
    ASSERT_EQ(read("Port Devices", "COM1"), Prolific);

    // A second adapter whose name sorts first: the first one stays on COM1.
    tree.device("/dev/ttyUSB0");
    tree.link(Ftdi, "../../ttyUSB0");
    // findPortsAgain returns the ports now usable. The new adapter sorts before the old one but
    // only takes the next free name, so an earlier assignment does not move.
    EXPECT_EQ(findPortsAgain(stateFile()), QStringList({"COM1", "COM2"}));
    EXPECT_EQ(read("Port Devices", "COM1"), Prolific);
    EXPECT_EQ(read("Port Devices", "COM2"), Ftdi);

    // The first adapter unplugged: COM1 stands for nothing now, and COM2, which the user may have
    // chosen, still stands for the adapter it had.
    tree.remove(Prolific);
    tree.remove("/dev/ttyUSB1");
    // COM1's entry is removed rather than kept pointing at a gone device, while COM2 is not moved
    // down to COM1.
    EXPECT_EQ(findPortsAgain(stateFile()), QStringList{"COM2"});
    EXPECT_EQ(keys("Port Devices"), QStringList({"LPT4", "COM2"}));
    EXPECT_EQ(read("Port Devices", "COM2"), Ftdi);

    // None left: the program's entries go, the user's stays.
    tree.remove(Ftdi);
    tree.remove("/dev/ttyUSB0");
    EXPECT_EQ(findPortsAgain(stateFile()), QStringList{});
    EXPECT_EQ(keys("Port Devices"), QStringList{"LPT4"});
    EXPECT_EQ(read("Port Devices", "LPT4"), "/dev/usb/lp9");
    // With no program entries left the whole "Port Devices Found" section is dropped, not left
    // empty.
    EXPECT_FALSE(ProfileFile(stateFile()).hasSection("Port Devices Found"));
}

TEST_F(Discovery, AChosenEntryTheUserChangedBecomesTheirs)
{
    serialNodesWithoutUart();
    tree.device("/dev/ttyUSB0");
    tree.link(Ftdi, "../../ttyUSB0");
    (void)loadPortListing(stateFile());
    ASSERT_EQ(read("Port Devices", "COM1"), Ftdi);

    // Writes a device other than the one recorded for COM1 under "Port Devices Found".
    ProfileFile::write(stateFile(), "Port Devices", "COM1", "/dev/ttyUSB9");
    findPortsAgain(stateFile());

    // The changed entry is now the user's: it stays, leaves "Port Devices Found", and the adapter
    // it no longer names is given the next free port.
    EXPECT_EQ(read("Port Devices", "COM1"), "/dev/ttyUSB9");
    EXPECT_EQ(read("Port Devices", "COM2"), Ftdi) << "the adapter went to the next port";
    EXPECT_EQ(keys("Port Devices Found"), QStringList{"COM2"});
}

// How the standard node ttyS0 is published, and whether discovery should treat it as present.
struct NodeCase {
    const char *name;
    int portType; // -1: the kernel publishes none
    bool present;
};

// Type 0 means no UART and 4 a 16550A; when no type file exists at all the node is expected to
// count as present.
const NodeCase kNodeCases[] = {
    {"no UART", 0, false},
    {"16550A", 4, true},
    {"no type published", -1, true},
};

class StandardSerialNode : public Discovery, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(StandardSerialNode, IsThereOnlyWithAUartBehindIt)
{
    const NodeCase &c = GetParam();
    Pty line;
    // ttyS0 is a link to the pty, so its device numbers are the pty's own.
    tree.link("/dev/ttyS0", line.path());
    if (c.portType >= 0) {
        // Found by the node's device numbers, as the kernel publishes them.
        struct stat node {};
        // The rdev of the pty gives the major and minor numbers under which the type file is
        // looked up.
        ASSERT_EQ(::stat(QFile::encodeName(line.path()).constData(), &node), 0);
        const QString path =
            QStringLiteral("/sys/dev/char/%1:%2/type").arg(major(node.st_rdev)).arg(minor(node.st_rdev));
        // The type file is written under the fake tree's root, at the place on disk that stands
        // for the sysfs path.
        QDir().mkpath(QFileInfo(tree.onDisk(path)).path());
        QFile type(tree.onDisk(path));
        ASSERT_TRUE(type.open(QIODevice::WriteOnly));
        type.write(QByteArray::number(c.portType) + '\n');
    }
    // probeDevice and OpenPort must agree for each case: either both see the node or neither does.
    EXPECT_EQ(probeDevice(PortDeviceMap::load().devicePath("COM1")), c.present);
    TCommPort port(PortDeviceMap::load());
    EXPECT_EQ(port.OpenPort("COM1").ok(), c.present);
}

INSTANTIATE_TEST_SUITE_P(Types, StandardSerialNode, ::testing::ValuesIn(kNodeCases), ByCaseName());

TEST_F(Discovery, FindPortsKeepsFileAndTheUsersDevices)
{
    Pty line;
    tree.link("/dev/ttyS0", line.path());
    tree.device("/dev/ttyS1");
    tree.portType("ttyS1", 0);
    tree.device("/dev/usb/lp3");
    dir.write("lpt1.prn", {});
    // ttyS0 is present with no type published, ttyS1 has no UART and /dev/usb/lp3 exists; the map
    // sends LPT1 to a plain file, LPT2 to a path leaving the folder, LPT3 to the printer and LPT4
    // to /dev/null.
    dir.write("VLTCurr.ini", "[Current]\nPort=FILE\n"
                             "[Ports]\nPort1=COM2\nPort2=FILE\nPort3=LPT1\nEnumerated=1\n"
                             "[Port Devices]\nLPT1=lpt1.prn\nLPT2=../../etc/passwd\nLPT3=/dev/usb/lp3\n"
                             "LPT4=/dev/null\n");
    // /dev/null inside the tree is linked to the host's, so LPT4 names a real character device
    // that is neither serial nor parallel.
    tree.link("/dev/null", "/dev/null");

    // The "Ports" keys are rewritten in place: COM1 now present, COM2 gone since ttyS1 has no UART
    // and nothing took it, LPT1, LPT2 and LPT4 dropped as unusable, LPT3 kept, and FILE kept last.
    EXPECT_EQ(findPortsAgain(stateFile()), QStringList({"COM1", "LPT3", "FILE"}));
    EXPECT_EQ(keys("Ports"), QStringList({"Port1", "Port2", "Port3", "Enumerated"}));
    EXPECT_EQ(listed(), QStringList({"COM1", "LPT3", "FILE"}));
    EXPECT_EQ(read("Ports", "Enumerated"), "1");
    // User entries are left as written, even unusable ones, and the current port choice is not
    // touched.
    EXPECT_EQ(read("Port Devices", "LPT1"), "lpt1.prn");
    EXPECT_EQ(read("Current", "Port"), "FILE");
    const PortDeviceMap devices = PortDeviceMap::load();
    // whyUnusable returns a reason text for an entry that cannot be used and nullptr for one that
    // can.
    EXPECT_STREQ(whyUnusable("LPT1", devices), "not a device; to write a file choose FILE");
    EXPECT_STREQ(whyUnusable("LPT2", devices), "a relative path that leaves the program folder");
    EXPECT_EQ(whyUnusable("LPT3", devices), nullptr);
    EXPECT_STREQ(whyUnusable("LPT4", devices), "a device that is no serial or parallel port");
}

TEST_F(Discovery, FindPortsKeepsFileInTheListWhenEveryPortIsThere)
{
    // No port type is published for any node, so all eight standard nodes count as present.
    for (int n = 0; n < 4; ++n) {
        tree.device(QStringLiteral("/dev/ttyS%1").arg(n));
        tree.device(QStringLiteral("/dev/lp%1").arg(n));
    }
    dir.write("VLTCurr.ini", "[Ports]\nPort1=FILE\nEnumerated=1\n");

    // FILE, already listed, stays and comes after every device port.
    EXPECT_EQ(findPortsAgain(stateFile()),
              QStringList({"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "FILE"}));
}

// --find-ports while the window records an apply: the apply is not undone, nor the ports lost.
TEST_F(Discovery, FindPortsWhileAnApplyIsRecordedKeepsBoth)
{
    Pty line;
    tree.link("/dev/ttyS0", line.path());
    dir.write("VLTCurr.ini", "[Current]\nPort=COM1\n[Ports]\nPort1=COM3\nEnumerated=1\n");

    // The apply writes two keys to the state file through a SlowWriter, so that findPortsAgain
    // runs while that write is under way.
    SlowWriter apply(stateFile(), [](ProfileFile &state) {
        state.writeString("Alpha", "Baud", "19200");
        state.writeString("Current", "Printer Type", "Alpha");
    });
    FolderWatch watch(dir.dir());
    // The watch on the program folder gives the apply the lock file and state file names at which
    // to let its write finish.
    apply.finishOnceReached(watch, {".VLTCurr.ini.lock", "VLTCurr.ini"});
    EXPECT_EQ(findPortsAgain(stateFile()), QStringList{"COM1"});
    ASSERT_TRUE(apply.finish());

    // Both writers' changes are in the file: neither overwrote the other.
    EXPECT_EQ(read("Alpha", "Baud"), "19200");
    EXPECT_EQ(read("Current", "Printer Type"), "Alpha");
    EXPECT_EQ(listed(), QStringList{"COM1"});
    EXPECT_EQ(read("Ports", "Enumerated"), "1");
}

TEST_F(Discovery, FindPortsThatCannotWriteSaysSoAndLeavesTheFile)
{
    const QByteArray before("[Ports]\nPort1=FILE\nEnumerated=1\n");
    dir.write("VLTCurr.ini", before);
    // Mode 0444 takes every write bit from the state file.
    ASSERT_EQ(::chmod(QFile::encodeName(stateFile()).constData(), 0444), 0);

    try {
        findPortsAgain(stateFile());
        ADD_FAILURE() << "a file without a write bit was written";
    } catch (const FileWriteError &error) {
        // The error's message must name the file that could not be written.
        EXPECT_TRUE(error.message().contains(stateFile())) << error.message().toStdString();
    }
    // The file is left byte for byte as it was.
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

} // namespace
