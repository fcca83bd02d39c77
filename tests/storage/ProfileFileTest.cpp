/*
 * Checks how the profile reader and writer treat file bytes: tables of read and write rules run as
 * parameterized suites, and single tests cover binary content, the length limit, byte-level reads,
 * legacy encoding, erasing, key lists, batched saves, refusals and permissions. Each test starts
 * from a fresh TempProgramDir, puts exact bytes in with dir.write and compares exact bytes back
 * with dir.read. The static ProfileFile::read, write, erase and keys calls each load the file, and
 * the writing ones save it. A ProfileFile instance keeps writeString and eraseSection changes in
 * memory until save(), so the disk stays as it was until then.
 */
#include "storage/ProfileFile.h"
#include "CaseName.h"
#include "TempProgramDir.h"
#include "storage/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testcases::PrintTo;

// One read rule: the file's raw bytes, the section and key asked for, and the expected value as
// UTF-8, where "<default>" means the default the test passed came back.
struct ReadCase {
    const char *name;
    const char *file;
    const char *section;
    const char *key;
    const char *expected;
};

// Duplicates resolve to the first match: "[S]\nK=1\nk=2\n" gives 1, and a key found only in a
// second [s] section is not reached. The legacy case's file bytes are read as Windows-1252 while
// its expected value is written as UTF-8.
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
    {"CR-only line ends", "[S]\rK=1\rL=2\r", "S", "L", "2"},
    {"mixed line ends", "[S]\r\nK=1\rL=2\nM=3", "S", "L", "2"},
    {"section header without closing bracket", "[S\nK=1\n", "S", "K", "1"},
    {"non-ASCII names match regardless of case", "[\xC3\x84rger]\nK=1\n", "\xC3\xA4RGER", "k", "1"},
    {"a character that folds onto ASCII matches it", "[S]\n\xE2\x84\xAA=1\n", "S", "k", "1"},
};

// Fixture with no state of its own, so each ReadCase can run as a separate test instance.
class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// The section, key and expected value are decoded as UTF-8, so the non-ASCII cases compare
// characters rather than bytes.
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

// Makes one test per entry of kReadCases, named by ByCaseName.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileRead, ::testing::ValuesIn(kReadCases), ByCaseName());

TEST(ProfileFile, BinaryFileReadsAsFarAsItCan)
{
    TempProgramDir dir;
    // Holds NULs, 0xFF and 0xFE bytes, a lone bracket and an empty key, with a later [T] section
    // that lacks a final line break.
    const char bytes[] = "[S]\nK=1\n\0\xff\xfe[\n\0\0=\0\n[T]\nL=2";
    // The explicit length keeps the embedded NULs, and the minus one drops the NUL that ends the
    // literal.
    dir.write("t.ini", QByteArray(bytes, sizeof bytes - 1));
    // Reading goes past the binary lines, so both the section before them and the one after them
    // are found.
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "K", "d"), "1");
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "T", "L", "d"), "2");
}

TEST(ProfileFile, MissingFileReadsDefaults)
{
    TempProgramDir dir;
    // A missing file is not an error: read gives the default and keys gives an empty list.
    EXPECT_EQ(ProfileFile::read(dir.path("nothing.ini"), "S", "K", "d"), "d");
    EXPECT_TRUE(ProfileFile::keys(dir.path("nothing.ini"), "S").isEmpty());
}

TEST(ProfileFile, LongValueIsCutTo2047Characters)
{
    TempProgramDir dir;
    dir.write("t.ini", "[S]\nK=" + QByteArray(5000, 'x') + "\n");
    // The cut applies to the default as well: a 3000-character default comes back 2047 long.
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "K", "").size(), 2047);
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "missing", QString(3000, 'y')).size(), 2047);
}

