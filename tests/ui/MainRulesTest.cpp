#include "CaseName.h"
#include "Controls.h"
#include "LocaleGuard.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "StartedProgram.h"
#include "UserInput.h"
#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// Answers to messages: the left button (OK, Yes) or the right one (Cancel, No).
enum class Button { Left, Right };

void script(ModalScript &s, const std::vector<Button> &answers)
{
    for (Button b : answers)
        s.then(b == Button::Left ? ModalScript::pressLeft() : ModalScript::pressRight());
}

// The program started with both units fitted and the largest rolls 100 and 220, so the diameter
// maxima are 90 and 210, and the given keys before those (the first of two equal keys counts).
struct SpoolProgram : StartedProgram {
    explicit SpoolProgram(const QByteArray &settings)
        : StartedProgram(
              "[Alpha]\n" + settings +
              "Ribbon max=100\nRewind max=220\nThermal transfer fitted=1\nInternal rewinder fitted=1\n")
    {
    }

    // Opens a settings file for this type that holds the largest rolls and leaves the ticks as they are;
    // an error box that the Open ends in is accepted.
    void openWithLargestRolls(const char *ribbonMax, const char *rewindMax, ModalScript &script,
                              bool errorBox)
    {
        const QString path = program.dir.path("s.CFG");
        program.dir.write("s.CFG", QByteArray("[Current]\nPrinter Type=Alpha\n[Alpha]\nRibbon max=") +
                                       ribbonMax + "\nRewind max=" + rewindMax +
                                       "\nThermal transfer fitted=1\nInternal rewinder fitted=1\n");
        script.then(ModalScript::chooseFile(path));
        if (errorBox)
            script.then(ModalScript::accept());
        EXPECT_TRUE(activate(m));
        QTest::mouseClick(m->btnOpen, Qt::LeftButton);
    }
};

// ---------------------------------------------------------------------------------------------
// Spool rules

TEST(SpoolRules, TheFirstShowingDerivesTheMaximaFromTheLargestRolls)
{
    SpoolProgram p("Ribbon max=60\nRewind max=45\n");
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->MaxValue(), 50);
    EXPECT_EQ(edt(p.m, "edtRibbonOut")->MaxValue(), 50);
    EXPECT_EQ(edt(p.m, "edtRewindHigh")->MaxValue(), 35);
    EXPECT_EQ(edt(p.m, "edtRewindFull")->MaxValue(), 35);
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->MinValue(), 18.5) << "the minima never change";
    EXPECT_FALSE(p.m->SettingsChanged());
    EXPECT_FALSE(p.a->AdvancedChanged);
}

struct LeaveGroupCase {
    const char *name;
    const char *settings;
    bool throughRibbonFields; // else through the rewind fields; those of the pair in order
    std::vector<Button> answers;
    QStringList shown;
    const char *ribbonLow, *ribbonOut, *rewindHigh, *rewindFull;
};

const LeaveGroupCase kLeaveGroup[] = {
    {"ribbon low above its maximum, yes",
     "Ribbon low=95\nRibbon out=40\n",
     false,
     {Button::Left},
     {"message 112"},
     "90",
     "40",
     "170",
     "180"},
    {"ribbon low above its maximum, no",
     "Ribbon low=95\nRibbon out=40\n",
     false,
     {Button::Right},
     {"message 112"},
     "95",
     "40",
     "170",
     "180"},
    {"ribbon out above ribbon low, yes",
     "Ribbon low=50\nRibbon out=60\n",
     false,
     {Button::Left},
     {"message 113"},
     "50",
     "46.5",
     "170",
     "180"},
    {"ribbon out above ribbon low, no",
     "Ribbon low=50\nRibbon out=60\n",
     false,
     {Button::Right},
     {"message 113"},
     "50",
     "60",
     "170",
     "180"},
    {"a corrected ribbon low is compared anew",
     "Ribbon low=95\nRibbon out=92\n",
     false,
     {Button::Left, Button::Left},
     {"message 112", "message 113"},
     "90",
     "86.5",
     "170",
     "180"},
    {"rewind full above its maximum, then high above full",
     "Ribbon low=36\nRewind high=215\nRewind full=212\n",
     true,
     {Button::Left, Button::Left},
     {"message 110", "message 111"},
     "36",
     "32.5",
     "200",
     "210"},
    {"equal values pass",
     "Ribbon low=50\nRibbon out=50\nRewind high=210\nRewind full=210\n",
     false,
     {},
     {},
     "50",
     "50",
     "210",
     "210"},
};

