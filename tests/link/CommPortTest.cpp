/*
 * Tests TCommPort, the port device map, device probing and port enumeration in a temporary program
 * folder. The devices used are pseudo-terminals, fake character devices, files, FIFOs, folders and
 * sockets. The PortTest fixture links /dev/pts and /dev/null into a fake device tree and writes a
 * current-state file. Its Port Devices section maps the chosen port names to paths and every other
 * name to a missing path. Each test loads that map with PortDeviceMap::load and drives a
 * TCommPort. It then checks terminal attributes, the bytes received, and whether another
 * descriptor could still flock the device.
 */
#include "CaseName.h"
#include "FakeDeviceTree.h"
#include "StderrCapture.h"
#include "OtherProcessHolding.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/Devices.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Names a table case in test listings instead of dumping its bytes.
using testcases::PrintTo;

// The eight names mapPorts writes a line for, so that no name falls back to a standard node on the
// machine.
const char *const AllPortNames[] = {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "LPT4"};

// Another program that has the device open and locked.
class Holder {
public:
    explicit Holder(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK))
    {
        // Opened read-only and non-blocking so the open cannot wait on the line, then locked
        // exclusively. Throwing when either step fails means a test never goes on believing the
        // device is held when it is not.
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            throw std::runtime_error("cannot hold the device");
    }
    ~Holder() { release(); }
    // Setting the descriptor to -1 makes a second call do nothing, such as the destructor's after
    // an explicit release.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Whether some other descriptor could take the device for itself right now.
bool lockableByOthers(const QString &path)
{
    // A device that cannot even be opened counts as not lockable.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The lock, when taken, goes with the close right after, so the check itself never keeps the
    // device held.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

class PortTest : public ::testing::Test {
protected:
    // The tests' pseudo-terminals and /dev/null are reached by their own names.
    PortTest()
    {
        tree.link("/dev/pts", "/dev/pts");
        tree.link("/dev/null", "/dev/null");
    }

    QString stateFile() const { return dir.path("VLTCurr.ini"); }

    // Writes the current-state file: `before` first, then a "Port Devices" section that sends the
    // given ports to their devices and every other port name to a path that does not exist, so
    // the machine's own ports never take part.
    void mapPorts(const std::map<QString, QString> &devices, const QByteArray &before = {}) const
    {
        // `before` comes first, so a test can put Ports or Current sections ahead of the map.
        QByteArray text = before + "[Port Devices]\n";
        for (const char *name : AllPortNames) {
            auto it = devices.find(QLatin1String(name));
            // For example, mapPorts({{"COM1", p}}) writes COM1=p, then COM2=<dir>/absent-COM2, and
            // so on for the other six names.
            const QString path = it != devices.end() ? it->second : dir.path(QStringLiteral("absent-") + name);
            text += QByteArray(name) + '=' + QFile::encodeName(path) + '\n';
        }
        dir.write("VLTCurr.ini", text);
    }

    QString makeFile(const QString &name) const
    {
        dir.write(name, {});
        return dir.path(name);
    }

    QString makeFifo(const QString &name) const
    {
        // Mode 0600; a failure throws so the test stops instead of testing a missing FIFO.
        if (::mkfifo(QFile::encodeName(dir.path(name)).constData(), 0600) != 0)
            throw std::runtime_error("no FIFO");
        return dir.path(name);
    }

    // A character device that takes what is written to it, as the system names it.
    QString makeDevice(const QString &name) const { return tree.device("/dev/" + name); }

    TempProgramDir dir;
    FakeDeviceTree tree;
};

// Speed and stop bits before configuration, different from what the link uses.
termios unlikeTheLink(termios t)
{
    ::cfsetispeed(&t, B19200);
    ::cfsetospeed(&t, B19200);
    // Two stop bits, output post-processing with newline translation, echo and canonical input are
    // all set, so clearing them after ConfigurePort is visible.
    t.c_cflag |= CSTOPB;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ECHO | ICANON;
    return t;
}

// ---------------------------------------------------------------------------------------------
// Line settings

struct FlowCase {
    const char *name;
    tcflag_t hardware; // c_cflag
    tcflag_t software; // c_iflag
};

// Each mix of flow control set before the open must survive ConfigurePort: RTS/CTS lives in
// c_cflag and XON/XOFF in c_iflag.
const FlowCase kFlowCases[] = {
    {"no flow control", 0, 0},
    {"RTS CTS", CRTSCTS, 0},
    {"XON XOFF", 0, IXON | IXOFF},
    {"both kinds", CRTSCTS, IXON | IXOFF},
};

class ComLineSettings : public PortTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ComLineSettings, SetsTheLinkAndKeepsFlowControl)
{
    const FlowCase &c = GetParam();
    Pty pty;
    termios before = unlikeTheLink(pty.attributes());
    // Only this case's flow bits replace those in the prepared attributes; the rest stays unlike
    // the link.
    before.c_cflag = (before.c_cflag & ~CRTSCTS) | c.hardware;
    before.c_iflag = (before.c_iflag & ~(IXON | IXOFF)) | c.software;
    pty.setAttributes(before);
    // Read back after setting, so later comparisons use what the terminal actually kept rather
    // than what was asked.
    before = pty.attributes();
    mapPorts({{"COM1", pty.path()}});

    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    EXPECT_TRUE(port.IsComPort());
    EXPECT_TRUE(port.ConfigurePort());

