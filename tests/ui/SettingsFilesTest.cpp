/*
 * Tests saving the printer settings to a configuration file and reading them back into the three
 * settings windows. The fixture writes an Alpha profile with a baud entry, makes the windows and
 * opens that printer type. values() then reads every stored setting from its control by key, in
 * the order storedSettings gives. setEveryValueAwayFromItsDefault and loadReadDefaults move all
 * the controls to known states. Tests drive the Save, Open and Reset buttons with ModalScript
 * answers to their dialogs, then inspect the results through the controls, ProfileFile or raw
 * bytes; the cases cover both decimal separators and missing, existing, read-only and broken
 * files.
 */
#include "Controls.h"
#include "LocaleGuard.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "storage/Errors.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/SettingsModel.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class SettingsFiles : public ::testing::Test {
protected:
    ProgramFixture program;
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
    TfrmWarning *w = nullptr;

    void SetUp() override
    {
        // The Alpha section holds Baud=19200, which differs from the 9600 read default; the Reset
        // test relies on that difference.
        program.writeProfile("A.VLT", "Alpha", "[Alpha]\nBaud=19200\n");
        program.createWindows();
        m = program.main;
        a = program.advanced;
        w = program.warning;
        // Opening the printer type with a path to a file that does not exist must still select
        // Alpha, and every test below uses Alpha as the section name.
        m->OpenPrinterType(program.dir.path("nothing"));
        ASSERT_EQ(m->CurrentPrinterType(), "Alpha");
    }

    // Every stored value, read from the controls by key.
    QStringList values() const
    {
        QStringList out;
        // Each row's window decides where the control is looked up. The search is recursive, so
        // controls inside group boxes are found.
        for (const SettingRow &k : storedSettings()) {
            QWidget *root = k.window == SettingWindow::Main       ? static_cast<QWidget *>(m)
                            : k.window == SettingWindow::Advanced ? static_cast<QWidget *>(a)
                                                                  : static_cast<QWidget *>(w);
            QWidget *c = root->findChild<QWidget *>(QLatin1String(k.control));
            // Lists give their current text, line edits (spin fields among them) give their text,
            // and buttons give 1 or 0. A missing control or one of any other class adds nothing,
            // so a mismatch shows up as a shorter list.
            if (auto *list = qobject_cast<QComboBox *>(c))
                out << QStringLiteral("%1=%2").arg(k.key, list->currentText());
            else if (auto *edit = qobject_cast<QLineEdit *>(c))
                out << QStringLiteral("%1=%2").arg(k.key, edit->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(c))
                out << QStringLiteral("%1=%2").arg(k.key).arg(button->isChecked() ? 1 : 0);
        }
        return out;
    }

    // Moves the settings away from their read defaults, so a round trip cannot pass just by
    // reloading defaults. The test below asserts that the values really differ.
    void setEveryValueAwayFromItsDefault()
    {
        cbo(m, "cboBaud")->setCurrentText("38400");
        cbo(m, "cboParity")->setCurrentText("Even");
        cbo(m, "cboDataBits")->setCurrentText("7");
        cbo(m, "cboStopBits")->setCurrentText("2");
        // Decimal texts go through localDecimal so they carry the separator of the locale in
        // force; the comma pass types a comma.
        edt(m, "edtRibbonLow")->setText(localDecimal("40.5"));
        edt(m, "edtRibbonOut")->setText(localDecimal("35.25"));
        edt(m, "edtRewindHigh")->setText("150");
        edt(m, "edtRewindFull")->setText(localDecimal("160.125"));
        rbn(m, "rbnRealignEveryError")->setChecked(true);
        rbn(m, "rbnMarkSensor")->setChecked(true);
        cbx(m, "cbxAlignLeadingEdge")->setChecked(true);
        edt(m, "edtHeatSetting")->setText("120");
        edt(m, "edtPrintSpeed")->setText("150");
        cbx(m, "cbxThermalTransfer")->setChecked(false);
        cbx(m, "cbxLabelMode")->setChecked(false);
        cbx(m, "cbxLabelPresentSensor")->setChecked(false);
        edt(m, "edtLPSthreshold")->setText("40");
        cbx(m, "cbxCutterFitted")->setChecked(false);
        // Index 1 is the second design entry of the head list, not the first entry that a failed
        // read selects.
        cbo(a, "cboPrintHeadType")->setCurrentIndex(1);
        edt(a, "edtResistance")->setText("900");
        edt(a, "edtSensorOffset")->setText(localDecimal("70.5"));
        edt(a, "edtMeasurement")->setText("100");
        edt(a, "edtMotorCurrent")->setText("60");
        edt(a, "edtRibbonMax")->setText("110");
        edt(a, "edtRewindMax")->setText("200");
        edt(a, "edtAutoAdvanceDistance")->setText(localDecimal("3.5"));
        cbx(a, "cbxTransferFitted")->setChecked(false);
        cbx(a, "cbxRewinderFitted")->setChecked(false);
        edt(a, "edtExtraCache")->setText("10");
        edt(a, "edtTearbarOffset")->setText(localDecimal("12.25"));
        edt(a, "edtDefaultCache")->setText("30");
        edt(a, "edtStandardAdvance")->setText(localDecimal("1.5"));
        edt(a, "edtHeadAlignment")->setText(localDecimal("-1.5"));
        edt(a, "edtCutterOffset")->setText("25");
        cbx(a, "cbxNoPrintOverRun")->setChecked(false);
        cbo(w, "cboPort")->setCurrentText("LPT1");
    }

    // Reads each of the three groups from a file that does not exist. The tests expect this to
    // leave every control at its read default, including the advanced and warning windows.
    void loadReadDefaults()
    {
        for (const char *group : {"Main", "Advanced", "Warning"})
            m->OpenINI(program.dir.path("missing.CFG"), group);
    }
};

