/*
 * Tests HelpFile::load, which turns a text help file into topics. Each topic has context numbers
 * and names as keys, a title, and blocks of spans whose link targets are topic indexes. The tests
 * cover paragraphs, list items, comments and links, lookup by number or by name in any case, and
 * the HelpFileError thrown for each kind of malformed or unreadable file. They also cover decoding
 * from UTF-8 and Windows-1252, and check that the shipped help file covers every window context
 * and reaches all topics from its contents.
 */
#include "storage/HelpFile.h"
#include "CaseName.h"
#include "TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using testcases::PrintTo;

// A topic as plain data: its keys, title and blocks, links written "[text->target title]".
std::string describe(const HelpFile &file, int index)
{
    // Numbers come before names whatever their order in the @topic line, so "500 IDH_Ports 501" is
    // shown as "500 501 IDH_Ports".
    const HelpTopic &topic = file.topics().at(index);
    QStringList keys;
    for (int n : topic.numbers)
        keys << QString::number(n);
    keys += topic.names;
    QString out = keys.join(QLatin1Char(' ')) + QStringLiteral(" | ") + topic.title;
    for (const HelpBlock &block : topic.blocks) {
        // A list item starts its line with "* " and any other block with a bare new line, so a
        // topic without blocks ends right after its title.
        out += block.kind == HelpBlock::Kind::ListItem ? QStringLiteral("\n* ") : QStringLiteral("\n");
        // A negative target marks plain text. Any other target indexes topics() and is shown with
        // that topic's title.
        for (const HelpSpan &span : block.spans)
            out += span.target < 0
                       ? span.text
                       : QStringLiteral("[%1->%2]").arg(span.text, file.topics().at(span.target).title);
    }
    return out.toStdString();
}

// Writes the bytes as Veltool.hlp in the temporary folder and loads it. The HelpFileError that
// load throws on bad input is left to fail the calling test.
HelpFile loadText(TempProgramDir &dir, const QByteArray &text)
{
    dir.write("Veltool.hlp", text);
    return HelpFile::load(dir.path("Veltool.hlp"));
}

// Uses CRLF endings, a leading ';' comment, a link by number, a link by name with its own text,
// and a list item continued on an indented line. It also has a comment inside a topic, a topic
// with no body and a title padded with spaces.
const QByteArray kSmall = "; Help of a test program.\r\n"
                          "\r\n"
                          "@topic IDH_CONTENTS\r\n"
                          "@title Contents\r\n"
                          "Start with [[10]] or read\r\n"
                          "about the [[idh_ports|ports]].\r\n"
                          "\r\n"
                          "- first [[500]]\r\n"
                          "  continued\r\n"
                          "- second\r\n"
                          "; a comment inside a topic\r\n"
                          "\r\n"
                          "After the list.\r\n"
                          "@topic 10\r\n"
                          "@title The main window\r\n"
                          "@topic 500 IDH_Ports 501\r\n"
                          "@title  Ports and the advanced window \r\n"
                          "Back to [[IDH_CONTENTS|the contents]].";

TEST(HelpFile, ReadsTopicsBlocksAndLinks)
{
    TempProgramDir dir;
    // A UTF-8 byte order mark ahead of the first line must not count as text before the first
    // topic.
    const HelpFile file = loadText(dir, "\xEF\xBB\xBF" + kSmall);

    ASSERT_EQ(file.topics().size(), 3);
    EXPECT_EQ(file.path(), dir.path("Veltool.hlp"));
    // Lines of one paragraph are joined by single spaces and a blank line ends it. The "- " line
    // and its indented continuation make one list item, and the ';' line inside the topic is
    // dropped. The lower-case [[idh_ports|ports]] still finds IDH_Ports, and [[10]], which has no
    // text of its own, shows its target's title.
    EXPECT_EQ(describe(file, 0), std::string("IDH_CONTENTS | Contents\n"
                                             "Start with [The main window->The main window] or read about "
                                             "the [ports->Ports and the advanced window].\n"
                                             "* first [Ports and the advanced window->Ports and the advanced "
                                             "window] continued\n"
                                             "* second\n"
                                             "After the list."));
    EXPECT_EQ(describe(file, 1), std::string("10 | The main window"));
    // The spaces around this topic's title are trimmed.
    EXPECT_EQ(describe(file, 2), std::string("500 501 IDH_Ports | Ports and the advanced window\n"
                                             "Back to [the contents->Contents]."));
}

