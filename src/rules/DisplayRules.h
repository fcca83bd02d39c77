#pragma once
// Which controls of the two settings windows a printer type lets the user work with, and its
// highest print speed, as its profile's "DISPLAY" section and settings section say.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class ProfileFile;

namespace rules {

// One key of section "DISPLAY" and the controls of one window it enables (not 0) or disables (0).
struct DisplayRule {
    QString key;          // as the profiles write it; profiles may use any letter case
    QStringList controls; // object names in the rule's window
    int defaultValue = 1; // what a missing key, or one that is no whole number, counts as
};

// The rules of frmMain and of frmAdvanced. No control appears in two rules of one window; both
// windows have a "lblmm1" and a "lblmm2", which are different labels.
const std::vector<DisplayRule> &mainWindowDisplayRules();
const std::vector<DisplayRule> &advancedWindowDisplayRules();

// Enabled state by control object name, for every control a rule governs; controls no rule governs
// are absent.
struct DisplayStates {
    QHash<QString, bool> mainWindow;
    QHash<QString, bool> advancedWindow;
};

// Each key read once from "DISPLAY" as a whole number (tryParseInt) with the rule's default.
// A profile that does not exist reads as empty: every control enabled but the soft DIP box.
DisplayStates readDisplayRules(const ProfileFile &profile);

// "Max Speed" of the printer type's settings section, default "150", as the text stands (the hidden
// maximum-speed field takes it unchanged).
QString readMaxSpeed(const ProfileFile &profile, const QString &printerType);

} // namespace rules
