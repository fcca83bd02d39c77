/*
 * Tests context help: designed contexts sit on windows and their groups, helpContextAt walks
 * outward from a widget to the nearest context without leaving that widget's window, and F1 opens
 * that topic of the window's help file in a viewer. HelpWindows builds the program's six windows
 * and applies the design, failing if a table element is missing. Tests cover the walk, the design
 * on unknown or incomplete windows, which windows name a help file and how names resolve beside
 * the program, and what F1 does with or without a context, a file or an existing file. ModalScript
 * answers read the viewer's topic title or the error text.
 */
#include "ui/Help.h"
#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "TempProgramDir.h"
#include "ui/About.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/DialogWin.h"
#include "ui/HelpViewer.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using testcases::PrintTo;

// The program's windows with their help as designed; the dialogs belong to the main window, as in
// the program.
struct HelpWindows {
    // Declared first, so it is destroyed last: the unique_ptrs below delete the About and problem
    // windows while main still exists, and deleting a Qt child detaches it from its parent.
    ProgramFixture program;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TfrmCommProb> problem;
    std::unique_ptr<TfrmDialogWin> dialog;

    HelpWindows()
    {
        program.writeProfile("a.VLT", "Alpha");
        program.createWindows();
        about = std::make_unique<TfrmAbout>(program.main);
        problem = std::make_unique<TfrmCommProb>(program.main);
        // Built without a parent, unlike About and the problem window.
        dialog = std::make_unique<TfrmDialogWin>();
        // applyHelpDesign returns the table elements it could not find; any name at all makes
        // construction throw.
        for (QWidget *w : windows())
            if (!applyHelpDesign(w).isEmpty())
                throw std::logic_error("a window lacks an element of the help table");
    }
    // Clears the application-wide help file so it does not carry into the next test.
    ~HelpWindows() { setApplicationHelpFile(QString()); }

    QList<QWidget *> windows() const
    {
        return {program.main, program.advanced, program.warning,
                about.get(),        problem.get(),          dialog.get()};
    }

    QWidget *window(const char *name) const
    {
        for (QWidget *w : windows())
            if (w->objectName() == QLatin1String(name))
                return w;
        // A mistyped window name throws instead of handing back a null widget.
        throw std::logic_error(std::string("no window ") + name);
    }

    QWidget *element(const char *windowName, const char *name) const
    {
        QWidget *w = window(windowName);
        if (!name)
            return w;
        // findChild searches recursively, so controls nested inside group boxes are found.
        if (auto *found = w->findChild<QWidget *>(QLatin1String(name)))
            return found;
        throw std::logic_error(std::string("no element ") + name);
    }
};

struct WalkCase {
    const char *name;
    const char *window;
    const char *element; // nullptr: the window itself
    int context;
};

// The walk takes the element's own context, else that of its nearest ancestor, and stops at its
// own window: gpbPrinterType and controls outside any designed group such as btnCalibrate get the
// window's 10, lblK2 gets its cache group's 540, and the output-port, About and problem windows
// give 0 even though their owner has a context.
const WalkCase kWalks[] = {
    {"main window itself", "frmMain", nullptr, 10},
    {"button in the settings-file group", "frmMain", "btnOpen", 30},
    {"printer-type list", "frmMain", "cboPrinterType", 40},
    {"printer-type group has none of its own", "frmMain", "gpbPrinterType", 10},
    {"list in the communication group", "frmMain", "cboBaud", 50},
    {"label in the communication group", "frmMain", "lblStopBits", 50},
    {"field in the print defaults", "frmMain", "edtPrintSpeed", 60},
    {"field in the ribbon group", "frmMain", "edtRewindFull", 70},
    {"radio button in the sensor group", "frmMain", "rbnMarkSensor", 80},
    {"radio button in the measurement group", "frmMain", "rbnDontRealign", 90},
    {"check box in the print options", "frmMain", "cbxLabelMode", 100},
    {"button at the right edge", "frmMain", "btnCalibrate", 10},
    {"Exit button", "frmMain", "btnExit", 10},
    {"advanced window itself", "frmAdvanced", nullptr, 500},
    {"print head list", "frmAdvanced", "cboPrintHeadType", 510},
    {"print head apply button", "frmAdvanced", "btnApplyHead", 510},
    {"spool field", "frmAdvanced", "edtRibbonMax", 520},
    {"fitted box", "frmAdvanced", "cbxRewinderFitted", 530},
    {"cache field", "frmAdvanced", "edtExtraCache", 540},
    {"cache unit label", "frmAdvanced", "lblK2", 540},
    {"measurement speed", "frmAdvanced", "edtMeasurement", 550},
    {"compatibility box", "frmAdvanced", "cbxNoPrintOverRun", 560},
    {"offset field", "frmAdvanced", "edtTearbarOffset", 570},
    {"advanced Cancel button", "frmAdvanced", "btnCancel", 500},
    {"message dialog button", "frmDialogWin", "LeftButton", 10},
    {"message dialog text", "frmDialogWin", "Memo1", 10},
    {"output-port list stops at its own window", "frmWarning", "cboPort", 0},
    {"output-port window itself", "frmWarning", nullptr, 0},
    {"About button", "frmAbout", "btnOk", 0},
    {"problem list", "frmCommProb", "mmoProblem", 0},
};

class HelpWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(HelpWalk, FindsTheNearestContextOutwardToTheWindow)
{
    const WalkCase &c = GetParam();
    HelpWindows windows;
    EXPECT_EQ(helpContextAt(windows.element(c.window, c.element)), c.context);
}

INSTANTIATE_TEST_SUITE_P(Windows, HelpWalk, ::testing::ValuesIn(kWalks), ByCaseName());

TEST(HelpWalk, StartsInsideCompositeControls)
{
    HelpWindows windows;
    // The arrows of a spin field are widgets of their own inside it.
    QWidget *cache = windows.element("frmAdvanced", "edtExtraCache");
    // findChildren is recursive, so every inner part, the arrows included, is checked.
    const QList<QWidget *> parts = cache->findChildren<QWidget *>();
    ASSERT_FALSE(parts.isEmpty());
    for (QWidget *part : parts)
        EXPECT_EQ(helpContextAt(part), 540) << part->metaObject()->className();
}

TEST(HelpDesign, NamesMissingElementsAndLeavesOtherWindowsAlone)
{
    QDialog lookalike;
    lookalike.setObjectName(QStringLiteral("frmAdvanced"));
    auto *cache = new QWidget(&lookalike);
    cache->setObjectName(QStringLiteral("gpbCache"));
    // The lookalike has only gpbCache, so the other six frmAdvanced groups are reported missing in
    // the expected order, while the design is still applied to what exists: 500 on the window, 540
    // on the cache group, and no help file.
    const QStringList missing = applyHelpDesign(&lookalike);
    EXPECT_EQ(missing, (QStringList{"gpbPrintHeadType", "gpbSpoolSize", "gpbPrinterOptionsFitted",
                                    "gpbAdvancedPrintDefaults", "gpbCompatibility", "gpbPrinterOffsets"}));
    EXPECT_EQ(helpContext(&lookalike), 500);
    EXPECT_EQ(helpContext(cache), 540);
    EXPECT_EQ(helpFile(&lookalike), QString());

    QDialog other;
    other.setObjectName(QStringLiteral("frmSomethingElse"));
    // A window the design does not know reports nothing missing and keeps context 0.
    EXPECT_TRUE(applyHelpDesign(&other).isEmpty());
    EXPECT_EQ(helpContext(&other), 0);
}

TEST(HelpFiles, OnlyTheMessageDialogNamesOneAsDesigned)
{
    HelpWindows windows;
    for (QWidget *w : windows.windows())
        EXPECT_EQ(helpFile(w), w == windows.dialog.get() ? QStringLiteral("Veltool.hlp") : QString())
            << w->objectName().toStdString();

    // The first showing of the main window: main and advanced always, the others only if they name one.
    const QString path = windows.program.dir.path("Veltool.hlp");
    // With the last argument true the path is assigned regardless; with false it only replaces a
    // name the window already has, so the dialog's name becomes the full path while About and the
    // others stay empty.
    for (QWidget *w : windows.windows()) {
        const bool always = w == windows.program.main || w == windows.program.advanced;
        assignHelpFile(w, path, always);
    }
    for (QWidget *w : windows.windows()) {
        const bool named = w == windows.program.main || w == windows.program.advanced ||
                           w == windows.dialog.get();
        EXPECT_EQ(helpFile(w), named ? path : QString()) << w->objectName().toStdString();
    }
}

