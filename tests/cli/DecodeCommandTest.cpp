// veltool decode: bytes read back through the command line, as a listing, as JSON and as a
// settings file that builds the same bytes again; bad bytes named with their offsets.

#include "CaseName.h"
#include "InsideRun.h"
#include "ShippedData.h"
#include "TempProgramDir.h"
#include "rules/PrintHeads.h"
#include "storage/ProfileFile.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// The type most cases decode as. Naming it keeps the assumed-type note out of standard error.
const char kDesktop[] = "Veltrane VT-4 Desktop";

// Fixture: a program folder with the shipped data copied in, so type names resolve.
class DecodeCommand : public ::testing::Test {
protected:
    DecodeCommand() { copyShippedData(dir.dir()); }

    // Writes the bytes to input.PRN and decodes that file in the test's process. Each call
    // overwrites input.PRN, so a later call in the same test sees only its own bytes.
    VeltoolRun decodeBytes(const QByteArray &bytes, QStringList more = {}) const
    {
        dir.write("input.PRN", bytes);
        return runInside(dir.dir(), QStringList{"decode", "input.PRN"} + more);
    }

    TempProgramDir dir;
};

// ---------------------------------------------------------------------------------------------
// Each kind of bad bytes: named with its offset, exit status 2, and the items around it still read

struct BadCase {
    const char *name;
    QByteArray bad; // put between a whole item and the rest of a main string, at offset 12
    const char *kind;
    // Expected offset of the reported problem. It is 12 in each case, since the 8-byte header and
    // the 4-byte first item fill bytes 0 to 11.
    int offset;
    bool endsString = true; // whether the rest of the string follows
};

// Each case's name feeds ByCaseName for the instance's name. In the "cut off" case, bad is empty
// and endsString false, so the input ends right after the first item.
const BadCase kBad[] = {
    {"an unknown code", "\x1B#5Q", "unknown-code", 12},
    {"a malformed escape", "\x1BZ1", "malformed-escape", 12},
    {"a sequence cut off", "", "cut-off", 12, false},
    {"a digit that is not ASCII",
     "\x1B#\xD9\xA3"
     "B",
     "non-ascii-digit", 12},
    {"an overlong number", "\x1B#99999999999999999999B", "overlong", 12},
    {"NUL bytes", QByteArray(3, '\0'), "nul-byte", 12},
};

// Same folder setup as DecodeCommand, with one instance per BadCase.
class DecodeBadBytes : public DecodeCommand, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DecodeBadBytes, NamesTheKindAndOffsetKeepsWhatWasReadAndEndsWithStatusTwo)
{
    const BadCase &c = GetParam();
    // Layout: header at bytes 0 to 7, the first item at 8 to 11, the bad bytes from 12, then two
    // more items when endsString is set.
    QByteArray bytes = QByteArray("%%XCCS00\x1B#8B") + c.bad;
    if (c.endsString)
        bytes += "\x1B#2C\x1B#w";

    const VeltoolRun json = decodeBytes(bytes, {"--json", "--type", kDesktop});
    EXPECT_EQ(json.status, 2) << json.errText().toStdString();
    QStringList problems;
    QString letters;
    // Problems and items are gathered across all JSON objects, so the check does not depend on
    // which object holds them.
    for (const QJsonObject &object : jsonObjects(json.out)) {
        for (const QJsonValue &problem : object["problems"].toArray())
            problems
                << QStringLiteral("%1@%2").arg(problem["kind"].toString()).arg(problem["offset"].toInt());
        for (const QJsonValue &item : object["items"].toArray())
            letters += item["letter"].toString();
    }
    // Exactly one problem is reported, so the items after the bad bytes are not reported as bad
    // too.
    EXPECT_EQ(problems, QStringList(QStringLiteral("%1@%2").arg(c.kind).arg(c.offset)));
    // "B" comes before the fault, and "C" and "w" when the rest follows, which shows that decoding
    // goes on past the fault.
    EXPECT_EQ(letters, c.endsString ? "BCw" : "B");

