/*
 * Turns each settings window's display rules into enabled states for its controls. The rule list
 * of a window is built once, on first use: the settings model's rows for that window come first,
 * then a fixed set of group boxes and buttons. applyRules reads each rule's key from the profile's
 * "DISPLAY" section and records one state per governed control. readDisplayRules does this for
 * both windows, while readMaxSpeed reads a separate value from the printer type's own section.
 */
#include "rules/DisplayRules.h"

#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"

namespace rules {

namespace {

const QString DisplaySection = QStringLiteral("DISPLAY");

QHash<QString, bool> applyRules(const ProfileFile &profile, const std::vector<DisplayRule> &rules)
{
    QHash<QString, bool> states;
    for (const DisplayRule &r : rules) {
        // A missing key reads as an empty text, which tryParseInt rejects, so the rule's default
        // applies. With default 1, a missing key enables every control of the rule and "0"
        // disables them all; any other whole number, including a negative one, enables them.
        const int value =
            tryParseInt(profile.readString(DisplaySection, r.key, QString())).value_or(r.defaultValue);
        // insert overwrites, so a control named by two rules would keep the later rule's state;
        // the header states that no control is in two rules of one window.
        for (const QString &control : r.controls)
            states.insert(control, value != 0);
    }
    return states;
}

// The rule of a settings control: its own, with its caption and unit labels.
DisplayRule settingRule(const SettingRow &row)
{
    DisplayRule r;
    // The row's own control is always governed; its caption and unit labels are added only where
    // the row names them (non-null).
    r.key = QLatin1String(row.displayRule);
    r.controls << QLatin1String(row.control);
    for (const char *label : {row.captionLabel, row.unitLabel})
        if (label)
            r.controls << QLatin1String(label);
    r.defaultValue = row.displayDefault;
    return r;
}

// The settings controls' rules from the model, then the rules of the window's group boxes and
// buttons, each named after the one control it governs.
std::vector<DisplayRule> windowRules(SettingWindow window, std::initializer_list<const char *> others)
{
    std::vector<DisplayRule> rules;
    // Only rows of this window that carry a display rule contribute, in the model's order, and
    // always ahead of the extra controls.
    for (const SettingRow &row : settingRows())
        if (row.window == window && row.displayRule)
            rules.push_back(settingRule(row));
    for (const char *control : others)
        rules.push_back({QLatin1String(control), {QLatin1String(control)}, 1});
    return rules;
}

} // namespace

const std::vector<DisplayRule> &mainWindowDisplayRules()
{
    // A function-local static, so the list is built on the first call only and every later call
    // returns the same vector.
    static const std::vector<DisplayRule> rules = windowRules(
        SettingWindow::Main, {"gpbSettingsFile", "gpbRibbon", "gpbLabelSensor", "gpbMainPrintDefaults",
                              "gpbLabelMeasurement", "btnCalibrate", "gpbPrintOptions", "btnPrintTest"});
    return rules;
}

const std::vector<DisplayRule> &advancedWindowDisplayRules()
{
    static const std::vector<DisplayRule> rules = windowRules(
        SettingWindow::Advanced, {"gpbPrintHeadType", "gpbAdvancedPrintDefaults", "gpbPrinterOptionsFitted",
                                  "gpbSpoolSize", "gpbCache", "gpbPrinterOffsets", "gpbCompatibility"});
    return rules;
}

DisplayStates readDisplayRules(const ProfileFile &profile)
{
    return {applyRules(profile, mainWindowDisplayRules()), applyRules(profile, advancedWindowDisplayRules())};
}

QString readMaxSpeed(const ProfileFile &profile, const QString &printerType)
{
    // The value, including the default "150", is returned as text and never parsed here.
    return profile.readString(printerType, QStringLiteral("Max Speed"), QStringLiteral("150"));
}

} // namespace rules
