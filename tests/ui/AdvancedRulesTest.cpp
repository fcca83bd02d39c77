/*
 * Tests the advanced window's rules through a program that each test starts with its own printer
 * profile. They cover what picking a print head does to the resistance field, how leaving that
 * field checks the typed value against the selected head's nominal resistance, and how a tick of a
 * fitted box reapplies the spool limits in the main window. A final walk over every settings
 * control checks which window each one marks as changed. AdvancedRules::start must run first,
 * because it sets the m and a pointers that every test uses.
 */
#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "StartedProgram.h"
#include "UserInput.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SettingControls.h"
#include "ui/SpinF.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace {

using testcases::PrintTo;

// The second head's 800.5 is not a whole number, which
// ANominalResistanceThatIsNoWholeNumberKeepsThePreviousOne relies on.
const QByteArray kHeads("[NUMBER]\nHEAD=3\n[HEAD NAME]\nHead1=One\nHead2=Two\nHead3=Three\n"
                        "[HEAD RESISTANCE]\nHead1=850\nHead2=800.5\nHead3=1200\n");

// Picks a head as the user does, with the keyboard in the list.
void pickHead(TfrmAdvanced *a, int index)
{
    ASSERT_TRUE(activate(a));
    cbo(a, "cboPrintHeadType")->setFocus();
    // Each key moves the selection one entry toward the target: Down while below it, Up while
    // above it.
    while (cbo(a, "cboPrintHeadType")->currentIndex() != index) {
        const int before = cbo(a, "cboPrintHeadType")->currentIndex();
        QTest::keyClick(cbo(a, "cboPrintHeadType"), before < index ? Qt::Key_Down : Qt::Key_Up);
        // If a key leaves the index where it was, this stops the loop instead of spinning forever;
        // as a gtest ASSERT in a helper, it returns from pickHead only.
        ASSERT_NE(cbo(a, "cboPrintHeadType")->currentIndex(), before);
    }
}

class AdvancedRules : public ::testing::Test {
protected:
    void start(const QByteArray &profile, bool withBeta = false)
    {
        // The program is built in place, and any program from an earlier call is replaced.
        started.emplace(profile, withBeta);
        // m and a are borrowed from the started program and stay valid only while started holds
        // it.
        m = started->m;
        a = started->a;
    }

    std::optional<StartedProgram> started;
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
};

TEST_F(AdvancedRules, PickingAHeadShowsItsResistanceWithoutMarkingTheWindow)
{
    start(kHeads);
    // Cleared so that the expectation below sees only what the picks themselves do.
    a->AdvancedChanged = false;
    pickHead(a, 2);
    // List position 2 is head number 3, so the head number counts from one.
    EXPECT_EQ(m->Ini().HeadNumber(), 3);
    EXPECT_EQ(edt(a, "edtResistance")->text(), "1200");
    pickHead(a, 1);
    EXPECT_EQ(edt(a, "edtResistance")->text(), "800.5") << "the text as the profile writes it";
    EXPECT_FALSE(a->AdvancedChanged);
}

TEST_F(AdvancedRules, OnlyTheUsersPickOrTypingRunsTheHeadChange)
{
    start(kHeads);
    // Shown first: each showing loads the window's values afresh.
    ASSERT_TRUE(activate(a));
    // A marker value: if the code selection below ran the head change, this would become 1200.
    edt(a, "edtResistance")->setText("999");
    selectComboItem(cbo(a, "cboPrintHeadType"), "Three");
    ASSERT_EQ(cbo(a, "cboPrintHeadType")->currentIndex(), 2);
    EXPECT_EQ(edt(a, "edtResistance")->text(), "999") << "a selection from code";

    // Typing in the list's text takes the head selected at that moment.
    cbo(a, "cboPrintHeadType")->setFocus();
    // Typing into the editable list's text runs the head change for the entry selected at that
    // moment, index 2, "Three".
    QTest::keyClicks(cbo(a, "cboPrintHeadType")->lineEdit(), " x");
    EXPECT_EQ(edt(a, "edtResistance")->text(), "1200");
}

