// veltool print: the test label, the information page or a calibration, on one printer or several,
// each with its row in the printer history.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PrinterJobs.h"
#include "cli/SendRecord.h"
#include "cli/SendReport.h"
#include "cli/SendRun.h"
#include "cli/SendTargets.h"
#include "cli/UsableFiles.h"
#include "link/PortNames.h"
#include "storage/ProfileFile.h"

#include <optional>

namespace cli {

namespace {

class PrintCommand : public Command {
public:
    PrintCommand()
    {
        name = QStringLiteral("print");
        synopsis = QStringLiteral(
            "veltool print label|info|calibrate [--port PORT]... [--no-record] [--jobs N] [--json]");
        summary = QStringLiteral(
            "Print a test label or the information page, or start a calibration, on one printer or several.");
        options = Ports | NoRecord | Json;
        positional = QStringLiteral("what");
        positionalHelp = QStringLiteral("label, info or calibrate");
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        const QStringList what = given.positionalArguments();
        // The word must match exactly and is case-sensitive, so "Label" is refused.
        const std::pair<const char *, Job> choices[] = {
            {"label", Job::Label}, {"info", Job::Info}, {"calibrate", Job::Calibrate}};
        // Exactly one word is accepted, and none or two are usage errors.
        if (what.size() != 1)
            throw CliError{ExitUsage, QStringLiteral("say what to print: label, info or calibrate")};
        std::optional<Job> job;
        for (const auto &[name, choice] : choices)
            if (what.first() == QLatin1String(name))
                job = choice;
        if (!job)
            throw CliError{
                ExitUsage,
                QStringLiteral("there is no print \"%1\": label, info or calibrate").arg(what.first())};
        const ProfileFile state = usableCurrentState();
        const std::vector<Target> targets = sendTargetsOrDefault(given, false, state, out);
        const int parallel = parallelJobs(given);
        const QByteArray text = testPrintText();
        const Job print = *job;
        // The sequence captures the job and the label text by value, so it holds its own copies
        // for every printer it is run on.
        const OutputSequence sequence = [print, text](SequenceUser &user, const ChannelFactory &channels) {
            if (print == Job::Calibrate)
                return runCalibrate(user, channels);
            return runPrintTest(print == Job::Info, text, user, channels);
        };

        // Targets are checked as writable before any printer is sent to.
        requireWritable(targets, false);
        const bool recording = !given.isSet(QStringLiteral("no-record"));
        // The history row keeps the print's writes joined into one byte string.
        QByteArray held;
        for (const QByteArray &write : printWrites(print))
            held += write;
        // --no-record turns recording off for both the history row and the report.
        HistoryRecord history({what.first(), typeInUse(state), QString(), held}, recording, false, out);
        const SendReport report(out, recording, what.first());
        const SendResult result = sendToTargets(targets, sequence, PortDeviceMap::from(state), parallel,
                                                [&](PrinterResult &printer) {
                                                    history.record(printer);
                                                    report.printer(printer);
                                                });
        // The report gives the exit status from the combined result, with an empty record outcome
        // and message.
        return report.end(result, RecordOutcome{}, QString());
    }
};

} // namespace

std::unique_ptr<Command> printCommand()
{
    return std::make_unique<PrintCommand>();
}

} // namespace cli
