// One whole send as every apply makes it: open, configure, write an 84-byte command string, close.

#include "link/CommPort.h"
#include "storage/ProgramDir.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <climits>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

void drain(int master)
{
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
}

void BM_SendCommandString(benchmark::State &state)
{
    // A main command string's size: header, ten items, closing item.
    QByteArray command = "%%XCCS00";
    for (char letter = 'a'; letter < 'j'; ++letter)
        command += "\x1B#1234" + QByteArray(1, letter);
    command += "\x1B#1234567j\x1B#w";
    if (command.size() != 84) {
        state.SkipWithError("the command string is not 84 bytes");
        return;
    }

    QTemporaryDir programDir;
    int master = -1, slave = -1;
    char name[PATH_MAX] = {};
    if (!programDir.isValid() || ::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no temporary directory or pseudo-terminal");
        return;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QFile ini(programDir.filePath(CurrentStateFileName));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Port Devices]\nCOM1=" + QByteArray(name) + "\n") < 0) {
        state.SkipWithError("cannot write the current-state file");
        ::close(slave);
        ::close(master);
        return;
    }
    ini.close();
    setProgramDirOverride(programDir.path());

    TCommPort port;
    for (auto _ : state) {
        bool ok = port.OpenPort("COM1");
        ok = port.ConfigurePort() && ok;
        ok = port.SendString(command) && ok;
        ok = port.ClosePort() && ok;
        if (!ok) {
            state.SkipWithError("the send failed");
            break;
        }
        drain(master);
    }
    state.SetBytesProcessed(state.iterations() * command.size());

    setProgramDirOverride(QString());
    ::close(slave);
    ::close(master);
}

BENCHMARK(BM_SendCommandString)->Unit(benchmark::kMicrosecond);

} // namespace
