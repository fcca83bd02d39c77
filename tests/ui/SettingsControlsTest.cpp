/*
 * Checks the printer settings windows against a table of every settings control, and checks the
 * command string the main window builds from those controls. A parameterised test looks up each
 * table row by object name in the main, advanced or warning window of a fresh ProgramFixture. It
 * then checks the widget's class, limits, design text and enabled state according to the row's
 * Kind. The MainWindowString tests fill the main window with one worked example through
 * setFirstExample and compare GetOutputStringMain with an exact byte string under both decimal
 * separators. Further tests show that enabled states, the baud default, radio groups and
 * conversion errors are all read from the controls at each call, and a last test checks field and
 * window sizes once shown.
 */
#include "CaseName.h"
#include "Controls.h"
#include "LocaleGuard.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Widgets.h"
#include "storage/Errors.h"
#include "ui/Advanced.h"
#include "ui/Guard.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"
#include "ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// Selects which checks a row gets. List is a fixed combo box and OpenList an editable one. Int
// must pass both the TSpinFloatEdit and the TSpinEdit cast, while Float must pass only the first.
// Check is a button that is no radio button and Radio is a QRadioButton. Hidden is a hidden,
// disabled QLineEdit.
enum class Kind { List, OpenList, Int, Float, Check, Radio, Hidden };

// One row per control. Min, max and step are only compared for Int and Float rows and are zero
// everywhere else.
struct ControlCase {
    const char *name;
    // "main" and "advanced" pick those windows; any other text, "warning" included, falls to the
    // warning window.
    const char *window;
    Kind kind;
    double min, max, step;
    const char *design; // text, "1"/"0" for ticks, entries joined by "|" for lists
};

