#pragma once
// Where writing a path lands: the folder, held open, and the name in it, with the path's links
// followed only where that is safe. Run by root, or by any user, the program must not let someone
// else's link point it at a file that the link's owner could not write.

#include <QByteArray>
#include <QString>

class WriteTarget {
public:
    // Follows the links on the way to the path, in its folders and at its end, and opens the folder
    // that holds what the path names. A link is followed as the kernel's protection for links in
    // shared folders follows it: for the link's owner, for the owner of its folder, or where its
    // folder is not one that everyone may write to and only owners may delete from (sticky). And
    // a link of another user (not root) is followed only to something of that user's own. Every
    // folder on the way is opened without following a link, so a folder swapped for a link after it
    // was looked at is not followed either.
    // Throws FileWriteError naming the path as given when a link may not be followed, leads to
    // nothing, or the links form a loop, or a folder on the way cannot be opened.
    explicit WriteTarget(const QString &path);
    ~WriteTarget();
    WriteTarget(WriteTarget &&other) noexcept;
    WriteTarget &operator=(WriteTarget &&other) noexcept;
    WriteTarget(const WriteTarget &) = delete;
    WriteTarget &operator=(const WriteTarget &) = delete;

    // The folder, for the *at calls (a path-only descriptor).
    int folder() const { return m_folder; }
    // The name in it: no link when it was looked at; "." when the path names a folder.
    const QByteArray &name() const { return m_name; }
    // The folder's path, for messages.
    const QByteArray &folderPath() const { return m_folderPath; }
    // The whole path the links led to, for messages.
    QByteArray path() const;

private:
    friend class LinkWalk;
    WriteTarget() = default;

    int m_folder = -1;
    QByteArray m_folderPath;
    QByteArray m_name;
};
