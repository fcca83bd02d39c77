/*
 * Turns what a printer's stored bytes say into the values of a settings file. settingsFromStore
 * starts from the printer type's default values, lays over them each stored setting the bytes
 * carry, and lists the keys they lack. findConflicts then notes where the type decides otherwise.
 * takeStored shapes each text by its stored kind before takeReading, so it lands as reading a file
 * would. The two output functions share one builder, which writes the type's section before the
 * "Current" section.
 */
#include "commands/DecodedSettings.h"

#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsSection.h"

namespace {

using S = Setting;

const QString CurrentSection = QStringLiteral("Current");
const QString PrinterTypeKey = QStringLiteral("Printer Type");

// Puts a stored text into the values as reading it from a settings file would.
void takeStored(ControlValues &values, const SettingRow &row, const QString &text, const QStringList &heads)
{
    SettingReading reading{row.id, {}};
    std::optional<QStringList> entries;
    switch (row.storedKind()) {
    case StoredKind::List:
        reading.value.text = text;
        if (row.fixedEntries)
            entries = listEntries(row);
        else if (row.id == S::PrintHeadType)
            entries = heads;
        break;
    case StoredKind::Number:
        reading.value.text = NormaliseDecimal(text);
        break;
    case StoredKind::Flag:
        // Only the exact text "1" ticks a flag; "0", "true" or an empty text leave it unticked.
        reading.value.checked = text == QLatin1String("1");
        break;
    }
    takeReading(values, reading, entries);
}

QString key(Setting setting)
{
    return QLatin1String(settingRow(setting).key);
}

// The head the bytes name, among the type's heads.
void takeHead(SettingsFromBytes &settings, const PrinterStore &store, const PrinterTypeFacts &type)
{
    // Without both the width and the type in the bytes no head can be chosen, so the type's
    // default head stays.
    if (!store.headWidth() || !store.headType()) {
        settings.notCarried << key(S::PrintHeadType);
        return;
    }
    const std::optional<int> number = type.headNumberFor(*store.headWidth(), *store.headType());
    if (!number) {
        settings.notCarried << key(S::PrintHeadType);
        settings.conflicts << QStringLiteral("%1 has no print head of width %2 and type %3")
                                  .arg(type.name, QString::number(*store.headWidth()),
                                       QString::number(*store.headType()));
    } else if (*number > 0) {
        // Head numbers count from 1: number 2 picks heads.at(1).
        takeStored(settings.values, settingRow(S::PrintHeadType), type.heads.at(*number - 1), type.heads);
    } else {
        // A type without a head list sends head 0's codes, whatever a file names.
        settings.notCarried << key(S::PrintHeadType);
    }
}

void findConflicts(SettingsFromBytes &settings, const PrinterStore &store, const PrinterTypeFacts &type)
{
    const ControlValues &own = type.defaults;
    // A stored soft DIP flag conflicts when it disagrees with whether the type's defaults enable
    // that field, e.g. "1" on a type whose field is disabled.
    if (const auto &soft = store.value(S::SoftDip);
        soft && (*soft == QLatin1String("1")) != own.enabled(S::SoftDip))
        settings.conflicts
            << (own.enabled(S::SoftDip)
                    ? QStringLiteral("%1 takes its print options as soft DIP switches").arg(type.name)
                    : QStringLiteral("%1 has no soft DIP switches").arg(type.name));
    if (store.value(S::CutterFitted) == QStringLiteral("1") && !own.enabled(S::CutterFitted))
        settings.conflicts << QStringLiteral("%1 has no cutter box").arg(type.name);
    for (S size : {S::RewindMax, S::RibbonMax})
        if (store.value(size) && !own.enabled(size))
            settings.conflicts << QStringLiteral("%1 has no field for %2").arg(type.name, key(size));
    if (const auto &speed = store.value(S::MaxSpeed)) {
        const auto code = tryParseInt(*speed);
        // Whole-number division by FifthsStep turns the stored code into the type's speed code
        // before comparing; a text that is no number counts as a conflict too.
        if (!code || *code / FifthsStep != type.maxSpeedCode())
            settings.conflicts << QStringLiteral("%1 has the highest speed %2 mm/s, not %3")
                                      .arg(type.name, own.text(S::MaxSpeed), *speed);
    }
}

ProfileFile filled(const QString &path, const SettingsFromBytes &settings)
{
    // Starting empty, the file holds only what is written here, whatever the path held before.
    ProfileFile file(path, ProfileFile::Start::Empty);
    writeSettings(file, settings.type, settings.values);
    file.writeString(CurrentSection, PrinterTypeKey, settings.type);
    return file;
}

} // namespace

SettingsFromBytes settingsFromStore(const PrinterStore &store, const PrinterTypeFacts &type)
{
    // Every setting begins at the type's default, so a key listed in notCarried keeps that value.
    SettingsFromBytes settings{type.name, type.defaults, {}, {}};
    for (const SettingRow &row : storedSettings()) {
        if (row.id == S::PrintHeadType) {
            takeHead(settings, store, type);
            continue;
        }
        if (const auto &text = store.value(row.id))
            takeStored(settings.values, row, *text, type.heads);
        else
            settings.notCarried << QLatin1String(row.key);
    }
    // Runs after all values are taken, and reads the store itself rather than the taken values.
    findConflicts(settings, store, type);
    return settings;
}

QByteArray settingsFileContents(const SettingsFromBytes &settings)
{
    // An empty path, since only the contents are wanted and nothing is saved.
    return filled(QString(), settings).contents();
}

void writeSettingsFile(const QString &path, const SettingsFromBytes &settings)
{
    filled(path, settings).save();
}
