/*
 * Thin wrappers over POSIX calls. The read and write loops retry on EINTR and keep errno for the
 * caller. Other helpers sort a folder by whether a file may be made in it, and turn error numbers,
 * owners and permission bits into text for messages.
 */
#include "storage/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool readUpTo(int fd, QByteArray &out, qint64 limit)
{
    out.clear();
    char buffer[65536];
    // The loop stops as soon as out holds more than limit bytes, so the caller tells an oversized
    // file by comparing out.size() with limit. Example: with limit 100 and a 200-byte file, one
    // read takes all 200 bytes and the loop ends.
    while (out.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, n);
    }
    return true;
}

bool writeAllAt(int fd, QByteArrayView data, off_t at)
{
    const char *p = data.data();
    qsizetype left = data.size();
    // pwrite may take fewer bytes than asked. The pointer, the count left and the offset all move
    // on by what it took, until nothing is left.
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(left), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
        at += n;
    }
    return true;
}

FolderAccess folderAccess(int folder)
{
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return FolderAccess::Failed;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return FolderAccess::Failed;
    }
    // A folder with no write bit at all counts as read-only before access is asked, since
    // faccessat would let root through.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return FolderAccess::ReadOnly;
    // AT_EACCESS checks with the effective user and group. Search permission (X_OK) is needed as
    // well as write permission to make a file inside the folder.
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0)
        return FolderAccess::Writable;
    switch (errno) {
    case EROFS:
        return FolderAccess::ReadOnly;
    case EACCES:
    case EPERM:
        return FolderAccess::Forbidden;
    default:
        return FolderAccess::Failed;
    }
}

QString userNameOf(uid_t uid)
{
    passwd entry{};
    passwd *user = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 with a null result when the user has no entry. That case and any
    // failure both fall back to the number.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &user) == 0 && user)
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
}

QString ownerAndMode(const struct stat &st)
{
    // Only the permission, set-id and sticky bits are kept, written in octal and padded to three
    // digits: 0644 gives "644" and 04755 gives "4755".
    return QStringLiteral("owner %1, mode %2")
        .arg(userNameOf(st.st_uid),
             QString::number(st.st_mode & 07777, 8).rightJustified(3, QLatin1Char('0')));
}
