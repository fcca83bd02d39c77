/*
 * Tests where the current-state file VLTCurr.ini is kept: beside the program when its folder is
 * writable and not another user's, otherwise in a veltrane folder under the user's XDG
 * configuration folder. The fixture points HOME and XDG_CONFIG_HOME at a temporary folder and can
 * strip the program folder's write bits. prepareCurrentState seeds the user's copy from the
 * program folder's file; changeCurrentState and readCurrentState then work on that copy and leave
 * the shipped file as it was. Further tests cover which folders count as installed and how the
 * configuration folder is chosen.
 */
#include "storage/CurrentState.h"
#include "EnvironmentGuard.h"
#include "TempProgramDir.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// ASSERT inside a helper returns only from the helper: a failed chmod records a failure while the
// calling test carries on.
void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class CurrentStateFile : public ::testing::Test {
protected:
    // Gives the owner full rights back so the temporary folder can be removed after a test made it
    // read-only.
    void TearDown() override { setMode(program.dir(), 0700); }

    // The program directory as an installed program has it: no write bit for anyone, which keeps
    // out root as well.
    void makeProgramDirReadOnly() { setMode(program.dir(), 0555); }

    // Members initialise in declaration order. home must exist before homeVariable and config read
    // its path, and config must be set before configVariable uses it.
    TempProgramDir program;
    QTemporaryDir home;
    EnvironmentGuard homeVariable{"HOME", QFile::encodeName(home.path())};
    QString config = home.path() + "/config";
    EnvironmentGuard configVariable{"XDG_CONFIG_HOME", QFile::encodeName(config)};
};

TEST_F(CurrentStateFile, StaysBesideAProgramThatMayWriteThere)
{
    program.write("VLTCurr.ini", "[Current]\nPort=COM2\n");
    EXPECT_TRUE(programDirKeepsState());
    EXPECT_EQ(currentStatePath(), program.path("VLTCurr.ini"));
    EXPECT_EQ(fileDialogFolder(), program.dir());
    EXPECT_FALSE(QFileInfo::exists(config)) << "nothing is made in the user's folders";
}

TEST_F(CurrentStateFile, MovesToTheUsersConfigurationWhereTheProgramDirIsReadOnly)
{
    const QByteArray shipped("; the site's ports\n[Port Devices]\nCOM1=/dev/ttyUSB0\n");
    program.write("VLTCurr.ini", shipped);
    makeProgramDirReadOnly();

    EXPECT_FALSE(programDirKeepsState());
    const QString path = currentStatePath();
    // With the program folder read-only, the state path moves under XDG_CONFIG_HOME, and file
    // dialogs start in HOME.
    EXPECT_EQ(path, config + "/veltrane/VLTCurr.ini");
    EXPECT_EQ(fileDialogFolder(), home.path());
    EXPECT_FALSE(QFileInfo::exists(config)) << "saying where it is makes nothing";

    // Seeded from the program directory's copy when an operation first uses it, and the user's own
    // from then on.
    EXPECT_EQ(prepareCurrentState(), path);
    QFile seeded(path);
    ASSERT_TRUE(seeded.open(QIODevice::ReadOnly));
    EXPECT_EQ(seeded.readAll(), shipped);
    seeded.close();
    // The change goes to the seeded copy, so the shipped Port Devices entry stays beside the new
    // Port. The program folder's file keeps its shipped bytes.
    changeCurrentState([](ProfileFile &state) { state.writeString("Current", "Port", "COM1"); });
    const ProfileFile state = readCurrentState();
    EXPECT_EQ(state.path(), path);
    EXPECT_EQ(state.readString("Current", "Port", ""), "COM1");
    EXPECT_EQ(state.readString("Port Devices", "COM1", ""), "/dev/ttyUSB0");
    EXPECT_EQ(program.read("VLTCurr.ini"), shipped);
}

TEST_F(CurrentStateFile, ShippedFileWithoutWriteBitsStillGivesAWritableCopy)
{
    program.write("VLTCurr.ini", "[Ports]\nPort1=FILE\n");
    // The shipped file is read-only as well, yet the copy made from it must still accept the write
    // that follows.
    setMode(program.path("VLTCurr.ini"), 0444);
    makeProgramDirReadOnly();

    changeCurrentState([](ProfileFile &state) { state.writeString("Ports", "Enumerated", "1"); });
    // The new key follows the shipped Port1 key, in that order.
    EXPECT_EQ(readCurrentState().sectionKeys("Ports"), QStringList({"Port1", "Enumerated"}));
}

