/*
 * Checks that a PortSession holds its channel only for its own scope. A serial port opened through
 * TCommPort is released when the session ends, even while an exception unwinds. A FileChannel
 * writes its file only when the port is closed and keeps the old file if the action fails. The
 * fixture maps COM1 and COM2 to two pseudo-terminals and judges ownership by trying an exclusive
 * flock from outside. Later cases check the failure details FileChannel gives for paths it cannot
 * write, and that a file reached through a link in a read-only folder is rewritten in place.
 */
#include "Pty.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/Devices.h"
#include "link/FileChannel.h"
#include "link/PortSession.h"
#include "storage/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

class Session : public ::testing::Test {
protected:
    // Maps COM1 and COM2 to the two pseudo-terminals, so PortDeviceMap::load gives the sessions
    // real terminal paths.
    void SetUp() override
    {
        // COM1 and COM2 are pseudo-terminals; every other port is absent.
        dir.write("VLTCurr.ini", QByteArray("[Port Devices]\nCOM1=") + QFile::encodeName(first.path())
                                     + "\nCOM2=" + QFile::encodeName(second.path()) + "\n");
    }
    // True only when a fresh descriptor can take an exclusive non-blocking flock on the terminal;
    // an open that fails counts as not free. The tests expect false while a session has the port
    // open.
    static bool free(const Pty &pty)
    {
        const int fd = ::open(QFile::encodeName(pty.path()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        // Closing fd drops the lock again, so a probe leaves the port as it found it.
        const bool lockable = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        return lockable;
    }

    TempProgramDir dir;
    Pty first, second;
};

TEST_F(Session, AnActionThatFailsHalfWayLeavesThePortClosed)
{
    try {
        // The session is destroyed while the ConversionError unwinds, and the terminal must be
        // free after the catch.
        PortSession session(std::make_unique<TCommPort>(PortDeviceMap::load()));
        ASSERT_TRUE(session->OpenPort("COM1"));
        ASSERT_FALSE(free(first));
        throw ConversionError(QStringLiteral("'abc' is not a valid number"));
    } catch (const ConversionError &) {
    }
    EXPECT_TRUE(free(first));
}

TEST_F(Session, EachActionHasThePortForItsOwnLengthOnly)
{
    // The second session can open COM1 only if the first released it. The bytes arrive joined: 6 +
    // 6 = 12 bytes, "first second".
    for (const char *text : {"first ", "second"}) {
        PortSession session(std::make_unique<TCommPort>(PortDeviceMap::load()));
        ASSERT_TRUE(session->OpenPort("COM1")) << "the action before let go of the port";
        EXPECT_TRUE(session->SendString(text));
        EXPECT_FALSE(free(first));
    }
    EXPECT_TRUE(free(first));
    EXPECT_EQ(first.receive(12), QByteArray("first second"));
}

TEST_F(Session, AFileIsReplacedOnlyWhenTheChannelCloses)
{
    const QString out = dir.path("out.PRN");
    dir.write("out.PRN", "old");
    ::chmod(QFile::encodeName(out).constData(), 0640);
    {
        PortSession session(std::make_unique<FileChannel>());
        ASSERT_TRUE(session->OpenPort(out));
        EXPECT_TRUE(session->ConfigurePort());
        EXPECT_FALSE(session->IsComPort());
        // The explicit length keeps the NUL bytes that a plain C-string constructor would cut off.
        EXPECT_TRUE(session->SendString(QByteArray("%%XCCS00\x1B#w\0", 13)));
        // Until ClosePort the data goes somewhere other than out.PRN, so the old content is still
        // what a reader sees.
        EXPECT_EQ(dir.read("out.PRN"), "old") << "nothing lands before the close";
        EXPECT_TRUE(session->ClosePort());
    }
    EXPECT_EQ(dir.read("out.PRN"), QByteArray("%%XCCS00\x1B#w\0", 13));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    // The replaced file must keep the 0640 mode set before the session.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
    // Hidden files are counted too, so a leftover temporary file would show.
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "out.PRN and VLTCurr.ini only";
}

TEST_F(Session, AFileNotFinishedIsDroppedAndTheOldOneKept)
{
    dir.write("out.PRN", "old");
    try {
        PortSession session(std::make_unique<FileChannel>());
        ASSERT_TRUE(session->OpenPort(dir.path("out.PRN")));
        ASSERT_TRUE(session->SendString("half"));
        // The exception ends the session without ClosePort, so the partial "half" must be thrown
        // away.
        throw ConversionError(QStringLiteral("'abc' is not a valid number"));
    } catch (const ConversionError &) {
    }
    EXPECT_EQ(dir.read("out.PRN"), "old");
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

TEST_F(Session, AFileThatCannotBeWrittenNamesItself)
{
    QDir(dir.dir()).mkdir("locked");
    dir.write("locked/out.PRN", "old");
    ::chmod(QFile::encodeName(dir.path("locked")).constData(), 0555);
    dir.write("readonly.PRN", "old");
    ::chmod(QFile::encodeName(dir.path("readonly.PRN")).constData(), 0444);
    // Five targets that cannot be opened for writing: a missing folder, a new file in a folder
    // without write permission, a read-only file, a folder and an empty path.
    const QString cases[] = {dir.path("missing/out.PRN"), dir.path("locked/new.PRN"), dir.path("readonly.PRN"),
                             dir.dir(), QString()};
    for (const QString &path : cases) {
        FileChannel channel;
        const PortResult result = channel.OpenPort(path);
        ASSERT_FALSE(result) << "opened " << path.toStdString();
        const PortFailure &failure = result.failure();
        EXPECT_EQ(failure.channel, PortFailure::Channel::File);
        EXPECT_EQ(failure.port, path);
        EXPECT_FALSE(failure.reason.isEmpty());
        // The failure text must be exactly FileWriteError's message for the same path and reason.
        EXPECT_EQ(failure.text, FileWriteError(path, failure.reason).message());
        // A failed open leaves the channel closed, and it then refuses both sends and closes.
        EXPECT_FALSE(channel.isOpen());
        EXPECT_FALSE(channel.SendString("x"));
        EXPECT_FALSE(channel.ClosePort());
    }
    ::chmod(QFile::encodeName(dir.path("locked")).constData(), 0755);
    // Neither refused target was touched, and no new file appeared in the locked folder.
    EXPECT_EQ(dir.read("locked/out.PRN"), "old");
    EXPECT_EQ(dir.read("readonly.PRN"), "old");
    EXPECT_FALSE(dir.exists("locked/new.PRN"));
}

// The rules of the settings files: a folder that takes no new file still lets a writable file be
// written, in place; the link it was reached by stays a link.
TEST_F(Session, AWritableFileInAReadOnlyFolderIsWrittenInPlaceThroughItsLink)
{
    QDir(dir.dir()).mkdir("locked");
    dir.write("locked/out.PRN", "an older and longer file");
    // The session is given only the link; real is used to check the target itself.
    const QByteArray real = QFile::encodeName(dir.path("locked/out.PRN"));
    ASSERT_EQ(::symlink(real.constData(), QFile::encodeName(dir.path("link.PRN")).constData()), 0);
    // The inode is compared before and after: a write in place keeps it, while replacing the file
    // by a rename would change it.
    struct stat before {};
    ASSERT_EQ(::stat(real.constData(), &before), 0);
    ::chmod(QFile::encodeName(dir.path("locked")).constData(), 0555);
    {
        PortSession session(std::make_unique<FileChannel>());
        ASSERT_TRUE(session->OpenPort(dir.path("link.PRN")));
        EXPECT_TRUE(session->SendString("new"));
        // The old text is longer than "new", so finding only "new" after the close shows the file
        // was truncated, not overwritten at its start.
        EXPECT_EQ(dir.read("locked/out.PRN"), "an older and longer file") << "nothing lands before the close";
        EXPECT_TRUE(session->ClosePort());
    }
    ::chmod(QFile::encodeName(dir.path("locked")).constData(), 0755);
    EXPECT_EQ(dir.read("locked/out.PRN"), "new");
    struct stat after {};
    ASSERT_EQ(::stat(real.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The link must still be a link after the write, not a regular file put in its place.
    EXPECT_TRUE(QFileInfo(dir.path("link.PRN")).isSymLink());
    EXPECT_EQ(QDir(dir.path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"out.PRN"});
}

} // namespace
