#pragma once
// Finding another process that has a device open. Terminal programs seldom lock a port, so neither
// flock nor a terminal's exclusive mode tells us they are there; the kernel's list of open
// descriptors does.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Another process that has the device open: its id and command name. Only character devices are
// looked for, and processes of other users only when we run as root.
struct DeviceHolder {
    long pid = 0;
    QString name;
};
std::optional<DeviceHolder> deviceHolder(const QString &path);

// The id of another process that has the character device open, or 0. node is the device's status
// and nativePath the path it was opened through, in the file system's encoding.
pid_t processHolding(const struct stat &node, const QByteArray &nativePath);
