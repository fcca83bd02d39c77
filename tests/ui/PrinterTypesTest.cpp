/*
 * Checks how the main window lists printer types from the .VLT profiles in the program directory.
 * The type list is sorted by name, while PrinterTypeTable keeps the directory's own order and is
 * filled with "None" entries up to 21. An empty directory lists only None, after message 27, and
 * more than 21 profiles are cut to 21. Other tests cover profiles that share a name or lack one,
 * where a type's baud comes from, and when a pick is written to the state file.
 */
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "UserInput.h"
#include "Widgets.h"
#include "storage/ProfileFile.h"
#include "ui/Main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <dirent.h>
#include <gtest/gtest.h>

namespace {

// The profiles' file names in the order the directory itself lists them, read straight from the
// directory rather than through the program's own search.
QStringList directoryOrder(const QString &dir)
{
    // The suffix test ignores case and drops "." and "..", but it keeps a folder whose name ends
    // in .VLT; a directory that cannot be opened gives an empty list.
    QStringList names;
    DIR *d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return names;
    while (const dirent *entry = ::readdir(d)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.endsWith(QLatin1String(".VLT"), Qt::CaseInsensitive))
            names << name;
    }
    ::closedir(d);
    return names;
}

TEST(PrinterTypes, ListIsSortedTableKeepsSearchOrder)
{
    ProgramFixture program;
    // The files are written out of name order, so the sorted list differs from the order they were
    // written in.
    program.writeProfile("b.VLT", "B");
    program.writeProfile("a.VLT", "A");
    program.writeProfile("c.VLT", "C");
    program.createWindows();
    TfrmMain *m = program.main;
    EXPECT_EQ(entries(cbo(m, "cboPrinterType")), QStringList({"A", "B", "C"}));
    EXPECT_EQ(cbo(m, "cboPrinterType")->currentText(), "A");
    EXPECT_TRUE(m->CurrentPrinterType().isEmpty()) << "set only at the first showing";
    const QStringList order = directoryOrder(program.dir.dir());
    ASSERT_EQ(order.size(), 3);
    // The table follows readdir: if the directory lists c.VLT first, entry 0 is c.VLT with the
    // type name C.
    for (std::size_t k = 0; k < 3; ++k) {
        const QString file = order[qsizetype(k)];
        EXPECT_EQ(m->PrinterTypeTable()[k].FileName, file);
        EXPECT_EQ(m->PrinterTypeTable()[k].TypeName, file.left(1).toUpper()) << "b.VLT holds B, and so on";
    }
    // Entries 3 to 20, eighteen fillers, make up the table's 21.
    for (std::size_t k = 3; k < 21; ++k) {
        EXPECT_EQ(m->PrinterTypeTable()[k].TypeName, "None");
        EXPECT_EQ(m->PrinterTypeTable()[k].FileName, "None");
    }
}

TEST(PrinterTypes, NoProfileListsNoneAndSaysSo)
{
    ProgramFixture program;
    // Neither a folder named like a profile nor a text file with a profile's section counts as a
    // profile.
    QDir(program.dir.dir()).mkdir("folder.VLT");
    program.dir.write("notes.txt", "[Printer]\nName=Not a profile\n");
    ModalScript script;
    // The answer is queued before createWindows, which shows message 27 while the windows are
    // made.
    script.then(ModalScript::pressLeft());
    program.createWindows();
    EXPECT_EQ(script.shown(), QStringList{"message 27"});
    EXPECT_EQ(entries(cbo(program.main, "cboPrinterType")), QStringList{"None"});
    for (const TDefault &entry : program.main->PrinterTypeTable())
        EXPECT_EQ(entry.FileName, "None");
    program.showMain();
    EXPECT_EQ(program.main->CurrentPrinterType(), "None");
    EXPECT_EQ(cbo(program.main, "cboBaud")->currentText(), "9600") << "read defaults";
}

TEST(PrinterTypes, OnlyTwentyOneProfilesAreOffered)
{
    ProgramFixture program;
    for (int i = 0; i < 23; ++i)
        program.writeProfile(QStringLiteral("p%1.VLT").arg(i), QStringLiteral("Type %1").arg(i, 2, 10, QChar(u'0')).toLatin1().constData());
    program.createWindows();
    EXPECT_EQ(cbo(program.main, "cboPrinterType")->count(), 21);
    for (const TDefault &entry : program.main->PrinterTypeTable())
        EXPECT_NE(entry.FileName, "None");
}

