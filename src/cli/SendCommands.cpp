// The commands that build printer bytes: preview shows them, apply and print send them to one
// printer or several through the windows' own sequences.

#include "cli/ByteViews.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/SettingsCheck.h"
#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/EachOutput.h"
#include "link/CommPort.h"
#include "link/NetworkDevices.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/Messages.h"
#include "storage/ProfileFile.h"
#include "storage/TextCatalogue.h"

#include <QFileInfo>
#include <QJsonObject>

namespace cli {

namespace {

enum class Job { Main, Advanced, Head, Label, Info, Calibrate };

bool isSettingsString(Job job)
{
    return job == Job::Main || job == Job::Advanced || job == Job::Head;
}

// The one job the options name; --main when none does.
Job chosenJob(const QCommandLineParser &parser)
{
    const std::pair<const char *, Job> choices[] = {{"main", Job::Main}, {"advanced", Job::Advanced},
                                                    {"head", Job::Head}, {"label", Job::Label},
                                                    {"info", Job::Info}, {"calibrate", Job::Calibrate}};
    QStringList given;
    Job job = Job::Main;
    for (const auto &[name, choice] : choices)
        if (parser.optionNames().contains(QLatin1String(name))) {
            given << QStringLiteral("--") + QLatin1String(name);
            job = choice;
        }
    if (given.size() > 1)
        throw CliError{
            ExitUsage,
            QStringLiteral("%1 cannot be given together: choose one").arg(given.join(QStringLiteral(", ")))};
    return job;
}

rules::SentString sentString(Job job)
{
    return job == Job::Main       ? rules::SentString::Main
           : job == Job::Advanced ? rules::SentString::Advanced
                                  : rules::SentString::Head;
}

// The settings of a settings string, checked as its send checks them: refused with every problem
// the windows would ask about, or, with --fix, corrected and each correction said.
ChosenSettings checkedSettings(const QCommandLineParser &parser, Job job, const Output &out)
{
    ChosenSettings chosen = chooseSettings(settingsOptions(parser));
    const CheckResult result =
        checkSettings(chosen.values, ProfileFile(chosen.profilePath), {sentString(job)}, job == Job::Main);
    if (result.findings.empty())
        return chosen;
    const bool fix = parser.isSet(QStringLiteral("fix"));
    QStringList lines;
    for (const Finding &finding : result.findings) {
        lines << describeFinding(finding, fix);
        if (out.json())
            out.object(findingObject(finding, fix));
    }
    if (!fix)
        throw CliError{ExitRefused,
                       lines.join(QLatin1Char('\n')) +
                           QStringLiteral("\nNothing was built or sent: correct the values, or give --fix "
                                          "to make the corrections shown.")};
    if (!out.json())
        out.problem(lines.join(QLatin1Char('\n')));
    chosen.values = result.corrected;
    return chosen;
}

QByteArray settingsString(Job job, const ChosenSettings &chosen)
{
    switch (job) {
    case Job::Main:
        return mainString(chosen.values);
    case Job::Advanced:
        return advancedString(chosen.values);
    default:
        return printHeadString(chosen.values, ProfileFile(chosen.profilePath));
    }
}

// The text file's own bytes, whatever its encoding, as the windows send them.
QByteArray testPrintText()
{
    return TextCatalogue().labelBytes(QStringLiteral("Test Print Text"), QByteArrayLiteral("ABC abc 123"));
}

QList<QByteArray> printWrites(Job job)
{
    switch (job) {
    case Job::Label:
        return testLabelWrites(testPrintText());
    case Job::Info:
        return informationPageWrites();
    default:
        return {QByteArray(CalibrationCommand)};
    }
}

// What a user wrote after --port, and where it leads.
struct Target {
    QString given;
    OutputRequest request;
};

QString portChoices(const QStringList &listed)
{
    QStringList names = allPortNames();
    for (const QString &port : listed)
        if (!names.contains(port) && port != QLatin1String("FILE"))
            names << port;
    return names.join(QStringLiteral(", "));
}

Target target(const QString &given, bool restart, const QStringList &listed)
{
    Target t{given, {}};
    OutputRequest &request = t.request;
    request.restart = restart;
    if (given.startsWith(QLatin1String("file:"))) {
        const QString path = given.mid(5);
        if (path.isEmpty())
            throw CliError{ExitUsage, QStringLiteral("--port file: needs the file's path, as file:PATH")};
        request.choice = OutputRequest::Choice::File;
        request.file = QFileInfo(path).absoluteFilePath();
        return t;
    }
    request.choice = OutputRequest::Choice::Port;
    // A printer on the network or a print queue by its address stands for itself, as it does in
    // the port list.
    if (isRemoteDevice(given)) {
        request.port = given;
        return t;
    }
    if (given.contains(QLatin1Char('/'))) {
        // A device by its path; the channel checks that it is one.
        request.port = QFileInfo(given).absoluteFilePath();
        return t;
    }
    if (given.compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0)
        throw CliError{ExitUsage, QStringLiteral("to write a file, give --port file:PATH")};
    const QString upper = given.toUpper();
    if (allPortNames().contains(upper)) {
        request.port = upper;
        return t;
    }
    for (const QString &port : listed)
        if (port.compare(given, Qt::CaseInsensitive) == 0 && port != QLatin1String("FILE")) {
            request.port = port;
            return t;
        }
    throw CliError{ExitUsage,
                   QStringLiteral("unknown port \"%1\": give a port (%2), a network address "
                                  "(tcp://HOST:PORT, cups:QUEUE), a device path such as /dev/ttyUSB0, "
                                  "or file:PATH")
                       .arg(given, portChoices(listed))};
}

std::vector<Target> targets(const QCommandLineParser &parser, bool restart)
{
    const QStringList given = parser.values(QStringLiteral("port"));
    if (given.isEmpty())
        throw CliError{ExitUsage,
                       QStringLiteral("say where to send: --port PORT (repeat it for several printers)")};
    const QStringList listed = listPorts(ProfileFile(currentStatePath())).ports;
    std::vector<Target> result;
    QStringList seen;
    for (const QString &port : given) {
        Target t = target(port, restart, listed);
        const QString where =
            t.request.choice == OutputRequest::Choice::File ? t.request.file : t.request.port;
        if (seen.contains(where))
            throw CliError{ExitUsage, QStringLiteral("--port %1 is given twice").arg(port)};
        seen << where;
        result.push_back(std::move(t));
    }
    return result;
}

int jobs(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("jobs")))
        return DefaultParallelOutputs;
    bool ok = false;
    const int n = parser.value(QStringLiteral("jobs")).toInt(&ok);
    if (!ok || n < 1)
        throw CliError{ExitUsage, QStringLiteral("--jobs takes a number from 1 up, not \"%1\"")
                                      .arg(parser.value(QStringLiteral("jobs")))};
    return n;
}

