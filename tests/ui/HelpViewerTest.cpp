/*
 * Drives the help viewer dialog through showHelpContext and showHelpContents, over a small help
 * file written to a temporary program directory, and checks the topic shown, link following, the
 * Back history, keyboard handling and the error boxes. Each test queues a handler on a ModalScript
 * before the call that opens the modal dialog. The handler inspects the THelpViewer, acts on it
 * and closes it, and the test then checks what the handler recorded. A second part loads the
 * shipped help file. It checks that each window's and group's help context names a topic whose
 * title is that element's on-screen caption.
 */
#include "ui/HelpViewer.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "TempProgramDir.h"
#include "ui/Advanced.h"
#include "ui/Help.h"
#include "ui/Main.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Three topics: the contents topic, topic 10, and topic 50, which also carries the
// IDH_COMMUNICATION name. Links are written [[target|text]] or [[target]]. The bare form is drawn
// with the target topic's title, so "[[50]]" shows as "Communication", the text clickLink later
// finds. The line with <b> and & checks that topic text is not taken for markup.
const QByteArray kHelp = "@topic IDH_CONTENTS\n"
                         "@title Contents\n"
                         "Start at [[10|the main window]].\n"
                         "@topic 10\n"
                         "@title Main window\n"
                         "Its groups:\n"
                         "- [[50]]\n"
                         "- the print options\n"
                         "\n"
                         "Values like <b>5 & 6</b> show as written.\n"
                         "@topic 50 IDH_COMMUNICATION\n"
                         "@title Communication\n"
                         "Back to [[IDH_CONTENTS]].\n";

// Throws rather than using ASSERT_* macros, which can only be used in functions returning void.
// The exception marks a dialog other than the viewer.
THelpViewer &asViewer(QDialog &d)
{
    // dynamic_cast gives null for any other dialog, such as the error box.
    auto *viewer = dynamic_cast<THelpViewer *>(&d);
    if (!viewer)
        throw std::logic_error("the window shown is not the help viewer");
    return *viewer;
}

QString shownTitle(const THelpViewer &viewer)
{
    // Looks the current topic index up in the viewer's loaded file, so it reports the topic the
    // viewer holds, not the text the browser draws.
    return viewer.file().topics().at(viewer.currentTopic()).title;
}

