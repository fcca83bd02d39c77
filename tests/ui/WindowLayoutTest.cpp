// The settings windows against their layout tables: each control's parent and geometry, the
// order Tab takes through them, and the control that has the focus at the first showing.

#include "ModalScript.h"
#include "StartedProgram.h"
#include "UserInput.h"
#include "ui/Advanced.h"
#include "ui/Main.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of a layout table: a control's object name, the object name of the widget it must sit
// in, and its geometry in that parent's coordinates.
struct Placed {
    const char *control;
    const char *parent; // null: the window's client area
    QRect geometry;
};

// Each group box comes before the controls it holds. Each row is found by name anywhere under the
// main window, so order matters only for reading, not for the check.
const Placed kMain[] = {
    {"gpbSettingsFile", nullptr, {4, 7, 233, 50}},
    {"btnOpen", "gpbSettingsFile", {9, 15, 98, 25}},
    {"btnSave", "gpbSettingsFile", {126, 15, 97, 25}},
    {"gpbPrinterType", nullptr, {4, 58, 233, 44}},
    {"cboPrinterType", "gpbPrinterType", {9, 14, 215, 21}},
    {"gpbCommuniction", nullptr, {4, 103, 233, 90}},
    {"cboBaud", "gpbCommuniction", {44, 20, 66, 21}},
    {"cboStopBits", "gpbCommuniction", {177, 20, 41, 21}},
    {"cboParity", "gpbCommuniction", {44, 54, 66, 21}},
    {"cboDataBits", "gpbCommuniction", {177, 54, 41, 21}},
    {"gpbMainPrintDefaults", nullptr, {4, 194, 233, 79}},
    {"edtHeatSetting", "gpbMainPrintDefaults", {100, 16, 65, 22}},
    {"edtPrintSpeed", "gpbMainPrintDefaults", {100, 45, 65, 22}},
    {"gpbRibbon", nullptr, {4, 274, 233, 159}},
    {"edtRibbonLow", "gpbRibbon", {100, 20, 65, 22}},
    {"edtRibbonOut", "gpbRibbon", {100, 54, 65, 22}},
    {"edtRewindHigh", "gpbRibbon", {100, 86, 65, 22}},
    {"edtRewindFull", "gpbRibbon", {100, 118, 65, 22}},
    {"gpbLabelSensor", nullptr, {244, 7, 189, 132}},
    {"rbnGapSensor", "gpbLabelSensor", {14, 20, 150, 18}},
    {"rbnMarkSensor", "gpbLabelSensor", {14, 42, 150, 18}},
    {"rbnAutoDetect", "gpbLabelSensor", {14, 64, 150, 18}},
    {"rbnUseDipSwitch", "gpbLabelSensor", {14, 86, 150, 18}},
    {"cbxAlignLeadingEdge", "gpbLabelSensor", {14, 108, 150, 18}},
    {"gpbLabelMeasurement", nullptr, {244, 140, 189, 133}},
    {"rbnMeasureEveryError", "gpbLabelMeasurement", {14, 20, 140, 18}},
    {"rbnMeasurePowerOn", "gpbLabelMeasurement", {14, 42, 140, 18}},
    {"rbnRealignEveryError", "gpbLabelMeasurement", {14, 64, 140, 18}},
    {"rbnMeasureErrorOnly", "gpbLabelMeasurement", {14, 86, 140, 18}},
    {"rbnDontRealign", "gpbLabelMeasurement", {14, 108, 140, 18}},
    {"gpbPrintOptions", nullptr, {244, 274, 189, 159}},
    {"cbxCutterFitted", "gpbPrintOptions", {14, 20, 150, 25}},
    {"cbxThermalTransfer", "gpbPrintOptions", {14, 48, 150, 17}},
    {"cbxLabelMode", "gpbPrintOptions", {14, 72, 150, 17}},
    {"cbxLabelPresentSensor", "gpbPrintOptions", {14, 96, 150, 17}},
    {"edtLPSthreshold", "gpbPrintOptions", {120, 121, 44, 22}},
    {"cbxSoftDIP", "gpbPrintOptions", {14, 140, 63, 17}},
    {"btnCalibrate", nullptr, {440, 216, 89, 25}},
    {"btnSelfTest", nullptr, {440, 248, 89, 25}},
    {"btnPrintTest", nullptr, {440, 280, 89, 25}},
    {"btnAdvanced", nullptr, {440, 312, 89, 25}},
    {"btnReset", nullptr, {440, 344, 89, 25}},
    {"btnApply", nullptr, {440, 376, 89, 25}},
    {"btnExit", nullptr, {440, 408, 89, 25}},
};

