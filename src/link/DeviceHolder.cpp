#include "link/DeviceHolder.h"

#include "link/Devices.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A descriptor held open by this object, closed with it.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor to the caller, who closes it from now on.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Above this many descriptors a process's status is read before its descriptors are looked at.
constexpr off_t ManyDescriptors = 16;

// Capabilities that take a process past a node's owner, group and mode, directly or by changing
// who it is, the node's permissions, or by making a node of its own for the same device.
constexpr std::array<int, 9> BypassingCapabilities = {
    0,  // CAP_CHOWN
    1,  // CAP_DAC_OVERRIDE
    2,  // CAP_DAC_READ_SEARCH
    3,  // CAP_FOWNER
    6,  // CAP_SETGID
    7,  // CAP_SETUID
    19, // CAP_SYS_PTRACE: may take a copy of another process's descriptor
    21, // CAP_SYS_ADMIN
    27, // CAP_MKNOD
};

// Whether the node carries an access list of its own, which may let anybody in. Anything but a
// plain "none" counts as yes.
bool hasAccessList(const QByteArray &nativePath)
{
    const ssize_t size = ::getxattr(nativePath.constData(), "system.posix_acl_access", nullptr, 0);
    return size > 0 || (size < 0 && errno != ENODATA && errno != ENOTSUP);
}

// The numbers after a "Name:" line of /proc/PID/status, in the base given; false when the line is
// missing or holds anything else.
bool statusNumbers(std::string_view status, std::string_view name, int base, std::vector<std::uint64_t> &out)
{
    out.clear();
    std::size_t at = 0;
    for (;;) {
        at = status.find(name, at);
        if (at == std::string_view::npos)
            return false;
        if (at == 0 || status[at - 1] == '\n')
            break;
        at += name.size();
    }
    std::string_view rest = status.substr(at + name.size());
    rest = rest.substr(0, rest.find('\n'));
    const char *p = rest.data();
    const char *end = p + rest.size();
    while (p < end) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        std::uint64_t value = 0;
        const auto [next, error] = std::from_chars(p, end, value, base);
        if (error != std::errc() || next == p)
            return false;
        out.push_back(value);
        p = next;
    }
    return true;
}

} // namespace

bool statusAllowsOpening(std::string_view status, const struct stat &node, bool accessList)
{
    if (accessList || (node.st_mode & (S_IROTH | S_IWOTH)))
        return true;
    std::vector<std::uint64_t> uids, gids, groups, effective, permitted;
    if (!statusNumbers(status, "Uid:", 10, uids) || !statusNumbers(status, "Gid:", 10, gids) ||
        !statusNumbers(status, "Groups:", 10, groups) || !statusNumbers(status, "CapEff:", 16, effective) ||
        !statusNumbers(status, "CapPrm:", 16, permitted) || uids.empty() || gids.empty() ||
        effective.size() != 1 || permitted.size() != 1)
        return true;
    const std::uint64_t capabilities = effective.front() | permitted.front();
    for (int capability : BypassingCapabilities)
        if (capabilities & (std::uint64_t(1) << capability))
            return true;
    if (node.st_mode & (S_IRUSR | S_IWUSR))
        for (std::uint64_t uid : uids)
            if (uid == node.st_uid)
                return true;
    if (node.st_mode & (S_IRGRP | S_IWGRP)) {
        gids.insert(gids.end(), groups.begin(), groups.end());
        for (std::uint64_t gid : gids)
            if (gid == node.st_gid)
                return true;
    }
    return false;
}

namespace {

// The whole of /proc/PID/status; empty when it cannot be read.
std::string readStatus(int procFolder, const std::string &pid)
{
    Descriptor file(::openat(procFolder, (pid + "/status").c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

// Whether the kernel gives the number of a process's descriptors as the size of its descriptor
// folder (Linux 6.2 and later; before, the size is 0). This process holds at least one, its own
// look at the folder.
bool descriptorsCounted(int procFolder)
{
    static const bool counted = [procFolder] {
        Descriptor own(::openat(procFolder, "self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat listing {};
        return own.get() >= 0 && ::fstat(own.get(), &listing) == 0 && listing.st_size > 0;
    }();
    return counted;
}

// Whether one of the process's descriptors is the device. Where the kernel counts them, a process
// without any (a kernel thread) is passed over at once, and one with many is first asked whether it
// could have opened the device at all: one read of its status costs about as much as looking at a
// few of its descriptors.
bool holdsDevice(int procFolder, const std::string &pid, const struct stat &node, bool accessList)
{
    Descriptor folder(::openat(procFolder, (pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return false;
    struct stat listing {};
    if (descriptorsCounted(procFolder) && ::fstat(folder.get(), &listing) == 0) {
        if (listing.st_size == 0)
            return false;
        if (listing.st_size > ManyDescriptors &&
            !statusAllowsOpening(readStatus(procFolder, pid), node, accessList))
            return false;
    }
    DIR *fds = ::fdopendir(folder.get());
    if (!fds)
        return false;
    folder.release();
    bool found = false;
    const int at = ::dirfd(fds);
    while (const dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat target {};
        if (::fstatat(at, entry->d_name, &target, 0) == 0 && S_ISCHR(target.st_mode) &&
            target.st_rdev == node.st_rdev) {
            found = true;
            break;
        }
    }
    ::closedir(fds);
    return found;
}

} // namespace

// The descriptors are compared by the device they lead to, not by the path they were opened
// through, so a second node or a link to the same device counts too. Each descriptor costs a
// look-up in the kernel, and a busy desktop has tens of thousands, so a process is looked into
// only when it could have opened the device at all: processes whose users, groups and
// capabilities the node's permissions shut out are passed over on one read of their status.
// Processes of other users stay unseen unless we run as root.
pid_t processHolding(const struct stat &node, const QByteArray &nativePath)
{
    if (!S_ISCHR(node.st_mode))
        return 0;
    const bool accessList = hasAccessList(nativePath);
    const QByteArray procPath = QFile::encodeName(systemPath(QStringLiteral("/proc")));
    Descriptor procFolder(::open(procPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (procFolder.get() < 0)
        return 0;
    Descriptor listing(::fcntl(procFolder.get(), F_DUPFD_CLOEXEC, 0));
    DIR *proc = listing.get() < 0 ? nullptr : ::fdopendir(listing.get());
    if (!proc)
        return 0;
    listing.release();
    const pid_t self = ::getpid();
    pid_t holder = 0;
    while (holder == 0) {
        const dirent *process = ::readdir(proc);
        if (!process)
            break;
        char *end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        if (holdsDevice(procFolder.get(), process->d_name, node, accessList))
            holder = pid_t(pid);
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
    QFile comm(systemPath(QStringLiteral("/proc/%1/comm").arg(pid)));
    QString name;
    if (comm.open(QIODevice::ReadOnly))
        name = QString::fromLocal8Bit(comm.readAll().trimmed());
    return DeviceHolder{long(pid), name};
}