class SpoolGroupExit : public ::testing::TestWithParam<LeaveGroupCase> {};

// The diameters are checked when the focus leaves the group, not while it moves inside it.
TEST_P(SpoolGroupExit, LeavingTheGroupChecksTheDiameters)
{
    const LeaveGroupCase &c = GetParam();
    SpoolProgram p(c.settings);
    // Through two fields whose own checks pass.
    TSpinFloatEdit *first = c.throughRibbonFields ? edt(p.m, "edtRibbonOut") : edt(p.m, "edtRewindHigh");
    TSpinFloatEdit *second = c.throughRibbonFields ? edt(p.m, "edtRibbonLow") : edt(p.m, "edtRewindFull");
    ASSERT_TRUE(focusInto(first));
    {
        ModalScript quiet;
        second->setFocus();
        ASSERT_TRUE(second->hasFocus());
    }
    ModalScript s;
    script(s, c.answers);
    p.m->btnCalibrate->setFocus();
    ModalScript::letFocusReturn();
    ASSERT_TRUE(p.m->btnCalibrate->hasFocus());
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->text(), localDecimal(c.ribbonLow));
    EXPECT_EQ(edt(p.m, "edtRibbonOut")->text(), localDecimal(c.ribbonOut));
    EXPECT_EQ(edt(p.m, "edtRewindHigh")->text(), localDecimal(c.rewindHigh));
    EXPECT_EQ(edt(p.m, "edtRewindFull")->text(), localDecimal(c.rewindFull));
}

INSTANTIATE_TEST_SUITE_P(Table, SpoolGroupExit, ::testing::ValuesIn(kLeaveGroup), ByCaseName());

