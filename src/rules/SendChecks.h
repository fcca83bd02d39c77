#pragma once
// The check of a whole set of settings before a command string is built from them: every number
// field whose value the string carries gets the check that leaving the field runs, so values that
// never passed through a field (a settings file, the current-state file, the command line) cannot
// reach the printer out of their limits. Nothing is changed: each problem says what the check
// would ask and what answering OK would make of the field.

#include "rules/ResistanceCheck.h"
#include "storage/ControlValues.h"
#include "storage/SettingsModel.h"

#include <QString>
#include <optional>
#include <vector>

class ProfileFile;

namespace rules {

// The strings a send builds from the settings.
enum class SentString {
    Main,     // the main window's string
    Advanced, // the general advanced string
    Head,     // the print-head string
};

// The limits a number field is checked against.
struct FieldLimits {
    double minimum = 0;
    double maximum = 0;
};

// One problem of one field: the first message its exit check asks (msg::NotANumber,
// msg::BelowMinimum or msg::AboveMaximum), the text found, the limits it was checked against (for
// the resistance, the window around the head's nominal resistance) and the text the field holds
// once every question is answered with OK.
struct SendProblem {
    Setting setting = Setting::HeatSetting;
    int message = 0;
    QString found;
    FieldLimits limits;
    QString correction;
};

// The number fields a string carries, in the order they are checked: the settings model's. The
// general string carries a largest-roll size only where it goes out (unit fitted, field enabled);
// the head string carries the resistance alone. The head's width and type come from the profile,
// not from a field, and the hidden highest speed is the profile's.
std::vector<Setting> sentFields(SentString string, const ControlValues &values);

// A field's limits as the windows hold them for these values: the model's, with the maximum of the
// four spool diameters derived from the largest roll of their pair (RibbonRewindLimits); where the
// largest roll is no number, the model's maximum stays, as it does in the windows.
FieldLimits fieldLimits(Setting setting, const ControlValues &values);

// The exit check of a whole-number or decimal field whose text is also the text it held on entry,
// every question answered with OK; nothing when the check would ask nothing. A value within the
// limits is no problem whatever its written form ("0075" stays as it is).
std::optional<SendProblem> checkSentField(Setting setting, const QString &text, const FieldLimits &limits);

// The resistance's own check against the nominal resistance of the selected head.
std::optional<SendProblem> checkSentResistance(const QString &text, const NominalResistance &nominal);

// Every problem of the values one string carries, in check order. The head string's check reads
// the selected head's nominal resistance from the profile, and throws ConversionError when that is
// no whole number: the resistance cannot be checked then, and nothing may be sent.
std::vector<SendProblem> sendProblems(SentString string, const ControlValues &values, const ProfileFile &profile);

} // namespace rules
