#pragma once
// Small file-system helpers the storage writers share: whole reads and writes on a descriptor, the
// program's rule for a folder that takes new files, and the system's words for an error number and
// for a file's owner.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// The system's text for an errno value ("No such file or directory").
QString errnoText(int error);

// Reads until the end of the file, or until more than limit bytes are in out (so a caller can tell
// a file that is too large). False with errno set when a read fails.
bool readUpTo(int fd, QByteArray &out, qint64 limit);

// Writes all of data from the offset at, whatever the system takes per call. False with errno set.
bool writeAllAt(int fd, QByteArrayView data, off_t at);

// Whether a new file may be made in the folder (a descriptor of it, which may be a path-only one)
// and, where not, why: a folder without any write bit is read-only, for root too, and so is one on a
// file system mounted read-only; otherwise the user may be forbidden to write or search it.
enum class FolderAccess { Writable, ReadOnly, Forbidden, Failed };
FolderAccess folderAccess(int folder);

// The user's name, or the number where the system knows no name for it.
QString userNameOf(uid_t uid);

// A file's owner and permission bits, as "owner root, mode 755".
QString ownerAndMode(const struct stat &st);