TEST(HelpFiles, OwnFileComesBeforeTheApplicationsAndNamesAreFoundBesideTheProgram)
{
    TempProgramDir dir;
    QWidget window;
    // helpFileFor prefers the window's own file, then the application's, and is empty when neither
    // is set.
    EXPECT_EQ(helpFileFor(&window), QString());
    setApplicationHelpFile(QStringLiteral("Veltool.hlp"));
    EXPECT_EQ(helpFileFor(&window), QStringLiteral("Veltool.hlp"));
    setHelpFile(&window, QStringLiteral("/opt/other.hlp"));
    EXPECT_EQ(helpFileFor(&window), QStringLiteral("/opt/other.hlp"));
    setApplicationHelpFile(QString());

    // Relative names, subfolders included, resolve against the program directory; an absolute path
    // is kept and an empty name stays empty.
    EXPECT_EQ(helpFilePath(QStringLiteral("Veltool.hlp")), dir.path("Veltool.hlp"));
    EXPECT_EQ(helpFilePath(QStringLiteral("help/Veltool.hlp")),
              dir.dir() + QStringLiteral("help/Veltool.hlp"));
    EXPECT_EQ(helpFilePath(QStringLiteral("/opt/other.hlp")), QStringLiteral("/opt/other.hlp"));
    EXPECT_EQ(helpFilePath(QString()), QString());
}

// ---------------------------------------------------------------------------------------------

const QByteArray kHelp = "@topic IDH_CONTENTS\n@title Contents\nSee [[10]].\n"
                         "@topic 10\n@title Main window\nThe main window.\n"
                         "@topic 500\n@title Advanced window\nThe advanced window.\n"
                         "@topic 540\n@title Cache\nThe cache sizes.\n"
                         "@topic 50\n@title Communication\nThe framing.\n";

// The viewer's topic title, or what else was shown.
ModalScript::Answer readTopic(QString &seen)
{
    // Records the viewer's current topic title, or an error box's text, then closes whatever was
    // shown so the modal call returns.
    return [&seen](QDialog &d) {
        if (auto *viewer = dynamic_cast<THelpViewer *>(&d))
            seen = viewer->file().topics().at(viewer->currentTopic()).title;
        else if (auto *box = dynamic_cast<QMessageBox *>(&d))
            seen = box->text();
        d.close();
    };
}

void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Throws because without an active window the key clicks below could go nowhere and later
    // checks would mislead.
    if (!QTest::qWaitForWindowActive(window))
        throw std::runtime_error("window not active");
}

TEST(HelpKey, OpensTheTopicOfTheFocusedControlsGroup)
{
    HelpWindows windows;
    windows.program.dir.write("Veltool.hlp", kHelp);
    TfrmAdvanced *advanced = windows.program.advanced;
    assignHelpFile(advanced, windows.program.dir.path("Veltool.hlp"), true);
    activate(advanced);

    struct {
        QWidget *focus;
        const char *title;
    } presses[] = {{edt(advanced, "edtExtraCache"), "Cache"}, {advanced->btnCancel, "Advanced window"}};
    for (const auto &press : presses) {
        press.focus->setFocus();
        ModalScript script;
        QString seen;
        script.then(readTopic(seen));
        QTest::keyClick(press.focus, Qt::Key_F1);
        // F1 opens the viewer modally; the script names it frmHelp.
        EXPECT_EQ(script.shown(), QStringList{"frmHelp"});
        EXPECT_EQ(seen, QString::fromLatin1(press.title));
    }
}