    // The listing says the same in words, beside the baud rate still read.
    const VeltoolRun text = decodeBytes(bytes, {"--type", kDesktop});
    EXPECT_EQ(text.status, 2);
    // The listing writes the kind with spaces for dashes: "cut-off" becomes "cut off".
    EXPECT_TRUE(text.outText().contains(
        QStringLiteral("problem: offset %1: %2").arg(c.offset).arg(QString(c.kind).replace('-', ' '))))
        << text.outText().toStdString();
    EXPECT_TRUE(text.outText().contains("Baud = 9600")) << text.outText().toStdString();
    // The listing goes to standard output; the failure note goes to standard error.
    EXPECT_TRUE(text.errText().contains("could not be read")) << text.errText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecodeBadBytes, ::testing::ValuesIn(kBad), ByCaseName());

// ---------------------------------------------------------------------------------------------
// The type the bytes are read as

TEST_F(DecodeCommand, SaysWhichTypeItAssumedWhenNoneIsNamed)
{
    // A header and two items, 15 bytes, decoded with no type named.
    const QByteArray bytes("%%XCCS00\x1B#8B\x1B#w");
    VeltoolRun run = decodeBytes(bytes);
    EXPECT_EQ(run.status, 0);
    // With no --type and no state file, the first type listed is assumed, and standard error says
    // so.
    EXPECT_TRUE(run.errText().contains("\"Veltrane VT-2 Compact\", the first type listed"))
        << run.errText().toStdString();

    // Once the state file names a type in use, that type is assumed instead. The JSON summary
    // gives both the type and the reason it was chosen.
    dir.write("VLTCurr.ini", QByteArray("[Current]\nPrinter Type=") + kDesktop + "\n");
    run = decodeBytes(bytes, {"--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errText().contains(QStringLiteral("\"%1\", the type in use").arg(kDesktop)))
        << run.errText().toStdString();
    const QJsonObject summary = jsonSummary(run.out);
    EXPECT_EQ(summary["type"].toString(), kDesktop);
    EXPECT_EQ(summary["typeAssumed"].toString(), "the type in use");
    EXPECT_EQ(summary["problems"].toInt(), 0);

    // Naming the type leaves standard error empty.
    run = decodeBytes(bytes, {"--type", kDesktop});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errText(), QString());

    run = decodeBytes(bytes, {"--type", "Nonesuch"});
    // An unknown type is a usage error, status 1. Bytes that cannot be read give status 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errText().contains("unknown printer type \"Nonesuch\"")) << run.errText().toStdString();
}

// ---------------------------------------------------------------------------------------------
// What the listing shows of each code

TEST_F(DecodeCommand, ShowsEachCodeAsItsSettingWithUnitsRangesAndOffsets)
{
    // Offsets follow from byte lengths. The header is 8 bytes, then items of 4, 6, 6 and 3 bytes
    // start at 8, 12, 18 and 24. The main string is therefore 27 bytes, and the 4-byte restart
    // sequence starts at 27.
    const VeltoolRun run =
        decodeBytes("%%XCCS00\x1B#8B\x1B#244J\x1B#127s\x1B#w\x1B#!!", {"--type", kDesktop});
    ASSERT_EQ(run.status, 0) << run.errText().toStdString();
    const QString expected = "main string at 0, 27 bytes\n"
                             "       8  <ESC>#8B  Baud = 9600 bit/s\n"
                             "      12  <ESC>#244J  Ribbon low = 30.5 mm (from 30.4375 to 30.5625 mm)\n"
                             "      18  <ESC>#127s  LPS threshold = 50%\n"
                             "      24  <ESC>#w\n"
                             "restart at 27, 4 bytes\n"
                             "      27  <ESC>#!!\n";
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(run.outText().toStdString(), expected.toStdString());
}

