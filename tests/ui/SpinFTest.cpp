/*
 * Tests TSpinFloatEdit, its whole-number subclass TSpinEdit, and the arrow pair TSpinFloatButton
 * with its TTimerSpeedButton halves. Table-driven cases, run under both a decimal-point and a
 * decimal-comma locale where the separator matters, cover reading and writing the value, stepping
 * by key and arrow, the typing filter and clipboard, entering and leaving the field, layout, and
 * the repeat of a held arrow. SpinWindow gives a shown, active window with a fixed tab order.
 * EventLog records the order of OnEnter and OnExit, and BeepCounter measures alert beeps since it
 * was made.
 */
#include "ui/Guard.h"
#include "ui/SpinF.h"
#include "CaseName.h"
#include "LocaleGuard.h"
#include "ModalScript.h"
#include "storage/Errors.h"
#include "storage/Numbers.h"
#include "ui/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Failures name the table row rather than dump its bytes.
using testcases::PrintTo;

// Failure output is built from std::string, so QString values are converted to show as readable
// text.
std::string str(const QString &s)
{
    return s.toStdString();
}


// Returns the separator the current locale does not use: ',' under a point locale and '.' under
// any other.
QChar otherSeparator()
{
    return LocalDecimalSeparator() == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
}

QLocale localeFor(bool comma)
{
    return comma ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint();
}

std::string localeName(bool comma)
{
    return comma ? "DecimalComma" : "DecimalPoint";
}

// Names a (case, locale) table entry after the case's description and the locale.
struct ByCaseAndLocale {
    // Info is gtest's parameter info whose param is a (case, bool) tuple. The bool adds
    // DecimalComma or DecimalPoint after the case's own name.
    template <typename Info>
    std::string operator()(const Info &info) const
    {
        return caseName(std::get<0>(info.param).name) + localeName(std::get<1>(info.param));
    }
};

// Works as a difference against the global beep count, so several counters can run at once and
// nothing global needs resetting.
class BeepCounter {
public:
    int count() const { return alertBeepCount() - m_start; }

private:
    // Set at construction, so a counter made just before the action under test sees only that
    // action's beeps.
    int m_start = alertBeepCount();
};

// In the tables below, equal limits, whether zero or not, mean the field has no limits.
void configure(TSpinFloatEdit &edit, double min, double max, double increment)
{
    edit.setMinValue(min);
    edit.setMaxValue(max);
    edit.setIncrement(increment);
}

// A shown window holding spin edits between two plain fields, in that tab order. Focus events
// only flow in the active window, so tests that leave or enter a field activate it first.
struct SpinWindow {
    QWidget window;
    // Qt's default tab order follows creation order, which is why the members are made in this
    // sequence.
    QLineEdit *before = new QLineEdit(&window);
    TSpinFloatEdit *first = new TSpinFloatEdit(&window);
    TSpinFloatEdit *second = new TSpinFloatEdit(&window);
    QLineEdit *after = new QLineEdit(&window);

    // Sets geometry only; the window is shown by activate().
    SpinWindow()
    {
        window.resize(300, 200);
        before->setGeometry(10, 10, 80, 24);
        first->setGeometry(10, 40, 65, 24);
        second->setGeometry(10, 70, 65, 24);
        after->setGeometry(10, 100, 80, 24);
    }

    bool activate()
    {
        window.show();
        window.activateWindow();
        // Tests assert this result before relying on focus events.
        return QTest::qWaitForWindowActive(&window);
    }

    // Tab from the focused widget, the way the user leaves a field.
    static void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
};

// Records the order in which fields are entered and left.
struct EventLog {
    std::vector<std::string> entries;

    void watch(TSpinFloatEdit *edit, const std::string &name)
    {
        // The edit is the context object, so the connection goes away when the edit is deleted.
        QObject::connect(edit, &TSpinFloatEdit::OnEnter, edit,
                         [this, name] { entries.push_back("enter " + name); });
        QObject::connect(edit, &TSpinFloatEdit::OnExit, edit,
                         [this, name] { entries.push_back("exit " + name); });
    }

    void watch(SpinWindow &w)
    {
        watch(w.first, "first");
        watch(w.second, "second");
    }
};

// ---------------------------------------------------------------------------------------------
// Reading and writing the value

TEST(SpinFloatEdit, NewControlShowsZeroWhateverItsLimits)
{
    TSpinFloatEdit edit;
    // Limits of 15 to 190 do not pull the new text up to the minimum.
    configure(edit, 15, 190, 0.125);
    EXPECT_EQ(str(edit.text()), "0");
    EXPECT_EQ(edit.Value(), 0.0);
    // The arrow pair is a child of the edit and names the edit as the control it gives the focus
    // to.
    EXPECT_EQ(edit.Button()->parentWidget(), &edit);
    EXPECT_EQ(edit.Button()->FocusControl(), &edit);
}

struct ReadCase {
    const char *name;
    const char *text;
    double value;
};

// Texts are written with '.' and converted by localDecimal to the locale under test. A number
// below the minimum reads as typed. Anything that is not a plain decimal, such as letters, empty
// text, an exponent or two separators, reads as the test's minimum of 15.
const ReadCase kReads[] = {
    {"decimal with the locale separator", "36.5", 36.5},
    {"below the minimum reads as typed", "3", 3},
    {"negative", "-2.25", -2.25},
    {"letters read as the minimum", "abc", 15},
    {"empty reads as the minimum", "", 15},
    {"exponent reads as the minimum", "1e3", 15},
    {"two separators read as the minimum", "1.2.3", 15},
};

// Combine with Bool runs every read case under both locales.
class SpinFloatEditReading : public ::testing::TestWithParam<std::tuple<ReadCase, bool>> {};