    const termios after = pty.attributes();
    // Both speeds become 9600 from the 19200 set before.
    EXPECT_EQ(::cfgetospeed(&after), speed_t(B9600));
    EXPECT_EQ(::cfgetispeed(&after), speed_t(B9600));
    // A pseudo-terminal always has 8 data bits and no parity, so only the stop bits show the framing.
    EXPECT_EQ(after.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(after.c_cflag & CRTSCTS, c.hardware);
    // Input flags, XON/XOFF included, are left exactly as they were.
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag & OPOST, 0u);
    // Echo is turned off. Masking ECHO and ECHONL into both sides then shows that no other local
    // flag changed, ICANON included.
    EXPECT_EQ(after.c_lflag & (ECHO | ECHONL), 0u);
    EXPECT_EQ(after.c_lflag | ECHO | ECHONL, before.c_lflag | ECHO | ECHONL);
    // Control characters are compared byte for byte and must be untouched.
    EXPECT_EQ(0, std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc));
    EXPECT_TRUE(port.ClosePort());
}

INSTANTIATE_TEST_SUITE_P(Flow, ComLineSettings, ::testing::ValuesIn(kFlowCases), ByCaseName());

struct NotComCase {
    const char *name;
    const char *portName;
    const char *mappedAs;
};

// Only the exact upper-case COM name counts as serial. Lower and mixed case reach the same mapped
// terminal without being treated as COM, and LPT1 is not COM even on a terminal.
const NotComCase kNotComCases[] = {
    {"lower case com1", "com1", "COM1"},
    {"mixed case Com1", "Com1", "COM1"},
    {"parallel port on a terminal", "LPT1", "LPT1"},
};

class NotComPort : public PortTest, public ::testing::WithParamInterface<NotComCase> {};

TEST_P(NotComPort, GetsOnlyTheTimeouts)
{
    const NotComCase &c = GetParam();
    Pty pty;
    pty.setAttributes(unlikeTheLink(pty.attributes()));
    const termios before = pty.attributes();
    mapPorts({{QLatin1String(c.mappedAs), pty.path()}});

    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort(QLatin1String(c.portName)));
    EXPECT_FALSE(port.IsComPort());
    // ConfigurePort still succeeds on a port that is not COM. c_cc is not compared here, so
    // changes there are allowed; speed and the control, output and local flags must not change.
    EXPECT_TRUE(port.ConfigurePort());

    const termios after = pty.attributes();
    EXPECT_EQ(::cfgetospeed(&after), speed_t(B19200));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

INSTANTIATE_TEST_SUITE_P(Names, NotComPort, ::testing::ValuesIn(kNotComCases), ByCaseName());

TEST_F(PortTest, ComNameOnADeviceThatIsNoSerialLineFailsToConfigureButStillWrites)
{
    // A fake character device that is no terminal. Configuring it fails, yet the port stays open
    // and sending still works, so a failed configure does not end the channel.
    mapPorts({{"COM2", makeDevice("not-a-line")}});
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM2"));
    EXPECT_FALSE(port.ConfigurePort());
    EXPECT_TRUE(port.SendString("abc"));
    EXPECT_TRUE(port.ClosePort());
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(PortTest, EveryByteArrivesUnchanged)
{
    Pty pty;
    pty.setAttributes(unlikeTheLink(pty.attributes()));
    mapPorts({{"COM1", pty.path()}});
    QByteArray everyByte;
    // All 256 byte values, NUL and control bytes included.
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    // Carriage return and line feed must arrive as sent; ONLCR was set before the open, so this
    // holds only if configuration turned output processing off.
    const QByteArray command("%%XCCS00\x1B#9600C\x1B#\r\n\x1B#w");

    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    ASSERT_TRUE(port.ConfigurePort());
    EXPECT_TRUE(port.SendString(everyByte));
    // An empty send succeeds on an open port and adds no bytes.
    EXPECT_TRUE(port.SendString(QByteArray()));
    EXPECT_TRUE(port.SendString(command));
    EXPECT_TRUE(port.ClosePort());

    const QByteArray expected = everyByte + command;
    EXPECT_EQ(pty.receive(expected.size()), expected);
}

TEST_F(PortTest, ParallelPortReachesADeviceNamedRelativeToTheProgram)
{
    Pty printer;
    // A symlink inside the program folder to the terminal. The map entry "./lpt1" is relative and
    // resolves from the program folder, not from the working directory.
    ASSERT_EQ(::symlink(QFile::encodeName(printer.path()).constData(), QFile::encodeName(dir.path("lpt1")).constData()),
              0);
    dir.write("VLTCurr.ini", "[Port Devices]\nLPT1=./lpt1\n");
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("LPT1"));
    EXPECT_TRUE(port.ConfigurePort());
    EXPECT_TRUE(port.SendString("\x1B#!!"));
    EXPECT_TRUE(port.ClosePort());
    EXPECT_EQ(printer.receive(4), QByteArray("\x1B#!!"));
}

