// The lists as a screen reader finds them: the entry shown as the list's value and as its text, and
// each change of it, by the arrow keys or by the program, told as that text.

#include "ui/AccessibleList.h"
#include "CaseName.h"
#include "Controls.h"
#include "ProgramFixture.h"
#include "ReaderEvents.h"
#include "UserInput.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/Warning.h"
#include "ui/WidgetHelpers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

enum class Window { Main, Advanced, Warning };

struct ListCase {
    const char *name;
    Window window;
    const char *control;
};

const ListCase kLists[] = {
    {"baud", Window::Main, "cboBaud"},           {"parity", Window::Main, "cboParity"},
    {"data bits", Window::Main, "cboDataBits"},  {"stop bits", Window::Main, "cboStopBits"},
    {"output port", Window::Warning, "cboPort"},
};

// The program over a printer type with three print heads, and a current state with two ports.
struct ListsProgram {
    ListsProgram()
    {
        program.writeProfile("A.VLT", "Alpha",
                             "[NUMBER]\nHEAD=3\n[HEAD NAME]\nHead1=One\nHead2=Two\nHead3=Three\n"
                             "[HEAD RESISTANCE]\nHead1=850\nHead2=800\nHead3=1200\n");
        program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Alpha\nPort=COM1\n"
                                         "[Ports]\nEnumerated=1\nPort1=COM1\nPort2=COM2\n");
        program.createWindows();
        program.showMain();
        program.main->Ini().LoadHeadList();
        program.main->Ini().LoadPortList();
    }

    QWidget *window(Window which) const
    {
        switch (which) {
        case Window::Main:
            return program.main;
        case Window::Advanced:
            return program.advanced;
        case Window::Warning:
            return program.warning;
        }
        return nullptr;
    }

    ProgramFixture program;
};

// Whether the listener was told of the text as put into the list.
bool told(const ReaderEvents &events, const QComboBox *list, const QString &text)
{
    for (const ReaderEvents::Event &event : events.all())
        if (event.type == QAccessible::TextInserted && event.text == text && event.object == list)
            return true;
    return false;
}

QString shownText(QAccessibleInterface *list)
{
    QAccessibleTextInterface *text = list->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
}

class ListForAReader : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListForAReader, GivesItsEntryAsValueAndTextAndTellsTheNextOneADownBrings)
{
    const ListCase &c = GetParam();
    ListsProgram lists;
    QComboBox *list = cbo(lists.window(c.window), c.control);
    ASSERT_GE(list->count(), 2);
    selectComboItem(list, list->itemText(0));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Value), list->itemText(0));
    EXPECT_EQ(shownText(iface), list->itemText(0));
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << "named by its caption";

    ReaderEvents events;
    ASSERT_TRUE(focusInto(list));
    QTest::keyClick(list, Qt::Key_Down);
    const QString next = list->itemText(1);
    ASSERT_EQ(list->currentText(), next);
    EXPECT_EQ(iface->text(QAccessible::Value), next);
    EXPECT_EQ(shownText(iface), next);
    EXPECT_TRUE(told(events, list, next)) << "the new entry never reached a reader";
}

INSTANTIATE_TEST_SUITE_P(Lists, ListForAReader, ::testing::ValuesIn(kLists), ByCaseName());

TEST(ListForAReader, AnOpenListGivesItsEntryAndHasItsEditFieldTellOfChanges)
{
    ListsProgram lists;
    QComboBox *heads = cbo(lists.program.advanced, "cboPrintHeadType");
    selectComboItem(heads, QStringLiteral("One"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(heads);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("One"));
    EXPECT_EQ(shownText(iface), QStringLiteral("One"));
    // The edit field inside is where a reader reads the entry and hears of each change, as Qt's
    // edit field tells it itself.
    ASSERT_EQ(iface->childCount(), 2);
    QAccessibleInterface *edit = iface->child(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->object(), heads->lineEdit());
    EXPECT_EQ(edit->role(), QAccessible::EditableText);

    ReaderEvents events;
    ASSERT_TRUE(focusInto(heads));
    QTest::keyClick(heads, Qt::Key_Down);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Two"));
    EXPECT_EQ(edit->textInterface()->text(0, 3), QStringLiteral("Two"));
    EXPECT_TRUE(events.all().empty()) << "the list adds nothing to what its edit field tells";
}

TEST(ListForAReader, TellsAnEntryTheProgramSelectsAsANewTextInFrontOfTheOldOne)
{
    ListsProgram lists;
    QComboBox *parity = cbo(lists.program.main, "cboParity");
    selectComboItem(parity, QStringLiteral("Even"));
    ReaderEvents events;
    // As settings are read into the window: with the list's change handlers quiet.
    selectComboItem(parity, QStringLiteral("Odd"));
    ASSERT_EQ(events.all().size(), 2u);
    // A reader speaks an inserted text that is the list's selection; it would call the old one
    // taken out first "selection deleted".
    EXPECT_EQ(events.all()[0].type, QAccessible::TextInserted);
    EXPECT_EQ(events.all()[0].text, QStringLiteral("Odd"));
    EXPECT_EQ(events.all()[1].type, QAccessible::TextRemoved);
    EXPECT_EQ(events.all()[1].text, QStringLiteral("Even"));

    events.clear();
    selectComboItem(parity, QStringLiteral("Odd"));
    EXPECT_TRUE(events.all().empty()) << "no change, nothing to tell";
}

TEST(ListForAReader, ReportsItsEntrySelectedWhileItHasTheFocus)
{
    ListsProgram lists;
    QComboBox *baud = cbo(lists.program.main, "cboBaud");
    selectComboItem(baud, QStringLiteral("9600"));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(baud)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->selectionCount(), 0) << "drawn plain without the focus";

    ASSERT_TRUE(focusInto(baud));
    // Drawn highlighted, as a selection: a reader then speaks each new entry as it comes.
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 4));
}

TEST(ListForAReader, OpensAndClosesItsPopUpAsItsAction)
{
    ListsProgram lists;
    QComboBox *baud = cbo(lists.program.main, "cboBaud");
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(baud)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(baud->view()->isVisible());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(baud)->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(baud->view()->isVisible());
}

} // namespace
