// veltool apply: the settings sent to one printer or several, as the windows' Apply sends them,
// recorded once as the windows record them, and a row for each printer in the printer history. With
// --if-changed, a printer the history says holds these very settings is left out.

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

SettingsString settingsStringOf(Job job)
{
    return job == Job::Main       ? SettingsString::Main
           : job == Job::Advanced ? SettingsString::Advanced
                                  : SettingsString::Head;
}

// The printers left out and those sent to, in the order their ports were given.
SendResult inTargetOrder(const std::vector<Target> &targets, std::vector<PrinterResult> unchanged,
                         SendResult sent)
{
    SendResult result;
    result.printers.reserve(targets.size());
    auto left = unchanged.begin();
    auto took = sent.printers.begin();
    for (const Target &target : targets) {
        if (left != unchanged.end() && left->target.given == target.given)
            result.printers.push_back(std::move(*left++));
        else if (took != sent.printers.end())
            result.printers.push_back(std::move(*took++));
    }
    return result;
}

class ApplyCommand : public Command {
public:
    ApplyCommand()
    {
        name = QStringLiteral("apply");
        synopsis = QStringLiteral(
            "veltool apply [--main | --advanced | --head N] [--restart] [--port PORT]... "
            "[--if-changed] [--no-record] [--type NAME] [--settings FILE] [--set KEY=VALUE]... "
            "[--fix] [--jobs N] [--json]");
        summary = QStringLiteral(
            "Send the settings to one printer or several, as the windows' Apply does, and record them.");
        options =
            SettingsSet | HeadChoice | StringChoice | Ports | Restart | Fix | IfChanged | NoRecord | Json;
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        // One reading of the current-state file for the whole send: the type in use, the values
        // last applied, the port list and the device map all come from it.
        const ProfileFile state = usableCurrentState();
        const Job job = chosenJob(given);
        const std::vector<Target> targets =
            sendTargetsOrDefault(given, given.isSet(QStringLiteral("restart")), state, out);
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
        const bool ifChanged = given.isSet(QStringLiteral("if-changed"));
        const SettingsString string = settingsStringOf(job);
        HistoryRecord history(
            {settingsKind(string, chosen.values), chosen.type, carriedSettings(string, chosen.values), bytes},
            recording, ifChanged, out);
        const SendReport report(out, recording, history.content().kind);

        // The printers that hold these bytes already are told, and recorded, first: nothing is
        // opened for them.
        std::vector<PrinterResult> unchanged;
        unchanged.reserve(targets.size());
        std::vector<Target> toSend;
        const auto since = ifChanged ? history.heldSince(targets) : std::vector<std::optional<QDateTime>>();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (ifChanged && since[i] && targets[i].request.choice != OutputRequest::Choice::File) {
                PrinterResult printer;
                printer.target = targets[i];
                printer.unchangedSince = since[i];
                unchanged.push_back(std::move(printer));
            } else {
                toSend.push_back(targets[i]);
            }
        }
        std::vector<PrinterResult *> told;
        for (PrinterResult &printer : unchanged)
            told.push_back(&printer);
        history.record(told);
        report.printers(unchanged);

        SendResult sent = sendToTargets(toSend, sequence, PortDeviceMap::from(state), parallel,
                                        [&](PrinterResult &printer) {
                                            history.record(printer);
                                            report.printer(printer);
                                        });
        const SendResult result = inTargetOrder(targets, std::move(unchanged), std::move(sent));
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
