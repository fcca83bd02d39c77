// The main window's apply as the sequence runs it, from the output choice to the port closed: the
// main command string built from the first worked example, sent with the restart to a serial port
// (a pseudo-terminal, so no line time is spent). Once on a quiet machine, and once while helper
// processes hold about 100,000 descriptors, which the search for a program holding the port may
// have to look through: helpers of the benchmark's own user, who could have opened the port, and of
// another user, who could not.

#include "BenchPrinter.h"
#include "DescriptorHolders.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"

#include <benchmark/benchmark.h>

namespace {

class QuietUser : public SequenceUser {
public:
    int message(int) override { return 1; }
    OutputRequest chooseOutput(bool) override { return {}; }
    void showCommunicationProblem(const PortFailure &) override {}
    void showFileProblem(const PortFailure &) override {}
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

void runApplies(benchmark::State &state)
{
    BenchPrinter printer;
    if (!printer.ready()) {
        state.SkipWithError("no pseudo-terminal or program directory");
        return;
    }
    OutputRequest output;
    output.choice = OutputRequest::Choice::Port;
    output.port = QStringLiteral("COM1");
    output.restart = true;
    const MainSettingsSnapshot example = firstExample();
    const ApplyStrings strings{[&example] { return buildMainString(example); }};
    QuietUser user;
    const ChannelFactory channels = outputChannels(PortDeviceMap::load());
    for (auto _ : state) {
        if (!applyChanges(output, strings, user, channels)) {
            state.SkipWithError("the apply failed");
            break;
        }
        printer.drain();
    }
}

void BM_ApplyMainToSerialPort(benchmark::State &state)
{
    runApplies(state);
}

constexpr long BusyDescriptors = 100'000;

// The argument says whose the helpers are: 0 the benchmark's own user, 1 another user (root only).
void BM_ApplyMainToSerialPortBusy(benchmark::State &state)
{
    const auto owner =
        state.range(0) == 0 ? DescriptorHolders::Owner::Self : DescriptorHolders::Owner::OtherUser;
    DescriptorHolders busy(BusyDescriptors, owner);
    if (!busy.ready()) {
        state.SkipWithError(owner == DescriptorHolders::Owner::OtherUser && ::geteuid() != 0
                                ? "helpers of another user need root"
                                : "the helpers could not hold their descriptors");
        return;
    }
    state.counters["held"] = double(busy.held());
    runApplies(state);
}

BENCHMARK(BM_ApplyMainToSerialPort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyMainToSerialPortBusy)->ArgName("otherUser")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
