// Every dialog belongs to the window that asks: its parent, and so its transient parent, which the
// desktop uses to keep the dialog over that window (WM_TRANSIENT_FOR on X11, the parent toplevel on
// Wayland).

#include "ui/Modal.h"
#include "ModalScript.h"
#include "StartedProgram.h"
#include "ui/Advanced.h"
#include "ui/DialogWin.h"
#include "ui/Main.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Where a dialog stood while it was up.
struct Owner {
    QPointer<QWidget> parent;
    QWindow *transientParent = nullptr;
    bool seen = false;
};

ModalScript::Answer noteOwner(Owner &owner, int result)
{
    return [&owner, result](QDialog &dialog) {
        owner.parent = dialog.parentWidget();
        owner.transientParent = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
        owner.seen = true;
        dialog.done(result);
    };
}

class DialogOwner : public ::testing::Test {
protected:
    // Shows the advanced window and runs inside() while it is up, then closes it.
    // The answer runs after this returns, when the advanced window is shown: it keeps its own copy
    // of inside.
    template <typename Inside> void whileAdvancedIsUp(ModalScript &script, Inside inside)
    {
        script.then([inside = std::move(inside)](QDialog &advanced) {
            inside();
            advanced.reject();
        });
    }

    StartedProgram started{QByteArray()};
    TfrmMain &main = *started.m;
    TfrmAdvanced &advanced = *started.a;
};

TEST_F(DialogOwner, AMessageStandsOverTheWindowThatAsksIt)
{
    Owner fromMain;
    Owner fromAdvanced;
    Owner fromMainAgain;
    {
        ModalScript script;
        script.then(noteOwner(fromMain, 2));
        main.MessDialog(105);

        whileAdvancedIsUp(script, [&] { advanced.MessDialog(106); });
        script.then(noteOwner(fromAdvanced, 2));
        showModal(advanced);

        script.then(noteOwner(fromMainAgain, 2));
        main.MessDialog(105);
    }
    ASSERT_TRUE(fromMain.seen && fromAdvanced.seen && fromMainAgain.seen);
    EXPECT_EQ(fromMain.parent, &main);
    EXPECT_EQ(fromMain.transientParent, main.windowHandle());
    EXPECT_EQ(fromAdvanced.parent, &advanced);
    EXPECT_EQ(fromAdvanced.transientParent, advanced.windowHandle());
    EXPECT_EQ(fromMainAgain.parent, &main) << "the next message belongs to the main window again";
    EXPECT_EQ(fromMainAgain.transientParent, main.windowHandle());
}

TEST_F(DialogOwner, TheErrorBoxStandsOverTheWindowThatAsks)
{
    Owner fromMain;
    Owner fromAdvanced;
    {
        ModalScript script;
        script.then(noteOwner(fromMain, QMessageBox::Ok));
        showErrorBox(QStringLiteral("The file could not be read."));

        whileAdvancedIsUp(script, [&] { showErrorBox(QStringLiteral("\"x\" is not a number.")); });
        script.then(noteOwner(fromAdvanced, QMessageBox::Ok));
        showModal(advanced);
    }
    EXPECT_EQ(fromMain.parent, &main);
    EXPECT_EQ(fromMain.transientParent, main.windowHandle());
    EXPECT_EQ(fromAdvanced.parent, &advanced);
    EXPECT_EQ(fromAdvanced.transientParent, advanced.windowHandle());
}

TEST_F(DialogOwner, NeitherTheActiveWindowNorTheDialogItselfDecides)
{
    // The keyboard may be elsewhere (another window, or none after a modal window closed): the
    // window that asks is still the owner.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(owningWindow(), &main);

    {
        ModalScript script;
        whileAdvancedIsUp(script, [&] {
            EXPECT_EQ(owningWindow(), &advanced);
            EXPECT_EQ(owningWindow(&advanced), &main) << "a window does not own itself";
        });
        showModal(advanced);
    }
}

TEST(DialogOwnerWithoutWindows, ADialogOnItsOwnHasNoOwner)
{
    EXPECT_EQ(owningWindow(), nullptr);

    // A main window not shown yet (a message while it is being made) owns nothing either.
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    EXPECT_EQ(owningWindow(), nullptr);

    Owner owner;
    {
        ModalScript script;
        script.then(noteOwner(owner, 1));
        MessDialog(27);
    }
    EXPECT_TRUE(owner.seen);
    EXPECT_EQ(owner.parent, nullptr);
}

} // namespace