// Clicks the link whose text is given, where the viewer draws it.
void clickLink(THelpViewer &viewer, const QString &text)
{
    QTextBrowser *browser = viewer.txtTopic;
    // find returns the first match only, so that match must be the link: a plain-text occurrence
    // earlier in the topic would be clicked instead.
    QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        throw std::logic_error("no such link text");
    QTextCursor inside(browser->document());
    // One character in from the start of the match, so the caret sits inside the link rather than
    // on its boundary with the text before it.
    inside.setPosition(found.selectionStart() + 1);
    const QRect at = browser->cursorRect(inside);
    // Two pixels right of the caret's centre lands on the character's glyph rather than on the
    // caret line between two characters.
    const QPoint point(at.center().x() + 2, at.center().y());
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Topic 10 opened by number: its plain text starts with the title line, then the body, where
// [[50]] is drawn as its target's title.
TEST(HelpViewer, OpensTheTopicOfAContextThroughTheModalSeam)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    QString title, text;
    script.then([&](QDialog &d) {
        THelpViewer &viewer = asViewer(d);
        title = shownTitle(viewer);
        text = viewer.txtTopic->toPlainText();
        d.close();
    });
    // The call returns true once the viewer was shown, and the only dialog recorded must be
    // frmHelp, never an error box.
    EXPECT_TRUE(showHelpContext(dir.path("Veltool.hlp"), 10));
    EXPECT_EQ(script.shown(), QStringList{"frmHelp"});
    EXPECT_EQ(title, QStringLiteral("Main window"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Main window\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Communication"))) << text.toStdString();
    // The markup and the ampersand must come through literally, because topic text is not parsed
    // as HTML.
    EXPECT_TRUE(text.contains(QStringLiteral("Values like <b>5 & 6</b> show as written.")))
        << text.toStdString();
}

TEST(HelpViewer, HelpTopicsOpensTheContents)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    QString title, windowTitle;
    script.then([&](QDialog &d) {
        title = shownTitle(asViewer(d));
        windowTitle = d.windowTitle();
        d.close();
    });
    // A bare file name rather than dir.path(...): the call still finds the file written to the
    // temporary program directory and opens the contents topic.
    EXPECT_TRUE(showHelpContents(QStringLiteral("Veltool.hlp")));
    EXPECT_EQ(title, QStringLiteral("Contents"));
    // The dialog's window title follows the topic it shows.
    EXPECT_EQ(windowTitle, QStringLiteral("Contents"));
}

TEST(HelpViewer, FollowsLinksAndGoesBack)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    QStringList titles;
    // Starts true so that the check fails if the handler never ran.
    bool backAtStart = true;
    script.then([&](QDialog &d) {
        THelpViewer &viewer = asViewer(d);
        // On the first topic there is no history yet, so Back must be disabled.
        backAtStart = viewer.btnBack->isEnabled();
        clickLink(viewer, QStringLiteral("the main window"));
        titles << shownTitle(viewer);
        // "Communication" is the [[50]] link on topic 10, drawn with its target's title.
        clickLink(viewer, QStringLiteral("Communication"));
        titles << shownTitle(viewer);
        // Back from Communication returns to Main window, the topic the link was followed from.
        QTest::mouseClick(viewer.btnBack, Qt::LeftButton);
        titles << shownTitle(viewer);
        QTest::mouseClick(viewer.btnContents, Qt::LeftButton);
        titles << shownTitle(viewer);
        // Two Backs after Contents end on Contents with Back disabled: by then the history has run
        // out, whatever Contents did to it.
        QTest::mouseClick(viewer.btnBack, Qt::LeftButton);
        QTest::mouseClick(viewer.btnBack, Qt::LeftButton);
        titles << shownTitle(viewer);
        titles << (viewer.btnBack->isEnabled() ? "back enabled" : "back disabled");
        // Close hides the dialog, which also ends the modal call.
        QTest::mouseClick(viewer.btnClose, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    showHelpContents(dir.path("Veltool.hlp"));
    EXPECT_FALSE(backAtStart);
    EXPECT_EQ(titles, (QStringList{"Main window", "Communication", "Main window", "Contents", "Contents",
                                   "back disabled"}));
}

TEST(HelpViewer, EscCloses)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    script.then([](QDialog &d) {
        // Sends Escape to the focused widget when there is one, else to the dialog, so the key
        // arrives where a user's press would.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    showHelpContext(dir.path("Veltool.hlp"), 50);
    EXPECT_EQ(script.shown(), QStringList{"frmHelp"});
}

// Tab moves through the buttons as they stand on screen, left to right, and Shift+Tab back.
TEST(HelpViewer, TabFollowsTheButtonsFromLeftToRight)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    QStringList onScreen, tabbed, backTabbed;
    script.then([&](QDialog &d) {
        THelpViewer &viewer = asViewer(d);
        clickLink(viewer, QStringLiteral("the main window")); // so that Back takes the focus
        // Show and activate first: focus moves only within the active window, and
        // qWaitForWindowActive waits for the window system to agree.
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QList<QPushButton *> buttons = d.findChildren<QPushButton *>();
        // Sorted by x, the left-to-right order on screen that the tab chain is compared with.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
        for (const QPushButton *button : buttons)
            onScreen << button->objectName();

        viewer.btnBack->setFocus();
        tabbed << QApplication::focusWidget()->objectName();
        // From Back, one Tab fewer than the number of buttons visits each button once when the
        // chain follows the layout: two Tabs for the three buttons.
        for (int i = 1; i < buttons.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabbed << QApplication::focusWidget()->objectName();
        }
        for (int i = 1; i < buttons.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            // Prepended so the reversed walk reads left to right like the others.
            backTabbed.prepend(QApplication::focusWidget()->objectName());
        }
        // The last button reached by Tab is where Shift+Tab started, so it is appended to complete
        // the list.
        backTabbed << tabbed.last();
        d.close();
    });
    showHelpContents(dir.path("Veltool.hlp"));
    EXPECT_EQ(onScreen, (QStringList{"btnBack", "btnContents", "btnClose"}));
    EXPECT_EQ(tabbed, onScreen);
    EXPECT_EQ(backTabbed, onScreen);
}

// Enter presses the focused button of the viewer too: Close closes it.
TEST(HelpViewer, EnterPressesTheFocusedButton)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    bool closedByEnter = false;
    script.then([&](QDialog &d) {
        THelpViewer &viewer = asViewer(d);
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Focus is set and checked explicitly so that Return goes to Close, not to whichever
        // button would be the default.
        viewer.btnClose->setFocus();
        ASSERT_TRUE(viewer.btnClose->hasFocus());
        QTest::keyClick(viewer.btnClose, Qt::Key_Return);
        closedByEnter = !d.isVisible();
    });
    showHelpContents(dir.path("Veltool.hlp"));
    EXPECT_TRUE(closedByEnter);
}

// ---------------------------------------------------------------------------------------------

// What the user reads on the element a help context belongs to: a window's title, a group's
// caption, or for a control the caption of the group it stands in; without accelerator marks.
QString captionOf(const QWidget *element)
{
    QString caption;
    if (element->isWindow()) {
        caption = element->windowTitle();
    } else {
        const QWidget *w = element;
        // Walks up the parents to the nearest QGroupBox. A control outside any group gets an empty
        // caption, which the test reports as a failure.
        while (w && !qobject_cast<const QGroupBox *>(w))
            w = w->parentWidget();
        caption = w ? static_cast<const QGroupBox *>(w)->title() : QString();
    }
    // '&&' stands for a literal '&'. It is parked as \x01 while the single '&' marks are removed,
    // then restored: "Save && &Print" gives "Save & Print".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

// F1 opens the topic of the window or group the user is in: its title is what that window or group
// is called on screen, with the shipped texts.
TEST(ShippedHelp, TopicTitlesAreTheCaptionsOfTheirWindowsAndGroups)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    // The shipped interface texts are copied in so that the captions compared are the ones users
    // see, not the designed ones.
    QFile texts(QStringLiteral(VELTRANE_DATA_DIR "VLTText.ini"));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
    program.dir.write("VLTText.ini", texts.readAll());
    program.createWindows();
    program.showMain();
    const HelpFile help = HelpFile::load(QStringLiteral(VELTRANE_DATA_DIR "Veltool.hlp"));

    int checked = 0;
    for (QWidget *window : std::initializer_list<QWidget *>{program.main, program.advanced}) {
        QList<QWidget *> elements = window->findChildren<QWidget *>();
        elements.prepend(window);
        for (const QWidget *element : elements) {
            const int context = helpContext(element);
            // Skips elements without a help context, and elements of another window: findChildren
            // also returns controls of windows parented to this one.
            if (context == 0 || element->window() != window)
                continue;
            const int topic = help.topicByNumber(context);
            // ASSERT stops here, because topics().at would otherwise be indexed with a negative
            // topic.
            ASSERT_GE(topic, 0) << context;
            const QString caption = captionOf(element);
            EXPECT_FALSE(caption.isEmpty()) << element->objectName().toStdString();
            EXPECT_EQ(help.topics().at(topic).title, caption) << "help context " << context;
            ++checked;
        }
    }
    // More than two checks shows the loop really met help contexts rather than passing with none.
    EXPECT_GT(checked, 2) << "the windows and their groups have help contexts";
}

// ---------------------------------------------------------------------------------------------

QString errorText(QDialog &d)
{
    auto *box = dynamic_cast<QMessageBox *>(&d);
    // A marker text when the dialog is not a QMessageBox, so a viewer shown instead fails the
    // message comparison.
    return box ? box->text() : QStringLiteral("not the error box");
}

TEST(HelpViewer, UnusableFileOrTopicGivesTheErrorBoxNeverAnEmptyViewer)
{
    TempProgramDir dir;
    const QString path = dir.path("Veltool.hlp");
    struct {
        const char *file; // nullptr: no file
        int context;
        QString message;
    } cases[] = {
        {nullptr, 10, QStringLiteral("The help file %1 does not exist.").arg(path)},
        {"@topic 10\n@title Main\n", 10,
         QStringLiteral("The help file %1 has no contents topic (IDH_CONTENTS).").arg(path)},
        {"@topic IDH_CONTENTS\n@title C\n[[99]]\n", 10,
         QStringLiteral("The help file %1 is damaged at line 3: a link to 99, which no topic has.")
             .arg(path)},
        {kHelp.constData(), 540,
         QStringLiteral("The help file %1 has no topic for help context 540.").arg(path)},
    };
    for (const auto &c : cases) {
        if (c.file)
            dir.write("Veltool.hlp", c.file);
        ModalScript script;
        QString message;
        script.then([&message](QDialog &d) {
            message = errorText(d);
            d.close();
        });
        // Each unusable file or topic makes the call return false after showing only the error
        // box.
        EXPECT_FALSE(showHelpContext(path, c.context));
        EXPECT_EQ(script.shown(), QStringList{"errorBox"}) << c.message.toStdString();
        EXPECT_EQ(message, c.message);
    }
}

} // namespace
