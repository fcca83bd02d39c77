#include "link/PortFailure.h"
#include "CaseName.h"
#include "FakeDeviceTree.h"
#include "OrdinaryUser.h"
#include "OtherProcessHolding.h"
#include "Pty.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "storage/TextCatalogue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

class PortFailureTest : public ::testing::Test {
protected:
    // The words of a result that must be a failure.
    static QString text(const PortResult &result)
    {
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

struct PermissionCase {
    const char *name;
    const char *port;
    const char *device;
    bool deviceHasItsOwnGroup;
    const char *group; // expected in the advice; nullptr: the device's own group
};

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
        if (::geteuid() != 0 || !owner)
            GTEST_SKIP() << "needs root and a group besides root, lp and dialout";
        ASSERT_EQ(::chown(onDisk.constData(), 0, owner->gr_gid), 0);
        ASSERT_EQ(::chmod(onDisk.constData(), 0660), 0);
        group = QString::fromLocal8Bit(owner->gr_name);
    } else {
        ASSERT_EQ(::chmod(onDisk.constData(), 0000), 0);
    }
    dir.write("VLTCurr.ini", QByteArray("[Port Devices]\n") + c.port + "=" + c.device + "\n");
    // The ordinary user must reach the map and the tree, only not the device; the program folder is
    // their own copy, which keeps its state beside it.
    for (const QString &folder : {dir.dir(), tree.root(), tree.root() + "/dev", tree.root() + "/dev/usb"})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(dir.dir()).constData(), OrdinaryUser::Nobody, OrdinaryUser::Nobody),
                  0);
    }

    StderrCapture stderrText;
    TCommPort port;
    PortResult result;
    {
        OrdinaryUser user;
        ASSERT_EQ(::access(QFile::encodeName(dir.path("VLTCurr.ini")).constData(), R_OK), 0);
        result = port.OpenPort(QLatin1String(c.port));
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
    ASSERT_EQ(lines.size(), 2) << reason.toStdString();
    EXPECT_EQ(
        lines[0],
        QStringLiteral("%1 (%2) could not be opened: Permission denied [EACCES].").arg(c.port, c.device));
    EXPECT_TRUE(lines[1].contains("the group \"" + group + "\"")) << reason.toStdString();
    EXPECT_TRUE(lines[1].contains("log out and in again")) << reason.toStdString();
    const passwd *tried = ::getpwuid(::geteuid() == 0 ? OrdinaryUser::Nobody : ::geteuid());
    ASSERT_TRUE(tried);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Your user (%1)").arg(tried->pw_name)))
        << reason.toStdString();

    EXPECT_EQ(stderrText.text(), ("veltool: " + lines[0] + "\nveltool: " + lines[1] + "\n").toLocal8Bit());
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPermission, ::testing::ValuesIn(kPermissionCases), ByCaseName());

TEST_F(PortFailureTest, BusyPortNamesTheProgramHoldingIt)
{
    Pty line;
    tree.link("/dev/ttyS0", line.path());
    tree.showMachineProcesses();
    OtherProcessHolding terminal(line.path());
    StderrCapture quiet;

    const QStringList lines = text(TCommPort().OpenPort("COM1")).split('\n');
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "COM1 (/dev/ttyS0) could not be opened: Device or resource busy [EBUSY].");
    EXPECT_EQ(lines[1], "Another program is using this port. Close it and try again.");
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("(process %1).").arg(terminal.pid())))
        << lines[2].toStdString();
}

struct GoneCase {
    const char *name;
    const char *port;
    const char *device; // as "Port Devices" names it; nullptr: the standard node
    const char *shown;
    bool serial; // the advice speaks of a serial chip, else of a printer port
};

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
    if (c.device)
        dir.write("VLTCurr.ini", QByteArray("[Port Devices]\n") + c.port + "=" + c.device + "\n");
    StderrCapture quiet;
    const QStringList lines = text(TCommPort().OpenPort(QLatin1String(c.port))).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("%1 (%2) could not be opened: No such file or directory [ENOENT].")
                            .arg(QLatin1String(c.port), QLatin1String(c.shown)));
    EXPECT_TRUE(lines[1].contains("veltool --find-ports"));
    EXPECT_EQ(lines[1].contains("serial chip"), c.serial) << lines[1].toStdString();
    EXPECT_EQ(lines[1].contains("printer port"), !c.serial) << lines[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ports, GoneDevice, ::testing::ValuesIn(kGoneCases), ByCaseName());