// A port named by its device path gets a channel that opens that path; every other output gets the
// channel the windows would use for it.
std::unique_ptr<PortChannel> channelFor(const OutputRequest &output)
{
    if (output.choice == OutputRequest::Choice::Port && output.port.startsWith(QLatin1Char('/')))
        return std::make_unique<TCommPort>(TCommPort::Naming::DevicePaths);
    return defaultChannel(output);
}

// Runs the sequence for every target, telling each outcome as it ends; records the settings once
// when any printer took them. Returns the exit status.
int sendToAll(const std::vector<Target> &all, const OutputSequence &sequence, const Output &out,
              const ChosenSettings *record, int parallel)
{
    std::vector<OutputRequest> requests;
    for (const Target &t : all)
        requests.push_back(t.request);
    const auto given = [&](const OutputRun &run) {
        for (const Target &t : all)
            if (t.request.port == run.output.port && t.request.file == run.output.file)
                return t.given;
        return run.output.port;
    };
    // The link's advice for a port that is no device speaks of the port list and its device map;
    // a path given here is in neither.
    const auto reason = [](const OutputRun &run) {
        const PortFailure &failure = run.result.failure();
        if (failure.refusal == DeviceRefusal::NotADevice && run.output.port.startsWith(QLatin1Char('/')))
            return QStringLiteral(
                       "%1 is not a device: a port writes only to a serial or parallel device; to write "
                       "a file, give --port file:PATH.")
                .arg(run.output.port);
        return failure.text.split(QLatin1Char('\n')).join(QLatin1Char(' '));
    };
    const bool willRecord = record != nullptr;
    const std::vector<OutputRun> runs =
        runForEachOutput(requests, sequence, channelFor, parallel, [&](const OutputRun &run) {
            const bool file = run.output.choice == OutputRequest::Choice::File;
            if (out.json()) {
                QJsonObject object{{QStringLiteral("port"), given(run)},
                                   {QStringLiteral("bytes"), run.bytesSent},
                                   {QStringLiteral("outcome"),
                                    run.result ? (file ? QStringLiteral("written") : QStringLiteral("sent"))
                                               : QStringLiteral("failed")}};
                if (!run.result)
                    object.insert(QStringLiteral("reason"), reason(run));
                if (run.messages.contains(msg::TakesEffectAtRestart))
                    object.insert(QStringLiteral("restartNeeded"), true);
                if (willRecord)
                    object.insert(QStringLiteral("recorded"), run.result.ok());
                if (run.result && run.result.job() != 0)
                    object.insert(QStringLiteral("job"), run.result.job());
                out.object(object);
            } else if (run.result) {
                // A print queue's job number lets the user follow the job with the print system's tools.
                const QString job =
                    run.result.job() != 0 ? QStringLiteral(" as job %1").arg(run.result.job()) : QString();
                out.text(QStringLiteral("%1: %2 %3 bytes%4\n")
                             .arg(given(run), file ? QStringLiteral("wrote") : QStringLiteral("sent"))
                             .arg(run.bytesSent)
                             .arg(job));
            } else {
                out.text(QStringLiteral("%1: failed after %2 bytes: %3\n")
                             .arg(given(run))
                             .arg(run.bytesSent)
                             .arg(reason(run)));
            }
        });

    int status = ExitDone;
    bool anyTook = false;
    bool restartNeeded = false;
    for (const OutputRun &run : runs) {
        if (run.result) {
            anyTook = true;
            restartNeeded = restartNeeded || run.messages.contains(msg::TakesEffectAtRestart);
        } else if (run.result.failure().channel != PortFailure::Channel::File) {
            // A printer on a port, on the network or behind a print queue that did not take them.
            status = ExitPortFailed;
        } else if (status == ExitDone) {
            status = ExitRefused;
        }
    }
    if (restartNeeded && !out.json())
        out.text(TextCatalogue().message(msg::TakesEffectAtRestart) + QLatin1Char('\n'));
    if (record && anyTook) {
        // The windows record the port the user chose with the settings: here the first port named
        // that took them ("FILE" for a file); a device path or a network address given as it is
        // is no port of the list.
        ChosenSettings recorded = *record;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const OutputRequest &request = runs[i].output;
            if (!runs[i].result || request.port.startsWith(QLatin1Char('/')) || isRemoteDevice(request.port))
                continue;
            ControlState port = recorded.values[Setting::Port];
            port.text = request.choice == OutputRequest::Choice::File ? QStringLiteral("FILE") : request.port;
            recorded.values.set(Setting::Port, port);
            break;
        }
        try {
            recordApplied(recorded);
            if (!out.json())
                out.text(QStringLiteral("Recorded as applied to %1 in %2\n")
                             .arg(record->type, currentStatePath()));
        } catch (const FileWriteError &error) {
            out.problem(error.message() +
                        QStringLiteral("\nThe printers took the settings, but they were not "
                                       "recorded."));
            if (status == ExitDone)
                status = ExitRefused;
        }
    }
    return status;
}

} // namespace