TEST_F(SettingsFiles, SaveThenOpenRestoresAll43Settings)
{
    // The whole round trip runs once per separator, each with its own file, so one pass cannot
    // read what the other wrote.
    for (bool comma : {false, true}) {
        LocaleGuard guard(comma ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
        const QString path = program.dir.path(comma ? "comma.CFG" : "point.CFG");
        setEveryValueAwayFromItsDefault();
        // saved is taken from the controls before saving, so the check after opening covers what
        // the file kept.
        const QStringList saved = values();
        {
            ModalScript script;
            script.then(ModalScript::chooseFile(path));
            // chooseFile answers the save dialog. The file is new, so only the save dialog is
            // expected and no overwrite question.
            m->btnSaveClick();
            EXPECT_EQ(script.shown(), QStringList{"SaveDialog1"});
        }
        // The window title takes the file name without its folder.
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Veltrane - ") + QFileInfo(path).fileName());

        // Exactly the settings section in key order, then "Current".
        const ProfileFile file(path);
        QStringList keys = file.sectionKeys("Alpha");
        // The Alpha section must hold exactly 43 keys, one per stored setting. The spot checks pin
        // the positions around the sensor radios and the heat and speed fields, with Port last.
        ASSERT_EQ(keys.size(), 43);
        EXPECT_EQ(keys.at(15), "Gap sensor");
        EXPECT_EQ(keys.at(16), "Mark sensor");
        EXPECT_EQ(keys.at(18), "Heat Setting");
        EXPECT_EQ(keys.at(19), "Print Speed");
        EXPECT_EQ(keys.constLast(), "Port");
        // The printer type is also recorded in a Current section.
        EXPECT_EQ(file.readString("Current", "Printer Type", ""), "Alpha");
        // This is checked on the raw bytes: the file starts with the Alpha header and a bare
        // newline, with no carriage return and nothing before it.
        EXPECT_TRUE(program.dir.read(QFileInfo(path).fileName()).startsWith("[Alpha]\n"));

        loadReadDefaults();
        // This guards that resetting changed something, so the restore below can only pass if the
        // file was read.
        ASSERT_NE(values(), saved);
        // The changed flag is cleared so the open can be seen to set it.
        m->setSettingsChanged(false);
        {
            ModalScript script;
            script.then(ModalScript::chooseFile(path));
            m->btnOpenClick();
        }
        // Opening restores every value, marks the settings changed, leaves the opened file pending
        // and remembers its full path.
        EXPECT_EQ(values(), saved);
        EXPECT_TRUE(m->SettingsChanged());
        EXPECT_TRUE(m->OpenedFilePending());
        EXPECT_EQ(m->OpenedSettingsFile(), path);
    }
}

TEST_F(SettingsFiles, GapSensorAndHeatKeysSurviveTheirCaseDifference)
{
    rbn(m, "rbnGapSensor")->setChecked(true);
    edt(m, "edtHeatSetting")->setText("135");
    {
        ModalScript script;
        script.then(ModalScript::chooseFile(program.dir.path("x.CFG")));
        m->btnSaveClick();
    }
    // The sensor radio falls back to the DIP switch, so the checks below can only pass if the
    // saved keys are found.
    loadReadDefaults();
    EXPECT_TRUE(rbn(m, "rbnUseDipSwitch")->isChecked());
    // Only the Main group is read; it must find the gap sensor and heat keys exactly as the save
    // wrote them.
    m->OpenINI(program.dir.path("x.CFG"), "Main");
    EXPECT_TRUE(rbn(m, "rbnGapSensor")->isChecked());
    EXPECT_EQ(edt(m, "edtHeatSetting")->text(), "135");
}

TEST_F(SettingsFiles, FileWithoutTheTypesSectionLoadsReadDefaults)
{
    // This runs under the comma locale, so number defaults must come out with a comma.
    LocaleGuard guard(LocaleGuard::decimalComma());
    // The file exists but has only a Beta section, so no Alpha key is found and each setting falls
    // back to its read default.
    program.dir.write("other.CFG", "[Beta]\nBaud=1200\n");
    setEveryValueAwayFromItsDefault();
    for (const char *group : {"Main", "Advanced", "Warning"})
        m->OpenINI(program.dir.path("other.CFG"), group);
    QStringList expected;
    for (const SettingRow &k : storedSettings()) {
        QString value = QLatin1String(k.readDefault);
        // Number defaults are normalised before comparing; the test expects ribbon low to read
        // "36,0" here.
        if (k.storedKind() == StoredKind::Number)
            value = NormaliseDecimal(value);
        if (k.id == Setting::PrintHeadType) // no entry reads so: the first head entry is selected
            value = cbo(a, "cboPrintHeadType")->itemText(0);
        expected << QStringLiteral("%1=%2").arg(k.key, value);
    }
    EXPECT_EQ(values(), expected);
    EXPECT_EQ(edt(m, "edtRibbonLow")->text(), "36,0");
    EXPECT_TRUE(rbn(m, "rbnUseDipSwitch")->isChecked());
    EXPECT_TRUE(rbn(m, "rbnMeasureEveryError")->isChecked());
    // Port's read default selects COM2, not the first list entry.
    EXPECT_EQ(cbo(w, "cboPort")->currentText(), "COM2");
}

TEST_F(SettingsFiles, ValuesReadLikeTheyWereWritten)
{
    // Each case writes one Alpha section, reads only the Main group, and reduces the outcome to a
    // short text that the check names. A flag reads as ticked for any non-zero number. A word such
    // as yes gives the read default, which for the cutter is ticked. An unknown baud selects the
    // first list entry.
    const struct {
        const char *name;
        const char *section;
        const char *check;
    } cases[] = {
        {"point decimal", "Ribbon low=36.5", "ribbon 36.5"},
        {"comma decimal", "Ribbon low=36,5", "ribbon 36.5"},
        {"unknown baud selects the first entry", "Baud=300", "baud 1200"},
        {"flag word reads default", "Cutter Fitted=yes", "cutter 1"},
        {"flag two is ticked", "Align leading edge=2", "align 1"},
        {"flag zero clears", "Cutter Fitted=0", "cutter 0"},
        {"last selected radio wins", "Measure at every error=1\nDont realign=1", "measure dont"},
        {"no radio selected", "Measure at every error=0", "measure none"},
    };
    // Both decimal forms are read under both locales, so a file written with either separator
    // opens under either.
    for (bool comma : {false, true}) {
        LocaleGuard guard(comma ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
        for (const auto &c : cases) {
            // t.CFG is rewritten for each case and read only for the Main group.
            program.dir.write("t.CFG", QByteArray("[Alpha]\n") + c.section + "\n");
            m->OpenINI(program.dir.path("t.CFG"), "Main");
            const QString check = QString::fromLatin1(c.check);
            QString actual;
            if (check.startsWith("ribbon"))
                actual = "ribbon " + QString::number(parseDecimal(edt(m, "edtRibbonLow")->text()));
            else if (check.startsWith("baud"))
                actual = "baud " + cbo(m, "cboBaud")->currentText();
            else if (check.startsWith("cutter"))
                actual = QStringLiteral("cutter %1").arg(int(cbx(m, "cbxCutterFitted")->isChecked()));
            else if (check.startsWith("align"))
                actual = QStringLiteral("align %1").arg(int(cbx(m, "cbxAlignLeadingEdge")->isChecked()));
            else {
                // Starts at "none" and becomes "dont" if Dont realign is ticked; any of the four
                // other radios then overrides it. So "measure dont" also proves that Measure at
                // every error, listed first in the file, was cleared by the later line.
                actual = "measure none";
                if (rbn(m, "rbnDontRealign")->isChecked())
                    actual = "measure dont";
                for (QRadioButton *r : {rbn(m, "rbnMeasureEveryError"), rbn(m, "rbnMeasurePowerOn"),
                                        rbn(m, "rbnRealignEveryError"), rbn(m, "rbnMeasureErrorOnly")})
                    if (r->isChecked())
                        actual = "measure " + r->objectName();
            }
            EXPECT_EQ(actual, check) << c.name << (comma ? " (comma)" : " (point)");
        }
    }
}

TEST_F(SettingsFiles, OpenOfAMissingFileShowsMessage2AndStillMarksChanged)
{
    // The flag is cleared first so the test sees the open set it again.
    m->setSettingsChanged(false);
    ModalScript script;
    // The script answers the open dialog with the missing file, then presses the left button of
    // message 2.
    script.then(ModalScript::chooseFile(program.dir.path("absent.CFG"))).then(ModalScript::pressLeft());
    m->btnOpenClick();
    EXPECT_EQ(script.shown(), QStringList({"OpenDialog1", "message 2"}));
    // Even a failed open counts as a change, but it leaves no opened file pending.
    EXPECT_TRUE(m->SettingsChanged());
    EXPECT_FALSE(m->OpenedFilePending());

    m->setSettingsChanged(false);
    // The same script is reused. A cancelled dialog still marks the settings changed.
    script.then(ModalScript::reject()); // the dialog is cancelled
    m->btnOpenClick();
    EXPECT_TRUE(m->SettingsChanged());
}

TEST_F(SettingsFiles, SavingOverAnExistingFileAsksFirst)
{
    const QByteArray before("[Old]\nKey=1\n");
    program.dir.write("keep.CFG", before);
    {
        ModalScript script;
        // The right button of the overwrite question declines, and the old bytes must stay as they
        // were.
        script.then(ModalScript::chooseFile(program.dir.path("keep.CFG"))).then(ModalScript::pressRight());
        m->btnSaveClick();
        EXPECT_EQ(script.shown(), QStringList({"SaveDialog1", "message 101"}));
    }
    EXPECT_EQ(program.dir.read("keep.CFG"), before);
    {
        ModalScript script;
        // The left button agrees, and the save then goes ahead over the old file.
        script.then(ModalScript::chooseFile(program.dir.path("keep.CFG"))).then(ModalScript::pressLeft());
        m->btnSaveClick();
    }
    const QByteArray after = program.dir.read("keep.CFG");
    EXPECT_TRUE(after.startsWith("[Alpha]\nBaud="));
    EXPECT_FALSE(after.contains("[Old]")) << "the old file is replaced whole";
}

TEST_F(SettingsFiles, AFailedSaveLeavesTheOldFileAndNamesIt)
{
    const QByteArray before("[Old]\nKey=1\n");
    program.dir.write("locked.CFG", before);
    ::chmod(QFile::encodeName(program.dir.path("locked.CFG")).constData(), 0444);
    const QString title = m->windowTitle();
    ModalScript script;
    script.then(ModalScript::chooseFile(program.dir.path("locked.CFG"))).then(ModalScript::pressLeft());
    // FileWriteError must leave btnSaveClick itself; FAIL marks the test if the call returns.
    try {
        m->btnSaveClick();
        FAIL() << "no error";
    } catch (const FileWriteError &e) {
        // The error message must name the full path of the file.
        EXPECT_TRUE(e.message().contains(program.dir.path("locked.CFG")));
    }
    // Both the old bytes and the window title are unchanged, so the title only changes after a
    // successful save.
    EXPECT_EQ(program.dir.read("locked.CFG"), before);
    EXPECT_EQ(m->windowTitle(), title);
}

TEST_F(SettingsFiles, ResetLoadsTheProfileForMainAndPortOnly)
{
    // The profile is rewritten with port and resistance entries. Resistance belongs to the
    // advanced window, which reset must not touch.
    program.writeProfile("A.VLT", "Alpha", "[Alpha]\nBaud=19200\nPort=COM3\nResistance=1000\n");
    setEveryValueAwayFromItsDefault();
    m->setSettingsChanged(false);
    {
        ModalScript script;
        // The right button declines the reset, leaving the values and the changed flag as they
        // were.
        script.then(ModalScript::pressRight());
        m->btnResetClick();
    }
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), "38400");
    EXPECT_FALSE(m->SettingsChanged());
    {
        ModalScript script;
        script.then(ModalScript::pressLeft());
        m->btnResetClick();
        // The left button confirms the question, shown as message 105.
        EXPECT_EQ(script.shown(), QStringList{"message 105"});
    }
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), "19200");
    // Parity is not in the profile and comes back as "No".
    EXPECT_EQ(cbo(m, "cboParity")->currentText(), "No");
    EXPECT_EQ(cbo(w, "cboPort")->currentText(), "COM3");
    EXPECT_EQ(edt(a, "edtResistance")->text(), "900") << "advanced settings stay";
    // A confirmed reset marks the settings changed.
    EXPECT_TRUE(m->SettingsChanged());
}

