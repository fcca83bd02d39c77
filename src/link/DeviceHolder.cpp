#include "link/DeviceHolder.h"

#include "link/Devices.h"

#include <QFile>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

// The descriptors' link texts name the device node they were opened through,
// resolved, so they are compared with our own resolved path without touching any other device
// (asking about another process's devices can be slow). Processes of other users stay unseen
// unless we run as root.
pid_t processHolding(const struct stat &node, const QByteArray &nativePath)
{
    if (!S_ISCHR(node.st_mode))
        return 0;
    char resolved[PATH_MAX];
    if (!::realpath(nativePath.constData(), resolved))
        return 0;
    const std::string device(resolved);
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return 0;
    const pid_t self = ::getpid();
    pid_t holder = 0;
    char target[PATH_MAX];
    while (holder == 0) {
        const dirent *process = ::readdir(proc);
        if (!process)
            break;
        char *end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        const std::string fdDir = "/proc/" + std::string(process->d_name) + "/fd";
        DIR *fds = ::opendir(fdDir.c_str());
        if (!fds)
            continue;
        while (const dirent *entry = ::readdir(fds)) {
            if (entry->d_name[0] == '.')
                continue;
            const ssize_t n = ::readlink((fdDir + '/' + entry->d_name).c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, std::size_t(n)) == device) {
                holder = pid_t(pid);
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return holder;
}

std::optional<DeviceHolder> deviceHolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(systemPath(path));
    struct stat node {};
    if (::stat(native.constData(), &node) != 0)
        return std::nullopt;
    const pid_t pid = processHolding(node, native);
    if (pid == 0)
        return std::nullopt;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString name;
    if (comm.open(QIODevice::ReadOnly))
        name = QString::fromLocal8Bit(comm.readAll().trimmed());
    return DeviceHolder{long(pid), name};
}

