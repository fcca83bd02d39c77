#pragma once
// A device tree of the test's own ("/dev", "/sys" under a temporary folder) that the device layer
// looks in for the life of the object, so that no result depends on the machine's devices.
// A character node that takes what is written to it stands for a device, a link to a
// pseudo-terminal for a serial line, and the kernel's published port type of a serial node ("/sys/class/tty/<name>/type") says whether a UART
// is behind it.

#include "storage/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class FakeDeviceTree {
public:
    FakeDeviceTree()
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("dev")))
            throw std::runtime_error("no temporary device tree");
        setDeviceRootOverride(m_dir.path());
    }
    // Trees nest: a test's own tree stands in for the one every test runs on, and gives it back.
    ~FakeDeviceTree() { setDeviceRootOverride(m_before); }
    FakeDeviceTree(const FakeDeviceTree &) = delete;
    FakeDeviceTree &operator=(const FakeDeviceTree &) = delete;

    // Where a system path ("/dev/ttyS0") of the tree is on disk.
    QString onDisk(const QString &systemPath) const { return m_dir.path() + systemPath; }
    QString root() const { return m_dir.path(); }

    // A character device node that takes what is written to it: one with the numbers of
    // /dev/zero, which root may make; otherwise a link to /dev/zero, which serves where the node's
    // own name and rights do not matter. Not /dev/null: nearly every process holds that open, and a
    // port is busy while any other process holds its device. The tree's /sys files those numbers
    // under the kernel's class of printer ports, so that the device layer takes the node for a port
    // (on the machine itself they are the zero device's, which is none).
    QString device(const QString &systemPath) const
    {
        makeParent(systemPath);
        const QByteArray node = QFile::encodeName(onDisk(systemPath));
        if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0 &&
            ::symlink("/dev/zero", node.constData()) != 0)
            throw std::runtime_error("cannot make a device node");
        deviceClass(1, 5, QStringLiteral("printer"));
        return systemPath;
    }

    // Files the device with these numbers under a class of the kernel's, as /sys does for every
    // device it knows by class: /sys/dev/char/M:m leads to the device's folder, named as the kernel
    // names the device, whose "subsystem" leads to the class. Once per device is enough.
    void deviceClass(unsigned major, unsigned minor, const QString &sysClass, const QString &name = {}) const
    {
        const QString numbers = QStringLiteral("%1:%2").arg(major).arg(minor);
        const QString folder =
            QStringLiteral("/sys/devices/virtual/%1/%2").arg(sysClass, name.isEmpty() ? numbers : name);
        if (QFileInfo::exists(onDisk(QStringLiteral("/sys/dev/char/") + numbers)))
            return;
        if (!QDir().mkpath(onDisk(folder)))
            throw std::runtime_error("cannot make a device's folder in /sys");
        link(folder + QStringLiteral("/subsystem"), QStringLiteral("../../../../class/") + sysClass);
        link(QStringLiteral("/sys/dev/char/") + numbers, QStringLiteral("../../..") + folder);
    }

    // A link at systemPath to target, written as given (relative, like udev's, or absolute).
    QString link(const QString &systemPath, const QString &target) const
    {
        makeParent(systemPath);
        if (::symlink(QFile::encodeName(target).constData(),
                      QFile::encodeName(onDisk(systemPath)).constData()) != 0)
            throw std::runtime_error("cannot make a link");
        return systemPath;
    }

    void remove(const QString &systemPath) const { QFile::remove(onDisk(systemPath)); }

    // The machine's processes in view, for a test of the search for a program holding a port.
    // Without it a tree shows no process at all: a port that another test running at the same
    // moment holds would otherwise make this test's port busy.
    void showMachineProcesses() const { link(QStringLiteral("/proc"), QStringLiteral("/proc")); }

    // What the kernel says of a serial node: 0 for "no UART", 4 for a 16550A.
    void portType(const QString &name, int type) const
    {
        const QString path = QStringLiteral("/sys/class/tty/%1/type").arg(name);
        makeParent(path);
        QFile file(onDisk(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(type) + '\n') < 0)
            throw std::runtime_error("cannot write a port type");
    }

private:
    void makeParent(const QString &systemPath) const
    {
        if (!QDir().mkpath(QFileInfo(onDisk(systemPath)).path()))
            throw std::runtime_error("cannot make a device folder");
    }

    QString m_before = deviceRoot();
    QTemporaryDir m_dir;
};

// The tree every test that reaches the device layer starts from, so that no test sees the serial
// and parallel devices or the processes of the machine it runs on: empty, but for the
// pseudo-terminals tests open and /dev/null.
class NoMachineDevices : public FakeDeviceTree {
public:
    NoMachineDevices()
    {
        link(QStringLiteral("/dev/pts"), QStringLiteral("/dev/pts"));
        link(QStringLiteral("/dev/null"), QStringLiteral("/dev/null"));
    }
};

// The same with the machine's processes in view.
class MachineProcessesInView : public NoMachineDevices {
public:
    MachineProcessesInView() { showMachineProcesses(); }
};
