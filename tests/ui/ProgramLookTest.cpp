// The windows' look: the font and style their pixel layout was made for, and captions that fit it.
// A wider font or a style that puts group captions above the frame fails here.

#include "ui/ProgramLook.h"
#include "Controls.h"
#include "ProgramFixture.h"
#include "ui/About.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/DialogWin.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string nameOf(const QObject *object)
{
    return object->objectName().toStdString();
}

// The style option a widget paints with. Its builder is protected, so it is reached through a
// member pointer taken in a subclass.
template <typename Widget, typename Option> struct StyleOption : Widget {
    static Option of(const Widget *widget)
    {
        Option option;
        void (Widget::*init)(Option *) const = &StyleOption::initStyleOption;
        (widget->*init)(&option);
        return option;
    }
};

// A caption as drawn: "&" marks the accelerator and "&&" stands for itself.
QString shownText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

int textWidth(const QWidget *widget, const QString &caption)
{
    return widget->fontMetrics().horizontalAdvance(shownText(caption));
}

// The program's windows over the shipped profiles, as the program makes them.
class ProgramWindowsLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir data(QStringLiteral(VELTRANE_DATA_DIR));
        for (const QString &name : data.entryList({QStringLiteral("*.VLT")}, QDir::Files)) {
            QFile file(data.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            program.dir.write(name, file.readAll());
        }
        program.createWindows();
        program.showMain();
        windows = {program.main,          program.advanced,        program.warning,
                   program.windows.about, program.windows.problem, &frmDialogWin()};
        // A hidden widget is laid out (the spin edits' arrows among them) when it is first shown.
        for (QWidget *window : windows)
            window->show();
    }

    // The message dialog outlives the fixture.
    void TearDown() override { frmDialogWin().hide(); }

    // The window's own controls, shown or shown with the window, without the parts that Qt's
    // widgets make for themselves.
    static std::vector<QWidget *> controls(QWidget *window)
    {
        std::vector<QWidget *> out;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const QString name = w->objectName();
            if (w->window() == window && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
                !w->isHidden())
                out.push_back(w);
        }
        return out;
    }

    template <typename W> std::vector<W *> all()
    {
        std::vector<W *> out;
        for (QWidget *window : windows)
            for (QWidget *w : controls(window))
                if (auto *typed = qobject_cast<W *>(w))
                    out.push_back(typed);
        return out;
    }

    ProgramFixture program;
    std::vector<QWidget *> windows;
};

// A dark desktop's colours: text colours differ between the window's face and fields, so a text
// that takes the wrong one shows.
QPalette darkPalette()
{
    // window text, button, light, dark, mid, text, bright text, base, window
    QPalette dark(QColor(0xee, 0xee, 0xee), QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50),
                  QColor(0x20, 0x20, 0x20), QColor(0x2a, 0x2a, 0x2a), QColor(0xf0, 0xf0, 0xe0), Qt::white,
                  QColor(0x1e, 0x1e, 0x1e), QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xf0));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return dark;
}

QPalette highContrastPalette()
{
    QPalette contrast(Qt::yellow, Qt::black, Qt::white, Qt::white, Qt::white, Qt::yellow, Qt::white, Qt::black,
                      Qt::black);
    contrast.setColor(QPalette::ButtonText, Qt::yellow);
    return contrast;
}

// What a test changes of the application's look is undone after it: the platform theme's palette
// (an empty palette gives it back) and the program's look.
struct DesktopGuard {
    DesktopGuard() = default;
    DesktopGuard(const DesktopGuard &) = delete;
    DesktopGuard &operator=(const DesktopGuard &) = delete;
    ~DesktopGuard()
    {
        QApplication::setPalette(QPalette());
        look::useProgramLook(*qApp);
        QCoreApplication::sendPostedEvents();
    }
};

// As the desktop changes its colours while the program runs; Qt hands the change to the widgets
// through the event queue.
void desktopChangesTo(const QPalette &palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
}

