/*
 * Checks the communication-problem dialog: its fixed layout, the default eleven-line check list,
 * replacement texts, and a failure reason that follows the list and makes the window taller. The
 * list and the reason are held apart, so setTexts keeps the reason and setFailureReason keeps the
 * list, and memoLines reads back what the memo shows. Tests that need the window on screen run it
 * through showModal, with a ModalScript doing the checks while it is open and then closing it. The
 * closing keys come from a shared table of ways out, and the centring checks compare two rounding
 * rules for the top-left corner.
 */
#include "ui/CommProb.h"
#include "CaseName.h"
#include "ModalScript.h"
#include "WaysOut.h"
#include "ui/Layout.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using testcases::PrintTo;

QStringList memoLines(const TfrmCommProb &w)
{
    // Each entry is one block of the memo's text.
    return w.mmoProblem->toPlainText().split(QLatin1Char('\n'));
}

// Six source strings, with " " placed before each point after the first, give these eleven lines.
const QStringList kDefaultList = {
    "Please check the following and then try again:",
    " ",
    " - the printer is turned on;",
    " ",
    " - the cable to the printer is secure;",
    " ",
    " - the printer cable is connected to the correct communication port;",
    " ",
    " - the printer is forced to a baud rate of 9600 bps;",
    " ",
    " - and that the correct port was selected.",
};

TEST(CommProb, IsLaidOutAsDesigned)
{
    TfrmCommProb w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmCommProb"));
    EXPECT_EQ(w.size(), QSize(401, 260));
    // Equal minimum and maximum sizes fix the window's size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the user must not resize it";

    EXPECT_EQ(w.GroupBox1->objectName(), QStringLiteral("GroupBox1"));
    EXPECT_EQ(w.GroupBox1->geometry(), QRect(8, 2, 385, 251));
    EXPECT_EQ(w.GroupBox1->title(), QString());
    // Disabling the group box also disables the memo inside it in Qt, which keeps the mouse and
    // focus away from the text.
    EXPECT_FALSE(w.GroupBox1->isEnabled());

    EXPECT_EQ(w.mmoProblem->objectName(), QStringLiteral("mmoProblem"));
    EXPECT_EQ(w.mmoProblem->parentWidget(), w.GroupBox1);
    EXPECT_EQ(w.mmoProblem->geometry(), QRect(32, 16, 321, 203));
    EXPECT_TRUE(w.mmoProblem->isReadOnly());
    EXPECT_EQ(w.mmoProblem->frameShape(), QFrame::NoFrame);
    // Kept from the user by its frame, yet not greyed out.
    EXPECT_EQ(w.mmoProblem->palette().color(QPalette::Disabled, QPalette::Text),
              w.palette().color(QPalette::Active, QPalette::Text));
    // The disabled base is the window colour, so the memo blends into the frame.
    EXPECT_EQ(w.mmoProblem->palette().color(QPalette::Disabled, QPalette::Base),
              w.palette().color(QPalette::Active, QPalette::Window));

    // Over the frame's corner, outside the frame, and what the mouse finds there.
    EXPECT_EQ(w.btnOk->parentWidget(), &w);
    EXPECT_EQ(w.btnOk->geometry(), QRect(305, 218, 75, 25));
    EXPECT_TRUE(w.GroupBox1->geometry().contains(w.btnOk->geometry()));
    // The button lies inside the group box's rectangle but is a child of the window. childAt
    // finding it shows that clicks there reach the button and not the disabled box.
    EXPECT_EQ(w.childAt(w.btnOk->geometry().center()), w.btnOk);
    EXPECT_TRUE(w.btnOk->isEnabled());
    EXPECT_TRUE(w.btnOk->isDefault());
}

