/*
 * Tests the About window: its designed geometry and window flags, its default texts, how setTexts
 * replaces the caption, the button and every line, FindCurrentDir, each way of closing it, and
 * where it is placed when shown. Closing and placement go through ModalScript answers, so
 * showModal returns with the window already closed.
 */
#include "ui/About.h"
#include "CaseName.h"
#include "ModalScript.h"
#include "TempProgramDir.h"
#include "WaysOut.h"
#include "ui/Modal.h"

#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using testcases::PrintTo;

// One string per text block of the document, so empty blocks count as well: six lines, two of them
// empty, give six entries.
QStringList lines(const QTextEdit *memo)
{
    QStringList out;
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

TEST(About, IsLaidOutAsDesigned)
{
    TfrmAbout about;
    EXPECT_EQ(about.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about.size(), QSize(243, 144));
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "the user must not resize it";
    EXPECT_FALSE(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_EQ(about.btnOk->objectName(), QStringLiteral("btnOk"));
    EXPECT_EQ(about.btnOk->geometry(), QRect(162, 114, 75, 25));
    EXPECT_TRUE(about.btnOk->isDefault());

    EXPECT_EQ(about.mmoAbout->objectName(), QStringLiteral("mmoAbout"));
    EXPECT_EQ(about.mmoAbout->geometry(), QRect(16, 11, 221, 94));
    EXPECT_TRUE(about.mmoAbout->isReadOnly());
    EXPECT_EQ(about.mmoAbout->frameShape(), QFrame::NoFrame);
    // The text area takes the window colour as its base, so it does not look like an edit field.
    EXPECT_EQ(about.mmoAbout->palette().color(QPalette::Base), about.palette().color(QPalette::Window));
    EXPECT_EQ(about.mmoAbout->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(about.mmoAbout->font().pixelSize(), 11);
}

TEST(About, ShowsItsDefaultTextsUntilTheInterfaceTextsCome)
{
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Veltool"));
    EXPECT_EQ(about.btnOk->text(), QStringLiteral("OK"));
    // Six entries with the last two empty, because lines counts every block.
    EXPECT_EQ(lines(about.mmoAbout), (QStringList{"Veltrane", "Version 2.20", "Printer configuration for the",
                                                  "Veltrane family of thermal label printers", "", ""}));
}

TEST(About, TextsReplaceCaptionButtonAndEveryLine)
{
    TfrmAbout about;
    AboutTexts texts;
    texts.caption = QStringLiteral("Über Veltrane");
    texts.ok = QStringLiteral("&Gut");
    texts.lines = QStringList{"Veltrane", "Version 9", "", "Zweite", "Fünfte", "<b>sechste</b>"};
    about.setTexts(texts);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Über Veltrane"));
    EXPECT_EQ(about.btnOk->text(), QStringLiteral("&Gut"));
    EXPECT_EQ(lines(about.mmoAbout), texts.lines);

    // The text is cleared first: shorter lines leave nothing of the ones before.
    texts.lines = QStringList{"A", "", "", "", "", ""};
    about.setTexts(texts);
    // Six lines are joined by five newlines, so "A" followed by five empty lines gives "A" and
    // five "\n".
    EXPECT_EQ(about.mmoAbout->toPlainText(), QStringLiteral("A\n\n\n\n\n"));
}

TEST(About, FindCurrentDirIsTheProgramDirectory)
{
    TempProgramDir dir;
    // The expected value is the directory this TempProgramDir made, so the check holds only while
    // dir lives.
    EXPECT_EQ(TfrmAbout::FindCurrentDir(), dir.dir());
}

// ---------------------------------------------------------------------------------------------

class AboutCloses : public ::testing::TestWithParam<WayOutCase> {};

TEST_P(AboutCloses, ByEveryWayOut)
{
    TfrmAbout about;
    ModalScript script;
    bool okFocused = false;
    // The focus is read before leaveBy, because leaving the dialog changes or ends it.
    script.then([&](QDialog &d) {
        okFocused = d.focusWidget() == about.btnOk;
        leaveBy(d, about.btnOk, GetParam().how);
        // Each way out must close the dialog inside the answer, before showModal returns.
        EXPECT_FALSE(d.isVisible()) << "still open";
    });
    showModal(about);
    // Exactly one window was shown; it is named by its objectName because it carries no
    // messageNumber.
    EXPECT_EQ(script.shown(), QStringList{"frmAbout"});
    EXPECT_TRUE(okFocused);
}

// One test for each entry of kWaysOut, each named after its case.
INSTANTIATE_TEST_SUITE_P(Keys, AboutCloses, ::testing::ValuesIn(kWaysOut), ByCaseName());

TEST(About, ShownInTheMiddleOfTheScreenDroppingRemainders)
{
    TfrmAbout about;
    // Twice: the first showing is the one before which the platform has never seen the window.
    for (int round = 0; round < 2; ++round) {
        const QRect frame = frameWhenShown(about);
        // The offscreen screen is 800 by 800.
        EXPECT_EQ(frame.topLeft(), QPoint((800 - frame.width()) / 2, (800 - frame.height()) / 2)) << round;
        // At least the designed width, since the frame can add window decoration around the 243
        // pixels.
        EXPECT_GE(frame.width(), 243);
    }
}

} // namespace
