// veltool settings: every key a settings file (and --set) takes, with the values or limits and the
// unit the windows allow for it, for one printer type, as `lpoptions -l` lists a printer's options.

#include "cli/ChosenSettings.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/UsableFiles.h"
#include "rules/PrintHeads.h"
#include "rules/SendChecks.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"

#include <QJsonArray>

namespace cli {

namespace {

// The entries a list takes: its own fixed ones, the type's heads, or any text typed.
std::optional<QStringList> allowedEntries(const SettingRow &row, const QStringList &heads)
{
    // A row's own fixed entries come first. Only a list without them that is the print-head type
    // uses the profile's heads. Any other list gives no set, which run shows as any text. An empty
    // heads list still counts as a set, so it lists no values rather than any text.
    if (row.fixedEntries)
        return listEntries(row);
    if (row.id == Setting::PrintHeadType)
        return heads;
    return std::nullopt;
}

// Up to ten significant digits with trailing zeros dropped, so 12.5 prints as "12.5" and 250.0 as
// "250".
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

class SettingsCommand : public Command {
public:
    SettingsCommand()
    {
        name = QStringLiteral("settings");
        synopsis = QStringLiteral(
            "veltool settings [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--head N] [--json]");
        summary =
            QStringLiteral("List every key --set and the settings files take, with the values or limits "
                           "and unit each allows, and its value now.");
        options = SettingsSet | HeadChoice | Json;
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        // The limits of some fields follow others (the roll sizes), so they are those of the values
        // the options choose.
        const ChosenSettings chosen = chooseSettings(settingsOptions(given), usableCurrentState());
        // The head list comes from the chosen type's profile and feeds only the print-head type's
        // allowed values.
        const QStringList heads = rules::readHeadList(ProfileFile(chosen.profilePath));
        QString text =
            QStringLiteral("; %1 (veltool --set KEY=VALUE, or KEY=VALUE in its section of a settings "
                           "file)\n")
                .arg(chosen.type);
        for (const SettingRow &row : storedSettings()) {
            const QString key = QLatin1String(row.key);
            // Flags show their state as 1 or 0; every other kind shows its stored text as it
            // stands.
            const QString now = row.storedKind() == StoredKind::Flag
                                    ? QString::number(int(chosen.values.checked(row.id)))
                                    : chosen.values.text(row.id);
            // A setting without a unit gives a null pointer here, and the unit is then left out of
            // both the JSON and the text.
            const char *unit = printerItem(row.id).unit;
            QJsonObject object{{QStringLiteral("key"), key}, {QStringLiteral("value"), now}};
            QString allowed;
            switch (row.storedKind()) {
            case StoredKind::Flag:
                object.insert(QStringLiteral("kind"), QStringLiteral("flag"));
                allowed = QStringLiteral("1 or 0 (yes or no, true or false)");
                break;
            case StoredKind::Number: {
                // Limits are worked out against the chosen values, so a --set that changes one
                // field can move another field's range.
                const rules::FieldLimits limits = rules::fieldLimits(row.id, chosen.values);
                // Only integer spin boxes count as whole; every other number field takes decimals.
                const bool whole = row.kind == ControlKind::IntegerSpin;
                object.insert(QStringLiteral("kind"), QStringLiteral("number"));
                object.insert(QStringLiteral("whole"), whole);
                object.insert(QStringLiteral("minimum"), limits.minimum);
                object.insert(QStringLiteral("maximum"), limits.maximum);
                // Limits 0 and 12.5 with unit mm on a field that is not whole read "0 to 12.5 mm,
                // a number".
                allowed = QStringLiteral("%1 to %2").arg(number(limits.minimum), number(limits.maximum));
                if (unit) {
                    object.insert(QStringLiteral("unit"), QLatin1String(unit));
                    allowed += QLatin1Char(' ') + QLatin1String(unit);
                }
                allowed += whole ? QStringLiteral(", a whole number") : QStringLiteral(", a number");
                break;
            }
            case StoredKind::List: {
                object.insert(QStringLiteral("kind"), QStringLiteral("list"));
                const std::optional<QStringList> entries = allowedEntries(row, heads);
                if (entries) {
                    object.insert(QStringLiteral("values"), QJsonArray::fromStringList(*entries));
                    allowed = QStringLiteral("one of: ") + entries->join(QStringLiteral(" | "));
                } else {
                    allowed = QStringLiteral("any text");
                }
                break;
            }
            }
            // With --json each key goes out as its own object at once; otherwise the lines collect
            // in text and are written together after the loop.
            if (out.json())
                out.object(object);
            else
                text +=
                    key + QStringLiteral(": ") + allowed + QStringLiteral("; now ") + now + QLatin1Char('\n');
        }
        if (!out.json())
            out.text(text);
        return ExitDone;
    }
};

} // namespace

std::unique_ptr<Command> settingsCommand()
{
    return std::make_unique<SettingsCommand>();
}

} // namespace cli
