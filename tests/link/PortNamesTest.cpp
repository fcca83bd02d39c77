/*
 * Checks how port names map to devices through the "Port Devices" section of VLTCurr.ini, which is
 * written into a temporary program folder. It also checks which channel class channelForPort picks
 * for each name, and how a port listing keeps the user's network names. The name and channel
 * suites write the same RemoteDevices text before calling PortDeviceMap::load, so every case reads
 * the same entries. The listing suite also fakes a device tree in which only /dev/ttyS0 exists.
 * All cases are table rows that ByCaseName turns into test names.
 */
#include "link/PortNames.h"
#include "CaseName.h"
#include "FakeDeviceTree.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/CupsChannel.h"
#include "link/FindPorts.h"
#include "link/PortChannels.h"
#include "link/PortList.h"
#include "link/TcpChannel.h"
#include "storage/ProfileFile.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// The user's own names for printers on the network and print queues, and serial and parallel
// ports pointed at them.
const QByteArray RemoteDevices = "[Port Devices]\n"
                                 "NET1=tcp://192.0.2.7:9100\n"
                                 "net2 = cups:labels\n"
                                 "Line 3=TCP://[2001:db8::7]\n"
                                 "COM2=tcp://192.0.2.8\n"
                                 "LPT2=cups:office\n"
                                 "MINE=/dev/ttyUSB0\n"
                                 "BAD=tcp://\n";

// One row of expectations for a port name: the device path it should map to (empty when it stands
// for nothing), whether it counts as remote, and whether it counts as serial.
struct NameCase {
    const char *name;
    const char *port;
    const char *device;
    bool remote;
    bool serial; // line settings, serial advice, no restart by default
};

const NameCase kNameCases[] = {
    {"user's name for a network printer", "NET1", "tcp://192.0.2.7:9100", true, false},
    {"user's name in another case", "NET2", "cups:labels", true, false},
    {"name with a blank", "Line 3", "TCP://[2001:db8::7]", true, false},
    {"serial port on the network", "COM2", "tcp://192.0.2.8", true, false},
    {"parallel port on a print queue", "LPT2", "cups:office", true, false},
    {"serial port with its standard device", "COM1", "/dev/ttyS0", false, true},
    {"parallel port with its standard device", "LPT1", "/dev/lp0", false, false},
    {"user's name for a device node stands for nothing", "MINE", "", false, false},
    {"unusable address still goes to the network channel", "BAD", "tcp://", true, false},
    {"address given as the name", "tcp://192.0.2.9:9101", "tcp://192.0.2.9:9101", true, false},
    {"queue given as the name", "cups:labels", "cups:labels", true, false},
    {"name with no entry", "NET9", "", false, false},
};

// Writes RemoteDevices before each case, so every load sees the same entries.
class RemotePortName : public ::testing::TestWithParam<NameCase> {
protected:
    RemotePortName() { dir.write("VLTCurr.ini", RemoteDevices); }
    TempProgramDir dir;
};

TEST_P(RemotePortName, StandsForItsDeviceAndGetsNoSerialLine)
{
    const NameCase &c = GetParam();
    const QString port = QLatin1String(c.port);
    const PortDeviceMap devices = PortDeviceMap::load();
    EXPECT_EQ(devices.devicePath(port), QLatin1String(c.device));
    EXPECT_EQ(devices.isRemotePort(port), c.remote);
    // No row may leave the program folder, whether the port is remote or not.
    EXPECT_FALSE(devices.leavesProgramFolder(port));
    // restartWantedFor is expected true for every row except COM1, the only row with serial set.
    EXPECT_EQ(PortDeviceMap::load().isSerialPort(port), c.serial);
    // As a parallel port does: ticked, unless the port is a serial line.
    EXPECT_EQ(restartWantedFor(port, PortDeviceMap::load()), !c.serial);
}

INSTANTIATE_TEST_SUITE_P(Names, RemotePortName, ::testing::ValuesIn(kNameCases), ByCaseName());

// The concrete class a port's channel is expected to have.
struct ChannelCase {
    const char *name;
    const char *port;
    enum { Tcp, Cups, Comm } channel;
};

// Serial and parallel names follow their entry to the network or a print queue. A name with no
// remote device, including "MINE", falls back to TCommPort.
const ChannelCase kChannelCases[] = {
    {"network printer", "NET1", ChannelCase::Tcp},
    {"print queue", "net2", ChannelCase::Cups},
    {"serial port on the network", "COM2", ChannelCase::Tcp},
    {"parallel port on a print queue", "LPT2", ChannelCase::Cups},
    {"address as the name", "tcp://192.0.2.9", ChannelCase::Tcp},
    {"serial port", "COM1", ChannelCase::Comm},
    {"parallel port", "LPT1", ChannelCase::Comm},
    {"name that stands for nothing", "MINE", ChannelCase::Comm},
};