struct ResistanceCase {
    const char *name;
    // Zero-based, so 0 is Head1, which has no resistance key in kNominals.
    int head; // position in the list
    const char *typed;
    // One answer for each modal window, used in the order the windows appear.
    std::vector<int> answers; // 1 left (OK), 2 right (Cancel)
    // Names of the modal windows, in the order they were shown, as ModalScript::shown reports
    // them.
    QStringList shown;
    const char *result;
};

// Four heads, but only Head2 and Head3 have a nominal value. The windows in the table below are
// the nominal plus or minus 15 percent, e.g. 800 gives 680 to 920.
const QByteArray kNominals("[NUMBER]\nHEAD=4\n[HEAD RESISTANCE]\nHead2=850\nHead3=2000\n");

// OK clamps the value to the edge it crossed; Cancel puts back the nominal value.
const ResistanceCase kResistances[] = {
    // Head 1 has no key: 800, window 680 to 920.
    {"above the window, ok", 0, "950", {1}, {"message 202"}, "920"},
    {"above the window, cancel", 0, "950", {2}, {"message 202"}, "800"},
    {"below the window, ok", 0, "600", {1}, {"message 201"}, "680"},
    {"below the window, cancel", 0, "600", {2}, {"message 201"}, "800"},
    {"not a number", 0, "abc", {1}, {"message 10"}, "800"},
    {"32767 counts as no number", 0, "32767", {1}, {"message 10"}, "800"},
    {"inside the window stays as typed", 0, "700", {}, {}, "700"},
    {"upper edge stays", 0, "920", {}, {}, "920"},
    // 850: the tolerance 127.5 rounds to 128, window 722 to 978.
    {"850 above", 1, "1000", {1}, {"message 202"}, "978"},
    {"850 below", 1, "700", {1}, {"message 201"}, "722"},
    {"850 lower edge stays", 1, "722", {}, {}, "722"},
    // 2000: window 1700 to 2300; the check keeps 2200, the field's own limit 2000 then clamps it.
    {"inside the window but above the fields limit", 2, "2200", {}, {}, "2000"},
};

class ResistanceCheck : public AdvancedRules, public ::testing::WithParamInterface<ResistanceCase> {};

