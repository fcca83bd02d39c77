// Two processes changing one settings file: each change is made under the file's lock, so that
// neither loses the other's, and a writer that cannot have the lock in time changes nothing.

#include "ConcurrentWriters.h"
#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void writeKey(ProfileFile &file, const char *section)
{
    file.writeString(QLatin1String(section), "Key", "1");
}

TEST(FileLock, TwoWritersAtOnceKeepBothChanges)
{
    TempProgramDir dir;
    const QString path = dir.path("VLTCurr.ini");
    dir.write("VLTCurr.ini", "[Current]\nPort=COM1\n");

    SlowWriter first(path, [](ProfileFile &file) { writeKey(file, "First"); });
    FolderWatch watch(dir.dir());
    ChildProcess second(
        [&] { ProfileFile::change(path, [](ProfileFile &file) { writeKey(file, "Second"); }); });
    // The second writer reaches for the lock, or, were there none, puts its copy in place; only
    // then does the first one finish.
    ASSERT_TRUE(watch.waitForTouch({".VLTCurr.ini.lock", "VLTCurr.ini"}));
    ASSERT_TRUE(first.finish());
    ASSERT_EQ(second.wait(), 0);

    const ProfileFile file(path);
    EXPECT_EQ(file.readString("Current", "Port", ""), "COM1");
    EXPECT_EQ(file.readString("First", "Key", ""), "1");
    EXPECT_EQ(file.readString("Second", "Key", ""), "1");
    EXPECT_EQ(entriesOf(dir.dir()), QStringList{"VLTCurr.ini"}) << "no lock file is left behind";
}

// Whether the lock is on a file beside it or, in a folder that takes no new file, on the file
// itself, a writer that cannot have it in time says so and changes nothing; the one-shot writes
// take it as well.
TEST(FileLock, AWriterThatCannotHaveTheLockInTimeChangesNothing)
{
    for (const bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "writable folder");
        TempProgramDir dir;
        QDir(dir.dir()).mkdir("state");
        const QString path = dir.path("state/VLTCurr.ini");
        dir.write("state/VLTCurr.ini", "[Current]\nPort=COM1\n");
        const QByteArray folder = QFile::encodeName(dir.path("state"));
        if (readOnlyFolder) {
            ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
        }

        SlowWriter other(path, [](ProfileFile &file) { writeKey(file, "Other"); });
        try {
            ProfileFile::change(
                path, [](ProfileFile &file) { writeKey(file, "Mine"); }, std::chrono::milliseconds(0));
            ADD_FAILURE() << "changed the file while another writer held it";
        } catch (const FileWriteError &error) {
            EXPECT_EQ(error.message(), "Unable to write to " + path +
                                           " (another program is changing it just now; nothing was changed, "
                                           "try again)");
        }
        ASSERT_TRUE(other.finish());

        const ProfileFile file(path);
        EXPECT_EQ(file.readString("Other", "Key", ""), "1");
        EXPECT_FALSE(file.hasSection("Mine"));
        ::chmod(folder.constData(), 0755);
        EXPECT_EQ(entriesOf(dir.path("state")), QStringList{"VLTCurr.ini"});
    }
}

TEST(FileLock, TheOneShotWritesWaitForAWriterToFinish)
{
    TempProgramDir dir;
    const QString path = dir.path("VLTCurr.ini");
    dir.write("VLTCurr.ini", "[Current]\nPort=COM1\n[Old]\nKey=1\n");
    const std::function<void()> writes[] = {
        [&] { ProfileFile::write(path, "Current", "Port", "LPT1"); },
        [&] { ProfileFile::erase(path, "Old"); },
    };
    for (const auto &write : writes) {
        SlowWriter other(path, [](ProfileFile &file) { writeKey(file, "Other"); });
        FolderWatch watch(dir.dir());
        ChildProcess oneShot(write);
        ASSERT_TRUE(watch.waitForTouch({".VLTCurr.ini.lock", "VLTCurr.ini"}));
        ASSERT_TRUE(other.finish());
        ASSERT_EQ(oneShot.wait(), 0);
        EXPECT_EQ(ProfileFile::read(path, "Other", "Key", ""), "1");
        ProfileFile::erase(path, "Other");
    }
    const ProfileFile file(path);
    EXPECT_EQ(file.readString("Current", "Port", ""), "LPT1");
    EXPECT_FALSE(file.hasSection("Old"));
}

} // namespace
