// What a screen reader is told about the program's windows, asked through Qt's own accessibility
// interface as the desktop's accessibility bridge asks: the messages as alerts read once, the
// number fields as spin boxes with their units, and names that tell alike buttons apart.

#include "ui/Accessibility.h"
#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "ReaderEvents.h"
#include "ShippedData.h"
#include "StartedProgram.h"
#include "TempProgramDir.h"
#include "UserInput.h"
#include "ui/Advanced.h"
#include "ui/Beep.h"
#include "ui/CommProb.h"
#include "ui/DialogWin.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        ADD_FAILURE() << "no accessible interface for " << object->objectName().toStdString();
    return iface;
}

// Every node a reader reaches from the interface by going down the tree, the interface first.
std::vector<QAccessibleInterface *> tree(QAccessibleInterface *root)
{
    std::vector<QAccessibleInterface *> nodes{root};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (int c = 0; c < nodes[i]->childCount(); ++c)
            if (QAccessibleInterface *child = nodes[i]->child(c))
                nodes.push_back(child);
    return nodes;
}

bool reaches(QAccessibleInterface *root, const QObject *object)
{
    for (QAccessibleInterface *node : tree(root))
        if (node->object() == object)
            return true;
    return false;
}

// A caption as read: the accelerator's "&" is not spoken.
QString spoken(const QString &caption)
{
    QString out = caption;
    return out.remove(QLatin1Char('&'));
}

// ---------------------------------------------------------------------------------------------
// The message dialog

struct MessageCase {
    const char *name;
    int number;
    const char *text; // as the text file gives it; nullptr: no key
    const char *read; // what the reader is given
    const char *leftButton;
};

const MessageCase kMessages[] = {
    {"question", 124, "Your settings have not been sent to the printer. Close and discard them?",
     "Your settings have not been sent to the printer. Close and discard them?", "Yes"},
    {"report", 22, "The settings could not be sent to the port.", "The settings could not be sent to the port.",
     "OK"},
    {"number without a text", 7, nullptr, "Undefined message 7", "OK"},
};

TEST(MessageDialogForAReader, IsAnAlertThatCarriesTheTextOfEachMessageOnce)
{
    TempProgramDir dir;
    QByteArray messages = "[Messages]\n";
    for (const MessageCase &c : kMessages)
        if (c.text)
            messages += QByteArray::number(c.number) + "Message=" + c.text + "\n";
    dir.write("VLTText.ini", messages);

    TfrmDialogWin dialog;
    dialog.setWindowTitle(QStringLiteral("Veltrane"));
    // One dialog for every message, so each must read out its own text, not the one before.
    for (const MessageCase &c : kMessages) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.then([&](QDialog &shown) {
            QAccessibleInterface *window = accessible(&shown);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->role(), QAccessible::AlertMessage);
            EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Veltrane"));
            // A reader speaks an alert's description, else the texts inside it: a description
            // that repeats the text has it read twice.
            EXPECT_EQ(window->text(QAccessible::Description), QString());

            QAccessibleInterface *text = accessible(dialog.Memo1);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->role(), QAccessible::StaticText);
            EXPECT_EQ(text->text(QAccessible::Name), QString::fromUtf8(c.read));
            EXPECT_TRUE(reaches(window, dialog.Memo1)) << "read as part of the window";

            QAccessibleInterface *left = accessible(dialog.LeftButton);
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(left->role(), QAccessible::PushButton);
            EXPECT_EQ(left->text(QAccessible::Name), QString::fromUtf8(c.leftButton));
            dialog.LeftButton->click();
        });
        dialog.ShowDialog(c.number);
    }
}

