/*
 * Runs the windows' send-time checks without asking anything, noting each question as a Finding
 * and applying its correction to a copy of the values. checkSettings runs the entry checks for the
 * chosen strings in a fixed order, each check reading the values corrected so far, and then, when
 * asked, the spool rules, which checkSpool drives by answering every question with the left
 * button. describeFinding and findingObject turn a finding into a line of text or a JSON object.
 */
#include "cli/SettingsCheck.h"

#include "rules/SpoolRules.h"
#include "storage/Messages.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <algorithm>

namespace cli {

namespace {

using S = Setting;

// Replaces only the text of the setting's state and keeps the rest of it as it was.
void setText(ControlValues &values, Setting setting, const QString &text)
{
    ControlState state = values[setting];
    state.text = text;
    values.set(setting, state);
}

// RibbonAndRewindCheck with every question answered Yes; each question becomes a finding for the
// field its Yes corrects.
void checkSpool(CheckResult &result)
{
    ControlValues &values = result.corrected;
    rules::SpoolCheck spool;
    spool.ribbonLow = values.text(S::RibbonLow);
    spool.ribbonOut = values.text(S::RibbonOut);
    spool.rewindHigh = values.text(S::RewindHigh);
    spool.rewindFull = values.text(S::RewindFull);
    spool.ribbonLowMax = rules::fieldLimits(S::RibbonLow, values).maximum;
    spool.rewindFullMax = rules::fieldLimits(S::RewindFull, values).maximum;
    spool.transferFitted = values.checked(S::TransferFitted);
    spool.rewinderFitted = values.checked(S::RewinderFitted);

    // Captured at the moment a question is asked, so found holds the field as it was just before
    // that question.
    struct Asked {
        int message;
        Setting setting;
        QString found;
        double maximum;
    };
    std::vector<Asked> asked;
    rules::RibbonAndRewindCheck(spool, [&](int message) {
        // What the field holds when the question comes, and the bound it went over.
        switch (message) {
        case msg::RibbonLowAboveMaximum:
            asked.push_back({message, S::RibbonLow, spool.ribbonLow, spool.ribbonLowMax});
            break;
        case msg::RibbonOutAboveLow:
            // The bound for the out value is the low value as it stands at that moment, which may
            // already be a corrected one; text that does not parse gives 0.
            asked.push_back({message, S::RibbonOut, spool.ribbonOut, tryParseDecimal(spool.ribbonLow).value_or(0)});
            break;
        case msg::RewindFullAboveMaximum:
            asked.push_back({message, S::RewindFull, spool.rewindFull, spool.rewindFullMax});
            break;
        case msg::RewindHighAboveFull:
            asked.push_back({message, S::RewindHigh, spool.rewindHigh, tryParseDecimal(spool.rewindFull).value_or(0)});
            break;
        }
        // Answering with the left button, the Yes, lets the rule make its correction and go on to
        // its next question.
        return msg::LeftButton;
    });
    // Read only after the whole check has run, so it gives each field's final value; that value
    // becomes every finding's correction and the corrected text.
    const auto after = [&](Setting setting) {
        switch (setting) {
        case S::RibbonLow: return spool.ribbonLow;
        case S::RibbonOut: return spool.ribbonOut;
        case S::RewindFull: return spool.rewindFull;
        default: return spool.rewindHigh;
        }
    };
    for (const Asked &a : asked)
        result.findings.push_back({a.setting, a.message, a.found, 0, a.maximum, false, after(a.setting)});
    // All four fields are written back even when no question came, which leaves an unasked field
    // at its own text.
    for (Setting setting : {S::RibbonLow, S::RibbonOut, S::RewindHigh, S::RewindFull})
        setText(values, setting, after(setting));
}

} // namespace

CheckResult checkSettings(const ControlValues &values, const ProfileFile &profile,
                          const std::vector<rules::SentString> &strings, bool spool)
{
    // corrected starts as a copy of the input values; findings start empty.
    CheckResult result{{}, values};
    // The order is fixed, advanced and head before main, whatever order strings lists them in; a
    // string that is not listed is skipped.
    for (rules::SentString string : {rules::SentString::Advanced, rules::SentString::Head, rules::SentString::Main}) {
        if (std::find(strings.begin(), strings.end(), string) == strings.end())
            continue;
        // Each string's problems are computed from result.corrected, so later strings see the
        // corrections made for earlier ones.
        for (const rules::SendProblem &problem : rules::sendProblems(string, result.corrected, profile)) {
            result.findings.push_back({problem.setting, problem.message, problem.found, problem.limits.minimum,
                                       problem.limits.maximum, true, problem.correction});
            // The corrections are written after this string's whole list was computed, so they
            // change what only the later strings read.
            setText(result.corrected, problem.setting, problem.correction);
        }
    }
    // The spool rules run last, on values the entry checks have already corrected.
    if (spool)
        checkSpool(result);
    return result;
}

} // namespace cli

#include "storage/TextCatalogue.h"

namespace cli {

QString describeFinding(const Finding &finding, bool fixed)
{
    // Without a minimum the text reads "at most 20"; with one it reads "limits 1 to 20".
    const QString limits = finding.hasMinimum ? QStringLiteral("limits %1 to %2")
                                                    .arg(formatGeneral(finding.minimum), formatGeneral(finding.maximum))
                                              : QStringLiteral("at most %1").arg(formatGeneral(finding.maximum));
    // Gives, for example, "KEY=35: TEXT (message 12; limits 0 to 30); --fix sets 30", or "set to
    // 30" once the fix is made.
    return QStringLiteral("%1=%2: %3 (message %4; %5); %6 %7")
        .arg(QLatin1String(settingRow(finding.setting).key), finding.found,
             TextCatalogue().message(finding.message), QString::number(finding.message), limits,
             fixed ? QStringLiteral("set to") : QStringLiteral("--fix sets"), finding.correction);
}

QJsonObject findingObject(const Finding &finding, bool fixed)
{
    QJsonObject object{{QStringLiteral("key"), QLatin1String(settingRow(finding.setting).key)},
                       {QStringLiteral("found"), finding.found},
                       {QStringLiteral("message"), finding.message},
                       {QStringLiteral("text"), TextCatalogue().message(finding.message)},
                       {QStringLiteral("maximum"), finding.maximum},
                       {QStringLiteral("correction"), finding.correction},
                       {QStringLiteral("fixed"), fixed}};
    // The minimum appears only when the finding has one, so spool findings carry the maximum
    // alone.
    if (finding.hasMinimum)
        object.insert(QStringLiteral("minimum"), finding.minimum);
    return object;
}

} // namespace cli