TEST_P(ResistanceCheck, LeavingTheFieldChecksAgainstTheSelectedHead)
{
    const ResistanceCase &c = GetParam();
    start(kNominals);
    pickHead(a, c.head);
    edt(a, "edtResistance")->setFocus();
    ASSERT_TRUE(edt(a, "edtResistance")->hasFocus());
    edt(a, "edtResistance")->setText(c.typed);
    // Queues the table's answers before the Tab, because the check's messages are modal and appear
    // during pressTab.
    ModalScript s;
    for (int answer : c.answers)
        s.then(answer == 1 ? ModalScript::pressLeft() : ModalScript::pressRight());
    pressTab();
    // Focus leaves the field whatever the outcome of the check.
    EXPECT_FALSE(edt(a, "edtResistance")->hasFocus());
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(edt(a, "edtResistance")->text(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, ResistanceCheck, ::testing::ValuesIn(kResistances), ByCaseName());

TEST_F(AdvancedRules, ANominalResistanceThatIsNoWholeNumberKeepsThePreviousOne)
{
    start(kHeads);
    // Head1 of kHeads, a whole nominal of 850.
    pickHead(a, 0); // 850
    edt(a, "edtResistance")->setFocus();
    {
        // No answers are queued: leaving the field with 850 in it is expected to show nothing.
        ModalScript none;
        pressTab();
    }
    pickHead(a, 1); // 800.5
    {
        // Focusing the field with the 800.5 head selected shows one error box, which this accepts.
        ModalScript s;
        s.then(ModalScript::accept());
        edt(a, "edtResistance")->setFocus();
        EXPECT_EQ(s.shown(), QStringList{"errorBox"});
    }
    ASSERT_TRUE(activate(a));
    edt(a, "edtResistance")->setFocus();
    ASSERT_TRUE(edt(a, "edtResistance")->hasFocus());
    edt(a, "edtResistance")->setText("1000");
    ModalScript s;
    s.then(ModalScript::pressLeft());
    pressTab();
    // 1000 is above 978, the upper edge of 850's window, so message 202 appears and OK clamps to
    // that edge.
    EXPECT_EQ(s.shown(), QStringList{"message 202"});
    EXPECT_EQ(edt(a, "edtResistance")->text(), "978") << "measured against 850 still";
}

TEST_F(AdvancedRules, ATickOfAFittedBoxReappliesTheSpoolRules)
{
    // The largest ribbon roll is 60, and both the ribbon and the rewinder are fitted.
    start("[Alpha]\nRibbon max=60\nThermal transfer fitted=1\nInternal rewinder fitted=1\n");
    a->AdvancedChanged = false;
    ASSERT_TRUE(activate(a));
    // Unticking the ribbon disables its main-window fields, while the rewinder field stays
    // enabled.
    QTest::mouseClick(cbx(a, "cbxTransferFitted"), Qt::LeftButton);
    ASSERT_FALSE(cbx(a, "cbxTransferFitted")->isChecked());
    EXPECT_FALSE(ownEnabled(edt(m, "edtRibbonLow")));
    EXPECT_FALSE(ownEnabled(m->lblmm2));
    EXPECT_TRUE(ownEnabled(edt(m, "edtRewindFull")));
    EXPECT_TRUE(a->AdvancedChanged);

    // The largest roll edited meanwhile reaches the main window's limits with the next tick.
    edt(a, "edtRibbonMax")->setText("80");
    a->AdvancedChanged = false;
    cbx(a, "cbxTransferFitted")->setChecked(true);
    EXPECT_TRUE(ownEnabled(edt(m, "edtRibbonLow")));
    // The ribbon low limit is the largest roll less 10: 80 gives 70, and 60 would give 50.
    EXPECT_EQ(edt(m, "edtRibbonLow")->MaxValue(), 70);
    EXPECT_TRUE(a->AdvancedChanged);

    // Setting the tick it already has is no change.
    edt(a, "edtRibbonMax")->setText("60");
    a->AdvancedChanged = false;
    // The box is already ticked, so the rules are not reapplied and the limit stays at 70 rather
    // than 50.
    cbx(a, "cbxTransferFitted")->setChecked(true);
    EXPECT_FALSE(a->AdvancedChanged);
    EXPECT_EQ(edt(m, "edtRibbonLow")->MaxValue(), 70);

    // Loading reads the largest rolls before the ticks, so a loaded tick applies the loaded size.
    started->program.dir.write(
        "s.CFG", "[Alpha]\nRibbon max=50\nThermal transfer fitted=1\nInternal rewinder fitted=0\n");
    // The loaded rewinder 0 disables the rewind field, and the loaded roll of 50 gives a limit of
    // 40.
    m->OpenINI(started->program.dir.path("s.CFG"), "Advanced");
    EXPECT_FALSE(ownEnabled(edt(m, "edtRewindFull")));
    EXPECT_EQ(edt(m, "edtRibbonLow")->MaxValue(), 40);
}

// Which controls mark which window changed, by every settings control of the two windows.
TEST_F(AdvancedRules, ExactlyTheListedControlsMarkTheirWindowChanged)
{
    start("", true);                     // with a second type to pick
    const std::set<QString> marksMain = {// cboPrinterType through its own handler.
                                         "cboPrinterType",      "cboBaud",
                                         "cboParity",           "cboDataBits",
                                         "cboStopBits",         "edtRibbonLow",
                                         "edtRibbonOut",        "edtRewindHigh",
                                         "edtRewindFull",       "edtHeatSetting",
                                         "edtPrintSpeed",       "edtLPSthreshold",
                                         "rbnGapSensor",        "rbnMarkSensor",
                                         "rbnAutoDetect",       "rbnUseDipSwitch",
                                         "cbxAlignLeadingEdge", "rbnMeasureEveryError",
                                         "rbnMeasurePowerOn",   "rbnRealignEveryError",
                                         "rbnMeasureErrorOnly", "rbnDontRealign",
                                         "cbxCutterFitted",     "cbxThermalTransfer",
                                         "cbxLabelMode",        "cbxLabelPresentSensor"};
    const std::set<QString> marksAdvanced = {
        // The fitted boxes through RibbonRewindClick.
        "edtMeasurement",    "edtMotorCurrent",   "edtAutoAdvanceDistance", "edtRibbonMax",
        "edtRewindMax",      "edtExtraCache",     "edtDefaultCache",        "edtSensorOffset",
        "edtTearbarOffset",  "edtCutterOffset",   "edtStandardAdvance",     "edtHeadAlignment",
        "cbxNoPrintOverRun", "cbxTransferFitted", "cbxRewinderFitted"};
    // Every name in both sets must be a row of the settings table, so a misspelt name fails here
    // rather than passing unnoticed.
    std::set<QString> inTable;
    for (const SettingRow &row : settingRows())
        inTable.insert(QLatin1String(row.control));
    for (const auto *names : {&marksMain, &marksAdvanced})
        for (const QString &name : *names)
            EXPECT_EQ(inTable.count(name), 1u) << name.toStdString() << " is no settings control";

    // Both windows shown once first: each showing of the advanced window loads its values afresh.
    ASSERT_TRUE(activate(a));
    ASSERT_TRUE(activate(m));
    const ControlBindings &bindings = m->Ini().bindings();
    // The printer type first: its pick reloads the head list, which then has no entry selected, so
    // that a move in that one-entry list is a change.
    std::vector<const SettingRow *> rows = {&settingRow(Setting::PrinterType)};
    for (const SettingRow &row : settingRows())
        if (row.id != Setting::PrinterType)
            rows.push_back(&row);
    for (const SettingRow *row : rows) {
        const SettingRow &b = *row;
        // Neither set names a warning-window control.
        if (b.window == SettingWindow::Warning)
            continue;
        const QString name = QLatin1String(b.control);
        QWidget *control = bindings.of(b.id).widget(b.id);
        // An auto-exclusive radio button that is checked is not unchecked by toggle, so it is
        // cleared first to make the toggle below turn it on.
        if (auto *radio = qobject_cast<QRadioButton *>(control))
            setRadioChecked(radio, false);
        // Both flags are cleared for each control, so each expectation sees only that control's
        // change.
        m->setSettingsChanged(false);
        a->AdvancedChanged = false;
        switch (b.kind) {
        case ControlKind::ClosedList:
        case ControlKind::OpenList: {
            // The user moves to another entry with the keyboard.
            auto *list = static_cast<QComboBox *>(control);
            ASSERT_TRUE(activate(control->window()));
            list->setFocus();
            const int before = list->currentIndex();
            // Down moves to the next entry; at the last entry Up is used instead.
            QTest::keyClick(list, before + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(list->currentIndex(), before) << b.control;
            break;
        }
        case ControlKind::IntegerSpin:
        case ControlKind::DecimalSpin:
        case ControlKind::HiddenField: {
            auto *field = static_cast<QLineEdit *>(control);
            // Appending a digit always changes the text, e.g. "60" becomes "601".
            field->setText(field->text() + "1");
            break;
        }
        case ControlKind::TickBox:
        case ControlKind::RadioButton:
            static_cast<QAbstractButton *>(control)->toggle();
            break;
        }
        // A control should mark a window exactly when its name is in that window's set.
        EXPECT_EQ(m->SettingsChanged(), marksMain.count(name) == 1) << b.control;
        EXPECT_EQ(a->AdvancedChanged, marksAdvanced.count(name) == 1) << b.control;
    }
}

} // namespace
