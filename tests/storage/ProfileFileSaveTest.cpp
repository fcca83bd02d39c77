// Where and how a profile file's save lands: through links, on files of other users, with hard
// links, in read-only folders, and what a failed write leaves.

#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        ADD_FAILURE() << "cannot stat " << path.toStdString();
    return st;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(nativePath(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// Runs the body in a child process and returns its result, or -1 when the child did not end
// normally. The child may change its user or limits without touching the test process.
int inChild(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int result = 101;
        try {
            result = body();
        } catch (...) {
            result = 102;
        }
        ::_exit(result);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool becomeOtherUser()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0;
}

// 0 when the body threw FileWriteError, 1 when it did not throw.
int writeErrorOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const FileWriteError &) {
        return 0;
    }
    return 1;
}

void limitFileSize(rlim_t bytes)
{
    // Past the limit write() fails with EFBIG instead of the process being stopped by the signal.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(ProfileFileSave, WritesThroughAChainOfLinksToTheFinalFile)
{
    TempProgramDir dir;
    ASSERT_TRUE(QDir(dir.dir()).mkdir("real"));
    dir.write("real/t.ini", "[A]\nK=1\n");
    ASSERT_EQ(::chmod(nativePath(dir.path("real/t.ini")).constData(), 0640), 0);
    ASSERT_EQ(::symlink("real/t.ini", nativePath(dir.path("middle.ini")).constData()), 0);
    ASSERT_EQ(::symlink(nativePath(dir.path("middle.ini")).constData(),
                        nativePath(dir.path("first.ini")).constData()),
              0);

    ProfileFile::write(dir.path("first.ini"), "A", "K", "2");

    EXPECT_EQ(dir.read("real/t.ini"), QByteArray("[A]\nK=2\n"));
    EXPECT_EQ(linkTarget(dir.path("first.ini")), dir.path("middle.ini"));
    EXPECT_EQ(linkTarget(dir.path("middle.ini")), "real/t.ini");
    EXPECT_EQ(statOf(dir.path("real/t.ini")).st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(dir.dir()), QStringList({"first.ini", "middle.ini", "real"}));
    EXPECT_EQ(entriesOf(dir.path("real")), QStringList{"t.ini"});
}

TEST(ProfileFileSave, LinkLoopAndDanglingLinkAreRefusedAndChangeNothing)
{
    struct Case {
        const char *name;
        const char *linkTo; // the link "t.ini" points here; "loop.ini" points back at "t.ini"
        const char *reason;
    };
    const Case cases[] = {{"loop", "loop.ini", "loop"}, {"dangling", "missing.ini", "does not exist"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        ASSERT_EQ(::symlink(c.linkTo, nativePath(dir.path("t.ini")).constData()), 0);
        ASSERT_EQ(::symlink("t.ini", nativePath(dir.path("loop.ini")).constData()), 0);
        const QStringList before = entriesOf(dir.dir());

        EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "A", "K", "d"), "d");
        try {
            ProfileFile::write(dir.path("t.ini"), "A", "K", "1");
            ADD_FAILURE() << "no error";
        } catch (const FileWriteError &e) {
            EXPECT_TRUE(e.message().contains(dir.path("t.ini"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.message().toStdString();
        }
        EXPECT_EQ(entriesOf(dir.dir()), before);
        EXPECT_EQ(linkTarget(dir.path("t.ini")), QLatin1String(c.linkTo));
    }
}

TEST(ProfileFileSave, KeepsTheOwnerGroupAndModeOfAnotherUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    TempProgramDir dir;
    dir.write("t.ini", "[A]\nK=1\n");
    const QByteArray path = nativePath(dir.path("t.ini"));
    ASSERT_EQ(::chown(path.constData(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);

    ProfileFile::write(dir.path("t.ini"), "A", "K", "2");

    const struct stat st = statOf(dir.path("t.ini"));
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[A]\nK=2\n"));
    EXPECT_EQ(entriesOf(dir.dir()), QStringList{"t.ini"});
}

TEST(ProfileFileSave, FileWithHardLinksIsWrittenInPlace)
{
    TempProgramDir dir;
    dir.write("t.ini", "[A]\nK=1\n[B]\nL=2\n");
    ASSERT_EQ(
        ::link(nativePath(dir.path("t.ini")).constData(), nativePath(dir.path("other.ini")).constData()), 0);
    const ino_t inode = statOf(dir.path("t.ini")).st_ino;

    ProfileFile::write(dir.path("t.ini"), "A", "K", "a longer value than before");
    EXPECT_EQ(dir.read("other.ini"), QByteArray("[A]\nK=a longer value than before\n[B]\nL=2\n"));
    // A shorter result must not keep the old tail.
    ProfileFile::erase(dir.path("other.ini"), "A");
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[B]\nL=2\n"));

    const struct stat st = statOf(dir.path("t.ini"));
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(entriesOf(dir.dir()), QStringList({"other.ini", "t.ini"}));
}

TEST(ProfileFileSave, WritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    TempProgramDir dir;
    ASSERT_TRUE(QDir(dir.dir()).mkdir("locked"));
    dir.write("locked/t.ini", "[A]\nK=1\n");
    const ino_t inode = statOf(dir.path("locked/t.ini")).st_ino;
    ASSERT_EQ(::chmod(nativePath(dir.path("locked")).constData(), 0555), 0);

    ProfileFile::write(dir.path("locked/t.ini"), "A", "K", "2");

    EXPECT_EQ(dir.read("locked/t.ini"), QByteArray("[A]\nK=2\n"));
    EXPECT_EQ(statOf(dir.path("locked/t.ini")).st_ino, inode);
    EXPECT_EQ(entriesOf(dir.path("locked")), QStringList{"t.ini"});
    ::chmod(nativePath(dir.path("locked")).constData(), 0755);
}

TEST(ProfileFileSave, ThisUsersOwnAccessDecides)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TempProgramDir dir;
    ASSERT_EQ(::chmod(nativePath(dir.dir()).constData(), 0777), 0);
    const QByteArray before("[A]\nK=1\n");

    // Write bits for its owner only: the other user may not replace it, though the folder lets them.
    dir.write("owners.ini", before);
    ASSERT_EQ(::chmod(nativePath(dir.path("owners.ini")).constData(), 0644), 0);
    EXPECT_EQ(inChild([&] {
                  return becomeOtherUser() ? writeErrorOf([&] {
                      ProfileFile::write(dir.path("owners.ini"), "A", "K", "2");
                  })
                                           : 100;
              }),
              0);
    EXPECT_EQ(dir.read("owners.ini"), before);
    EXPECT_EQ(statOf(dir.path("owners.ini")).st_uid, 0u);

    // Open to everyone: the other user may write it but cannot give a new file to root, so it is
    // written in place and stays root's.
    dir.write("shared.ini", before);
    ASSERT_EQ(::chmod(nativePath(dir.path("shared.ini")).constData(), 0666), 0);
    const ino_t inode = statOf(dir.path("shared.ini")).st_ino;
    EXPECT_EQ(inChild([&] {
                  if (!becomeOtherUser())
                      return 100;
                  ProfileFile::write(dir.path("shared.ini"), "A", "K", "2");
                  return 0;
              }),
              0);
    EXPECT_EQ(dir.read("shared.ini"), QByteArray("[A]\nK=2\n"));
    const struct stat shared = statOf(dir.path("shared.ini"));
    EXPECT_EQ(shared.st_uid, 0u);
    EXPECT_EQ(shared.st_ino, inode);
    EXPECT_EQ(shared.st_mode & 07777, 0666u);

    // Writable but not readable: saving would replace what it holds with the few keys written.
    dir.write("writeonly.ini", before);
    ASSERT_EQ(::chown(nativePath(dir.path("writeonly.ini")).constData(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(nativePath(dir.path("writeonly.ini")).constData(), 0200), 0);
    EXPECT_EQ(inChild([&] {
                  if (!becomeOtherUser())
                      return 100;
                  ProfileFile file(dir.path("writeonly.ini"));
                  if (file.loadProblem() != ProfileFile::LoadProblem::Unreadable)
                      return 2;
                  file.writeString("A", "L", "2");
                  return writeErrorOf([&] { file.save(); });
              }),
              0);
    EXPECT_EQ(dir.read("writeonly.ini"), before);

    EXPECT_EQ(entriesOf(dir.dir()), QStringList({"owners.ini", "shared.ini", "writeonly.ini"}));
}

TEST(ProfileFileSave, FailedWriteLeavesTheOldFileByteForByte)
{
    // A file-size limit makes the system refuse the write part way, as a full disk would.
    struct Case {
        const char *name;
        bool hardLinked; // replaced whole, or written in place and put back
    };
    for (const Case c : {Case{"replaced", false}, Case{"in place", true}}) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        const QByteArray before("; keep\r\n[A]\r\nK=1\r\n");
        dir.write("t.ini", before);
        QStringList names{"t.ini"};
        if (c.hardLinked) {
            ASSERT_EQ(
                ::link(nativePath(dir.path("t.ini")).constData(), nativePath(dir.path("u.ini")).constData()),
                0);
            names << "u.ini";
        }
        EXPECT_EQ(inChild([&] {
                      limitFileSize(4096);
                      return writeErrorOf([&] {
                          ProfileFile::write(dir.path("t.ini"), "A", "K", QString(20000, QLatin1Char('x')));
                      });
                  }),
                  0);
        EXPECT_TRUE(dir.read("t.ini") == before);
        EXPECT_EQ(entriesOf(dir.dir()), names);
    }
}

TEST(ProfileFileSave, NewFileTakesTheUsualModeForNewFiles)
{
    TempProgramDir dir;
    const mode_t mask = ::umask(022);
    ProfileFile::write(dir.path("new.ini"), "Current", "Port", "COM1");
    ::umask(mask);
    EXPECT_EQ(dir.read("new.ini"), QByteArray("[Current]\nPort=COM1\n"));
    EXPECT_EQ(statOf(dir.path("new.ini")).st_mode & 07777, 0644u);
    EXPECT_EQ(entriesOf(dir.dir()), QStringList{"new.ini"});
}

} // namespace

// What a refusal says is the real cause: "read-only" only where nobody may write (no write bit at
// all), the folder or file with its owner and mode where only this user may not, and a lock file
// that is a link for what it is rather than the system's "Too many levels of symbolic links".
TEST(ProfileFileSave, EachRefusalNamesItsRealCause)
{
    // Root may write anywhere, so it tries as another user; a user who is not root cannot give a
    // folder away, so its own folder and file keep write bits for their group only.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *name;
        std::function<void(const TempProgramDir &)> prepare; // in the folder "f", for the file "f/t.ini"
        bool othersOnly;    // the refusal is this user's alone: root tries as another user
        const char *reason; // %1: the folder; %2: the named folder's or file's owner and mode
        const char *named;  // whose owner and mode those are
    };
    const Case cases[] = {
        {"a folder without any write bit",
         [](const TempProgramDir &dir) { ::chmod(nativePath(dir.path("f")).constData(), 0555); }, false,
         "(the folder %1 is read-only)", nullptr},
        {"a folder only others may write into",
         [root](const TempProgramDir &dir) {
             ::chmod(nativePath(dir.path("f")).constData(), root ? 0755 : 0575);
         },
         true, "(you may not write into the folder %1 (%2))", "f"},
        {"a file only others may write",
         [root](const TempProgramDir &dir) {
             ::chmod(nativePath(dir.path("f")).constData(), 0777);
             dir.write("f/t.ini", "[A]\nK=1\n");
             ::chmod(nativePath(dir.path("f/t.ini")).constData(), root ? 0644 : 0464);
         },
         true, "(you may not write to it (%2))", "f/t.ini"},
        {"a lock file that is a link",
         [](const TempProgramDir &dir) {
             ::symlink("/nowhere", nativePath(dir.path("f/.t.ini.lock")).constData());
         },
         false,
         "(its lock file %1/.t.ini.lock is a symbolic link, which was not followed, for safety; remove the "
         "link and try again)",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        ::chmod(nativePath(dir.dir()).constData(), 0755);
        ASSERT_TRUE(QDir(dir.dir()).mkdir("f"));
        c.prepare(dir);
        QString expected = QString::fromUtf8(c.reason).replace("%1", dir.path("f"));
        if (c.named) {
            const struct stat st = statOf(dir.path(QLatin1String(c.named)));
            const passwd *owner = ::getpwuid(st.st_uid);
            expected.replace(
                "%2", QStringLiteral("owner %1, mode %2")
                          .arg(owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(st.st_uid))
                          .arg(st.st_mode & 07777, 3, 8, QLatin1Char('0')));
        }
        const QStringList before = entriesOf(dir.path("f"));
        const int result = inChild([&] {
            if (root && c.othersOnly && !becomeOtherUser())
                return 100;
            try {
                ProfileFile::write(dir.path("f/t.ini"), "A", "K", "2");
            } catch (const FileWriteError &error) {
                if (error.message() == "Unable to write to " + dir.path("f/t.ini") + ' ' + expected)
                    return 0;
                std::fprintf(stderr, "said: %s\n", qPrintable(error.message()));
                return 1;
            }
            return 2;
        });
        EXPECT_EQ(result, 0) << "expected " << expected.toStdString();
        ::chmod(nativePath(dir.path("f")).constData(), 0755);
        EXPECT_EQ(entriesOf(dir.path("f")), before);
    }
}
