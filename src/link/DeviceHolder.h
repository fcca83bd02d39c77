#pragma once
// Finding another process that has a device open. Terminal programs seldom lock a port, so neither
// flock nor a terminal's exclusive mode tells us they are there; the kernel's list of open
// descriptors does.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

// Another process that has the device open: its id and command name. Only character devices are
// looked for, and processes of other users only when we run as root.
struct DeviceHolder {
    long pid = 0;
    QString name;
};
std::optional<DeviceHolder> deviceHolder(const QString &path);

// The id of another process that has the character device open, through any node of it, or 0. node
// is the device's status and nativePath the path it was opened through, in the file system's
// encoding. Processes that could not open the device themselves (statusAllowsOpening) are passed
// over without a look at their descriptors: the price is that one holding a descriptor it was
// handed, or opened before it gave up its rights, goes unseen.
pid_t processHolding(const struct stat &node, const QByteArray &nativePath);

// Whether a process could open the device node for reading or writing, judged from the text of its
// /proc/PID/status against the node's owner, group and mode. Every identity the process has counts
// (real, effective, saved, file system; its groups), since it may switch among them, and so do the
// capabilities that get past a node's permissions. A node with an access list (accessList) or
// open to all lets anyone in; a status that cannot be read counts as yes.
bool statusAllowsOpening(std::string_view status, const struct stat &node, bool accessList);