TEST(CommProb, ShowsTheElevenLineCheckListByDefault)
{
    TfrmCommProb w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Communication Port Problem"));
    EXPECT_EQ(w.btnOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(memoLines(w), kDefaultList);
    // Eleven blocks means there is no trailing newline adding an empty block.
    EXPECT_EQ(w.mmoProblem->document()->blockCount(), 11);
}

TEST(CommProb, CheckListPutsABlankLineBeforeEachPoint)
{
    // checkList takes six strings and places " " before each of the last five.
    EXPECT_EQ(TfrmCommProb::checkList({"Check:", "a", "b", "c", "d", "e"}),
              (QStringList{"Check:", " ", "a", " ", "b", " ", "c", " ", "d", " ", "e"}));
    // Keys present but empty still give eleven lines.
    EXPECT_EQ(TfrmCommProb::checkList({"", "", "", "", "", ""}),
              (QStringList{"", " ", "", " ", "", " ", "", " ", "", " ", ""}));
}

TEST(CommProb, TextsReplaceCaptionButtonAndTheWholeList)
{
    TfrmCommProb w;
    CommProbTexts texts;
    texts.caption = QStringLiteral("Problem mit der Schnittstelle");
    // An empty OK text is applied as given, not replaced by a default.
    texts.ok = QString();
    texts.problems = {"Bitte prüfen:", " - Strom", " - Kabel", "", " - Baud", " - Port"};
    w.setTexts(texts);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Problem mit der Schnittstelle"));
    EXPECT_EQ(w.btnOk->text(), QString());
    EXPECT_EQ(memoLines(w), (QStringList{"Bitte prüfen:", " ", " - Strom", " ", " - Kabel", " ", "", " ",
                                         " - Baud", " ", " - Port"}));
}

TEST(CommProb, FailureReasonFollowsTheListAndGoesAgain)
{
    TfrmCommProb w;
    w.setFailureReason(QStringLiteral("COM1 (/dev/ttyS0): permission denied."));
    QStringList expected = kDefaultList;
    expected << " "
             << "COM1 (/dev/ttyS0): permission denied.";
    EXPECT_EQ(memoLines(w), expected);
    EXPECT_EQ(w.failureReason(), QStringLiteral("COM1 (/dev/ttyS0): permission denied."));

    // New texts keep the reason below the new list.
    CommProbTexts texts;
    // A default CommProbTexts already holds the default list, so only its heading is replaced
    // here.
    texts.problems.front() = QStringLiteral("Check:");
    w.setTexts(texts);
    EXPECT_EQ(memoLines(w).front(), QStringLiteral("Check:"));
    EXPECT_EQ(memoLines(w).back(), QStringLiteral("COM1 (/dev/ttyS0): permission denied."));

    // Clearing the reason removes both of its lines and returns the window to its designed size.
    w.setFailureReason(QString());
    EXPECT_EQ(memoLines(w).size(), 11);
    EXPECT_EQ(w.size(), QSize(401, 260));
}

TEST(CommProb, LongReasonMakesTheWindowTallerKeepingTheEdges)
{
    TfrmCommProb w;
    QString reason;
    for (int i = 0; i < 6; ++i)
        reason += QStringLiteral("The device could not be opened because another program holds it. ");
    w.setFailureReason(reason);

    // The growth moves the bottom edges and the button down by the same amount, while the top and
    // left edges stay put.
    const int growth = w.height() - 260;
    ASSERT_GT(growth, 0);
    EXPECT_EQ(w.width(), 401);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.GroupBox1->geometry(), QRect(8, 2, 385, 251 + growth));
    EXPECT_EQ(w.mmoProblem->geometry(), QRect(32, 16, 321, 203 + growth));
    EXPECT_EQ(w.btnOk->geometry(), QRect(305, 218 + growth, 75, 25));

    // The whole text is in view: nothing is left to scroll to.
    ModalScript script;
    // -1 shows whether the script ever ran.
    int scrollRange = -1;
    script.then([&](QDialog &d) {
        scrollRange = w.mmoProblem->verticalScrollBar()->maximum();
        d.close();
    });
    showModal(w);
    EXPECT_EQ(scrollRange, 0);
}

// ---------------------------------------------------------------------------------------------