TEST_F(CurrentStateFile, WithoutAShippedFileNothingIsMadeUntilTheFirstWrite)
{
    makeProgramDirReadOnly();
    // With nothing to seed from, prepareCurrentState only returns the path; the file first appears
    // at the first change.
    const QString path = prepareCurrentState();
    EXPECT_EQ(path, config + "/veltrane/VLTCurr.ini");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(readCurrentState().existed());
    changeCurrentState([](ProfileFile &state) { state.writeString("Current", "Port", "LPT1"); });
    EXPECT_EQ(ProfileFile::read(path, "Current", "Port", ""), "LPT1");
}

// An installed copy's folder belongs to its package: the program writes nothing there, also when
// the user running it, root for one, could.
TEST_F(CurrentStateFile, AnInstalledCopyOwnedByAnotherUserIsNeverWrittenByRootEither)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder to another user and still write there";
    const QByteArray shipped("[Port Devices]\nCOM1=/dev/ttyUSB0\n");
    program.write("VLTCurr.ini", shipped);
    // Hands the folder to another user id. Its 0755 mode leaves root able to write there, which
    // isWritableFolder confirms, yet the folder counts as installed and keeps no state.
    ASSERT_EQ(::chown(QFile::encodeName(program.dir()).constData(), 65534, 65534), 0);
    setMode(program.dir(), 0755);
    const QStringList before =
        QDir(program.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    EXPECT_TRUE(isWritableFolder(program.dir())) << "root could write there";
    EXPECT_FALSE(programDirKeepsState());
    EXPECT_EQ(currentStatePath(), config + "/veltrane/VLTCurr.ini");
    EXPECT_EQ(fileDialogFolder(), home.path());
    changeCurrentState([](ProfileFile &state) { state.writeString("Current", "Port", "LPT1"); });
    changeCurrentState([](ProfileFile &state) { state.writeString("Ports", "Enumerated", "1"); });

    const ProfileFile state = readCurrentState();
    EXPECT_EQ(state.readString("Port Devices", "COM1", ""), "/dev/ttyUSB0") << "seeded";
    EXPECT_EQ(state.readString("Current", "Port", ""), "LPT1");
    EXPECT_EQ(program.read("VLTCurr.ini"), shipped);
    // The folder's entries, hidden ones included, match those from before both changes, so nothing
    // was left there.
    EXPECT_EQ(QDir(program.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST(InstalledFolder, IsOneUnderTheSystemsPrefixOrOfAnotherUser)
{
    QTemporaryDir own;
    const struct {
        const char *name;
        QString folder;
        bool installed;
    } cases[] = {
        {"the system's programs", "/usr/lib", true},
        {"a package's folder that is not there", "/usr/lib/veltrane-not-installed", true},
        {"the local prefix", "/usr/local/lib/veltrane", true},
        {"an add-on package", "/opt/veltrane", true},
        {"a name that only begins alike", "/usrlocal-not-there", false},
        {"a folder of the user's own", own.path(), false},
    };
    // Folders under /usr, /usr/local and /opt count as installed whether or not they exist. A name
    // that merely begins with "usr" does not count, and neither does a folder of the user's own.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isInstalledFolder(c.folder), c.installed);
    }
    // Only root can hand the folder to another user, after which it counts as installed.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(own.path()).constData(), 65534, 65534), 0);
        EXPECT_TRUE(isInstalledFolder(own.path())) << "another user's folder";
    }
}

struct ConfigHomeCase {
    const char *name;
    const char *value;    // nullptr: unset; "<tmp>" stands for a folder of the test
    const char *expected; // "<home>" and "<tmp>" as above
};

TEST_F(CurrentStateFile, ConfigurationFolderFollowsXdgConfigHome)
{
    const ConfigHomeCase cases[] = {
        {"set", "<tmp>/elsewhere", "<tmp>/elsewhere/veltrane/"},
        {"with a trailing slash", "<tmp>/elsewhere/", "<tmp>/elsewhere/veltrane/"},
        {"unset", nullptr, "<home>/.config/veltrane/"},
        {"empty", "", "<home>/.config/veltrane/"},
        {"relative, so invalid", "relative/config", "<home>/.config/veltrane/"},
    };
    // A set absolute value gets veltrane appended without doubling a trailing slash. Unset, empty
    // or relative values fall back to HOME's .config.
    for (const ConfigHomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto expand = [&](const char *text) {
            // Both placeholders expand to home.path(), since the fixture's HOME and test folder
            // are the same folder.
            return QString::fromLatin1(text).replace("<tmp>", home.path()).replace("<home>", home.path());
        };
        // A null value becomes an empty QByteArray; that is the row for an unset variable.
        EnvironmentGuard variable("XDG_CONFIG_HOME",
                                  c.value ? QFile::encodeName(expand(c.value)) : QByteArray());
        EXPECT_EQ(userStateFolder(), expand(c.expected));
    }
}

} // namespace
