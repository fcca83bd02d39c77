/*
 * Checks that single-line fields in the settings windows refuse line breaks, tabs and zero
 * characters, whether pasted or inserted, so a saved file cannot gain extra sections or keys; a
 * second test checks that Enter in the editable head list adds no entry.
 */
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "storage/ProfileFile.h"
#include "ui/Advanced.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/SpinF.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SingleLineText, FieldsRefuseLineBreaksTypedOrPastedAndTheFileStaysWhole)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;
    // The head list's editor comes from lineEdit() and has no object name, hence the fallback
    // label in the trace.
    QLineEdit *fields[] = {edt(m, "edtRibbonLow"), edt(m, "edtHeatSetting"),
                           cbo(program.advanced, "cboPrintHeadType")->lineEdit()};

    for (QLineEdit *field : fields) {
        SCOPED_TRACE(field->objectName().isEmpty() ? "head list" : field->objectName().toStdString());
        field->setText("12");
        // The clipboard holds line breaks that would start a new section if they reached the file.
        QGuiApplication::clipboard()->setText("12\n[Evil]\nBaud=1");
        field->selectAll();
        field->paste();
        // A paste with any refused character is dropped whole, not filtered down.
        EXPECT_EQ(field->text(), "12") << "the paste is refused whole";
        field->insert(QStringLiteral("3\t4"));
        // Tab and a zero character are refused the same way through insert.
        field->insert(QString(QChar(0)));
        EXPECT_EQ(field->text(), "12");

        // An ordinary paste still goes in.
        QGuiApplication::clipboard()->setText("45");
        field->selectAll();
        field->paste();
        EXPECT_EQ(field->text(), "45");
    }

    // The refused paste is repeated on ribbon low before saving, so the file below can be checked
    // for the section.
    edt(m, "edtRibbonLow")->setText("12");
    QGuiApplication::clipboard()->setText("12\n[Evil]\nBaud=1");
    edt(m, "edtRibbonLow")->selectAll();
    edt(m, "edtRibbonLow")->paste();
    {
        ModalScript script;
        script.then(ModalScript::chooseFile(program.dir.path("saved.CFG")));
        m->btnSaveClick();
    }
    const ProfileFile saved(program.dir.path("saved.CFG"));
    EXPECT_FALSE(saved.hasSection("Evil"));
    EXPECT_EQ(saved.readString("Alpha", "Ribbon low", ""), "12");
    // The head list keeps the "45" from the loop's last paste.
    EXPECT_EQ(saved.readString("Alpha", "Print head type", ""), "45");
}

TEST(SingleLineText, EnterInTheHeadListDoesNotAddAnEntry)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.createWindows();
    QComboBox *heads = cbo(program.advanced, "cboPrintHeadType");
    const int before = heads->count();
    heads->setEditText("Typed head");
    // Return in an editable QComboBox normally inserts the typed text as a new item; here the
    // count must stay the same while the typed text remains current.
    QTest::keyClick(heads->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(heads->count(), before);
    EXPECT_EQ(heads->currentText(), "Typed head");
}

} // namespace
