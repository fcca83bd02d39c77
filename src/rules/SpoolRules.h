#pragma once
// Keeps the ribbon and rewind spool diameters of the main window consistent with each other, with
// the largest rolls that fit and with the units fitted.

#include "rules/MessDialog.h"

#include <QHash>
#include <QString>

namespace rules {

struct DisplayStates;

// The main window's spool diameters as RibbonAndRewindCheck reads and corrects them.
struct SpoolCheck {
    // In: the fields' texts. Out: the texts after the corrections the user accepted, written in the
    // general number form ("90", "46.5"); a field nobody corrected keeps its text as it was.
    QString ribbonLow, ribbonOut, rewindHigh, rewindFull;
    double ribbonLowMax = 0;     // current maximum of the ribbon-low field
    double rewindFullMax = 0;    // current maximum of the rewind-full field
    bool transferFitted = false; // a thermal transfer unit is fitted
    bool rewinderFitted = false; // an internal rewinder is fitted
    // Out: a correction was made, so the caller sets SettingsChanged.
    bool settingsChanged = false;
};

// Asks, in this order and only for a fitted unit: 112 (ribbon low above its maximum; Yes sets it to
// the maximum), 113 (ribbon out above ribbon low, read anew; Yes sets it to ribbon low - 3.5), 110
// (rewind full above its maximum), 111 (rewind high above rewind full, read anew; Yes sets it to
// rewind full - 10). Equal values pass; minima and enabled states are not looked at.
// Returns true when nothing was asked, false when anything was, whatever the answers.
// A text read here that is not a number (in the locale's form) throws ConversionError; the check
// stops at that field, and spool then holds the corrections made before it, which the caller writes
// back before letting the error end its action.
bool RibbonAndRewindCheck(SpoolCheck &spool, const MessDialogFn &messDialog);

// What RibbonAndRewindDoubleCheck looks at: the enabled states the display rules give the four
// diameter fields and the two largest-roll fields, and the two fitted ticks.
struct SpoolFieldRules {
    bool ribbonLow = true, ribbonOut = true, rewindHigh = true, rewindFull = true;
    bool ribbonMax = true, rewindMax = true;
    bool transferFitted = true, rewinderFitted = true;
};

// The enabled state of the main window's four diameter fields and their caption and unit labels
// (twelve controls, by object name): each is enabled exactly when its own display rule, the display
// rule of its pair's largest-roll field and its pair's fitted tick all allow it. The caller applies
// the display rules first, then this, then RibbonRewindLimits.
QHash<QString, bool> RibbonAndRewindDoubleCheck(const SpoolFieldRules &rules);

// The six display-rule states taken from readDisplayRules' result, with the two ticks.
SpoolFieldRules spoolFieldRules(const DisplayStates &states, bool transferFitted, bool rewinderFitted);

// The maximum of a pair's two diameter fields for a largest-roll text: its value - 10, at least 0.
// Throws ConversionError when the text is not a number.
double diameterMaximum(const QString &largestRollText);

// The derived maxima of both pairs: ribbon from the largest ribbon spool (for ribbon low and out),
// rewind from the largest rewind roll (for rewind high and full). The ribbon size is read first; a
// caller that must keep the ribbon maxima it already set when the rewind size fails sets each pair
// from diameterMaximum in turn.
struct SpoolMaxima {
    double ribbon = 0;
    double rewind = 0;
};
SpoolMaxima RibbonRewindLimits(const QString &ribbonMaxText, const QString &rewindMaxText);

} // namespace rules