// What a port's entry may lead to instead of a device: each is refused before anything is opened
// or written, with the reason, and the enumeration does not list it.
enum class NotADevice { File, Fifo, Folder, Socket, LinkToFile, UpAndOutToFile, UpAndOutToDevice };

struct RefusedCase {
    const char *name;
    const char *port;
    NotADevice what;
    DeviceRefusal refusal;
};

// Entries that are no device are refused as NotADevice, even when reached through a link. Any
// relative entry that leads out of the program folder is refused as OutsideProgramFolder, even
// when its target is a real terminal.
const RefusedCase kRefusedCases[] = {
    {"regular file as LPT", "LPT1", NotADevice::File, DeviceRefusal::NotADevice},
    {"regular file as COM", "COM1", NotADevice::File, DeviceRefusal::NotADevice},
    {"FIFO without a reader", "LPT2", NotADevice::Fifo, DeviceRefusal::NotADevice},
    {"folder", "LPT1", NotADevice::Folder, DeviceRefusal::NotADevice},
    {"socket", "LPT3", NotADevice::Socket, DeviceRefusal::NotADevice},
    {"link to a regular file", "LPT1", NotADevice::LinkToFile, DeviceRefusal::NotADevice},
    {"relative path out of the program folder to a file", "LPT1", NotADevice::UpAndOutToFile,
     DeviceRefusal::OutsideProgramFolder},
    {"relative path out of the program folder to a device", "COM4", NotADevice::UpAndOutToDevice,
     DeviceRefusal::OutsideProgramFolder},
};

class RefusedDevice : public PortTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDevice, IsNeitherOpenedNorWrittenNorListed)
{
    const RefusedCase &c = GetParam();
    QTemporaryDir elsewhere; // a user's own folder beside the program folder
    // The victim's text is checked at the end to prove that no refused entry wrote to it.
    const QString victim = elsewhere.filePath("victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own words, which must stay as they are");
    }
    Pty device;
    QString entry;
    int socket = -1;
    switch (c.what) {
    case NotADevice::File: entry = victim; break;
    case NotADevice::Fifo: entry = makeFifo("fifo"); break;
    case NotADevice::Folder: entry = elsewhere.path(); break;
    case NotADevice::Socket: {
        entry = dir.path("socket");
        // Binding leaves a socket node at the path; the descriptor is closed at the end of the
        // test.
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zero-initialised and at most size-1 bytes are copied, so the path stays
        // terminated.
        std::strncpy(address.sun_path, QFile::encodeName(entry).constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        break;
    }
    case NotADevice::LinkToFile:
        entry = dir.path("link");
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(entry).constData()), 0);
        break;
    // From the program folder, a path in the sibling temporary folder begins with "../"; the
    // assertion below makes sure each such case really leaves the folder.
    case NotADevice::UpAndOutToFile: entry = QDir(dir.dir()).relativeFilePath(victim); break;
    case NotADevice::UpAndOutToDevice: entry = QDir(dir.dir()).relativeFilePath(device.path()); break;
    }
    if (c.what == NotADevice::UpAndOutToFile || c.what == NotADevice::UpAndOutToDevice) {
        ASSERT_TRUE(entry.startsWith("../")) << entry.toStdString();
    }
    mapPorts({{QLatin1String(c.port), entry}});

    // Captures standard error so the test can show the refusal is only returned, not printed.
    StderrCapture stderrText;
    TCommPort port(PortDeviceMap::load());
    const PortResult opened = port.OpenPort(QLatin1String(c.port));
    ASSERT_FALSE(opened);
    EXPECT_FALSE(port.isOpen());
    // After a refused open, send and close both fail, since no port was ever held.
    EXPECT_FALSE(port.SendString("\x1B#!!"));
    EXPECT_FALSE(port.ClosePort());

    const PortFailure &failure = opened.failure();
    EXPECT_EQ(failure.refusal, c.refusal);
    // The message is two lines: the port and its path with the reason, then, for NotADevice only,
    // a hint to choose FILE.
    const QStringList lines = failure.text.split('\n');
    ASSERT_EQ(lines.size(), 2) << failure.text.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String(c.port) + " (")) << lines[0].toStdString();
    if (c.refusal == DeviceRefusal::NotADevice) {
        EXPECT_TRUE(lines[0].endsWith("was not opened: it is not a device.")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains("to write a file, choose FILE")) << lines[1].toStdString();
    } else {
        EXPECT_TRUE(lines[0].contains("must stay inside the program folder")) << lines[0].toStdString();
    }
    EXPECT_TRUE(stderrText.text().isEmpty()) << "the link tells no one: " << stderrText.text().toStdString();

    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's own words, which must stay as they are"));
    // The terminal of the up-and-out case received no byte and was left lockable.
    EXPECT_TRUE(device.drain().isEmpty());
    EXPECT_TRUE(device.free());
    if (c.what == NotADevice::Fifo) {
        // Opening the FIFO's read end afterwards without blocking finds no data: read gives 0 or
        // -1.
        const int reader = ::open(QFile::encodeName(entry).constData(), O_RDONLY | O_NONBLOCK);
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the FIFO";
        ::close(reader);
    }

    // The refused entry is the only mapped port, so an empty listing shows enumeration skipped it
    // too.
    EXPECT_TRUE(loadPortListing(stateFile()).listing.ports.isEmpty());
    if (socket >= 0)
        ::close(socket);
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedDevice, ::testing::ValuesIn(kRefusedCases), ByCaseName());

