#pragma once
// A send's run: the sequence for every printer, several at once, each told as it ends.

#include "cli/SendResult.h"
#include "commands/EachOutput.h"

#include <functional>

class PortDeviceMap;

namespace cli {

// Runs the sequence for every target, at most `parallel` at once. A port named by its device's path
// gets a channel that opens that path; every other output the channel the windows would give it,
// led to its device by the map the command read at its start. `told` hears each printer as it
// ends, never two at once, and may add to its result (what became of its history row), which the
// returned result keeps.
SendResult sendToTargets(const std::vector<Target> &targets, const OutputSequence &sequence,
                         const PortDeviceMap &devices, int parallel,
                         const std::function<void(PrinterResult &)> &told);

} // namespace cli
