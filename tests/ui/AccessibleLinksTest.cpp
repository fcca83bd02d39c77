// A help topic from the keyboard and to a screen reader: a read-only text named by the topic's
// title, whose links are links of their own that Tab brings the focus to, one by one, and whose
// caret the arrow keys move line by line.

#include "ui/AccessibleLinks.h"
#include "ModalScript.h"
#include "ReaderEvents.h"
#include "TempProgramDir.h"
#include "UserInput.h"
#include "ui/HelpViewer.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray kHelp =
    "@topic IDH_CONTENTS\n"
    "@title Contents\n"
    "Start at [[10|the main window]] or at [[50]].\n"
    "\n"
    "A paragraph long enough to take several lines of the viewer, so that a line on the "
    "screen is not the whole of it: the viewer is made narrow, and the words go on and on "
    "until they have filled three or four of its lines at least.\n"
    "@topic 10\n"
    "@title Main window\n"
    "Back to [[IDH_CONTENTS]].\n"
    "@topic 50\n"
    "@title Communication\n"
    "Nothing to follow.\n";

// Opens the help file's contents and runs the check on the viewer, as the user has it in front
// of them: shown, active, the keyboard in the topic's text.
void inTheViewer(const std::function<void(THelpViewer &)> &check)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    script.then([&](QDialog &d) {
        auto &viewer = dynamic_cast<THelpViewer &>(d);
        viewer.resize(260, 400);
        ASSERT_TRUE(focusInto(viewer.txtTopic));
        check(viewer);
        d.close();
    });
    ASSERT_TRUE(showHelpContents(dir.path("Veltool.hlp")));
}

QAccessibleInterface *topicOf(THelpViewer &viewer)
{
    return QAccessible::queryAccessibleInterface(viewer.txtTopic);
}

// The name of the link the last focus event was about, or what else it was about.
QString lastFocusTold(const ReaderEvents &events)
{
    for (auto it = events.all().rbegin(); it != events.all().rend(); ++it)
        if (it->type == QAccessible::Focus) {
            if (it->iface && it->iface->role() == QAccessible::Link)
                return QStringLiteral("link ") + it->iface->text(QAccessible::Name);
            return it->object ? it->object->objectName() : QStringLiteral("?");
        }
    return QStringLiteral("nothing");
}

TEST(HelpTopicForAReader, IsAReadOnlyTextNamedByItsTitleWithItsLinksAsLinks)
{
    inTheViewer([](THelpViewer &viewer) {
        QAccessibleInterface *topic = topicOf(viewer);
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(topic->role(), QAccessible::EditableText);
        EXPECT_TRUE(topic->state().readOnly);
        EXPECT_EQ(topic->text(QAccessible::Name), QStringLiteral("Contents"));
        ASSERT_NE(topic->textInterface(), nullptr);
        EXPECT_TRUE(topic->textInterface()->text(0, 8) == QStringLiteral("Contents"));

        ASSERT_EQ(topic->childCount(), 2);
        QStringList links;
        for (int i = 0; i < topic->childCount(); ++i) {
            QAccessibleInterface *link = topic->child(i);
            EXPECT_EQ(link->role(), QAccessible::Link);
            EXPECT_EQ(link->parent(), topic);
            EXPECT_EQ(topic->indexOfChild(link), i);
            EXPECT_FALSE(link->rect().isEmpty()) << "where it stands on the screen";
            links << link->text(QAccessible::Name);
        }
        EXPECT_EQ(links, (QStringList{"the main window", "Communication"}));

        // Its press action follows it; the next topic is named by its own title.
        topic->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(topic->text(QAccessible::Name), QStringLiteral("Communication"));
        EXPECT_EQ(topic->childCount(), 0);
    });
}

TEST(HelpTopicForAReader, TabTellsEachLinkAsItTakesTheFocus)
{
    inTheViewer([](THelpViewer &viewer) {
        ReaderEvents events;
        QTest::keyClick(viewer.txtTopic, Qt::Key_Tab);
        EXPECT_EQ(lastFocusTold(events), QStringLiteral("link the main window"));
        EXPECT_TRUE(topicOf(viewer)->child(0)->state().focused);
        QTest::keyClick(viewer.txtTopic, Qt::Key_Tab);
        EXPECT_EQ(lastFocusTold(events), QStringLiteral("link Communication"));
        EXPECT_EQ(topicOf(viewer)->focusChild(), topicOf(viewer)->child(1));
        QTest::keyClick(viewer.txtTopic, Qt::Key_Backtab);
        EXPECT_EQ(lastFocusTold(events), QStringLiteral("link the main window"));
        // Enter follows the link that has the focus.
        QTest::keyClick(viewer.txtTopic, Qt::Key_Return);
        EXPECT_EQ(topicOf(viewer)->text(QAccessible::Name), QStringLiteral("Main window"));
    });
}

TEST(HelpTopicForAReader, TheArrowKeysMoveACaretThatLeavesTheLinks)
{
    inTheViewer([](THelpViewer &viewer) {
        ReaderEvents events;
        QTest::keyClick(viewer.txtTopic, Qt::Key_Tab);
        ASSERT_EQ(lastFocusTold(events), QStringLiteral("link the main window"));
        const int blockBefore = viewer.txtTopic->textCursor().blockNumber();
        QTest::keyClick(viewer.txtTopic, Qt::Key_Down);
        EXPECT_GT(viewer.txtTopic->textCursor().blockNumber(), blockBefore) << "the caret went a line down";
        EXPECT_EQ(lastFocusTold(events), QStringLiteral("txtTopic")) << "the link no longer has the focus";
        EXPECT_EQ(topicOf(viewer)->textInterface()->cursorPosition(),
                  viewer.txtTopic->textCursor().position());
    });
}

TEST(HelpTopicForAReader, ReadsTheLinesAsTheyStandOnTheScreen)
{
    inTheViewer([](THelpViewer &viewer) {
        QAccessibleTextInterface *text = topicOf(viewer)->textInterface();
        const QTextBlock paragraph = viewer.txtTopic->document()->findBlockByNumber(2);
        ASSERT_TRUE(paragraph.text().startsWith(QStringLiteral("A paragraph")));
        ASSERT_GT(paragraph.layout()->lineCount(), 2);
        int start = -1;
        int end = -1;
        const QString first =
            text->textAtOffset(paragraph.position(), QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(start, paragraph.position());
        EXPECT_EQ(first, paragraph.text().left(paragraph.layout()->lineAt(0).textLength()));
        // The next line goes on where this one stops, and the one before it is the empty line.
        int nextStart = -1;
        int nextEnd = -1;
        text->textAfterOffset(paragraph.position(), QAccessible::LineBoundary, &nextStart, &nextEnd);
        EXPECT_EQ(nextStart, end);
        EXPECT_GT(nextEnd, nextStart);
        int beforeStart = -1;
        int beforeEnd = -1;
        text->textBeforeOffset(paragraph.position(), QAccessible::LineBoundary, &beforeStart, &beforeEnd);
        EXPECT_EQ(beforeEnd, paragraph.position());
    });
}

} // namespace
