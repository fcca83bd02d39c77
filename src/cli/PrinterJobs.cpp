/*
 * Turns the command line into one printer job and builds its bytes. chosenJob picks the job from
 * the options. checkedSettings first builds the job's string through requireBuildable, so a value
 * that cannot convert is refused by its key. It then checks the values against that job's string
 * and either refuses with every finding or, with --fix, returns the corrected values.
 * settingsString builds the Main, Advanced or Head string, and printWrites gives the writes of the
 * prints, which carry no settings.
 */
#include "cli/PrinterJobs.h"

#include "cli/CliError.h"
#include "cli/Options.h"
#include "cli/SettingsCheck.h"
#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "storage/Errors.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"

#include "storage/TextCatalogue.h"
#include <optional>

namespace cli {

namespace {

// Every job other than Main and Advanced, the prints included, maps to the Head string, so
// unconvertible scans Head items for them.
PrinterString printerString(Job job)
{
    return job == Job::Main       ? PrinterString::Main
           : job == Job::Advanced ? PrinterString::General
                                  : PrinterString::Head;
}

// The first setting the string carries whose text its item cannot take, read as the builders read
// each coding.
std::optional<Setting> unconvertible(const ControlValues &values, PrinterString string)
{
    for (const SettingRow &row : settingRows()) {
        const PrinterItem &item = printerItem(row.id);
        if (item.string != string)
            continue;
        // Each coding is tried with the same parser its builder uses; a coding not listed below is
        // treated as convertible and so is never named.
        const QString text = values.text(row.id);
        bool takes = true;
        switch (item.coding) {
        // copiedWholeNumber reports failure by throwing rather than by an empty optional, so the
        // throw is caught and turned into takes = false.
        case PrinterCoding::Copied:
            try {
                copiedWholeNumber(text);
            } catch (const ConversionError &) {
                takes = false;
            }
            break;
        case PrinterCoding::Eighths:
        case PrinterCoding::Rounded:
            takes = tryParseDecimal(text).has_value();
            break;
        case PrinterCoding::PercentByte:
        case PrinterCoding::BaudCode:
        case PrinterCoding::Fifths:
            takes = tryParseInt(text).has_value();
            break;
        default:
            break;
        }
        // Rows are read in settingRows order, so when several values fail, the first of them in
        // that order is the one named.
        if (!takes)
            return row.id;
    }
    // Every value of this string converts here, so settingsString passes the builder's own error
    // on.
    return std::nullopt;
}

// As with printerString, every job other than Main and Advanced selects the Head rules.
rules::SentString sentString(Job job)
{
    return job == Job::Main       ? rules::SentString::Main
           : job == Job::Advanced ? rules::SentString::Advanced
                                  : rules::SentString::Head;
}

} // namespace

bool isSettingsString(Job job)
{
    // Label, Info and Calibrate are prints, which build no settings string.
    return job == Job::Main || job == Job::Advanced || job == Job::Head;
}

Job chosenJob(const QCommandLineParser &parser)
{
    const std::pair<const char *, Job> choices[] = {{"main", Job::Main}, {"advanced", Job::Advanced},
                                                    {"head", Job::Head}, {"label", Job::Label},
                                                    {"info", Job::Info}, {"calibrate", Job::Calibrate}};
    QStringList given;
    // Main stays the job when no option names one.
    Job job = Job::Main;
    // Every option present is collected; with two given, the later one in this list would win, but
    // the size check below turns that into a usage error instead, e.g. --head --info throws
    // "--head, --info cannot be given together".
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

ChosenSettings checkedSettings(const QCommandLineParser &parser, Job job, const Output &out,
                               const ProfileFile &state)
{
    ChosenSettings chosen = chooseSettings(settingsOptions(parser), state);
    // The build runs before the check, so a value that does not convert is refused by its key
    // before any finding is described.
    requireBuildable(chosen, {job});
    const CheckResult result =
        checkSettings(chosen.values, ProfileFile(chosen.profilePath), {sentString(job)}, job == Job::Main);
    if (result.findings.empty())
        return chosen;
    const bool fix = parser.isSet(QStringLiteral("fix"));
    QStringList lines;
    for (const Finding &finding : result.findings) {
        lines << describeFinding(finding, fix);
        // In JSON mode each finding is also written as its own object; without --fix the joined
        // lines still go into the thrown error.
        if (out.json())
            out.object(findingObject(finding, fix));
    }
    if (!fix)
        throw CliError{ExitRefused,
                       lines.join(QLatin1Char('\n')) +
                           QStringLiteral("\nNothing was built or sent: correct the values, or give --fix "
                                          "to make the corrections shown.")};
    // With --fix the findings are shown as problems only in text mode, since JSON has already
    // carried them.
    if (!out.json())
        out.problem(lines.join(QLatin1Char('\n')));
    chosen.values = result.corrected;
    return chosen;
}

QByteArray settingsString(Job job, const ChosenSettings &chosen)
{
    try {
        switch (job) {
        case Job::Main:
            return mainString(chosen.values);
        case Job::Advanced:
            return advancedString(chosen.values);
        default:
            return printHeadString(chosen.values, ProfileFile(chosen.profilePath));
        }
    } catch (const ConversionError &error) {
        // The builder knows the text alone; the user needs the key to find it.
        const std::optional<Setting> setting = unconvertible(chosen.values, printerString(job));
        // When no setting fails on its own reading, the builder's error is rethrown unchanged.
        if (!setting)
            throw;
        const SettingRow &row = settingRow(*setting);
        // The message reads KEY=TEXT: MESSAGE; a row with no key is named by its control instead.
        throw CliError{ExitRefused, QStringLiteral("%1=%2: %3; nothing was built or sent")
                                        .arg(row.key ? QLatin1String(row.key) : QLatin1String(row.control),
                                             chosen.values.text(*setting), error.message())};
    }
}

void requireBuildable(const ChosenSettings &chosen, std::initializer_list<Job> jobs)
{
    // The built bytes are discarded; only what a build throws matters here.
    for (const Job job : jobs)
        settingsString(job, chosen);
}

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
        // Calibrate, and any other job that reaches here, is the single calibration command write.
        return {QByteArray(CalibrationCommand)};
    }
}

} // namespace cli
