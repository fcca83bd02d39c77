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
    return {target, run.result, run.bytesSent, run.messages};
}

} // namespace

SendResult sendToTargets(const std::vector<Target> &targets, const OutputSequence &sequence,
                         const PortDeviceMap &devices, int parallel,
                         const std::function<void(const PrinterResult &)> &told)
{
    std::vector<OutputRequest> requests;
    for (const Target &target : targets)
        requests.push_back(target.request);
    const ChannelFactory channels = [&devices](const OutputRequest &output) -> std::unique_ptr<PortChannel> {
        if (namedByDevicePath(output))
            return std::make_unique<TCommPort>(PortDeviceMap(), TCommPort::Naming::DevicePaths);
        return outputChannel(output, devices);
    };
    const std::vector<OutputRun> runs =
        runForEachOutput(requests, sequence, channels, parallel, [&](std::size_t i, const OutputRun &run) {
            if (told)
                told(printerResult(targets[i], run));
        });
    SendResult result;
    for (std::size_t i = 0; i < runs.size(); ++i)
        result.printers.push_back(printerResult(targets[i], runs[i]));
    return result;
}

} // namespace cli
