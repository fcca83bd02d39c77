#include "link/DeviceHolder.h"
#include "CaseName.h"
#include "FakeDeviceTree.h"
#include "Pty.h"
#include "link/Devices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testcases::PrintTo;

constexpr uid_t Nobody = 65534;
constexpr gid_t Dialout = 20;

// ---------------------------------------------------------------------------------------------
// Who could open a node, judged from a process's status

struct Identity {
    uid_t uids[4] = {Nobody, Nobody, Nobody, Nobody}; // real, effective, saved, file system
    gid_t gids[4] = {Nobody, Nobody, Nobody, Nobody};
    std::vector<gid_t> groups;
    unsigned long long effective = 0; // capability sets, as the kernel prints them in hex
    unsigned long long permitted = 0;
};

// A status as the kernel writes it, with the lines around the ones that count.
std::string statusText(const Identity &who)
{
    char ids[256];
    std::snprintf(ids, sizeof ids, "Uid:\t%u\t%u\t%u\t%u\nGid:\t%u\t%u\t%u\t%u\nFDSize:\t64\nGroups:\t",
                  who.uids[0], who.uids[1], who.uids[2], who.uids[3], who.gids[0], who.gids[1], who.gids[2],
                  who.gids[3]);
    std::string text = "Name:\tminicom\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t812\nPid:\t812\n";
    text += ids;
    for (gid_t group : who.groups)
        text += std::to_string(group) + ' ';
    char caps[160];
    std::snprintf(caps, sizeof caps,
                  "\nNStgid:\t812\nVmRSS:\t  4200 kB\nCapInh:\t0000000000000000\nCapPrm:\t%016llx\n"
                  "CapEff:\t%016llx\nCapBnd:\t000001ffffffffff\nCapAmb:\t0000000000000000\n",
                  who.permitted, who.effective);
    return text + caps;
}

Identity withUid(uid_t uid, int slot)
{
    Identity who;
    who.uids[slot] = uid;
    return who;
}

Identity withGid(gid_t gid, int slot)
{
    Identity who;
    who.gids[slot] = gid;
    return who;
}

Identity withGroups(std::vector<gid_t> groups)
{
    Identity who;
    who.groups = std::move(groups);
    return who;
}

Identity withCapabilities(unsigned long long effective, unsigned long long permitted)
{
    Identity who;
    who.effective = effective;
    who.permitted = permitted;
    return who;
}

constexpr unsigned long long Capability(int number)
{
    return 1ULL << number;
}

struct AccessCase {
    const char *name;
    std::string status;
    mode_t mode; // of a node owned by root, group dialout
    bool accessList;
    bool expected;
};

class WhoCouldOpen : public ::testing::TestWithParam<AccessCase> {};

TEST_P(WhoCouldOpen, JudgesByEveryIdentityAndCapability)
{
    const AccessCase &c = GetParam();
    struct stat node {};
    node.st_mode = S_IFCHR | c.mode;
    node.st_uid = 0;
    node.st_gid = Dialout;
    node.st_rdev = makedev(4, 64);
    EXPECT_EQ(statusAllowsOpening(c.status, node, c.accessList), c.expected);
}

const AccessCase kAccessCases[] = {
    {"root with every capability", statusText(withCapabilities(0x1ffffffffffULL, 0x1ffffffffffULL)), 0660,
     false, true},
    {"root without capabilities, as the owner", statusText(withUid(0, 0)), 0660, false, true},
    {"another user outside the group", statusText(Identity{}), 0660, false, false},
    {"another user with the group among its groups", statusText(withGroups({24, 100, Dialout})), 0660, false,
     true},
    {"another user whose own group is the device's", statusText(withGid(Dialout, 0)), 0660, false, true},
    {"another user who may switch back to the owner", statusText(withUid(0, 2)), 0660, false, true},
    {"another user whose file system group is the device's", statusText(withGid(Dialout, 3)), 0660, false,
     true},
    {"another user in the group of a node only its owner may use", statusText(withGroups({Dialout})), 0600,
     false, false},
    {"another user with the owner's rights taken away", statusText(withUid(0, 1)), 0060, false, false},
    {"another user allowed to override permissions", statusText(withCapabilities(0, Capability(1))), 0660,
     false, true},
    {"another user allowed to change owners", statusText(withCapabilities(Capability(0), 0)), 0660, false,
     true},
    {"another user allowed to make device nodes", statusText(withCapabilities(Capability(27), 0)), 0660,
     false, true},
    {"another user with a capability that does not help", statusText(withCapabilities(Capability(10), 0)),
     0660, false, false},
    {"anybody, when the node is open to all", statusText(Identity{}), 0664, false, true},
    {"anybody, when the node has an access list", statusText(Identity{}), 0660, true, true},
    {"a process whose status is empty", std::string(), 0660, false, true},
    {"a process whose status lacks the groups", "Uid:\t65534\t65534\t65534\t65534\n", 0660, false, true},
    {"a process whose status is damaged",
     "Uid:\t65534\tx\t65534\t65534\nGid:\t65534\t65534\t65534\t65534\nGroups:\t\nCapPrm:\t0\nCapEff:\t0\n",
     0660, false, true},
};

