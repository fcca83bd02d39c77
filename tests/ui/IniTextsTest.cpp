// The interface texts through the real windows: the program started over a text file written for
// each test (or none), and the captions, hints and fields read back from the controls.

#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Pty.h"
#include "UserInput.h"
#include "ui/About.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/DialogWin.h"
#include "ui/HelpViewer.h"
#include "ui/Main.h"
#include "ui/Modal.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

// The program over one printer type, started with this text file, or with none.
struct TextsProgram {
    // Writes the profile A.VLT for type Alpha, the text file only when one is given, and the
    // VLTCurr.ini state only when it is not empty. All of these are written before the windows are
    // made. nullopt writes no text file at all, while an empty QByteArray would write an empty
    // one.
    explicit TextsProgram(const std::optional<QByteArray> &texts, const QByteArray &state = {})
    {
        program.writeProfile("A.VLT", "Alpha");
        if (texts)
            program.dir.write("VLTText.ini", *texts);
        if (!state.isEmpty())
            program.dir.write("VLTCurr.ini", state);
        program.createWindows();
        program.showMain();
        m = program.main;
        a = program.advanced;
        w = program.warning;
        about = program.windows.about;
        problem = program.windows.problem;
    }

    ProgramFixture program;
    // Shortcuts to the fixture's windows, set by the constructor once showMain has run.
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
    TfrmWarning *w = nullptr;
    TfrmAbout *about = nullptr;
    TfrmCommProb *problem = nullptr;
};

QStringList lines(const QTextEdit *memo)
{
    QStringList out;
    // One entry per text block, that is per line of the memo, empty lines included.
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// Every caption of the window's own buttons, boxes, groups and labels, and of its menus, with the
// control's name.
QStringList captions(QWidget *window)
{
    QStringList out;
    // Each loop keeps only controls whose window() is this one, leaving out windows parented to
    // it. Menus are listed only for a QMainWindow, each heading followed by its items.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window)
            out << b->objectName() + ": " + b->text();
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        if (g->window() == window)
            out << g->objectName() + ": " + g->title();
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->window() == window)
            out << l->objectName() + ": " + l->text();
    if (auto *main = qobject_cast<QMainWindow *>(window))
        for (QAction *heading : main->menuBar()->actions()) {
            out << heading->menu()->objectName() + ": " + heading->text();
            for (QAction *item : heading->menu()->actions())
                out << item->objectName() + ": " + item->text();
        }
    return out;
}

// What the message dialog shows for a message: its caption and its buttons' captions.
struct DialogSeen {
    QString title, left, right;
};

DialogSeen showMessage(int number)
{
    DialogSeen seen;
    ModalScript script;
    script.then([&seen](QDialog &d) {
        auto &dialog = static_cast<TfrmDialogWin &>(d);
        // A right button that is not visible within the dialog is recorded as "(hidden)" instead
        // of its caption.
        seen = {dialog.windowTitle(), dialog.LeftButton->text(),
                dialog.RightButton->isVisibleTo(&dialog) ? dialog.RightButton->text()
                                                         : QStringLiteral("(hidden)")};
        // Clicking the right button closes the dialog so that MessDialog returns.
        dialog.RightButton->click();
    });
    MessDialog(number);
    return seen;
}

