// The main window's apply as the sequence runs it, from the output choice to the port closed: the
// main command string built from the first worked example, sent with the restart to a serial port
// (a pseudo-terminal, so no line time is spent).

#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "storage/ProgramDir.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <climits>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

class QuietUser : public SequenceUser {
public:
    int message(int) override { return 1; }
    OutputRequest chooseOutput(bool) override { return {}; }
    void showCommunicationProblem() override {}
    void saveAppliedSettings() override {}
};

MainSettingsSnapshot firstExample()
{
    MainSettingsSnapshot s;
    s.sensorCode = 0;
    s.baud = QStringLiteral("9600");
    s.parityIndex = 0;
    s.dataBitsIndex = 1;
    s.stopBitsIndex = 0;
    s.cutterEnabled = true;
    s.cutterTicked = true;
    s.rewindHigh = QStringLiteral("170");
    s.rewindFull = QStringLiteral("180");
    s.heatSetting = QStringLiteral("100");
    s.ribbonLow = QStringLiteral("36.0");
    s.ribbonOut = QStringLiteral("32.5");
    s.printSpeed = QStringLiteral("70");
    s.measurementCode = 42;
    s.lpsThreshold = QStringLiteral("100");
    return s;
}

void BM_ApplyMainToSerialPort(benchmark::State &state)
{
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
        return;
    }
    ini.close();
    setProgramDirOverride(programDir.path());

    OutputRequest output;
    output.choice = OutputRequest::Choice::Port;
    output.port = QStringLiteral("COM1");
    output.restart = true;
    const MainSettingsSnapshot example = firstExample();
    const ApplyStrings strings{[&example] { return buildMainString(example); }};
    QuietUser user;
    char buffer[4096];
    for (auto _ : state) {
        if (!applyChanges(output, strings, user)) {
            state.SkipWithError("the apply failed");
            break;
        }
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
    }
    setProgramDirOverride(QString());
    ::close(slave);
    ::close(master);
}

BENCHMARK(BM_ApplyMainToSerialPort)->Unit(benchmark::kMicrosecond);

} // namespace
