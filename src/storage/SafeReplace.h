#pragma once
// The one way the program replaces a file's contents (settings files, the current-state file, an
// output file): written where the path's links lead, as far as they may be followed safely
// (WriteTarget), with the old file's owner and mode, and so that a failure leaves the old file as
// it was.

#include "storage/WriteTarget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/stat.h>

class SafeReplace {
public:
    // Prepares the new contents of the file that the path leads to through its links; a link
    // stays a link, and what it leads to is replaced. Where the
    // folder takes a new file and the old file's owner can be kept, the bytes go to a new file that
    // replaces the old one at commit, so a failure or a crash leaves the old file whole; a file with
    // several hard links, one whose owner cannot be kept, or one in a folder that takes no new file
    // is overwritten in place at commit instead (and put back when the system reports a failure).
    // A folder or file without any write bit is read-only, for root too.
    // Throws FileWriteError naming the path when the file cannot be written, or a link on the way
    // may not be followed.
    explicit SafeReplace(const QString &path);
    // Drops what was not committed.
    ~SafeReplace();
    SafeReplace(const SafeReplace &) = delete;
    SafeReplace &operator=(const SafeReplace &) = delete;

    // The size of the file being replaced, or -1 when there is none yet.
    qint64 existingSize() const { return m_old ? qint64(m_old->st_size) : -1; }

    // Adds bytes to the new contents. Throws FileWriteError; what was written is then dropped.
    void write(QByteArrayView data);
    // Puts the new contents in place of the old. Throws FileWriteError; the old file then stays.
    void commit();
    // Forgets the new contents; the old file stays as it was.
    void drop() noexcept;
    // Prepared, and neither committed nor dropped.
    bool isOpen() const { return m_open; }

private:
    [[noreturn]] void fail(const QString &reason);
    [[noreturn]] void failWithErrno(int error);
    void refuseUnlessFolderTakesNewFiles();
    bool createTemporary(mode_t mode);
    bool keepOwnerAndMode();
    bool giveTemporaryAName();
    QByteArray freeName() const;

    QString m_shownPath;              // as the caller named it, for messages
    std::optional<WriteTarget> m_where; // where the links lead
    std::optional<struct stat> m_old; // the file replaced, when there is one
    bool m_open = false;
    bool m_inPlace = false;
    QByteArray m_pending;       // in place: the whole new contents, written at commit
    int m_fd = -1;              // otherwise: the new file
    QByteArray m_temporaryName; // its name while it has one
    off_t m_written = 0;
};
