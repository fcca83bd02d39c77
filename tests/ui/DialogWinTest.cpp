/*
 * Exercises the message dialog through its visible result: each test writes a VLTText.ini into a
 * temporary program directory, shows a message by number, and inspects the dialog from a
 * ModalScript answer that runs while it is modal, then ends it with a button, a key or the close
 * box. Table-driven suites pin down the width rule, which buttons a number gets, where they stand,
 * the value ShowDialog returns and the centring formula. Single tests cover missing and empty
 * texts, literal text, rereading the file and state left over from the message before. The last
 * test checks that MessDialog reuses one program-wide dialog.
 */
#include "ui/DialogWin.h"
#include "ui/Layout.h"
#include "CaseName.h"
#include "ModalScript.h"
#include "TempProgramDir.h"

#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// Failures name the table row rather than dump its bytes.
using testcases::PrintTo;

// Narrows whatever modal the script hands over to the message dialog, throwing instead of going
// on, so a test that met some other window fails at once rather than reading the wrong widgets.
TfrmDialogWin &asDialogWin(QDialog &d)
{
    auto *w = dynamic_cast<TfrmDialogWin *>(&d);
    if (!w)
        throw std::logic_error("the window shown is not the message dialog");
    return *w;
}

// Builds a text-file body: the [Messages] section header followed by the given key lines, each
// written as <number>Message=<text> and ending in a newline.
QByteArray textFile(const QByteArray &messages)
{
    return "[Messages]\n" + messages;
}

// What the dialog looked like while it was up.
struct Seen {
    QString text;
    // Both sizes start at -1, an impossible size, so a snapshot that look never filled is plain in
    // a failure.
    int clientWidth = -1;
    int clientHeight = -1;
    QRect memo;
    QRect left;
    QRect right;
    bool rightVisible = false;
    QString leftCaption;
    QString rightCaption;
    // Compared with the dialog's own focus widget, so it reports where the dialog put focus even
    // if the test process is not the active application.
    bool leftFocused = false;
    bool leftIsDefault = false;
};

Seen look(QDialog &d)
{
    // Everything is read while the dialog is still up and laid out, so the values are the ones
    // shown to the user.
    TfrmDialogWin &w = asDialogWin(d);
    Seen s;
    s.text = w.Memo1->toPlainText();
    s.clientWidth = w.width();
    s.clientHeight = w.height();
    s.memo = w.Memo1->geometry();
    s.left = w.LeftButton->geometry();
    s.right = w.RightButton->geometry();
    s.rightVisible = w.RightButton->isVisible();
    s.leftCaption = w.LeftButton->text();
    s.rightCaption = w.RightButton->text();
    s.leftFocused = w.focusWidget() == w.LeftButton;
    s.leftIsDefault = w.LeftButton->isDefault();
    return s;
}

// Shows one message, looks at the dialog and answers with its left button.
Seen showAndLook(TfrmDialogWin &dialog, int number)
{
    ModalScript script;
    Seen seen;
    // The answer ends the dialog with the left button, which is why every caller can expect a
    // result of 1.
    script.then([&](QDialog &d) {
        seen = look(d);
        asDialogWin(d).LeftButton->click();
    });
    EXPECT_EQ(dialog.ShowDialog(number), 1);
    // Exactly one dialog must have come up, and the script names it "message" followed by the
    // number.
    EXPECT_EQ(script.shown(), QStringList{QStringLiteral("message %1").arg(number)});
    return seen;
}

// ---------------------------------------------------------------------------------------------

struct WidthCase {
    // Read by ByCaseName to name the instantiated test, so failures show the row name.
    const char *name;
    int characters;
    int clientWidth;
};

// Width is 6 pixels per character clamped to 200..400: 33 characters give 198, raised to 200; 34
// give 204; 50 give 300; 67 give 402, cut to 400. Empty text falls back to the minimum.
const WidthCase kWidths[] = {
    {"empty text", 0, 200},     {"one character", 1, 200},    {"33 characters", 33, 200},
    {"34 characters", 34, 204}, {"50 characters", 50, 300},   {"66 characters", 66, 396},
    {"67 characters", 67, 400}, {"300 characters", 300, 400},
};

class DialogWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DialogWidth, GrowsSixPixelsPerCharacterBetween200And400)
{
    const WidthCase &c = GetParam();
    TempProgramDir dir;
    dir.write("VLTText.ini", textFile("5Message=" + QByteArray(c.characters, 'w') + "\n"));
    TfrmDialogWin dialog;

    const Seen s = showAndLook(dialog, 5);