// A value as bytes is what the file holds between the trimmed blanks and quotes, in its own
// encoding, so text for the printer needs no guess at the encoding.
TEST(ProfileFile, ReadsAValueAsTheBytesTheFileHolds)
{
    // Collects the 128 bytes 0x80 to 0xFF, in order.
    QByteArray everyHighByte;
    for (int b = 0x80; b <= 0xFF; ++b)
        everyHighByte += char(b);
    // Cases pair raw file bytes with the bytes readBytes should return. In the cut case, 2046 'x'
    // and a 4-byte sequence pass the 2047-byte limit inside that sequence, so only the 2046 'x'
    // are kept.
    const struct {
        const char *name;
        QByteArray file;
        QByteArray expected;
    } cases[] = {
        {"every byte of Windows-1252, assigned or not", "[S]\nK=" + everyHighByte + "\n", everyHighByte},
        {"UTF-8 beyond Latin-1", "[S]\nK=\xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x99\x82\n",
         "\xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x99\x82"},
        {"blanks and quotes trimmed, what they held kept", "[S]\nK= \t' \xE9 '  \r\n", " \xE9 "},
        {"present and empty", "[S]\nK=\n", ""},
        {"UTF-8 cut at the length limit between the halves of a character",
         "[S]\nK=" + QByteArray(2046, 'x') + "\xF0\x9F\x99\x82\n", QByteArray(2046, 'x')},
        {"missing key", "[S]\n", "<default>"},
    };
    TempProgramDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("t.ini", c.file);
        // The section and key are asked for in lower case against "S" and "K", so matching ignores
        // case here too.
        const ProfileFile file(dir.path("t.ini"));
        EXPECT_EQ(file.readBytes("s", "k", "<default>"), c.expected);
    }
}

// The file is legacy because of its 0xE9 byte, so a character that its encoding has is stored as
// its one-byte form.
TEST(ProfileFile, AValueWrittenReadsAsTheBytesItWillHave)
{
    TempProgramDir dir;
    dir.write("t.ini", "[S]\nK=caf\xE9\n");
    ProfileFile file(dir.path("t.ini"));
    file.writeString("S", "L", QString::fromUtf8("\xE2\x82\xAC"));
    // The pending value already reads back as the byte it will be saved as, before save() is
    // called.
    EXPECT_EQ(file.readBytes("S", "L", ""), QByteArray("\x80"));
    file.save();
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[S]\nK=caf\xE9\nL=\x80\n"));
}

