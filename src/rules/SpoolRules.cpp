#include "rules/SpoolRules.h"

#include "rules/DisplayRules.h"
#include "storage/Numbers.h"

#include <algorithm>

namespace rules {

namespace {

// Asks about one field that is above its bound; on Yes writes the corrected value.
void offerCorrection(int messageNumber, QString &field, double corrected, SpoolCheck &spool,
                     const MessDialogFn &messDialog)
{
    if (messDialog(messageNumber) == LeftButton) {
        field = formatGeneral(corrected);
        spool.settingsChanged = true;
    }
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
    if (spool.transferFitted) {
        if (parseDecimal(spool.edtRibbonLow) > spool.ribbonLowMax) {
            result = false;
            offerCorrection(MsgRibbonLowAboveMaximum, spool.edtRibbonLow, spool.ribbonLowMax, spool,
                            messDialog);
        }
        const double out = parseDecimal(spool.edtRibbonOut);
        const double low = parseDecimal(spool.edtRibbonLow);
        if (out > low) {
            result = false;
            offerCorrection(MsgRibbonOutAboveLow, spool.edtRibbonOut, low - 3.5, spool, messDialog);
        }
    }
    if (spool.rewinderFitted) {
        if (parseDecimal(spool.edtRewindFull) > spool.rewindFullMax) {
            result = false;
            offerCorrection(MsgRewindFullAboveMaximum, spool.edtRewindFull, spool.rewindFullMax, spool,
                            messDialog);
        }
        const double high = parseDecimal(spool.edtRewindHigh);
        const double full = parseDecimal(spool.edtRewindFull);
        if (high > full) {
            result = false;
            offerCorrection(MsgRewindHighAboveFull, spool.edtRewindHigh, full - 10, spool, messDialog);
        }
    }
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
