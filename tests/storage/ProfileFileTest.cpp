#include "CaseName.h"
#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct ReadCase {
    const char *name;
    const char *file;
    const char *section;
    const char *key;
    const char *expected;
};

const ReadCase kReadCases[] = {
    {"case of names", "[Printer]\nName=Alpha\n", "PRINTER", "name", "Alpha"},
    {"missing key gives default", "[Printer]\nName=Alpha\n", "Printer", "Other", "<default>"},
    {"missing section gives default", "[Printer]\nName=Alpha\n", "None", "Name", "<default>"},
    {"present empty value is empty", "[S]\nK=\n", "S", "K", ""},
    {"blanks trimmed", "  [ S ]  \n  K  =  v w  \n", "S", "K", "v w"},
    {"double quotes removed", "[S]\nK=\" x \"\n", "S", "K", " x "},
    {"single quotes removed", "[S]\nK='y'\n", "S", "K", "y"},
    {"unmatched quote kept", "[S]\nK=\"y\n", "S", "K", "\"y"},
    {"comment line ignored", "[S]\n;K=1\nK=2\n", "S", "K", "2"},
    {"line before first section unreachable", "K=1\n[S]\n", "S", "K", "<default>"},
    {"first duplicate key counts", "[S]\nK=1\nk=2\n", "S", "K", "1"},
    {"first duplicate section counts", "[S]\nK=1\n[s]\nK=2\nL=3\n", "S", "L", "<default>"},
    {"section name ends at bracket", "[S]junk\nK=1\n", "S", "K", "1"},
    {"CRLF file", "[S]\r\nK=1\r\n", "S", "K", "1"},
    {"BOM tolerated", "\xEF\xBB\xBF[S]\nK=1\n", "S", "K", "1"},
    {"unparsable lines skipped", "[S]\ngarbage\n=x\nK=1\n", "S", "K", "1"},
    {"value keeps equals signs", "[S]\nK=a=b\n", "S", "K", "a=b"},
    {"legacy Windows-1252 text", "[S]\nK=caf\xE9 \x80\n", "S", "K", "caf\xC3\xA9 \xE2\x82\xAC"},
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, ReadsAsWindowsProfilesDo)
{
    TempProgramDir dir;
    const ReadCase &c = GetParam();
    dir.write("t.ini", c.file);
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                QStringLiteral("<default>")),
              QString::fromUtf8(c.expected))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, ProfileRead, ::testing::ValuesIn(kReadCases), ByCaseName());

TEST(ProfileFile, BinaryFileReadsAsFarAsItCan)
{
    TempProgramDir dir;
    const char bytes[] = "[S]\nK=1\n\0\xff\xfe[\n\0\0=\0\n[T]\nL=2";
    dir.write("t.ini", QByteArray(bytes, sizeof bytes - 1));
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "K", "d"), "1");
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "T", "L", "d"), "2");
}

TEST(ProfileFile, MissingFileReadsDefaults)
{
    TempProgramDir dir;
    EXPECT_EQ(ProfileFile::read(dir.path("nothing.ini"), "S", "K", "d"), "d");
    EXPECT_TRUE(ProfileFile::keys(dir.path("nothing.ini"), "S").isEmpty());
}

TEST(ProfileFile, LongValueIsCutTo2047Characters)
{
    TempProgramDir dir;
    dir.write("t.ini", "[S]\nK=" + QByteArray(5000, 'x') + "\n");
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "K", "").size(), 2047);
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "missing", QString(3000, 'y')).size(), 2047);
}

