// The radio groups of the main window from the keyboard, as on every desktop: Tab (and Shift+Tab)
// lands on the selected button of a group, which is its one tab stop, and the arrow keys move the
// selection round the group.

#include "CaseName.h"
#include "Controls.h"
#include "ProgramFixture.h"
#include "UserInput.h"
#include "ui/Main.h"
#include "ui/WidgetHelpers.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

struct GroupCase {
    const char *name;
    const char *before; // the control before the group in the tab order
    const char *after;  // and the one after it
    const char *selected;
};

const GroupCase kGroups[] = {
    {"label sensor, its last button", "edtRewindFull", "cbxAlignLeadingEdge", "rbnUseDipSwitch"},
    {"label sensor, its first button", "edtRewindFull", "cbxAlignLeadingEdge", "rbnGapSensor"},
    {"label measurement, a middle button", "cbxAlignLeadingEdge", "cbxCutterFitted", "rbnRealignEveryError"},
    {"label measurement, its last button", "cbxAlignLeadingEdge", "cbxCutterFitted", "rbnDontRealign"},
};

struct MainWindow {
    MainWindow()
    {
        program.writeProfile("A.VLT", "Alpha");
        program.createWindows();
        program.showMain();
        m = program.main;
    }

    QWidget *control(const char *name) const { return m->findChild<QWidget *>(QLatin1String(name)); }

    // Tab from the control of that name; the widget that has the focus afterwards.
    QWidget *tabFrom(const char *name, bool backwards = false) const
    {
        QWidget *from = control(name);
        if (!focusInto(from))
            return nullptr;
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        return QApplication::focusWidget();
    }

    ProgramFixture program;
    TfrmMain *m = nullptr;
};

std::string nameOf(const QWidget *widget)
{
    return widget ? widget->objectName().toStdString() : "nothing";
}

class RadioGroupFromTheKeyboard : public ::testing::TestWithParam<GroupCase> {};

TEST_P(RadioGroupFromTheKeyboard, TabAndShiftTabLandOnTheSelectedButton)
{
    const GroupCase &c = GetParam();
    MainWindow w;
    setRadioChecked(rbn(w.m, c.selected), true);
    EXPECT_EQ(nameOf(w.tabFrom(c.before)), c.selected);
    EXPECT_EQ(nameOf(w.tabFrom(c.after, true)), c.selected);
    // And leaves the group at once, whichever way.
    EXPECT_EQ(nameOf(w.tabFrom(c.selected)), c.after);
    EXPECT_EQ(nameOf(w.tabFrom(c.selected, true)), c.before);
}

INSTANTIATE_TEST_SUITE_P(Groups, RadioGroupFromTheKeyboard, ::testing::ValuesIn(kGroups), ByCaseName());

TEST(RadioGroupFromTheKeyboard, WithoutAUsableSelectionTabLandsOnTheFirstUsableButton)
{
    MainWindow w;
    // None selected.
    for (const char *name : {"rbnGapSensor", "rbnMarkSensor", "rbnAutoDetect", "rbnUseDipSwitch"})
        setRadioChecked(rbn(w.m, name), false);
    EXPECT_EQ(nameOf(w.tabFrom("edtRewindFull")), "rbnGapSensor");
    // The selected one disabled, as a display rule may: the first one that can take the focus.
    setRadioChecked(rbn(w.m, "rbnAutoDetect"), true);
    rbn(w.m, "rbnAutoDetect")->setEnabled(false);
    rbn(w.m, "rbnGapSensor")->setEnabled(false);
    EXPECT_EQ(nameOf(w.tabFrom("edtRewindFull")), "rbnMarkSensor");
    rbn(w.m, "rbnAutoDetect")->setEnabled(true);
    EXPECT_EQ(nameOf(w.tabFrom("edtRewindFull")), "rbnAutoDetect");
}

struct ArrowCase {
    const char *name;
    const char *from;
    Qt::Key key;
    const char *to;
};

const ArrowCase kArrows[] = {
    {"down to the next", "rbnGapSensor", Qt::Key_Down, "rbnMarkSensor"},
    {"right to the next", "rbnMarkSensor", Qt::Key_Right, "rbnAutoDetect"},
    {"up to the previous", "rbnAutoDetect", Qt::Key_Up, "rbnMarkSensor"},
    {"left to the previous", "rbnMeasurePowerOn", Qt::Key_Left, "rbnMeasureEveryError"},
    {"down from the last round to the first", "rbnUseDipSwitch", Qt::Key_Down, "rbnGapSensor"},
    {"up from the first round to the last", "rbnMeasureEveryError", Qt::Key_Up, "rbnDontRealign"},
};

class RadioGroupArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(RadioGroupArrows, MoveTheSelectionAndTheFocusTogether)
{
    const ArrowCase &c = GetParam();
    MainWindow w;
    setRadioChecked(rbn(w.m, c.from), true);
    ASSERT_TRUE(focusInto(rbn(w.m, c.from)));
    w.m->setSettingsChanged(false);
    QTest::keyClick(rbn(w.m, c.from), c.key);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), c.to);
    EXPECT_TRUE(rbn(w.m, c.to)->isChecked());
    EXPECT_FALSE(rbn(w.m, c.from)->isChecked());
    EXPECT_TRUE(w.m->SettingsChanged()) << "a choice of the user's, as a click is";
    // The new selection is the group's tab stop once the focus has left it.
    QTest::keyClick(rbn(w.m, c.to), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), c.to);
}

INSTANTIATE_TEST_SUITE_P(Arrows, RadioGroupArrows, ::testing::ValuesIn(kArrows), ByCaseName());

TEST(RadioGroupArrows, PassOverButtonsThatCannotBeChosen)
{
    MainWindow w;
    setRadioChecked(rbn(w.m, "rbnGapSensor"), true);
    rbn(w.m, "rbnMarkSensor")->setEnabled(false);
    rbn(w.m, "rbnAutoDetect")->hide();
    ASSERT_TRUE(focusInto(rbn(w.m, "rbnGapSensor")));
    QTest::keyClick(rbn(w.m, "rbnGapSensor"), Qt::Key_Down);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "rbnUseDipSwitch");
    EXPECT_TRUE(rbn(w.m, "rbnUseDipSwitch")->isChecked());
}

} // namespace
