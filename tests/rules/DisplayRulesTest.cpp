/*
 * Tests that a printer type's profile gives each window's enabled states. readDisplayRules turns a
 * DISPLAY key whose value is a whole-number zero into disabled controls, and any other value or a
 * missing key leaves that rule's default. Each test writes a profile into a temporary program
 * directory, loads it once with ProfileFile and compares the sorted list of disabled controls with
 * an expected list. Further tests check the two rule tables for overlapping keys and controls and
 * for their defaults. They also check that readMaxSpeed falls back to "150" when the type's
 * section or key is missing.
 */
#include "rules/DisplayRules.h"
#include "CaseName.h"
#include "QStringPrinter.h"
#include "TempProgramDir.h"
#include "storage/ProfileFile.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using rules::DisplayStates;

namespace {

using testcases::PrintTo;

// Every control a state set leaves disabled, as "main:name" or "advanced:name", sorted.
QStringList disabledControls(const DisplayStates &states)
{
    // Only entries whose value is false are kept. Each is prefixed by its window, so a name found
    // in both windows, such as lblmm1, stays distinct. Sorting makes the result independent of the
    // order in which each map iterates.
    QStringList out;
    for (auto it = states.mainWindow.cbegin(); it != states.mainWindow.cend(); ++it)
        if (!it.value())
            out << QStringLiteral("main:") + it.key();
    for (auto it = states.advancedWindow.cbegin(); it != states.advancedWindow.cend(); ++it)
        if (!it.value())
            out << QStringLiteral("advanced:") + it.key();
    out.sort();
    return out;
}

// Builds the expected list the same way, so EXPECT_EQ compares two sorted lists of the same form.
QStringList sorted(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    out.sort();
    return out;
}

// Overwrites Type.VLT on every call, so one directory can serve a loop of cases. The ProfileFile
// is built only after the write, so it holds the new contents.
DisplayStates statesFor(const TempProgramDir &dir, const char *profile)
{
    dir.write("Type.VLT", profile);
    return rules::readDisplayRules(ProfileFile(dir.path("Type.VLT")));
}

// disabled lists the expected controls as "main:name" or "advanced:name", in any order.
struct ProfileCase {
    const char *name;
    const char *profile;
    std::initializer_list<const char *> disabled;
};

// cbxSoftDIP is the one rule whose default disables, so every profile that does not set it to a
// nonzero whole number lists main:cbxSoftDIP. Only whole numbers count: "0.0", "yes" and an empty
// value act as missing, while "-0" counts as zero, and so does a quoted zero with blanks around
// it. Section and key names match in any letter case, so edtLPSThreshold governs the same controls
// as edtLPSthreshold. gpbRibbon=0 disables only the group box, not its fields.
const ProfileCase kProfiles[] = {
    {"no display section", "[Printer]\nName=T\n", {"main:cbxSoftDIP"}},
    {"empty display section", "[DISPLAY]\n", {"main:cbxSoftDIP"}},
    {"ribbon group off leaves its fields on",
     "[DISPLAY]\ngpbRibbon=0\n",
     {"main:cbxSoftDIP", "main:gpbRibbon"}},
    {"ribbon low off is the main window's lblmm1 only",
     "[DISPLAY]\nedtRibbonLow=0\n",
     {"main:cbxSoftDIP", "main:edtRibbonLow", "main:lblRibbonLow", "main:lblmm1"}},
    {"two enables", "[DISPLAY]\nedtPrintSpeed=2\nbtnCalibrate=-7\n", {"main:cbxSoftDIP"}},
    {"a word counts as missing", "[DISPLAY]\nedtPrintSpeed=yes\ncbxSoftDIP=yes\n", {"main:cbxSoftDIP"}},
    {"a decimal counts as missing", "[DISPLAY]\nedtPrintSpeed=0.0\ncbxSoftDIP=1.0\n", {"main:cbxSoftDIP"}},
    {"an empty value counts as missing", "[DISPLAY]\nedtPrintSpeed=\ncbxSoftDIP=\n", {"main:cbxSoftDIP"}},
    {"soft DIP switches on", "[DISPLAY]\ncbxSoftDIP=1\n", {}},
    {"minus zero is zero",
     "[DISPLAY]\ncbxSoftDIP=+1\nedtHeatSetting=-0\n",
     {"main:edtHeatSetting", "main:lblHeatSetting", "main:lblPercent"}},
    {"blanks around zero", "[DISPLAY]\ncbxSoftDIP=1\ngpbCache=\" 0 \"\n", {"advanced:gpbCache"}},
    {"letter case of section and keys",
     "[display]\nCBXSOFTDIP=1\nedtLPSthreshold=0\ncbxNoPrintOverRun=0\n",
     {"main:edtLPSthreshold", "main:lblLPSthreshold", "main:lblPercent3", "advanced:cbxNoPrintOverRun"}},
    {"the profile's own spelling",
     "[DISPLAY]\ncbxSoftDIP=1\nedtLPSThreshold=0\ncbxNoPrintOverrun=0\n",
     {"main:edtLPSthreshold", "main:lblLPSthreshold", "main:lblPercent3", "advanced:cbxNoPrintOverRun"}},
};

class DisplayProfiles : public ::testing::TestWithParam<ProfileCase> {};

// Each case gets its own temporary directory, so no profile is left over from another case.
TEST_P(DisplayProfiles, DisableExactlyTheControlsOfZeroRules)
{
    TempProgramDir dir;
    const ProfileCase &c = GetParam();
    EXPECT_EQ(disabledControls(statesFor(dir, c.profile)), sorted(c.disabled));
}

INSTANTIATE_TEST_SUITE_P(Rules, DisplayProfiles, ::testing::ValuesIn(kProfiles), ByCaseName());

// The controls a rule governs, for the rules whose labels do not follow from the field's name.
struct MappingCase {
    const char *key;
    std::initializer_list<const char *> disabled;
};

// Each key disables its field, its caption label and, where it has one, its unit label. Unit
// labels are numbered per window, so main:lblmm2 and advanced:lblmm2 are different controls.
const MappingCase kMappings[] = {
    {"edtRibbonOut", {"main:edtRibbonOut", "main:lblRibbonOut", "main:lblmm2"}},
    {"edtRewindHigh", {"main:edtRewindHigh", "main:lblRewindHigh", "main:lblmm4"}},
    {"edtRewindFull", {"main:edtRewindFull", "main:lblRewindFull", "main:lblmm5"}},
    {"edtPrintSpeed", {"main:edtPrintSpeed", "main:lblPrintSpeed", "main:lblmms2"}},
    {"gpbSettingsFile", {"main:gpbSettingsFile"}},
    {"btnPrintTest", {"main:btnPrintTest"}},
    {"gpbPrintHeadType", {"advanced:gpbPrintHeadType"}},
    {"edtResistance", {"advanced:edtResistance", "advanced:lblResistance"}},
    {"edtSensorOffset", {"advanced:edtSensorOffset", "advanced:lblSensorOffset", "advanced:lblmm1"}},
    {"edtMeasurement", {"advanced:edtMeasurement", "advanced:lblMeasurement", "advanced:lblmms3"}},
    {"edtMotorCurrent", {"advanced:edtMotorCurrent", "advanced:lblMotorCurrent", "advanced:lblPercent2"}},
    {"edtAutoAdvanceDistance",
     {"advanced:edtAutoAdvanceDistance", "advanced:lblAutoAdvanceDistance", "advanced:lblmm2"}},
    {"edtRibbonMax", {"advanced:edtRibbonMax", "advanced:lblRibbonMax", "advanced:lblmm3"}},
    {"edtRewindMax", {"advanced:edtRewindMax", "advanced:lblRewindMax", "advanced:lblmm6"}},
    {"edtExtraCache", {"advanced:edtExtraCache", "advanced:lblExtraCache", "advanced:lblK1"}},
    {"edtDefaultCache", {"advanced:edtDefaultCache", "advanced:lblDefaultCache", "advanced:lblK2"}},
    {"edtTearbarOffset", {"advanced:edtTearbarOffset", "advanced:lblTearbarOffset", "advanced:lblmm10"}},
    {"edtHeadAlignment", {"advanced:edtHeadAlignment", "advanced:lblHeadAlignment", "advanced:lblmm13"}},
};

// Every profile also sets cbxSoftDIP=1, so the soft DIP default drops out and the expected list is
// exactly the key's controls. SCOPED_TRACE names the key that failed.
TEST(DisplayRules, EachKeyGovernsItsFieldWithCaptionAndUnit)
{
    TempProgramDir dir;
    for (const MappingCase &c : kMappings) {
        SCOPED_TRACE(c.key);
        const QByteArray profile = QByteArray("[DISPLAY]\ncbxSoftDIP=1\n") + c.key + "=0\n";
        EXPECT_EQ(disabledControls(statesFor(dir, profile.constData())), sorted(c.disabled));
    }
}

// A profile path that does not exist gives the same states as an empty profile. value(name, false)
// returns false for a control absent from the map, so each EXPECT_TRUE also proves that the
// control is present and enabled.
TEST(DisplayRules, MissingProfileGivesEveryDefault)
{
    TempProgramDir dir;
    const DisplayStates states = rules::readDisplayRules(ProfileFile(dir.path("None")));
    EXPECT_EQ(disabledControls(states), sorted({"main:cbxSoftDIP"}));
    for (const char *control :
         {"gpbSettingsFile", "edtRibbonLow", "lblmm1", "btnPrintTest", "cbxCutterFitted"})
        EXPECT_TRUE(states.mainWindow.value(QString::fromLatin1(control), false)) << control;
    for (const char *control : {"gpbCompatibility", "cboPrintHeadType", "lblmm1", "lblmm13", "edtRewindMax"})
        EXPECT_TRUE(states.advancedWindow.value(QString::fromLatin1(control), false)) << control;
    // Controls no rule governs are not the rules' business.
    EXPECT_FALSE(states.mainWindow.contains(QStringLiteral("btnApply")));
    EXPECT_FALSE(states.advancedWindow.contains(QStringLiteral("btnApplyHead")));
    EXPECT_FALSE(states.advancedWindow.contains(QStringLiteral("edtMaxSpeed")));
}

// Every rule must govern at least one control. A key, compared in lower case as the reader matches
// keys, may belong to only one rule across both windows. A control may belong to only one rule
// within its window; the set is rebuilt for each table, so the same name may appear in both
// windows.
TEST(DisplayRules, NoControlBelongsToTwoRulesAndNoKeyServesTwoWindows)
{
    QSet<QString> keys;
    for (const auto *table : {&rules::mainWindowDisplayRules(), &rules::advancedWindowDisplayRules()}) {
        QSet<QString> controls;
        for (const rules::DisplayRule &r : *table) {
            EXPECT_FALSE(r.controls.isEmpty()) << r.key.toStdString();
            EXPECT_FALSE(keys.contains(r.key.toLower())) << r.key.toStdString();
            keys.insert(r.key.toLower());
            for (const QString &control : r.controls) {
                EXPECT_FALSE(controls.contains(control)) << control.toStdString();
                controls.insert(control);
            }
            // cbxSoftDIP's default of 0 is why a profile without that key lists main:cbxSoftDIP as
            // disabled.
            EXPECT_EQ(r.defaultValue, r.key == QLatin1String("cbxSoftDIP") ? 0 : 1) << r.key.toStdString();
        }
    }
}

TEST(DisplayRules, ReadTheProfileAlreadyLoaded)
{
    // The caller opens the profile once per operation; the rules never go back to the disk.
    TempProgramDir dir;
    dir.write("Type.VLT", "[DISPLAY]\ngpbCache=0\n[Type]\nMax Speed=200\n");
    const ProfileFile profile(dir.path("Type.VLT"));
    // Removing the file after loading proves that both readers use the contents ProfileFile read
    // at construction.
    ASSERT_TRUE(QFile::remove(dir.path("Type.VLT")));
    EXPECT_FALSE(rules::readDisplayRules(profile).advancedWindow.value(QStringLiteral("gpbCache"), true));
    // The printer type names the section that holds Max Speed.
    EXPECT_EQ(rules::readMaxSpeed(profile, QStringLiteral("Type")), "200");
}

struct MaxSpeedCase {
    const char *name;
    const char *profile;
    const char *printerType;
    const char *expected;
};

// readMaxSpeed returns the Max Speed text as written, unparsed and untrimmed ("0180,5", "fast").
// It gives "150" only when the section or key is absent; a present empty value stays empty.
const MaxSpeedCase kMaxSpeeds[] = {
    {"from the type's section", "[Alpha]\nMax Speed=200\n[Beta]\nMax Speed=250\n", "Beta", "250"},
    {"section and key in any case", "[ALPHA]\nmax speed=175\n", "alpha", "175"},
    {"missing key", "[Alpha]\nBaud=9600\n", "Alpha", "150"},
    {"missing section", "[Beta]\nMax Speed=250\n", "Alpha", "150"},
    {"present but empty", "[Alpha]\nMax Speed=\n", "Alpha", ""},
    {"text kept as written", "[Alpha]\nMax Speed=0180,5\n", "Alpha", "0180,5"},
    {"a word kept as written", "[Alpha]\nMax Speed=fast\n", "Alpha", "fast"},
};

TEST(DisplayRules, MaxSpeedIsTheProfileTextOr150)
{
    TempProgramDir dir;
    for (const MaxSpeedCase &c : kMaxSpeeds) {
        SCOPED_TRACE(c.name);
        dir.write("Type.VLT", c.profile);
        EXPECT_EQ(rules::readMaxSpeed(ProfileFile(dir.path("Type.VLT")), QString::fromLatin1(c.printerType)),
                  QString::fromLatin1(c.expected));
    }
    // A profile that does not exist also gives "150".
    EXPECT_EQ(rules::readMaxSpeed(ProfileFile(dir.path("Missing.VLT")), QStringLiteral("Alpha")), "150");
}

} // namespace
