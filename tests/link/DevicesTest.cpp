// A port is taken for one send at a time, and released however the send ends: a send killed in
// the middle leaves no lock behind on a pseudo-terminal whose other end stays open (as socat's and
// ser2net's do), and a lock that a program left there is cleared by root and explained to others.

#include "link/Devices.h"
#include "FakeDeviceTree.h"
#include "OrdinaryUser.h"
#include "Pty.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// A separate process, started now: the body's result is its exit status.
class Child {
public:
    explicit Child(const std::function<int()> &body)
    {
        m_pid = ::fork();
        if (m_pid == 0)
            ::_exit(body());
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    // How it ended: its status as waitpid gives it.
    int wait()
    {
        int status = -1;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid)
            m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
};

// A second run of the program as an ordinary user (nobody, where the test runs as root, who could
// open any terminal) in a process of its own: 0 when it sent its bytes, else the errno of the open.
// What it sends stays readable at the far end after it closed the port.
int sendAsOrdinaryUser(const QString &port, const QByteArray &bytes)
{
    Child run([&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryUser::Nobody) != 0 ||
                                 ::setuid(OrdinaryUser::Nobody) != 0))
            return 100;
        const OpenedDevice opened = openDevice(port, O_RDWR);
        if (opened.fd == InvalidDevice)
            return opened.error > 0 && opened.error < 100 ? opened.error : 101;
        qsizetype written = 0;
        const bool sent =
            writeDevice(opened.fd, bytes, written, milliseconds(5000)) && written == bytes.size();
        return closeDevice(opened.fd, milliseconds(5000)) && sent ? 0 : 102;
    });
    const int status = run.wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PortLock : public ::testing::Test {
protected:
    PortLock()
    {
        tree.link("/dev/pts", "/dev/pts");
        // The ordinary user reaches the tree and the port, as a member of its group would.
        for (const QString &folder : {tree.root(), tree.onDisk("/dev")})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        const QByteArray port = QFile::encodeName(pty.path());
        if (::geteuid() == 0)
            ::chown(port.constData(), OrdinaryUser::Nobody, OrdinaryUser::Nobody);
        // Only the far end stays open, as socat or ser2net keep it.
        pty.releaseLine();
    }

    // Whether the terminal is kept for one program's sole use. Root may open it anyway.
    bool exclusive() const
    {
        const int fd = ::open(QFile::encodeName(pty.path()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        int on = 0;
        const bool is = fd >= 0 && ::ioctl(fd, TIOCGEXCL, &on) == 0 && on != 0;
        if (fd >= 0)
            ::close(fd);
        return is;
    }

    FakeDeviceTree tree;
    Pty pty;
};

TEST_F(PortLock, ASendKilledInTheMiddleLeavesThePseudoTerminalFreeForTheNextRun)
{
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    // More than the terminal holds while nobody reads it: the send is still going when it is killed.
    const QByteArray settings(1 << 20, 'x');
    Child send([&] {
        const OpenedDevice opened = openDevice(pty.path(), O_RDWR);
        const char ok = opened.fd != InvalidDevice ? '1' : '0';
        (void)!::write(started[1], &ok, 1);
        qsizetype written = 0;
        writeDevice(opened.fd, settings, written, milliseconds(60000));
        return 0;
    });
    ::close(started[1]);
    char ok = '0';
    ASSERT_EQ(::read(started[0], &ok, 1), 1);
    ::close(started[0]);
    ASSERT_EQ(ok, '1') << "the first run could not open the port";
    // The first bytes have arrived: the send is under way.
    ASSERT_FALSE(pty.receive(1).isEmpty());
    ASSERT_EQ(::kill(send.pid(), SIGKILL), 0);
    const int status = send.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the send ended before it was killed";

    EXPECT_FALSE(exclusive());
    // What the killed send had put in the line. With nobody left at the port's end, the far end
    // reads to the last byte, then reports the end.
    pty.drain();
    EXPECT_EQ(sendAsOrdinaryUser(pty.path(), "next run"), 0) << "the port stayed locked";
    EXPECT_EQ(pty.receive(8), QByteArray("next run"));
}

// A terminal left locked (by an earlier version of the program, or another program that was
// killed): an ordinary user cannot open it and is told why and what helps; root can, and clears it.
TEST_F(PortLock, AStaleLockIsExplainedToAnOrdinaryUserAndClearedByRoot)
{
    {
        const int fd = ::open(QFile::encodeName(pty.path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        int on = 0;
        ASSERT_EQ(::ioctl(fd, TIOCEXCL), 0);
        ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &on), 0);
        ASSERT_NE(on, 0);
        ::close(fd);
    }

    TempProgramDir dir;
    Child told([&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryUser::Nobody) != 0 ||
                                 ::setuid(OrdinaryUser::Nobody) != 0))
            return 100;
        StderrCapture quiet;
        TCommPort port(PortDeviceMap::load(), TCommPort::Naming::DevicePaths);
        const PortResult result = port.OpenPort(pty.path());
        if (result)
            return 1;
        const QString text = result.failure().text;
        const bool explained =
            text.contains(QStringLiteral("could not be opened: Device or resource busy [EBUSY].")) &&
            text.contains(
                QStringLiteral("a program of another user may be using it, or one that ended abruptly "
                               "(such as a send that was killed) may have left it locked")) &&
            text.contains(QStringLiteral("sending to the port once as root")) &&
            !text.contains(QStringLiteral("Another program is using this port"));
        if (!explained)
            std::fprintf(stderr, "told: %s\n", qPrintable(text));
        return explained ? 0 : 2;
    });
    const int status = told.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can open a terminal left locked";
    {
        // The port says so in its result, for the windows and the command line to tell; it prints
        // nothing itself.
        StderrCapture said;
        TCommPort port(PortDeviceMap::load(), TCommPort::Naming::DevicePaths);
        const PortResult opened = port.OpenPort(pty.path());
        ASSERT_TRUE(opened.ok()) << opened.failure().text.toStdString();
        EXPECT_EQ(opened.notices(),
                  QStringList{pty.path() + " was still locked for a program that ended without releasing it "
                                           "(such as a send that was killed); that stale lock was cleared."});
        EXPECT_TRUE(said.text().isEmpty()) << said.text().toStdString();
    }
    EXPECT_FALSE(exclusive());
    EXPECT_EQ(sendAsOrdinaryUser(pty.path(), "after"), 0);
    EXPECT_EQ(pty.receive(5), QByteArray("after"));
}

} // namespace