TEST(PrinterTypes, SameNameMakesTheLaterProfileCurrent)
{
    ProgramFixture program;
    program.writeProfile("s1.VLT", "Same", "[Same]\nBaud=2400\n");
    program.writeProfile("s2.VLT", "Same", "[Same]\nBaud=4800\n");
    program.createWindows();
    TfrmMain *m = program.main;
    EXPECT_EQ(entries(cbo(m, "cboPrinterType")), QStringList({"Same", "Same"}));
    pickPrinterType(m, "Same");
    // The later file in directory order becomes current, and the baud follows that file: if s1.VLT
    // is listed last, the baud is 2400.
    const QString later = directoryOrder(program.dir.dir()).constLast();
    EXPECT_EQ(m->CurrentPrinterTypeFile(), later);
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), later == "s1.VLT" ? "2400" : "4800");
}

TEST(PrinterTypes, NamelessProfileFallsToTheNoneFillers)
{
    ProgramFixture program;
    program.writeProfile("named.VLT", "Named");
    // A nullptr name writes a profile without one. Its [None] section is not read, since picking
    // None gives the file None and the default baud.
    program.writeProfile("nameless.VLT", nullptr, "[None]\nBaud=2400\n");
    program.createWindows();
    TfrmMain *m = program.main;
    EXPECT_EQ(entries(cbo(m, "cboPrinterType")), QStringList({"Named", "None"}));
    pickPrinterType(m, "None");
    EXPECT_EQ(m->CurrentPrinterType(), "None");
    EXPECT_EQ(m->CurrentPrinterTypeFile(), "None");
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), "9600") << "no file named None: read defaults";
    EXPECT_TRUE(m->SettingsChanged());
}

TEST(PrinterTypes, StoredStateOrProfileByTheBaudKey)
{
    // Alpha's profile holds 19200 throughout. With stored settings, the state file's Baud=1200
    // wins both at the first showing and on a pick; with no Baud key, the profile's 19200 is shown
    // both times.
    const struct {
        const char *name;
        const char *stateSection; // the type's section in the current-state file
        const char *atStart;      // baud after the first showing
        const char *onPick;       // baud after picking the type
    } cases[] = {
        {"stored settings", "Baud=1200\n", "1200", "1200"},
        {"no Baud key", "Parity=Odd\n", "19200", "19200"},
        {"empty Baud", "Baud=\nParity=Odd\n", "19200", "1200"},
        {"Baud 9999", "Baud=9999\nParity=Odd\n", "1200", "19200"},
    };
    for (const auto &c : cases) {
        ProgramFixture program;
        program.writeProfile("A.VLT", "Alpha", "[Alpha]\nBaud=19200\n");
        program.writeProfile("B.VLT", "Beta", "[Beta]\nBaud=2400\n");
        program.dir.write("VLTCurr.ini", QByteArray("[Current]\nPrinter Type=Alpha\n[Alpha]\n") + c.stateSection);
        program.createWindows();
        program.showMain();
        TfrmMain *m = program.main;
        EXPECT_EQ(m->CurrentPrinterType(), "Alpha") << c.name;
        EXPECT_EQ(cbo(m, "cboBaud")->currentText(), c.atStart) << c.name;
        EXPECT_FALSE(m->SettingsChanged()) << c.name;
        // Beta is picked first so that picking Alpha is a change of type, which marks the settings
        // as changed.
        pickPrinterType(m, "Beta");
        pickPrinterType(m, "Alpha");
        EXPECT_EQ(cbo(m, "cboBaud")->currentText(), c.onPick) << c.name;
        EXPECT_TRUE(m->SettingsChanged()) << c.name;
    }
}

TEST(PrinterTypes, APickIsRecordedOnlyByAnApply)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.writeProfile("B.VLT", "Beta");
    program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Beta\n");
    program.createWindows();
    program.showMain();
    EXPECT_EQ(cbo(program.main, "cboPrinterType")->currentText(), "Beta");
    pickPrinterType(program.main, "Alpha");
    // The pick alone leaves Beta on disk; only saveAppliedSettings writes Alpha.
    EXPECT_EQ(ProfileFile::read(program.dir.path("VLTCurr.ini"), "Current", "Printer Type", ""), "Beta");
    program.main->saveAppliedSettings();
    EXPECT_EQ(ProfileFile::read(program.dir.path("VLTCurr.ini"), "Current", "Printer Type", ""), "Alpha");
}

TEST(PrinterTypes, UnknownRecordedTypeSelectsTheFirst)
{
    ProgramFixture program;
    program.writeProfile("A.VLT", "Alpha");
    program.writeProfile("B.VLT", "Beta");
    // Gone matches no profile, so the first type in the sorted list, Alpha from A.VLT, is taken.
    program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Gone\n");
    program.createWindows();
    program.showMain();
    EXPECT_EQ(program.main->CurrentPrinterType(), "Alpha");
    EXPECT_EQ(program.main->CurrentPrinterTypeFile(), "A.VLT");
}

} // namespace
