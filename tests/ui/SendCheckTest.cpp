// Values that never passed through a field (an opened settings file, the current-state file) are
// checked before an Apply builds its string: the first field out of its limits gets the focus and
// its own exit check, and nothing is sent until every value passes.

#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Pty.h"
#include "UserInput.h"
#include "storage/ProfileFile.h"
#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// The program over the profile "Alpha" with COM1 on a pseudo-terminal; the current-state file may
// hold stored settings of its own.
class SendCheck : public ::testing::Test {
protected:
    void start(const QByteArray &storedSettings = {})
    {
        program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Alpha\n[Port Devices]\nCOM1=" +
                                             QFile::encodeName(printer.path()) +
                                             "\n[Ports]\nPort1=COM1\nEnumerated=1\n" + storedSettings);
        program.writeProfile("A.VLT", "Alpha");
        program.createWindows();
        program.showMain();
        m = program.main;
        a = program.advanced;
        stateBefore = program.dir.read("VLTCurr.ini");
    }

    static ModalScript::Answer choosePort(bool restart = true)
    {
        return [restart](QDialog &d) {
            auto &w = static_cast<TfrmWarning &>(d);
            cbo(&w, "cboPort")->setCurrentIndex(cbo(&w, "cboPort")->findText("COM1"));
            cbx(&w, "cbxReboot")->setChecked(restart);
            w.btnOk->click();
        };
    }

    // One click of an Apply button answered by the given script: what was shown.
    QStringList click(QPushButton *button, const std::vector<ModalScript::Answer> &answers)
    {
        ModalScript script;
        for (const ModalScript::Answer &answer : answers)
            script.then(answer);
        button->click();
        // The window takes the focus back from a message once events run again, as on a desktop.
        ModalScript::letFocusReturn();
        return script.shown();
    }

    bool nothingSentOrSaved() const { return printer.drain().isEmpty() && program.dir.read("VLTCurr.ini") == stateBefore; }

    Pty printer;
    ProgramFixture program;
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
    QByteArray stateBefore;
};

