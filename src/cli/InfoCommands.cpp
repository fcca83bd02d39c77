// The commands that read and check settings and send nothing: types, show, check.

#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/SettingsCheck.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "storage/SettingsSection.h"

#include <QJsonObject>

namespace cli {

// Collects the settings options given on the command line. --head must parse as an int, so "two"
// is refused, while any integer passes this step.
SettingsOptions settingsOptions(const QCommandLineParser &parser)
{
    SettingsOptions options;
    options.type = parser.value(QStringLiteral("type"));
    options.settingsFile = parser.value(QStringLiteral("settings"));
    options.sets = parser.values(QStringLiteral("set"));
    if (parser.isSet(QStringLiteral("head"))) {
        bool ok = false;
        const int head = parser.value(QStringLiteral("head")).toInt(&ok);
        if (!ok)
            throw CliError{ExitUsage, QStringLiteral("--head takes a head's number in the type's list, not \"%1\"")
                                          .arg(parser.value(QStringLiteral("head")))};
        options.head = head;
    }
    // This check comes after the values are read, so giving one of these options twice still ends
    // in this usage error; --set may be repeated freely.
    if (parser.values(QStringLiteral("type")).size() > 1 || parser.values(QStringLiteral("settings")).size() > 1 ||
        parser.values(QStringLiteral("head")).size() > 1)
        throw CliError{ExitUsage, QStringLiteral("--type, --settings and --head may each be given once")};
    return options;
}

// With no printer-type profile it refuses and names the program directory. width is the longest
// type name; the negative field width left-aligns each name in that column. With the names "AB"
// and "ABCD", width is 4, so "AB" is padded to "AB  " before the two-space gap.
int typesCommand(const QCommandLineParser &, const Output &out)
{
    const std::vector<TypeEntry> types = printerTypes();
    if (types.empty())
        throw CliError{ExitRefused, QStringLiteral("no printer-type profile (*.VLT) in %1").arg(ProgramDir())};
    const QString inUse = ProfileFile::read(currentStatePath(), QStringLiteral("Current"),
                                            QStringLiteral("Printer Type"), QString());
    qsizetype width = 0;
    for (const TypeEntry &type : types)
        width = std::max(width, type.name.size());
    QString text;
    for (const TypeEntry &type : types) {
        // The in-use type is matched by exact, case-sensitive text against the current-state
        // file's Current/Printer Type.
        const bool used = type.name == inUse;
        const QString profile = ProgramDir() + type.profile;
        if (out.json())
            out.object({{QStringLiteral("type"), type.name},
                        {QStringLiteral("profile"), profile},
                        {QStringLiteral("inUse"), used}});
        else
            text += QStringLiteral("%1  %2%3\n")
                        .arg(type.name, -int(width))
                        .arg(profile, used ? QStringLiteral("  (in use)") : QString());
    }
    if (!out.json())
        out.text(text);
    return ExitDone;
}

// The chosen values are written into an in-memory profile under a section named by the type, and
// the type is recorded under Current. The JSON form reads each stored setting back from that
// profile, so its values are the very texts the file form would hold.
int showCommand(const QCommandLineParser &parser, const Output &out)
{
    const ChosenSettings chosen = chooseSettings(settingsOptions(parser));
    // The settings as a settings file holds them, written by the same writer, so the output can be
    // saved as one.
    ProfileFile file(QString(), ProfileFile::Start::Empty);
    writeSettings(file, chosen.type, chosen.values);
    file.writeString(QStringLiteral("Current"), QStringLiteral("Printer Type"), chosen.type);
    if (out.json()) {
        QJsonObject settings;
        for (const SettingRow &row : storedSettings())
            settings.insert(QLatin1String(row.key), file.readString(chosen.type, QLatin1String(row.key), QString()));
        out.object({{QStringLiteral("type"), chosen.type},
                    {QStringLiteral("profile"), chosen.profilePath},
                    {QStringLiteral("source"), chosen.sourcePath},
                    {QStringLiteral("settings"), settings}});
    } else {
        out.text(QStringLiteral("; %1, from %2\n").arg(chosen.type, chosen.sourcePath) +
                 QString::fromLocal8Bit(file.contents()));
    }
    return ExitDone;
}

int checkCommand(const QCommandLineParser &parser, const Output &out)
{
    // Every value is checked against the type's profile for all three sent strings at once.
    const ChosenSettings chosen = chooseSettings(settingsOptions(parser));
    const bool fix = parser.isSet(QStringLiteral("fix"));
    const CheckResult result =
        checkSettings(chosen.values, ProfileFile(chosen.profilePath),
                      {rules::SentString::Main, rules::SentString::Advanced, rules::SentString::Head}, true);
    // With no findings it succeeds and writes nothing, whether or not --fix is given.
    if (result.findings.empty()) {
        if (out.json())
            out.object({{QStringLiteral("type"), chosen.type},
                        {QStringLiteral("source"), chosen.sourcePath},
                        {QStringLiteral("problems"), 0}});
        else
            out.text(QStringLiteral("%1 from %2: every value passes.\n").arg(chosen.type, chosen.sourcePath));
        return ExitDone;
    }
    bool fixed = false;
    if (fix) {
        // Only a settings file takes corrections: the current-state file says what the printer was
        // sent, which a correction made here would not be, and a profile is never written.
        if (parser.value(QStringLiteral("settings")).isEmpty())
            throw CliError{ExitRefused,
                           QStringLiteral("--fix corrects a settings file (--settings FILE); %1 holds what was "
                                          "last sent, so send corrected values with `veltool apply --fix` instead")
                               .arg(chosen.sourcePath)};
        // Every correction is written in a single change of the file. Only the keys that had
        // findings are rewritten, each with its corrected text, and every other entry is left as
        // it was.
        ProfileFile::change(chosen.sourcePath, [&](ProfileFile &file) {
            for (const Finding &finding : result.findings)
                file.writeString(chosen.type, QLatin1String(settingRow(finding.setting).key),
                                 result.corrected.text(finding.setting));
        });
        fixed = true;
    }
    QString text;
    for (const Finding &finding : result.findings) {
        if (out.json())
            out.object(findingObject(finding, fixed));
        else
            text += describeFinding(finding, fixed) + QLatin1Char('\n');
    }
    if (!out.json()) {
        text += fixed ? QStringLiteral("Corrected %1 value(s) in %2.\n").arg(result.findings.size()).arg(chosen.sourcePath)
                      : QStringLiteral("%1 value(s) would be refused; nothing was changed.\n").arg(result.findings.size());
        out.text(text);
    }
    // Findings left uncorrected end in ExitRefused even though the listing itself succeeded, so a
    // script can tell a failing check from a passing one.
    return fixed ? ExitDone : ExitRefused;
}

} // namespace cli
