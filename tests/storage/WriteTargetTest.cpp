// Writing through links, as root and as an ordinary user: a link is followed where the kernel's
// protection for links in shared folders would follow it, and another user's link only to a file
// of that user's own; otherwise the write is refused with the link, its owner and its folder named,
// and nothing anywhere changes. A link that is followed stays a link.

#include "CaseName.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"
#include "storage/SafeReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

constexpr uid_t User = 65534; // nobody
constexpr gid_t UserGroup = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(native(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Every name in the scene, with what each file holds and where each link points.
std::map<QString, QByteArray> snapshot(const QString &root)
{
    std::map<QString, QByteArray> all;
    const QDir base(root);
    std::function<void(const QString &)> visit = [&](const QString &folder) {
        const QDir dir(folder);
        for (const QFileInfo &entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString name = base.relativeFilePath(entry.filePath());
            if (entry.isSymLink())
                all[name] = "-> " + native(linkTarget(entry.filePath()));
            else if (entry.isDir())
                visit(entry.filePath());
            else
                all[name] = contents(entry.filePath());
        }
    };
    visit(root);
    return all;
}

// Runs the body as the ordinary user in a child process; its result, or -1.
int asUser(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int result = 100;
        if (::setgroups(0, nullptr) == 0 && ::setgid(UserGroup) == 0 && ::setuid(User) == 0)
            result = body();
        ::_exit(result);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Folders as a machine has them: a shared one as /tmp is (root's, sticky, writable for all), a
// shared one of the user's own, root's private folder with root's file, and the user's home with
// the user's file. Only root can give files and links to another user.
class LinkScene {
public:
    LinkScene()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        ::chmod(native(m_dir.path()).constData(), 0755);
        folder("shared", 01777, 0);
        folder("usershared", 01777, User);
        folder("private", 0700, 0);
        folder("home", 0755, User);
        file("private/secret", "root's own\n", 0);
        file("home/own.prn", "the user's own\n", User);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.path(); }

    void link(const QString &name, const QString &target, uid_t owner) const
    {
        if (::symlink(native(target).constData(), native(path(name)).constData()) != 0 ||
            ::lchown(native(path(name)).constData(), owner, owner == 0 ? 0 : UserGroup) != 0)
            throw std::runtime_error("cannot make the link");
    }

private:
    void folder(const QString &name, mode_t mode, uid_t owner) const
    {
        const QByteArray p = native(path(name));
        if (::mkdir(p.constData(), 0700) != 0 ||
            ::chown(p.constData(), owner, owner == 0 ? 0 : UserGroup) != 0 ||
            ::chmod(p.constData(), mode) != 0)
            throw std::runtime_error("cannot make the folder");
    }
    void file(const QString &name, const QByteArray &bytes, uid_t owner) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the file");
        f.close();
        if (::chown(native(path(name)).constData(), owner, owner == 0 ? 0 : UserGroup) != 0)
            throw std::runtime_error("cannot give the file away");
    }

    QTemporaryDir m_dir;
};

struct LinkCase {
    const char *name;
    const char *link;       // made in the scene
    const char *linkTarget; // where it points, as written
    uid_t linkOwner;
    bool byUser;                     // written by the ordinary user rather than root
    const char *write;               // the path written; nullptr: the link itself
    const char *lands;               // the file that takes the bytes; nullptr: refused
    std::vector<const char *> named; // words of the refusal
};

const LinkCase kLinkCases[] = {
    {"another user's link in a shared folder, to root's file",
     "shared/evil.prn",
     "../private/secret",
     User,
     false,
     nullptr,
     nullptr,
     {"shared/evil.prn", "belongs to nobody", "the owner of", "/shared", "not followed"}},
    {"another user's link in a shared folder, to that user's own file",
     "shared/evil.prn",
     "../home/own.prn",
     User,
     false,
     nullptr,
     nullptr,
     {"shared/evil.prn", "nobody", "not followed"}},
    {"another user's link in that user's own folder, to root's file",
     "home/VLTCurr.ini",
     "../private/secret",
     User,
     false,
     nullptr,
     nullptr,
     {"home/VLTCurr.ini", "belongs to nobody", "private/secret", "belongs to root"}},
    {"another user's link to root's folder, on the way to a file",
     "home/config",
     "../private",
     User,
     false,
     "home/config/secret",
     nullptr,
     {"home/config", "belongs to nobody", "/private", "belongs to root"}},
    {"root's own link in a shared folder",
     "shared/mine.prn",
     "../private/secret",
     0,
     false,
     nullptr,
     "private/secret",
     {}},
    {"another user's link in that user's folder, to that user's file",
     "home/out.prn",
     "own.prn",
     User,
     false,
     nullptr,
     "home/own.prn",
     {}},
    {"another user's link in a shared folder of that user's",
     "usershared/out.prn",
     "../home/own.prn",
     User,
     false,
     nullptr,
     "home/own.prn",
     {}},
    {"the user's own link in a shared folder, written by that user",
     "shared/own.prn",
     "../home/own.prn",
     User,
     true,
     nullptr,
     "home/own.prn",
     {}},
    {"root's link in a shared folder, written by the user",
     "shared/root.prn",
     "../home/own.prn",
     0,
     true,
     nullptr,
     "home/own.prn",
     {}},
};

// The two ways the program writes a file: an output file's bytes, and a change of a settings or
// state file under its lock.
enum class Writer { OutputFile, SettingsFile };

// Empty when the write went through, else the refusal's words.
QString writeThrough(Writer writer, const QString &path)
{
    try {
        if (writer == Writer::OutputFile) {
            SafeReplace file(path);
            file.write("printer bytes\n");
            file.commit();
        } else {
            ProfileFile::write(path, "Current", "Port", "COM1");
        }
    } catch (const FileWriteError &error) {
        return error.message();
    }
    return QString();
}

class WriteThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WriteThroughLink, FollowsItOnlyWhereThatIsSafe)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const LinkCase &c = GetParam();
    for (const Writer writer : {Writer::OutputFile, Writer::SettingsFile}) {
        SCOPED_TRACE(writer == Writer::OutputFile ? "output file" : "settings file");
        LinkScene scene;
        scene.link(QLatin1String(c.link), QLatin1String(c.linkTarget), c.linkOwner);
        const QString written = scene.path(QLatin1String(c.write ? c.write : c.link));
        std::map<QString, QByteArray> expected = snapshot(scene.root());

        QString refusal;
        if (c.byUser) {
            const int result = asUser([&] { return writeThrough(writer, written).isEmpty() ? 0 : 1; });
            ASSERT_GE(result, 0);
            ASSERT_NE(result, 100) << "cannot become the ordinary user";
            refusal = result == 0 ? QString() : QStringLiteral("refused");
        } else {
            refusal = writeThrough(writer, written);
        }

        if (c.lands) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            const QByteArray now = contents(scene.path(QLatin1String(c.lands)));
            EXPECT_TRUE(writer == Writer::OutputFile ? now == "printer bytes\n" : now.contains("Port=COM1"))
                << now.toStdString();
            const struct stat landed = [&] {
                struct stat st {};
                ::stat(native(scene.path(QLatin1String(c.lands))).constData(), &st);
                return st;
            }();
            EXPECT_EQ(landed.st_uid, QLatin1String(c.lands).startsWith(QLatin1String("home/")) ? User : 0u);
            expected[QLatin1String(c.lands)] = now;
        } else {
            for (const char *word : c.named)
                EXPECT_TRUE(refusal.contains(QLatin1String(word))) << word << " in " << refusal.toStdString();
            EXPECT_FALSE(refusal.contains(QLatin1String("Too many levels"))) << refusal.toStdString();
        }
        // The link is still a link to where it pointed, and nothing else changed or was left.
        EXPECT_EQ(snapshot(scene.root()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, WriteThroughLink, ::testing::ValuesIn(kLinkCases), ByCaseName());

TEST(LinkChains, LoopsAndLinksToNothingAreRefusedOnTheWayToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const struct {
        const char *link;
        const char *target;
        const char *write;
        const char *reason;
    } cases[] = {
        {"a", "b", "a/out.prn", "loop"},
        {"gone", "missing", "gone/out.prn",
         "gone is a symbolic link to a file or folder that does not exist"},
        {"file.prn", "real/missing.prn", "file.prn",
         "it is a symbolic link to a file or folder that does not exist"},
    };
    ASSERT_EQ(::symlink("a", native(dir.filePath("b")).constData()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(::symlink(c.target, native(dir.filePath(c.link)).constData()), 0);
        const auto before = snapshot(dir.path());
        for (const Writer writer : {Writer::OutputFile, Writer::SettingsFile}) {
            const QString refusal = writeThrough(writer, dir.filePath(c.write));
            EXPECT_TRUE(refusal.contains(QLatin1String(c.reason))) << refusal.toStdString();
        }
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

} // namespace
