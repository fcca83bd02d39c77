// veltool apply: the settings sent to one printer or several, as the windows' Apply sends them, and
// recorded once as the windows record them.

#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PrinterJobs.h"
#include "cli/SendRecord.h"
#include "cli/SendReport.h"
#include "cli/SendRun.h"
#include "cli/SendTargets.h"
#include "cli/UsableFiles.h"
#include "commands/CommandStrings.h"
#include "link/PortNames.h"
#include "storage/ProfileFile.h"

namespace cli {

namespace {

class ApplyCommand : public Command {
public:
    ApplyCommand()
    {
        name = QStringLiteral("apply");
        synopsis =
            QStringLiteral("veltool apply [--main | --advanced | --head N] [--restart] --port PORT... "
                           "[--no-record] [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--fix] "
                           "[--json]");
        summary = QStringLiteral(
            "Send the settings to one printer or several, as the windows' Apply does, and record them.");
        options = SettingsSet | HeadChoice | StringChoice | Ports | Restart | Fix | NoRecord | Json;
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        // One reading of the current-state file for the whole send: the type in use, the values
        // last applied, the port list and the device map all come from it.
        const ProfileFile state = usableCurrentState();
        const Job job = chosenJob(given);
        const std::vector<Target> targets = sendTargets(given, given.isSet(QStringLiteral("restart")), state);
        const int parallel = parallelJobs(given);
        const ChosenSettings chosen = checkedSettings(given, job, out, state);
        // Built once before any port is opened: a value that does not convert stops everything.
        const QByteArray bytes = settingsString(job, chosen);
        ApplyStrings strings;
        strings.build = [bytes] { return bytes; };
        strings.restoreFraming = job != Job::Main;
        const bool baudIsDefault = userBaudIsDefault(chosen.values);
        strings.userBaudIsDefault = [baudIsDefault] { return baudIsDefault; };
        const OutputSequence sequence = [strings](SequenceUser &user, const ChannelFactory &channels) {
            return runApply(strings, user, channels).port;
        };

        const bool recording = !given.isSet(QStringLiteral("no-record"));
        requireWritable(targets, recording);
        const SendReport report(out, recording);
        const SendResult result =
            sendToTargets(targets, sequence, PortDeviceMap::from(state), parallel,
                          [&](const PrinterResult &printer) { report.printer(printer); });
        const RecordOutcome record = recording ? recordSend(result, chosen) : RecordOutcome{};
        return report.end(result, record, chosen.type);
    }
};

} // namespace

std::unique_ptr<Command> applyCommand()
{
    return std::make_unique<ApplyCommand>();
}

} // namespace cli