struct StallCase {
    const char *name;
    bool configured;
};

const StallCase kStallCases[] = {{"configured port", true}, {"port never configured", false}};

class StalledPort : public PortTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledPort, GivesUpAfterTheWriteTimeout)
{
    // A 256 KiB write fills the terminal's buffer because nothing reads the other end.
    Pty pty; // nobody reads the master, so the terminal fills up
    mapPorts({{"COM1", pty.path()}});
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    if (GetParam().configured) {
        ASSERT_TRUE(port.ConfigurePort());
    }

    const auto start = std::chrono::steady_clock::now();
    // The send must fail between 0.4 and 2 seconds after it starts, with or without configuration,
    // having sent part of the data.
    EXPECT_FALSE(port.SendString(QByteArray(256 * 1024, 'x')));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::seconds(2));

    EXPECT_FALSE(pty.receive(1).isEmpty()) << "part of the text went out";
    EXPECT_TRUE(port.ClosePort());
}

INSTANTIATE_TEST_SUITE_P(Deadline, StalledPort, ::testing::ValuesIn(kStallCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// Channel state

TEST_F(PortTest, ClosedChannelRefusesEveryCall)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    TCommPort port(PortDeviceMap::load());
    // Two rounds: before any open, and after an open and close. In both, every call but OpenPort
    // fails, even an empty send that succeeds on an open port.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "never opened" : "after a close");
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(port.ConfigurePort());
        EXPECT_FALSE(port.SendString("late"));
        EXPECT_FALSE(port.SendString(QByteArray()));
        EXPECT_FALSE(port.ClosePort());
        ASSERT_TRUE(port.OpenPort("COM1"));
        ASSERT_TRUE(port.ClosePort());
    }
    // OPOST is still set, so neither round's open or close configured the terminal.
    EXPECT_TRUE(pty.attributes().c_oflag & OPOST) << "nothing was configured";
}

struct FailedOpenCase {
    const char *name;
    const char *portName;
    bool isCom;
};

// isCom is what IsComPort reports after the failed open. In these cases each name starting with
// upper-case COM reports true, even when it maps nowhere, is out of range or has a trailing blank.
// The empty name, FILE, CO and the LPT names report false.
const FailedOpenCase kFailedOpenCases[] = {
    {"empty name", "", false},
    {"mapped to a missing device", "COM3", true},
    {"no such port number", "COM9", true},
    {"port zero", "COM0", true},
    {"trailing blank", "COM1 ", true},
    {"the file entry", "FILE", false},
    {"short name", "CO", false},
    {"mapped to a folder", "LPT2", false},
    {"mapped to an empty path", "LPT3", false},
};

class FailedOpen : public PortTest, public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(FailedOpen, LeavesTheChannelClosed)
{
    const FailedOpenCase &c = GetParam();
    Pty pty;
    // LPT2 maps to a folder and LPT3 to an empty path; both must fail to open.
    QDir(dir.dir()).mkdir("folder");
    mapPorts({{"COM1", pty.path()}, {"LPT2", dir.path("folder")}, {"LPT3", QString()}});

    TCommPort port(PortDeviceMap::load());
    EXPECT_FALSE(port.OpenPort(QLatin1String(c.portName)));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.IsComPort(), c.isCom);
    EXPECT_FALSE(port.ConfigurePort());
    EXPECT_FALSE(port.SendString("x"));
    EXPECT_FALSE(port.ClosePort());
}

INSTANTIATE_TEST_SUITE_P(Names, FailedOpen, ::testing::ValuesIn(kFailedOpenCases), ByCaseName());

TEST_F(PortTest, ComFlagOutlivesTheClose)
{
    Pty com;
    mapPorts({{"COM1", com.path()}, {"LPT1", makeDevice("lpt1")}});
    TCommPort port(PortDeviceMap::load());

    // IsComPort keeps the last opened name's answer after ClosePort, until the next open replaces
    // it.
    ASSERT_TRUE(port.OpenPort("COM1"));
    ASSERT_TRUE(port.ClosePort());
    EXPECT_TRUE(port.IsComPort());
    ASSERT_TRUE(port.OpenPort("LPT1"));
    ASSERT_TRUE(port.ClosePort());
    EXPECT_FALSE(port.IsComPort());
}

