#include "rules/DisplayRules.h"

#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

namespace rules {

namespace {

const QString DisplaySection = QStringLiteral("DISPLAY");

DisplayRule rule(const char *key, std::initializer_list<const char *> controls, int defaultValue = 1)
{
    DisplayRule r;
    r.key = QString::fromLatin1(key);
    for (const char *c : controls)
        r.controls << QString::fromLatin1(c);
    r.defaultValue = defaultValue;
    return r;
}

QHash<QString, bool> applyRules(const ProfileFile &profile, const std::vector<DisplayRule> &rules)
{
    QHash<QString, bool> states;
    for (const DisplayRule &r : rules) {
        const int value =
            tryParseInt(profile.readString(DisplaySection, r.key, QString())).value_or(r.defaultValue);
        for (const QString &control : r.controls)
            states.insert(control, value != 0);
    }
    return states;
}

} // namespace

const std::vector<DisplayRule> &mainWindowDisplayRules()
{
    static const std::vector<DisplayRule> rules = {
        rule("gpbSettingsFile", {"gpbSettingsFile"}),
        rule("gpbRibbon", {"gpbRibbon"}),
        rule("edtRibbonLow", {"edtRibbonLow", "lblRibbonLow", "lblmm1"}),
        rule("edtRibbonOut", {"edtRibbonOut", "lblRibbonOut", "lblmm2"}),
        rule("edtRewindHigh", {"edtRewindHigh", "lblRewindHigh", "lblmm4"}),
        rule("edtRewindFull", {"edtRewindFull", "lblRewindFull", "lblmm5"}),
        rule("gpbLabelSensor", {"gpbLabelSensor"}),
        rule("rbnGapSensor", {"rbnGapSensor"}),
        rule("rbnUseDipSwitch", {"rbnUseDipSwitch"}),
        rule("rbnMarkSensor", {"rbnMarkSensor"}),
        rule("rbnAutoDetect", {"rbnAutoDetect"}),
        rule("cbxAlignLeadingEdge", {"cbxAlignLeadingEdge"}),
        rule("gpbMainPrintDefaults", {"gpbMainPrintDefaults"}),
        rule("edtHeatSetting", {"edtHeatSetting", "lblHeatSetting", "lblPercent"}),
        rule("edtPrintSpeed", {"edtPrintSpeed", "lblPrintSpeed", "lblmms2"}),
        rule("gpbLabelMeasurement", {"gpbLabelMeasurement"}),
        rule("rbnMeasureEveryError", {"rbnMeasureEveryError"}),
        rule("rbnMeasurePowerOn", {"rbnMeasurePowerOn"}),
        rule("rbnRealignEveryError", {"rbnRealignEveryError"}),
        rule("rbnMeasureErrorOnly", {"rbnMeasureErrorOnly"}),
        rule("rbnDontRealign", {"rbnDontRealign"}),
        rule("btnCalibrate", {"btnCalibrate"}),
        rule("cbxSoftDIP", {"cbxSoftDIP"}, 0),
        rule("cbxThermalTransfer", {"cbxThermalTransfer"}),
        rule("cbxLabelMode", {"cbxLabelMode"}),
        rule("cbxLabelPresentSensor", {"cbxLabelPresentSensor"}),
        rule("gpbPrintOptions", {"gpbPrintOptions"}),
        rule("cbxCutterFitted", {"cbxCutterFitted"}),
        rule("edtLPSThreshold", {"edtLPSthreshold", "lblLPSthreshold", "lblPercent3"}),
        rule("btnPrintTest", {"btnPrintTest"}),
    };
    return rules;
}

const std::vector<DisplayRule> &advancedWindowDisplayRules()
{
    static const std::vector<DisplayRule> rules = {
        rule("gpbPrintHeadType", {"gpbPrintHeadType"}),
        rule("cboPrintHeadType", {"cboPrintHeadType"}),
        rule("edtResistance", {"edtResistance", "lblResistance"}),
        rule("gpbAdvancedPrintDefaults", {"gpbAdvancedPrintDefaults"}),
        rule("edtSensorOffset", {"edtSensorOffset", "lblSensorOffset", "lblmm1"}),
        rule("edtMeasurement", {"edtMeasurement", "lblMeasurement", "lblmms3"}),
        rule("edtMotorCurrent", {"edtMotorCurrent", "lblMotorCurrent", "lblPercent2"}),
        rule("edtAutoAdvanceDistance", {"edtAutoAdvanceDistance", "lblAutoAdvanceDistance", "lblmm2"}),
        rule("gpbPrinterOptionsFitted", {"gpbPrinterOptionsFitted"}),
        rule("cbxTransferFitted", {"cbxTransferFitted"}),
        rule("cbxRewinderFitted", {"cbxRewinderFitted"}),
        rule("gpbSpoolSize", {"gpbSpoolSize"}),
        rule("edtRibbonMax", {"edtRibbonMax", "lblRibbonMax", "lblmm3"}),
        rule("edtRewindMax", {"edtRewindMax", "lblRewindMax", "lblmm6"}),
        rule("gpbCache", {"gpbCache"}),
        rule("edtExtraCache", {"edtExtraCache", "lblExtraCache", "lblK1"}),
        rule("edtDefaultCache", {"edtDefaultCache", "lblDefaultCache", "lblK2"}),
        rule("gpbPrinterOffsets", {"gpbPrinterOffsets"}),
        rule("edtTearbarOffset", {"edtTearbarOffset", "lblTearbarOffset", "lblmm10"}),
        rule("edtStandardAdvance", {"edtStandardAdvance", "lblStandardAdvance", "lblmm11"}),
        rule("edtCutterOffset", {"edtCutterOffset", "lblCutterOffset", "lblmm12"}),
        rule("edtHeadAlignment", {"edtHeadAlignment", "lblHeadAlignment", "lblmm13"}),
        rule("cbxNoPrintOverrun", {"cbxNoPrintOverRun"}),
        rule("gpbCompatibility", {"gpbCompatibility"}),
    };
    return rules;
}

DisplayStates readDisplayRules(const ProfileFile &profile)
{
    return {applyRules(profile, mainWindowDisplayRules()), applyRules(profile, advancedWindowDisplayRules())};
}

QString readMaxSpeed(const ProfileFile &profile, const QString &printerType)
{
    return profile.readString(printerType, QStringLiteral("Max Speed"), QStringLiteral("150"));
}

} // namespace rules
