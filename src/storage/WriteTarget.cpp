#include "storage/WriteTarget.h"

#include "storage/Errors.h"
#include "storage/FileBytes.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// As many links as the kernel follows in one path before it calls it a loop.
constexpr int MaxLinks = 40;

constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString shown(const QByteArray &path)
{
    return QFile::decodeName(path.isEmpty() ? QByteArray("/") : path);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    if (name == ".")
        return folder;
    return folder + '/' + name;
}

// A folder that everyone may write to and only owners may delete from, as /tmp is.
bool isSharedFolder(const struct stat &folder)
{
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

} // namespace

// One walk along a path, link by link, with the count of links followed so far.
class LinkWalk {
public:
    explicit LinkWalk(const QString &shownPath) : m_shownPath(shownPath) {}

    WriteTarget walk(int start, const QByteArray &startPath, const QByteArray &path);

private:
    [[noreturn]] void refuse(const QString &reason) const { throw FileWriteError(m_shownPath, reason); }
    int reopen(int folder, const char *name, const QByteArray &pathForMessages) const;
    void mayFollow(const struct stat &link, const QByteArray &linkPath, int folder,
                   const QByteArray &folderPath) const;
    void mayLeadTo(const struct stat &link, const QByteArray &linkPath, const WriteTarget &reached) const;

    QString m_shownPath;
    uid_t m_caller = ::geteuid();
    int m_links = 0;
};

int LinkWalk::reopen(int folder, const char *name, const QByteArray &pathForMessages) const
{
    const int fd = ::openat(folder, name, FolderFlags);
    // A folder that is no folder, or was swapped for a link since it was looked at.
    if (fd < 0)
        refuse(QStringLiteral("%1: %2").arg(shown(pathForMessages),
                                            errnoText(errno == ELOOP ? ENOTDIR : errno)));
    return fd;
}

void LinkWalk::mayFollow(const struct stat &link, const QByteArray &linkPath, int folder,
                         const QByteArray &folderPath) const
{
    struct stat where {};
    if (::fstat(folder, &where) != 0)
        refuse(errnoText(errno));
    // The kernel's rule for links in shared folders (fs.protected_symlinks), applied whether or not
    // the system has it on: anyone may put a link there, under any name another user might write.
    if (link.st_uid == m_caller || !isSharedFolder(where) || link.st_uid == where.st_uid)
        return;
    refuse(QStringLiteral("the symbolic link %1 belongs to %2, neither to you nor to %3, the owner of %4, a "
                          "folder that everyone may write to; it was not followed, for safety")
               .arg(shown(linkPath), userNameOf(link.st_uid), userNameOf(where.st_uid), shown(folderPath)));
}

void LinkWalk::mayLeadTo(const struct stat &link, const QByteArray &linkPath,
                         const WriteTarget &reached) const
{
    struct stat end {};
    if (::fstatat(reached.folder(), reached.name().constData(), &end, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            refuse(errnoText(errno));
        // A new file made where a link points would be put wherever the link's owner chose.
        refuse(linkPath == QFile::encodeName(m_shownPath)
                   ? QStringLiteral("it is a symbolic link to a file or folder that does not exist")
                   : QStringLiteral("%1 is a symbolic link to a file or folder that does not exist")
                         .arg(shown(linkPath)));
    }
    // A link of the caller's own, or of root's, says only what its owner could do anyway. Another
    // user's link may lead only to what that user owns: through it, they could otherwise have the
    // caller write a file of root's, of the caller's or of a third user's (a link in the user's
    // own configuration folder when root runs with that user's environment, as "sudo -E" does).
    if (link.st_uid == m_caller || link.st_uid == 0 || end.st_uid == link.st_uid)
        return;
    refuse(
        QStringLiteral("the symbolic link %1 belongs to %2 but leads to %3, which belongs to %4; it was not "
                       "followed, for safety")
            .arg(shown(linkPath), userNameOf(link.st_uid), shown(reached.path()), userNameOf(end.st_uid)));
}

WriteTarget LinkWalk::walk(int start, const QByteArray &startPath, const QByteArray &path)
{
    WriteTarget here;
    if (path.startsWith('/')) {
        here.m_folder = ::open("/", FolderFlags);
    } else {
        here.m_folder = ::fcntl(start, F_DUPFD_CLOEXEC, 0);
        here.m_folderPath = startPath;
    }
    if (here.m_folder < 0)
        refuse(errnoText(errno));

    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts << part;
    here.m_name = ".";
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray &part = parts.at(i);
        const bool last = i + 1 == parts.size();
        if (part == "..") {
            // As the kernel does: the folder above the one reached, links and all.
            const int above = reopen(here.m_folder, "..", here.m_folderPath);
            ::close(std::exchange(here.m_folder, above));
            const qsizetype slash = here.m_folderPath.lastIndexOf('/');
            here.m_folderPath = slash < 0 ? QByteArray() : here.m_folderPath.left(slash);
            continue;
        }
        const QByteArray partPath = joined(here.m_folderPath, part);
        struct stat st {};
        if (::fstatat(here.m_folder, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing file is made; a missing folder is for the caller's own words.
            if (errno == ENOENT && last) {
                here.m_name = part;
                return here;
            }
            refuse(errnoText(errno));
        }
        if (!S_ISLNK(st.st_mode)) {
            if (last) {
                here.m_name = part;
                return here;
            }
            const int inner = reopen(here.m_folder, part.constData(), partPath);
            ::close(std::exchange(here.m_folder, inner));
            here.m_folderPath = partPath;
            continue;
        }

        if (++m_links > MaxLinks)
            refuse(QStringLiteral("its symbolic links form a loop"));
        mayFollow(st, partPath, here.m_folder, here.m_folderPath);
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(here.m_folder, part.constData(), target, sizeof target);
        if (length < 0)
            refuse(errnoText(errno));
        if (size_t(length) == sizeof target)
            refuse(errnoText(ENAMETOOLONG));
        WriteTarget reached = walk(here.m_folder, here.m_folderPath, QByteArray(target, length));
        mayLeadTo(st, partPath, reached);
        if (last)
            return reached;
        const int inner = reopen(reached.m_folder, reached.m_name.constData(), reached.path());
        here = std::move(reached);
        ::close(std::exchange(here.m_folder, inner));
        here.m_folderPath = here.path();
        here.m_name = ".";
    }
    return here;
}

WriteTarget::WriteTarget(const QString &path)
{
    char cwd[PATH_MAX];
    const QByteArray start = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray(".");
    const int here = ::open(".", FolderFlags & ~O_NOFOLLOW);
    if (here < 0)
        throw FileWriteError(path, errnoText(errno));
    try {
        *this = LinkWalk(path).walk(here, start == "/" ? QByteArray() : start, QFile::encodeName(path));
    } catch (...) {
        ::close(here);
        throw;
    }
    ::close(here);
}

WriteTarget::~WriteTarget()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

WriteTarget::WriteTarget(WriteTarget &&other) noexcept
    : m_folder(std::exchange(other.m_folder, -1)), m_folderPath(std::move(other.m_folderPath)),
      m_name(std::move(other.m_name))
{
}

WriteTarget &WriteTarget::operator=(WriteTarget &&other) noexcept
{
    if (this != &other) {
        if (m_folder >= 0)
            ::close(m_folder);
        m_folder = std::exchange(other.m_folder, -1);
        m_folderPath = std::move(other.m_folderPath);
        m_name = std::move(other.m_name);
    }
    return *this;
}

QByteArray WriteTarget::path() const
{
    const QByteArray whole = joined(m_folderPath, m_name);
    return whole.isEmpty() ? QByteArray("/") : whole;
}