TEST(HelpFile, FindsTopicsByNumberAndByNameInAnyCase)
{
    TempProgramDir dir;
    const HelpFile file = loadText(dir, kSmall);

    // contentsTopic is the topic keyed IDH_CONTENTS. Each lookup returns a topic index, or -1 when
    // nothing matches.
    EXPECT_EQ(file.contentsTopic(), 0);
    EXPECT_EQ(file.topicByName(QStringLiteral("idh_contents")), 0);
    EXPECT_EQ(file.topicByNumber(10), 1);
    EXPECT_EQ(file.topicByNumber(500), 2);
    // Both numbers on one @topic line lead to the same topic.
    EXPECT_EQ(file.topicByNumber(501), 2);
    EXPECT_EQ(file.topicByName(QStringLiteral("IDH_PORTS")), 2);
    EXPECT_EQ(file.topicByNumber(20), -1);
    // 0 is never a key; the broken cases below refuse it as out of range.
    EXPECT_EQ(file.topicByNumber(0), -1);
    EXPECT_EQ(file.topicByName(QStringLiteral("10")), -1) << "a number is no context string";
    EXPECT_EQ(file.topicByName(QStringLiteral("IDH_MISSING")), -1);
}

// ---------------------------------------------------------------------------------------------

struct BrokenCase {
    // What is wrong, as a readable name that also names the test instance.
    const char *name;
    const char *text;
    const char *wanted; // part of the message besides the file's path
};

// Each case gives the whole file text and a part of the message that must appear. Where a line
// number is expected it is where the problem was found: the topic's own @topic line for a missing
// title, the repeated @title or key line otherwise.
const BrokenCase kBroken[] = {
    {"empty file", "", "has no contents topic (IDH_CONTENTS)"},
    {"only comments", "; nothing\n\n", "has no contents topic"},
    {"no contents topic", "@topic 10\n@title Main\n", "has no contents topic (IDH_CONTENTS)"},
    {"text before the first topic", "Welcome\n@topic IDH_CONTENTS\n@title C\n", "line 1: text before"},
    {"topic without a key", "@topic IDH_CONTENTS\n@title C\n@topic\n@title X\n", "line 3: a topic needs"},
    {"topic without a title", "@topic IDH_CONTENTS\nBody\n@topic 10\n@title X\n",
     "line 1: the topic has no title"},
    {"last topic without a title", "@topic IDH_CONTENTS\n@title C\n@topic 10\n",
     "line 3: the topic has no title"},
    {"second title", "@topic IDH_CONTENTS\n@title C\n@title D\n", "line 3: a second title"},
    {"empty title", "@topic IDH_CONTENTS\n@title   \n", "line 2: an empty title"},
    {"number named twice", "@topic IDH_CONTENTS 10\n@title C\n@topic 10\n@title X\n",
     "line 3: context number 10 names a second topic"},
    {"string named twice in other case", "@topic IDH_CONTENTS\n@title C\n@topic idh_contents\n@title X\n",
     "line 3: context string idh_contents names a second topic"},
    {"zero context number", "@topic IDH_CONTENTS 0\n@title C\n", "line 1: context number 0 is out of range"},
    {"context number too large", "@topic IDH_CONTENTS 99999999999\n@title C\n", "is out of range"},
    {"bad key", "@topic IDH_CONTENTS main-window\n@title C\n", "\"main-window\" is neither"},
    {"unknown command", "@topic IDH_CONTENTS\n@title C\n@see 10\n",
     "line 3: \"@see\" is not a help file command"},
    {"link to a missing topic", "@topic IDH_CONTENTS\n@title C\nSee [[540]].\n", "line 3: a link to 540"},
    {"link without its end", "@topic IDH_CONTENTS\n@title C\nSee [[10 and more\n", "line 3: a link without"},
    {"link without a topic", "@topic IDH_CONTENTS\n@title C\nSee [[|this]]\n",
     "line 3: a link that names no"},
};

// Runs the test below once for each BrokenCase.
class BrokenHelpFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenHelpFile, IsRefusedWithAMessageNamingTheFile)
{
    const BrokenCase &c = GetParam();
    TempProgramDir dir;
    dir.write("Veltool.hlp", c.text);
    // Loading must throw HelpFileError; a normal return reaches ADD_FAILURE. The error must carry
    // the path both as path() and inside its message.
    try {
        HelpFile::load(dir.path("Veltool.hlp"));
        ADD_FAILURE() << "loaded";
    } catch (const HelpFileError &error) {
        EXPECT_EQ(error.path(), dir.path("Veltool.hlp"));
        EXPECT_TRUE(error.message().contains(dir.path("Veltool.hlp"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.wanted))) << error.message().toStdString();
    }
}

// The fourth argument gives each instance a test name taken from its case.
INSTANTIATE_TEST_SUITE_P(Format, BrokenHelpFile, ::testing::ValuesIn(kBroken), ByCaseName());

// Returns the message of the HelpFileError thrown for path, or "loaded" when nothing is thrown, so
// an unexpected success shows in the comparison.
QString loadError(const QString &path)
{
    try {
        HelpFile::load(path);
    } catch (const HelpFileError &error) {
        EXPECT_EQ(error.path(), path);
        return error.message();
    }
    return QStringLiteral("loaded");
}

TEST(HelpFileErrors, MissingFileIsNamed)
{
    TempProgramDir dir;
    const QString path = dir.path("Veltool.hlp");
    EXPECT_EQ(loadError(path), QStringLiteral("The help file %1 does not exist.").arg(path));
}

