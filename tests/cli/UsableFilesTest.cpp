// The current-state file a command depends on, as an ordinary user meets it: one that cannot be
// read is refused by name before anything is built or sent, never taken for a missing one.

#include "CaseName.h"
#include "EnvironmentGuard.h"
#include "InsideRun.h"
#include "OrdinaryUser.h"
#include "TempProgramDir.h"
#include "storage/CurrentState.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testcases::PrintTo;

struct UnusableCase {
    const char *name;
    QStringList arguments;
};

const UnusableCase kCommands[] = {
    {"Types", {"types"}},
    {"Show", {"show"}},
    {"Check", {"check"}},
    {"Preview", {"preview"}},
    {"Apply", {"apply", "--port", "file:out.PRN"}},
    {"Print", {"print", "label", "--port", "file:out.PRN"}},
};

class UnreadableState : public ::testing::TestWithParam<UnusableCase> {
protected:
    UnreadableState()
    {
        copyShippedData(dir.dir());
        // A folder the ordinary user may use as an unpacked copy's, with a state file of the wide
        // type that no one may read.
        ::chmod(QFile::encodeName(dir.dir()).constData(), 0777);
        for (const QString &name : QDir(dir.dir()).entryList(QDir::Files))
            ::chmod(QFile::encodeName(dir.path(name)).constData(), 0644);
        QDir().mkpath(config);
        ::chmod(QFile::encodeName(config).constData(), 0777);
        // Where the ordinary user's runs keep the file: the program folder, or the user's own.
        {
            const OrdinaryUser user;
            state = currentStatePath();
        }
        QDir().mkpath(QFileInfo(state).path());
        writeState("[Current]\nPrinter Type=Veltrane VT-6 Wide\n");
    }

    void writeState(const QByteArray &contents) const
    {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QByteArray readState() const
    {
        QFile file(state);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempProgramDir dir;
    QString config = dir.path("config");
    EnvironmentGuard home{"XDG_CONFIG_HOME", QFile::encodeName(config)};
    QString state;
};

TEST_P(UnreadableState, IsRefusedByNameBeforeAnythingIsBuilt)
{
    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0000), 0);
    ASSERT_FALSE(QFileInfo(state).path() == QDir::homePath() + "/.config/veltrane")
        << "never the tester's own file";
    VeltoolRun result;
    {
        const OrdinaryUser user;
        result = runInside(dir.dir(), GetParam().arguments);
    }
    ::chmod(QFile::encodeName(state).constData(), 0644);
    EXPECT_EQ(result.status, 2) << result.outText().toStdString();
    EXPECT_TRUE(result.errText().contains("The file " + state + " could not be read (Permission denied)"))
        << result.errText().toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << "no other type's defaults shown: " << result.outText().toStdString();
    EXPECT_FALSE(dir.exists("out.PRN")) << "nothing sent";
    EXPECT_EQ(readState(), "[Current]\nPrinter Type=Veltrane VT-6 Wide\n");
}

TEST_P(UnreadableState, AFolderInItsPlaceIsRefusedToo)
{
    ASSERT_TRUE(QFile::remove(state));
    ASSERT_TRUE(QDir().mkdir(state));
    VeltoolRun result;
    {
        const OrdinaryUser user;
        result = runInside(dir.dir(), GetParam().arguments);
    }
    EXPECT_EQ(result.status, 2) << result.outText().toStdString();
    EXPECT_TRUE(result.errText().contains(state + " is not a file")) << result.errText().toStdString();
    EXPECT_FALSE(dir.exists("out.PRN"));
}

INSTANTIATE_TEST_SUITE_P(Commands, UnreadableState, ::testing::ValuesIn(kCommands), ByCaseName());

} // namespace
