#include "storage/SafeReplace.h"

#include "storage/Errors.h"
#include "storage/FileBytes.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// The old contents are put back after a failed write in place only up to this size: the program's
// own files are a few kilobytes.
constexpr qint64 RestorableSize = 1024 * 1024;

// A folder or file with no write bit at all is read-only, also for root, who could write it anyway.
bool hasWriteBit(const struct stat &st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}


bool canLinkAnonymousFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

[[noreturn]] void refuse(const QString &shownPath, const QString &reason)
{
    throw FileWriteError(shownPath, reason);
}

// Overwrites the file's bytes from the start and cuts it to the new length. Not atomic: a crash
// in between leaves a mix of both. A failure that the system reports puts the old bytes back.
void overwriteInPlace(const QString &shownPath, const WriteTarget &target, QByteArrayView data)
{
    constexpr int Flags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(target.folder(), target.name().constData(), O_RDWR | Flags);
    bool canRestore = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::openat(target.folder(), target.name().constData(), O_WRONLY | Flags);
    if (fd < 0)
        refuse(shownPath, errnoText(errno));
    const auto failWith = [&](int error) {
        ::close(fd);
        refuse(shownPath, errnoText(error));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        failWith(errno);
    if (!S_ISREG(st.st_mode))
        failWith(EINVAL);
    QByteArray old;
    canRestore = canRestore && st.st_size <= RestorableSize && readUpTo(fd, old, RestorableSize);
    const auto restoreAndFail = [&](int error) {
        if (canRestore && writeAllAt(fd, old, 0))
            (void)::ftruncate(fd, off_t(old.size()));
        failWith(error);
    };
    if (!writeAllAt(fd, data, 0))
        restoreAndFail(errno);
    if (::ftruncate(fd, off_t(data.size())) != 0)
        restoreAndFail(errno);
    if (::fsync(fd) != 0)
        failWith(errno);
    if (::close(fd) != 0)
        refuse(shownPath, errnoText(errno));
}

} // namespace

SafeReplace::SafeReplace(const QString &path) : m_shownPath(path)
{
    if (path.isEmpty())
        refuse(path, QStringLiteral("no file name was given"));
    m_where.emplace(path);
    const int folder = m_where->folder();
    const char *name = m_where->name().constData();
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            refuse(path, errnoText(errno));
        refuseUnlessFolderTakesNewFiles();
        // A new file gets the usual mode for new files.
        if (!createTemporary(0666))
            refuse(path, errnoText(errno));
        m_open = true;
        return;
    }
    if (S_ISDIR(st.st_mode))
        refuse(path, QStringLiteral("it is a folder"));
    if (!S_ISREG(st.st_mode))
        refuse(path, QStringLiteral("it is not a regular file"));
    if (!hasWriteBit(st))
        refuse(path, QStringLiteral("the file is read-only"));
    if (::faccessat(folder, name, W_OK, AT_EACCESS) != 0)
        refuse(path, errno == EACCES ? QStringLiteral("you may not write to it (%1)").arg(ownerAndMode(st))
                                     : errnoText(errno));
    m_old = st;
    m_open = true;

    // Replacing a file with other hard links would split them; a folder that takes no new file
    // still lets a writable file be overwritten.
    if (st.st_nlink == 1 && folderAccess(folder) == FolderAccess::Writable) {
        if (createTemporary(0600)) {
            if (keepOwnerAndMode())
                return;
        } else if (errno != EACCES && errno != EPERM) {
            failWithErrno(errno);
        }
    }
    m_inPlace = true;
}

