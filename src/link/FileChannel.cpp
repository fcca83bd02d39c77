#include "link/FileChannel.h"

#include "storage/Errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
} // namespace

FileChannel::~FileChannel() { discard(); }

void FileChannel::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temporary.constData());
    }
    m_fd = -1;
}

void FileChannel::fail(int error)
{
    discard();
    throw FileWriteError(m_path, reason(error));
}

bool FileChannel::OpenPort(const QString &path)
{
    discard();
    m_path = path;
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir())
        throw FileWriteError(path, QStringLiteral("not a file name"));
    m_temporary = QFile::encodeName(target.absolutePath()) + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
    m_fd = ::mkstemp(m_temporary.data());
    if (m_fd < 0) {
        const int error = errno;
        m_fd = -1;
        throw FileWriteError(path, reason(error));
    }
    // A new file gets the usual permissions, an existing one keeps its own.
    struct stat existing {};
    mode_t mode;
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(m_fd, mode) != 0)
        fail(errno);
    return true;
}

bool FileChannel::ConfigurePort() { return isOpen(); }

bool FileChannel::SendString(const QByteArray &text)
{
    if (!isOpen())
        return false;
    const char *p = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
    return true;
}

bool FileChannel::ClosePort()
{
    if (!isOpen())
        return false;
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temporary.constData());
        throw FileWriteError(m_path, reason(error));
    }
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.constData());
        throw FileWriteError(m_path, reason(error));
    }
    return true;
}