TEST(MessageDialogForAReader, LooksAndTakesFocusAsBefore)
{
    TfrmDialogWin dialog;
    // Still the text area of the layout: one that takes no focus and cannot be changed.
    EXPECT_TRUE(dialog.Memo1->inherits("QTextEdit"));
    EXPECT_EQ(dialog.Memo1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(dialog.Memo1->isReadOnly());
}

// ---------------------------------------------------------------------------------------------
// The communication-problem window

TEST(ProblemWindowForAReader, IsAnAlertThatReadsTheCheckListAndTheReasonOnce)
{
    TfrmCommProb window;
    const QString reason = QStringLiteral("COM1 (/dev/ttyS0) could not be opened: No such file or directory.");
    window.setFailureReason(reason);

    const CommProbTexts texts;
    QStringList lines(texts.problems.begin(), texts.problems.end());
    lines << reason;
    // The layout's spacing lines hold one blank each: nothing to read.
    const QString read = lines.join(QLatin1Char('\n'));

    QAccessibleInterface *alert = accessible(&window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), texts.caption);
    EXPECT_EQ(alert->text(QAccessible::Description), QString()) << "read once, from the text inside";

    QAccessibleInterface *list = accessible(window.mmoProblem);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::StaticText);
    EXPECT_EQ(list->text(QAccessible::Name), read);
    EXPECT_TRUE(reaches(alert, window.mmoProblem));
    // Its frame keeps the mouse out, yet the text reads as plain text, not as a greyed-out one.
    EXPECT_FALSE(window.mmoProblem->isEnabled());
    EXPECT_FALSE(list->state().disabled);

    window.setFailureReason(QString());
    EXPECT_EQ(list->text(QAccessible::Name),
              QStringList(texts.problems.begin(), texts.problems.end()).join(QLatin1Char('\n')))
        << "a reason from before is not read with the next failure";
}

// ---------------------------------------------------------------------------------------------
// The output-port window

// The advice without the empty lines that space it out in the window.
QString adviceRead(const TfrmWarning &window)
{
    QStringList lines = window.mmoWarning->toPlainText().split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

TEST(OutputPortWindowForAReader, ReadsTheAdviceWithTheWindowAndFollowsItsChanges)
{
    StartedProgram started{QByteArray()};
    TfrmWarning &window = *started.program.warning;
    cbx(&window, "cbxReboot")->setChecked(true);
    window.LoadPortWindowTexts();

    QAccessibleInterface *dialog = accessible(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog) << "the window asks; it is no alert";

    QAccessibleInterface *advice = accessible(window.mmoWarning);
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->role(), QAccessible::StaticText);
    const QString before = advice->text(QAccessible::Name);
    EXPECT_TRUE(before.contains(QStringLiteral("Open the print head"))) << before.toStdString();
    EXPECT_EQ(before, adviceRead(window));
    EXPECT_TRUE(reaches(dialog, window.mmoWarning));

    // Without the restart the advice changes, and so does what is read.
    cbx(&window, "cbxReboot")->setChecked(false);
    EXPECT_NE(advice->text(QAccessible::Name), before);
    EXPECT_EQ(advice->text(QAccessible::Name), adviceRead(window));
}

// ---------------------------------------------------------------------------------------------
// Number fields

struct SpinCase {
    const char *name;
    bool wholeNumbers;
    double min, max, step;
    const char *text;
    double value, readMin, readMax;
};

constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kHighest = std::numeric_limits<double>::max();

const SpinCase kSpins[] = {
    {"decimal field", false, 18.5, 190, 0.125, "20.25", 20.25, 18.5, 190},
    {"whole-number field", true, 0, 255, 1, "42", 42, 0, 255},
    {"text that is no number reads as the minimum", false, 15, 190, 0.125, "abc", 15, 15, 190},
    {"equal limits are no limits", false, 0, 0, 0.5, "-3.5", -3.5, kLowest, kHighest},
};

class SpinFieldForAReader : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinFieldForAReader, IsASpinBoxWithItsValueLimitsAndStep)
{
    const SpinCase &c = GetParam();
    TSpinEdit whole;
    TSpinFloatEdit decimal;
    TSpinFloatEdit &field = c.wholeNumbers ? whole : decimal;
    field.setMinValue(c.min);
    field.setMaxValue(c.max);
    field.setIncrement(c.step);
    field.setText(QString::fromLatin1(c.text));