TEST(CommProb, MouseCanNeitherSelectNorScrollTheList)
{
    TfrmCommProb w;
    // A reason far longer than the window may grow, so the list could scroll if it took the wheel.
    w.setFailureReason(QString(40, QLatin1Char('x')).append(QStringLiteral("\n")).repeated(40));
    ModalScript script;
    // Each result starts at the opposite of what is expected, so a script that never runs fails
    // the test.
    int scrollRange = 0, scrolled = -1;
    bool selected = true;
    bool focused = true;
    script.then([&](QDialog &d) {
        QWidget *view = w.mmoProblem->viewport();
        scrollRange = w.mmoProblem->verticalScrollBar()->maximum();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(view, QPoint(200, 120));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        selected = w.mmoProblem->textCursor().hasSelection();
        focused = w.mmoProblem->hasFocus();
        const QPointF at(50, 50);
        // An angle delta of -240 is two wheel notches downward, at 120 units per notch.
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        scrolled = w.mmoProblem->verticalScrollBar()->value();
        d.close();
    });
    showModal(w);
    EXPECT_GT(scrollRange, 0) << "the text should not fit, or scrolling proves nothing";
    EXPECT_FALSE(selected);
    EXPECT_FALSE(focused);
    EXPECT_EQ(scrolled, 0);
}

class CommProbCloses : public ::testing::TestWithParam<WayOutCase> {};

TEST_P(CommProbCloses, ByEveryWayOut)
{
    TfrmCommProb w;
    ModalScript script;
    bool okFocused = false;
    script.then([&](QDialog &d) {
        // OK must hold the focus when the window opens, since some ways out act on the focused
        // button.
        okFocused = d.focusWidget() == w.btnOk;
        // The way out for this instance comes from the shared kWaysOut table through the
        // parameter.
        leaveBy(d, w.btnOk, GetParam().how);
        EXPECT_FALSE(d.isVisible()) << "still open";
    });
    showModal(w);
    EXPECT_EQ(script.shown(), QStringList{"frmCommProb"});
    EXPECT_TRUE(okFocused);
}

INSTANTIATE_TEST_SUITE_P(Keys, CommProbCloses, ::testing::ValuesIn(kWaysOut), ByCaseName());

// ---------------------------------------------------------------------------------------------

struct CentreCase {
    const char *name;
    QSize outer;
    QPoint about;   // halves dropping the remainder
    QPoint problem; // halves rounded to even
};

// On a 1024 by 768 screen.
const CentreCase kCentres[] = {
    {"height 335 gives the same top", QSize(400, 335), QPoint(312, 216), QPoint(312, 216)},
    {"height 337 parts the two rules", QSize(400, 337), QPoint(312, 215), QPoint(312, 216)},
    {"odd width", QSize(401, 260), QPoint(311, 254), QPoint(312, 254)},
    {"width 403", QSize(403, 262), QPoint(310, 253), QPoint(310, 253)},
};

class AboutAndProblemCentring : public ::testing::TestWithParam<CentreCase> {};

TEST_P(AboutAndProblemCentring, FollowTheirOwnRounding)
{
    const CentreCase &c = GetParam();
    const QRect screen(0, 0, 1024, 768);
    // Worked example for the odd width: (1024 - 401) / 2 = 311.5. Dropping the remainder gives
    // 311, while rounding to even gives 312. For height 337, 431 / 2 = 215.5 gives 215 and 216.
    EXPECT_EQ(layout::centreDroppingRemainder(screen, c.outer), c.about);
    EXPECT_EQ(layout::centreRoundingToEven(screen, c.outer), c.problem);
}

INSTANTIATE_TEST_SUITE_P(Screen768, AboutAndProblemCentring, ::testing::ValuesIn(kCentres), ByCaseName());

TEST(CommProb, ShownInTheMiddleOfTheScreenRoundingHalvesToEven)
{
    TfrmCommProb w;
    // The frame is measured on two showings, so a second showing must centre the same way.
    for (int round = 0; round < 2; ++round) {
        const QRect frame = frameWhenShown(w);
        // The offscreen screen is 800 by 800.
        const QPoint expected(int(std::nearbyint(400 - frame.width() / 2.0)),
                              int(std::nearbyint(400 - frame.height() / 2.0)));
        EXPECT_EQ(frame.topLeft(), expected) << round;
        // Only an odd width leaves a half, and 199.5 sits between 199 and 200.
        if (frame.width() == 401) {
            EXPECT_EQ(frame.left(), 200) << "199.5 goes to the even neighbour";
        }
    }
}

} // namespace
