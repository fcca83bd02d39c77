#include "storage/FileLock.h"

#include "storage/Errors.h"
#include "storage/FileBytes.h"

#include <QFile>
#include <QFileInfo>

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

// The file that a write of the path reaches, for two names of one file to share one lock.
QByteArray lockedTarget(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QFile::encodeName(canonical.isEmpty() ? path : canonical);
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const QString &path, std::chrono::milliseconds patience)
{
    const QByteArray target = lockedTarget(path);
    const QByteArray folder = folderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    const auto deadline = Clock::now() + patience;
    for (;;) {
        if (folderTakesNewFiles(folder)) {
            m_lockFile = folder + "/." + name + ".lock";
            // Read access is enough for flock, and lets another user lock a file that one left.
            m_fd =
                ::open(m_lockFile.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        } else {
            m_lockFile.clear();
            m_fd = ::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
        if (m_fd < 0) {
            if (m_lockFile.isEmpty())
                return;
            throw FileWriteError(path, errnoText(errno));
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // The writer before may have removed the lock file between our open and its release;
            // then the lock is on a file nobody else will look at, and another round is needed.
            if (m_lockFile.isEmpty() || sameFile(m_fd, m_lockFile))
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
        ::unlink(m_lockFile.constData());
    ::close(m_fd);
}