TEST_F(PortTest, EachChannelOwnsItsPortAndClosesItWhenItGoes)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    {
        // Two channels share one map. The second has no port of its own and cannot open COM1 while
        // the first holds its lock.
        TCommPort opener(PortDeviceMap::load());
        ASSERT_TRUE(opener.OpenPort("COM1"));
        TCommPort other(PortDeviceMap::load());
        EXPECT_FALSE(other.isOpen());
        EXPECT_FALSE(other.SendString("not mine")) << "another channel has no port of its own";
        EXPECT_FALSE(other.OpenPort("COM1")) << "the port is this program's, but held by the first channel";
        EXPECT_TRUE(opener.SendString("mine"));
        EXPECT_FALSE(lockableByOthers(pty.path()));
    }
    // Leaving the block destroyed the first channel, which closed and unlocked the port without an
    // explicit ClosePort, after its bytes had gone out.
    EXPECT_TRUE(lockableByOthers(pty.path())) << "the channel closed its port when it went";
    EXPECT_EQ(pty.receive(4), QByteArray("mine"));
}

TEST_F(PortTest, OpenPortTakesThePortForItselfAndReleasesItOnClose)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    EXPECT_FALSE(lockableByOthers(pty.path()));
    ASSERT_TRUE(port.ClosePort());
    EXPECT_TRUE(lockableByOthers(pty.path()));
}

TEST_F(PortTest, OpeningAnotherPortReleasesTheFirst)
{
    Pty first, second;
    mapPorts({{"COM1", first.path()}, {"COM2", second.path()}});
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    // Opening COM2 on the same channel first lets go of COM1, so at most one port is held at a
    // time.
    ASSERT_TRUE(port.OpenPort("COM2"));
    EXPECT_TRUE(lockableByOthers(first.path()));
    EXPECT_FALSE(lockableByOthers(second.path()));
    EXPECT_TRUE(port.ClosePort());
}

TEST_F(PortTest, PortHeldByAnotherProgramIsListedButDoesNotOpen)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    // Another descriptor holds the flock, so OpenPort fails. Enumeration still lists COM1 and
    // writes Port1 and the Enumerated flag in that order.
    Holder holder(pty.path());
    TCommPort port(PortDeviceMap::load());

    EXPECT_FALSE(port.OpenPort("COM1"));
    EXPECT_FALSE(port.ClosePort());
    EXPECT_EQ(loadPortListing(stateFile()).listing.ports, QStringList{"COM1"});
    EXPECT_EQ(ProfileFile::keys(stateFile(), "Ports"), QStringList({"Port1", "Enumerated"}));
    EXPECT_EQ(ProfileFile::read(stateFile(), "Ports", "Port1", ""), "COM1");

    holder.release();
    // Once the holder lets go, the same channel opens the port with no reload.
    EXPECT_TRUE(port.OpenPort("COM1"));
    EXPECT_TRUE(port.ClosePort());
}

TEST_F(PortTest, PortInUseByThisProgramStillExists)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    // The channel's own lock does not hide the port from enumeration, and the channel can still
    // send afterwards.
    EXPECT_EQ(loadPortListing(stateFile()).listing.ports, QStringList{"COM1"});
    EXPECT_TRUE(port.SendString("still mine"));
    EXPECT_TRUE(port.ClosePort());
}

TEST_F(PortTest, PortOpenInAnotherProgramWithoutALockIsBusyButListed)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    // With machine processes shown in the tree, another process that has the terminal open without
    // a lock makes OpenPort fail. The port is still listed, and it opens once that process ends.
    tree.showMachineProcesses();
    OtherProcessHolding terminal(pty.path());
    TCommPort port(PortDeviceMap::load());
    EXPECT_FALSE(port.OpenPort("COM1"));
    EXPECT_FALSE(port.ClosePort());
    EXPECT_EQ(loadPortListing(stateFile()).listing.ports, QStringList{"COM1"});

    terminal.end();
    EXPECT_TRUE(port.OpenPort("COM1"));
    EXPECT_TRUE(port.ClosePort());
}