    QAccessibleInterface *spin = accessible(&field);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->role(), QAccessible::SpinBox);
    EXPECT_EQ(spin->text(QAccessible::Value), QString::fromLatin1(c.text));
    QAccessibleValueInterface *value = spin->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), c.value);
    EXPECT_EQ(value->minimumValue().toDouble(), c.readMin);
    EXPECT_EQ(value->maximumValue().toDouble(), c.readMax);
    EXPECT_EQ(value->minimumStepSize().toDouble(), c.step);
    // The arrows are its increase and decrease actions, not children of their own.
    EXPECT_EQ(spin->childCount(), 0);
    EXPECT_EQ(spin->childAt(field.Button()->mapToGlobal(QPoint(2, 2)).x(),
                            field.Button()->mapToGlobal(QPoint(2, 2)).y()),
              nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fields, SpinFieldForAReader, ::testing::ValuesIn(kSpins), ByCaseName());

// A field as the settings windows have them: 18.5 to 190 in steps of 0.125.
struct SpoolField : ::testing::Test {
    SpoolField()
    {
        field.setMinValue(18.5);
        field.setMaxValue(190);
        field.setIncrement(0.125);
    }
    QAccessibleInterface *spin() { return QAccessible::queryAccessibleInterface(&field); }

    TSpinFloatEdit field;
};

TEST_F(SpoolField, IncreaseAndDecreaseStepAsTheArrowsDo)
{
    field.setText(QStringLiteral("189.875"));
    QAccessibleActionInterface *actions = spin()->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));

    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(field.text(), QStringLiteral("190"));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(field.text(), QStringLiteral("190")) << "stops at the limit";
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(field.text(), QStringLiteral("189.875"));
}

TEST_F(SpoolField, SettingTheValueClampsItAsAStepDoes)
{
    QAccessibleValueInterface *value = spin()->valueInterface();
    ASSERT_NE(value, nullptr);
    value->setCurrentValue(20.125);
    EXPECT_EQ(field.text(), QStringLiteral("20.125"));
    value->setCurrentValue(250);
    EXPECT_EQ(field.text(), QStringLiteral("190"));
}

TEST_F(SpoolField, AReadOnlyFieldOffersNoStepAndRefusesAValue)
{
    field.setText(QStringLiteral("20"));
    field.setReadOnly(true);
    QAccessibleInterface *iface = spin();
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_FALSE(iface->state().editable);
    EXPECT_FALSE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));

    const int beepsBefore = alertBeepCount();
    iface->valueInterface()->setCurrentValue(30);
    EXPECT_EQ(field.text(), QStringLiteral("20"));
    EXPECT_EQ(alertBeepCount(), beepsBefore + 1) << "refused as its arrows refuse";
    iface->editableTextInterface()->insertText(0, QStringLiteral("1"));
    EXPECT_EQ(field.text(), QStringLiteral("20"));
}

TEST_F(SpoolField, ItsTextIsReadAndEditedAsInALineEdit)
{
    field.setText(QStringLiteral("20.25"));
    QAccessibleTextInterface *text = spin()->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, 2), QStringLiteral("20"));
    EXPECT_EQ(text->text(3, 99), QStringLiteral("25")) << "offsets beyond the end stop there";

    text->setSelection(0, 1, 3);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
    EXPECT_EQ(field.selectedText(), QStringLiteral("0."));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(2);
    EXPECT_EQ(text->cursorPosition(), 2);

    QAccessibleEditableTextInterface *editable = spin()->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(0, 2, QStringLiteral("30"));
    EXPECT_EQ(field.text(), QStringLiteral("30.25"));
    editable->deleteText(2, 5);
    EXPECT_EQ(field.text(), QStringLiteral("30"));

    // Without the editor only the arrows change the value, whoever asks.
    field.setEditorEnabled(false);
    EXPECT_FALSE(spin()->state().editable);
    editable->insertText(2, QStringLiteral("0"));
    EXPECT_EQ(field.text(), QStringLiteral("30"));
}

