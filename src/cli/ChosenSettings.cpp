/*
 * Turns the command-line options into one printer type and its values, as the windows would show
 * them. chooseSettings picks the type: the one named, else the settings file's, else the one in
 * use, else the first listed. It reads the values from the settings file, else from the type's
 * section in the current-state file, else from the profile, then applies --head and each --set in
 * turn through applySet. printerTypes gives the list every lookup searches, sorted as the window
 * lists it, and recordApplied writes a chosen set back as the type in use.
 */
#include "cli/ChosenSettings.h"

#include "cli/CliError.h"
#include "cli/Closest.h"
#include "rules/PrintHeads.h"
#include "rules/SettingsValues.h"
#include "storage/CurrentState.h"
#include "storage/Numbers.h"
#include "storage/PrinterTypes.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "storage/SettingsSection.h"

#include <QFileInfo>
#include <algorithm>

namespace cli {

namespace {

const QString CurrentSection = QStringLiteral("Current");
const QString PrinterTypeKey = QStringLiteral("Printer Type");

QString typeList(const std::vector<TypeEntry> &types)
{
    QStringList names;
    for (const TypeEntry &type : types)
        names << QLatin1Char('"') + type.name + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

// The exact name first, then one that differs only in letter case, as section names do.
const TypeEntry *findType(const std::vector<TypeEntry> &types, const QString &name)
{
    // With types "Alpha" and "ALPHA", the name "ALPHA" finds the second through the exact loop,
    // while "alpha" finds "Alpha", the first in list order.
    for (const TypeEntry &type : types)
        if (type.name == name)
            return &type;
    for (const TypeEntry &type : types)
        if (type.name.compare(name, Qt::CaseInsensitive) == 0)
            return &type;
    return nullptr;
}

const TypeEntry &namedType(const std::vector<TypeEntry> &types, const QString &name)
{
    if (const TypeEntry *type = findType(types, name))
        return *type;
    throw CliError{ExitUsage, QStringLiteral("unknown printer type \"%1\"; the types are %2")
                                  .arg(name, typeList(types))};
}

// A settings file the program could have written: within the size limit, readable, and naming a
// printer type or holding the section of one, so that a wrong file is not taken for defaults.
ProfileFile settingsFile(const QString &path, const std::vector<TypeEntry> &types)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CliError{ExitRefused, QStringLiteral("the settings file %1 does not exist").arg(path)};
    ProfileFile file(info.absoluteFilePath());
    // A file over the size limit or unreadable is refused with the loader's own message.
    if (file.loadProblem() != ProfileFile::LoadProblem::None)
        throw CliError{ExitRefused, file.loadProblemMessage()};
    // Either test alone accepts the file; only a file with neither is refused.
    const bool namesType = file.hasKey(CurrentSection, PrinterTypeKey);
    const bool holdsType = std::any_of(types.begin(), types.end(),
                                       [&](const TypeEntry &type) { return file.hasSection(type.name); });
    if (!namesType && !holdsType)
        throw CliError{ExitRefused, QStringLiteral("%1 is not a settings file: it names no printer type "
                                                   "([Current] Printer Type=...) and holds no type's section")
                                        .arg(path)};
    return file;
}

// A tick box's value as people write it; the files themselves hold 1 or 0.
std::optional<bool> flagValue(const QString &value)
{
    static const QStringList on = {QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("true"),
                                   QStringLiteral("on")};
    static const QStringList off = {QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("false"),
                                    QStringLiteral("off")};
    // Matched without letter case, so "Yes" and "OFF" count; anything else, such as "2", gives no
    // value and applySet refuses it.
    if (on.contains(value, Qt::CaseInsensitive))
        return true;
    if (off.contains(value, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

QStringList quoted(const QStringList &entries)
{
    QStringList out;
    for (const QString &entry : entries)
        out << QLatin1Char('"') + entry + QLatin1Char('"');
    return out;
}

// One --set: the key as the files write it (any letter case), and a value its setting can take.
void applySet(ControlValues &values, const QString &assignment, const QStringList &heads)
{
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    // indexOf gives -1 with no '=' and 0 for "=5", and both are refused because there is no key;
    // "KEY=" passes with an empty value.
    if (equals <= 0)
        throw CliError{ExitUsage, QStringLiteral("--set takes KEY=VALUE, not \"%1\"").arg(assignment)};
    // Both sides are trimmed, so " KEY = 5 " sets KEY to "5".
    const QString key = assignment.left(equals).trimmed();
    const QString value = assignment.mid(equals + 1).trimmed();
    const auto rows = storedSettings();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingRow &r) {
        return key.compare(QLatin1String(r.key), Qt::CaseInsensitive) == 0;
    });
    if (row == rows.end()) {
        QStringList keys;
        for (const SettingRow &r : rows)
            keys << QLatin1String(r.key);
        const QString near = closestWord(key, keys);
        throw CliError{
            ExitUsage,
            QStringLiteral("--set: there is no setting \"%1\"%2; `veltool settings` lists "
                           "the keys and the values each takes")
                .arg(key, near.isEmpty() ? QString() : QStringLiteral(" (did you mean \"%1\"?)").arg(near))};
    }
    const QString name = QLatin1String(row->key);
    SettingReading reading{row->id, {}};
    std::optional<QStringList> entries;
    switch (row->storedKind()) {
    case StoredKind::Number: {
        // The number is normalised before parsing and stored in that normalised form; an integer
        // field must parse as a whole number, and any other number field as a decimal.
        const QString text = NormaliseDecimal(value);
        const bool whole = row->kind == ControlKind::IntegerSpin;
        if (whole ? !tryParseInt(text) : !tryParseDecimal(text))
            throw CliError{ExitUsage, QStringLiteral("--set: \"%1\" is not %2 for %3")
                                          .arg(value, whole ? QStringLiteral("a whole number")
                                                            : QStringLiteral("a number"),
                                               name)};
        reading.value.text = text;
        break;
    }
    case StoredKind::Flag: {
        const std::optional<bool> flag = flagValue(value);
        if (!flag)
            throw CliError{ExitUsage,
                           QStringLiteral("--set: %1 takes 1 or 0 (yes or no, true or false), not \"%2\"")
                               .arg(name, value)};
        reading.value.checked = *flag;
        break;
    }
    // The entries to check against come from the row's fixed list, or, for the print head, from
    // the profile's heads; any other list takes the value unchecked, and takeReading then gets no
    // entries.
    case StoredKind::List:
        if (row->fixedEntries)
            entries = listEntries(*row);
        else if (row->id == Setting::PrintHeadType)
            entries = heads;
        // Unlike the key, a list value must match an entry exactly, letter case included.
        if (entries && !entries->contains(value))
            throw CliError{ExitUsage, QStringLiteral("--set: %1 takes one of %2, not \"%3\"")
                                          .arg(name, quoted(*entries).join(QStringLiteral(", ")), value)};
        reading.value.text = value;
        break;
    }
    takeReading(values, reading, entries);
}

} // namespace

std::vector<TypeEntry> printerTypes()
{
    std::vector<TypeEntry> types;
    for (const TDefault &found : findPrinterTypes(ProgramDir()))
        types.push_back({found.TypeName, found.FileName});
    // The window's list order: alphabetical, ignoring letter case.
    std::stable_sort(types.begin(), types.end(), [](const TypeEntry &a, const TypeEntry &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return types;
}

ChosenSettings chooseSettings(const SettingsOptions &options, const ProfileFile &state)
{
    const std::vector<TypeEntry> types = printerTypes();
    // Every path below needs a type, so having no profile at all is refused at once.
    if (types.empty())
        throw CliError{ExitRefused, QStringLiteral("no printer-type profile (*.VLT) in %1").arg(ProgramDir())};

    ChosenSettings chosen;
    std::optional<ProfileFile> fromFile;
    const TypeEntry *type = nullptr;
    // The settings file is checked even when --type names the type, so a wrong file is refused
    // either way.
    if (!options.settingsFile.isEmpty())
        fromFile.emplace(settingsFile(options.settingsFile, types));
    if (!options.type.isEmpty()) {
        type = &namedType(types, options.type);
    } else if (fromFile) {
        // A named type must have a profile here; with no name, the type is the first listed whose
        // section the file holds.
        const QString named = fromFile->readString(CurrentSection, PrinterTypeKey, QString());
        if (!named.isEmpty()) {
            type = findType(types, named);
            if (!type)
                throw CliError{ExitRefused, QStringLiteral("%1 is for printer type \"%2\", which has no profile "
                                                           "here; the types are %3")
                                                .arg(options.settingsFile, named, typeList(types))};
        } else {
            type = &*std::find_if(types.begin(), types.end(),
                                  [&](const TypeEntry &t) { return fromFile->hasSection(t.name); });
        }
    } else {
        // An empty or unknown type in use falls back to the first type in list order.
        type = findType(types, typeInUse(state));
        if (!type)
            type = &types.front();
    }
    chosen.type = type->name;
    chosen.profilePath = ProgramDir() + type->profile;
    const ProfileFile profile(chosen.profilePath);

    // The state's values count only when there is no settings file and the state holds this type's
    // section; otherwise the profile's own values are used, and sourcePath names whichever file
    // was read.
    const bool fromState = !fromFile && HasSettingsSection(state, chosen.type);
    chosen.sourcePath = fromFile ? fromFile->path() : fromState ? state.path() : chosen.profilePath;
    chosen.values = rules::settingsValues(fromFile ? *fromFile : fromState ? state : profile, chosen.type, profile);

    const QStringList heads = rules::readHeadList(profile);
    if (options.head) {
        const int n = *options.head;
        // Heads are numbered from 1: with three heads, --head 2 takes heads[1], index 1, and the
        // resistance the profile gives for head 2.
        if (n < 1 || n > heads.size())
            throw CliError{ExitUsage,
                           QStringLiteral("--head %1: %2 has heads 1 to %3")
                               .arg(QString::number(n), chosen.type, QString::number(heads.size()))};
        // As picking the head in the window: the head, and its nominal resistance in the field.
        ControlState head = chosen.values[Setting::PrintHeadType];
        head.text = heads[n - 1];
        head.index = n - 1;
        chosen.values.set(Setting::PrintHeadType, head);
        ControlState resistance = chosen.values[Setting::Resistance];
        resistance.text = rules::headResistanceText(profile, n);
        chosen.values.set(Setting::Resistance, resistance);
    }
    // The --set assignments come after --head, in the order given, so a --set of the resistance or
    // the head overrides what --head put there, and a later --set of a key overrides an earlier
    // one.
    for (const QString &assignment : options.sets)
        applySet(chosen.values, assignment, heads);
    return chosen;
}

QString typeInUse(const ProfileFile &state) { return state.readString(CurrentSection, PrinterTypeKey, QString()); }

void recordApplied(const ChosenSettings &settings)
{
    // The values and the type in use are written in one change of the file.
    changeCurrentState([&](ProfileFile &state) {
        writeSettings(state, settings.type, settings.values);
        state.writeString(CurrentSection, PrinterTypeKey, settings.type);
    });
}

} // namespace cli
