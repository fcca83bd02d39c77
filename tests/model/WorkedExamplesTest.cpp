// The settings and their command strings without any window: a settings file and a printer type's
// profile give the controls' values, and the builders make the strings from them, as a command line
// does. The program links only the floors below the windows and runs on a QCoreApplication.

#include "CaseName.h"
#include "LocaleGuard.h"
#include "TempProgramDir.h"
#include "WorkedExampleStrings.h"
#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "rules/SettingsValues.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

const QByteArray &kFirstMain = examples::FirstMain;
const QByteArray &kSecondMain = examples::SecondMain;
const QByteArray &kGeneral = examples::General;
const QByteArray &kHead = examples::Head;

// The second example's settings, as a settings file written by the program holds them.
const char kSecondSettings[] = "[Beta]\nBaud=19200\nParity=Even\nData bits=7\nStop bits=2\n"
                               "Ribbon low=30\nRibbon out=20.1875\nRewind high=150.125\nRewind full=160\n"
                               "Measure at every error=0\nDont realign=1\nUse dip switch=0\nGap sensor=1\n"
                               "Align leading edge=1\nHeat Setting=120\nPrint Speed=100\nThermal Transfer=0\n"
                               "Label mode=1\nLabel Present sensor=0\nLPS threshold=50\nCutter Fitted=0\n"
                               "[Current]\nPrinter Type=Beta\n";

class WorkedExamples : public ::testing::TestWithParam<bool> {
protected:
    LocaleGuard guard{GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint()};
    TempProgramDir dir;

    ControlValues values(const char *settings, const char *profile, const char *printerType)
    {
        dir.write("settings.CFG", settings);
        dir.write("type.VLT", profile);
        return rules::settingsValues(ProfileFile(dir.path("settings.CFG")), QString::fromLatin1(printerType),
                                     ProfileFile(dir.path("type.VLT")));
    }
};

TEST_P(WorkedExamples, ReadDefaultsGiveTheFirstMainStringTheGeneralStringAndTheHeadString)
{
    const ControlValues read = values("", "[Printer]\nName=Alpha\n", "Alpha");
    EXPECT_EQ(mainString(read), kFirstMain);
    EXPECT_EQ(mainString(read).size(), 80);
    EXPECT_EQ(advancedString(read), kGeneral);
    EXPECT_EQ(advancedString(read).size(), 96);
    EXPECT_EQ(printHeadString(read, ProfileFile(dir.path("type.VLT"))), kHead);
    EXPECT_TRUE(userBaudIsDefault(read));
}

TEST_P(WorkedExamples, ASettingsFileAndAProfileWithSoftDipGiveTheSecondMainString)
{
    const ControlValues read =
        values(kSecondSettings, "[Printer]\nName=Beta\n[DISPLAY]\ncbxSoftDIP=1\n", "Beta");
    EXPECT_EQ(mainString(read), kSecondMain);
    EXPECT_FALSE(userBaudIsDefault(read));
}

INSTANTIATE_TEST_SUITE_P(Locales, WorkedExamples, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

// What the profile decides beside the settings section: the enabled states the builders read, the
// highest speed and the heads.
struct ProfileCase {
    const char *name;
    const char *profile;
    const char *settings;
    const char *item; // expected in the string
    bool headString = false;
};

const ProfileCase kProfiles[] = {
    {"soft DIP switches with every option ticked", "[DISPLAY]\ncbxSoftDIP=1\n", "", "\x1B#158D"},
    {"a cutter the type rules off", "[DISPLAY]\ncbxCutterFitted=0\n", "", "\x1B#4D"},
    {"a ribbon size the type rules off", "[DISPLAY]\nedtRibbonMax=0\n", "", "\x1B#0I"},
    {"a rewind size the type rules off", "[DISPLAY]\nedtRewindMax=0\n", "", "\x1B#0E"},
    {"no rewinder fitted", "", "[Alpha]\nInternal rewinder fitted=0\n", "\x1B#0E"},
    {"the type's highest speed", "[Alpha]\nMax Speed=152\n", "", "\x1B#30v"},
    {"a small highest speed", "[Alpha]\nMax Speed=4\n", "", "\x1B#0v"},
    {"the stored head among the type's heads",
     "[NUMBER]\nHEAD=3\n[HEAD NAME]\nHead1=A\nHead2=B\nHead3=B\n[HEAD WIDTH]\nHead3=0640\n[HEAD "
     "TYPE]\nHead3=4\n",
     "[Alpha]\nPrint head type=B\nResistance=812.5\n", "%%XCCS00\x1B#640W\x1B#4h\x1B#812r\x1B#w", true},
    {"a stored head the type lacks selects its first", "[NUMBER]\nHEAD=2\n[HEAD WIDTH]\nHead1=576\n",
     "[Alpha]\nPrint head type=Gone\n", "\x1B#576W\x1B#1h", true},
    {"a type without heads", "[NUMBER]\nHEAD=0\n[HEAD WIDTH]\nHead0=400\n", "", "\x1B#400W", true},
};

class ProfileDecides : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileDecides, WhatTheBuildersReadBesideTheSection)
{
    const ProfileCase &c = GetParam();
    TempProgramDir dir;
    dir.write("settings.CFG", c.settings);
    dir.write("type.VLT", QByteArray("[Printer]\nName=Alpha\n") + c.profile);
    const ProfileFile profile(dir.path("type.VLT"));
    const ControlValues read = rules::settingsValues(ProfileFile(dir.path("settings.CFG")), "Alpha", profile);
    const QByteArray built =
        c.headString ? printHeadString(read, profile) : mainString(read) + advancedString(read);
    EXPECT_TRUE(built.contains(c.item)) << built.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileDecides, ::testing::ValuesIn(kProfiles), ByCaseName());

// A section read as the windows read it: the last selected radio button of a group wins, a list
// value no entry has selects the first entry, and a word where a flag belongs gives the default.
TEST(SettingsValues, ReadAsTheWindowsRead)
{
    TempProgramDir dir;
    dir.write("settings.CFG", "[Alpha]\nMeasure at every error=1\nMeasure at power on=1\nUse dip switch=0\n"
                              "Baud=300\nParity=Odd\nCutter Fitted=yes\nPort=LPT1\n");
    const ControlValues read = rules::settingsValues(ProfileFile(dir.path("settings.CFG")), "Alpha",
                                                     ProfileFile(dir.path("none.VLT")));
    EXPECT_EQ(read.selectedCode(RadioGroup::LabelMeasurement), 41);
    EXPECT_EQ(read.selectedCode(RadioGroup::LabelSensor), std::nullopt);
    EXPECT_EQ(read.text(Setting::Baud), "1200");
    EXPECT_EQ(read.index(Setting::Baud), 0);
    EXPECT_EQ(read.index(Setting::Parity), 1);
    EXPECT_TRUE(read.checked(Setting::CutterFitted));
    EXPECT_EQ(read.text(Setting::Port), "LPT1");
    EXPECT_FALSE(read.enabled(Setting::SoftDip));
    EXPECT_TRUE(read.enabled(Setting::CutterFitted));
    EXPECT_EQ(read.text(Setting::MaxSpeed), "150");
}

} // namespace