TEST(SpinFieldStepFromAReader, TakesTheFocusAsAPressOnItsArrowsDoes)
{
    // So the field that is left runs its exit check, and this one's runs when it is left in turn.
    QWidget window;
    auto *left = new TSpinFloatEdit(&window);
    auto *stepped = new TSpinFloatEdit(&window);
    stepped->move(0, 40);
    stepped->setMaxValue(10);
    int exits = 0;
    QObject::connect(left, &TSpinFloatEdit::OnExit, [&] { ++exits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    left->setFocus();
    ASSERT_TRUE(left->hasFocus());

    accessible(stepped)->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_TRUE(stepped->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(stepped->text(), QStringLiteral("1"));
    accessible(left)->valueInterface()->setCurrentValue(0.5);
    EXPECT_TRUE(left->hasFocus());
    EXPECT_EQ(left->text(), QStringLiteral("0.5"));
}

// ---------------------------------------------------------------------------------------------
// The settings windows

class SettingsWindowsForAReader : public ::testing::Test {
protected:
    std::vector<QWidget *> windows() const { return {started.m, started.a}; }

    // The window's own fields (the advanced window is the main window's child).
    static std::vector<TSpinFloatEdit *> fieldsOf(const QWidget *window)
    {
        std::vector<TSpinFloatEdit *> out;
        for (TSpinFloatEdit *field : window->findChildren<TSpinFloatEdit *>())
            if (field->window() == window)
                out.push_back(field);
        return out;
    }

    std::vector<TSpinFloatEdit *> fields() const
    {
        std::vector<TSpinFloatEdit *> out;
        for (QWidget *window : windows())
            for (TSpinFloatEdit *field : fieldsOf(window))
                out.push_back(field);
        return out;
    }

    StartedProgram started{QByteArray()};
};

TEST_F(SettingsWindowsForAReader, EveryNumberFieldIsASpinBoxNamedByItsCaption)
{
    const std::vector<TSpinFloatEdit *> all = fields();
    ASSERT_FALSE(all.empty());
    for (TSpinFloatEdit *field : all) {
        SCOPED_TRACE(field->objectName().toStdString());
        QAccessibleInterface *spin = accessible(field);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->role(), QAccessible::SpinBox);
        // The caption beside it, as every control of the windows is named.
        const auto *caption = qobject_cast<QLabel *>(
            field->parentWidget()->findChild<QLabel *>(QLatin1String("lbl") + field->objectName().mid(3)));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(spin->text(QAccessible::Name), spoken(caption->text()));
        EXPECT_EQ(spin->valueInterface()->minimumValue().toDouble(), field->MinValue());
        EXPECT_EQ(spin->valueInterface()->maximumValue().toDouble(), field->MaxValue());
        EXPECT_EQ(spin->valueInterface()->minimumStepSize().toDouble(), field->Increment());
    }
}

TEST_F(SettingsWindowsForAReader, TheArrowHalvesStayOutOfTheTree)
{
    for (QWidget *window : windows()) {
        const std::vector<QAccessibleInterface *> nodes = tree(accessible(window));
        for (TSpinFloatEdit *field : fieldsOf(window)) {
            SCOPED_TRACE(field->objectName().toStdString());
            EXPECT_TRUE(reaches(accessible(window), field));
            for (const QObject *arrows : {static_cast<QObject *>(field->Button()),
                                          static_cast<QObject *>(field->Button()->upButton()),
                                          static_cast<QObject *>(field->Button()->downButton())})
                for (QAccessibleInterface *node : nodes)
                    EXPECT_NE(node->object(), arrows);
        }
    }
    // Should a reader come across a half all the same (its pressed state is announced), it is named.
    TSpinFloatEdit *any = fields().front();
    EXPECT_EQ(accessible(any->Button()->upButton())->text(QAccessible::Name), QStringLiteral("up"));
    EXPECT_EQ(accessible(any->Button()->downButton())->text(QAccessible::Name), QStringLiteral("down"));
}

// A unit is a label just right of a number field on the same line, as the eye finds it.
std::vector<std::pair<TSpinFloatEdit *, QLabel *>> unitsBesideFields(const QWidget *window)
{
    static const QRegularExpression unitName(QStringLiteral("^lbl(mm|mms|Percent|K)\\d*$"));
    std::vector<std::pair<TSpinFloatEdit *, QLabel *>> found;
    for (QLabel *unit : window->findChildren<QLabel *>(unitName)) {
        if (unit->window() != window)
            continue;
        TSpinFloatEdit *beside = nullptr;
        for (auto *field : unit->parentWidget()->findChildren<TSpinFloatEdit *>(Qt::FindDirectChildrenOnly))
            if (std::abs(field->geometry().center().y() - unit->geometry().center().y()) < 6 &&
                field->geometry().right() < unit->x() && unit->x() - field->geometry().right() < 12)
                beside = field;
        found.emplace_back(beside, unit);
    }
    return found;
}

TEST_F(SettingsWindowsForAReader, ANumberFieldReadsTheUnitBesideItBeforeItsHint)
{
    int units = 0;
    for (QWidget *window : windows())
        for (const auto &[field, unit] : unitsBesideFields(window)) {
            SCOPED_TRACE(unit->objectName().toStdString());
            ASSERT_NE(field, nullptr) << "no field left of the unit";
            ++units;
            // A reader speaks the description after the field's name and value.
            EXPECT_EQ(accessible(field)->text(QAccessible::Description),
                      unit->text() + QStringLiteral(". ") + field->toolTip());
        }
    EXPECT_EQ(units, 19) << "the units of the two windows: %, mm, mm/s and KB";
}

TEST_F(SettingsWindowsForAReader, ANumberFieldTellsItsSelectionOnlyOnceItHasTheFocus)
{
    // Qt tells of the focus once the field has it, but the field selects its value while it takes
    // it: a reader that hears the selection first speaks the value before the field's name.
    TSpinFloatEdit *heat = edt(started.m, "edtHeatSetting");
    ASSERT_TRUE(focusInto(edt(started.m, "edtPrintSpeed")));
    ReaderEvents events;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(heat->hasFocus());
    ASSERT_EQ(heat->selectedText(), heat->text());
    EXPECT_EQ(events.last(QAccessible::TextSelectionChanged, heat), -1) << "told while taking the focus";

    QCoreApplication::sendPostedEvents(heat, QEvent::MetaCall);
    EXPECT_GE(events.last(QAccessible::TextSelectionChanged, heat), 0)
        << "the selection is told again once the focus is told, which a reader takes as the one";
}

TEST(MainMenusForAReader, AMenuClosedWithoutACommandTellsWhereTheFocusIsAgain)
{
    // The shipped texts, which give the menus their Alt letters.
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    QFile texts(shippedDataDir() + QStringLiteral("VLTText.ini"));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
    program.dir.write("VLTText.ini", texts.readAll());
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;

    ASSERT_TRUE(focusInto(m->btnApply));
    ReaderEvents events;
    QTest::keyClick(m->btnApply, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(m->mnuHelp->isVisible());
    QTest::keyClick(m->mnuHelp, Qt::Key_Escape);
    ASSERT_FALSE(m->mnuHelp->isVisible());
    EXPECT_TRUE(m->isVisible()) << "Esc closed the menu, not the program";
    // The menu bar told a reader of its item last; the focus is back on the button.
    QCoreApplication::sendPostedEvents(m->menuBar(), QEvent::MetaCall);
    EXPECT_EQ(QApplication::focusWidget(), m->btnApply);
    EXPECT_GE(events.last(QAccessible::Focus, m->btnApply), 0);
}

TEST_F(SettingsWindowsForAReader, TheTwoApplyButtonsOfTheAdvancedWindowHaveNamesOfTheirOwn)
{
    TfrmAdvanced &advanced = *started.a;
    EXPECT_EQ(accessible(advanced.btnApplyHead)->text(QAccessible::Name), QStringLiteral("Apply head"));
    EXPECT_EQ(accessible(advanced.btnApply)->text(QAccessible::Name), QStringLiteral("Apply all"));
    // What the eye sees stays as it was.
    EXPECT_EQ(spoken(advanced.btnApplyHead->text()), QStringLiteral("Apply"));
    EXPECT_EQ(spoken(advanced.btnApply->text()), QStringLiteral("Apply"));
}

TEST(AlikeControlsForAReader, TakeTheirNamesFromTheTextFile)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.dir.write("VLTText.ini", "[Labels]\nApply=\xC3\x9C"
                                     "bernehmen\nApplyHeadName=Kopf \xC3\xBC"
                                     "bernehmen\n"
                                     "ApplyAllName=Alles \xC3\xBC"
                                     "bernehmen\n");
    program.createWindows();
    program.showMain();
    EXPECT_EQ(accessible(program.advanced->btnApplyHead)->text(QAccessible::Name),
              QString::fromUtf8("Kopf übernehmen"));
    EXPECT_EQ(accessible(program.advanced->btnApply)->text(QAccessible::Name),
              QString::fromUtf8("Alles übernehmen"));
}

} // namespace
