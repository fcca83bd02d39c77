/*
 * Tests reading a printer type's heads from its profile. readHeadList takes a count from
 * NUMBER/HEAD and reads Head1 to HeadN from HEAD NAME. headResistanceText and
 * HeadNominalResistance read a head's HEAD RESISTANCE value, the first as normalised text and the
 * second as a whole number that throws ConversionError otherwise. Each test writes its profile
 * into a temporary directory and loads it through ProfileFile.
 */
#include "rules/PrintHeads.h"
#include "CaseName.h"
#include "LocaleGuard.h"
#include "QStringPrinter.h"
#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// Keeps the entries in their given order, since the head list's order is what is being tested.
QStringList list(std::initializer_list<const char *> entries)
{
    QStringList out;
    for (const char *e : entries)
        out << QString::fromLatin1(e);
    return out;
}

struct HeadListCase {
    const char *name;
    const char *profile;
    std::initializer_list<const char *> heads;
};

// A missing count or a word counts as one head, and zero or below gives none. Blanks around the
// count are ignored. Name keys match in any letter case, but Head01 is not Head1. A head with no
// name key gives " ", while a present empty name stays "".
const HeadListCase kHeadLists[] = {
    {"names for the first and third of three",
     "[NUMBER]\nHEAD=3\n[HEAD NAME]\nHead1=104mm, 8 dots/mm\nHead3=112 mm, Near edge\n",
     {"104mm, 8 dots/mm", " ", "112 mm, Near edge"}},
    {"one head without a count", "[HEAD NAME]\nHead1=A\nHead2=B\n", {"A"}},
    {"a count that is a word counts as one", "[NUMBER]\nHEAD=two\n[HEAD NAME]\nHead1=A\nHead2=B\n", {"A"}},
    {"count zero", "[NUMBER]\nHEAD=0\n[HEAD NAME]\nHead1=A\n", {}},
    {"count below zero", "[NUMBER]\nHEAD=-2\n[HEAD NAME]\nHead1=A\n", {}},
    {"present but empty name", "[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead1=\nHead2=B\n", {"", "B"}},
    {"names in any letter case", "[number]\nhead=2\n[head name]\nHEAD1=a\nhEaD2=b\n", {"a", "b"}},
    {"a leading zero names another key", "[NUMBER]\nHEAD=1\n[HEAD NAME]\nHead01=X\n", {" "}},
    {"blanks around the count", "[NUMBER]\nHEAD= 2 \n[HEAD NAME]\nHead2=B\n", {" ", "B"}},
};

class HeadLists : public ::testing::TestWithParam<HeadListCase> {};

TEST_P(HeadLists, ListTheProfilesHeads)
{
    TempProgramDir dir;
    const HeadListCase &c = GetParam();
    dir.write("Type.VLT", c.profile);
    EXPECT_EQ(rules::readHeadList(ProfileFile(dir.path("Type.VLT"))), list(c.heads));
}

INSTANTIATE_TEST_SUITE_P(Rules, HeadLists, ::testing::ValuesIn(kHeadLists), ByCaseName());

// With no profile the count defaults to one, and that head has no name, so the list is a single
// blank.
TEST(PrintHeads, MissingProfileGivesOneBlankHead)
{
    TempProgramDir dir;
    EXPECT_EQ(rules::readHeadList(ProfileFile(dir.path("None"))), list({" "}));
}

// The count stops at 1000. Head1000 is the last name read and Head1001 is ignored. Index 499,
// which is Head500, has no key and gives a blank. A count of 2147483647 is cut to 1000 the same
// way.
TEST(PrintHeads, HugeCountStopsAtTheBound)
{
    TempProgramDir dir;
    dir.write("Type.VLT", "[NUMBER]\nHEAD=100000\n[HEAD NAME]\nHead1=first\nHead1000=last listed\n"
                          "Head1001=left out\n");
    const QStringList heads = rules::readHeadList(ProfileFile(dir.path("Type.VLT")));
    ASSERT_EQ(heads.size(), 1000);
    EXPECT_EQ(heads.front(), "first");
    EXPECT_EQ(heads.at(499), " ");
    EXPECT_EQ(heads.back(), "last listed");
    EXPECT_FALSE(heads.contains(QStringLiteral("left out")));

    dir.write("Type.VLT", "[NUMBER]\nHEAD=2147483647\n");
    EXPECT_EQ(rules::readHeadList(ProfileFile(dir.path("Type.VLT"))).size(), 1000);
}

// Both readers use the contents loaded before the file was removed.
TEST(PrintHeads, ListReadsTheProfileAlreadyLoaded)
{
    TempProgramDir dir;
    dir.write("Type.VLT", "[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead2=B\n[HEAD RESISTANCE]\nHead2=1200\n");
    const ProfileFile profile(dir.path("Type.VLT"));
    ASSERT_TRUE(QFile::remove(dir.path("Type.VLT")));
    EXPECT_EQ(rules::readHeadList(profile), list({" ", "B"}));
    EXPECT_EQ(rules::HeadNominalResistance(profile, 2), 1200);
}

struct ResistanceCase {
    const char *name;
    // The name and its pointer here are unchanged. whole says whether HeadNominalResistance is
    // expected to return ohms or to throw.
    const char *value; // the "HEAD RESISTANCE" line's value; nullptr: no such key
    int headNumber;
    const char *text; // what a pick puts into the field, "." standing for the locale's separator
    bool whole;
    int ohms;
};

// A missing key, or head number 0 reading an absent Head0, gives "800". The text keeps a leading
// zero ("0900") and rewrites a point or comma with the locale's separator. Any fraction, even
// ".0", an empty value and a word make HeadNominalResistance throw.
const ResistanceCase kResistances[] = {
    {"third head", "1200", 3, "1200", true, 1200},
    {"missing key", nullptr, 3, "800", true, 800},
    {"no head selected reads Head0", nullptr, 0, "800", true, 800},
    {"leading zero", "0900", 3, "0900", true, 900},
    {"fraction with a point", "800.5", 3, "800.5", false, 0},
    {"fraction with a comma", "800,5", 3, "800.5", false, 0},
    {"whole value written with a fraction", "800.0", 3, "800.0", false, 0},
    {"present but empty", "", 3, "", false, 0},
    {"a word", "high", 3, "high", false, 0},
};

class HeadResistances : public ::testing::TestWithParam<bool> {};

TEST_P(HeadResistances, ReadNormalisedAndAsAWholeNumber)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    TempProgramDir dir;
    for (const ResistanceCase &c : kResistances) {
        SCOPED_TRACE(c.name);
        // Head1=500 is in every profile, so a case for another head shows that there is no
        // fallback to Head1.
        QByteArray profile = "[HEAD RESISTANCE]\nHead1=500\n";
        if (c.value)
            profile += QByteArray("Head") + QByteArray::number(c.headNumber) + "=" + c.value + "\n";
        dir.write("Type.VLT", profile);
        const ProfileFile file(dir.path("Type.VLT"));
        EXPECT_EQ(rules::headResistanceText(file, c.headNumber), localDecimal(c.text));
        if (c.whole)
            EXPECT_EQ(rules::HeadNominalResistance(file, c.headNumber), c.ohms);
        else
            EXPECT_THROW(rules::HeadNominalResistance(file, c.headNumber), ConversionError);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, HeadResistances, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

} // namespace
