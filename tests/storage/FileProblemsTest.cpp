/*
 * Checks the message fileProblemText builds for a file that cannot be used. For each file role,
 * the message opens with the role's name, the path and the problem, then says how the program
 * carries on. It is empty for a sound file or an absent one. A second test shows that the wording
 * comes from the text file TextCatalogue loads, and that a path containing "%2" survives the
 * substitution.
 */
#include "TempProgramDir.h"
#include "storage/FileProblems.h"
#include "storage/ProfileFile.h"
#include "storage/TextCatalogue.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Each file is named for what it is, and the user learns what the program does without it.
TEST(FileProblems, NameEachFileForWhatItIsAndSayWhatHappensNext)
{
    TempProgramDir dir;
    // One byte over ProfileFile::MaxFileSize, which the expected message gives as 1048577 against
    // 1048576 allowed.
    dir.write("big.ini", QByteArray(ProfileFile::MaxFileSize + 1, ';'));
    // A directory under a file's name, for the "not a file" case.
    ASSERT_TRUE(QDir(dir.dir()).mkdir("folder.ini"));
    const struct {
        FileRole role;
        const char *named;
        const char *next;
    } roles[] = {
        {FileRole::SettingsFile, "The settings file ", "Nothing was opened"},
        {FileRole::StateFile, "The current-state file ", "the devices behind the ports are the standard ones"},
        {FileRole::TextFile, "The text file ", "built-in texts"},
        {FileRole::PrinterTypeProfile, "The printer type profile ", "listed as \"None\""},
    };
    const struct {
        const char *file;
        const char *problem;
    } problems[] = {
        {"big.ini", " is too large to be read: 1048577 bytes, more than the 1048576 allowed."},
        {"folder.ini", " is not a file: a folder or a device has its name."},
    };
    const TextCatalogue texts;
    // Every role is paired with every problem, eight messages in all, and each failure is traced
    // by role name and file name.
    for (const auto &r : roles) {
        for (const auto &p : problems) {
            SCOPED_TRACE(std::string(r.named) + p.file);
            const ProfileFile file(dir.path(p.file));
            const QString text = fileProblemText(file, r.role, texts);
            EXPECT_TRUE(text.startsWith(r.named + dir.path(p.file) + p.problem)) << text.toStdString();
            EXPECT_TRUE(text.contains(r.next)) << text.toStdString();
            EXPECT_FALSE(text.contains("profile file")) << "no longer a name for every file";
            EXPECT_FALSE(text.contains("will not be written"));
        }
    }
    dir.write("fine.ini", "[S]\nK=1\n");
    // A small readable file and a file that does not exist both give no text.
    EXPECT_EQ(fileProblemText(ProfileFile(dir.path("fine.ini")), FileRole::StateFile, texts), "");
    EXPECT_EQ(fileProblemText(ProfileFile(dir.path("missing.ini")), FileRole::StateFile, texts), "");
}

// The texts come from the text file, so they can be translated; a path holding "%2" stays as it is.
TEST(FileProblems, TextsComeFromTheTextFile)
{
    TempProgramDir dir;
    dir.write("VLTText.ini", "[Labels]\nFileState=Die Statusdatei %1\n"
                             "FileTooLarge=%1 ist zu groß (%2 > %3).\nFileNextState=Weiter ohne sie.\n");
    // Five bytes over the limit gives 1048581. The "%2" in the file name must stay literal after
    // the path fills %1, as the expected text shows.
    dir.write("100%2.ini", QByteArray(ProfileFile::MaxFileSize + 5, ';'));
    const ProfileFile file(dir.path("100%2.ini"));
    EXPECT_EQ(fileProblemText(file, FileRole::StateFile, TextCatalogue()),
              "Die Statusdatei " + dir.path("100%2.ini") + " ist zu groß (1048581 > 1048576). Weiter ohne sie.");
}

} // namespace