TEST(SpoolRules, TabbingOutOfTheGroupIsLeavingIt)
{
    SpoolProgram p("Ribbon low=50\nRibbon out=60\n");
    ASSERT_TRUE(focusInto(edt(p.m, "edtRewindFull")));
    ModalScript s;
    script(s, {Button::Left});
    pressTab();
    EXPECT_FALSE(p.m->gpbRibbon->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(s.shown(), QStringList{"message 113"});
    EXPECT_TRUE(p.m->SettingsChanged());
}

// A field's own message comes up while the focus leaves the group; the window gets the focus back
// only after that, so the move out of the group spans the message and still gets the group's check.
TEST(SpoolRules, LeavingTheGroupPastAFieldsOwnMessageStillChecksTheGroup)
{
    const struct {
        const char *name;
        const char *field;
        const char *typed;
        Qt::Key key;
        QStringList shown;
        const char *corrected;
        const char *ribbonOut; // after the group's 113 brings it below ribbon low
    } cases[] = {
        {"rewind full above its maximum, Tab", "edtRewindFull", "999", Qt::Key_Tab,
         {"message 202", "message 113"}, "210", "46.5"},
        {"rewind full no number, Tab", "edtRewindFull", "12a", Qt::Key_Tab, {"message 10", "message 113"}, "180", "46.5"},
        {"ribbon low below its minimum, Shift+Tab", "edtRibbonLow", "12", Qt::Key_Backtab,
         {"message 201", "message 113"}, "18.5", "15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpoolProgram p("Ribbon low=50\nRibbon out=60\n");
        TSpinFloatEdit *field = edt(p.m, c.field);
        ASSERT_TRUE(focusInto(field));
        field->setText(c.typed);
        ModalScript s;
        script(s, {Button::Left, Button::Left});
        QTest::keyClick(field, c.key);
        EXPECT_EQ(s.shown(), c.shown);
        EXPECT_EQ(field->text(), localDecimal(c.corrected));
        EXPECT_EQ(edt(p.m, "edtRibbonOut")->text(), localDecimal(c.ribbonOut)) << "the group's correction";
        ModalScript::letFocusReturn();
        EXPECT_FALSE(p.m->gpbRibbon->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST(SpoolRules, ASmallerRewindMaximumAsksAboutBothRewindDiameters)
{
    SpoolProgram p("Rewind high=180\nRewind full=200\n");
    ASSERT_EQ(edt(p.m, "edtRewindFull")->MaxValue(), 210);
    edt(p.a, "edtRewindMax")->setText("150");
    p.a->RibbonRewindLimits();
    EXPECT_EQ(edt(p.m, "edtRewindHigh")->MaxValue(), 140);
    EXPECT_EQ(edt(p.m, "edtRewindFull")->MaxValue(), 140);
    EXPECT_EQ(edt(p.m, "edtRewindFull")->text(), "200") << "new limits leave the texts alone";

    p.m->setSettingsChanged(false);
    {
        ModalScript s;
        script(s, {Button::Left, Button::Left});
        EXPECT_FALSE(p.m->RibbonAndRewindCheck());
        EXPECT_EQ(s.shown(), QStringList({"message 110", "message 111"}));
    }
    EXPECT_EQ(edt(p.m, "edtRewindFull")->text(), "140");
    EXPECT_EQ(edt(p.m, "edtRewindHigh")->text(), "130");
    EXPECT_TRUE(p.m->SettingsChanged());
    ModalScript none;
    EXPECT_TRUE(p.m->RibbonAndRewindCheck()) << "the corrected values pass";
}

TEST(SpoolRules, UnfittedUnitsAreNotChecked)
{
    SpoolProgram p("Ribbon low=50\nRibbon out=60\nRewind high=215\nRewind full=212\n");
    cbx(p.a, "cbxTransferFitted")->setChecked(false);
    cbx(p.a, "cbxRewinderFitted")->setChecked(false);
    ModalScript none;
    EXPECT_TRUE(p.m->RibbonAndRewindCheck());
}

TEST(SpoolRules, LeavingAFieldRunsItsCheckThenItsClampThenTheGroupCheck)
{
    // edtRibbonLow holds 95 above its maximum 90 (as loaded), and the user types 96. The field's
    // check asks 202; Cancel gives back the 95 it held. The field's own clamp then makes it 90, so
    // the group's check finds edtRibbonLow in order (no 112) and only edtRibbonOut above it (113).
    SpoolProgram p("Ribbon low=95\nRibbon out=92\n");
    ASSERT_TRUE(focusInto(edt(p.m, "edtRibbonLow")));
    edt(p.m, "edtRibbonLow")->setText("96");
    ModalScript s;
    script(s, {Button::Right, Button::Left});
    p.m->btnCalibrate->setFocus();
    EXPECT_EQ(s.shown(), QStringList({"message 202", "message 113"}));
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->text(), "90");
    EXPECT_EQ(edt(p.m, "edtRibbonOut")->text(), "86.5");
}

TEST(SpoolRules, AFieldCheckEndingInTheErrorBoxEndsTheFocusChangeThere)
{
    // The field was loaded with a text that is no number, so Cancel at 202 cannot give it back.
    SpoolProgram p("Ribbon low=abc\nRibbon out=40\n");
    ASSERT_TRUE(focusInto(edt(p.m, "edtRibbonLow")));
    edt(p.m, "edtRibbonLow")->setText("96");
    ModalScript s;
    script(s, {Button::Right});
    s.then(ModalScript::accept());
    p.m->btnCalibrate->setFocus();
    EXPECT_EQ(s.shown(), QStringList({"message 202", "errorBox"}))
        << "neither the clamp nor the group's check";
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->text(), "96");
}

TEST(SpoolRules, ADiameterThatIsNoNumberStopsTheCheckKeepingEarlierCorrections)
{
    // Ribbon low is corrected first; ribbon out is no number, so the check stops there and never
    // reaches the rewind pair, which would ask 110.
    SpoolProgram p("Ribbon low=95\nRibbon out=abc\nRewind full=212\n");
    p.m->setSettingsChanged(false);
    ASSERT_TRUE(focusInto(edt(p.m, "edtRewindHigh")));
    ModalScript s;
    script(s, {Button::Left});
    s.then(ModalScript::accept());
    p.m->btnCalibrate->setFocus();
    EXPECT_EQ(s.shown(), QStringList({"message 112", "errorBox"}));
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->text(), "90");
    EXPECT_EQ(edt(p.m, "edtRibbonOut")->text(), "abc");
    EXPECT_EQ(edt(p.m, "edtRewindFull")->text(), "212");
    EXPECT_TRUE(p.m->SettingsChanged());
}

TEST(SpoolRules, OpenReappliesTheSpoolRules)
{
    // The ticks stay as they are, so only Open itself can bring the new maxima.
    SpoolProgram p("");
    ModalScript s;
    p.openWithLargestRolls("60", "100", s, false);
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->MaxValue(), 50);
    EXPECT_EQ(edt(p.m, "edtRewindFull")->MaxValue(), 90);
}

TEST(SpoolRules, ALargestRollThatIsNoNumberEndsOpenInTheErrorBox)
{
    // The ribbon size converts and its maxima are set; the rewind size does not.
    SpoolProgram p("");
    ModalScript s;
    p.openWithLargestRolls("60", "big", s, true);
    EXPECT_EQ(s.shown(), QStringList({"OpenDialog1", "errorBox"}));
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->MaxValue(), 50);
    EXPECT_EQ(edt(p.m, "edtRewindFull")->MaxValue(), 210) << "left as it was";
    EXPECT_EQ(p.m->windowTitle(), "Veltrane") << "Open went no further";
    EXPECT_FALSE(p.m->OpenedFilePending());
    EXPECT_TRUE(p.m->SettingsChanged());
}

