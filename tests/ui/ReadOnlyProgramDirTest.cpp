/*
 * Starts the program with its own folder made read-only, and HOME and XDG_CONFIG_HOME pointed into
 * a temporary folder. Profiles must still be read from the program folder. The ports found, and on
 * close the current printer type and port, must go to VLTCurr.ini under the user's config folder.
 * The open and save dialogs must start at home. The shipped VLTCurr.ini must come out byte for
 * byte as it went in.
 */
#include "Controls.h"
#include "EnvironmentGuard.h"
#include "FakeDeviceTree.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "storage/ProfileFile.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The folder without any write bit for the life of the object, so that even root counts it read-only.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (::chmod(m_path.constData(), 0555) != 0)
            throw std::runtime_error("cannot make the folder read-only");
    }
    // Gives the owner write access back; readOnly is declared after program, so this runs before
    // the fixture is destroyed.
    ~ReadOnlyFolder() { ::chmod(m_path.constData(), 0700); }

private:
    QByteArray m_path;
};

TEST(ReadOnlyProgramDir, KeepsTheStateInTheUsersFolderAndStartsTheDialogsAtHome)
{
    FakeDeviceTree devices;
    devices.device("/dev/lp0");
    QTemporaryDir home;
    EnvironmentGuard homeVariable("HOME", QFile::encodeName(home.path()));
    EnvironmentGuard configVariable("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    const QString statePath = home.path() + "/config/veltrane/VLTCurr.ini";

    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha", "[Alpha]\nBaud=4800\n");
    program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Alpha\nPort=LPT1\n");
    // Kept to prove at the end that the program never rewrote its own copy.
    const QByteArray shipped = program.dir.read("VLTCurr.ini");
    ReadOnlyFolder readOnly(program.dir.dir());
    program.createWindows();
    program.showMain();

    EXPECT_EQ(program.main->CurrentPrinterType(), "Alpha") << "the profiles are read where they are";
    EXPECT_EQ(cbo(program.main, "cboBaud")->currentText(), "4800");
    EXPECT_EQ(ProfileFile::read(statePath, "Ports", "Port1", ""), "LPT1") << "the ports found are the user's";
    EXPECT_EQ(QDir(program.main->OpenDialog1()->directory()).absolutePath(),
              QDir(home.path()).absolutePath());
    EXPECT_EQ(QDir(program.main->SaveDialog1()->directory()).absolutePath(),
              QDir(home.path()).absolutePath());

    EXPECT_TRUE(program.main->close());
    EXPECT_EQ(ProfileFile::read(statePath, "Current", "Port", ""), "LPT1");
    EXPECT_EQ(ProfileFile::read(statePath, "Current", "Printer Type", ""), "Alpha");
    EXPECT_EQ(program.dir.read("VLTCurr.ini"), shipped);
}

} // namespace
