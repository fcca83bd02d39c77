/*
 * Checks the values a command string will carry before it is sent. For each field, the field's own
 * exit check runs on its current text with every question answered OK, and the first question
 * asked is recorded. sentFields chooses the fields in the model's order and fieldLimits supplies
 * their limits, deriving the spool diameters' maxima from the largest roll. checkSentField or
 * checkSentResistance then runs the check, and sendProblems gathers the problems. The checks work
 * only on local copies, so the ControlValues passed in are not altered.
 */
#include "rules/SendChecks.h"

#include "rules/EntryChecks.h"
#include "rules/SpoolRules.h"
#include "storage/Numbers.h"

namespace rules {

namespace {

using S = Setting;

// Runs a check with every question answered OK, noting the first question asked.
template <typename Check> std::optional<int> firstQuestion(Check check)
{
    // Only the first number is kept. Later questions are still answered OK, so the check runs to
    // its end and its final text becomes the correction.
    std::optional<int> first;
    check([&first](int number) {
        if (!first)
            first = number;
        return msg::LeftButton;
    });
    return first;
}

bool isNumberField(const SettingRow &row)
{
    return row.kind == ControlKind::IntegerSpin || row.kind == ControlKind::DecimalSpin;
}

} // namespace

std::vector<Setting> sentFields(SentString string, const ControlValues &values)
{
    // The head string's only number field is the resistance, which has its own check.
    if (string == SentString::Head)
        return {S::Resistance};
    const SettingWindow window = string == SentString::Main ? SettingWindow::Main : SettingWindow::Advanced;
    std::vector<Setting> fields;
    for (const SettingRow &row : storedSettings()) {
        // The resistance is left out of the main and general strings because it is checked only
        // against the head's window, in the head string.
        if (row.window != window || !isNumberField(row) || row.id == S::Resistance)
            continue;
        // As the general string reads them: a size whose unit is not fitted goes out as 0.
        if (row.id == S::RibbonMax && !(values.enabled(S::RibbonMax) && values.checked(S::TransferFitted)))
            continue;
        if (row.id == S::RewindMax && !(values.enabled(S::RewindMax) && values.checked(S::RewinderFitted)))
            continue;
        fields.push_back(row.id);
    }
    return fields;
}

FieldLimits fieldLimits(Setting setting, const ControlValues &values)
{
    const SettingRow &row = settingRow(setting);
    FieldLimits limits{row.minimum, row.maximum};
    std::optional<Setting> largestRoll;
    if (setting == S::RibbonLow || setting == S::RibbonOut)
        largestRoll = S::RibbonMax;
    else if (setting == S::RewindHigh || setting == S::RewindFull)
        largestRoll = S::RewindMax;
    // With a largest roll of "80" the maximum becomes 70; with "abc" the model's maximum stays.
    if (largestRoll && tryParseDecimal(values.text(*largestRoll)))
        limits.maximum = diameterMaximum(values.text(*largestRoll));
    return limits;
}

std::optional<SendProblem> checkSentField(Setting setting, const QString &text, const FieldLimits &limits)
{
    // Entered and current text are the same, and with OK always answered no Cancel path runs. For
    // limits 0 to 100 and text "abc", message 10 is asked and, the entered text failing too, the
    // correction is the middle, "50".
    FieldExit exit{text, text};
    const std::optional<int> asked = firstQuestion([&](const MessDialogFn &answer) {
        if (settingRow(setting).kind == ControlKind::IntegerSpin)
            ExitSpinEdit(exit, static_cast<std::int32_t>(limits.minimum), static_cast<std::int32_t>(limits.maximum),
                         answer);
        else
            ExitSpinFEdit(exit, limits.minimum, limits.maximum, answer);
    });
    // No question means a value within limits, whatever its written form.
    if (!asked)
        return std::nullopt;
    return SendProblem{setting, *asked, text, limits, exit.text};
}

std::optional<SendProblem> checkSentResistance(const QString &text, const NominalResistance &nominal)
{
    QString corrected;
    const std::optional<int> asked = firstQuestion(
        [&](const MessDialogFn &answer) { corrected = edtResistanceExit(text, nominal, answer); });
    if (!asked)
        return std::nullopt;
    const ResistanceWindow window = resistanceWindow(nominal.ohms);
    // The 64-bit window bounds are reported as doubles to fit FieldLimits.
    return SendProblem{S::Resistance, *asked, text, {double(window.lower), double(window.upper)}, corrected};
}

std::vector<SendProblem> sendProblems(SentString string, const ControlValues &values, const ProfileFile &profile)
{
    std::vector<SendProblem> problems;
    for (Setting setting : sentFields(string, values)) {
        std::optional<SendProblem> problem;
        if (setting == S::Resistance)
            problem = checkSentResistance(values.text(setting),
                                          edtResistanceEnter(profile, values.index(S::PrintHeadType) + 1));
        else
            problem = checkSentField(setting, values.text(setting), fieldLimits(setting, values));
        if (problem)
            problems.push_back(*problem);
    }
    return problems;
}

} // namespace rules
