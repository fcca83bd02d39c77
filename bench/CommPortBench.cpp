// One whole send as every apply makes it: open, configure, write an 84-byte command string, close.

#include "BenchPrinter.h"
#include "link/CommPort.h"

#include <benchmark/benchmark.h>

namespace {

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

    BenchPrinter printer;
    if (!printer.ready()) {
        state.SkipWithError("no pseudo-terminal or program directory");
        return;
    }

    TCommPort port(PortDeviceMap::load());
    for (auto _ : state) {
        PortResult result = port.OpenPort("COM1");
        result.also(port.ConfigurePort());
        result.also(port.SendString(command));
        result.also(port.ClosePort());
        if (!result) {
            state.SkipWithError("the send failed");
            break;
        }
        printer.drain();
    }
    state.SetBytesProcessed(state.iterations() * command.size());
}

BENCHMARK(BM_SendCommandString)->Unit(benchmark::kMicrosecond);

} // namespace
