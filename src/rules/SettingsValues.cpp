/*
 * Fills the controls' values without any window, in three steps. First each of the three window
 * groups is read from the printer type's settings section, giving list settings their entries.
 * Then every model row is given an enabled state from the profile's display rules. Last, the
 * profile's highest speed is stored.
 */
#include "rules/SettingsValues.h"

#include "rules/DisplayRules.h"
#include "rules/PrintHeads.h"
#include "storage/SettingsSection.h"

namespace rules {

ControlValues settingsValues(const ProfileFile &settings, const QString &printerType,
                             const ProfileFile &profile)
{
    ControlValues values;
    // Read once and used as the entries of the head-type list.
    const QStringList heads = readHeadList(profile);
    for (SettingWindow group : {SettingWindow::Main, SettingWindow::Advanced, SettingWindow::Warning})
        for (const SettingReading &reading : readSettingsGroup(settings, printerType, group)) {
            const SettingRow &row = settingRow(reading.setting);
            std::optional<QStringList> entries;
            // Fixed-entry lists use the model's entries and the head type uses the profile's
            // heads; every other setting passes no entries.
            if (row.fixedEntries)
                entries = listEntries(row);
            else if (reading.setting == Setting::PrintHeadType)
                entries = heads;
            takeReading(values, reading, entries);
        }

    const DisplayStates display = readDisplayRules(profile);
    for (const SettingRow &row : settingRows()) {
        const QHash<QString, bool> &states =
            row.window == SettingWindow::Main ? display.mainWindow : display.advancedWindow;
        // A row with a display rule takes its state from its window's table, enabled when the
        // control is absent; other rows are enabled unless the model marks them hidden. Any row
        // not of the main window is looked up in the advanced table.
        values.setEnabled(row.id,
                          row.displayRule ? states.value(QLatin1String(row.control), true) : !row.hidden);
    }
    // The speed is stored as the profile's text, with no limit or number check.
    values.set(Setting::MaxSpeed, {readMaxSpeed(profile, printerType), -1, false, false});
    return values;
}

} // namespace rules