// Same form as kMain, but a null parent here means the dialog itself, since the test passes the
// advanced window as its own client area.
const Placed kAdvanced[] = {
    {"gpbCompatibility", nullptr, {4, 2, 241, 100}},
    {"edtStandardAdvance", "gpbCompatibility", {136, 16, 65, 22}},
    {"edtHeadAlignment", "gpbCompatibility", {136, 47, 65, 22}},
    // Wider than designed, to the left, so its caption fits in the Linux font; its box stays.
    {"cbxNoPrintOverRun", "gpbCompatibility", {86, 75, 114, 17}},
    {"gpbAdvancedPrintDefaults", nullptr, {4, 102, 241, 114}},
    {"edtMeasurement", "gpbAdvancedPrintDefaults", {136, 16, 65, 22}},
    {"edtMotorCurrent", "gpbAdvancedPrintDefaults", {136, 49, 65, 22}},
    {"edtAutoAdvanceDistance", "gpbAdvancedPrintDefaults", {136, 82, 65, 22}},
    {"gpbPrinterOffsets", nullptr, {4, 216, 241, 114}},
    {"edtSensorOffset", "gpbPrinterOffsets", {136, 16, 65, 22}},
    {"edtTearbarOffset", "gpbPrinterOffsets", {136, 49, 65, 22}},
    {"edtCutterOffset", "gpbPrinterOffsets", {136, 82, 65, 22}},
    {"gpbPrintHeadType", nullptr, {248, 2, 193, 100}},
    {"cboPrintHeadType", "gpbPrintHeadType", {8, 15, 177, 21}},
    {"edtResistance", "gpbPrintHeadType", {124, 42, 61, 22}},
    {"btnApplyHead", "gpbPrintHeadType", {64, 68, 75, 25}},
    {"gpbCache", nullptr, {248, 102, 193, 80}},
    {"edtExtraCache", "gpbCache", {99, 16, 65, 22}},
    {"edtDefaultCache", "gpbCache", {99, 48, 65, 22}},
    {"gpbSpoolSize", nullptr, {248, 182, 193, 80}},
    {"edtRibbonMax", "gpbSpoolSize", {99, 16, 65, 22}},
    {"edtRewindMax", "gpbSpoolSize", {99, 48, 65, 22}},
    {"gpbPrinterOptionsFitted", nullptr, {248, 262, 193, 68}},
    {"cbxTransferFitted", "gpbPrinterOptionsFitted", {58, 20, 104, 13}},
    {"cbxRewinderFitted", "gpbPrinterOptionsFitted", {60, 44, 102, 13}},
    {"btnReset", nullptr, {448, 243, 89, 25}},
    {"btnApply", nullptr, {448, 274, 89, 25}},
    {"btnCancel", nullptr, {448, 305, 89, 25}},
};

// The order Tab takes: the window's own children by their tab order, each group's contents within.
const char *const kMainTabs[] = {
    "btnOpen", "btnSave", "cboPrinterType", "cboBaud", "cboParity", "cboDataBits", "cboStopBits",
    "edtHeatSetting", "edtPrintSpeed", "edtRibbonLow", "edtRibbonOut", "edtRewindHigh", "edtRewindFull",
    "rbnGapSensor", "rbnMarkSensor", "rbnAutoDetect", "rbnUseDipSwitch", "cbxAlignLeadingEdge",
    "rbnMeasureEveryError", "rbnMeasurePowerOn", "rbnRealignEveryError", "rbnMeasureErrorOnly", "rbnDontRealign",
    "cbxCutterFitted", "cbxThermalTransfer", "cbxLabelMode", "cbxLabelPresentSensor", "edtLPSthreshold",
    "btnCalibrate", "btnSelfTest", "btnPrintTest", "btnAdvanced", "btnReset", "btnApply", "btnExit"};