struct WriteCase {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

const WriteCase kWriteCases[] = {
    {"replace in place keeps the key's spelling and every other line", "; c\n[A]\nKey=1\n  Other = 2 \n[B]\nK=3\n",
     "a", "KEY", "9", "; c\n[A]\nKey=9\n  Other = 2 \n[B]\nK=3\n"},
    {"new key after the last entry of its section", "[A]\nK=1\n\n; note\n[B]\nK=3\n", "A", "New", "x",
     "[A]\nK=1\nNew=x\n\n; note\n[B]\nK=3\n"},
    {"new key in an empty section", "[A]\n[B]\n", "A", "K", "1", "[A]\nK=1\n[B]\n"},
    {"new section at the end", "[A]\nK=1\n", "B", "K", "2", "[A]\nK=1\n[B]\nK=2\n"},
    {"new section when the file lacks a final line break", "[A]\nK=1", "B", "K", "2", "[A]\nK=1\n[B]\nK=2\n"},
    {"CRLF kept", "[A]\r\nK=1\r\n", "A", "L", "2", "[A]\r\nK=1\r\nL=2\r\n"},
    {"value written exactly as given", "[A]\n", "A", "K", " spaced ", "[A]\nK= spaced \n"},
    {"first duplicate key replaced", "[A]\nK=1\nK=2\n", "A", "K", "3", "[A]\nK=3\nK=2\n"},
    {"BOM kept", "\xEF\xBB\xBF[A]\nK=1\n", "A", "K", "2", "\xEF\xBB\xBF[A]\nK=2\n"},
    {"legacy encoding kept", "[A]\nK=caf\xE9\n", "A", "L", "\xC3\xA9", "[A]\nK=caf\xE9\nL=\xE9\n"},
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheKey)
{
    TempProgramDir dir;
    const WriteCase &c = GetParam();
    dir.write("t.ini", c.before);
    ProfileFile::write(dir.path("t.ini"), QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                       QString::fromUtf8(c.value));
    EXPECT_EQ(dir.read("t.ini"), QByteArray(c.after)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, ProfileWrite, ::testing::ValuesIn(kWriteCases), ByCaseName());

TEST(ProfileFile, WriteCreatesMissingFile)
{
    TempProgramDir dir;
    ProfileFile::write(dir.path("new.ini"), "Current", "Port", "COM1");
    EXPECT_EQ(dir.read("new.ini"), QByteArray("[Current]\nPort=COM1\n"));
}

TEST(ProfileFile, EraseSectionRemovesItsKeysOnly)
{
    TempProgramDir dir;
    dir.write("t.ini", "[Ports]\nPort1=COM1\n; old\n[Current]\nPort=COM1\n[ports]\nPort9=x\n");
    ProfileFile::erase(dir.path("t.ini"), "PORTS");
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[Current]\nPort=COM1\n[ports]\nPort9=x\n"));
    // Erasing a missing section leaves the file alone.
    ProfileFile::erase(dir.path("t.ini"), "Nothing");
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[Current]\nPort=COM1\n[ports]\nPort9=x\n"));
}

TEST(ProfileFile, ListsKeysInOrderOnce)
{
    TempProgramDir dir;
    dir.write("t.ini", "[S]\nB=1\n;C=2\nA=3\nb=4\n[T]\nD=5\n");
    EXPECT_EQ(ProfileFile::keys(dir.path("t.ini"), "s"), QStringList({"B", "A"}));
}

TEST(ProfileFile, ManyWritesSaveOnce)
{
    TempProgramDir dir;
    ProfileFile file(dir.path("t.ini"));
    for (int i = 1; i <= 43; ++i)
        file.writeString("Alpha", QStringLiteral("Key%1").arg(i), QString::number(i));
    EXPECT_FALSE(dir.exists("t.ini"));
    file.save();
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "alpha", "key43", ""), "43");
    EXPECT_EQ(ProfileFile::keys(dir.path("t.ini"), "Alpha").size(), 43);
}

TEST(ProfileFile, ReadOnlyFileRaisesErrorNamingItAndStaysUnchanged)
{
    TempProgramDir dir;
    const QByteArray before("[A]\nK=1\n");
    dir.write("t.ini", before);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path("t.ini")).constData(), 0444), 0);
    try {
        ProfileFile::write(dir.path("t.ini"), "A", "K", "2");
        FAIL() << "no error";
    } catch (const FileWriteError &e) {
        EXPECT_TRUE(e.message().contains(dir.path("t.ini"))) << e.message().toStdString();
    }
    EXPECT_EQ(dir.read("t.ini"), before);
    QDir d(dir.dir());
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left behind";
}

TEST(ProfileFile, ReadOnlyDirectoryRaisesError)
{
    TempProgramDir dir;
    QDir(dir.dir()).mkdir("locked");
    const QString locked = dir.path("locked");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    EXPECT_THROW(ProfileFile::write(locked + "/t.ini", "A", "K", "1"), FileWriteError);
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_FALSE(QFile::exists(locked + "/t.ini"));
}

TEST(ProfileFile, WriteKeepsFilePermissionsAndLinks)
{
    TempProgramDir dir;
    dir.write("real.ini", "[A]\nK=1\n");
    ::chmod(QFile::encodeName(dir.path("real.ini")).constData(), 0640);
    QFile::link(dir.path("real.ini"), dir.path("link.ini"));
    ProfileFile::write(dir.path("link.ini"), "A", "K", "2");
    EXPECT_TRUE(QFileInfo(dir.path("link.ini")).isSymLink());
    EXPECT_EQ(dir.read("real.ini"), QByteArray("[A]\nK=2\n"));
    struct stat st{};
    ::stat(QFile::encodeName(dir.path("real.ini")).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