// ---------------------------------------------------------------------------------------------
// Entry checks, in the fields of both windows

struct EntryCase {
    const char *name;
    bool advanced; // a field of the advanced window
    const char *field;
    const char *entered; // the field's text when the focus enters it ("." is the locale's separator)
    const char *typed;
    std::vector<Button> answers;
    QStringList shown;
    const char *result;
};

const EntryCase kEntries[] = {
    // edtPrintSpeed, 10 to 300.
    {"integer not a number", false, "edtPrintSpeed", "70", "abc", {Button::Left}, {"message 10"}, "70"},
    {"integer below the minimum, ok",
     false,
     "edtPrintSpeed",
     "70",
     "5",
     {Button::Left},
     {"message 201"},
     "10"},
    {"integer below the minimum, cancel",
     false,
     "edtPrintSpeed",
     "70",
     "5",
     {Button::Right},
     {"message 201"},
     "70"},
    {"integer above the maximum, ok",
     false,
     "edtPrintSpeed",
     "70",
     "400",
     {Button::Left},
     {"message 202"},
     "300"},
    {"integer 32767 counts as no number",
     false,
     "edtPrintSpeed",
     "70",
     "32767",
     {Button::Left},
     {"message 10"},
     "70"},
    {"integer with a fraction", false, "edtPrintSpeed", "70", "12.5", {Button::Left}, {"message 10"}, "70"},
    {"integer neither text a number",
     false,
     "edtPrintSpeed",
     "x",
     "abc",
     {Button::Left},
     {"message 10"},
     "155"},
    {"integer written plainly", false, "edtHeatSetting", "100", "0120", {}, {}, "120"},
    // edtRibbonLow, 18.5 to 90.
    {"decimal snapped to eighths", false, "edtRibbonLow", "50", "36.06", {}, {}, "36"},
    {"decimal half eighth to even downward", false, "edtRibbonLow", "50", "36.0625", {}, {}, "36"},
    {"decimal half eighth to even upward", false, "edtRibbonLow", "50", "36.1875", {}, {}, "36.25"},
    {"decimal snapped below the minimum",
     false,
     "edtRibbonLow",
     "50",
     "12.3",
     {Button::Left},
     {"message 201"},
     "18.5"},
    {"decimal cancel gives the entered text unsnapped",
     false,
     "edtRibbonLow",
     "50.01",
     "95",
     {Button::Right},
     {"message 202"},
     "50.01"},
    // The advanced window's fields run the same checks.
    {"head alignment snapped below the minimum",
     true,
     "edtHeadAlignment",
     "0",
     "-3.1",
     {Button::Left},
     {"message 201"},
     "-3"},
    {"decimal neither text a number",
     true,
     "edtAutoAdvanceDistance",
     "x",
     "y",
     {Button::Left},
     {"message 10"},
     "15"},
    {"advanced integer not a number",
     true,
     "edtMeasurement",
     "70",
     "abc",
     {Button::Left},
     {"message 10"},
     "70"},
};

class EntryChecks : public ::testing::TestWithParam<std::tuple<EntryCase, bool>> {};