TEST(InterfaceTexts, WithoutATextFileTheDefaultsReplaceTheDesignedCaptions)
{
    TextsProgram p(std::nullopt);
    EXPECT_EQ(p.m->gpbRibbon->title(), "Ribbon");
    EXPECT_EQ(p.a->gpbPrinterOptionsFitted->title(), "Printer Options Fitted");
    EXPECT_EQ(p.w->lblPort->text(), "Port");
    EXPECT_EQ(p.m->lblHeatSetting->text(), "Heating Setting");
    EXPECT_EQ(p.m->gpbCommuniction->title(), "Communication");
    EXPECT_EQ(p.m->gpbMainPrintDefaults->title(), "Print Defaults");
    EXPECT_EQ(cbx(p.a, "cbxNoPrintOverRun")->text(), "No Print overrun");
    EXPECT_EQ(p.m->mnuHelpTopics->text(), "Help topics");
    EXPECT_EQ(p.m->windowTitle(), "Veltrane");
    EXPECT_EQ(p.m->BaseCaption(), "Veltrane");
    EXPECT_EQ(p.a->windowTitle(), "Advanced Printer Settings");
    EXPECT_EQ(p.w->windowTitle(), "Communication Port");
    EXPECT_EQ(p.about->windowTitle(), "About Veltool");
    EXPECT_EQ(p.problem->windowTitle(), "Communication Port Problem");
    EXPECT_EQ(p.m->TestPrintText(), "ABC abc 123");
    EXPECT_EQ(lines(p.about->mmoAbout).mid(0, 2), (QStringList{"Veltrane", "Version 2.20"}));
    EXPECT_EQ(lines(p.problem->mmoProblem).size(), 11);
    EXPECT_EQ(p.m->OpenDialog1()->nameFilters(),
              (QStringList{"Configuration file (*.CFG)", "Any file (*.*)"}));

    // Several designed captions have accelerator letters; none of the defaults has one.
    for (QWidget *window : std::initializer_list<QWidget *>{p.m, p.a, p.w, p.about, p.problem})
        for (const QString &caption : captions(window))
            EXPECT_FALSE(caption.contains(QLatin1Char('&'))) << caption.toStdString();
    // Message 124 takes the main caption as its title and has Yes and No buttons, while 201 has OK
    // and Cancel.
    const DialogSeen yesNo = showMessage(124);
    EXPECT_EQ(yesNo.title, "Veltrane");
    EXPECT_EQ(yesNo.left, "Yes");
    EXPECT_EQ(yesNo.right, "No");
    EXPECT_EQ(showMessage(201).left, "OK");
    EXPECT_EQ(showMessage(201).right, "Cancel");
}

TEST(InterfaceTexts, OneValueReachesEveryControlItServes)
{
    // The message dialog made after the texts are loaded takes them as it is made.
    delete &frmDialogWin();
    // One Reset key serves both windows' Reset buttons, one Apply key the three Apply buttons, one
    // Cancel key both Cancel buttons, and frmMain the main caption. The values are UTF-8 bytes.
    TextsProgram p("[Labels]\nReset=&Zur\xC3\xBC"
                   "cksetzen\nApply=\xC3\x9C"
                   "bernehmen\nfrmMain=Etiketten\n"
                   "Cancel=Abbrechen\n");
    for (QPushButton *reset : {p.m->btnReset, p.a->btnReset})
        EXPECT_EQ(reset->text(), QString::fromUtf8("&Zurücksetzen"))
            << reset->window()->objectName().toStdString();
    for (QPushButton *apply : {p.m->btnApply, p.a->btnApply, p.a->btnApplyHead})
        EXPECT_EQ(apply->text(), QString::fromUtf8("Übernehmen")) << apply->objectName().toStdString();
    for (QPushButton *cancel : {p.a->btnCancel, p.w->btnCancel})
        EXPECT_EQ(cancel->text(), "Abbrechen");
    EXPECT_EQ(p.m->windowTitle(), "Etiketten");
    EXPECT_EQ(p.m->BaseCaption(), "Etiketten");

    // The accelerator works as in any caption: Alt+Z presses Reset, whose question has the caption
    // and the Cancel text of the file.
    ASSERT_TRUE(activate(p.m));
    DialogSeen seen;
    {
        ModalScript script;
        script.then([&seen](QDialog &d) {
            auto &dialog = static_cast<TfrmDialogWin &>(d);
            seen = {dialog.windowTitle(), dialog.LeftButton->text(), dialog.RightButton->text()};
            dialog.RightButton->click();
        });
        // The file's "&" before Z makes Alt+Z the accelerator of the main window's Reset button.
        QTest::keyClick(p.m, Qt::Key_Z, Qt::AltModifier);
        // A button pressed by its letter clicks once its pressed look has shown.
        EXPECT_TRUE(QTest::qWaitFor([&script] { return !script.shown().isEmpty(); }));
        // Reset's question is message 105, the dialog the handler above answers with its right
        // button.
        EXPECT_EQ(script.shown(), QStringList{"message 105"});
    }
    // The question's title is the main caption taken from the file, not the built-in one.
    EXPECT_EQ(seen.title, "Etiketten");
    EXPECT_EQ(showMessage(201).right, "Abbrechen");

    p.program.dir.write("mine.CFG", "[Alpha]\nBaud=4800\n[Current]\nPrinter Type=Alpha\n");
    ModalScript script;
    script.then(ModalScript::chooseFile(p.program.dir.path("mine.CFG")));
    p.m->btnOpenClick();
    // An Open appends " - " and the file name to the base caption. The base is the file's text,
    // not the designed caption.
    EXPECT_EQ(p.m->windowTitle(), "Etiketten - mine.CFG");
}

