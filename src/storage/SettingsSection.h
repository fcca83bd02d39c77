#pragma once
// The settings section of settings files, the current-state file and profiles, as plain values: which
// keys one group reads and what each gives, and the 43 keys as they are written.

#include "storage/ControlValues.h"
#include "storage/SettingsModel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ProfileFile;

// "Main", "Advanced" or "Warning"; any other word names no group.
std::optional<SettingWindow> settingsGroupNamed(const QString &group);

struct SettingReading {
    Setting setting;
    // A list's entry text, a field's text (with the locale's decimal separator), or a flag's tick.
    ControlState value;
};

// The keys of one group in the order they are put into the controls, each with the value the
// section gives: the read default for a missing key, and for a flag also for a value that is no
// whole number.
std::vector<SettingReading> readSettingsGroup(const ProfileFile &file, const QString &section, SettingWindow group);

// Puts a reading into plain values as its control takes it: a list selects among its entries as
// listSelection does (a list whose entries are not known keeps the text, with nothing selected), a
// selected radio button clears the others of its group, a cleared one leaves them as they are.
void takeReading(ControlValues &values, const SettingReading &reading,
                 const std::optional<QStringList> &listEntries = std::nullopt);

// Keys 1 to 43 in their order, from the controls' values (a list's selected text, a field's text,
// "1" or "0" for a flag). Changes the file in memory; the caller saves it.
void writeSettings(ProfileFile &file, const QString &section, const ControlValues &values);

// Whether the section holds a non-empty "Baud": the test for stored settings at start.
bool HasSettingsSection(const ProfileFile &file, const QString &section);
