#include "storage/FileLock.h"

#include "storage/Errors.h"
#include "storage/FileBytes.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting writer asks again; a change of a settings file takes a few milliseconds.
constexpr int RetryMs = 20;

bool sameFile(int fd, int folder, const QByteArray &name)
{
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const QString &path, std::chrono::milliseconds patience) : m_where(path)
{
    const int folder = m_where.folder();
    const QByteArray lockName = "." + m_where.name() + ".lock";
    const auto deadline = Clock::now() + patience;
    for (;;) {
        // Without O_NONBLOCK a FIFO put in the lock file's place would keep the open waiting.
        constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
        if (folderAccess(folder) == FolderAccess::Writable) {
            m_lockFile = lockName;
            // Read access is enough for flock, and lets another user lock a file that one left.
            m_fd = ::openat(folder, m_lockFile.constData(), Flags | O_CREAT, 0644);
        } else {
            m_lockFile.clear();
            m_fd = ::openat(folder, m_where.name().constData(), Flags);
        }
        if (m_fd < 0) {
            if (m_lockFile.isEmpty())
                return;
            // A link in the lock file's place may lead anywhere; nothing of ours put it there.
            if (errno == ELOOP)
                throw FileWriteError(
                    path, QStringLiteral("its lock file %1 is a symbolic link, which was not followed, for "
                                         "safety; remove the link and try again")
                              .arg(QFile::decodeName(m_where.folderPath() + '/' + m_lockFile)));
            throw FileWriteError(path, errnoText(errno));
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // The writer before may have removed the lock file between our open and its release;
            // then the lock is on a file nobody else will look at, and another round is needed.
            if (m_lockFile.isEmpty() || sameFile(m_fd, folder, m_lockFile))
                return;
            ::close(m_fd);
            continue;
        }
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (error != EWOULDBLOCK && error != EINTR)
            throw FileWriteError(path, errnoText(error));
        if (Clock::now() >= deadline)
            throw FileWriteError(path, QStringLiteral("another program is changing it just now; nothing was "
                                                      "changed, try again"));
        ::poll(nullptr, 0, RetryMs);
    }
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no writer can take a lock on it that the next one would not see.
    if (!m_lockFile.isEmpty())
        ::unlinkat(m_where.folder(), m_lockFile.constData(), 0);
    ::close(m_fd);
}
