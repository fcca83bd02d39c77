#pragma once
// The settings controls' values without any window: a printer type's settings section and its
// profile, as the windows would hold them.

#include "storage/ControlValues.h"

#include <QString>

class ProfileFile;

namespace rules {

// What the settings controls of the three windows hold once they have read the section named by
// the printer type from the settings file, and the printer type's profile has been applied: the
// values as the section reader gives them (the communication lists select among their fixed
// entries and the head list among the profile's heads, as the windows' lists do; the port keeps
// its text), the enabled states the display rules give, and the profile's highest speed.
ControlValues settingsValues(const ProfileFile &settings, const QString &printerType,
                             const ProfileFile &profile);

} // namespace rules