// Every settings control with the kind, limits and design value the printer's settings need.
const ControlCase kControls[] = {
    {"cboPrinterType", "main", Kind::List, 0, 0, 0, ""},
    {"cboBaud", "main", Kind::List, 0, 0, 0, "1200|2400|4800|9600|19200|38400|57600|115200"},
    {"cboParity", "main", Kind::List, 0, 0, 0, "No|Odd|Even"},
    {"cboDataBits", "main", Kind::List, 0, 0, 0, "7|8"},
    {"cboStopBits", "main", Kind::List, 0, 0, 0, "1|2"},
    {"edtRibbonLow", "main", Kind::Float, 18.5, 190, 0.125, "0"},
    {"edtRibbonOut", "main", Kind::Float, 15, 190, 0.125, "0"},
    {"edtRewindHigh", "main", Kind::Float, 20, 210, 0.125, "0"},
    {"edtRewindFull", "main", Kind::Float, 30, 210, 0.125, "0"},
    {"rbnGapSensor", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnMarkSensor", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnAutoDetect", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnUseDipSwitch", "main", Kind::Radio, 0, 0, 0, "0"},
    {"cbxAlignLeadingEdge", "main", Kind::Check, 0, 0, 0, "0"},
    {"rbnMeasureEveryError", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnMeasurePowerOn", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnRealignEveryError", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnMeasureErrorOnly", "main", Kind::Radio, 0, 0, 0, "0"},
    {"rbnDontRealign", "main", Kind::Radio, 0, 0, 0, "0"},
    {"edtHeatSetting", "main", Kind::Int, 50, 200, 5, "50"},
    {"edtPrintSpeed", "main", Kind::Int, 10, 300, 5, "10"},
    {"cbxCutterFitted", "main", Kind::Check, 0, 0, 0, "1"},
    {"cbxThermalTransfer", "main", Kind::Check, 0, 0, 0, "1"},
    {"cbxLabelMode", "main", Kind::Check, 0, 0, 0, "1"},
    {"cbxLabelPresentSensor", "main", Kind::Check, 0, 0, 0, "1"},
    {"edtLPSthreshold", "main", Kind::Int, 0, 100, 1, "0"},
    {"cboPrintHeadType", "advanced", Kind::OpenList, 0, 0, 0,
     "104mm, 8 dots/mm, C1S/GC|56 mm, 8 dots/mm, C1S/GC|112 mm, 8 dots/mm, Near edge"},
    {"edtResistance", "advanced", Kind::Int, 200, 2000, 1, "800"},
    {"cbxTransferFitted", "advanced", Kind::Check, 0, 0, 0, "1"},
    {"cbxRewinderFitted", "advanced", Kind::Check, 0, 0, 0, "1"},
    {"edtMeasurement", "advanced", Kind::Int, 10, 300, 5, "10"},
    {"edtMotorCurrent", "advanced", Kind::Int, 40, 100, 5, "40"},
    {"edtAutoAdvanceDistance", "advanced", Kind::Float, 0, 30, 0.5, "0"},
    {"edtRibbonMax", "advanced", Kind::Float, 30, 200, 1, "0"},
    {"edtRewindMax", "advanced", Kind::Float, 40, 220, 1, "0"},
    {"edtExtraCache", "advanced", Kind::Int, 0, 100, 1, "0"},
    {"edtDefaultCache", "advanced", Kind::Int, 0, 100, 1, "0"},
    {"edtSensorOffset", "advanced", Kind::Float, 5, 300, 0.125, "0"},
    {"edtTearbarOffset", "advanced", Kind::Float, 0, 30, 0.125, "0"},
    {"edtCutterOffset", "advanced", Kind::Float, 0, 40, 0.125, "0"},
    {"edtStandardAdvance", "advanced", Kind::Float, 0, 30, 0.5, "0"},
    {"edtHeadAlignment", "advanced", Kind::Float, -3, 3, 0.5, "0"},
    {"cbxNoPrintOverRun", "advanced", Kind::Check, 0, 0, 0, "1"},
    {"edtMaxSpeed", "advanced", Kind::Hidden, 0, 0, 0, "150"},
    {"cboPort", "warning", Kind::List, 0, 0, 0, "COM1|COM2|COM3|COM4|LPT1|LPT2|FILE"},
    {"cbxReboot", "warning", Kind::Check, 0, 0, 0, "0"},
};

// Each parameter gets its own ProgramFixture, so no row sees a value another row's test left
// behind.
class SettingsControl : public ::testing::TestWithParam<ControlCase> {
protected:
    ProgramFixture program;
    void SetUp() override
    {
        // The profile is written before createWindows because the printer-type list is filled
        // while the windows are made.
        program.writeProfile("A.VLT", "Alpha");
        program.createWindows();
    }
    // Any name other than "main" or "advanced" returns the warning window, so a misspelt window
    // name shows up as a missing child in the assertion below rather than as a null window.
    QWidget *window(const char *name) const
    {
        const QString w = QString::fromLatin1(name);
        if (w == "main")
            return program.main;
        if (w == "advanced")
            return program.advanced;
        return program.warning;
    }
};

TEST_P(SettingsControl, HasItsKindLimitsAndDesignValue)
{
    const ControlCase &c = GetParam();
    // findChild searches recursively by default, so controls nested inside group boxes are found
    // by object name alone.
    QWidget *w = window(c.window)->findChild<QWidget *>(QString::fromLatin1(c.name));
    // ASSERT ends this case on a missing control, and the name is streamed so the failure says
    // which row it was.
    ASSERT_NE(w, nullptr) << c.name;
    const QString design = QString::fromUtf8(c.design);
    switch (c.kind) {
    case Kind::List:
    case Kind::OpenList: {
        auto *list = qobject_cast<QComboBox *>(w);
        ASSERT_NE(list, nullptr);
        // Editability must match OpenList both ways: an editable List row fails just as a fixed
        // OpenList row does.
        EXPECT_EQ(list->isEditable(), c.kind == Kind::OpenList);
        // The printer-type list is filled from the profiles when the window is made.
        if (QString::fromLatin1(c.name) != "cboPrinterType") {
            // The design entries are joined with '|' so they compare with the table text in one
            // step; for cboPort that is all seven entries in their design order.
            EXPECT_EQ(entries(list).join('|'), design);
            if (c.kind == Kind::List) {
                // Only fixed lists must start with index -1; the editable head list is not held to
                // this.
                EXPECT_EQ(list->currentIndex(), -1) << "nothing selected at design";
            }
        }
        EXPECT_TRUE(ownEnabled(w));
        break;
    }
    case Kind::Int:
    case Kind::Float: {
        auto *spin = qobject_cast<TSpinFloatEdit *>(w);
        ASSERT_NE(spin, nullptr);
        // Int rows must pass this second cast as well, and Float rows must fail it, so the two
        // numeric kinds are told apart here.
        EXPECT_EQ(qobject_cast<TSpinEdit *>(w) != nullptr, c.kind == Kind::Int);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so the limits need not be
        // bit-identical to the table.
        EXPECT_DOUBLE_EQ(spin->MinValue(), c.min);
        EXPECT_DOUBLE_EQ(spin->MaxValue(), c.max);
        EXPECT_DOUBLE_EQ(spin->Increment(), c.step);
        // The design text is compared as a string, so a Float field must show "0", not "0.0", and
        // edtHeatSetting must show "50".
        EXPECT_EQ(spin->text(), design);
        EXPECT_TRUE(ownEnabled(w));
        break;
    }
    case Kind::Check:
    case Kind::Radio: {
        auto *button = qobject_cast<QAbstractButton *>(w);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(qobject_cast<QRadioButton *>(w) != nullptr, c.kind == Kind::Radio);
        // Only a design value of "1" means ticked. Every radio row is "0", so every radio button
        // starts cleared.
        EXPECT_EQ(button->isChecked(), design == "1");
        EXPECT_TRUE(ownEnabled(w));
        break;
    }
    case Kind::Hidden: {
        auto *field = qobject_cast<QLineEdit *>(w);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), design);
        // The max-speed row is the only Hidden row, and it is the only control expected to be both
        // hidden and disabled; every other kind must report itself enabled.
        EXPECT_TRUE(field->isHidden());
        EXPECT_FALSE(ownEnabled(w));
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(All, SettingsControl, ::testing::ValuesIn(kControls), ByCaseName());

// Keeps the main window in m once the fixture has made the windows. Every test starts from the
// design state plus whatever setFirstExample puts in.
class MainWindowString : public ::testing::Test {
protected:
    ProgramFixture program;
    TfrmMain *m = nullptr;
    void SetUp() override
    {
        program.writeProfile("A.VLT", "Alpha");
        program.createWindows();
        m = program.main;
    }
    // The first worked example, put into the controls themselves.
    void setFirstExample()
    {
        // Calling this again after a test has changed one of these controls puts the example back
        // before the next check.
        rbn(m, "rbnUseDipSwitch")->setChecked(true);
        // Baud is set by text and the other lists by index. Against the design lists, parity index
        // 0 is "No", data bits index 1 is "8" and stop bits index 0 is "1".
        cbo(m, "cboBaud")->setCurrentText("9600");
        cbo(m, "cboParity")->setCurrentIndex(0);
        cbo(m, "cboDataBits")->setCurrentIndex(1);
        cbo(m, "cboStopBits")->setCurrentIndex(0);
        edt(m, "edtRewindHigh")->setText("170");
        edt(m, "edtRewindFull")->setText("180");
        edt(m, "edtHeatSetting")->setText("100");
        // Decimal fields get the current locale's separator, so the same call types "36.0" or
        // "36,0", and the output must not depend on which one.
        edt(m, "edtRibbonLow")->setText(QStringLiteral("36") + LocalDecimalSeparatorText() + "0");
        edt(m, "edtRibbonOut")->setText(QStringLiteral("32") + LocalDecimalSeparatorText() + "5");
        edt(m, "edtPrintSpeed")->setText("70");
        rbn(m, "rbnMeasureEveryError")->setChecked(true);
        edt(m, "edtLPSthreshold")->setText("100");
    }
    // Reads the default QLocale at each call, so inside a LocaleGuard it follows the guarded
    // locale; the comma block below expects "36,0".
    static QString LocalDecimalSeparatorText() { return QLocale().decimalPoint(); }
};

// The exact bytes the main window must build from the first example. It is compared whole, so any
// change in order, padding or a single value fails the test.
const QByteArray kFirstExample("%%XCCS00\x1B#0A\x1B#8B\x1B#2C\x1B#20D\x1B#1360F\x1B#1440G\x1B#100H\x1B#288J"
                               "\x1B#260K\x1B#0L\x1B#70S\x1B#42f\x1B#255s\x1B#w");

TEST_F(MainWindowString, ReadsTheControlsAsTheyStand)
{
    setFirstExample();
    // Under the default locale the controls must produce exactly these bytes.
    EXPECT_EQ(m->GetOutputStringMain(), kFirstExample);
    // The example's 9600 baud, no parity, 8 data bits and 1 stop bit counts as the default serial
    // setting.
    EXPECT_TRUE(m->UserBaudIsDefault());
    {
        // The comma locale holds only inside this block; setFirstExample runs again so the decimal
        // texts are retyped with a comma.
        LocaleGuard comma(LocaleGuard::decimalComma());
        setFirstExample();
        EXPECT_EQ(edt(m, "edtRibbonLow")->text(), "36,0");
        // The same bytes are expected with comma texts, so the builder must read the fields with
        // the locale in force.
        EXPECT_EQ(m->GetOutputStringMain(), kFirstExample);
    }
    // A later change is seen by the next build: nothing is cached.
    setFirstExample();
    // Spaces around the value are dropped but the leading zero is kept, as the contains check
    // shows. Building after the change also proves the string is read afresh at each call.
    edt(m, "edtHeatSetting")->setText(" 070 ");
    EXPECT_TRUE(m->GetOutputStringMain().contains("\x1B#070H"));
}

TEST_F(MainWindowString, EnabledStatesAreTheControlsOwn)
{
    setFirstExample();
    // A disabled group box does not disable the cutter it holds.
    m->gpbPrintOptions->setEnabled(false);
    // Qt reports a child of a disabled group box as not enabled, yet the command still carries the
    // example's D entry. The builder therefore goes by the control's own flag, not by isEnabled.
    EXPECT_FALSE(cbx(m, "cbxCutterFitted")->isEnabled());
    EXPECT_TRUE(m->GetOutputStringMain().contains("\x1B#20D"));
    m->gpbPrintOptions->setEnabled(true);
    cbx(m, "cbxCutterFitted")->setEnabled(false);
    // Disabling the cutter itself does change the D entry.
    EXPECT_TRUE(m->GetOutputStringMain().contains("\x1B#4D"));
    // The never-shown soft DIP box counts only by being enabled.
    cbx(m, "cbxCutterFitted")->setEnabled(true);
    cbx(m, "cbxSoftDIP")->setEnabled(true);
    // The soft DIP box stays invisible, so visibility plays no part. Enabling it alone changes the
    // D entry once more.
    EXPECT_FALSE(cbx(m, "cbxSoftDIP")->isVisible());
    EXPECT_TRUE(m->GetOutputStringMain().contains("\x1B#158D"));
}

TEST_F(MainWindowString, UserBaudIsDefaultOnlyFor9600No81)
{
    setFirstExample();
    EXPECT_TRUE(m->UserBaudIsDefault());
    // Any single change away from 9600, No, 8, 1 clears the default; the example is restored
    // before each change.
    cbo(m, "cboBaud")->setCurrentText("19200");
    EXPECT_FALSE(m->UserBaudIsDefault());
    setFirstExample();
    cbo(m, "cboStopBits")->setCurrentIndex(1);
    EXPECT_FALSE(m->UserBaudIsDefault());
    setFirstExample();
    // Index -1 leaves parity with no selection, and an empty parity is not taken as "No".
    cbo(m, "cboParity")->setCurrentIndex(-1);
    EXPECT_FALSE(m->UserBaudIsDefault());
}

TEST_F(MainWindowString, RadioGroupsStartEmptyAndCanBeCleared)
{
    // At design no radio button in the main window is checked, whatever group it sits in.
    for (QRadioButton *r : m->findChildren<QRadioButton *>())
        EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    rbn(m, "rbnGapSensor")->setChecked(true);
    // Radio buttons that share a parent are auto-exclusive in Qt, so ticking the mark sensor
    // clears the gap sensor.
    rbn(m, "rbnMarkSensor")->setChecked(true);
    EXPECT_FALSE(rbn(m, "rbnGapSensor")->isChecked());
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so the helper
    // is used here, and the whole sensor group is then expected to be cleared.
    setRadioChecked(rbn(m, "rbnMarkSensor"), false);
    for (QRadioButton *r : m->gpbLabelSensor->findChildren<QRadioButton *>())
        EXPECT_FALSE(r->isChecked());
}

TEST_F(MainWindowString, AConversionErrorEndsTheActionInTheErrorBox)
{
    setFirstExample();
    edt(m, "edtRibbonLow")->setText("abc");
    // A decimal field holding text that is no number makes the builder throw ConversionError
    // instead of returning a string.
    EXPECT_THROW(m->GetOutputStringMain(), ConversionError);

    // Raised inside a user action, it ends the action in the error box.
    QPushButton trigger;
    bool built = false;
    // The build runs from the button's clicked signal through onAction, which the test expects to
    // catch the error and show it.
    onAction(&trigger, &QPushButton::clicked, &trigger, [&] {
        m->GetOutputStringMain();
        built = true;
    });
    // The script accepts the first modal window and copies its text into shownText; shown() lists
    // the names of the windows it met.
    ModalScript script;
    QString shownText;
    script.then(ModalScript::acceptNoting(shownText));
    trigger.show();
    QTest::mouseClick(&trigger, Qt::LeftButton);
    // built stays false because the throw leaves the lambda before its last line, while the click
    // itself returns normally to the test.
    EXPECT_FALSE(built);
    EXPECT_EQ(script.shown(), QStringList{"errorBox"});
    // The error text must name the offending field text.
    EXPECT_TRUE(shownText.contains("abc")) << shownText.toStdString();
}

} // namespace

namespace {

TEST(SettingsWindowsLayout, SpinFieldsKeepTheirDesignSizeWithTheWindowsFont)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    // Both windows are shown first, so their layouts have run before any size is read.
    program.showMain();
    program.advanced->show();
    // One Float and one Int field from the main window and one Float field from the advanced
    // window are checked alike.
    for (TSpinFloatEdit *field : {static_cast<TSpinFloatEdit *>(edt(program.main, "edtRibbonLow")),
                                  static_cast<TSpinFloatEdit *>(edt(program.main, "edtHeatSetting")),
                                  static_cast<TSpinFloatEdit *>(edt(program.advanced, "edtRewindMax"))}) {
        // Each field keeps its 65 by 22 design size. Its arrow pair sits at x 45, 15 wide and 17
        // high, which leaves 5 pixels to the right edge and 5 below.
        EXPECT_EQ(field->size(), QSize(65, 22)) << field->objectName().toStdString();
        EXPECT_EQ(field->Button()->geometry(), QRect(45, 0, 15, 17)) << field->objectName().toStdString();
    }
    // The main window is measured by its client widget and the advanced window by itself, each
    // against its class's ClientWidth and ClientHeight.
    EXPECT_EQ(program.main->client->size(), QSize(TfrmMain::ClientWidth, TfrmMain::ClientHeight));
    EXPECT_EQ(program.advanced->size(), QSize(TfrmAdvanced::ClientWidth, TfrmAdvanced::ClientHeight));
}

} // namespace
