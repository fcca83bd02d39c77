#pragma once
// One writer of a file at a time, across processes: an exclusive lock taken before the file is
// read for a change and held until the changed file is in place. Writers that each read, change
// and rename the whole file would otherwise lose each other's changes. Readers need no lock: the
// rename already keeps them from seeing a torn file.

#include "storage/WriteTarget.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// How long a writer waits for another to finish before it gives up and changes nothing.
inline constexpr std::chrono::milliseconds LockPatience{5000};

class FileLock {
public:
    // Takes the lock for the file at path (where its links lead, as far as they may be followed:
    // WriteTarget): flock on a hidden lock file beside it ("." + name + ".lock"), which goes again
    // with the lock; where the folder takes no new file, on the file itself, whose place a writer
    // cannot change there either; with neither at hand, no lock, and the write that follows reports
    // why it cannot be made. Throws FileWriteError naming the path when another writer holds it for
    // longer than the patience, when a link may not be followed, or when the lock file's place
    // holds a link.
    explicit FileLock(const QString &path, std::chrono::milliseconds patience = LockPatience);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    WriteTarget m_where;
    int m_fd = -1;
    QByteArray m_lockFile; // its name in the folder; empty when the file itself is locked
};
