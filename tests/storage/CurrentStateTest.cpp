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

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class CurrentStateFile : public ::testing::Test {
protected:
    void TearDown() override { setMode(program.dir(), 0700); }

    // The program directory as an installed program has it: no write bit for anyone, which keeps
    // out root as well.
    void makeProgramDirReadOnly() { setMode(program.dir(), 0555); }

    TempProgramDir program;
    QTemporaryDir home;
    EnvironmentGuard homeVariable{"HOME", QFile::encodeName(home.path())};
    QString config = home.path() + "/config";
    EnvironmentGuard configVariable{"XDG_CONFIG_HOME", QFile::encodeName(config)};
};

TEST_F(CurrentStateFile, StaysBesideAProgramThatMayWriteThere)
{
    program.write("VLTCurr.ini", "[Current]\nPort=COM2\n");
    EXPECT_TRUE(programDirIsWritable());
    EXPECT_EQ(currentStatePath(), program.path("VLTCurr.ini"));
    EXPECT_EQ(fileDialogFolder(), program.dir());
    EXPECT_FALSE(QFileInfo::exists(config)) << "nothing is made in the user's folders";
}

TEST_F(CurrentStateFile, MovesToTheUsersConfigurationWhereTheProgramDirIsReadOnly)
{
    const QByteArray shipped("; the site's ports\n[Port Devices]\nCOM1=/dev/ttyUSB0\n");
    program.write("VLTCurr.ini", shipped);
    makeProgramDirReadOnly();

    EXPECT_FALSE(programDirIsWritable());
    const QString path = currentStatePath();
    EXPECT_EQ(path, config + "/veltrane/VLTCurr.ini");
    EXPECT_EQ(fileDialogFolder(), home.path());

    // Seeded from the program directory's copy, and the user's own from then on.
    QFile seeded(path);
    ASSERT_TRUE(seeded.open(QIODevice::ReadOnly));
    EXPECT_EQ(seeded.readAll(), shipped);
    seeded.close();
    ProfileFile::write(currentStatePath(), "Current", "Port", "COM1");
    EXPECT_EQ(ProfileFile::read(currentStatePath(), "Current", "Port", ""), "COM1");
    EXPECT_EQ(ProfileFile::read(currentStatePath(), "Port Devices", "COM1", ""), "/dev/ttyUSB0");
    EXPECT_EQ(program.read("VLTCurr.ini"), shipped);
}

TEST_F(CurrentStateFile, ShippedFileWithoutWriteBitsStillGivesAWritableCopy)
{
    program.write("VLTCurr.ini", "[Ports]\nPort1=FILE\n");
    setMode(program.path("VLTCurr.ini"), 0444);
    makeProgramDirReadOnly();

    ProfileFile::write(currentStatePath(), "Ports", "Enumerated", "1");
    EXPECT_EQ(ProfileFile::keys(currentStatePath(), "Ports"), QStringList({"Port1", "Enumerated"}));
}

TEST_F(CurrentStateFile, WithoutAShippedFileNothingIsMadeUntilTheFirstWrite)
{
    makeProgramDirReadOnly();
    const QString path = currentStatePath();
    EXPECT_EQ(path, config + "/veltrane/VLTCurr.ini");
    EXPECT_FALSE(QFileInfo::exists(path));
    ProfileFile::write(path, "Current", "Port", "LPT1");
    EXPECT_EQ(ProfileFile::read(currentStatePath(), "Current", "Port", ""), "LPT1");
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
    for (const ConfigHomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto expand = [&](const char *text) {
            return QString::fromLatin1(text).replace("<tmp>", home.path()).replace("<home>", home.path());
        };
        EnvironmentGuard variable("XDG_CONFIG_HOME",
                                  c.value ? QFile::encodeName(expand(c.value)) : QByteArray());
        EXPECT_EQ(userStateFolder(), expand(c.expected));
    }
}

} // namespace
