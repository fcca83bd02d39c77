/*
 * Picks the type through chooseSettings with only its name set, then builds the type's facts from
 * its profile alone. For an unnamed type it records in words how the type was chosen, so
 * assumedTypeNote can tell the user.
 */
#include "cli/BytesType.h"

#include "cli/ChosenSettings.h"
#include "rules/PrintHeads.h"
#include "rules/SettingsValues.h"
#include "storage/ProfileFile.h"

namespace cli {

BytesType bytesType(const QString &named, const ProfileFile &state)
{
    // Without a name and with no profile, chooseSettings would throw; an empty BytesType with no
    // facts lets the bytes be read anyway.
    if (named.isEmpty() && printerTypes().empty())
        return {};
    SettingsOptions options;
    options.type = named;
    // The type alone counts here: its profile's own settings, not the values last applied.
    const ChosenSettings chosen = chooseSettings(options, state);
    const ProfileFile profile(chosen.profilePath);
    BytesType type;
    type.facts = std::make_shared<const PrinterTypeFacts>(
        printerTypeFacts(chosen.type, rules::settingsValues(profile, chosen.type, profile),
                         rules::readHeadList(profile), profile));
    // chooseSettings fell back to the type in use, or to the first listed when the state names
    // none or an unknown one.
    if (named.isEmpty())
        type.assumed = chosen.type == typeInUse(state) ? QStringLiteral("the type in use")
                                                       : QStringLiteral("the first type listed");
    return type;
}

QString assumedTypeNote(const BytesType &type)
{
    if (!type.facts)
        return QStringLiteral("no printer type is installed: reading the bytes without one");
    if (type.assumed.isEmpty())
        return {};
    return QStringLiteral("reading the bytes as printer type \"%1\", %2 (--type names another)")
        .arg(type.facts->name, type.assumed);
}

} // namespace cli
