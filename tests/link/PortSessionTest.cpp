#include "Pty.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/Devices.h"
#include "link/FileChannel.h"
#include "link/PortSession.h"
#include "storage/Errors.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM1 and COM2 are pseudo-terminals; every other port is absent.
        dir.write("VLTCurr.ini", QByteArray("[Port Devices]\nCOM1=") + QFile::encodeName(first.path())
                                     + "\nCOM2=" + QFile::encodeName(second.path()) + "\n");
    }
    void TearDown() override
    {
        if (TCommPort::PortHandle() != InvalidDevice)
            TCommPort().ClosePort();
    }
    static bool free(const Pty &pty)
    {
        const int fd = ::open(QFile::encodeName(pty.path()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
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
        PortSession session(std::make_unique<TCommPort>());
        ASSERT_TRUE(session->OpenPort("COM1"));
        ASSERT_FALSE(free(first));
        throw ConversionError(QStringLiteral("'abc' is not a valid number"));
    } catch (const ConversionError &) {
    }
    EXPECT_EQ(TCommPort::PortHandle(), InvalidDevice);
    EXPECT_TRUE(free(first));
}

TEST_F(Session, ANewSessionClosesThePortAnEarlierOneLeftOpen)
{
    PortSession earlier(std::make_unique<TCommPort>());
    ASSERT_TRUE(earlier->OpenPort("COM1"));
    PortSession later(std::make_unique<TCommPort>());
    EXPECT_FALSE(earlier->isOpen());
    EXPECT_TRUE(free(first));
    ASSERT_TRUE(later->OpenPort("COM2"));
    EXPECT_TRUE(later->SendString("only here"));
    EXPECT_TRUE(later->ClosePort());
    EXPECT_EQ(second.receive(9), QByteArray("only here"));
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
        EXPECT_TRUE(session->SendString(QByteArray("%%XCCS00\x1B#w\0", 13)));
        EXPECT_EQ(dir.read("out.PRN"), "old") << "nothing lands before the close";
        EXPECT_TRUE(session->ClosePort());
    }
    EXPECT_EQ(dir.read("out.PRN"), QByteArray("%%XCCS00\x1B#w\0", 13));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "out.PRN and VLTCurr.ini only";
}

TEST_F(Session, AFileNotFinishedIsDroppedAndTheOldOneKept)
{
    dir.write("out.PRN", "old");
    try {
        PortSession session(std::make_unique<FileChannel>());
        ASSERT_TRUE(session->OpenPort(dir.path("out.PRN")));
        ASSERT_TRUE(session->SendString("half"));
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
    const QString cases[] = {dir.path("missing/out.PRN"), dir.path("locked/out.PRN"), dir.path("readonly.PRN"),
                             dir.dir()};
    for (const QString &path : cases) {
        FileChannel channel;
        try {
            channel.OpenPort(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const FileWriteError &error) {
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        }
        EXPECT_FALSE(channel.isOpen());
    }
    ::chmod(QFile::encodeName(dir.path("locked")).constData(), 0755);
    EXPECT_EQ(dir.read("locked/out.PRN"), "old");
    EXPECT_EQ(dir.read("readonly.PRN"), "old");
}

} // namespace