TEST_F(DecodeCommand, ReadsStandardInputAndRefusesWhatItCannotRead)
{
    // "-" as the input makes decode read the bytes passed as run's third argument through standard
    // input.
    const Veltool veltool(dir.dir(), false);
    const VeltoolRun piped =
        veltool.run({"decode", "-", "--type", kDesktop, "--json"}, {}, QByteArray("%%XCCS00\x1B#8B\x1B#w"));
    ASSERT_EQ(piped.status, 0) << piped.errText().toStdString();
    const QList<QJsonObject> objects = jsonObjects(piped.out);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects[0]["sequence"].toString(), "main-string");
    // 15 is the piped input's length: an 8-byte header plus items of 4 and 3 bytes.
    EXPECT_EQ(jsonSummary(piped.out)["bytes"].toInt(), 15);

    // A missing input file is status 2, the same status as bytes that cannot be read.
    const VeltoolRun missing = runInside(dir.dir(), {"decode", "absent.PRN"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.errText().contains("cannot read absent.PRN")) << missing.errText().toStdString();

    // x.PRN does not exist, which would give status 2. Status 1 shows that these option mixes are
    // refused before any file is read: --as-settings with --json, and --output without
    // --as-settings.
    const VeltoolRun mixed = runInside(dir.dir(), {"decode", "x.PRN", "--as-settings", "--json"});
    EXPECT_EQ(mixed.status, 1);
    const VeltoolRun stray = runInside(dir.dir(), {"decode", "x.PRN", "--output", "y.CFG"});
    EXPECT_EQ(stray.status, 1);
}

// ---------------------------------------------------------------------------------------------
// As a settings file

TEST_F(DecodeCommand, WritesNoSettingsFileForBytesThatSetNothing)
{
    // The bytes hold only a restart sequence, which sets no setting. The result is status 2, and
    // out.CFG is not created.
    const VeltoolRun run =
        decodeBytes("\x1B#!!", {"--type", kDesktop, "--as-settings", "--output", "out.CFG"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.errText().contains("set no settings")) << run.errText().toStdString();
    EXPECT_FALSE(dir.exists("out.CFG"));
}

// Every shipped type, its own settings with its last head: the bytes preview gives, read back as
// a settings file, build the same bytes again through the real command line, and the file names
// that head.
TEST(DecodeRoundTrip, PreviewDecodeAsSettingsPreviewGivesTheSameBytesForEveryShippedType)
{
    // One folder for the whole loop; sent.PRN and back.CFG are overwritten for each type.
    TempProgramDir dir;
    const Veltool veltool(dir.dir());
    for (const QString &path : shippedProfiles()) {
        const ProfileFile profile(path);
        const QString type = profile.readString("Printer", "Name", QString());
        SCOPED_TRACE(type.toStdString());
        const QStringList heads = rules::readHeadList(profile);
        ASSERT_FALSE(heads.isEmpty());
        // The number of heads is the 1-based number of the last head: a type with two heads gives
        // "--head 2".
        const QString head = QString::number(heads.size());

        // Joins the raw output of three previews: main with restart, advanced with restart, and
        // the head. The same three jobs are built from the type's defaults and from back.CFG.
        const auto previews = [&](const QStringList &source) {
            QByteArray bytes;
            for (const QStringList &job :
                 {QStringList{"--main", "--restart"}, QStringList{"--advanced", "--restart"},
                  QStringList{"--head", head}}) {
                const VeltoolRun run = veltool.run(QStringList{"preview", "--raw"} + source + job);
                EXPECT_EQ(run.status, 0) << run.errText().toStdString();
                bytes += run.out;
            }
            return bytes;
        };
        const QByteArray before = previews({"--type", type});
        ASSERT_FALSE(before.isEmpty());
        dir.write("sent.PRN", before);

        const VeltoolRun decoded =
            veltool.run({"decode", "sent.PRN", "--type", type, "--as-settings", "--output", "back.CFG"});
        ASSERT_EQ(decoded.status, 0) << decoded.errText().toStdString();
        // Round trip: the settings file read back from the bytes builds those bytes again.
        EXPECT_EQ(previews({"--settings", "back.CFG"}), before);
        // The head is stored under the type's section by its name from the head list, not by its
        // number.
        EXPECT_EQ(ProfileFile(dir.path("back.CFG")).readString(type, "Print head type", QString()),
                  heads.last());

        // To standard output, the same file.
        const VeltoolRun printed = veltool.run({"decode", "sent.PRN", "--type", type, "--as-settings"});
        EXPECT_EQ(printed.status, 0);
        // Without --output, standard output carries the same content as back.CFG.
        EXPECT_EQ(printed.out, dir.read("back.CFG"));
    }
}

} // namespace
