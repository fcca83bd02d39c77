// veltool check: the windows' checks over the settings, each problem told, and with --fix put right
// in a settings file.

#include "cli/ChosenSettings.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PrinterJobs.h"
#include "cli/SettingsCheck.h"
#include "cli/UsableFiles.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsSection.h"

namespace cli {

namespace {

class CheckCommand : public Command {
public:
    CheckCommand()
    {
        name = QStringLiteral("check");
        synopsis = QStringLiteral(
            "veltool check [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--fix] [--json]");
        summary = QStringLiteral("Check the settings with the rules the windows apply; --fix makes the "
                                 "corrections OK or Yes would.");
        options = SettingsSet | HeadChoice | Fix | Json;
    }

    // Picks the settings as the other commands do and runs the windows' checks over all three
    // strings. Returns ExitDone when nothing is wrong or every problem was corrected, and
    // ExitRefused when problems remain, so a script can tell the two apart.
    int run(const QCommandLineParser &given, const Output &out) const override
    {
        const ChosenSettings chosen = chooseSettings(settingsOptions(given), usableCurrentState());
        // Refused as preview and apply refuse it: a value no string could carry.
        requireBuildable(chosen, {Job::Main, Job::Advanced, Job::Head});
        const bool fix = given.isSet(QStringLiteral("fix"));
        // All three strings are checked together, so one run reports every setting any of them
        // would refuse; result.corrected holds the values the corrections would give.
        const CheckResult result = checkSettings(
            chosen.values, ProfileFile(chosen.profilePath),
            {rules::SentString::Main, rules::SentString::Advanced, rules::SentString::Head}, true);
        if (result.findings.empty()) {
            if (out.json())
                out.object({{QStringLiteral("type"), chosen.type},
                            {QStringLiteral("source"), chosen.sourcePath},
                            {QStringLiteral("problems"), 0}});
            else
                out.text(
                    QStringLiteral("%1 from %2: every value passes.\n").arg(chosen.type, chosen.sourcePath));
            return ExitDone;
        }
        bool fixed = false;
        if (fix) {
            // Only a settings file takes corrections: the current-state file says what the printer was
            // sent, which a correction made here would not be, and a profile is never written.
            if (given.value(QStringLiteral("settings")).isEmpty())
                throw CliError{
                    ExitRefused,
                    QStringLiteral("--fix corrects a settings file (--settings FILE); %1 holds what was "
                                   "last sent, so send corrected values with `veltool apply --fix` instead")
                        .arg(chosen.sourcePath)};
            // Each finding's setting is written into the type's section with its corrected text,
            // all inside one change of the file; only the keys of the settings found wanting are
            // written here.
            ProfileFile::change(chosen.sourcePath, [&](ProfileFile &file) {
                for (const Finding &finding : result.findings)
                    file.writeString(chosen.type, QLatin1String(settingRow(finding.setting).key),
                                     result.corrected.text(finding.setting));
            });
            fixed = true;
        }
        QString text;
        // In JSON each finding is its own object, marked fixed or not; in text they gather in one
        // block, followed by the count line, and are written once.
        for (const Finding &finding : result.findings) {
            if (out.json())
                out.object(findingObject(finding, fixed));
            else
                text += describeFinding(finding, fixed) + QLatin1Char('\n');
        }
        // Only unfixed problems are concluded, in text and JSON alike, with the same count the
        // text line below repeats.
        if (!fixed)
            out.conclude(QStringLiteral("%1 value(s) would be refused; nothing was changed")
                             .arg(result.findings.size()));
        if (!out.json()) {
            // The count goes through QString::number because the two-argument arg takes strings;
            // for three findings in a.ini this gives "Corrected 3 value(s) in a.ini."
            text += fixed ? QStringLiteral("Corrected %1 value(s) in %2.\n")
                                .arg(QString::number(result.findings.size()), chosen.sourcePath)
                          : QStringLiteral("%1 value(s) would be refused; nothing was changed.\n")
                                .arg(result.findings.size());
            out.text(text);
        }
        return fixed ? ExitDone : ExitRefused;
    }
};

} // namespace

std::unique_ptr<Command> checkCommand()
{
    return std::make_unique<CheckCommand>();
}

} // namespace cli