    EXPECT_EQ(s.text.size(), c.characters);
    EXPECT_EQ(s.clientWidth, c.clientWidth);
    // The height never depends on the text, because the memo stays a single 40-pixel row.
    EXPECT_EQ(s.clientHeight, 87);
    // The memo keeps 8-pixel side margins: a 204-wide dialog gets a memo 188 wide at x 8, y 12.
    EXPECT_EQ(s.memo, QRect(8, 12, c.clientWidth - 16, 40));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the user must not resize it";
}

INSTANTIATE_TEST_SUITE_P(Rule, DialogWidth, ::testing::ValuesIn(kWidths), ByCaseName());

TEST(DialogWidth, CountsCharactersNotBytes)
{
    TempProgramDir dir;
    // 40 characters, 80 bytes in UTF-8.
    QByteArray accented;
    // Each two-byte sequence is one character in UTF-8, so 40 characters give 240; counting the 80
    // bytes would give 480, clamped to 400.
    for (int i = 0; i < 40; ++i)
        accented += "\xC3\xA9";
    dir.write("VLTText.ini", textFile("5Message=" + accented + "\n"));
    TfrmDialogWin dialog;

    EXPECT_EQ(showAndLook(dialog, 5).clientWidth, 240);
}

// ---------------------------------------------------------------------------------------------

struct ButtonCase {
    const char *name;
    int number;
    bool twoButtons;
    const char *left;
    const char *right; // only with two buttons
};

// The number alone picks the buttons: below 100, negatives included, one OK; 100 to 199 Yes and
// No; 200 and above, however large, OK and Cancel.
const ButtonCase kButtons[] = {
    {"0 has OK", 0, false, "Okay", ""},
    {"99 has OK", 99, false, "Okay", ""},
    {"100 has Yes and No", 100, true, "Yep", "Nope"},
    {"199 has Yes and No", 199, true, "Yep", "Nope"},
    {"200 has OK and Cancel", 200, true, "Okay", "Never mind"},
    {"large number has OK and Cancel", 100000, true, "Okay", "Never mind"},
    {"negative has OK", -1, false, "Okay", ""},
    {"large negative has OK", -150, false, "Okay", ""},
};

class DialogButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DialogButtons, FollowTheNumbersRange)
{
    const ButtonCase &c = GetParam();
    TempProgramDir dir;
    dir.write("VLTText.ini", textFile(QByteArray::number(c.number) + "Message=Something to say\n"));
    TfrmDialogWin dialog;
    // Captions unlike the defaults, so a swapped or stale caption shows.
    dialog.OkCaption = QStringLiteral("Okay");
    dialog.CancelCaption = QStringLiteral("Never mind");
    dialog.YesCaption = QStringLiteral("Yep");
    dialog.NoCaption = QStringLiteral("Nope");

    const Seen s = showAndLook(dialog, c.number);

    EXPECT_EQ(s.text, QStringLiteral("Something to say"));
    EXPECT_EQ(s.rightVisible, c.twoButtons);
    EXPECT_EQ(s.leftCaption, QString::fromUtf8(c.left));
    // The right caption is checked only when the button is visible; a hidden button's caption is
    // left unspecified.
    if (c.twoButtons) {
        EXPECT_EQ(s.rightCaption, QString::fromUtf8(c.right));
    }
}

INSTANTIATE_TEST_SUITE_P(Range, DialogButtons, ::testing::ValuesIn(kButtons), ByCaseName());

TEST(DialogButtons, DefaultCaptionsBeforeTheTextsAreLoaded)
{
    TfrmDialogWin dialog;
    EXPECT_EQ(dialog.OkCaption, QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.YesCaption, QStringLiteral("Yes"));
    EXPECT_EQ(dialog.NoCaption, QStringLiteral("No"));
}

// ---------------------------------------------------------------------------------------------

struct PositionCase {
    const char *name;
    int number;
    int characters;
    int left;
    int right; // -1: one button
};

// Buttons are 75 wide. One button stands at (width - 75) / 2, so 200 gives 62 and 400 gives 162;
// two stand at width / 2 - 87 and width / 2 + 12, a 24-pixel gap around the centre, so 204 gives
// 15 and 114. The character count sets the width: 50 give 300, 80 give 480, clamped to 400.
const PositionCase kPositions[] = {
    {"one button in 200", 10, 0, 62, -1},     {"one button in 300", 10, 50, 112, -1},
    {"one button in 400", 10, 80, 162, -1},   {"two buttons in 200", 105, 0, 13, 112},
    {"two buttons in 204", 105, 34, 15, 114}, {"two buttons in 400", 205, 80, 113, 212},
};

class DialogButtonPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(DialogButtonPositions, StandAroundTheCentreLine)
{
    const PositionCase &c = GetParam();
    TempProgramDir dir;
    dir.write("VLTText.ini",
              textFile(QByteArray::number(c.number) + "Message=" + QByteArray(c.characters, 'x') + "\n"));
    TfrmDialogWin dialog;

    const Seen s = showAndLook(dialog, c.number);

    // Every button is 75 by 25 on the row at y 56, whatever the width.
    EXPECT_EQ(s.left, QRect(c.left, 56, 75, 25));
    if (c.right >= 0) {
        EXPECT_EQ(s.right, QRect(c.right, 56, 75, 25));
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, DialogButtonPositions, ::testing::ValuesIn(kPositions), ByCaseName());

// ---------------------------------------------------------------------------------------------

TEST(DialogText, WithoutTextFileShowsThePlaceholder)
{
    TempProgramDir dir;
    TfrmDialogWin dialog;

    const Seen s = showAndLook(dialog, 22);

    // Without any text file the placeholder names the number; its 20 characters give 120, raised
    // to 200, and 22 is below 100 so one OK button.
    EXPECT_EQ(s.text, QStringLiteral("Undefined message 22"));
    EXPECT_EQ(s.clientWidth, 200);
    EXPECT_FALSE(s.rightVisible);
    EXPECT_EQ(s.leftCaption, QStringLiteral("OK"));
}

TEST(DialogText, MissingKeyOfANegativeNumberNamesTheNumber)
{
    TempProgramDir dir;
    dir.write("VLTText.ini", textFile("22Message=Port trouble\n"));
    TfrmDialogWin dialog;

    // The file exists but lacks this key; the placeholder keeps the minus sign.
    EXPECT_EQ(showAndLook(dialog, -7).text, QStringLiteral("Undefined message -7"));
}

TEST(DialogText, PresentButEmptyKeyGivesAnEmptyText)
{
    TempProgramDir dir;
    dir.write("VLTText.ini", textFile("105Message=\n"));
    TfrmDialogWin dialog;

    const Seen s = showAndLook(dialog, 105);

    // An empty value counts as present, unlike a missing key, so no placeholder appears; the width
    // falls to the 200 minimum and 105 still gets the default Yes and No.
    EXPECT_EQ(s.text, QString());
    EXPECT_EQ(s.clientWidth, 200);
    EXPECT_TRUE(s.rightVisible);
    EXPECT_EQ(s.leftCaption, QStringLiteral("Yes"));
    EXPECT_EQ(s.rightCaption, QStringLiteral("No"));
}

TEST(DialogText, IsOneCentredParagraphTakenLiterally)
{
    TempProgramDir dir;
    // Looks like markup; a message must still show as written.
    dir.write("VLTText.ini", textFile("10Message=<b>5 < 6</b> & more\n"));
    TfrmDialogWin dialog;
    ModalScript script;
    script.then([](QDialog &d) {
        const TfrmDialogWin &w = asDialogWin(d);
        EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("<b>5 < 6</b> & more"));
        // A single block means the text was not split into paragraphs; the alignment is masked so
        // only its horizontal part is compared.
        EXPECT_EQ(w.Memo1->document()->blockCount(), 1);
        EXPECT_EQ(w.Memo1->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
    });

    dialog.ShowDialog(10);
    EXPECT_EQ(script.shown(), QStringList{QStringLiteral("message 10")});
}

TEST(DialogText, FileIsReadAfreshForEveryMessage)
{
    TempProgramDir dir;
    dir.write("VLTText.ini", textFile("10Message=First wording\n"));
    TfrmDialogWin dialog;

    EXPECT_EQ(showAndLook(dialog, 10).text, QStringLiteral("First wording"));

    // Rewritten under the same dialog: the second wording has 44 characters, so both text and
    // width (264) must be recomputed for the second showing.
    dir.write("VLTText.ini", textFile("10Message=A second, much longer wording of the message\n"));
    const Seen second = showAndLook(dialog, 10);
    EXPECT_EQ(second.text, QStringLiteral("A second, much longer wording of the message"));
    EXPECT_EQ(second.clientWidth, 6 * 44);
}

TEST(DialogText, MemoIsAPassiveTextArea)
{
    TfrmDialogWin dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmDialogWin"));
    EXPECT_EQ(dialog.Memo1->objectName(), QStringLiteral("Memo1"));
    EXPECT_EQ(dialog.LeftButton->objectName(), QStringLiteral("LeftButton"));
    EXPECT_EQ(dialog.RightButton->objectName(), QStringLiteral("RightButton"));
    EXPECT_TRUE(dialog.Memo1->isReadOnly());
    EXPECT_EQ(dialog.Memo1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(dialog.Memo1->palette().color(QPalette::Base), dialog.palette().color(QPalette::Window));
    // The size before any message has been shown.
    EXPECT_EQ(dialog.size(), QSize(224, 87));
}

// ---------------------------------------------------------------------------------------------

TEST(DialogState, NothingCarriesOverFromTheMessageBefore)
{
    TempProgramDir dir;
    // 70 characters give 420, clamped to 400, with two buttons; 39 characters give 234 with OK and
    // Cancel.
    dir.write("VLTText.ini", textFile("10Message=Short\n"
                                      "105Message=" +
                                      QByteArray(70, 'y') +
                                      "\n"
                                      "205Message=" +
                                      QByteArray(39, 'z') + "\n"));
    TfrmDialogWin dialog;

    // The right button takes the focus and answers; the next message must start from the left.
    ModalScript script;
    script.then([](QDialog &d) {
        TfrmDialogWin &w = asDialogWin(d);
        // Focus is moved to the right button before it answers, so the next showing has to put
        // focus back on the left.
        w.RightButton->setFocus();
        w.RightButton->click();
    });
    EXPECT_EQ(dialog.ShowDialog(105), 2);

    const Seen one = showAndLook(dialog, 10);
    EXPECT_EQ(one.clientWidth, 200);
    EXPECT_FALSE(one.rightVisible);
    // (200 - 75) / 2 = 62.5, dropped to 62; the left button must again hold focus and be the
    // default.
    EXPECT_EQ(one.left.x(), 62);
    EXPECT_TRUE(one.leftFocused);
    EXPECT_TRUE(one.leftIsDefault);

    const Seen two = showAndLook(dialog, 205);
    EXPECT_EQ(two.clientWidth, 6 * 39);
    EXPECT_TRUE(two.rightVisible);
    EXPECT_EQ(two.leftCaption, QStringLiteral("OK"));
    EXPECT_EQ(two.rightCaption, QStringLiteral("Cancel"));
    // Width 234 puts the centre at 117, so the left button starts at 30 and the right at 129.
    EXPECT_EQ(two.left.x(), 117 - 87);
    EXPECT_EQ(two.right.x(), 117 + 12);
    EXPECT_TRUE(two.leftFocused);
}

// ---------------------------------------------------------------------------------------------

enum class Answer { ClickLeft, ClickRight, Close, Escape, Enter, EnterOnRight };

struct ResultCase {
    const char *name;
    int number;
    Answer answer;
    int expected;
};

// The left button gives 1; the right button, the close box and Esc give 2. Enter presses the
// default left button unless focus sits on the right button.
const ResultCase kResults[] = {
    {"OK of one button", 10, Answer::ClickLeft, 1},
    {"Yes", 105, Answer::ClickLeft, 1},
    {"No", 105, Answer::ClickRight, 2},
    {"OK of two", 201, Answer::ClickLeft, 1},
    {"Cancel", 201, Answer::ClickRight, 2},
    {"close box with one button", 10, Answer::Close, 2},
    {"close box with two buttons", 124, Answer::Close, 2},
    {"Esc with two buttons", 124, Answer::Escape, 2},
    {"Enter with one button", 10, Answer::Enter, 1},
    {"Enter with two buttons", 124, Answer::Enter, 1},
    {"Enter after moving to the right button", 124, Answer::EnterOnRight, 2},
};

class DialogResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(DialogResult, IsOneForTheLeftButtonAndTwoOtherwise)
{
    const ResultCase &c = GetParam();
    TempProgramDir dir;
    TfrmDialogWin dialog;
    ModalScript script;
    script.then([&c](QDialog &d) {
        TfrmDialogWin &w = asDialogWin(d);
        switch (c.answer) {
        case Answer::ClickLeft:
            QTest::mouseClick(w.LeftButton, Qt::LeftButton);
            break;
        case Answer::ClickRight:
            QTest::mouseClick(w.RightButton, Qt::LeftButton);
            break;
        case Answer::Close:
            w.close();
            break;
        case Answer::Escape:
            QTest::keyClick(&w, Qt::Key_Escape);
            break;
        case Answer::Enter:
            QTest::keyClick(&w, Qt::Key_Return);
            break;
        case Answer::EnterOnRight:
            w.RightButton->setFocus();
            // The keypad Enter key, sent with the keypad modifier, on the right button must act
            // like clicking it.
            QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
        EXPECT_FALSE(w.isVisible()) << "the answer should have closed the dialog";
    });

    EXPECT_EQ(dialog.ShowDialog(c.number), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogResult, ::testing::ValuesIn(kResults), ByCaseName());

TEST(DialogResult, EscDoesNothingWithOneButton)
{
    TempProgramDir dir;
    TfrmDialogWin dialog;
    ModalScript script;
    bool stayedOpen = false;
    script.then([&stayedOpen](QDialog &d) {
        // Message 34 is below 100, so it has one button; Esc must leave it open, and only the
        // left-button click ends it.
        QTest::keyClick(&d, Qt::Key_Escape);
        stayedOpen = d.isVisible();
        asDialogWin(d).LeftButton->click();
    });

    EXPECT_EQ(dialog.ShowDialog(34), 1);
    EXPECT_TRUE(stayedOpen);
}

// ---------------------------------------------------------------------------------------------

struct CentreCase {
    const char *name;
    QRect screen;
    QSize outer;
    QPoint topLeft;
};

// Top-left is the screen origin plus half of (screen size - outer size) in integer division: (800
// - 205) / 2 = 297; on the offset screen x = 100 + (1024 - 401) / 2 = 411 and y = 50 + (767 - 90)
// / 2 = 388.
const CentreCase kCentres[] = {
    {"even leftovers", QRect(0, 0, 800, 800), QSize(200, 88), QPoint(300, 356)},
    {"odd leftovers drop the remainder", QRect(0, 0, 800, 800), QSize(205, 87), QPoint(297, 356)},
    {"widest dialog", QRect(0, 0, 800, 800), QSize(400, 87), QPoint(200, 356)},
    {"screen not at the origin", QRect(100, 50, 1024, 767), QSize(401, 90), QPoint(411, 388)},
};

class DialogCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(DialogCentre, HalvesTheLeftoverDroppingTheRemainder)
{
    const CentreCase &c = GetParam();
    EXPECT_EQ(layout::centreDroppingRemainder(c.screen, c.outer), c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(Formula, DialogCentre, ::testing::ValuesIn(kCentres), ByCaseName());

TEST(DialogCentre, ShownWindowStandsInTheMiddleOfTheScreenByItsOuterSize)
{
    TempProgramDir dir;
    // 45 characters give a 270-pixel client width, so the frame is at least that wide.
    dir.write("VLTText.ini", textFile("10Message=" + QByteArray(45, 'c') + "\n"));
    TfrmDialogWin dialog;
    // Twice: the first showing is the one before which the platform has never seen the window.
    for (int round = 0; round < 2; ++round) {
        ModalScript script;
        QRect frame;
        script.then([&frame](QDialog &d) {
            frame = d.frameGeometry();
            d.close();
        });
        dialog.ShowDialog(10);
        // Centred by the frame size on the 800 by 800 screen this check assumes, with the same
        // integer halving as the formula cases.
        EXPECT_EQ(frame.topLeft(), QPoint((800 - frame.width()) / 2, (800 - frame.height()) / 2)) << round;
        EXPECT_GE(frame.width(), 270);
    }
}

// ---------------------------------------------------------------------------------------------

TEST(MessDialog, UsesOneProgramWideDialog)
{
    TempProgramDir dir;
    dir.write("VLTText.ini", textFile("27Message=No printer types\n124Message=Leave?\n"));
    // The shared dialog's address is taken before any message, so the checks below show that later
    // calls reuse it.
    TfrmDialogWin *first = &frmDialogWin();
    ModalScript script;
    QString text;
    script.then([&](QDialog &d) {
        EXPECT_EQ(&d, first);
        text = asDialogWin(d).Memo1->toPlainText();
        asDialogWin(d).LeftButton->click();
    });
    // Answers are used in order: the first for message 27, this one for message 124.
    script.then([](QDialog &d) { asDialogWin(d).RightButton->click(); });

    EXPECT_EQ(MessDialog(27), 1);
    // MessDialog returns the dialog's own result: 1 for the left button, 2 for the right.
    EXPECT_EQ(MessDialog(124), 2);

    EXPECT_EQ(&frmDialogWin(), first);
    EXPECT_EQ(first->objectName(), QStringLiteral("frmDialogWin"));
    EXPECT_EQ(text, QStringLiteral("No printer types"));
    EXPECT_EQ(script.shown(), (QStringList{QStringLiteral("message 27"), QStringLiteral("message 124")}));
}

} // namespace