TEST(ProgramLook, SetsItsStyleAndFontOverTheDesktopsButKeepsTheDesktopsColours)
{
    DesktopGuard guard;
    // As a desktop theme might leave the application before the program sets its look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont desktopFont(QStringLiteral("DejaVu Sans"));
    desktopFont.setPixelSize(14);
    QApplication::setFont(desktopFont);
    const QPalette desktop = darkPalette();
    QApplication::setPalette(desktop);

    look::useProgramLook(*qApp);

    // Qt's Windows style, under the program's changes to it.
    const auto *style = qobject_cast<const QProxyStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("windows"));
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QLatin1String(look::WindowFontFamily))
        << "the font package is missing: scripts/setup.sh installs it";
    EXPECT_EQ(font.pixelSize(), 11);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                     QPalette::Button, QPalette::ButtonText})
        EXPECT_EQ(QApplication::palette().color(role), desktop.color(role)) << role;
}

TEST(ProgramLook, SetsNoPaletteOfItsOwn)
{
    // The test program has set its look as the program does: the colours are the platform
    // theme's, which a desktop's dark or high-contrast theme changes.
    EXPECT_FALSE(QApplication::testAttribute(Qt::AA_SetPalette));
}

// The texts that sit on a window's face: the message, the check list and the About text.
TEST(ProgramLook, TextsOnAWindowsFaceTakeItsColoursAndFollowTheDesktop)
{
    DesktopGuard guard;
    desktopChangesTo(darkPalette());
    TfrmDialogWin dialog;
    TfrmCommProb problem;
    TfrmAbout about;
    const std::vector<QWidget *> texts{dialog.Memo1, problem.mmoProblem, about.mmoAbout};

    for (const QPalette &desktop : {darkPalette(), highContrastPalette()}) {
        desktopChangesTo(desktop);
        for (QWidget *text : texts) {
            SCOPED_TRACE(nameOf(text));
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                EXPECT_EQ(text->palette().color(group, QPalette::Base), desktop.color(QPalette::Window));
                EXPECT_EQ(text->palette().color(group, QPalette::Text), desktop.color(QPalette::WindowText));
            }
        }
    }
}

TEST(ProgramLook, SpinArrowsDrawTheirTriangleInTheButtonTextColour)
{
    DesktopGuard guard;
    const QPalette dark = darkPalette();
    desktopChangesTo(dark);
    TSpinFloatEdit field;
    field.resize(65, 22);
    for (TTimerSpeedButton *half : {field.Button()->upButton(), field.Button()->downButton()}) {
        const QImage drawn = half->grab().toImage();
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                inked += drawn.pixelColor(x, y) == dark.color(QPalette::ButtonText);
        EXPECT_EQ(inked, 1 + 3 + 5 + 7) << "the triangle's rows, on a dark face";
    }
}

TEST_F(ProgramWindowsLook, EveryWindowAndControlIsDrawnInTheLayoutFont)
{
    for (QWidget *window : windows) {
        SCOPED_TRACE(nameOf(window));
        EXPECT_EQ(QFontInfo(window->font()).family(), QLatin1String(look::WindowFontFamily));
        EXPECT_EQ(window->font().pixelSize(), look::WindowFontPixels);
        for (QWidget *control : controls(window)) {
            EXPECT_EQ(control->font(), window->font()) << nameOf(control);
            EXPECT_EQ(control->style(), QApplication::style()) << nameOf(control);
        }
    }
}

TEST_F(ProgramWindowsLook, GroupCaptionsSitOnTheFrameLineAndControlsStayInside)
{
    const std::vector<QGroupBox *> groups = all<QGroupBox>();
    ASSERT_FALSE(groups.empty());
    for (QGroupBox *box : groups) {
        SCOPED_TRACE(nameOf(box));
        const QStyleOptionGroupBox option = StyleOption<QGroupBox, QStyleOptionGroupBox>::of(box);
        const QRect frame =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        if (!box->title().isEmpty()) {
            const QRect caption =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            EXPECT_LT(caption.top(), frame.top());
            EXPECT_GT(caption.bottom(), frame.top());
            EXPECT_LE(caption.left() + textWidth(box, box->title()), frame.right());
        }
        // Inside the frame lines and clear of the caption.
        for (QWidget *control : controls(box)) {
            if (control->parentWidget() == box) {
                EXPECT_TRUE(box->contentsRect().contains(control->geometry()))
                    << nameOf(control) << " lies across the frame of " << nameOf(box);
            }
        }
    }
}