TEST(InterfaceTexts, AMessageDialogMadeBeforeTheTextsTakesThemWhenTheyLoad)
{
    // No printer type: message 27 comes while the main window is made, with the design's captions.
    ProgramFixture program;
    program.dir.write("VLTText.ini", "[Labels]\nOK=Jawohl\nfrmMain=Etiketten\n");
    ModalScript script;
    script.then(ModalScript::pressLeft());
    program.createWindows();
    // With no printer type, message 27 comes up while the windows are made, before the texts are
    // read. pressLeft answers it.
    ASSERT_EQ(script.shown(), QStringList{"message 27"});
    program.showMain();
    // By the time showMain returns, the dialog that already exists has taken the file's caption
    // and OK text.
    EXPECT_EQ(frmDialogWin().windowTitle(), "Etiketten");
    EXPECT_EQ(frmDialogWin().OkCaption, "Jawohl");
}

TEST(InterfaceTexts, ACaptionLabelsLetterTakesTheUserToItsField)
{
    // An '&' in a caption label's text gives Alt with that letter. The label's buddy is its field,
    // so Alt+B moves the focus to the baud list.
    TextsProgram p("[Labels]\nlblBaud=&Baudrate\nlblSensorOffset=Sensor &offset\nlblPort=P&ort\n");
    EXPECT_EQ(p.a->lblSensorOffset->buddy(), edt(p.a, "edtSensorOffset"));
    EXPECT_EQ(p.w->lblPort->buddy(), cbo(p.w, "cboPort"));
    ASSERT_TRUE(activate(p.m));
    ASSERT_FALSE(cbo(p.m, "cboBaud")->hasFocus());
    QTest::keyClick(p.m, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(cbo(p.m, "cboBaud")->hasFocus());
}

TEST(InterfaceTexts, KeysAndSectionsAreFoundWhateverTheirLetterCase)
{
    // Section and key names are matched in any letter case: [LABELS], [hints], 0HINT, frmmain and
    // "test print text" all match.
    TextsProgram p("[LABELS]\nCBXNOPRINTOVERRUN=Kein \xC3\x9C"
                   "berlauf\nfrmmain=klein\ngpbcommunication=Leitung\n"
                   "test print text=Probe\n[hints]\n0HINT=\xC3\x96"
                   "ffnen\n");
    EXPECT_EQ(cbx(p.a, "cbxNoPrintOverRun")->text(), QString::fromUtf8("Kein Überlauf"));
    EXPECT_EQ(p.m->windowTitle(), "klein");
    EXPECT_EQ(p.m->gpbCommuniction->title(), "Leitung");
    EXPECT_EQ(p.m->TestPrintText(), "Probe");
    EXPECT_EQ(p.m->btnOpen->toolTip(), QString::fromUtf8("Öffnen"));
}

TEST(InterfaceTexts, AnOkKeyPresentButEmptyEmptiesEveryOkButton)
{
    // An OK key present but empty gives empty OK captions everywhere, in the windows and in the
    // message dialog, instead of falling back to the default. Cancel and Yes keep theirs.
    TextsProgram p("[Labels]\nOK=\n");
    for (QPushButton *ok : {p.w->btnOk, p.about->btnOk, p.problem->btnOk})
        EXPECT_EQ(ok->text(), "") << ok->window()->objectName().toStdString();
    EXPECT_EQ(showMessage(22).left, "");
    const DialogSeen okCancel = showMessage(201);
    EXPECT_EQ(okCancel.left, "");
    EXPECT_EQ(okCancel.right, "Cancel");
    EXPECT_EQ(showMessage(124).left, "Yes");
}

// Each hint key holds its own number, so a hint on the wrong control shows which key it came from.
QByteArray numberedHints()
{
    QByteArray file("[Hints]\n");
    // Keys 0Hint to 58Hint, 59 in all, each holding "hint N" for its own N.
    for (int n = 0; n <= 58; ++n)
        file += QByteArray::number(n) + "Hint=hint " + QByteArray::number(n) + "\n";
    return file;
}

TEST(InterfaceTexts, HintsGoToTheirControlsAndNowhereElse)
{
    TextsProgram p(numberedHints());
    TfrmMain *m = p.m;
    TfrmAdvanced *a = p.a;
    // With every key from 0 to 58 set, a control listed with "" must still show no hint at all.
    const struct {
        QWidget *control;
        const char *hint; // "" for a control that shows none
    } cases[] = {
        {m->btnOpen, "hint 0"},
        {cbo(p.w, "cboPort"), "hint 3"},
        {cbo(m, "cboBaud"), "hint 4"},
        // A caption label and its field take the same hint.
        {m->lblRibbonLow, "hint 9"},
        {edt(m, "edtRibbonLow"), "hint 9"},
        {a->lblRibbonMax, "hint 11"},
        {edt(a, "edtRibbonMax"), "hint 11"},
        {a->lblAutoAdvanceDistance, "hint 45"},
        {edt(a, "edtAutoAdvanceDistance"), "hint 45"},
        // The two windows' buttons of one name have their own keys.
        {m->btnReset, "hint 24"},
        {a->btnReset, "hint 34"},
        {m->btnApply, "hint 25"},
        {a->btnApply, "hint 35"},
        {a->btnApplyHead, "hint 58"},
        {rbn(m, "rbnGapSensor"), "hint 39"},
        {rbn(m, "rbnMarkSensor"), "hint 40"},
        {cbx(a, "cbxNoPrintOverRun"), "hint 53"},
        {cbx(p.w, "cbxReboot"), "hint 57"},
        // These fields have a hint of their own, their caption labels none.
        {edt(a, "edtExtraCache"), "hint 46"},
        {a->lblExtraCache, ""},
        {edt(a, "edtTearbarOffset"), "hint 47"},
        {a->lblTearbarOffset, ""},
        {edt(a, "edtHeadAlignment"), "hint 50"},
        {a->lblHeadAlignment, ""},
        // No hint at all.
        {m->btnSelfTest, ""},
        {m->lblBaud, ""},
        {p.w->lblPort, ""},
        {m->lblmm1, ""},
        {m->lblPercent, ""},
        {a->lblK1, ""},
        {m->gpbRibbon, ""},
        {a->gpbCache, ""},
        {field(a, "edtMaxSpeed"), ""},
    };
    // The failure names window.control, because several controls share one name across windows.
    for (const auto &c : cases)
        EXPECT_EQ(c.control->toolTip(), QLatin1String(c.hint))
            << c.control->window()->objectName().toStdString() << "."
            << c.control->objectName().toStdString();
}

TEST(InterfaceTexts, HintDefaultsReplaceTheDesignedHints)
{
    // Only 9Hint is given, and empty. The other hinted controls get the built-in defaults, not the
    // designed hints.
    TextsProgram p("[Hints]\n9Hint=\n");
    EXPECT_EQ(cbo(p.w, "cboPort")->toolTip(), "Communication port used.");
    EXPECT_EQ(cbx(p.w, "cbxReboot")->toolTip(), "Automatically restart printer to load new settings.");
    EXPECT_EQ(edt(p.m, "edtRibbonOut")->toolTip(), "Diameter of the ribbon spool when empty.");
    // A key present but empty: the label gets nothing, and so does its field.
    EXPECT_EQ(p.m->lblRibbonLow->toolTip(), "");
    EXPECT_EQ(edt(p.m, "edtRibbonLow")->toolTip(), "");
}

TEST(InterfaceTexts, TheAboutTextAndTheCheckListTakeTheirLinesInOrder)
{
    TextsProgram p("[Labels]\nmmoAbout1=Veltrane\nmmoAbout3=Hergestellt von uns\nmmoAbout6=Ende\n"
                   "frmAbout=\xC3\x9C"
                   "ber\nmmoProblem1=Bitte pr\xC3\xBC"
                   "fen:\nmmoProblem4=\" - das Kabel\"\n"
                   "mmoProblem6=\nfrmCommProb=Problem\nfrmWarning=Anschluss\nOK=Gut\n"
                   "HelpBack=Zur\xC3\xBC"
                   "ck\nHelpClose=Schlie\xC3\x9F"
                   "en\n");
    EXPECT_EQ(lines(p.about->mmoAbout),
              (QStringList{"Veltrane", "Version 2.20", "Hergestellt von uns",
                           "Veltrane family of thermal label printers", "", "Ende"}));
    EXPECT_EQ(p.about->windowTitle(), QString::fromUtf8("Über"));
    EXPECT_EQ(p.about->btnOk->text(), "Gut") << "the About text keeps the button's caption";
    EXPECT_EQ(lines(p.problem->mmoProblem),
              (QStringList{QString::fromUtf8("Bitte prüfen:"), " ", " - the printer is turned on;", " ",
                           " - the cable to the printer is secure;", " ", " - das Kabel", " ",
                           " - the printer is forced to a baud rate of 9600 bps;", " ", ""}));
    EXPECT_EQ(p.problem->windowTitle(), "Problem");
    EXPECT_EQ(p.problem->btnOk->text(), "Gut");
    EXPECT_EQ(p.w->windowTitle(), "Anschluss");
    // The help viewer's Back and Close texts come from HelpBack and HelpClose. No contents key is
    // given, so Contents keeps its default.
    const HelpViewerTexts viewer = THelpViewer::texts();
    EXPECT_EQ(viewer.back, QString::fromUtf8("Zurück"));
    EXPECT_EQ(viewer.contents, "Contents");
    EXPECT_EQ(viewer.close, QString::fromUtf8("Schließen"));
}

TEST(InterfaceTexts, BothSettingsFileDialogsTakeTheFilterWhenEverTheyAreMade)
{
    // The value holds description|pattern pairs joined by '|'. "Alles" with "*" becomes the Qt
    // name filter "Alles (*)", while a description already ending in its pattern in parentheses is
    // kept as it stands.
    TextsProgram p("[Labels]\nSaveOpenDialog=Einstellungen (*.CFG)|*.CFG|Alles|*\n");
    EXPECT_EQ(p.m->OpenDialog1()->nameFilters(), (QStringList{"Einstellungen (*.CFG)", "Alles (*)"}));
    EXPECT_EQ(p.m->SaveDialog1()->nameFilters(), (QStringList{"Einstellungen (*.CFG)", "Alles (*)"}));

    // A dialog made before the texts are loaded takes the filter when they are.
    ProgramFixture early;
    early.writeProfile("A.VLT", "Alpha");
    early.dir.write("VLTText.ini", "[Labels]\nSaveOpenDialog=Nur CFG|*.CFG\n");
    early.createWindows();
    // The dialog is fetched before showMain loads the texts, so this checks that a dialog already
    // made is updated.
    QFileDialog *open = early.main->OpenDialog1();
    early.showMain();
    EXPECT_EQ(open->nameFilters(), QStringList{"Nur CFG (*.CFG)"});
}

TEST(InterfaceTexts, CaptionLabelsTakeTheRoomTheirTextNeeds)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.dir.write("VLTText.ini", "[Labels]\nlblBaud=Baudrate\nlblMeasurement=Messgeschwindigkeit\n");
    program.createWindows();
    // Right edges recorded before showMain applies the longer texts. A right-aligned label must
    // grow leftwards and keep that edge against its field.
    const int baudRight = program.main->lblBaud->geometry().right();
    const int measurementRight = program.advanced->lblMeasurement->geometry().right();
    program.showMain();
    for (QLabel *label :
         {program.main->lblBaud, program.advanced->lblMeasurement, program.main->lblHeatSetting}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // A width below the size hint would cut the longer translated text off.
        EXPECT_GE(label->width(), label->sizeHint().width()) << "cut off";
    }
    // Labels aligned to the right stay against their fields.
    EXPECT_EQ(program.main->lblBaud->geometry().right(), baudRight);
    EXPECT_EQ(program.advanced->lblMeasurement->geometry().right(), measurementRight);
}

