/*
 * Applies the ribbon and rewinder diameter rules. RibbonAndRewindCheck checks the pair of
 * diameters of each fitted unit, asking a question where a rule fails and writing a correction on
 * OK. RibbonAndRewindDoubleCheck turns display rules and fitted units into enabled states for the
 * four diameter fields. spoolFieldRules gathers its inputs from DisplayStates, so both can be used
 * without windows. diameterMaximum derives a diameter limit from a largest-roll size.
 */
#include "rules/SpoolRules.h"

#include "rules/DisplayRules.h"
#include "storage/Numbers.h"
#include "storage/SettingsModel.h"

#include <algorithm>

namespace rules {

namespace {

// One spool's pair of diameters: the larger one against its maximum, then the smaller one against
// the larger one as it stands after the first answer. Yes writes the correction; false when
// anything was asked.
bool checkPair(QString &larger, double maximum, int maximumMessage, QString &smaller, double gap,
               int pairMessage, SpoolCheck &spool, const MessDialogFn &messDialog)
{
    bool passed = true;
    if (parseDecimal(larger) > maximum) {
        passed = false;
        if (messDialog(maximumMessage) == msg::LeftButton) {
            larger = formatGeneral(maximum);
            spool.settingsChanged = true;
        }
    }
    // larger is read again after the first answer, so the pair is compared with the corrected
    // value. Ribbon example: maximum 70, larger "80" answered OK becomes "70"; a smaller "75" then
    // asks, and OK gives 70 - 3.5 = 66.5.
    const double small = parseDecimal(smaller);
    const double large = parseDecimal(larger);
    // Equal diameters pass; only a smaller value strictly above the larger asks.
    if (small > large) {
        passed = false;
        if (messDialog(pairMessage) == msg::LeftButton) {
            smaller = formatGeneral(large - gap);
            spool.settingsChanged = true;
        }
    }
    return passed;
}

// The field, its caption and its unit label, as its display rule governs them.
void setFieldStates(QHash<QString, bool> &states, Setting field, bool enabled)
{
    const SettingRow &row = settingRow(field);
    for (const char *control : {row.control, row.captionLabel, row.unitLabel})
        if (control)
            states.insert(QLatin1String(control), enabled);
}

bool ruled(const QHash<QString, bool> &states, Setting field)
{
    // A field that no rule governs counts as enabled.
    return states.value(controlName(field), true);
}

} // namespace

bool RibbonAndRewindCheck(SpoolCheck &spool, const MessDialogFn &messDialog)
{
    bool result = true;
    // Each fitted unit is checked separately. The result is false when either unit asked anything,
    // even if every answer was OK; the ribbon's gap is 3.5 and the rewinder's 10.
    if (spool.transferFitted && !checkPair(spool.ribbonLow, spool.ribbonLowMax, msg::RibbonLowAboveMaximum,
                                           spool.ribbonOut, 3.5, msg::RibbonOutAboveLow, spool, messDialog))
        result = false;
    if (spool.rewinderFitted && !checkPair(spool.rewindFull, spool.rewindFullMax, msg::RewindFullAboveMaximum,
                                           spool.rewindHigh, 10, msg::RewindHighAboveFull, spool, messDialog))
        result = false;
    return result;
}

QHash<QString, bool> RibbonAndRewindDoubleCheck(const SpoolFieldRules &rules)
{
    // A ribbon diameter field is enabled only when the ribbon maximum's rule enables it, the
    // transfer unit is fitted and the field's own rule enables it; the rewinder's fields follow
    // the same pattern.
    const bool ribbon = rules.ribbonMax && rules.transferFitted;
    const bool rewind = rules.rewindMax && rules.rewinderFitted;
    QHash<QString, bool> states;
    setFieldStates(states, Setting::RibbonLow, ribbon && rules.ribbonLow);
    setFieldStates(states, Setting::RibbonOut, ribbon && rules.ribbonOut);
    setFieldStates(states, Setting::RewindHigh, rewind && rules.rewindHigh);
    setFieldStates(states, Setting::RewindFull, rewind && rules.rewindFull);
    return states;
}

SpoolFieldRules spoolFieldRules(const DisplayStates &states, bool transferFitted, bool rewinderFitted)
{
    SpoolFieldRules rules;
    // The four diameter fields are ruled in the main window, the two largest-roll sizes in the
    // advanced window.
    rules.ribbonLow = ruled(states.mainWindow, Setting::RibbonLow);
    rules.ribbonOut = ruled(states.mainWindow, Setting::RibbonOut);
    rules.rewindHigh = ruled(states.mainWindow, Setting::RewindHigh);
    rules.rewindFull = ruled(states.mainWindow, Setting::RewindFull);
    rules.ribbonMax = ruled(states.advancedWindow, Setting::RibbonMax);
    rules.rewindMax = ruled(states.advancedWindow, Setting::RewindMax);
    rules.transferFitted = transferFitted;
    rules.rewinderFitted = rewinderFitted;
    return rules;
}

double diameterMaximum(const QString &largestRollText)
{
    // "80" gives 70; "6" gives -4, clamped to 0.
    return std::max(parseDecimal(largestRollText) - 10, 0.0);
}

SpoolMaxima RibbonRewindLimits(const QString &ribbonMaxText, const QString &rewindMaxText)
{
    SpoolMaxima maxima;
    maxima.ribbon = diameterMaximum(ribbonMaxText);
    maxima.rewind = diameterMaximum(rewindMaxText);
    return maxima;
}

} // namespace rules