int previewCommand(const QCommandLineParser &parser, const Output &out)
{
    const Job job = chosenJob(parser);
    const bool restart = parser.isSet(QStringLiteral("restart"));
    const bool hex = parser.isSet(QStringLiteral("hex"));
    const bool raw = parser.isSet(QStringLiteral("raw"));
    if (int(hex) + int(raw) + int(out.json()) > 1)
        throw CliError{ExitUsage,
                       QStringLiteral("--hex, --raw and --json cannot be given together: choose one")};
    QList<QByteArray> writes;
    QString what;
    if (isSettingsString(job)) {
        const ChosenSettings chosen = checkedSettings(parser, job, out);
        QByteArray text = settingsString(job, chosen);
        // As a serial port with the restart ticked takes it; a parallel port gets no framing restore.
        if (restart) {
            if (job != Job::Main && userBaudIsDefault(chosen.values))
                text += FramingRestore;
            text += RestartCommand;
        }
        writes << text;
        what = chosen.type;
    } else {
        if (restart)
            throw CliError{ExitUsage,
                           QStringLiteral("--restart goes with the settings strings, not with a print")};
        writes = printWrites(job);
    }
    const QByteArray all = writes.join();
    if (raw) {
        out.bytes(all);
    } else if (hex) {
        out.text(hexDump(all));
    } else if (out.json()) {
        QJsonObject object{{QStringLiteral("bytes"), all.size()},
                           {QStringLiteral("writes"), writes.size()},
                           {QStringLiteral("hex"), QString::fromLatin1(all.toHex())},
                           {QStringLiteral("text"), readableBytes(all)}};
        if (!what.isEmpty())
            object.insert(QStringLiteral("type"), what);
        out.object(object);
    } else {
        // One line per write, as the port takes them.
        QString text;
        for (const QByteArray &write : writes)
            text += readableBytes(write) + QLatin1Char('\n');
        out.text(text);
    }
    return ExitDone;
}

int applyCommand(const QCommandLineParser &parser, const Output &out)
{
    const Job job = chosenJob(parser);
    const bool restart = parser.isSet(QStringLiteral("restart"));
    const std::vector<Target> all = targets(parser, restart);
    const int parallel = jobs(parser);
    const ChosenSettings chosen = checkedSettings(parser, job, out);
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
    return sendToAll(all, sequence, out, parser.isSet(QStringLiteral("no-record")) ? nullptr : &chosen,
                     parallel);
}

int printCommand(const QCommandLineParser &parser, const Output &out)
{
    const QStringList what = parser.positionalArguments();
    const std::pair<const char *, Job> choices[] = {
        {"label", Job::Label}, {"info", Job::Info}, {"calibrate", Job::Calibrate}};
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
    const std::vector<Target> all = targets(parser, false);
    const int parallel = jobs(parser);
    const QByteArray text = testPrintText();
    const Job chosenPrint = *job;
    const OutputSequence sequence = [chosenPrint, text](SequenceUser &user, const ChannelFactory &channels) {
        if (chosenPrint == Job::Calibrate)
            return runCalibrate(user, channels);
        return runPrintTest(chosenPrint == Job::Info, text, user, channels);
    };
    return sendToAll(all, sequence, out, nullptr, parallel);
}

} // namespace cli
