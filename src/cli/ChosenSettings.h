#pragma once
// The settings a command works on, chosen as the windows would show them: a printer type, the
// values last applied for it (or a settings file's), single keys overridden from the command line.

#include "storage/ControlValues.h"

class ProfileFile;

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cli {

struct SettingsOptions {
    QString type;         // --type; empty: the current-state file's, else the first type listed
    QString settingsFile; // --settings; empty: the current-state file, else the type's profile
    QStringList sets;     // --set KEY=VALUE, in the order given
    std::optional<int> head; // --head N: that head picked from the type's list, as the window picks it
};

struct ChosenSettings {
    QString type;        // the printer type's name, which is also the settings section's
    QString profilePath; // its profile
    QString sourcePath;  // the file the values were read from
    ControlValues values;
};

// The settings the options name, with the current-state file as the command read it (the type in
// use, the values last applied). Throws CliError: an unknown type (usage), a settings file that is
// missing, too large, unreadable or no settings file (refused), a --set key that does not exist or
// a value its setting cannot take (usage), a head number the type does not have (usage).
ChosenSettings chooseSettings(const SettingsOptions &options, const ProfileFile &state);

// The printer types found beside the program, in the order the window lists them.
struct TypeEntry {
    QString name;
    QString profile; // file name inside the program folder
};
std::vector<TypeEntry> printerTypes();

// Records the values as the windows record a successful apply: every setting in the type's section
// of the current-state file, and the type as the one in use, under the file's lock. Throws
// FileWriteError.
void recordApplied(const ChosenSettings &settings);

// The printer type the current-state file names as the one in use; empty when it names none.
QString typeInUse(const ProfileFile &state);

} // namespace cli