// Only the names listed take part: tabOrder ignores every other focusable widget, so a control
// left out of a list, such as cbxSoftDIP in kMainTabs, has its place in the chain unchecked.
const char *const kAdvancedTabs[] = {
    "btnReset", "btnApply", "btnCancel", "edtStandardAdvance", "edtHeadAlignment", "cbxNoPrintOverRun",
    "edtMeasurement", "edtMotorCurrent", "edtAutoAdvanceDistance", "edtSensorOffset", "edtTearbarOffset",
    "edtCutterOffset", "cboPrintHeadType", "edtResistance", "btnApplyHead", "edtExtraCache", "edtDefaultCache",
    "edtRibbonMax", "edtRewindMax", "cbxTransferFitted", "cbxRewinderFitted"};

// Looks each row's control up by object name with a recursive findChild, then compares its parent
// and its geometry. A missing control fails the ASSERT, which returns from checkPlaces and leaves
// the later rows unchecked, while the calling test goes on.
void checkPlaces(QWidget *window, QWidget *client, const Placed *begin, const Placed *end)
{
    for (const Placed *p = begin; p != end; ++p) {
        SCOPED_TRACE(p->control);
        auto *control = window->findChild<QWidget *>(QLatin1String(p->control));
        ASSERT_NE(control, nullptr);
        // A parent name that matches nothing gives null, so that row fails unless the control also
        // has no parent.
        QWidget *parent = p->parent ? window->findChild<QWidget *>(QLatin1String(p->parent)) : client;
        EXPECT_EQ(control->parentWidget(), parent);
        EXPECT_EQ(control->geometry(), p->geometry);
    }
}