// The settings file of the report, opened as the user opens one: Apply sends nothing until the heat
// setting and the print speed have had their fields' messages, and then sends the corrected values.
TEST_F(SendCheck, TheReportedSettingsFileIsCorrectedFieldByFieldBeforeAnythingIsSent)
{
    start();
    const QByteArray nines(2047, '9');
    program.dir.write("hostile.CFG", "[Current]\nPrinter Type=Alpha\n[Alpha]\nHeat Setting=" + nines +
                                         "\nPrint Speed=-0000000000000000000000075\n");
    {
        ModalScript open;
        open.then(ModalScript::chooseFile(program.dir.path("hostile.CFG")));
        m->btnOpenClick();
    }
    TSpinFloatEdit *heat = edt(m, "edtHeatSetting");
    TSpinFloatEdit *speed = edt(m, "edtPrintSpeed");
    ASSERT_EQ(heat->text(), QString::fromLatin1(nines)) << "the file's text is loaded as it stands";

    ASSERT_TRUE(activate(m));
    EXPECT_EQ(click(m->btnApply, {ModalScript::pressLeft()}), QStringList{"message 10"});
    EXPECT_EQ(heat->text(), "125") << "no number: the middle of the limits";
    EXPECT_TRUE(heat->hasFocus());
    EXPECT_TRUE(nothingSentOrSaved());

    ASSERT_TRUE(activate(m));
    EXPECT_EQ(click(m->btnApply, {ModalScript::pressRight()}), QStringList{"message 201"});
    EXPECT_EQ(speed->text(), "-75") << "Cancel keeps the value the field held";
    EXPECT_TRUE(speed->hasFocus());
    EXPECT_TRUE(nothingSentOrSaved());

    ASSERT_TRUE(activate(m));
    EXPECT_EQ(click(m->btnApply, {ModalScript::pressLeft()}), QStringList{"message 201"});
    EXPECT_EQ(speed->text(), "10");
    EXPECT_TRUE(nothingSentOrSaved());

    EXPECT_EQ(click(m->btnApply, {choosePort()}), QStringList{"frmWarning"});
    const QByteArray sent = printer.receive(84);
    EXPECT_TRUE(sent.contains("\x1B#125H\x1B#")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\x1B#10S\x1B#")) << sent.toStdString();
    EXPECT_EQ(ProfileFile(program.dir.path("VLTCurr.ini")).readString("Alpha", "Print Speed", ""), "10");
}

TEST_F(SendCheck, ValuesInRangeGoOutAsWritten)
{
    start("[Alpha]\nBaud=9600\nPrint Speed=0075\nHeat Setting=0100\n");
    EXPECT_EQ(click(m->btnApply, {choosePort()}), QStringList{"frmWarning"});
    const QByteArray sent = printer.receive(86);
    EXPECT_TRUE(sent.contains("\x1B#0100H\x1B#")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\x1B#0075S\x1B#")) << sent.toStdString();
}

// Stored advanced values out of their limits: each Apply button of the advanced window checks the
// fields its own string carries, before it asks whether to send.
struct AdvancedCase {
    const char *name;
    const char *stored;
    bool head;           // the print head group's Apply
    bool ok;             // the answer to the field's message
    const char *message; // the field's message
    const char *field;
    const char *result;
};

const AdvancedCase kAdvanced[] = {
    {"motor current above its maximum, OK", "Motor current=150\n", false, true, "message 202", "edtMotorCurrent",
     "100"},
    {"a tear bar offset that is no number", "Tear bar offset=far\n", false, true, "message 10", "edtTearbarOffset",
     "15"},
    {"a largest ribbon below its minimum, Cancel", "Ribbon max=20\n", false, false, "message 201", "edtRibbonMax",
     "20"},
    {"a resistance above its head's window, OK", "Resistance=2000\n", true, true, "message 202", "edtResistance",
     "920"},
    {"a resistance above its head's window, Cancel", "Resistance=2000\n", true, false, "message 202",
     "edtResistance", "800"},
};

class AdvancedSendCheck : public SendCheck, public ::testing::WithParamInterface<AdvancedCase> {};

TEST_P(AdvancedSendCheck, ComesBeforeTheQuestionToSend)
{
    const AdvancedCase &c = GetParam();
    start(QByteArray("[Alpha]\nBaud=9600\n") + c.stored);
    QPushButton *button = c.head ? a->btnApplyHead : a->btnApply;
    ASSERT_TRUE(activate(a));
    EXPECT_EQ(click(button, {c.ok ? ModalScript::pressLeft() : ModalScript::pressRight()}),
              QStringList{c.message});
    EXPECT_EQ(edt(a, c.field)->text(), QLatin1String(c.result));
    EXPECT_TRUE(edt(a, c.field)->hasFocus());
    EXPECT_TRUE(nothingSentOrSaved());
}

INSTANTIATE_TEST_SUITE_P(Table, AdvancedSendCheck, ::testing::ValuesIn(kAdvanced), ByCaseName());

// A field of the other string does not hold up this one: the head's Apply ignores a bad general
// value, and the general Apply a bad resistance.
TEST_F(SendCheck, EachStringIsHeldUpOnlyByItsOwnFields)
{
    start("[Alpha]\nBaud=9600\nMotor current=150\nResistance=2000\n");
    EXPECT_EQ(click(a->btnApplyHead, {ModalScript::pressLeft()}), QStringList{"message 202"});
    EXPECT_EQ(edt(a, "edtResistance")->text(), "920");
    EXPECT_EQ(click(a->btnApplyHead, {ModalScript::pressLeft(), choosePort(false), ModalScript::pressLeft()}),
              QStringList({"message 122", "frmWarning", "message 34"}));
    EXPECT_EQ(printer.receive(27), QByteArray("%%XCCS00\x1B#832W\x1B#1h\x1B#920r\x1B#w"));
    EXPECT_EQ(edt(a, "edtMotorCurrent")->text(), "150") << "not carried by the head string";
}

} // namespace
