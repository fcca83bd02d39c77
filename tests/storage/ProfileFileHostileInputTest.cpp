// Profile files that are damaged, huge or not files at all: reads give defaults, writes either keep
// every byte but their own or refuse with an error naming the file.

#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Lists every entry, hidden ones included, sorted by name, so a test can show no temporary or
// backup file was left beside the profile.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A refused write has to throw FileWriteError naming both the file and the reason; returning
// normally is recorded as a failure.
void expectWriteRefused(const QString &path, const char *reasonPart)
{
    try {
        ProfileFile::write(path, "Current", "Port", "COM1");
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(reasonPart))) << e.message().toStdString();
    }
}

TEST(ProfileFileHostileInput, BinaryFileReadsDefaultsAndAWriteKeepsEveryByte)
{
    TempProgramDir dir;
    // Random bytes without line ends, then CRLF in a few places; the last line has no line end.
    QByteArray bytes;
    // A fixed seed makes the generator produce the same 4096 bytes on every run.
    quint32 state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        const char c = char(state >> 24);
        // CR and LF become NUL, so the only line ends are the CRLFs inserted after bytes 999, 1999
        // and 2999, which leaves the tail after byte 2999 as a last line with no line end.
        bytes += (c == '\r' || c == '\n') ? '\0' : c;
        if (i % 1000 == 999)
            bytes += "\r\n";
    }
    dir.write("t.ini", bytes);

    ProfileFile file(dir.path("t.ini"));
    EXPECT_EQ(file.loadProblem(), ProfileFile::LoadProblem::None);
    EXPECT_FALSE(file.hasSection("Current"));
    EXPECT_EQ(file.readString("Current", "Port", "COM2"), "COM2");

    ProfileFile::write(dir.path("t.ini"), "Current", "Port", "COM1");
    // The write ends that last line with CRLF, then adds the new section, keeping every earlier
    // byte unchanged.
    EXPECT_EQ(dir.read("t.ini"), bytes + "\r\n[Current]\r\nPort=COM1\r\n");
    EXPECT_EQ(ProfileFile::read(dir.path("t.ini"), "Current", "Port", "COM2"), "COM1");
}

TEST(ProfileFileHostileInput, TruncatedFileReadsEveryCompleteLine)
{
    const QByteArray whole("; state\r\n[Current]\r\nPrinter Type=VT-4 Desktop\r\nPort=COM1\r\n[Ports]\r\n"
                           "Enumerated=1\r\nPort1=COM1\r\n");
    struct Entry {
        const char *section, *key, *value;
    };
    const Entry entries[] = {{"Current", "Printer Type", "VT-4 Desktop"},
                             {"Current", "Port", "COM1"},
                             {"Ports", "Enumerated", "1"},
                             {"Ports", "Port1", "COM1"}};
    TempProgramDir dir;
    // Reads every prefix of the file, from empty to whole.
    for (qsizetype size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        const QByteArray cut = whole.left(size);
        dir.write("t.ini", cut);
        const ProfileFile file(dir.path("t.ini"));
        for (const Entry &e : entries) {
            const QByteArray line = QByteArray(e.key) + '=' + e.value + "\r\n";
            const qsizetype lineAt = whole.indexOf(line);
            // A line cut inside its value reads what is there; that case is left out.
            if (lineAt + line.size() <= size) {
                EXPECT_EQ(file.readString(e.section, e.key, "<d>"), e.value);
            } else if (lineAt + qsizetype(std::strlen(e.key)) + 1 > size) {
                EXPECT_EQ(file.readString(e.section, e.key, "<d>"), "<d>");
            }
        }
    }
}

struct DamagedWrite {
    const char *name;
    const char *before;
    const char *after; // once "Current"/"Port" is written as "COM3"
};

// A cut value is replaced without adding a line end, and the \n style of the file is kept. "[Curr"
// is not section Current, so a new header is added, while "[Current" without its bracket still
// opens Current and takes the key.
const DamagedWrite kDamagedWrites[] = {
    {"file cut inside a value", "[Current]\nPort=CO", "[Current]\nPort=COM3"},
    {"file cut inside a header", "[Ports]\nPort1=COM1\n[Curr",
     "[Ports]\nPort1=COM1\n[Curr\n[Current]\nPort=COM3\n"},
    {"header without closing bracket", "[Current\nX=1\n", "[Current\nX=1\nPort=COM3\n"},
    {"file cut after a key's equals sign", "[Current]\nPort=", "[Current]\nPort=COM3"},
};