// The named controls in the order the focus chain visits them.
QStringList tabOrder(QWidget *window, const QStringList &names)
{
    // Walks nextInFocusChain from the window itself until the chain wraps back to it or ends in
    // null, keeping each listed name at its first visit only. The result equals the list only when
    // every listed control is in the chain and they come in that order.
    QStringList seen;
    QWidget *w = window;
    do {
        if (names.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != window);
    return seen;
}

// Copies a C array of names into a QStringList, keeping their order, so it can be both the filter
// and the expected value.
QStringList names(const char *const *begin, const char *const *end)
{
    QStringList out;
    for (auto p = begin; p != end; ++p)
        out << QLatin1String(*p);
    return out;
}

TEST(WindowLayout, TheMainWindowFollowsItsTable)
{
    StartedProgram started("");
    // The client area's size is checked against the class's own constants before the positions
    // inside it, which are relative to that area.
    EXPECT_EQ(started.m->client->size(), QSize(TfrmMain::ClientWidth, TfrmMain::ClientHeight));
    checkPlaces(started.m, started.m->client, std::begin(kMain), std::end(kMain));
    const QStringList expected = names(std::begin(kMainTabs), std::end(kMainTabs));
    EXPECT_EQ(tabOrder(started.m, expected), expected);
    // focusWidget is the widget inside this window that last took the focus, so this holds even if
    // the window is not active now.
    EXPECT_EQ(started.m->focusWidget(), started.m->btnCalibrate) << "the focus at the first showing";
}

TEST(WindowLayout, TheAdvancedWindowFollowsItsTable)
{
    StartedProgram started("");
    TfrmAdvanced *a = started.a;
    // The advanced window's whole size is compared, because it serves as its own client area.
    EXPECT_EQ(a->size(), QSize(TfrmAdvanced::ClientWidth, TfrmAdvanced::ClientHeight));
    checkPlaces(a, a, std::begin(kAdvanced), std::end(kAdvanced));
    const QStringList expected = names(std::begin(kAdvancedTabs), std::end(kAdvancedTabs));
    EXPECT_EQ(tabOrder(a, expected), expected);

    ModalScript script;
    QWidget *focused = nullptr;
    // The step runs while the dialog is modal: it records the focus first, because clicking Cancel
    // afterwards closes the dialog and lets btnAdvanced's click return.
    script.then([&](QDialog &d) {
        focused = d.focusWidget();
        static_cast<TfrmAdvanced &>(d).btnCancel->click();
    });
    started.m->btnAdvanced->click();
    EXPECT_EQ(focused, a->btnCancel) << "the focus at the first showing";
}

// Each handler of the windows' events tables is wired: the button or menu opens what it should.
TEST(WindowLayout, EveryButtonAndMenuReachesItsHandler)
{
    StartedProgram started("");
    TfrmMain *m = started.m;
    TfrmAdvanced *a = started.a;
    // Each case pairs a press with the name of the first modal window that ModalScript must report
    // for it.
    struct {
        std::function<void()> press;
        const char *firstWindow;
    } cases[] = {
        {[m] { m->btnOpen->click(); }, "OpenDialog1"},     {[m] { m->mnuOpen->trigger(); }, "OpenDialog1"},
        {[m] { m->btnSave->click(); }, "SaveDialog1"},     {[m] { m->mnuSave->trigger(); }, "SaveDialog1"},
        {[m] { m->btnReset->click(); }, "message 105"},     {[m] { m->btnApply->click(); }, "frmWarning"},
        {[m] { m->btnCalibrate->click(); }, "frmWarning"},  {[m] { m->btnSelfTest->click(); }, "frmWarning"},
        {[m] { m->btnPrintTest->click(); }, "frmWarning"},  {[m] { m->btnAdvanced->click(); }, "frmAdvanced"},
        {[m] { m->mnuAbout->trigger(); }, "frmAbout"},      {[a] { a->btnApply->click(); }, "message 121"},
        {[a] { a->btnApplyHead->click(); }, "message 122"}, {[a] { a->btnReset->click(); }, "message 106"},
    };
    // A fresh script per case rejects whatever opens, so each press ends with its window closed
    // before the next case starts.
    for (const auto &c : cases) {
        ModalScript script;
        script.then(ModalScript::reject());
        c.press();
        EXPECT_EQ(script.shown(), QStringList{QLatin1String(c.firstWindow)});
    }
    // Help Topics opens the viewer, or names the help file it could not use.
    {
        // Help Topics is accepted instead, and either of two windows counts, depending on whether
        // the help file could be used.
        ModalScript script;
        script.then(ModalScript::accept());
        m->mnuHelpTopics->trigger();
        EXPECT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.shown().value(0) == "frmHelp" || script.shown().value(0) == "errorBox");
    }
    // The advanced window must first be activated so that Cancel acts on a shown window; the click
    // must then hide it.
    ASSERT_TRUE(activate(a));
    a->btnCancel->click();
    EXPECT_FALSE(a->isVisible());
    ModalScript script;
    script.then(ModalScript::pressLeft()); // the cancelled Open counts as a change
    // With a change recorded, Exit asks first (message 124); pressLeft answers it, and the main
    // window must be hidden afterwards.
    m->mnuExit->trigger();
    EXPECT_EQ(script.shown(), QStringList{"message 124"});
    EXPECT_FALSE(m->isVisible());
}

