#pragma once
// A printer on COM1 for the benchmarks: a pseudo-terminal, mapped through a current-state file in a
// temporary program directory that ProgramDir points at for the life of the object.

#include "storage/ProgramDir.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

class BenchPrinter {
public:
    BenchPrinter()
    {
        char name[PATH_MAX] = {};
        if (!m_dir.isValid() || ::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        QFile ini(m_dir.filePath(CurrentStateFileName));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Port Devices]\nCOM1=" + QByteArray(name) + "\n") < 0)
            return;
        ini.close();
        setProgramDirOverride(m_dir.path());
        m_ready = true;
    }
    ~BenchPrinter()
    {
        setProgramDirOverride(QString());
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    BenchPrinter(const BenchPrinter &) = delete;
    BenchPrinter &operator=(const BenchPrinter &) = delete;

    bool ready() const { return m_ready; }

    // Takes what arrived, as a printer reading its line would.
    void drain() const
    {
        char buffer[4096];
        while (::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }

private:
    QTemporaryDir m_dir;
    int m_master = -1;
    int m_slave = -1;
    bool m_ready = false;
};
