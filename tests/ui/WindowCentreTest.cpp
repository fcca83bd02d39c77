// Windows stand centred on the screen by their size with the frame, at every showing. The tests
// also run on a screen whose windows have frames (tests/CMakeLists.txt), where the frame counts.

#include "ModalScript.h"
#include "StartedProgram.h"
#include "UserInput.h"
#include "ui/Advanced.h"
#include "ui/Layout.h"
#include "ui/Main.h"

#include <QMenuBar>
#include <QPushButton>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(FramedCentre, TheClientAreaGoesInsideTheCentredFrame)
{
    const QRect screen(0, 0, 1024, 768);
    const struct {
        const char *name;
        QSize client;
        QMargins frame;
        layout::Halves halves;
        QPoint client_at;
    } cases[] = {
        // Outer 539 x 492: the frame's corner at (242.5 -> 242, 138), the client 1 right and 23 down.
        {"halves to even", {537, 465}, {1, 23, 1, 4}, layout::Halves::RoundToEven, {243, 161}},
        {"remainder dropped", {537, 465}, {1, 23, 1, 4}, layout::Halves::DropRemainder, {243, 161}},
        // Outer 541 x 491: (241.5 -> 242, 138.5 -> 138) against (241, 138).
        {"odd halves to even", {537, 464}, {2, 23, 2, 4}, layout::Halves::RoundToEven, {244, 161}},
        {"odd remainder dropped", {537, 464}, {2, 23, 2, 4}, layout::Halves::DropRemainder, {243, 161}},
        {"no frame", {537, 465}, {}, layout::Halves::RoundToEven, {244, 152}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout::centredClientPos(screen, c.client, c.frame, c.halves), c.client_at);
    }
}

// Where the platform reports frames, the test says so, so that a centring that ignored them could
// not pass there.
void expectFramesWhereAsked(const QWidget *window)
{
    if (qEnvironmentVariableIsSet("VELTRANE_EXPECT_FRAMES")) {
        EXPECT_NE(window->windowHandle()->frameMargins(), QMargins()) << "the screen gives no frames";
    }
}

QPoint centredFrame(const QRect &frame)
{
    // Halves to even; the offscreen screen is 800 by 800.
    return {int(std::nearbyint((800 - frame.width()) / 2.0)), int(std::nearbyint((800 - frame.height()) / 2.0))};
}

TEST(FramedCentre, TheMainAndAdvancedWindowsStandCentredWithTheirFramesAtEveryShowing)
{
    StartedProgram started("");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            started.m->hide();
            started.m->show();
        }
        expectFramesWhereAsked(started.m);
        EXPECT_EQ(started.m->frameGeometry().topLeft(), centredFrame(started.m->frameGeometry()));

        QRect frame;
        QMargins margins;
        ModalScript script;
        script.then([&](QDialog &d) {
            frame = d.frameGeometry();
            margins = d.windowHandle()->frameMargins();
            static_cast<TfrmAdvanced &>(d).btnCancel->click();
        });
        started.m->btnAdvanced->click();
        ASSERT_EQ(script.shown(), QStringList{"frmAdvanced"});
        if (qEnvironmentVariableIsSet("VELTRANE_EXPECT_FRAMES")) {
            EXPECT_NE(margins, QMargins());
        }
        EXPECT_EQ(frame.topLeft(), centredFrame(frame));
    }
}

TEST(FramedCentre, CentringAMessageLeavesTheMainWindowsPartsInsideIt)
{
    // The message dialog is made anew under the window that asks, and centred before it exists on
    // the screen: measuring its frame must not make the main window's menu bar and client area
    // windows of their own, which took the keyboard from the menus.
    StartedProgram started("");
    ModalScript script;
    script.then(ModalScript::pressLeft());
    started.m->MessDialog(22);
    ASSERT_EQ(script.shown(), QStringList{"message 22"});
    for (const QWidget *part :
         std::initializer_list<const QWidget *>{started.m->menuBar(), started.m->centralWidget()}) {
        SCOPED_TRACE(part->metaObject()->className());
        EXPECT_FALSE(part->testAttribute(Qt::WA_NativeWindow));
        EXPECT_EQ(part->internalWinId(), WId(0));
    }
}

} // namespace
