/*
 * Runs one output sequence across every target and gathers each printer's result in the targets'
 * order. A channel factory picks the channel for each request, the per-output runner fills the
 * slot at that target's index, and the optional callback may amend that slot before the whole
 * result is returned.
 */
#include "cli/SendRun.h"

#include "link/CommPort.h"
#include "link/PortNames.h"

namespace cli {

namespace {

bool namedByDevicePath(const OutputRequest &output)
{
    return output.choice == OutputRequest::Choice::Port && output.port.startsWith(QLatin1Char('/'));
}

PrinterResult printerResult(const Target &target, const OutputRun &run)
{
    PrinterResult printer;
    printer.target = target;
    printer.outcome = run.result;
    printer.bytesSent = run.bytesSent;
    printer.bytesHanded = run.bytesHanded;
    printer.messages = run.messages;
    return printer;
}

} // namespace

SendResult sendToTargets(const std::vector<Target> &targets, const OutputSequence &sequence,
                         const PortDeviceMap &devices, int parallel,
                         const std::function<void(PrinterResult &)> &told)
{
    std::vector<OutputRequest> requests;
    for (const Target &target : targets)
        requests.push_back(target.request);
    const ChannelFactory channels = [&devices](const OutputRequest &output) -> std::unique_ptr<PortChannel> {
        // A port given by its path gets a channel built with an empty device map and device-path
        // naming, so the path itself is opened instead of being looked up in the map.
        if (namedByDevicePath(output))
            return std::make_unique<TCommPort>(PortDeviceMap(), TCommPort::Naming::DevicePaths);
        return outputChannel(output, devices);
    };
    SendResult result;
    // Sized up front so each run writes to its own index, which keeps the order the targets were
    // given whatever order the runs end in.
    result.printers.resize(targets.size());
    runForEachOutput(requests, sequence, channels, parallel, [&](std::size_t i, const OutputRun &run) {
        result.printers[i] = printerResult(targets[i], run);
        if (told)
            told(result.printers[i]);
    });
    return result;
}

} // namespace cli