class ChannelChoice : public ::testing::TestWithParam<ChannelCase> {
protected:
    ChannelChoice() { dir.write("VLTCurr.ini", RemoteDevices); }
    TempProgramDir dir;
};

TEST_P(ChannelChoice, FollowsThePortsDevice)
{
    const ChannelCase &c = GetParam();
    const std::unique_ptr<PortChannel> channel = channelForPort(QLatin1String(c.port), PortDeviceMap::load());
    ASSERT_TRUE(channel);
    // Each dynamic_cast must succeed exactly when the row names that class, so a channel that
    // matched none of the three, or more than one, would fail.
    EXPECT_EQ(dynamic_cast<TcpChannel *>(channel.get()) != nullptr, c.channel == ChannelCase::Tcp);
    EXPECT_EQ(dynamic_cast<CupsChannel *>(channel.get()) != nullptr, c.channel == ChannelCase::Cups);
    EXPECT_EQ(dynamic_cast<TCommPort *>(channel.get()) != nullptr, c.channel == ChannelCase::Comm);
}

INSTANTIATE_TEST_SUITE_P(Ports, ChannelChoice, ::testing::ValuesIn(kChannelCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// Looking for the ports keeps the user's network printers and print queues

struct KeepCase {
    const char *name;
    const char *ports; // the "Ports" section's entries before
    bool findPorts;    // --find-ports (keeps FILE) rather than the first start's enumeration
    // The whole expected listing in order. The standard ports come first: COM1 from the device
    // tree, and COM2 and LPT2 through their Port Devices entries. Then come the user's kept names
    // in their old order.
    QStringList after;
};

const KeepCase kKeepCases[] = {
    {"network names after the ports found",
     "Port1=COM1\nPort2=NET1\nPort3=FILE\nPort4=net2\n",
     false,
     {"COM1", "COM2", "LPT2", "NET1", "net2"}},
    {"find-ports keeps FILE last",
     "Port1=FILE\nPort2=NET1\n",
     true,
     {"COM1", "COM2", "LPT2", "NET1", "FILE"}},
    {"names that stand for no network printer go",
     "Port1=MINE\nPort2=NET9\nPort3=BAD\n",
     false,
     {"COM1", "COM2", "LPT2", "BAD"}},
    {"a name listed twice once", "Port1=NET1\nPort2=NET1\n", false, {"COM1", "COM2", "LPT2", "NET1"}},
    {"standard port names are found, not kept", "Port1=com2\nPort2=LPT2\n", false, {"COM1", "COM2", "LPT2"}},
    {"address listed as a port",
     "Port1=tcp://192.0.2.9:9100\n",
     false,
     {"COM1", "COM2", "LPT2", "tcp://192.0.2.9:9100"}},
    {"eight at most, the user's own first",
     "Port1=NET1\nPort2=net2\nPort3=Line 3\nPort4=BAD\nPort5=tcp://a\nPort6=cups:b\nPort7=FILE\n",
     true,
     {"COM1", "NET1", "net2", "Line 3", "BAD", "tcp://a", "cups:b", "FILE"}},
};

class KeptNetworkPorts : public ::testing::TestWithParam<KeepCase> {
protected:
    TempProgramDir dir;
    // No file is written here; each case writes its own Ports section first.
    FakeDeviceTree tree; // COM1 only: every other node is missing
};

TEST_P(KeptNetworkPorts, AreListedWithoutAskingTheNetwork)
{
    const KeepCase &c = GetParam();
    // Makes /dev/ttyS0 exist in the fake tree, so COM1 is the only port found locally.
    tree.device("/dev/ttyS0");
    const QString state = dir.path("VLTCurr.ini");
    // One file holds both the old Ports entries and the Port Devices entries that decide which
    // names stay.
    dir.write("VLTCurr.ini", "[Ports]\n" + QByteArray(c.ports) + "Enumerated=0\n" + RemoteDevices);

    const QStringList ports = c.findPorts ? findPortsAgain(state) : loadPortListing(state).listing.ports;

    EXPECT_EQ(ports, c.after);
    // The listing must also be what listPorts reads back from the file, so the result is stored
    // and not only returned.
    EXPECT_EQ(listPorts(ProfileFile(state)).ports, c.after);
    // The user's entries in "Port Devices" stay as they were.
    EXPECT_EQ(ProfileFile::read(state, "Port Devices", "NET1", ""), "tcp://192.0.2.7:9100");
    EXPECT_EQ(ProfileFile::read(state, "Port Devices", "COM2", ""), "tcp://192.0.2.8");
    // The listing writes no "Port Devices Found" section.
    EXPECT_TRUE(ProfileFile::keys(state, "Port Devices Found").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lists, KeptNetworkPorts, ::testing::ValuesIn(kKeepCases), ByCaseName());

} // namespace
