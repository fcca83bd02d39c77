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

SettingReading readOne(const ProfileFile &file, const QString &section, const SettingKey &key)
{
    const QString text = file.readString(section, QLatin1String(key.readKey), QLatin1String(key.readDefault));
    SettingReading reading{&key, {}};
    switch (key.kind) {
    case SettingKind::List:
        reading.value.text = text;
        break;
    case SettingKind::Number:
        reading.value.text = NormaliseDecimal(text);
        break;
    case SettingKind::Flag: {
        const auto flag = tryParseInt(text);
        reading.value.checked = (flag ? *flag : tryParseInt(QLatin1String(key.readDefault)).value_or(0)) != 0;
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
    if (group == SettingWindow::Advanced) {
        for (int number : AdvancedReadingOrder)
            readings.push_back(readOne(file, section, SettingKeys[std::size_t(number - 1)]));
        return readings;
    }
    for (const SettingKey &key : SettingKeys)
        if (key.window == group)
            readings.push_back(readOne(file, section, key));
    return readings;
}

void writeSettings(ProfileFile &file, const QString &section, const ControlValues &values)
{
    for (const SettingKey &key : SettingKeys) {
        const ControlState &state = values[QLatin1String(key.control)];
        const QString value = key.kind == SettingKind::Flag ? (state.checked ? QStringLiteral("1") : QStringLiteral("0"))
                                                            : state.text;
        file.writeString(section, QLatin1String(key.key), value);
    }
}

bool HasSettingsSection(const ProfileFile &file, const QString &section)
{
    return !file.readString(section, QStringLiteral("Baud"), QString()).isEmpty();
}
