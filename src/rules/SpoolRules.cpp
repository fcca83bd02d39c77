#include "rules/SpoolRules.h"

#include "rules/DisplayRules.h"
#include "storage/Numbers.h"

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
        if (messDialog(maximumMessage) == LeftButton) {
            larger = formatGeneral(maximum);
            spool.settingsChanged = true;
        }
    }
    const double small = parseDecimal(smaller);
    const double large = parseDecimal(larger);
    if (small > large) {
        passed = false;
        if (messDialog(pairMessage) == LeftButton) {
            smaller = formatGeneral(large - gap);
            spool.settingsChanged = true;
        }
    }
    return passed;
}

// The field, its caption and its unit label, as the display rule named after the field lists them.
const QStringList &controlsOf(const char *field)
{
    for (const DisplayRule &r : mainWindowDisplayRules())
        if (r.key == QLatin1String(field))
            return r.controls;
    static const QStringList none;
    return none;
}

} // namespace

bool RibbonAndRewindCheck(SpoolCheck &spool, const MessDialogFn &messDialog)
{
    bool result = true;
    if (spool.transferFitted && !checkPair(spool.edtRibbonLow, spool.ribbonLowMax, MsgRibbonLowAboveMaximum,
                                           spool.edtRibbonOut, 3.5, MsgRibbonOutAboveLow, spool, messDialog))
        result = false;
    if (spool.rewinderFitted &&
        !checkPair(spool.edtRewindFull, spool.rewindFullMax, MsgRewindFullAboveMaximum, spool.edtRewindHigh,
                   10, MsgRewindHighAboveFull, spool, messDialog))
        result = false;
    return result;
}

QHash<QString, bool> RibbonAndRewindDoubleCheck(const SpoolFieldRules &rules)
{
    const bool ribbon = rules.edtRibbonMax && rules.transferFitted;
    const bool rewind = rules.edtRewindMax && rules.rewinderFitted;
    const struct {
        const char *field;
        bool enabled;
    } fields[] = {
        {"edtRibbonLow", ribbon && rules.edtRibbonLow},
        {"edtRibbonOut", ribbon && rules.edtRibbonOut},
        {"edtRewindHigh", rewind && rules.edtRewindHigh},
        {"edtRewindFull", rewind && rules.edtRewindFull},
    };
    QHash<QString, bool> states;
    for (const auto &f : fields)
        for (const QString &control : controlsOf(f.field))
            states.insert(control, f.enabled);
    return states;
}

SpoolFieldRules spoolFieldRules(const DisplayStates &states, bool transferFitted, bool rewinderFitted)
{
    SpoolFieldRules rules;
    rules.edtRibbonLow = states.mainWindow.value(QStringLiteral("edtRibbonLow"), true);
    rules.edtRibbonOut = states.mainWindow.value(QStringLiteral("edtRibbonOut"), true);
    rules.edtRewindHigh = states.mainWindow.value(QStringLiteral("edtRewindHigh"), true);
    rules.edtRewindFull = states.mainWindow.value(QStringLiteral("edtRewindFull"), true);
    rules.edtRibbonMax = states.advancedWindow.value(QStringLiteral("edtRibbonMax"), true);
    rules.edtRewindMax = states.advancedWindow.value(QStringLiteral("edtRewindMax"), true);
    rules.transferFitted = transferFitted;
    rules.rewinderFitted = rewinderFitted;
    return rules;
}

double diameterMaximum(const QString &largestRollText)
{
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