// One write rule: the whole file before, the section, key and value written, and the whole file
// expected after.
struct WriteCase {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

// Line ends are kept per line. A new line takes the file's first line end, here CRLF, and a last
// line without one gets that end before the added key.
const WriteCase kWriteCases[] = {
    {"replace in place keeps the key's spelling and every other line",
     "; c\n[A]\nKey=1\n  Other = 2 \n[B]\nK=3\n", "a", "KEY", "9",
     "; c\n[A]\nKey=9\n  Other = 2 \n[B]\nK=3\n"},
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
    {"CR-only line ends kept", "[A]\rK=1\r", "A", "L", "2", "[A]\rK=1\rL=2\r"},
    {"mixed line ends kept, new lines take the first", "[A]\r\nK=1\nM=3\r\n[B]\rX=1", "B", "Y", "2",
     "[A]\r\nK=1\nM=3\r\n[B]\rX=1\r\nY=2\r\n"},
    {"a replaced line keeps its own line end", "[A]\nK=1\r\nL=2\n", "A", "K", "9", "[A]\nK=9\r\nL=2\n"},
    {"a replaced last line keeps lacking a line end", "[A]\nK=1", "A", "K", "2", "[A]\nK=2"},
    {"a new key after a last line without line end", "[A]\nK=1", "A", "L", "2", "[A]\nK=1\nL=2\n"},
    {"a new key before the comments that close a section", "[A]\r\nK=1\r\n\r\n; end\r\n", "A", "L", "2",
     "[A]\r\nK=1\r\nL=2\r\n\r\n; end\r\n"},
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// Passes the parameters through QString::fromUtf8, so the legacy case hands over a character, and
// the file stores it in the file's own encoding.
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
    // A new file gets LF line ends and only the one section and key.
    ProfileFile::write(dir.path("new.ini"), "Current", "Port", "COM1");
    EXPECT_EQ(dir.read("new.ini"), QByteArray("[Current]\nPort=COM1\n"));
}

TEST(ProfileFile, EraseSectionRemovesItsKeysOnly)
{
    TempProgramDir dir;
    // The comment after Port1 belongs to the first [Ports] section, so it goes with it, while the
    // later [ports] section stays.
    dir.write("t.ini", "[Ports]\nPort1=COM1\n; old\n[Current]\nPort=COM1\n[ports]\nPort9=x\n");
    ProfileFile::erase(dir.path("t.ini"), "PORTS");
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[Current]\nPort=COM1\n[ports]\nPort9=x\n"));
    // Erasing a missing section leaves the file alone.
    ProfileFile::erase(dir.path("t.ini"), "Nothing");
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[Current]\nPort=COM1\n[ports]\nPort9=x\n"));
}

// After the first [Ports] is erased, the later [ports] answers lookups, and a new key goes at its
// end.
TEST(ProfileFile, ErasingTheFirstSectionOfANameUncoversTheNext)
{
    TempProgramDir dir;
    dir.write("t.ini", "[Ports]\nPort1=COM1\n[Current]\nPort=COM1\n[ports]\nPort9=x\n");
    ProfileFile file(dir.path("t.ini"));
    file.eraseSection("PORTS");
    EXPECT_EQ(file.readString("Ports", "Port1", "d"), "d");
    EXPECT_EQ(file.readString("Ports", "Port9", "d"), "x");
    file.writeString("Ports", "Port1", "LPT1");
    EXPECT_EQ(file.contents(), QByteArray("[Current]\nPort=COM1\n[ports]\nPort9=x\nPort1=LPT1\n"));
}

TEST(ProfileFile, ListsKeysInOrderOnce)
{
    TempProgramDir dir;
    dir.write("t.ini", "[S]\nB=1\n;C=2\nA=3\nb=4\n[T]\nD=5\n");
    // Keys come in file order, without commented-out lines or a second spelling of a key already
    // listed, and the section name matches regardless of case.
    EXPECT_EQ(ProfileFile::keys(dir.path("t.ini"), "s"), QStringList({"B", "A"}));
}

TEST(ProfileFile, ManyWritesSaveOnce)
{
    TempProgramDir dir;
    ProfileFile file(dir.path("t.ini"));
    // 43 writes stay in memory: the file does not exist until save().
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
    // Mode 0444 takes away the write bits from everyone, including the owner.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path("t.ini")).constData(), 0444), 0);
    try {
        ProfileFile::write(dir.path("t.ini"), "A", "K", "2");
        FAIL() << "no error";
    } catch (const FileWriteError &e) {
        EXPECT_TRUE(e.message().contains(dir.path("t.ini"))) << e.message().toStdString();
    }
    EXPECT_EQ(dir.read("t.ini"), before);
    QDir d(dir.dir());
    // QDir::Hidden counts dot-files too, so a hidden temporary file would also fail this check.
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left behind";
}

TEST(ProfileFile, ReadOnlyDirectoryRaisesError)
{
    TempProgramDir dir;
    QDir(dir.dir()).mkdir("locked");
    const QString locked = dir.path("locked");
    // Mode 0555 stops new entries in the folder, so the file cannot be created there.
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
    // link.ini is a symbolic link, and the write must go to real.ini, keeping the link and the
    // 0640 mode.
    QFile::link(dir.path("real.ini"), dir.path("link.ini"));
    ProfileFile::write(dir.path("link.ini"), "A", "K", "2");
    EXPECT_TRUE(QFileInfo(dir.path("link.ini")).isSymLink());
    EXPECT_EQ(dir.read("real.ini"), QByteArray("[A]\nK=2\n"));
    struct stat st {};
    ::stat(QFile::encodeName(dir.path("real.ini")).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A write that must throw FileWriteError. shownKey is only looked for as a substring of the
// message, with control characters written in escaped form.
struct RefusedWrite {
    const char *name;
    QString section;
    QString key;
    QString value;
    const char *shownKey; // how the message names the key
};

// Each of these would put a line into the file that reads back as something else: another line,
// another section, a comment, or no key at all.
const RefusedWrite kRefusedWrites[] = {
    {"line feed in a value", "Current", "Port", "COM1\n[Ports]\nEnumerated=1", "Port"},
    {"carriage return in a value", "Current", "Port", "COM1\rX=1", "Port"},
    {"NUL in a value", "Current", "Port", QStringLiteral("COM1\0X"), "Port"},
    {"line feed in a key", "Current", "Po\nrt", "COM1", "Po\\nrt"},
    {"carriage return in a key", "Current", "Po\rrt", "COM1", "Po\\rrt"},
    {"NUL in a key", "Current", QStringLiteral("Po\0rt"), "COM1", "Po\\0rt"},
    {"line feed in a section name", "Cur\nrent", "Port", "COM1", "Port"},
    {"carriage return in a section name", "Current\r", "Port", "COM1", "Port"},
    {"NUL in a section name", QStringLiteral("Cur\0rent"), "Port", "COM1", "Port"},
    {"equals sign in a key", "Current", "Port=COM2", "COM1", "Port=COM2"},
    {"key that reads as a comment", "Current", " ;Port", "COM1", ";Port"},
    {"key that reads as a section", "Current", "[Ports]", "COM1", "[Ports]"},
    {"blank key", "Current", " \t", "COM1", "key \""},
    {"key beginning with a byte order mark", "Current", QString(QChar(0xFEFF)) + "Port", "COM1", "Port"},
    {"closing bracket in a section name", "Cur]rent", "Port", "COM1", "Port"},
    {"broken UTF-16 in a value", "Current", "Port", QString(QChar(0xD800)), "Port"},
};

// One file is shared by all cases, and it must still equal before after each of them.
TEST(ProfileFile, RefusesWritesThatWouldNotReadBackAndChangesNothing)
{
    TempProgramDir dir;
    const QByteArray before("[Current]\nPort=COM1\n[Ports]\nPort1=COM1\n");
    dir.write("t.ini", before);
    for (const RefusedWrite &c : kRefusedWrites) {
        SCOPED_TRACE(c.name);
        // A fresh instance per case, so isModified and contents show only this case's refused
        // write.
        ProfileFile file(dir.path("t.ini"));
        try {
            file.writeString(c.section, c.key, c.value);
            ADD_FAILURE() << "no error";
        } catch (const FileWriteError &e) {
            EXPECT_TRUE(e.message().contains(dir.path("t.ini"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.shownKey))) << e.message().toStdString();
        }
        EXPECT_FALSE(file.isModified());
        EXPECT_EQ(file.contents(), before);
        // The static call must refuse the same way and leave the bytes on disk as they were.
        EXPECT_THROW(ProfileFile::write(dir.path("t.ini"), c.section, c.key, c.value), FileWriteError);
        EXPECT_EQ(dir.read("t.ini"), before);
    }
}

TEST(ProfileFile, ValueEndsAtANulAndTheBytesAfterItSurviveWrites)
{
    TempProgramDir dir;
    // The length of 8 keeps both the inner NUL and the literal's final NUL as part of the line.
    const QByteArray nulLine("K=ab\0cd", 8);
    dir.write("t.ini", "[S]\n" + nulLine + "\nL=2\n");
    // The value stops at the first NUL, and the bytes after it are not read as another key.
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "K", "d"), "ab");
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "S", "L", "d"), "2");
    ProfileFile::write(dir.path("t.ini"), "S", "L", "3");
    // Rewriting another key copies the NUL line over byte for byte.
    EXPECT_EQ(dir.read("t.ini"), "[S]\n" + nulLine + "\nL=3\n");
}