// "Read-only" only where nobody may write: a folder without any write bit, or a file system
// mounted read-only. A folder that only others may write to is named with its owner and mode, so
// that the user can tell whom to ask.
void SafeReplace::refuseUnlessFolderTakesNewFiles()
{
    const QString folder =
        QFile::decodeName(m_where->folderPath().isEmpty() ? QByteArray("/") : m_where->folderPath());
    struct stat st {};
    switch (folderAccess(m_where->folder())) {
    case FolderAccess::Writable:
        return;
    case FolderAccess::ReadOnly:
        refuse(m_shownPath, QStringLiteral("the folder %1 is read-only").arg(folder));
    case FolderAccess::Forbidden:
        if (::fstat(m_where->folder(), &st) != 0)
            refuse(m_shownPath, errnoText(errno));
        refuse(m_shownPath,
               QStringLiteral("you may not write into the folder %1 (%2)").arg(folder, ownerAndMode(st)));
    case FolderAccess::Failed:
        break;
    }
    refuse(m_shownPath, errnoText(errno));
}

SafeReplace::~SafeReplace()
{
    drop();
}

void SafeReplace::drop() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporaryName.isEmpty())
        ::unlinkat(m_where->folder(), m_temporaryName.constData(), 0);
    m_fd = -1;
    m_temporaryName.clear();
    m_pending.clear();
    m_open = false;
}

void SafeReplace::fail(const QString &reason)
{
    drop();
    refuse(m_shownPath, reason);
}

void SafeReplace::failWithErrno(int error)
{
    fail(errnoText(error));
}

// A new file in the target's folder. It has no name while it is written where the system allows
// that, so a crash leaves nothing behind; otherwise it has a hidden name, removed on every failure.
// False with errno set when the folder takes no new file.
bool SafeReplace::createTemporary(mode_t mode)
{
    if (canLinkAnonymousFiles()) {
        m_fd = ::openat(m_where->folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0)
            return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = freeName();
        m_fd = ::openat(m_where->folder(), name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_temporaryName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Gives the new file the old one's owner, group and mode. False, with the new file dropped, when
// the owner cannot be kept: the old file is then written in place.
bool SafeReplace::keepOwnerAndMode()
{
    struct stat now {};
    if (::fstat(m_fd, &now) != 0)
        failWithErrno(errno);
    if ((now.st_uid != m_old->st_uid || now.st_gid != m_old->st_gid) &&
        ::fchown(m_fd, m_old->st_uid, m_old->st_gid) != 0) {
        if (errno != EPERM)
            failWithErrno(errno);
        drop();
        m_open = true;
        return false;
    }
    // After the change of owner, which clears set-id bits.
    if (::fchmod(m_fd, m_old->st_mode & 07777) != 0)
        failWithErrno(errno);
    return true;
}

QByteArray SafeReplace::freeName() const
{
    return "." + m_where->name() + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// Only a named file can be renamed over the target; the name lives for the moment between this
// link and the rename.
bool SafeReplace::giveTemporaryAName()
{
    const QByteArray open = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = freeName();
        if (::linkat(AT_FDCWD, open.constData(), m_where->folder(), name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            m_temporaryName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void SafeReplace::write(QByteArrayView data)
{
    if (!m_open)
        refuse(m_shownPath, errnoText(EBADF));
    if (m_inPlace) {
        m_pending += data;
        return;
    }
    if (!writeAllAt(m_fd, data, m_written))
        failWithErrno(errno);
    m_written += off_t(data.size());
}

void SafeReplace::commit()
{
    if (!m_open)
        refuse(m_shownPath, errnoText(EBADF));
    if (m_inPlace) {
        const QByteArray data = std::exchange(m_pending, QByteArray());
        m_open = false;
        overwriteInPlace(m_shownPath, *m_where, data);
        return;
    }
    if (::fsync(m_fd) != 0)
        failWithErrno(errno);
    if (m_temporaryName.isEmpty() && !giveTemporaryAName())
        failWithErrno(errno);
    if (::close(std::exchange(m_fd, -1)) != 0)
        failWithErrno(errno);
    if (::renameat(m_where->folder(), m_temporaryName.constData(), m_where->folder(),
                   m_where->name().constData()) != 0)
        failWithErrno(errno);
    // The folder is not synced: after a crash it holds the old file or the new one, both whole,
    // and a second sync would double the time a save waits for the disk.
    m_temporaryName.clear();
    m_open = false;
}