TEST_F(ProgramWindowsLook, NoTwoControlsOverlap)
{
    for (QWidget *window : windows) {
        std::vector<QWidget *> own = controls(window);
        for (std::size_t i = 0; i < own.size(); ++i)
            for (std::size_t j = i + 1; j < own.size(); ++j) {
                QWidget *a = own[i];
                QWidget *b = own[j];
                if (a->parentWidget() != b->parentWidget())
                    continue;
                // Designed so: the button stands over the frame's lower right corner.
                const TfrmCommProb *problem = program.windows.problem;
                if ((a == problem->GroupBox1 && b == problem->btnOk) ||
                    (a == problem->btnOk && b == problem->GroupBox1))
                    continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << nameOf(a) << " and " << nameOf(b) << " in " << nameOf(window);
            }
    }
}

TEST_F(ProgramWindowsLook, CaptionsFitTheirControls)
{
    // The captions known to be long, by name, before the general sweep.
    const QRadioButton *everyError = rbn(program.main, "rbnMeasureEveryError");
    const QStyleOptionButton everyErrorOption = StyleOption<QRadioButton, QStyleOptionButton>::of(everyError);
    EXPECT_LE(
        everyError->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &everyErrorOption, everyError) +
            everyError->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &everyErrorOption,
                                             everyError) +
            textWidth(everyError, everyError->text()),
        everyError->width());
    EXPECT_LT(program.main->lblStopBits->geometry().right(), cbo(program.main, "cboStopBits")->x());
    EXPECT_LT(program.main->lblDataBits->geometry().right(), cbo(program.main, "cboDataBits")->x());

    for (QLabel *label : all<QLabel>())
        EXPECT_LE(textWidth(label, label->text()), label->width()) << nameOf(label);
    for (QCheckBox *box : all<QCheckBox>()) {
        const QStyleOptionButton option = StyleOption<QCheckBox, QStyleOptionButton>::of(box);
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_LE(textWidth(box, box->text()), room.width()) << nameOf(box);
    }
    for (QRadioButton *button : all<QRadioButton>()) {
        const QStyleOptionButton option = StyleOption<QRadioButton, QStyleOptionButton>::of(button);
        const QRect room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        EXPECT_LE(textWidth(button, button->text()), room.width()) << nameOf(button);
    }
    for (QPushButton *button : all<QPushButton>()) {
        const QStyleOptionButton option = StyleOption<QPushButton, QStyleOptionButton>::of(button);
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(textWidth(button, button->text()), room.width()) << nameOf(button);
    }
    // Every entry of every list, the printer types of the shipped profiles among them; the list
    // draws its text a pixel in from each side of its field.
    for (QComboBox *list : all<QComboBox>()) {
        const QStyleOptionComboBox option = StyleOption<QComboBox, QStyleOptionComboBox>::of(list);
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(textWidth(list, list->itemText(i)) + 2, field.width())
                << nameOf(list) << ": " << list->itemText(i).toStdString();
    }
}

TEST_F(ProgramWindowsLook, SpinTextStaysClearOfTheArrows)
{
    for (TSpinFloatEdit *field : all<TSpinFloatEdit>()) {
        // The widest values a field holds: its limits and a step below the top.
        for (const double value :
             {field->MaxValue(), field->MaxValue() - field->Increment(), field->MinValue()}) {
            field->setValue(value);
            SCOPED_TRACE(nameOf(field) + " showing " + field->text().toStdString());
            field->setCursorPosition(0);
            field->grab(); // the line edit scrolls its text when it paints
            const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            field->end(false);
            field->grab();
            const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            EXPECT_EQ(end - start, textWidth(field, field->text()))
                << "the text was scrolled: it does not fit";
            EXPECT_LE(end + 2, field->Button()->x()) << "the text runs up to the arrows";
        }
    }
}

} // namespace