// The test label carries the text to the port: writes 4 to 8, one line of the label each, as the
// bytes the text file holds for it, in whichever encoding the file is.
TEST(InterfaceTexts, TheTestPrintTextGoesOnEveryLineOfTheTestLabel)
{
    struct {
        const char *name;
        QByteArray file;
        QByteArray text;
    } cases[] = {
        {"a text of its own", "[Labels]\nTest Print Text=Hallo 42\n", "Hallo 42"},
        {"an empty text", "[Labels]\nTest Print Text=\n", ""},
        {"no text file", {}, "ABC abc 123"},
        {"a Windows-1252 file", "[Labels]\nTest Print Text=Gr\xF6\xDF" "e \x80 \xDC\n",
         "Gr\xF6\xDF" "e \x80 \xDC"},
        {"bytes Windows-1252 leaves unassigned", "[Labels]\nTest Print Text=\x81\x8D\x8F\x90\x9D\n",
         "\x81\x8D\x8F\x90\x9D"},
        {"a UTF-8 file, with characters beyond Latin-1",
         "[Labels]\nTest Print Text=caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\n",
         "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5"},
        {"a UTF-8 file with a byte order mark, value trimmed and unquoted",
         "\xEF\xBB\xBF[Labels]\r\nTest Print Text=  \" \xC3\x9C \"\t\r\n", " \xC3\x9C "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QByteArray> file;
        // An empty file field means no text file at all, so the built-in default text is printed.
        if (!c.file.isEmpty())
            file = c.file;
        // Port state naming lpt1 as LPT1's device, every other port absent, and LPT1 as the first
        // port, so the test label goes to LPT1.
        const QByteArray state(
            "[Port Devices]\nLPT1=lpt1\nCOM1=absent\nCOM2=absent\nCOM3=absent\nCOM4=absent\n"
            "LPT2=absent\nLPT3=absent\nLPT4=absent\n[Ports]\nPort1=LPT1\nEnumerated=1\n");
        TextsProgram p(file, state);
        const Pty printer;
        // lpt1 in the program directory becomes a symbolic link to the pty, so whatever the
        // program writes to LPT1 is read back from printer.
        ASSERT_EQ(::symlink(QFile::encodeName(printer.path()).constData(),
                            QFile::encodeName(p.program.dir.path("lpt1")).constData()),
                  0);
        ModalScript script;
        // The print test first shows the port window, and its OK lets the label go out.
        script.then([](QDialog &d) { static_cast<TfrmWarning &>(d).btnOk->click(); });
        p.m->btnPrintTest->click();
        ASSERT_EQ(script.shown(), QStringList{"frmWarning"});

        // 349 bytes with the 11-byte default text, which appears 5 times. For example, "Hallo 42"
        // (8 bytes) gives 349 - 55 + 40 = 334, and the empty text gives 294.
        const QByteArray sent = printer.receive(349 - 5 * 11 + 5 * c.text.size());
        const QByteArray &t = c.text;
        // The five lines as sent, each with the case's text byte for byte, untouched by any
        // decoding or re-encoding.
        const QByteArray lines =
            "\x1BY0001201201\x1BT00020018" + t + "\x04" + "\x1BY0101201201\x1BT00020022" + t + "\x04" +
            "\x1BY0201201201\x1BT00020026" + t + "\x04" + "\x1BY0301201201\x1BT00020030" + t + "\x04" +
            "\x1BY0401201200\x1BT00020034" + t + "\x04";
        EXPECT_TRUE(sent.contains(lines)) << sent.toStdString();
        // The exact size also shows that the text appears nowhere else in the label.
        EXPECT_EQ(sent.size(), 349 - 5 * 11 + 5 * t.size());
    }
}

// Texts of the file that Qt would take for rich text: a picture, a large font, a table, each the
// first thing on its line, where Qt looks for a tag.
TEST(InterfaceTexts, TextsThatLookLikeMarkupShowAsWrittenAndLoadNoPicture)
{
    TempProgramDir pictures;
    // A 200-pixel picture on disk. If a text were taken as rich text, the picture would load and
    // make its widget taller than the 50-pixel limits checked below.
    QImage big(200, 200, QImage::Format_RGB32);
    big.fill(Qt::red);
    ASSERT_TRUE(big.save(pictures.path("x.png")));
    const QByteArray picture = "<img src=\"" + pictures.path("x.png").toUtf8() + "\">";
    TextsProgram p("[Labels]\nlblBaud=" + picture +
                   "\ngpbRibbon=<font size=7>Big</font>\n"
                   "btnCalibrate=<b>Calibrate</b>\nmmoAbout1=<table><tr><td>" +
                   picture +
                   "</td></tr></table>\n"
                   "mmoProblem1=" +
                   picture +
                   "\nfrmCommProb=<i>Problem</i>\n"
                   "[Hints]\n4Hint=" +
                   picture + "\n");
    const QString written = QString::fromUtf8(picture);

    // The caption beside the baud list: as written, a line high, and the list's name to a reader.
    EXPECT_EQ(p.m->lblBaud->text(), written);
    EXPECT_EQ(p.m->lblBaud->textFormat(), Qt::PlainText);
    EXPECT_LT(p.m->lblBaud->sizeHint().height(), 50) << "the picture was drawn";
    // The literal text is also the accessible name of the label and of the baud list it is the
    // caption of.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.m->lblBaud)->text(QAccessible::Name), written);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cbo(p.m, "cboBaud"))->text(QAccessible::Name), written);
    EXPECT_EQ(p.m->gpbRibbon->title(), "<font size=7>Big</font>");
    EXPECT_EQ(p.m->btnCalibrate->text(), "<b>Calibrate</b>");
    EXPECT_TRUE(p.about->mmoAbout->toPlainText().startsWith("<table><tr><td>" + written));
    EXPECT_TRUE(p.problem->mmoProblem->toPlainText().startsWith(written));
    EXPECT_EQ(p.problem->windowTitle(), "<i>Problem</i>");

    // The hint as it pops up: the text, on one line, without the picture; and so to a reader.
    QComboBox *baud = cbo(p.m, "cboBaud");
    ASSERT_TRUE(activate(p.m));
    // A ToolTip help event sent directly shows the hint at once, without the hover delay.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), baud->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(baud, &hover);
    QLabel *tip = nullptr;
    // Qt's hint window is a top-level QLabel named qtooltip_label, and the visible one is the hint
    // just shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            tip = qobject_cast<QLabel *>(w);
    ASSERT_NE(tip, nullptr) << "no hint came up";
    QTextDocument shown;
    // The hint label holds HTML, so its text is parsed back to plain text: the hint must arrive
    // escaped, not interpreted.
    shown.setHtml(tip->text());
    EXPECT_EQ(shown.toPlainText(), written);
    EXPECT_LT(tip->sizeHint().height(), 50) << "the picture was drawn";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(baud)->text(QAccessible::Description), written);
    // Hides the hint so that it does not linger over the checks that follow.
    QToolTip::hideText();

    // The error box, which may quote texts of the file.
    ModalScript script;
    QString boxText;
    Qt::TextFormat boxFormat = Qt::AutoText;
    script.then([&](QDialog &d) {
        // qt_msgbox_label is the QMessageBox label that holds the message text.
        auto *label = d.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        boxText = label->text();
        boxFormat = label->textFormat();
        EXPECT_LT(label->sizeHint().height(), 50) << "the picture was drawn";
        d.accept();
    });
    // The error box is fed the literal markup text and must show it as plain text.
    showErrorBox(written);
    EXPECT_EQ(boxText, written);
    EXPECT_EQ(boxFormat, Qt::PlainText);
}

TEST(InterfaceTexts, AHintWithoutMarkupStaysAsItIs)
{
    // A '<' and an '&' that form no tag are kept unchanged, both in the tooltip and in the
    // accessible description.
    TextsProgram p("[Hints]\n4Hint=Baud rate, 9600 < 19200 & more\n");
    EXPECT_EQ(cbo(p.m, "cboBaud")->toolTip(), "Baud rate, 9600 < 19200 & more");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cbo(p.m, "cboBaud"))->text(QAccessible::Description),
              "Baud rate, 9600 < 19200 & more");
}

} // namespace
