// The windows' style where it departs from Qt's Windows style: tick boxes and radio buttons that
// stay visible on a dark desktop, and Alt+letter menus that stay open however late a screen
// reader's bridge hands the keys back.

#include "ui/WindowStyle.h"
#include "CaseName.h"
#include "ProgramFixture.h"
#include "ShippedData.h"
#include "UserInput.h"
#include "ui/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using testcases::PrintTo;

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palettes of three desktops, as Qt gets them from the platform theme: Qt's own light one,
// GNOME's dark Adwaita (through Qt's GTK theme) and a high-contrast scheme (through qt6ct).
QPalette palette(const char *window, const char *windowText, const char *base, const char *text,
                 const char *button, const char *light, const char *midlight, const char *dark,
                 const char *mid, const char *shadow)
{
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const char *colour) { p.setColor(role, QColor(colour)); };
    set(QPalette::Window, window);
    set(QPalette::WindowText, windowText);
    set(QPalette::Base, base);
    set(QPalette::Text, text);
    set(QPalette::Button, button);
    set(QPalette::ButtonText, windowText);
    set(QPalette::Light, light);
    set(QPalette::Midlight, midlight);
    set(QPalette::Dark, dark);
    set(QPalette::Mid, mid);
    set(QPalette::Shadow, shadow);
    return p;
}

struct DesktopCase {
    const char *name;
    QPalette colours;
};

const DesktopCase kDesktops[] = {
    {"light", palette("#efefef", "#000000", "#ffffff", "#000000", "#efefef", "#ffffff", "#cacaca", "#9f9f9f",
                      "#b8b8b8", "#767676")},
    {"dark", palette("#323232", "#f0f0f0", "#242424", "#f0f0f0", "#323232", "#4b4b4b", "#2a2a2a", "#212121",
                     "#262626", "#191919")},
    {"high contrast", palette("#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#c0c0c0",
                              "#c0c0c0", "#808080", "#c0c0c0")},
};

// The least, over the four sides of the indicator, of the strongest contrast with the window met
// going out from its middle: each side has an edge the eye can find, or the indicator has a gap.
template <typename Button> double edgeContrast(const QPalette &colours, QStyle::SubElement indicator)
{
    Button button(QStringLiteral("Caption"));
    button.setPalette(colours);
    button.resize(button.sizeHint());
    const QImage drawn = button.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect box = button.style()->subElementRect(indicator, &option, &button);
    const QColor window = colours.color(QPalette::Window);
    const QPoint middle = box.center();
    double weakestSide = 1e9;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        double strongest = 1;
        for (QPoint at = middle; box.adjusted(-1, -1, 1, 1).contains(at); at += step)
            if (drawn.rect().contains(at))
                strongest = std::max(strongest, contrast(drawn.pixelColor(at), window));
        weakestSide = std::min(weakestSide, strongest);
    }
    return weakestSide;
}

class IndicatorsOnADesktop : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(IndicatorsOnADesktop, EdgeOfAnEmptyTickBoxOrRadioButtonStandsOutAtLeastThreeToOne)
{
    const QPalette &colours = GetParam().colours;
    // The non-text contrast a control's outline needs to be found.
    EXPECT_GE(edgeContrast<QCheckBox>(colours, QStyle::SE_CheckBoxIndicator), 3.0);
    EXPECT_GE(edgeContrast<QRadioButton>(colours, QStyle::SE_RadioButtonIndicator), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, IndicatorsOnADesktop, ::testing::ValuesIn(kDesktops), ByCaseName());

TEST(MainMenus, AnAltLetterMenuStaysOpenWhenAReadersBridgeHandsTheAltKeyBackLate)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    QFile texts(shippedDataDir() + QStringLiteral("VLTText.ini"));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
    program.dir.write("VLTText.ini", texts.readAll()); // the menus' Alt letters
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;
    ASSERT_TRUE(focusInto(m->btnApply));

    // The user: Alt down, H, ... The bridge takes each key to the reader first and hands it back
    // afterwards, by then as a key the program posts to itself: here the Alt press arrives again
    // after H has opened the menu, and before the user lets go of Alt.
    QTest::keyPress(m->btnApply, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(m->btnApply, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(m->mnuHelp->isVisible());
    QCoreApplication::postEvent(m->btnApply, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    QCoreApplication::sendPostedEvents(m->btnApply);
    QTest::keyRelease(QApplication::activePopupWidget(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(m->mnuHelp->isVisible()) << "the late Alt shut the menu";
    EXPECT_FALSE(m->menuBar()->hasFocus());

    QTest::keyClick(m->mnuHelp, Qt::Key_Escape);
    EXPECT_FALSE(m->mnuHelp->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m->btnApply) << "back where it was, not on the menu bar";
    EXPECT_TRUE(m->isVisible());
}

// The menu bar's overflow button gets its icon only when it is drawn; it is then the Windows
// style's own, at every size asked for.
TEST(WindowStyleIcons, TheOverflowButtonsIconIsTheWindowsStylesOwnWhenItIsDrawn)
{
    WindowStyle style;
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style.standardIcon(which);
        const QIcon own = windows->standardIcon(which);
        ASSERT_FALSE(own.isNull());
        EXPECT_FALSE(deferred.isNull());
        for (const int size : {8, 16, 32}) {
            const QImage expected = own.pixmap(QSize(size, size)).toImage();
            EXPECT_EQ(QIcon(deferred).pixmap(QSize(size, size)).toImage(), expected) << which << " at " << size;
        }
    }
    // The other icons are the style's as before.
    EXPECT_EQ(style.standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(32, 32)).toImage(),
              windows->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(32, 32)).toImage());
}

} // namespace
