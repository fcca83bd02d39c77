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
    QFileInfo target(path);
    if (path.isEmpty() || target.isDir())
        throw FileWriteError(path, QStringLiteral("not a file name"));
    // Written where a link points, so the link itself stays.
    if (target.isSymLink()) {
        const QString real = target.canonicalFilePath();
        if (real.isEmpty())
            throw FileWriteError(path, QStringLiteral("the link points nowhere"));
        target = QFileInfo(real);
    }
    m_target = target.absoluteFilePath();
    // A folder or file without any write bit is read-only, for root too, as the program's other
    // files are.
    struct stat folder {};
    if (::stat(QFile::encodeName(target.absolutePath()).constData(), &folder) != 0)
        throw FileWriteError(path, reason(errno));
    if ((folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw FileWriteError(path, QStringLiteral("the folder is read-only"));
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
    if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0) {
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            discard();
            throw FileWriteError(path, QStringLiteral("the file is read-only"));
        }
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
    if (::rename(m_temporary.constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.constData());
        throw FileWriteError(m_path, reason(error));
    }
    return true;
}