TEST(ProfileFile, LegacyFileRefusesCharactersItsEncodingLacks)
{
    TempProgramDir dir;
    const QByteArray before("[A]\nK=caf\xE9\n");
    dir.write("t.ini", before);
    // A character outside the legacy encoding is refused rather than saved in another encoding,
    // and the file is left as it was.
    EXPECT_THROW(ProfileFile::write(dir.path("t.ini"), "A", "K", QString::fromUtf8("\xE6\x97\xA5")),
                 FileWriteError);
    EXPECT_EQ(dir.read("t.ini"), before);
    ProfileFile::write(dir.path("t.ini"), "A", "L", QString::fromUtf8("\xE2\x82\xAC"));
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[A]\nK=caf\xE9\nL=\x80\n"));
}

TEST(ProfileFile, LegacyFileWhoseLastForeignByteIsReplacedStillReadsAsWritten)
{
    // Written as Windows-1252, "\xC3\xA9" would be valid UTF-8 and read back as one other letter.
    TempProgramDir dir;
    // 0xE9 makes the file legacy. L's two bytes already form valid UTF-8 on their own.
    dir.write("t.ini", "[A]\nK=caf\xE9\nL=\xC2\xB0\n");
    const QString written = QString::fromUtf8("\xC3\x83\xC2\xA9");
    ProfileFile::write(dir.path("t.ini"), "A", "K", written);
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "A", "K", "d"), written);
    // L still reads as two characters, so the file is still read as Windows-1252 once the 0xE9
    // byte is gone.
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "A", "L", "d"), QString::fromUtf8("\xC3\x82\xC2\xB0"));
}

TEST(ProfileFile, LegacyFileSavedWithoutForeignBytesTakesUtf8Afterwards)
{
    TempProgramDir dir;
    dir.write("t.ini", "[A]\nK=caf\xE9\n");
    ProfileFile file(dir.path("t.ini"));
    // "plain" replaces the file's only byte outside ASCII, so the saved file holds ASCII only.
    file.writeString("A", "K", "plain");
    file.save();
    const QString japanese = QString::fromUtf8("\xE6\x97\xA5");
    // The file now holds only ASCII, so a character that the legacy encoding lacks is stored as
    // UTF-8 and reads back.
    file.writeString("A", "L", japanese);
    file.save();
    EXPECT_EQ(dir.read("t.ini"), QByteArray("[A]\nK=plain\nL=\xE6\x97\xA5\n"));
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "A", "L", "d"), japanese);
}

} // namespace