// Enter presses the push button that has the focus, in the main window and in the advanced one;
// Enter in a field shows nothing, also after a button of the same window had the focus.
TEST(WindowKeys, EnterPressesTheFocusedButtonAndNothingElse)
{
    StartedProgram started("");
    TfrmMain *m = started.m;
    TfrmAdvanced *a = started.a;
    const struct {
        QPushButton *button;
        const char *firstWindow;
    } buttons[] = {
        {m->btnOpen, "OpenDialog1"},
        {m->btnReset, "message 105"},
        {m->btnAdvanced, "frmAdvanced"},
        {a->btnReset, "message 106"},
        {a->btnApplyHead, "message 122"},
    };
    // Both the main Return key and the keypad Enter, which Qt reports with KeypadModifier, are
    // checked for every button.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } enters[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &b : buttons) {
        for (const auto &enter : enters) {
            // The trace adds "keypad" so that a failure shows which of the two keys it came from.
            SCOPED_TRACE(b.button->objectName().toStdString() + (enter.key == Qt::Key_Enter ? " keypad" : ""));
            // Enter acts only on the focused button, so each button takes the focus before its key
            // is sent.
            ASSERT_TRUE(focusInto(b.button));
            ModalScript script;
            script.then(ModalScript::reject());
            QTest::keyClick(b.button, enter.key, enter.modifiers);
            EXPECT_EQ(script.shown(), QStringList{QLatin1String(b.firstWindow)});
        }
    }
    // A button that had the focus is no default that Enter in a field would press.
    const struct {
        // Each field is focused right after a button of its own window, so a button left as
        // default by that earlier focus would show up here.
        QWidget *window;
        const char *field;
        QPushButton *buttonBefore;
    } fields[] = {
        {a, "cbxNoPrintOverRun", a->btnReset},
        {m, "cboBaud", m->btnReset},
        {m, "edtHeatSetting", m->btnReset},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field);
        QWidget *field = f.window->findChild<QWidget *>(f.field);
        ASSERT_TRUE(field);
        ASSERT_TRUE(focusInto(f.buttonBefore));
        ASSERT_TRUE(focusInto(field));
        // No step is queued and none is wanted: shown() must stay empty after Return in the field.
        ModalScript none;
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(none.shown().isEmpty());
    }
    // Other keys still go to the button as before: Space presses it, a letter does not.
    ASSERT_TRUE(focusInto(m->btnReset));
    ModalScript script;
    // A is clicked before any step is queued, and shown() must then hold exactly the one message
    // from Space, so A opened nothing.
    QTest::keyClick(m->btnReset, Qt::Key_A);
    script.then(ModalScript::reject());
    QTest::keyClick(m->btnReset, Qt::Key_Space);
    EXPECT_EQ(script.shown(), QStringList{"message 105"});
}

// Labels stand behind the controls beside them, so a caption longer than its room runs under
// the neighbouring control instead of over it.
TEST(WindowLayout, LabelsStandBehindTheirNeighbours)
{
    StartedProgram started("");
    for (QWidget *window : {static_cast<QWidget *>(started.m), static_cast<QWidget *>(started.a)}) {
        // findChildren is recursive, so labels inside group boxes are checked against their own
        // siblings too.
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        ASSERT_FALSE(labels.isEmpty());
        for (const QLabel *label : labels) {
            // A parent's children() list follows the stacking order, with later widgets drawn
            // above earlier ones. So every widget sibling before a label must itself be a label,
            // which leaves each non-label control above the labels beside it.
            const QObjectList siblings = label->parent()->children();
            const qsizetype labelAt = siblings.indexOf(label);
            for (qsizetype i = 0; i < labelAt; ++i) {
                const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
                // Children that are not widgets, such as layouts, do not count.
                EXPECT_TRUE(!sibling || qobject_cast<const QLabel *>(sibling))
                    << label->objectName().toStdString() << " stands over "
                    << sibling->objectName().toStdString();
            }
        }
    }
    // Where a long caption reaches the Baud list, the list is what shows.
    QLabel *stopBits = started.m->findChild<QLabel *>("lblStopBits");
    ASSERT_TRUE(stopBits);
    // A right-aligned caption keeps its right edge and grows to the left, as the texts file does it.
    const int right = stopBits->geometry().right();
    stopBits->setText("Number of stop bits");
    stopBits->adjustSize();
    stopBits->move(right + 1 - stopBits->width(), stopBits->y());
    QWidget *baud = started.m->findChild<QWidget *>("cboBaud");
    ASSERT_TRUE(baud);
    // The point lies 3 pixels inside the Baud list's right edge, at the height of the caption's
    // middle; the ASSERT makes sure the two really overlap there, so the check below means
    // something.
    const QPoint arrow(baud->geometry().right() - 3, stopBits->geometry().center().y());
    ASSERT_TRUE(stopBits->geometry().contains(arrow) && baud->geometry().contains(arrow));
    // childAt returns the topmost child under the point, which may be a widget inside the combo
    // box; that is why a descendant of Baud also passes.
    QWidget *shown = baud->parentWidget()->childAt(arrow);
    EXPECT_TRUE(shown == baud || baud->isAncestorOf(shown)) << (shown ? shown->objectName().toStdString() : "");
}

} // namespace