TEST(HelpFileErrors, DirectoryIsNoHelpFile)
{
    TempProgramDir dir;
    const QString path = dir.path("Veltool.hlp");
    ASSERT_TRUE(QDir().mkdir(path));
    // A folder under the help file's name gets its own message rather than a read failure.
    EXPECT_EQ(loadError(path), QStringLiteral("The help file %1 is not a file.").arg(path));
}

TEST(HelpFileErrors, UnreadableFileIsNamed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    TempProgramDir dir;
    dir.write("Veltool.hlp", kSmall);
    const QString path = dir.path("Veltool.hlp");
    // Only the owner's write bit is left, so opening for reading fails. The message is checked
    // only up to the parenthesis, because the reason inside it comes from the system.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const QString message = loadError(path);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The help file %1 cannot be read (").arg(path)))
        << message.toStdString();
}

TEST(HelpFileErrors, FileThatFailsWhileReadingIsNamed)
{
    // A regular file that opens but cannot be read from its start: the process's own memory, whose
    // first page is never mapped.
    const QString path = QStringLiteral("/proc/self/mem");
    const QString message = loadError(path);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The help file %1 cannot be read (").arg(path)))
        << message.toStdString();
}

TEST(HelpFileErrors, BinaryHelpFileOfAnotherKindIsRefused)
{
    TempProgramDir dir;
    // The first bytes of the desktop help format, then binary data.
    dir.write("Veltool.hlp", QByteArray("\x3F\x5F\x03\x00\x00\x01\x00\x00\xFF\xFE@topic IDH_CONTENTS\n", 30));
    const QString path = dir.path("Veltool.hlp");
    // Bytes that are not text are refused as a whole, even though a valid @topic line follows
    // them.
    EXPECT_EQ(loadError(path),
              QStringLiteral("The help file %1 is not a help file of this program (it is not text).")
                  .arg(path));
}

// A translator saves the help in the encoding their editor uses, as they do the text file: the file
// reads as UTF-8 when it is valid UTF-8, else as Windows-1252.
TEST(HelpFile, ReadsWindows1252AndUtf8Alike)
{
    const QString title = QStringLiteral("Caf\u00E9 \u20AC \u201CGr\u00F6\u00DF" "e\u201D");
    const QString text = QStringLiteral("@topic IDH_CONTENTS\n@title ") + title +
                         QStringLiteral("\nSee [[10]].\n@topic 10\n@title \u00DC" "ber\n");
    // Each hex escape is split off from the next letter ("\xDF" "e", "\xDC" "ber"), since an
    // escape would otherwise take the following hex-digit letters into itself.
    const QByteArray windows1252 = "@topic IDH_CONTENTS\n@title Caf\xE9 \x80 \x93Gr\xF6\xDF" "e\x94\n"
                                   "See [[10]].\n@topic 10\n@title \xDC" "ber\n";
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"Windows-1252", windows1252},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + text.toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        const HelpFile file = loadText(dir, c.bytes);
        ASSERT_EQ(file.topics().size(), 2);
        EXPECT_EQ(file.topics().at(0).title, title);
        // [[10]] has no text of its own, so it shows the second topic's title, which must decode
        // the same way.
        EXPECT_EQ(describe(file, 0),
                  (QStringLiteral("IDH_CONTENTS | ") + title + QStringLiteral("\nSee [\u00DC" "ber->\u00DC" "ber]."))
                      .toStdString());
    }
}

// ---------------------------------------------------------------------------------------------

// The help file shipped beside the program.
TEST(ShippedHelpFile, HasATopicForEveryContextOfTheWindows)
{
    // VELTRANE_DATA_DIR is joined to the file name at compile time by string-literal
    // concatenation.
    const QString path =
        QStringLiteral(VELTRANE_DATA_DIR "Veltool.hlp");
    const HelpFile file = HelpFile::load(path);
    EXPECT_GE(file.contentsTopic(), 0);
    // Every listed context number needs a topic with at least one block of text.
    for (int context : {10, 30, 40, 50, 60, 70, 80, 90, 100, 500, 510, 520, 530, 540, 550, 560, 570}) {
        const int topic = file.topicByNumber(context);
        ASSERT_GE(topic, 0) << context;
        EXPECT_FALSE(file.topics().at(topic).blocks.isEmpty()) << context << " has no text";
    }
    // Every topic can be reached from the contents, directly or through other topics.
    QList<int> reached{file.contentsTopic()};
    // An index loop rather than a range loop, since the list grows while it is walked. Each topic
    // is added only once, so the walk ends.
    for (qsizetype i = 0; i < reached.size(); ++i)
        for (const HelpBlock &block : file.topics().at(reached.at(i)).blocks)
            for (const HelpSpan &span : block.spans)
                if (span.target >= 0 && !reached.contains(span.target))
                    reached.append(span.target);
    // Because reached never holds a topic twice, an equal count means no topic is left unreached.
    EXPECT_EQ(reached.size(), file.topics().size());
}

} // namespace