TEST_F(PortFailureTest, SerialNodeWithoutUartIsGoneToo)
{
    tree.device("/dev/ttyS0");
    tree.portType("ttyS0", 0);
    StderrCapture quiet;
    const PortResult result = TCommPort().OpenPort("COM1");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().error, ENODEV);
    EXPECT_TRUE(text(result).contains("no serial chip")) << text(result).toStdString();
}

TEST_F(PortFailureTest, ShortWriteTellsHowMuchWentOutAndWhatToCheck)
{
    Pty line; // nobody reads: the printer takes nothing
    tree.link("/dev/ttyS0", line.path());
    StderrCapture quiet;
    TCommPort port;
    ASSERT_TRUE(port.OpenPort("COM1"));
    ASSERT_TRUE(port.ConfigurePort());
    const QByteArray bytes(256 * 1024, 'x');
    const PortResult result = port.SendString(bytes);
    EXPECT_TRUE(port.ClosePort());

    ASSERT_FALSE(result);
    const PortFailure &failure = result.failure();
    EXPECT_EQ(failure.step, PortStep::Write);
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
    tree.device("/dev/ttyS1");
    StderrCapture quiet;
    TCommPort port;
    ASSERT_TRUE(port.OpenPort("COM2"));
    const PortResult result = port.ConfigurePort();
    EXPECT_TRUE(port.SendString("still written"));
    EXPECT_TRUE(port.ClosePort());

    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().step, PortStep::Configure);
    const QStringList lines = text(result).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "COM2 (/dev/ttyS1) could not be set up: Inappropriate ioctl for device [ENOTTY].");
    EXPECT_TRUE(lines[1].contains(dir.path("VLTCurr.ini"))) << lines[1].toStdString();
}

TEST_F(PortFailureTest, PortsThatStandForNothing)
{
    dir.write("VLTCurr.ini", "[Port Devices]\nLPT2=\n");
    StderrCapture quiet;
    EXPECT_EQ(text(TCommPort().OpenPort("")), "No port was chosen: the list of ports is empty.");
    EXPECT_EQ(text(TCommPort().OpenPort("LPT2")), "LPT2 stands for no device of this computer.");
}

TEST_F(PortFailureTest, TextsComeFromTheTextFile)
{
    dir.write("VLTText.ini", "[Labels]\n"
                             "PortReasonOpen=Kein Zugang zu %1 (%2): %3.\n"
                             "PortReasonGoneParallel=Das Gerät fehlt.\n");
    StderrCapture stderrText;
    EXPECT_EQ(text(TCommPort().OpenPort("LPT4")),
              QString::fromUtf8("Kein Zugang zu LPT4 (/dev/lp3): No such file or directory [ENOENT].\n"
                                "Das Gerät fehlt."));
    EXPECT_EQ(
        QString::fromLocal8Bit(stderrText.text()),
        QString::fromUtf8("veltool: Kein Zugang zu LPT4 (/dev/lp3): No such file or directory [ENOENT].\n"
                          "veltool: Das Gerät fehlt.\n"));
}

TEST_F(PortFailureTest, EachFailureIsToldOnceAndStepsOnAClosedChannelSayNothing)
{
    tree.device("/dev/lp0");
    StderrCapture quiet;
    TCommPort port;
    EXPECT_FALSE(text(port.OpenPort("LPT2")).isEmpty());
    EXPECT_FALSE(port.ConfigurePort());
    EXPECT_FALSE(port.SendString("x"));
    EXPECT_FALSE(port.ClosePort());
    ASSERT_TRUE(port.OpenPort("LPT1"));
    EXPECT_TRUE(port.SendString("ok"));
    EXPECT_TRUE(port.ClosePort());
    EXPECT_EQ(quiet.text().count('\n'), 2) << "one failure told, in two lines";
}

} // namespace