TEST(HelpKey, UsesTheApplicationsFileBesideTheProgramWhateverTheWorkingDirectory)
{
    HelpWindows windows;
    windows.program.dir.write("Veltool.hlp", kHelp);
    // A help file of the same name in the working directory must not be the one opened.
    QTemporaryDir elsewhere;
    QFile decoy(elsewhere.filePath(QStringLiteral("Veltool.hlp")));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    // Its title differs from every kHelp title, so opening this file would show "Decoy".
    decoy.write("@topic IDH_CONTENTS 50\n@title Decoy\n");
    decoy.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    TfrmMain *main = windows.program.main;
    // A bare name, so it must resolve beside the program rather than in the working directory just
    // set.
    setApplicationHelpFile(QStringLiteral("Veltool.hlp"));
    activate(main);
    cbo(main, "cboBaud")->setFocus();
    ModalScript script;
    QString seen;
    script.then(readTopic(seen));
    QTest::keyClick(cbo(main, "cboBaud"), Qt::Key_F1);
    // Restored before the checks so a failure does not leave the process in the temporary
    // directory.
    QDir::setCurrent(before);

    EXPECT_EQ(script.shown(), QStringList{"frmHelp"});
    EXPECT_EQ(seen, QStringLiteral("Communication"));
}

TEST(HelpKey, DoesNothingWithoutAContextOrAFile)
{
    HelpWindows windows;
    windows.program.dir.write("Veltool.hlp", kHelp);
    setApplicationHelpFile(windows.program.dir.path("Veltool.hlp"));

    // The output-port window has no context, and it does not borrow its owner's.
    activate(windows.program.warning);
    // The output-port window has context 0 and does not borrow its owner's 10, so F1 shows
    // nothing.
    cbo(windows.program.warning, "cboPort")->setFocus();
    {
        ModalScript script;
        QTest::keyClick(cbo(windows.program.warning, "cboPort"), Qt::Key_F1);
        EXPECT_TRUE(script.shown().isEmpty());
    }
    windows.program.warning->hide();

    // A context but no help file anywhere.
    setApplicationHelpFile(QString());
    TfrmMain *main = windows.program.main;
    activate(main);
    cbo(main, "cboBaud")->setFocus();
    ModalScript script;
    QTest::keyClick(cbo(main, "cboBaud"), Qt::Key_F1);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(helpRequested(nullptr));
}

TEST(HelpKey, MissingHelpFileIsReportedByName)
{
    HelpWindows windows;
    TfrmMain *main = windows.program.main;
    const QString path = windows.program.dir.path("Veltool.hlp");
    // The path is assigned but no file is ever written there.
    assignHelpFile(main, path, true);
    activate(main);
    main->btnApply->setFocus();
    ModalScript script;
    QString seen;
    script.then(readTopic(seen));
    QTest::keyClick(main->btnApply, Qt::Key_F1);
    EXPECT_EQ(script.shown(), QStringList{"errorBox"});
    // The error box names the full resolved path.
    EXPECT_EQ(seen, QStringLiteral("The help file %1 does not exist.").arg(path));
}

TEST(HelpKey, AnywhereInTheMessageDialogOpensTopic10OfItsOwnFile)
{
    HelpWindows windows;
    windows.program.dir.write("Veltool.hlp", kHelp);
    ModalScript script;
    QString seen;
    // First answer: activates the message dialog and presses F1 on its focus widget, or on the
    // dialog itself if none; the viewer then comes up nested and the second answer reads it, after
    // which this answer closes the dialog.
    script.then([](QDialog &d) {
        activate(&d);
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
        d.close();
    });
    script.then(readTopic(seen));
    windows.dialog->ShowDialog(22);
    EXPECT_EQ(script.shown(), (QStringList{"message 22", "frmHelp"}));
    // Topic 10 of kHelp, found through the dialog's designed file name beside the program.
    EXPECT_EQ(seen, QStringLiteral("Main window"));
}

TEST(HelpKey, InstallingTwiceOpensOneViewer)
{
    TempProgramDir dir;
    dir.write("Veltool.hlp", kHelp);
    QWidget window;
    setHelpContext(&window, 540);
    setHelpFile(&window, dir.path("Veltool.hlp"));
    installHelpKey(&window);
    // A second install must not add a second handler: one F1 press must bring up exactly one
    // viewer.
    installHelpKey(&window);
    activate(&window);
    ModalScript script;
    QString seen;
    script.then(readTopic(seen));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(script.shown(), QStringList{"frmHelp"});
    EXPECT_EQ(seen, QStringLiteral("Cache"));
}

} // namespace