TEST_P(SpinFloatEditReading, TextThatIsNoNumberReadsAsMinimum)
{
    const auto &[c, comma] = GetParam();
    LocaleGuard guard(localeFor(comma));
    TSpinFloatEdit edit;
    configure(edit, 15, 190, 1);
    edit.setText(localDecimal(c.text));
    EXPECT_EQ(edit.Value(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditReading,
                         ::testing::Combine(::testing::ValuesIn(kReads), ::testing::Bool()),
                         ByCaseAndLocale());

TEST(SpinFloatEdit, TheOtherSeparatorIsNoNumber)
{
    for (bool comma : {false, true}) {
        LocaleGuard guard(localeFor(comma));
        TSpinFloatEdit edit;
        configure(edit, 15, 190, 1);
        // "36,5" under a point locale and "36.5" under a comma locale are not numbers, so both
        // read as the minimum 15.
        edit.setText(QStringLiteral("36") + otherSeparator() + QStringLiteral("5"));
        EXPECT_EQ(edit.Value(), 15) << localeName(comma);
    }
}

struct WriteCase {
    const char *name;
    double min, max, value;
    const char *text;
};

// setValue clamps into the limits unless they are equal, then writes the shortest general form.
// Whole values lose the separator, exact eighths keep every digit, and 0.1 + 0.2 is cut at fifteen
// significant digits so it shows as 0.3 rather than 0.30000000000000004.
const WriteCase kWrites[] = {
    {"above the maximum is clamped", 30, 210, 250, "210"},
    {"below the minimum is raised", 30, 210, -5, "30"},
    {"equal limits are no limits", 5, 5, 1000, "1000"},
    {"one decimal", 0, 100, 46.5, "46.5"},
    {"whole value without separator", 0, 100, 90, "90"},
    {"eighths keep their digits", 0, 100, 18.625, "18.625"},
    {"binary noise is cut at fifteen digits", 0, 0, 0.1 + 0.2, "0.3"},
};

class SpinFloatEditWriting : public ::testing::TestWithParam<std::tuple<WriteCase, bool>> {};

TEST_P(SpinFloatEditWriting, SetValueClampsAndWritesTheGeneralForm)
{
    const auto &[c, comma] = GetParam();
    LocaleGuard guard(localeFor(comma));
    TSpinFloatEdit edit;
    configure(edit, c.min, c.max, 1);
    edit.setValue(c.value);
    // The expected text goes through localDecimal too, so "46.5" is expected as "46,5" under the
    // comma locale.
    EXPECT_EQ(str(edit.text()), str(localDecimal(c.text)));
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditWriting,
                         ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::Bool()),
                         ByCaseAndLocale());

TEST(SpinFloatEdit, WritingTheValueFiresTheChangeOnlyWhenTheTextChanges)
{
    TSpinFloatEdit edit;
    configure(edit, 30, 210, 1);
    edit.setText(QStringLiteral("100"));
    // The spy is made after the first setText, so only the setValue calls are counted.
    QSignalSpy changes(&edit, &QLineEdit::textChanged);

    // 250 clamps to 210, giving one textChanged that carries the new text.
    edit.setValue(250);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(str(changes.at(0).at(0).toString()), "210");

    edit.setValue(300); // clamps to the text it already holds
    // A second clamp to the same text emits nothing.
    EXPECT_EQ(changes.count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Stepping

struct StepCase {
    const char *name;
    double min, max, increment;
    const char *start;
    int direction;
    const char *expected;
};

// Steps stop at the limits, and equal limits of any value mean no limits. Text that is no number
// counts as the minimum, so up gives minimum plus increment and down stays at the minimum. A start
// outside the limits steps back to the nearer limit. Results are rounded so tenths gather no noise
// and whole results drop the separator, and spaces and a plus sign are accepted in the text being
// stepped.
const StepCase kSteps[] = {
    {"up at the maximum stays", 18.5, 190, 0.125, "190", +1, "190"},
    {"down at the minimum stays", 18.5, 190, 0.125, "18.5", -1, "18.5"},
    {"up by an eighth", 18.5, 190, 0.125, "18.5", +1, "18.625"},
    {"both limits zero means no limits", 0, 0, 0.5, "0", -1, "-0.5"},
    {"no number steps up from the minimum", 15, 190, 0.125, "abc", +1, "15.125"},
    {"no number steps down to the minimum", 15, 190, 0.125, "abc", -1, "15"},
    {"a step past the maximum stops at it", 18.5, 190, 0.125, "189.9", +1, "190"},
    {"a value above the maximum steps down to it", 30, 210, 1, "250", -1, "210"},
    {"tenths gather no binary noise", 0, 0, 0.1, "0.2", +1, "0.3"},
    {"equal non zero limits are no limits", 5, 5, 1, "5", +1, "6"},
    {"a whole result loses its separator", 0, 100, 0.5, "1.5", +1, "2"},
    {"the text is read in its plain form", 0, 100, 1, " +7 ", +1, "8"},
};

class SpinFloatEditStepping : public ::testing::TestWithParam<std::tuple<StepCase, bool>> {};

TEST_P(SpinFloatEditStepping, StepsByTheIncrementWithinTheLimits)
{
    const auto &[c, comma] = GetParam();
    LocaleGuard guard(localeFor(comma));
    TSpinFloatEdit edit;
    configure(edit, c.min, c.max, c.increment);
    edit.setText(localDecimal(c.start));
    // No stepping case expects a beep, not even at a limit.
    BeepCounter beeps;
    if (c.direction > 0)
        edit.StepUp();
    else
        edit.StepDown();
    EXPECT_EQ(str(edit.text()), str(localDecimal(c.expected)));
    EXPECT_EQ(beeps.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditStepping,
                         ::testing::Combine(::testing::ValuesIn(kSteps), ::testing::Bool()),
                         ByCaseAndLocale());

enum class Route { KeyUp, KeyDown, ClickUp, ClickDown };

struct RouteCase {
    const char *name;
    Route route;
    bool editorEnabled;
    bool readOnly;
    const char *expected;
    int beeps;
};

// Every case starts at 10 with limits 0 to 100 and a step of 1. With the editor off, keys and
// arrows still step; read-only blocks every route with exactly one beep.
const RouteCase kRoutes[] = {
    {"Up key steps up", Route::KeyUp, true, false, "11", 0},
    {"Down key steps down", Route::KeyDown, true, false, "9", 0},
    {"up arrow steps up", Route::ClickUp, true, false, "11", 0},
    {"down arrow steps down", Route::ClickDown, true, false, "9", 0},
    {"editor off Up key still steps", Route::KeyUp, false, false, "11", 0},
    {"editor off down arrow still steps", Route::ClickDown, false, false, "9", 0},
    {"read only Up key beeps", Route::KeyUp, true, true, "10", 1},
    {"read only Down key beeps", Route::KeyDown, true, true, "10", 1},
    {"read only up arrow beeps", Route::ClickUp, true, true, "10", 1},
    {"read only down arrow beeps", Route::ClickDown, true, true, "10", 1},
};

class SpinFloatEditRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(SpinFloatEditRoutes, KeysAndArrowsStepOnceUnlessReadOnly)
{
    const RouteCase &c = GetParam();
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    edit->setGeometry(10, 10, 65, 24);
    window.show();
    configure(*edit, 0, 100, 1);
    edit->setText(QStringLiteral("10"));
    // The two switches act separately: the editor switch governs typing only, while read-only also
    // stops stepping.
    edit->setEditorEnabled(c.editorEnabled);
    edit->setReadOnly(c.readOnly);
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    BeepCounter beeps;

    switch (c.route) {
    case Route::KeyUp:
        QTest::keyClick(edit, Qt::Key_Up);
        break;
    case Route::KeyDown:
        QTest::keyClick(edit, Qt::Key_Down);
        break;
    case Route::ClickUp:
        // Clicks go to the half widgets themselves, which belong to the shown window.
        QTest::mouseClick(edit->Button()->upButton(), Qt::LeftButton);
        break;
    case Route::ClickDown:
        QTest::mouseClick(edit->Button()->downButton(), Qt::LeftButton);
        break;
    }
    EXPECT_EQ(str(edit->text()), c.expected);
    EXPECT_EQ(beeps.count(), c.beeps);
    // A step emits textChanged exactly once, and a refused step emits nothing.
    EXPECT_EQ(changes.count(), c.beeps == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditRoutes, ::testing::ValuesIn(kRoutes), ByCaseName());

TEST(SpinFloatEdit, ArrowsOfADisabledControlTakeNoClicks)
{
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    edit->setGeometry(10, 10, 65, 24);
    window.show();
    configure(*edit, 0, 100, 1);
    edit->setText(QStringLiteral("10"));
    // Disabling the edit also disables its arrow pair, which is its child, so the clicks neither
    // step nor beep.
    edit->setEnabled(false);
    BeepCounter beeps;

    QTest::mouseClick(edit->Button()->upButton(), Qt::LeftButton);
    QTest::mouseClick(edit->Button()->downButton(), Qt::LeftButton);
    EXPECT_EQ(str(edit->text()), "10");
    EXPECT_EQ(beeps.count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The typing filter

struct KeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char16_t *text; // what the platform puts in the key event
    bool editorEnabled;
    bool readOnly;
    bool caretAtStart;
    const char *expected;
    int beeps;
};

// Each case starts from "12" with the caret at the end unless caretAtStart is set. Digits, signs
// and editing keys go in; other printable characters, Return and keypad Enter beep. Only ASCII
// digits count as digits, and Ctrl combinations pass quietly as shortcuts. With the editor off,
// every key that would edit beeps while Escape stays quiet; read-only takes a digit silently
// without inserting it but still beeps on a letter.
const KeyCase kKeys[] = {
    {"digit is typed", Qt::Key_5, Qt::NoModifier, u"5", true, false, false, "125", 0},
    {"plus is typed", Qt::Key_Plus, Qt::NoModifier, u"+", true, false, false, "12+", 0},
    {"minus is typed", Qt::Key_Minus, Qt::NoModifier, u"-", true, false, false, "12-", 0},
    {"letter beeps", Qt::Key_A, Qt::NoModifier, u"a", true, false, false, "12", 1},
    {"space beeps", Qt::Key_Space, Qt::NoModifier, u" ", true, false, false, "12", 1},
    {"Return beeps", Qt::Key_Return, Qt::NoModifier, u"\r", true, false, false, "12", 1},
    {"keypad Enter beeps", Qt::Key_Enter, Qt::KeypadModifier, u"\r", true, false, false, "12", 1},
    {"Backspace deletes", Qt::Key_Backspace, Qt::NoModifier, u"\b", true, false, false, "1", 0},
    {"Delete deletes", Qt::Key_Delete, Qt::NoModifier, u"\x7f", true, false, true, "2", 0},
    {"Alt with a letter beeps", Qt::Key_A, Qt::AltModifier, u"a", true, false, false, "12", 1},
    {"AltGr symbol beeps", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, u"@", true, false, false, "12",
     1},
    {"Arabic Indic digit beeps", Qt::Key_3, Qt::NoModifier, u"\u0663", true, false, false, "12", 1},
    {"Ctrl with a letter is a shortcut", Qt::Key_B, Qt::ControlModifier, u"b", true, false, false, "12", 0},
    {"editor off digit beeps", Qt::Key_5, Qt::NoModifier, u"5", false, false, false, "12", 1},
    {"editor off minus beeps", Qt::Key_Minus, Qt::NoModifier, u"-", false, false, false, "12", 1},
    {"editor off Backspace beeps", Qt::Key_Backspace, Qt::NoModifier, u"\b", false, false, false, "12", 1},
    {"editor off Delete beeps", Qt::Key_Delete, Qt::NoModifier, u"\x7f", false, false, true, "12", 1},
    {"editor off Escape passes quietly", Qt::Key_Escape, Qt::NoModifier, u"\x1b", false, false, false, "12",
     0},
    {"read only letter beeps", Qt::Key_A, Qt::NoModifier, u"a", true, true, false, "12", 1},
    {"read only digit is accepted but not inserted", Qt::Key_5, Qt::NoModifier, u"5", true, true, false, "12",
     0},
};

class SpinFloatEditKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SpinFloatEditKeys, EveryTypedCharacterPassesTheFilter)
{
    const KeyCase &c = GetParam();
    TSpinFloatEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setEditorEnabled(c.editorEnabled);
    edit.setReadOnly(c.readOnly);
    edit.setCursorPosition(c.caretAtStart ? 0 : 2);
    BeepCounter beeps;

    // Passing the text explicitly lets a case supply what a platform would put in the event, such
    // as '@' under Ctrl+Alt or a non-ASCII digit under Key_3.
    QTest::sendKeyEvent(QTest::Click, &edit, c.key, QString::fromUtf16(c.text), c.modifiers);
    EXPECT_EQ(str(edit.text()), c.expected);
    EXPECT_EQ(beeps.count(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditKeys, ::testing::ValuesIn(kKeys), ByCaseName());

class SpinFloatEditSeparators : public ::testing::TestWithParam<bool> {};

TEST_P(SpinFloatEditSeparators, OnlyTheLocaleSeparatorIsTyped)
{
    LocaleGuard guard(localeFor(GetParam()));
    // Uses the key code that matches the separator character, so the event looks like a real
    // keypress.
    const auto keyOf = [](QChar c) { return c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_Comma; };
    TSpinFloatEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    BeepCounter beeps;

    // The separator the locale does not use beeps once and is not inserted.
    QTest::sendKeyEvent(QTest::Click, &edit, keyOf(otherSeparator()), QString(otherSeparator()),
                        Qt::NoModifier);
    EXPECT_EQ(str(edit.text()), "12");
    EXPECT_EQ(beeps.count(), 1);

    const QChar separator = LocalDecimalSeparator();
    QTest::sendKeyEvent(QTest::Click, &edit, keyOf(separator), QString(separator), Qt::NoModifier);
    QTest::keyClick(&edit, Qt::Key_5);
    // The locale's own separator goes in without a beep, and the text then reads as 12.5.
    EXPECT_EQ(str(edit.text()), str(localDecimal("12.5")));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(edit.Value(), 12.5);
}

INSTANTIATE_TEST_SUITE_P(Locales, SpinFloatEditSeparators, ::testing::Bool(),
                         [](const auto &info) { return localeName(info.param); });

TEST(SpinFloatEdit, FilterLooksAtSingleCharactersOnly)
{
    TSpinFloatEdit edit;
    edit.setText(QString());
    // Signs are accepted anywhere because each key is judged on its own, not against the text
    // around it. The result is no number and reads as the minimum.
    QTest::keyClicks(&edit, QStringLiteral("1-2++"));
    EXPECT_EQ(str(edit.text()), "1-2++");
    EXPECT_EQ(edit.Value(), edit.MinValue());
}

TEST(SpinFloatEdit, ReadingShortcutsWorkWithTheEditorOff)
{
    TSpinFloatEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setEditorEnabled(false);
    QApplication::clipboard()->clear();
    BeepCounter beeps;

    // Select All and Copy only read the text, so with the editor off they still work and do not
    // beep.
    QTest::keySequence(&edit, QKeySequence(QKeySequence::SelectAll));
    EXPECT_EQ(str(edit.selectedText()), "12");
    QTest::keySequence(&edit, QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(str(QApplication::clipboard()->text()), "12");
    EXPECT_EQ(beeps.count(), 0);
}

struct ClipboardCase {
    const char *name;
    QKeySequence::StandardKey key;
    bool editorEnabled;
    bool readOnly;
    const char *expected;
    const char *clipboardAfter;
};

// Each case starts from "12" with "x9" on the clipboard. Paste skips the typing filter and inserts
// at the caret, and cut takes the selected "12". With the editor off or the field read-only,
// paste, cut and undo leave both the text and the clipboard as they were.
const ClipboardCase kClipboard[] = {
    {"paste goes in unfiltered", QKeySequence::Paste, true, false, "12x9", "x9"},
    {"editor off paste does nothing", QKeySequence::Paste, false, false, "12", "x9"},
    {"read only paste does nothing", QKeySequence::Paste, true, true, "12", "x9"},
    {"cut takes the selection", QKeySequence::Cut, true, false, "", "12"},
    {"editor off cut does nothing", QKeySequence::Cut, false, false, "12", "x9"},
    {"read only cut does nothing", QKeySequence::Cut, true, true, "12", "x9"},
    {"editor off undo does nothing", QKeySequence::Undo, false, false, "12", "x9"},
};

class SpinFloatEditClipboard : public ::testing::TestWithParam<ClipboardCase> {};

TEST_P(SpinFloatEditClipboard, EveryBindingOfTheShortcutObeysTheEditorSwitch)
{
    const ClipboardCase &c = GetParam();
    // Every platform binding of the standard key is tried, because the switches must hold for each
    // binding, not only the first.
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(c.key);
    ASSERT_FALSE(bindings.isEmpty());
    for (const QKeySequence &binding : bindings) {
        SCOPED_TRACE(str(binding.toString()));
        TSpinFloatEdit edit;
        edit.setText(QStringLiteral("1"));
        QTest::keyClick(&edit, Qt::Key_2); // something for undo to take back
        edit.setEditorEnabled(c.editorEnabled);
        edit.setReadOnly(c.readOnly);
        // Cut needs a selection; paste and undo work at the caret after "12".
        if (c.key == QKeySequence::Cut)
            edit.selectAll();
        else
            edit.setCursorPosition(2);
        QApplication::clipboard()->setText(QStringLiteral("x9"));

        QTest::keySequence(&edit, binding);
        EXPECT_EQ(str(edit.text()), c.expected);
        EXPECT_EQ(str(QApplication::clipboard()->text()), c.clipboardAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditClipboard, ::testing::ValuesIn(kClipboard), ByCaseName());

QStringList contextMenuLabels(TSpinFloatEdit &edit)
{
    // The event is sent straight to the edit, and the popup it opens is then found as the active
    // popup widget.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {QStringLiteral("<no menu>")};
    QStringList labels;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            labels << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    // The menu is closed so the next call finds a fresh popup.
    menu->close();
    return labels;
}

TEST(SpinFloatEdit, ContextMenuOffersNoEditingWithTheEditorOff)
{
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    edit->setGeometry(10, 10, 65, 24);
    window.show();
    edit->setText(QStringLiteral("12"));

    const QStringList editable = contextMenuLabels(*edit);
    EXPECT_TRUE(editable.contains(QStringLiteral("Paste"))) << str(editable.join(QLatin1Char('|')));

    edit->setEditorEnabled(false);
    const QStringList reading = contextMenuLabels(*edit);
    // With the editor off, only the reading actions are offered, in this order and nothing else.
    EXPECT_EQ(str(reading.join(QLatin1Char('|'))), "Copy|Select All");
}

TEST(SpinFloatEdit, DroppedTextIsAPasteAndObeysTheEditorSwitch)
{
    for (bool editorEnabled : {true, false}) {
        SCOPED_TRACE(editorEnabled ? "editor on" : "editor off");
        TSpinFloatEdit edit;
        edit.resize(65, 24);
        edit.setText(QStringLiteral("12"));
        edit.setEditorEnabled(editorEnabled);
        QMimeData data;
        data.setText(QStringLiteral("x9"));
        // An enter event comes before the drop, as in a real drag. The text must go in, and the
        // drop be accepted, only with the editor on.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
        EXPECT_EQ(edit.text().contains(QStringLiteral("x9")), editorEnabled) << str(edit.text());
        EXPECT_EQ(drop.isAccepted(), editorEnabled);
    }
}

TEST(SpinFloatEdit, ComposedTextPassesTheSameFilter)
{
    // The commit string is filtered character by character: "1a2" keeps the 1 and the 2 with one
    // beep for the a. With the editor off, the whole commit is refused with a single beep.
    struct {
        const char *name;
        bool editorEnabled;
        const char *commit;
        const char *expected;
        int beeps;
    } const cases[] = {
        {"refused characters are dropped", true, "1a2", "1212", 1},
        {"accepted text goes in whole", true, "34", "1234", 0},
        {"editor off", false, "5", "12", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSpinFloatEdit edit;
        edit.setText(QStringLiteral("12"));
        edit.setEditorEnabled(c.editorEnabled);
        BeepCounter beeps;
        QInputMethodEvent event;
        event.setCommitString(QString::fromLatin1(c.commit));
        QApplication::sendEvent(&edit, &event);
        EXPECT_EQ(str(edit.text()), c.expected);
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

// Whatever is typed, the field never fails, never takes a refused character by typing, and a
// step always leaves a number inside the limits.
TEST(SpinFloatEdit, ArbitraryTypingNeverBreaksTheField)
{
    // Key_Z is listed twice, so it comes up more often than the other keys.
    const Qt::Key keys[] = {Qt::Key_0,      Qt::Key_5,      Qt::Key_9,         Qt::Key_A,      Qt::Key_Z,
                            Qt::Key_Plus,   Qt::Key_Minus,  Qt::Key_Period,    Qt::Key_Comma,  Qt::Key_Space,
                            Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Up,
                            Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Home,   Qt::Key_End,
                            Qt::Key_Escape, Qt::Key_Insert, Qt::Key_F2,        Qt::Key_Z,      Qt::Key_Y};
    // NoModifier is listed twice, so plain keys come up more often than combinations.
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier,    Qt::NoModifier,
                                               Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::AltModifier,   Qt::ControlModifier | Qt::ShiftModifier};
    // Mixes ordinary characters with a zero, control characters, non-ASCII letters and digits, a
    // lone surrogate and a non-character.
    const char16_t texts[] = {u'7',  u'x',  u'.',    u',',      u'-',      u'+',      u'\r',     u'\b',
                              u'\t', u'\0', u'\x7f', u'\u00e9', u'\u0663', u'\xd83d', u'\uffff', u' '};

    for (bool comma : {false, true}) {
        LocaleGuard guard(localeFor(comma));
        // These are the only characters that may ever appear in the text.
        const QString allowed = QStringLiteral("+-0123456789") + LocalDecimalSeparator();
        // Paste skips the typing filter, so the clipboard is emptied to keep foreign text out of
        // the check below.
        QApplication::clipboard()->clear();
        TSpinFloatEdit edit;
        configure(edit, -1000, 1000, 0.125);
        // A fixed seed per locale makes each run repeat the same 3000 events, so a failure can be
        // reproduced.
        std::mt19937 random(comma ? 7u : 11u);
        const auto pick = [&random](auto &array) -> const auto &
        {
            return array[std::uniform_int_distribution<std::size_t>(0, std::size(array) - 1)(random)];
        };
        for (int i = 0; i < 3000; ++i) {
            // About 2 in 100 events toggle the editor switch, 2 toggle read-only and 2 send a
            // two-character composition. The rest are key clicks, which carry a character when the
            // draw is below 50 and no text otherwise.
            const int what = std::uniform_int_distribution<int>(0, 99)(random);
            if (what < 2)
                edit.setEditorEnabled(!edit.EditorEnabled());
            else if (what < 4)
                edit.setReadOnly(!edit.isReadOnly());
            else if (what < 6) {
                QInputMethodEvent composed;
                composed.setCommitString(QString(QChar(pick(texts))) + QChar(pick(texts)));
                EXPECT_NO_THROW(QApplication::sendEvent(&edit, &composed));
            } else {
                const QString text = what < 50 ? QString(QChar(pick(texts))) : QString();
                EXPECT_NO_THROW(QTest::sendKeyEvent(QTest::Click, &edit, pick(keys), text, pick(modifiers)));
            }
            // ASSERT stops at the first bad state, and the message names the step.
            ASSERT_TRUE(std::isfinite(edit.Value()));
            for (QChar c : edit.text())
                ASSERT_TRUE(allowed.contains(c)) << "step " << i << ": " << str(edit.text());
        }
        // Read-only is cleared so the final step is not refused. After it, the text must parse and
        // lie within the limits, whatever was typed before.
        edit.setReadOnly(false);
        edit.StepUp();
        const auto value = tryParseDecimal(edit.text());
        ASSERT_TRUE(value.has_value()) << str(edit.text());
        EXPECT_GE(*value, -1000);
        EXPECT_LE(*value, 1000);
    }
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

struct ExitCase {
    const char *name;
    double min, max;
    const char *typed;
    const char *expected;
};

// On leaving, a number outside the limits is pulled to the nearer limit. A number inside them
// keeps its typed form, so "100.50" keeps its trailing zero. Text that is no number is left alone,
// and limits of 0 and 0 clamp nothing.
const ExitCase kExits[] = {
    {"above the maximum is clamped", 30, 210, "250", "210"},
    {"below the minimum is raised", 30, 210, "10", "30"},
    {"inside the limits stays as typed", 30, 210, "100.50", "100.50"},
    {"no number stays", 30, 210, "abc", "abc"},
    {"without limits nothing is clamped", 0, 0, "250", "250"},
};

enum class Leave { Tab, SetFocus };

class SpinFloatEditExit : public ::testing::TestWithParam<std::tuple<ExitCase, Leave>> {};

TEST_P(SpinFloatEditExit, LeavingClampsAfterTheOwnersCheck)
{
    const auto &[c, how] = GetParam();
    QStringList seenByOwner; // outlives the window, whose field reports to it
    SpinWindow w;
    configure(*w.first, c.min, c.max, 1);
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    ASSERT_TRUE(w.first->hasFocus());
    w.first->setText(QString::fromLatin1(c.typed));
    // Connected after setText, so the owner records the text as it is when OnExit fires.
    QObject::connect(w.first, &TSpinFloatEdit::OnExit, w.first, [&] { seenByOwner << w.first->text(); });

    // Leaving by Tab and moving the focus in code must behave alike.
    if (how == Leave::Tab)
        SpinWindow::tab();
    else
        w.after->setFocus();
    ASSERT_FALSE(w.first->hasFocus());
    ASSERT_EQ(seenByOwner.size(), 1);
    // The owner sees the typed text, which shows the clamp runs after OnExit, not before.
    EXPECT_EQ(str(seenByOwner.front()), c.typed);
    EXPECT_EQ(str(w.first->text()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditExit,
                         ::testing::Combine(::testing::ValuesIn(kExits),
                                            ::testing::Values(Leave::Tab, Leave::SetFocus)),
                         [](const auto &info) {
                             return caseName(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Leave::Tab ? "ByTab" : "BySetFocus");
                         });

TEST(SpinFloatEdit, ClampAppliesToWhatTheOwnersCheckLeft)
{
    SpinWindow w;
    configure(*w.first, 30, 210, 1);
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    w.first->setText(QStringLiteral("100"));
    // The handler changes the text to 300, and the clamp that follows reduces that to 210.
    QObject::connect(w.first, &TSpinFloatEdit::OnExit, w.first,
                     [&] { w.first->setText(QStringLiteral("300")); });

    SpinWindow::tab();
    EXPECT_EQ(str(w.first->text()), "210");
}

TEST(SpinFloatEdit, FailingOwnersCheckSkipsTheClamp)
{
    ModalScript script;
    script.then(ModalScript::accept()); // the failure ends in the error box
    SpinWindow w;
    configure(*w.first, 30, 210, 1);
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    w.first->setText(QStringLiteral("250"));
    // Owners connect their checks as actions, as the windows do.
    onAction(w.first, &TSpinFloatEdit::OnExit, w.first, [] { throw ConversionError(QStringLiteral("no number")); });

    SpinWindow::tab();
    // One error box is shown and the text keeps its out-of-range 250, so a throwing OnExit skips
    // the clamp.
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(str(w.first->text()), "250");
    ModalScript::letFocusReturn();
    // After the box closes, the focus is expected on the next field, so the failed check does not
    // hold the focus in place.
    EXPECT_TRUE(w.second->hasFocus());
}

TEST(SpinFloatEdit, TabbingInSelectsAllUnlessAutoSelectIsOff)
{
    for (bool autoSelect : {true, false}) {
        SCOPED_TRACE(autoSelect ? "AutoSelect on" : "AutoSelect off");
        EventLog log; // outlives the window, whose fields report to it
        SpinWindow w;
        w.first->setText(QStringLiteral("123.5"));
        w.first->setAutoSelect(autoSelect);
        log.watch(w.first, "first");
        ASSERT_TRUE(w.activate());
        w.before->setFocus();

        // Tabbing in fires OnEnter once. With AutoSelect on the whole text is selected; with it
        // off nothing is.
        SpinWindow::tab();
        ASSERT_TRUE(w.first->hasFocus());
        EXPECT_EQ(log.entries, std::vector<std::string>{"enter first"});
        EXPECT_EQ(str(w.first->selectedText()), autoSelect ? "123.5" : "");
    }
}

TEST(SpinFloatEdit, ClickingInPlacesTheCaret)
{
    // Through the window, as the platform delivers it, and straight to the widget.
    for (bool throughWindow : {true, false}) {
        SCOPED_TRACE(throughWindow ? "through the window" : "to the widget");
        EventLog log; // outlives the window, whose fields report to it
        SpinWindow w;
        w.first->setText(QStringLiteral("1234"));
        log.watch(w.first, "first");
        ASSERT_TRUE(w.activate());
        w.before->setFocus();

        // One pixel in from the left edge, halfway down, lands before the first digit.
        const QPoint inField(1, w.first->height() / 2);
        if (throughWindow)
            QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {},
                              w.first->mapTo(&w.window, inField));
        else
            QTest::mouseClick(w.first, Qt::LeftButton, {}, inField);
        ASSERT_TRUE(w.first->hasFocus());
        EXPECT_EQ(log.entries, std::vector<std::string>{"enter first"});
        EXPECT_EQ(str(w.first->selectedText()), "");
        // A click gives the focus without selecting anything, leaving the caret where the click
        // landed, before the first character.
        EXPECT_EQ(w.first->cursorPosition(), 0);
    }
}

TEST(SpinFloatEdit, AnotherWindowComingUpIsNotLeavingTheField)
{
    EventLog log; // outlives the window, whose fields report to it
    SpinWindow w;
    log.watch(w.first, "first");
    ASSERT_TRUE(w.activate());
    w.first->setFocus();

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // Another window becoming active fires no OnExit on the field, and coming back fires no second
    // OnEnter.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    ASSERT_TRUE(w.activate());
    ASSERT_TRUE(w.first->hasFocus());
    EXPECT_EQ(log.entries, std::vector<std::string>{"enter first"});

    SpinWindow::tab();
    // Only a real Tab away counts as leaving.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter first", "exit first"}));
}

TEST(SpinFloatEdit, ContextMenuComingUpIsNotLeavingTheField)
{
    EventLog log; // outlives the window, whose fields report to it
    SpinWindow w;
    log.watch(w.first, "first");
    ASSERT_TRUE(w.activate());
    w.first->setFocus();

    // Opening the context menu must not count as leaving: the log keeps only the first entry.
    const QStringList labels = contextMenuLabels(*w.first);
    ASSERT_FALSE(labels.contains(QStringLiteral("<no menu>")));
    EXPECT_EQ(log.entries, std::vector<std::string>{"enter first"});
}

TEST(SpinFloatEdit, FocusHandedOverWhileTheExitCheckRunsEntersAfterIt)
{
    // A message box shown by the exit check closes and the platform re-activates the window,
    // which gives the field that is taking the focus a focus event in the middle of the check.
    EventLog log; // outlives the window, whose fields report to it
    SpinWindow w;
    log.watch(w);
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    QObject::connect(w.first, &TSpinFloatEdit::OnExit, w.first, [&] {
        // A FocusIn with the window-activation reason reaches the second field while the first
        // field's OnExit handler is still running.
        QFocusEvent reactivated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w.second, &reactivated);
        log.entries.push_back("check done");
    });

    SpinWindow::tab();
    ASSERT_TRUE(w.second->hasFocus());
    // The second field's entry is held back until the check has finished, so an owner never sees
    // it before its exit check ends.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"enter first", "exit first", "check done", "enter second"}));
}

TEST(SpinFloatEdit, CheckThatKeepsTheFocusHereEntersTheFieldAgain)
{
    // An owner may send the focus back to the field it is checking; the field is then entered
    // anew, so that leaving it again runs the check again.
    EventLog log; // outlives the window, whose fields report to it
    bool keep = true;
    SpinWindow w;
    log.watch(w);
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    QObject::connect(w.first, &TSpinFloatEdit::OnExit, w.first, [&] {
        // std::exchange returns the old flag and clears it, so only the first exit sends the focus
        // back.
        if (std::exchange(keep, false))
            w.first->setFocus();
    });

    SpinWindow::tab();
    ASSERT_TRUE(w.first->hasFocus());
    // Setting the focus back inside the check counts as a new entry.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter first", "exit first", "enter first"}));
    SpinWindow::tab();
    // The second Tab runs the check again, which now lets the focus go.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter first", "exit first", "enter first", "exit first",
                                                     "enter second"}));
}

TEST(SpinFloatEdit, PressingAnArrowEntersWithoutSelecting)
{
    SpinWindow w;
    w.first->setText(QStringLiteral("12"));
    // With limits 0 to 12 and text 12, the step that press and release make is clamped, so the
    // text stays 12.
    configure(*w.first, 0, 12, 1);
    ASSERT_TRUE(w.activate());
    w.before->setFocus();

    // Through the window, so the platform's record of the held button is real.
    TTimerSpeedButton *half = w.first->Button()->upButton();
    // The press goes through the window handle at the centre of the up half, mapped to window
    // coordinates.
    const QPoint onHalf = half->mapTo(&w.window, half->rect().center());
    QTest::mousePress(w.window.windowHandle(), Qt::LeftButton, {}, onHalf);
    ASSERT_TRUE(w.first->hasFocus());
    // Entering through an arrow does not select the text, unlike tabbing in.
    EXPECT_EQ(str(w.first->selectedText()), "");
    QTest::mouseRelease(w.window.windowHandle(), Qt::LeftButton, {}, onHalf);
    EXPECT_EQ(str(w.first->text()), "12");
}

TEST(SpinFloatEdit, ShowingTheWindowAgainEntersTheFieldAgain)
{
    EventLog log; // outlives the window, whose fields report to it
    SpinWindow w;
    log.watch(w.first, "first");
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    w.window.hide();
    // Offscreen keeps a hidden window as the focus window; another one taking over ends that.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    ASSERT_TRUE(w.activate());
    ASSERT_TRUE(w.first->hasFocus());
    // Hiding and showing the window again counts as a second entry, unlike the case where another
    // window came up while this one stayed shown.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter first", "enter first"}));
}

// ---------------------------------------------------------------------------------------------
// Layout

// A font small enough that the settings windows' 22-pixel fields keep their height.
QFont smallFont()
{
    QFont font = QApplication::font();
    // Pixel size 9 keeps leastHeight at or below the heights in the layout table, which the test
    // asserts first.
    font.setPixelSize(9);
    return font;
}

// pair is the arrow pair's geometry within the edit; up and down are the halves' geometries within
// the pair.
struct LayoutCase {
    const char *name;
    int width, height;
    QRect pair, up, down;
};

// The pair is 15 wide and sits 5 in from the right edge, and it is 5 shorter than the edit. The up
// half takes the pair's height halved and rounded down, and the down half starts one pixel above
// the end of that and runs to the bottom. A pair of 25 gives up 12 and down from 11 with height
// 14.
const LayoutCase kLayouts[] = {
    {"settings field 65 by 22", 65, 22, QRect(45, 0, 15, 17), QRect(0, 0, 15, 8), QRect(0, 7, 15, 10)},
    {"odd pair height", 65, 23, QRect(45, 0, 15, 18), QRect(0, 0, 15, 9), QRect(0, 8, 15, 10)},
    {"wide and tall", 120, 30, QRect(100, 0, 15, 25), QRect(0, 0, 15, 12), QRect(0, 11, 15, 14)},
};

class SpinFloatEditLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SpinFloatEditLayout, ArrowPairSitsInsideTheRightEdge)
{
    const LayoutCase &c = GetParam();
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    edit->setFont(smallFont());
    ASSERT_LE(edit->leastHeight(), c.height);
    window.show();
    // Geometry is set after show, so the layout must also follow a later resize.
    edit->setGeometry(10, 10, c.width, c.height);

    EXPECT_EQ(edit->size(), QSize(c.width, c.height));
    EXPECT_EQ(edit->Button()->geometry(), c.pair);
    EXPECT_EQ(edit->Button()->upButton()->geometry(), c.up);
    EXPECT_EQ(edit->Button()->downButton()->geometry(), c.down);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatEditLayout, ::testing::ValuesIn(kLayouts), ByCaseName());

TEST(SpinFloatEdit, LayoutIsInPlaceWhenTheWindowIsFirstShown)
{
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    edit->setFont(smallFont());
    // Here geometry is set before the window is shown, the opposite order to the table test.
    edit->setGeometry(10, 10, 65, 22);
    window.show();
    EXPECT_EQ(edit->Button()->geometry(), QRect(45, 0, 15, 17));
    EXPECT_EQ(edit->Button()->downButton()->geometry(), QRect(0, 7, 15, 10));
}

TEST(SpinFloatEdit, TooLowAControlIsRaisedToTheLeastHeight)
{
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    window.show();
    // A height of 5 is raised to leastHeight, and the pair stays 5 shorter than the edit.
    edit->setGeometry(10, 10, 65, 5);
    EXPECT_EQ(edit->height(), edit->leastHeight());
    EXPECT_EQ(edit->Button()->height(), edit->leastHeight() - 5);
}

TEST(SpinFloatEdit, LeastHeightAddsAQuarterOfTheSmallerFont)
{
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    struct {
        const char *name;
        int pixelSize;
    } const cases[] = {{"smaller than the system font", 8}, {"larger than the system font", 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSpinFloatEdit edit;
        QFont font = QApplication::font();
        font.setPixelSize(c.pixelSize);
        edit.setFont(font);
        // With a font height of 10 and a system height of 16, the formula gives 10 + 10 / 4 + 6 =
        // 18.
        const int own = edit.fontMetrics().height();
        // The two heights must differ, or the test could not tell which one min() took.
        ASSERT_NE(own, systemHeight);
        // Four border lines of one pixel and two more.
        EXPECT_EQ(edit.leastHeight(), own + std::min(own, systemHeight) / 4 + 6);
    }
}

TEST(SpinFloatEdit, ArrowPairIsNeverNarrowerThanFifteen)
{
    QWidget window;
    auto *pair = new TSpinFloatButton(&window);
    window.show();
    // A width of 10 is widened to 15, and each half takes the full width.
    pair->setGeometry(0, 0, 10, 17);
    EXPECT_EQ(pair->width(), 15);
    EXPECT_EQ(pair->upButton()->width(), 15);
    EXPECT_EQ(pair->downButton()->width(), 15);
}

TEST(SpinFloatEdit, TypingNeverRunsUnderTheArrows)
{
    QWidget window;
    auto *edit = new TSpinFloatEdit(&window);
    edit->setGeometry(10, 10, 65, 24);
    window.show();
    edit->setText(QStringLiteral("12345678901234567890"));
    // end(false) moves the caret to the end without selecting.
    edit->end(false);
    edit->grab(); // the line edit scrolls its text when it paints
    // The caret rectangle comes in the edit's own coordinates, so it compares directly with the
    // pair's x.
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The rectangle reaches a few pixels either side of the caret line.
    EXPECT_LT(caret.center().x(), edit->Button()->x());
    EXPECT_GT(caret.center().x(), 0);
}

// ---------------------------------------------------------------------------------------------
// The arrow pair and its repeat

TEST(SpinFloatButton, PressingAHalfMakesItActiveAndHandsTheFocusOver)
{
    QWidget window;
    auto *pair = new TSpinFloatButton(&window);
    // Here the pair is a sibling of the field, tied to it only through setFocusControl.
    pair->setGeometry(100, 10, 15, 17);
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 80, 24);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(10, 40, 80, 24);
    pair->setFocusControl(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    // Up is the active half before any press.
    EXPECT_EQ(pair->ActiveHalf(), TSpinFloatButton::Half::Up);

    QTest::mouseClick(pair->downButton(), Qt::LeftButton);
    EXPECT_EQ(pair->ActiveHalf(), TSpinFloatButton::Half::Down);
    // A left click on a half makes it active and moves the focus to its focus control.
    EXPECT_TRUE(field->hasFocus());

    // A control that cannot take the focus does not get it.
    elsewhere->setFocus();
    field->setEnabled(false);
    // With the field disabled, the active half still follows the click but the focus stays where
    // it was.
    QTest::mouseClick(pair->upButton(), Qt::LeftButton);
    EXPECT_EQ(pair->ActiveHalf(), TSpinFloatButton::Half::Up);
    EXPECT_TRUE(elsewhere->hasFocus());

    // Other buttons only do what any button does.
    field->setEnabled(true);
    // A right click changes neither the active half nor the focus.
    QTest::mouseClick(pair->downButton(), Qt::RightButton);
    EXPECT_EQ(pair->ActiveHalf(), TSpinFloatButton::Half::Up);
    EXPECT_TRUE(elsewhere->hasFocus());
}

TEST(SpinFloatButton, HalvesClickTheirOwnEvent)
{
    TSpinFloatButton pair;
    pair.show();
    QSignalSpy ups(&pair, &TSpinFloatButton::OnUpClick);
    QSignalSpy downs(&pair, &TSpinFloatButton::OnDownClick);
    // Each half emits only its own signal, once per click.
    QTest::mouseClick(pair.upButton(), Qt::LeftButton);
    QTest::mouseClick(pair.downButton(), Qt::LeftButton);
    QTest::mouseClick(pair.downButton(), Qt::LeftButton);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(downs.count(), 2);
}

// A spin edit in a shown window, with its arrows ready to be held.
struct HeldArrow {
    QWidget window;
    TSpinFloatEdit *edit = new TSpinFloatEdit(&window);

    // Limits 0 to 100, a step of 1 and a start of 10 leave room for every script to step in either
    // direction.
    HeldArrow()
    {
        edit->setGeometry(10, 10, 65, 24);
        configure(*edit, 0, 100, 1);
        edit->setText(QStringLiteral("10"));
        window.show();
    }
};

struct RepeatScript {
    const char *name;
    bool upHalf;
    const char *actions; // p press, t tick, o pointer off, i pointer back on, r release
    const char *expected;
};

// A press alone does not step. Each tick with the pointer over the half steps once, and a release
// over the half steps once more, so "ptttr" gives 10 + 3 + 1 = 14. Ticks with the pointer off do
// not step and a release off the half does not step, so "ptottitr" gives 10 + 1 + 1 + 1 = 13.
const RepeatScript kRepeats[] = {
    {"short press steps once", true, "pr", "11"},
    {"each tick steps and the release once more", true, "ptttr", "14"},
    {"down half repeats downward", false, "pttr", "7"},
    {"ticks with the pointer off do not step", true, "ptottitr", "13"},
    {"release off the half does not step", true, "ptor", "11"},
};

class SpinFloatButtonRepeat : public ::testing::TestWithParam<RepeatScript> {};

TEST_P(SpinFloatButtonRepeat, HeldHalfStepsAtEachTick)
{
    const RepeatScript &c = GetParam();
    HeldArrow h;
    TTimerSpeedButton *half = c.upHalf ? h.edit->Button()->upButton() : h.edit->Button()->downButton();
    const QPoint on = half->rect().center();
    // 40 pixels below the centre lies outside the half.
    const QPoint off = on + QPoint(0, 40);
    QPoint pointer = on;
    for (const char *a = c.actions; *a; ++a) {
        switch (*a) {
        case 'p':
            QTest::mousePress(half, Qt::LeftButton, {}, pointer);
            break;
        case 't':
            // autoRepeatTick runs one timer step directly, so the test never waits on real time.
            half->autoRepeatTick();
            break;
        case 'o':
            pointer = off;
            QTest::mouseMove(half, pointer);
            break;
        case 'i':
            pointer = on;
            QTest::mouseMove(half, pointer);
            break;
        case 'r':
            QTest::mouseRelease(half, Qt::LeftButton, {}, pointer);
            break;
        }
    }
    EXPECT_EQ(str(h.edit->text()), c.expected);
    ASSERT_NE(half->AutoRepeatTimer(), nullptr);
    // After any script ends, the timer exists but is stopped.
    EXPECT_FALSE(half->AutoRepeatTimer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(Table, SpinFloatButtonRepeat, ::testing::ValuesIn(kRepeats), ByCaseName());

TEST(SpinFloatButton, RepeatWaitsLongerBeforeTheFirstStep)
{
    HeldArrow h;
    TTimerSpeedButton *half = h.edit->Button()->upButton();
    EXPECT_TRUE(half->ButtonOptions() & TTimerSpeedButton::AutoRepeat);
    EXPECT_EQ(half->AutoRepeatTimer(), nullptr); // made on the first press that needs it

    QTest::mousePress(half, Qt::LeftButton);
    QTimer *timer = half->AutoRepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The first wait is 400 ms; after the first tick the interval drops to 100.
    EXPECT_EQ(timer->interval(), 400);
    EXPECT_EQ(str(h.edit->text()), "10"); // pressing alone does not step

    half->autoRepeatTick();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    QTest::mouseRelease(half, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());

    // The next press starts over with the long wait, on the same timer.
    QTest::mousePress(half, Qt::LeftButton);
    EXPECT_EQ(half->AutoRepeatTimer(), timer);
    EXPECT_EQ(timer->interval(), 400);
    QTest::mouseRelease(half, Qt::LeftButton);
}

TEST(SpinFloatButton, TheTimerDrivesTheRepeat)
{
    HeldArrow h;
    TTimerSpeedButton *half = h.edit->Button()->upButton();
    QTest::mousePress(half, Qt::LeftButton);
    QTimer *timer = half->AutoRepeatTimer();
    ASSERT_NE(timer, nullptr);
    // Invoking timeout by name runs its connected slots as if the timer had fired. Two firings
    // make 12, and the release makes 13.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(str(h.edit->text()), "12");
    QTest::mouseRelease(half, Qt::LeftButton);
    EXPECT_EQ(str(h.edit->text()), "13");
}

TEST(SpinFloatButton, FailingClickStopsTheRepeatBeforeItPassesOn)
{
    HeldArrow h;
    TTimerSpeedButton *half = h.edit->Button()->upButton();
    // The handle is kept so the throwing handler can be removed before the release.
    const auto failing = QObject::connect(h.edit->Button(), &TSpinFloatButton::OnUpClick, h.edit,
                                          [] { throw std::runtime_error("step failed"); });
    QTest::mousePress(half, Qt::LeftButton);
    ASSERT_TRUE(half->AutoRepeatTimer()->isActive());

    // The exception leaves autoRepeatTick, but the timer has already stopped, so no later tick
    // repeats the failure.
    EXPECT_THROW(half->autoRepeatTick(), std::runtime_error);
    EXPECT_FALSE(half->AutoRepeatTimer()->isActive());

    // Removed because the release steps, and it would throw again.
    QObject::disconnect(failing);
    QTest::mouseRelease(half, Qt::LeftButton);
}

TEST(SpinFloatButton, ModalWindowTakingTheMouseEndsTheHold)
{
    HeldArrow h;
    TTimerSpeedButton *half = h.edit->Button()->upButton();
    QTest::mousePress(half, Qt::LeftButton);
    half->autoRepeatTick();
    ASSERT_EQ(str(h.edit->text()), "11");

    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    // An application-modal dialog takes the mouse, which must release the half and stop its timer.
    dialog.show();
    EXPECT_FALSE(half->isDown());
    EXPECT_FALSE(half->AutoRepeatTimer()->isActive());
    // A stray tick after that does not step, and neither does the later release, so the text stays
    // 11.
    half->autoRepeatTick();
    dialog.hide();
    QTest::mouseRelease(half, Qt::LeftButton);
    EXPECT_EQ(str(h.edit->text()), "11");
}

TEST(SpinFloatButton, PressThatRanAnotherFieldsModalCheckIsNotHeld)
{
    // Pressing the arrows of the second field leaves the first, whose check shows a modal
    // message; the user answers it, so the mouse button is long up when the press arrives.
    SpinWindow w;
    configure(*w.second, 0, 100, 1);
    w.second->setText(QStringLiteral("10"));
    ASSERT_TRUE(w.activate());
    w.first->setFocus();
    // The check runs a nested event loop, and the single shot answers the dialog as soon as that
    // loop runs.
    QObject::connect(w.first, &TSpinFloatEdit::OnExit, w.first, [] {
        QDialog message;
        QTimer::singleShot(0, &message, &QDialog::accept); // the user's answer
        message.exec();
    });

    TTimerSpeedButton *half = w.second->Button()->upButton();
    // The press arrives after the nested loop has ended, so the half must not take it as held: it
    // does not stay down, no timer runs, and the release does not step.
    QTest::mousePress(half, Qt::LeftButton);
    EXPECT_FALSE(half->isDown());
    EXPECT_TRUE(half->AutoRepeatTimer() == nullptr || !half->AutoRepeatTimer()->isActive());
    QTest::mouseRelease(half, Qt::LeftButton);
    EXPECT_EQ(str(w.second->text()), "10");

    // Once the event loop has turned, a press is the user's own again.
    QCoreApplication::processEvents();
    QTest::mouseClick(half, Qt::LeftButton);
    EXPECT_EQ(str(w.second->text()), "11");
}

TEST(SpinFloatButton, DisablingTheFieldWhileHeldStopsTheRepeat)
{
    // A disabled button swallows its release, so the tick has to notice.
    HeldArrow h;
    TTimerSpeedButton *half = h.edit->Button()->upButton();
    QTest::mousePress(half, Qt::LeftButton);
    h.edit->setEnabled(false);
    // The tick sees the field is disabled, stops the timer and does not step.
    half->autoRepeatTick();
    EXPECT_FALSE(half->AutoRepeatTimer()->isActive());
    EXPECT_EQ(str(h.edit->text()), "10");
    QTest::mouseRelease(half, Qt::LeftButton);
}

TEST(SpinFloatButton, HidingAHeldHalfStopsTheRepeat)
{
    HeldArrow h;
    TTimerSpeedButton *half = h.edit->Button()->upButton();
    QTest::mousePress(half, Qt::LeftButton);
    // Hiding the window releases the half and stops the timer, so the late release does not step.
    h.window.hide();
    EXPECT_FALSE(half->AutoRepeatTimer()->isActive());
    EXPECT_FALSE(half->isDown());
    QTest::mouseRelease(half, Qt::LeftButton);
    EXPECT_EQ(str(h.edit->text()), "10");
}

// ---------------------------------------------------------------------------------------------
// Whole numbers

TEST(SpinEdit, TypesDigitsAndSignsButNoSeparator)
{
    for (bool comma : {false, true}) {
        LocaleGuard guard(localeFor(comma));
        SCOPED_TRACE(localeName(comma));
        TSpinEdit edit;
        edit.setText(QString());
        BeepCounter beeps;
        // Under either locale, '.', ',' and 'a' each beep and are dropped, three beeps in all,
        // while the signs and digits go in as typed.
        QTest::keyClicks(&edit, QStringLiteral("-12.,+3a"));
        EXPECT_EQ(str(edit.text()), "-12+3");
        EXPECT_EQ(beeps.count(), 3);
        // Return beeps in the whole-number field just as in the float field.
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(beeps.count(), 4);
    }
}

struct WholeCase {
    const char *name;
    double min, max;
    const char *start;
    int direction; // 0: write the value below instead of stepping
    double value;
    const char *expected;
};

// A decimal text reads as the minimum, so 12.5 with a minimum of 10 steps up to 11. Written values
// round halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Without limits, a step up
// stops at the largest 32-bit int.
const WholeCase kWholes[] = {
    {"steps by one", 10, 300, "70", +1, 0, "71"},
    {"a decimal text reads as the minimum", 10, 300, "12.5", +1, 0, "11"},
    {"stops at the maximum", 10, 300, "300", +1, 0, "300"},
    {"halves round to even downward", 0, 0, "0", 0, 2.5, "2"},
    {"halves round to even upward", 0, 0, "0", 0, 3.5, "4"},
    {"negative halves round to even", 0, 0, "0", 0, -2.5, "-2"},
    {"stops at the end of the 32 bit range", 0, 0, "2147483647", +1, 0, "2147483647"},
};

class SpinEditValues : public ::testing::TestWithParam<WholeCase> {};

TEST_P(SpinEditValues, ReadsAndWritesWholeNumbers)
{
    const WholeCase &c = GetParam();
    TSpinEdit edit;
    configure(edit, c.min, c.max, 1);
    edit.setText(QString::fromLatin1(c.start));
    if (c.direction > 0)
        edit.StepUp();
    else if (c.direction < 0)
        edit.StepDown();
    else
        edit.setValue(c.value);
    EXPECT_EQ(str(edit.text()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SpinEditValues, ::testing::ValuesIn(kWholes), ByCaseName());

TEST(SpinEdit, LeavingClampsAfterTheOwnersCheck)
{
    QString seenByOwner; // outlives the window, whose field reports to it
    QWidget window;
    auto *edit = new TSpinEdit(&window);
    edit->setGeometry(10, 10, 65, 24);
    auto *other = new QLineEdit(&window);
    other->setGeometry(10, 40, 80, 24);
    configure(*edit, 10, 300, 1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->setText(QStringLiteral("500"));
    // OnExit is the signal inherited from TSpinFloatEdit.
    QObject::connect(edit, &TSpinFloatEdit::OnExit, edit, [&] { seenByOwner = edit->text(); });

    other->setFocus();
    // The owner sees the typed 500, and the clamp that follows makes it 300.
    EXPECT_EQ(str(seenByOwner), "500");
    EXPECT_EQ(str(edit->text()), "300");
}

} // namespace
