#pragma once
// Small file-system helpers the storage writers share: whole reads and writes on a descriptor, the
// program's rule for a folder that takes new files, and the system's words for an error number.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// The system's text for an errno value ("No such file or directory").
QString errnoText(int error);

// Reads until the end of the file, or until more than limit bytes are in out (so a caller can tell
// a file that is too large). False with errno set when a read fails.
bool readUpTo(int fd, QByteArray &out, qint64 limit);

// Writes all of data from the offset at, whatever the system takes per call. False with errno set.
bool writeAllAt(int fd, QByteArrayView data, off_t at);

// Whether a new file may be made in the folder: it is a folder, has a write bit (a folder without
// any is read-only, for root too), and the user may write and search it.
bool folderTakesNewFiles(const QByteArray &folder);

// The folder part of a file's path ("." for a bare name).
QByteArray folderOf(const QByteArray &file);
