// How the command line meets a user's typing: help that never runs anything, a first word that is
// no command refused (never the windows), --version, and --json for every run, errors included.

#include "CaseName.h"
#include "InsideRun.h"
#include "TempProgramDir.h"
#include "Veltool.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramVersion.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

class Usage : public ::testing::Test {
protected:
    Usage() { copyShippedData(dir.dir()); }
    VeltoolRun run(const QStringList &arguments) const { return runInside(dir.dir(), arguments); }

    TempProgramDir dir;
};

TEST_F(Usage, HelpInAnyFormRunsNothing)
{
    const QStringList asks[] = {{"apply", "--help-all", "--port", "file:out.PRN"},
                                {"apply", "--port", "file:out.PRN", "--help"},
                                {"apply", "-h", "--port", "file:out.PRN"},
                                {"help", "apply", "--port", "file:out.PRN"}};
    for (const QStringList &arguments : asks) {
        const VeltoolRun result = run(arguments);
        EXPECT_FALSE(dir.exists("out.PRN")) << arguments.join(' ').toStdString();
        EXPECT_FALSE(dir.exists("VLTCurr.ini")) << "nothing recorded: " << arguments.join(' ').toStdString();
        if (arguments.contains("--help-all")) {
            EXPECT_EQ(result.status, 1);
            continue;
        }
        EXPECT_EQ(result.status, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.outText().startsWith("Usage: veltool apply ")) << result.outText().toStdString();
        EXPECT_FALSE(result.outText().contains("--help-all"))
            << "Qt's options no command takes are not offered";
        EXPECT_TRUE(result.outText().contains("--port <PORT>"));
    }
}

struct FirstWordCase {
    const char *name;
    QStringList arguments;
    int status;
    const char *says; // on standard error for a usage error, else on standard output
};

const FirstWordCase kFirstWords[] = {
    {"Version", {"--version"}, 0, "veltool 2.20\n"},
    {"CommandInTheWrongCase", {"Preview"}, 1, "there is no command \"Preview\"; did you mean \"preview\"?"},
    {"Mistyped", {"aplly", "--port", "COM1"}, 1, "did you mean \"apply\"?"},
    {"NoCommandAtAll", {"bogus"}, 1, "there is no command \"bogus\"; the commands are types, show"},
    {"OptionsBeforeTheCommand",
     {"--type", "X", "preview"},
     1,
     "the command comes first, then its options: veltool preview --type X"},
    {"UnknownOption",
     {"--verison"},
     1,
     "unknown option \"--verison\" before a command; did you mean \"--version\"?"},
    {"HelpForACommandThatIsNot", {"help", "prnt"}, 1, "did you mean \"print\"?"},
};

class FirstWord : public Usage, public ::testing::WithParamInterface<FirstWordCase> {};

// The real program with no display: a word that opened the windows would end in Qt's abort.
TEST_P(FirstWord, IsACommandOrAUsageErrorNeverTheWindows)
{
    const FirstWordCase &c = GetParam();
    const Veltool veltool(dir.dir(), false);
    const VeltoolRun result = veltool.run(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.errText().toStdString();
    if (c.status == 0) {
        EXPECT_EQ(result.outText(), c.says);
        return;
    }
    EXPECT_TRUE(result.errText().contains(c.says)) << result.errText().toStdString();
    EXPECT_TRUE(result.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstWord, ::testing::ValuesIn(kFirstWords), ByCaseName());

// The number --version prints is the one the About window shows, from the shipped text file and
// from the window's own default.
TEST(Version, IsTheNumberTheAboutWindowShows)
{
    const ProfileFile texts(QDir(shippedDataDir()).filePath("VLTText.ini"));
    const QString about = texts.readString("Labels", "mmoAbout2", QString());
    EXPECT_EQ(about, "Version " + programVersion()) << about.toStdString();
    EXPECT_FALSE(programVersion().isEmpty());
}

struct JsonCase {
    const char *name;
    QStringList arguments;
    int status;
    const char *error; // what "error" says; null when there is none
};

const JsonCase kJsonCases[] = {
    {"UnknownOption", {"preview", "--bogus", "--json"}, 1, "Unknown option 'bogus'."},
    {"MissingValue", {"preview", "--json", "--type"}, 1, "Missing value after '--type'."},
    {"UnknownCommand", {"bogus", "--json"}, 1, "there is no command \"bogus\""},
    {"Refused", {"show", "--settings", "gone.CFG", "--json"}, 2, "the settings file gone.CFG does not exist"},
    {"Done", {"types", "--json"}, 0, nullptr},
    {"Version", {"--version", "--json"}, 0, nullptr},
};

class JsonEverywhere : public Usage, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(JsonEverywhere, EveryLineIsJsonAndTheLastIsTheSummary)
{
    const JsonCase &c = GetParam();
    const VeltoolRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    for (const QByteArray &line : lines) {
        QJsonParseError error{};
        QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    const QJsonObject summary = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_EQ(summary.value("status"), QJsonValue(c.status)) << lines.last().toStdString();
    ASSERT_TRUE(summary.contains("message"));
    if (c.error) {
        EXPECT_TRUE(summary.value("error").toString().startsWith(QLatin1String(c.error)))
            << summary.value("error").toString().toStdString();
        EXPECT_EQ(summary.value("message"), summary.value("error"));
        EXPECT_EQ(lines.size(), 1) << "a usage error or refusal prints its summary alone";
        EXPECT_FALSE(result.err.isEmpty()) << "and tells a person on standard error as well";
    } else {
        EXPECT_EQ(summary.value("message").toString(), "");
        EXPECT_FALSE(summary.contains("error"));
        EXPECT_GT(lines.size(), 1) << "the results come before the summary";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonEverywhere, ::testing::ValuesIn(kJsonCases), ByCaseName());

} // namespace