// A serial port's terminal is also put in exclusive mode, which ends with its last descriptor. A
// pseudo-terminal's would outlive a send that was killed, as long as the program at its other end
// runs, and keep every later send out: it is held by its lock alone, which goes with the send.
TEST_F(PortTest, AnOpenPseudoTerminalIsHeldByItsLockAloneUntilClosed)
{
    Pty pty;
    mapPorts({{"COM1", pty.path()}});
    // Root may still open an exclusive terminal, so the mode itself is asked.
    const int probe = ::open(QFile::encodeName(pty.path()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    auto exclusive = [probe] {
        int on = 0;
        // TIOCGEXCL reports exclusive mode; a failed ioctl counts as not exclusive.
        return ::ioctl(probe, TIOCGEXCL, &on) == 0 && on != 0;
    };
    TCommPort port(PortDeviceMap::load());
    ASSERT_TRUE(port.OpenPort("COM1"));
    EXPECT_FALSE(lockableByOthers(pty.path()));
    // Locked against others but not exclusive while open; unlocked and still not exclusive after
    // close.
    EXPECT_FALSE(exclusive());
    ASSERT_TRUE(port.ClosePort());
    EXPECT_TRUE(lockableByOthers(pty.path()));
    EXPECT_FALSE(exclusive());
    ::close(probe);
}

// ---------------------------------------------------------------------------------------------
// Names and probing

struct PathCase {
    const char *name;
    const char *portName;
    const char *expected; // "<dir>" stands for the program directory
};

// Standard names map COMn to /dev/ttyS(n-1) and LPTn to /dev/lp(n-1) for n from 1 to 4, so LPT3
// gives /dev/lp2. A map entry overrides this, and section and key match without regard to case or
// surrounding blanks. Relative entries resolve from the program folder. An empty entry, or any
// name outside COM1-COM4 and LPT1-LPT4, gives an empty path even when mapped.
const PathCase kPathCases[] = {
    {"first serial port", "COM1", "/dev/ttyS0"},
    {"last serial port", "COM4", "/dev/ttyS3"},
    {"parallel port", "LPT3", "/dev/lp2"},
    {"lower case name", "lpt4", "/dev/lp3"},
    {"mapped with key in other case", "COM2", "/dev/ttyUSB0"},
    {"mapped and asked in lower case", "com2", "/dev/ttyUSB0"},
    {"relative path inside program dir", "LPT1", "<dir>out/lpt1.prn"},
    {"empty mapping hides the port", "LPT2", ""},
    {"mapping for a name out of range", "COM9", ""},
    {"mapping for the file entry", "FILE", ""},
    {"port zero", "COM0", ""},
    {"two digits", "COM10", ""},
    {"no digit", "COM", ""},
    {"blank inside", "COM 1", ""},
    {"other letters", "PRN1", ""},
    {"empty", "", ""},
};

class DevicePath : public PortTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DevicePath, FollowsPortDevicesElseTheStandardNodes)
{
    const PathCase &c = GetParam();
    dir.write("VLTCurr.ini", "[Current]\nPort=COM1\n"
                             "[port devices]\n"
                             "com2 = /dev/ttyUSB0\n"
                             "LPT1=out/lpt1.prn\n"
                             "LPT2=\n"
                             "COM9=/dev/ttyUSB9\n"
                             "FILE=/tmp/file\n");
    QString expected = QString::fromLatin1(c.expected);
    // The joined example "<dir>out/lpt1.prn" shows that dir.dir() ends with a separator.
    expected.replace(QLatin1String("<dir>"), dir.dir());
    EXPECT_EQ(PortDeviceMap::load().devicePath(QLatin1String(c.portName)), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DevicePath, ::testing::ValuesIn(kPathCases), ByCaseName());

TEST_F(PortTest, StandardNodesWithoutStateFile)
{
    // With no state file every port falls back to its standard node.
    EXPECT_FALSE(dir.exists("VLTCurr.ini"));
    EXPECT_EQ(PortDeviceMap::load().devicePath("COM3"), "/dev/ttyS2");
    EXPECT_EQ(PortDeviceMap::load().devicePath("LPT1"), "/dev/lp0");
}

enum class Device { Terminal, Printer, File, Fifo, Folder, Missing, EmptyPath, DevNull };

struct ExistsCase {
    const char *name;
    Device device;
    const char *askedAs;
    bool exists;
};

// Terminals and the fake printer node count as devices; files, FIFOs, folders, missing or empty
// paths and /dev/null do not. COM5 and the empty name resolve to an empty path, so they probe as
// absent.
const ExistsCase kExistsCases[] = {
    {"pseudo terminal", Device::Terminal, "COM1", true},
    {"regular file", Device::File, "COM1", false},
    {"fifo", Device::Fifo, "COM1", false},
    {"printer port, which is no terminal", Device::Printer, "COM1", true},
    {"the null device, which is no port", Device::DevNull, "COM1", false},
    {"asked in lower case", Device::Terminal, "com1", true},
    {"folder", Device::Folder, "COM1", false},
    {"missing path", Device::Missing, "COM1", false},
    {"empty path", Device::EmptyPath, "COM1", false},
    {"name that maps to nothing", Device::Terminal, "COM5", false},
    {"empty name", Device::Terminal, "", false},
};

class Exists : public PortTest, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(Exists, ProbesTheMappedDevice)
{
    const ExistsCase &c = GetParam();
    Pty pty;
    QString path;
    switch (c.device) {
    case Device::Terminal: path = pty.path(); break;
    case Device::Printer:
        path = makeDevice("lp0");
        break;
    case Device::File: path = makeFile("port"); break;
    case Device::Fifo: path = makeFifo("port"); break;
    case Device::Folder: QDir(dir.dir()).mkdir("port"); path = dir.path("port"); break;
    case Device::Missing: path = dir.path("port"); break;
    case Device::EmptyPath: break;
    case Device::DevNull: path = "/dev/null"; break;
    }
    mapPorts({{"COM1", path}});

    EXPECT_EQ(probeDevice(PortDeviceMap::load().devicePath(QLatin1String(c.askedAs))), c.exists);
    // Every path that exists can still be locked after probing, so the probe never leaves a device
    // held. The printer node is checked through its on-disk path.
    if (!path.isEmpty() && c.device != Device::Folder && c.device != Device::Missing) {
        EXPECT_TRUE(lockableByOthers(c.device == Device::Printer ? tree.onDisk(path) : path))
            << "the probe let go of the device";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, Exists, ::testing::ValuesIn(kExistsCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// Enumeration

struct FlagCase {
    const char *name;
    const char *flagLine; // nullptr: no "Enumerated" key
    bool done;
};

// Any whole number but zero marks enumeration as done, and blanks and key case are ignored; the
// file is then left byte for byte. Zero, empty, a word, a fraction or a missing key make
// loadPortListing probe again, writing Port1 and Enumerated=1.
const FlagCase kFlagCases[] = {
    {"one", "Enumerated=1", true},
    {"another whole number", "Enumerated=2", true},
    {"negative", "Enumerated=-1", true},
    {"blanks around", "  enumerated =  7 ", true},
    {"zero", "Enumerated=0", false},
    {"empty", "Enumerated=", false},
    {"word", "Enumerated=yes", false},
    {"fraction", "Enumerated=1.0", false},
    {"missing", nullptr, false},
};

class EnumerationFlag : public PortTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(EnumerationFlag, DecidesWhetherThePortsAreProbedAgain)
{
    const FlagCase &c = GetParam();
    Pty pty;
    QByteArray ports = "[Ports]\n";
    if (c.flagLine)
        ports += QByteArray(c.flagLine) + '\n';
    mapPorts({{"COM1", pty.path()}}, ports);
    // Snapshot of the file, compared whole when enumeration is meant to leave it alone.
    const QByteArray before = dir.read("VLTCurr.ini");

    (void)loadPortListing(stateFile());

    if (c.done) {
        EXPECT_EQ(dir.read("VLTCurr.ini"), before);
    } else {
        EXPECT_EQ(ProfileFile::keys(stateFile(), "Ports"), QStringList({"Port1", "Enumerated"}));
        EXPECT_EQ(ProfileFile::read(stateFile(), "Ports", "Port1", ""), "COM1");
        EXPECT_EQ(ProfileFile::read(stateFile(), "Ports", "Enumerated", ""), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, EnumerationFlag, ::testing::ValuesIn(kFlagCases), ByCaseName());

struct FoundCase {
    const char *name;
    std::vector<const char *> present;
    std::vector<const char *> listed; // Port1, Port2, ... in order
};

// Ports are listed COM1 to COM4 and then LPT1 to LPT4, whatever order their devices were made in.
const FoundCase kFoundCases[] = {
    {"COM2 and LPT1 only", {"LPT1", "COM2"}, {"COM2", "LPT1"}},
    {"no usable port", {}, {}},
    {"parallel ports only", {"LPT4", "LPT2"}, {"LPT2", "LPT4"}},
    {"every port", {"LPT4", "COM3", "LPT1", "COM1", "LPT3", "COM4", "LPT2", "COM2"},
     {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "LPT4"}},
};

class EnumerationResult : public PortTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(EnumerationResult, ReplacesTheOldListWithThePortsFound)
{
    const FoundCase &c = GetParam();
    std::map<QString, QString> devices;
    for (const char *name : c.present)
        devices[QLatin1String(name)] = makeDevice(QStringLiteral("dev-") + name);
    // The old Ports section has stale and odd keys and the flag 0, so enumeration runs. Every old
    // key goes, and only the PortN entries found and Enumerated=1 remain. Current, After and all
    // eight Port Devices lines survive, even Port=LPT2 when LPT2 was not found.
    mapPorts(devices, "[Current]\nPort=LPT2\n"
                      "[Ports]\nPort1=COM4\nPort2=FILE\nPort9=LPT3\nOld=x\nEnumerated=0\n"
                      "[After]\nKey=kept\n");

    (void)loadPortListing(stateFile());

    QStringList expectedKeys;
    for (std::size_t i = 0; i < c.listed.size(); ++i)
        expectedKeys << QStringLiteral("Port%1").arg(i + 1);
    expectedKeys << "Enumerated";
    EXPECT_EQ(ProfileFile::keys(stateFile(), "Ports"), expectedKeys);
    for (std::size_t i = 0; i < c.listed.size(); ++i)
        EXPECT_EQ(ProfileFile::read(stateFile(), "Ports", QStringLiteral("Port%1").arg(i + 1), ""),
                  QLatin1String(c.listed[i]));
    EXPECT_EQ(ProfileFile::read(stateFile(), "Ports", "Enumerated", ""), "1");
    EXPECT_EQ(ProfileFile::read(stateFile(), "Current", "Port", ""), "LPT2");
    EXPECT_EQ(ProfileFile::read(stateFile(), "After", "Key", ""), "kept");
    EXPECT_EQ(ProfileFile::keys(stateFile(), "Port Devices").size(), 8);
}

INSTANTIATE_TEST_SUITE_P(Found, EnumerationResult, ::testing::ValuesIn(kFoundCases), ByCaseName());

TEST_F(PortTest, EnumerationProbesWithTheDeviceMapOfTheFileItFills)
{
    // The file that lists the ports also says which devices they are, and records those found.
    mapPorts({{"LPT3", makeDevice("lpt3")}});
    const QString other = dir.path("other.ini");
    // The copy keeps the LPT3 map, and the state file is then rewritten to map COM2 instead.
    // Finding LPT3 proves the copy's own map was used, and the state file gains no Ports.
    ASSERT_TRUE(QFile::copy(stateFile(), other));
    mapPorts({{"COM2", makeDevice("com2")}});

    (void)loadPortListing(other);

    EXPECT_EQ(ProfileFile::keys(other, "Ports"), QStringList({"Port1", "Enumerated"}));
    EXPECT_EQ(ProfileFile::read(other, "Ports", "Port1", ""), "LPT3");
    EXPECT_TRUE(ProfileFile::keys(stateFile(), "Ports").isEmpty());
}

TEST_F(PortTest, EnumerationThatCannotSaveSaysSoLeavesTheFileAndStillOffersThePorts)
{
    mapPorts({{"COM1", makeDevice("com1")}}, "[Ports]\nPort1=LPT4\n");
    const QByteArray before = dir.read("VLTCurr.ini");
    // A read-only state file makes saving fail. The error names the file, the ports found are
    // still returned, and the file keeps its old Port1=LPT4 unchanged.
    ASSERT_EQ(::chmod(QFile::encodeName(stateFile()).constData(), 0444), 0);

    const PortListLoad load = loadPortListing(stateFile());
    ASSERT_TRUE(load.saveError);
    EXPECT_TRUE(load.saveError->message().contains(stateFile())) << load.saveError->message().toStdString();
    EXPECT_EQ(load.listing.ports, QStringList{"COM1"});
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// A device named by its own path, as the command line names one

TEST_F(PortTest, ADeviceNamedByItsPathIsSerialWhenItIsATerminal)
{
    Pty com;
    // The map would send the name elsewhere; a path is never looked up in it.
    mapPorts({});
    const QString parallel = makeDevice("lp7");

    // In DevicePaths mode OpenPort takes a device path, and the device map passed in, empty here,
    // is not used.
    TCommPort serial({}, TCommPort::Naming::DevicePaths);
    ASSERT_TRUE(serial.OpenPort(com.path()));
    EXPECT_TRUE(serial.IsComPort());
    EXPECT_TRUE(serial.ConfigurePort());
    EXPECT_TRUE(serial.SendString("%%XCCS00"));
    EXPECT_TRUE(serial.ClosePort());
    EXPECT_EQ(com.receive(8), QByteArray("%%XCCS00"));
    const termios line = com.attributes();
    // A terminal named by its path counts as COM and is configured to 9600.
    EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));

    TCommPort other({}, TCommPort::Naming::DevicePaths);
    ASSERT_TRUE(other.OpenPort(parallel));
    EXPECT_FALSE(other.IsComPort()) << "a device that is no terminal gets no line settings";
    EXPECT_TRUE(other.ClosePort());
}

TEST_F(PortTest, APathThatIsNoDeviceIsRefusedBeforeAnythingIsWritten)
{
    StderrCapture stderrText;
    const QString victim = makeFile("victim.txt");
    dir.write("victim.txt", "kept");
    // A file, a FIFO and the program folder are each refused as NotADevice. The victim keeps its
    // text and nothing is printed to standard error.
    for (const QString &path : {victim, makeFifo("fifo"), dir.dir()}) {
        SCOPED_TRACE(path.toStdString());
        TCommPort port({}, TCommPort::Naming::DevicePaths);
        const PortResult opened = port.OpenPort(path);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.failure().refusal, DeviceRefusal::NotADevice);
        EXPECT_FALSE(port.isOpen());
    }
    EXPECT_EQ(dir.read("victim.txt"), QByteArray("kept"));
    EXPECT_TRUE(stderrText.text().isEmpty()) << stderrText.text().toStdString();
}

TEST_F(PortTest, APortNameGivenAsAPathIsNoPort)
{
    Pty com;
    mapPorts({{"COM1", com.path()}});
    TCommPort port({}, TCommPort::Naming::DevicePaths);
    // In path mode "COM1" is not a port name, so it does not open and the terminal mapped to COM1
    // receives nothing.
    EXPECT_FALSE(port.OpenPort("COM1")) << "only the map knows COM1";
    EXPECT_TRUE(com.drain().isEmpty());
}