TEST(ProfileFileHostileInput, WritesIntoDamagedFilesChangeOnlyTheirKey)
{
    TempProgramDir dir;
    for (const DamagedWrite &c : kDamagedWrites) {
        SCOPED_TRACE(c.name);
        dir.write("t.ini", c.before);
        ProfileFile::write(dir.path("t.ini"), "Current", "Port", "COM3");
        EXPECT_EQ(dir.read("t.ini"), QByteArray(c.after));
    }
}

TEST(ProfileFileHostileInput, FileOverTheLimitIsNeitherReadNorWritten)
{
    TempProgramDir dir;
    QByteArray big("[Current]\nPort=COM1\n");
    // Filler sections push the file past 5 MiB, which is over the limit.
    while (big.size() < 5 * 1024 * 1024)
        big += "[Filler]\nKey=value value value\n";
    dir.write("t.ini", big);
    const QString path = dir.path("t.ini");

    ProfileFile file(path);
    EXPECT_TRUE(file.existed());
    EXPECT_EQ(file.loadProblem(), ProfileFile::LoadProblem::TooLarge);
    EXPECT_TRUE(file.loadProblemMessage().contains(path)) << file.loadProblemMessage().toStdString();
    EXPECT_TRUE(file.loadProblemMessage().contains("too large")) << file.loadProblemMessage().toStdString();
    EXPECT_FALSE(file.hasSection("Current"));
    EXPECT_EQ(file.readString("Current", "Port", "COM2"), "COM2");

    // Changes in memory are allowed, but saving them must fail.
    file.writeString("Current", "Port", "COM3");
    try {
        file.save();
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("too large")) << e.message().toStdString();
    }
    expectWriteRefused(path, "too large");
    EXPECT_THROW(ProfileFile::erase(path, "Current"), FileWriteError);
    // Compared with EXPECT_TRUE, so a failure prints no contents where EXPECT_EQ would print both
    // arrays of over 5 MiB.
    EXPECT_TRUE(dir.read("t.ini") == big);
    EXPECT_EQ(entriesOf(dir.dir()), QStringList{"t.ini"});
}

TEST(ProfileFileHostileInput, LimitIsInclusive)
{
    TempProgramDir dir;
    // A file of exactly MaxFileSize bytes loads; one byte more is TooLarge.
    for (const qint64 size : {ProfileFile::MaxFileSize, ProfileFile::MaxFileSize + 1}) {
        SCOPED_TRACE(size);
        QByteArray data("[Current]\nPort=COM1\n;");
        // A comment line of 'x' pads the file to the exact size: the header text, size minus its
        // length minus one, then a closing newline.
        data += QByteArray(size - data.size() - 1, 'x') + '\n';
        ASSERT_EQ(data.size(), size);
        dir.write("t.ini", data);
        const ProfileFile file(dir.path("t.ini"));
        const bool within = size <= ProfileFile::MaxFileSize;
        EXPECT_EQ(file.loadProblem(),
                  within ? ProfileFile::LoadProblem::None : ProfileFile::LoadProblem::TooLarge);
        EXPECT_EQ(file.readString("Current", "Port", "COM2"), within ? "COM1" : "COM2");
    }
}

TEST(ProfileFileHostileInput, FolderWhereTheFileShouldBe)
{
    TempProgramDir dir;
    // A folder with content stands at the profile's path.
    ASSERT_TRUE(QDir(dir.dir()).mkpath("t.ini/inside"));
    const QString path = dir.path("t.ini");

    const ProfileFile file(path);
    // A folder does not count as an existing profile.
    EXPECT_FALSE(file.existed());
    EXPECT_EQ(file.loadProblem(), ProfileFile::LoadProblem::NotAFile);
    EXPECT_TRUE(file.loadProblemMessage().contains(path)) << file.loadProblemMessage().toStdString();
    EXPECT_EQ(file.readString("Current", "Port", "COM2"), "COM2");

    expectWriteRefused(path, "folder");
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The folder and its content are left as they were.
    EXPECT_EQ(entriesOf(path), QStringList{"inside"});
    EXPECT_EQ(entriesOf(dir.dir()), QStringList{"t.ini"});
}

TEST(ProfileFileHostileInput, PipeWhereTheFileShouldBeIsNotWaitedFor)
{
    TempProgramDir dir;
    const QString path = dir.path("t.ini");
    // A FIFO at the profile's path, which a plain open for reading would block on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);

    // Opening a pipe for reading waits for a writer, which would hang the program.
    const ProfileFile file(path);
    EXPECT_EQ(file.loadProblem(), ProfileFile::LoadProblem::NotAFile);
    EXPECT_EQ(file.readString("Current", "Port", "COM2"), "COM2");

    expectWriteRefused(path, "not a regular file");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    // lstat shows the path is still a FIFO, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