TEST_F(SettingsFiles, BrokenFilesLoadWhatTheyCan)
{
    // A good Baud line, then a line that starts with bytes that are not text and carries a Parity
    // key, a ribbon value that is no number, and an unclosed section header at the end.
    const char binary[] = "[Alpha]\nBaud=2400\n\xff\xfe\x00Parity=Odd\nRibbon low=abc\n[Alph";
    // sizeof minus one keeps the embedded zero byte and drops only the terminating one; building
    // from the pointer alone would stop at the zero.
    program.dir.write("broken.CFG", QByteArray(binary, sizeof binary - 1));
    m->OpenINI(program.dir.path("broken.CFG"), "Main");
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), "2400");
    EXPECT_EQ(cbo(m, "cboParity")->currentText(), "No") << "a line starting with bytes is no key";
    EXPECT_EQ(edt(m, "edtRibbonLow")->text(), "abc") << "the field's own checks deal with words";
    program.dir.write("empty.CFG", "");
    m->OpenINI(program.dir.path("empty.CFG"), "Main");
    // An empty file brings baud back to its 9600 read default after the 2400 read above.
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), "9600");
}

TEST_F(SettingsFiles, ReadHeadSettingsTakesTheTextsAsStored)
{
    program.dir.write("h.CFG", "[Alpha]\nPrint head type=Custom head\nResistance=812,5\n");
    // ReadHeadSettings is called on the Ini helper directly and copies the stored texts unparsed,
    // so "812,5" keeps its comma.
    m->Ini().ReadHeadSettings(program.dir.path("h.CFG"), "Alpha");
    EXPECT_EQ(cbo(a, "cboPrintHeadType")->currentText(), "Custom head");
    EXPECT_EQ(edt(a, "edtResistance")->text(), "812,5");
    // With no such file, the head list reads "None" and resistance goes back to its design 800.
    m->Ini().ReadHeadSettings(program.dir.path("none.CFG"), "Alpha");
    EXPECT_EQ(cbo(a, "cboPrintHeadType")->currentText(), "None");
    EXPECT_EQ(edt(a, "edtResistance")->text(), "800");
}

} // namespace
