#pragma once
// A device tree of the test's own ("/dev", "/sys" under a temporary folder) that the device layer
// looks in for the life of the object, so that no result depends on the machine's devices.
// A regular file stands for a device node, a link to a pseudo-terminal for a serial line, and the
// kernel's published port type of a serial node ("/sys/class/tty/<name>/type") says whether a UART
// is behind it.

#include "link/Devices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

class FakeDeviceTree {
public:
    FakeDeviceTree()
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("dev")))
            throw std::runtime_error("no temporary device tree");
        setDeviceRoot(m_dir.path());
    }
    // Trees nest: a test's own tree stands in for the one every test runs on, and gives it back.
    ~FakeDeviceTree() { setDeviceRoot(m_before); }
    FakeDeviceTree(const FakeDeviceTree &) = delete;
    FakeDeviceTree &operator=(const FakeDeviceTree &) = delete;

    // Where a system path ("/dev/ttyS0") of the tree is on disk.
    QString onDisk(const QString &systemPath) const { return m_dir.path() + systemPath; }
    QString root() const { return m_dir.path(); }

    // A device node that takes what is written to it.
    QString device(const QString &systemPath) const
    {
        makeParent(systemPath);
        QFile node(onDisk(systemPath));
        if (!node.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot make a device node");
        return systemPath;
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
// and parallel devices of the machine it runs on: empty, but for the pseudo-terminals tests open
// and /dev/null.
class NoMachineDevices : public FakeDeviceTree {
public:
    NoMachineDevices()
    {
        link(QStringLiteral("/dev/pts"), QStringLiteral("/dev/pts"));
        link(QStringLiteral("/dev/null"), QStringLiteral("/dev/null"));
    }
};