INSTANTIATE_TEST_SUITE_P(Status, WhoCouldOpen, ::testing::ValuesIn(kAccessCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// Real holders, found among their many other descriptors

// Another process that opens a device as a given user and keeps it open among many other
// descriptors, without any lock, until the object ends. It starts with nothing of the test's open,
// so what it holds is only what it opened itself.
class BusyHolder {
public:
    // nobody with these groups, or the test's own user when there is no such switch.
    struct Who {
        bool switchUser = false;
        std::vector<gid_t> groups;
    };

    BusyHolder(const QString &path, const Who &who, int descriptors)
    {
        int opened[2], release[2];
        if (::pipe(opened) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("no pipe");
        const QByteArray native = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(opened[0]);
            ::close(release[1]);
            keepOnly(opened[1], release[0]);
            const bool became = !who.switchUser || (::setgroups(who.groups.size(), who.groups.data()) == 0 &&
                                                    ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0);
            const int fd = became ? ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
            const int null = ::open("/dev/null", O_RDONLY);
            int held = 0;
            while (fd >= 0 && null >= 0 && held < descriptors && ::dup(null) >= 0)
                ++held;
            const char ok = fd >= 0 && held == descriptors ? '1' : '0';
            (void)!::write(opened[1], &ok, 1);
            char done;
            (void)!::read(release[0], &done, 1);
            ::_exit(0);
        }
        ::close(opened[1]);
        ::close(release[0]);
        m_release = release[1];
        char ok = '0';
        (void)!::read(opened[0], &ok, 1);
        ::close(opened[0]);
        if (ok != '1') {
            end();
            throw std::runtime_error("the other process could not open the device");
        }
    }
    ~BusyHolder() { end(); }
    BusyHolder(const BusyHolder &) = delete;
    BusyHolder &operator=(const BusyHolder &) = delete;

    pid_t pid() const { return m_pid; }

private:
    static void keepOnly(int a, int b)
    {
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != a && fd != b)
                ::close(fd);
    }

    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_release = -1;
};

// The port is busy, and the holder is named.
void expectHeldBy(const QString &port, pid_t holder)
{
    const OpenedDevice opened = openDevice(port, O_RDWR);
    EXPECT_EQ(opened.fd, InvalidDevice);
    EXPECT_EQ(opened.error, EBUSY);
    if (opened.fd != InvalidDevice)
        closeDevice(opened.fd, std::chrono::milliseconds(0));
    const auto found = deviceHolder(port);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, holder);
}

// More descriptors than a process may hold before its status is read first.
constexpr int ManyDescriptors = 200;

struct HolderCase {
    const char *name;
    bool asNobody;      // else as the test's own user
    bool inDeviceGroup; // nobody has the device's group
    mode_t portMode;    // 0 leaves the pseudo-terminal's own
    bool portOwnedByNobody;
};

class HolderAmongManyDescriptors : public ::testing::TestWithParam<HolderCase> {};

TEST_P(HolderAmongManyDescriptors, IsFoundAndKeepsThePortBusy)
{
    const HolderCase &c = GetParam();
    if (c.asNobody && ::geteuid() != 0)
        GTEST_SKIP() << "only root can make a holder of another user";
    MachineProcessesInView processes;
    Pty pty;
    const QByteArray port = QFile::encodeName(pty.path());
    struct stat node {};
    ASSERT_EQ(::stat(port.constData(), &node), 0);
    if (c.portOwnedByNobody) {
        ASSERT_EQ(::chown(port.constData(), Nobody, node.st_gid), 0);
    }
    if (c.portMode != 0) {
        ASSERT_EQ(::chmod(port.constData(), c.portMode), 0);
    }
    BusyHolder::Who who{c.asNobody, {}};
    if (c.inDeviceGroup)
        who.groups.push_back(node.st_gid);

    BusyHolder holder(pty.path(), who, ManyDescriptors);
    expectHeldBy(pty.path(), holder.pid());
}

const HolderCase kHolderCases[] = {
    {"own user", false, false, 0, false},
    {"another user in the device's group", true, true, 0660, false},
    {"another user who owns the device", true, false, 0600, true},
};

INSTANTIATE_TEST_SUITE_P(Holders, HolderAmongManyDescriptors, ::testing::ValuesIn(kHolderCases),
                         ByCaseName());

// A device has as many nodes as anyone makes for it; what the holder opened is the device, whatever
// the node's name. (A pseudo-terminal opens only through its own node, so this uses /dev/full's
// device, which hardly any program keeps open, filed in the test's /sys as a printer port.)
TEST(DeviceHolder, FoundThroughAnotherNodeOfTheSameDevice)
{
    MachineProcessesInView processes;
    processes.deviceClass(1, 7, QStringLiteral("printer"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString port = dir.filePath(QStringLiteral("port"));
    const QString other = dir.filePath(QStringLiteral("printer"));
    for (const QString &path : {port, other})
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            GTEST_SKIP() << "cannot make device nodes here";
    BusyHolder holder(other, {}, ManyDescriptors);
    expectHeldBy(port, holder.pid());
}

TEST(DeviceHolder, NoneWhileOnlyThisProcessHoldsThePort)
{
    MachineProcessesInView processes;
    Pty pty; // holds the port itself
    EXPECT_FALSE(deviceHolder(pty.path()));
    const OpenedDevice opened = openDevice(pty.path(), O_RDWR);
    EXPECT_NE(opened.fd, InvalidDevice);
    closeDevice(opened.fd, std::chrono::milliseconds(0));
}

} // namespace
