/*
 * Reads a settings section one window group at a time into SettingReading values, puts each
 * reading into ControlValues through takeReading, and writes all stored keys back in table order.
 * Reading asks readKey with readDefault, while writing uses key, so the letter case of a key can
 * change on rewrite.
 */
#include "storage/SettingsSection.h"

#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

std::optional<SettingWindow> settingsGroupNamed(const QString &group)
{
    if (group == QLatin1String("Main"))
        return SettingWindow::Main;
    if (group == QLatin1String("Advanced"))
        return SettingWindow::Advanced;
    if (group == QLatin1String("Warning"))
        return SettingWindow::Warning;
    return std::nullopt;
}

namespace {

SettingReading readOne(const ProfileFile &file, const QString &section, const SettingRow &row)
{
    // A missing key yields readDefault as text, so the switch below always has a value to convert.
    const QString text = file.readString(section, QLatin1String(row.readKey), QLatin1String(row.readDefault));
    SettingReading reading{row.id, {}};
    switch (row.storedKind()) {
    case StoredKind::List:
        reading.value.text = text;
        break;
    case StoredKind::Number:
        reading.value.text = NormaliseDecimal(text);
        break;
    case StoredKind::Flag: {
        const auto flag = tryParseInt(text);
        // A value that is no whole number falls back to the parsed default, then to 0: "yes" with
        // default "1" reads as ticked, and the text becomes "1".
        reading.value.checked = (flag ? *flag : tryParseInt(QLatin1String(row.readDefault)).value_or(0)) != 0;
        reading.value.text = reading.value.checked ? QStringLiteral("1") : QStringLiteral("0");
        break;
    }
    }
    return reading;
}

} // namespace

std::vector<SettingReading> readSettingsGroup(const ProfileFile &file, const QString &section, SettingWindow group)
{
    std::vector<SettingReading> readings;
    // The advanced group reads in AdvancedReadingOrder, not table order, so roll sizes are in
    // place before the fitted boxes are ticked.
    if (group == SettingWindow::Advanced) {
        for (Setting setting : AdvancedReadingOrder)
            readings.push_back(readOne(file, section, settingRow(setting)));
        return readings;
    }
    for (const SettingRow &row : storedSettings())
        if (row.window == group)
            readings.push_back(readOne(file, section, row));
    return readings;
}

void takeReading(ControlValues &values, const SettingReading &reading,
                 const std::optional<QStringList> &listEntries)
{
    const SettingRow &row = settingRow(reading.setting);
    // The state is copied from the current values, so fields the reading does not touch keep what
    // they held.
    ControlState state = values[reading.setting];
    switch (row.kind) {
    case ControlKind::ClosedList:
    case ControlKind::OpenList:
        if (!listEntries) {
            state.text = reading.value.text;
            state.index = -1;
        } else if (!listEntries->isEmpty()) {
            // An empty list keeps what it showed.
            state.index = listSelection(*listEntries, reading.value.text);
            // A non-empty list makes listSelection at least 0, so at() stays in range.
            state.text = listEntries->at(state.index);
        }
        break;
    case ControlKind::RadioButton:
        // The loop also clears this button, but the copied state set below ticks it again.
        if (reading.value.checked)
            for (const SettingRow &other : settingRows())
                if (other.radioGroup == row.radioGroup)
                    values.setChecked(other.id, false);
        state.checked = reading.value.checked;
        break;
    case ControlKind::TickBox:
        state.checked = reading.value.checked;
        break;
    case ControlKind::IntegerSpin:
    case ControlKind::DecimalSpin:
    case ControlKind::HiddenField:
        state.text = reading.value.text;
        break;
    }
    values.set(reading.setting, state);
}

void writeSettings(ProfileFile &file, const QString &section, const ControlValues &values)
{
    for (const SettingRow &row : storedSettings()) {
        const ControlState &state = values[row.id];
        const QString value = row.storedKind() == StoredKind::Flag
                                  ? (state.checked ? QStringLiteral("1") : QStringLiteral("0"))
                                  : state.text;
        file.writeString(section, QLatin1String(row.key), value);
    }
}

bool HasSettingsSection(const ProfileFile &file, const QString &section)
{
    // Missing and empty "Baud" both count as no stored settings.
    return !file.readString(section, QStringLiteral("Baud"), QString()).isEmpty();
}