TEST_P(EntryChecks, LeavingAFieldChecksWhatItHolds)
{
    const auto &[c, comma] = GetParam();
    LocaleGuard locale(comma ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    SpoolProgram p("");
    QWidget *window = c.advanced ? static_cast<QWidget *>(p.a) : static_cast<QWidget *>(p.m);
    auto *field = window->findChild<TSpinFloatEdit *>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->window(), window);
    ASSERT_TRUE(activate(window)); // a showing of the advanced window loads its values afresh
    field->setText(localDecimal(c.entered));
    ASSERT_TRUE(focusInto(field));
    field->setText(localDecimal(c.typed)); // typed or pasted: the key filter lets much through

    ModalScript s;
    script(s, c.answers);
    pressTab();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(field->text(), localDecimal(c.result));
}

INSTANTIATE_TEST_SUITE_P(Table, EntryChecks,
                         ::testing::Combine(::testing::ValuesIn(kEntries), ::testing::Bool()),
                         [](const auto &info) {
                             return caseName(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "DecimalComma" : "DecimalPoint");
                         });

TEST(EntryChecks, EachEntryRemembersTheTextAnew)
{
    // The text remembered is the one the field held when it was last entered, in either window.
    SpoolProgram p("");
    edt(p.m, "edtPrintSpeed")->setText("70");
    ASSERT_TRUE(focusInto(edt(p.m, "edtPrintSpeed")));
    edt(p.m, "edtPrintSpeed")->setText("80");
    pressTab();
    edt(p.a, "edtMeasurement")->setText("90");
    ASSERT_TRUE(focusInto(edt(p.a, "edtMeasurement")));
    ASSERT_TRUE(focusInto(edt(p.m, "edtPrintSpeed")));
    edt(p.m, "edtPrintSpeed")->setText("abc");
    ModalScript s;
    script(s, {Button::Left});
    pressTab();
    EXPECT_EQ(s.shown(), QStringList{"message 10"});
    EXPECT_EQ(edt(p.m, "edtPrintSpeed")->text(), "80");
}

TEST(EntryChecks, ACancelWithNoNumberRememberedEndsInTheErrorBox)
{
    SpoolProgram p("");
    edt(p.m, "edtPrintSpeed")->setText("fast");
    ASSERT_TRUE(focusInto(edt(p.m, "edtPrintSpeed")));
    edt(p.m, "edtPrintSpeed")->setText("400");
    ModalScript s;
    script(s, {Button::Right});
    s.then(ModalScript::accept());
    pressTab();
    EXPECT_EQ(s.shown(), QStringList({"message 202", "errorBox"}));
    EXPECT_EQ(edt(p.m, "edtPrintSpeed")->text(), "400") << "kept as it stands; its own clamp does not run";
}

// ---------------------------------------------------------------------------------------------
// Changed flags

TEST(ChangedFlags, LeavingAPlainUnchangedFieldMarksNothing)
{
    SpoolProgram p("Heat Setting=100\nRibbon low=36.0\nMeasurement=70\nSensor offset=16.250\n");
    p.a->AdvancedChanged = false;
    const struct {
        TSpinFloatEdit *field;
        const char *before, *after;
        bool changed;
    } cases[] = {
        {edt(p.m, "edtHeatSetting"), "100", "100", false},
        {edt(p.m, "edtRibbonLow"), "36.0", "36", true},
        {edt(p.a, "edtMeasurement"), "70", "70", false},
        {edt(p.a, "edtSensorOffset"), "16.250", "16.25", true},
    };
    for (const auto &c : cases) {
        const bool advanced = c.field->window() == p.a;
        p.m->setSettingsChanged(false);
        p.a->AdvancedChanged = false;
        ASSERT_EQ(c.field->text(), localDecimal(c.before));
        ASSERT_TRUE(focusInto(c.field));
        ModalScript none;
        pressTab();
        EXPECT_EQ(c.field->text(), localDecimal(c.after));
        EXPECT_EQ(advanced ? p.a->AdvancedChanged : p.m->SettingsChanged(), c.changed)
            << c.field->objectName().toStdString();
        EXPECT_EQ(advanced ? p.m->SettingsChanged() : p.a->AdvancedChanged, false)
            << c.field->objectName().toStdString() << " marked the other window";
    }
}

} // namespace
