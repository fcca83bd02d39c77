#include "cli/SendRecord.h"

#include "storage/CurrentState.h"

#include <algorithm>

namespace cli {

QString recordedPort(const SendResult &result, const QString &before)
{
    for (const PrinterResult &printer : result.printers) {
        if (!printer.took() || printer.outsideThePortList())
            continue;
        return printer.isFile() ? QStringLiteral("FILE") : printer.target.request.port;
    }
    return before;
}

RecordOutcome recordSend(const SendResult &result, const ChosenSettings &settings)
{
    RecordOutcome outcome;
    outcome.asked = true;
    outcome.path = currentStatePath();
    if (std::none_of(result.printers.begin(), result.printers.end(),
                     [](const PrinterResult &printer) { return printer.took(); }))
        return outcome;
    ChosenSettings recorded = settings;
    ControlState port = recorded.values[Setting::Port];
    port.text = recordedPort(result, port.text);
    recorded.values.set(Setting::Port, port);
    try {
        recordApplied(recorded);
        outcome.recorded = true;
    } catch (const FileWriteError &error) {
        outcome.failure = error;
    }
    return outcome;
}

} // namespace cli
