// The command line, run as root, against what another user may have set up for it: links in a
// shared folder or in that user's configuration folder that lead to root's files, and devices that
// are no printers. Nothing is written through such a link and nothing is sent to such a device;
// each refusal says why.

#include "CaseName.h"
#include "TempProgramDir.h"
#include "Veltool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

constexpr uid_t User = 65534; // nobody

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(native(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

const QByteArray kSettings("[Current]\nPrinter Type=Veltrane VT-4 Industrial\n");
const QByteArray kRootsFile("root's own, not to be overwritten\n");

// A folder as /tmp is (root's, sticky, writable for everyone) and a folder only root may enter,
// which holds root's file.
class SharedMachine : public ::testing::Test {
protected:
    SharedMachine()
    {
        if (::geteuid() != 0)
            return;
        ::chmod(native(machine.path()).constData(), 0755);
        QDir(machine.path()).mkdir("tmp");
        QDir(machine.path()).mkdir("root");
        ::chmod(native(machine.filePath("tmp")).constData(), 01777);
        ::chmod(native(machine.filePath("root")).constData(), 0700);
        QFile secret(machine.filePath("root/secret"));
        if (secret.open(QIODevice::WriteOnly))
            secret.write(kRootsFile);
        dir.write("line3.CFG", kSettings);
    }

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "runs the program as root against another user's links";
    }

    // A link of the ordinary user's.
    void usersLink(const QString &link, const QString &target) const
    {
        ASSERT_EQ(::symlink(native(target).constData(), native(link).constData()), 0);
        ASSERT_EQ(::lchown(native(link).constData(), User, User), 0);
    }

    QString secret() const { return machine.filePath("root/secret"); }

    QTemporaryDir machine;
    TempProgramDir dir;
};

TEST_F(SharedMachine, AnOutputFileThatIsAnotherUsersLinkInASharedFolderIsNotWritten)
{
    const QString planted = machine.filePath("tmp/evil.prn");
    usersLink(planted, secret());
    const Veltool veltool(dir.dir());
    const VeltoolRun run = veltool.run({"apply", "--settings", "line3.CFG", "--port", "file:" + planted});

    EXPECT_EQ(run.status, 2) << run.outText().toStdString();
    EXPECT_TRUE(run.errText().contains(
        "Unable to write to " + planted + " (the symbolic link " + planted +
        " belongs to nobody, neither to you "
        "nor to root, the owner of " +
        machine.filePath("tmp") + ", a folder that everyone may write to; it was not followed, for safety)"))
        << run.errText().toStdString();
    EXPECT_EQ(contents(secret()), kRootsFile);
    EXPECT_EQ(linkTarget(planted), secret());
    EXPECT_EQ(
        QDir(machine.filePath("root")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"secret"});
    EXPECT_FALSE(dir.read("VLTCurr.ini").contains("Printer Type")) << "nothing was recorded";
}

TEST_F(SharedMachine, RootsOwnLinkInASharedFolderIsFollowedAndStaysALink)
{
    const QString own = machine.filePath("tmp/own.prn");
    ASSERT_EQ(::symlink(native(secret()).constData(), native(own).constData()), 0);
    const Veltool veltool(dir.dir());
    const VeltoolRun run =
        veltool.run({"apply", "--settings", "line3.CFG", "--no-record", "--port", "file:" + own});

    ASSERT_EQ(run.status, 0) << run.outText().toStdString() << run.errText().toStdString();
    EXPECT_TRUE(contents(secret()).startsWith("%%XCCS")) << contents(secret()).toStdString();
    EXPECT_EQ(linkTarget(own), secret());
}

// Root running with the user's environment ("sudo -E", or "su" without "-") uses the user's
// configuration folder, where the user put a link in place of the current-state file.
TEST_F(SharedMachine, TheUsersStateFileLinkToRootsFileIsNotWrittenWhenRootRunsWithTheUsersEnvironment)
{
    const Veltool veltool(dir.dir());
    const QString config = dir.path("config/veltrane");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_EQ(::chown(native(config).constData(), User, User), 0);
    usersLink(config + "/VLTCurr.ini", secret());
    // An installed copy, whose state lives in the user's folder.
    ASSERT_EQ(::chmod(native(dir.dir()).constData(), 0555), 0);
    const QString output = machine.filePath("tmp/line3.prn");

    const VeltoolRun run = veltool.run({"apply", "--settings", "line3.CFG", "--port", "file:" + output});
    ::chmod(native(dir.dir()).constData(), 0755);

    EXPECT_EQ(run.status, 2) << run.outText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(output)) << "found before the first byte, so nothing was sent";
    EXPECT_TRUE(run.errText().contains("Unable to write to " + config + "/VLTCurr.ini (the symbolic link " +
                                       config + "/VLTCurr.ini belongs to nobody but leads to " + secret() +
                                       ", which belongs to root; it was not followed, for safety)"))
        << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains("nothing was sent")) << run.errText().toStdString();
    EXPECT_EQ(contents(secret()), kRootsFile);
    EXPECT_EQ(linkTarget(config + "/VLTCurr.ini"), secret());
}

// Devices every machine has and no printer is: each refused before it is opened, named for what
// it is, and nothing recorded.
struct NoPrinterCase {
    const char *name;
    const char *device;
    const char *says;
};

const NoPrinterCase kNoPrinterCases[] = {
    {"the zero device", "/dev/zero", "/dev/zero is the system's zero device, not a printer port"},
    {"the random number source", "/dev/random", "/dev/random is the system's source of random numbers"},
    {"the null device", "/dev/null", "/dev/null is the system's null device"},
};

class NoPrinter : public ::testing::TestWithParam<NoPrinterCase> {};

TEST_P(NoPrinter, IsRefusedNamedAndNotRecorded)
{
    const NoPrinterCase &c = GetParam();
    TempProgramDir dir;
    dir.write("line3.CFG", kSettings);
    dir.write("VLTCurr.ini", "[Ports]\nPort1=COM1\nEnumerated=1\n");
    const QByteArray before = dir.read("VLTCurr.ini");
    const Veltool veltool(dir.dir());

    const VeltoolRun run = veltool.run({"apply", "--settings", "line3.CFG", "--port", c.device});

    EXPECT_EQ(run.status, 3) << run.outText().toStdString();
    EXPECT_TRUE(
        run.outText().startsWith(QStringLiteral("%1: failed after 0 bytes: %1 (%1) was not opened: %2")
                                     .arg(QLatin1String(c.device), QLatin1String(c.says))))
        << run.outText().toStdString();
    EXPECT_FALSE(run.outText().contains("held by")) << run.outText().toStdString();
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPrinter, ::testing::ValuesIn(kNoPrinterCases), ByCaseName());

} // namespace
