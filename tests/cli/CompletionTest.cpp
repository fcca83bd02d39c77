// The bash completion as bash itself runs it: the file sourced into a real bash, the completion
// function called with the words and cursor bash would give it, and the real veltool on the path.

#include "TempProgramDir.h"
#include "Veltool.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class Completion : public ::testing::Test {
protected:
    Completion()
    {
        dir.write("site.CFG", "[Current]\nPrinter Type=Veltrane VT-2 Compact\n");
        dir.write("notes.txt", "");
    }

    // The candidates for the line typed so far (the cursor at its end), one per line, after a
    // separator line the script's other output (the shell options) comes before.
    QString complete(const QString &typed) const
    {
        const QString script = QStringLiteral(R"(
set -u
before=$(shopt extglob)
source "$COMPLETION"
[[ $(shopt extglob) == "$before" ]] || echo "extglob changed"
complete -p veltool
line=$TYPED
read -ra COMP_WORDS <<<"$line"   # as bash splits words, colons apart
[[ $line == *' ' ]] && COMP_WORDS+=('')
COMP_LINE=$line COMP_POINT=${#line} COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
_veltool
echo ----
(( ${#COMPREPLY[@]} == 0 )) || printf '%s\n' "${COMPREPLY[@]}"
)");
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", dir.dir() + ":" + environment.value("PATH"));
        environment.insert("XDG_CONFIG_HOME", dir.path("config"));
        environment.insert("COMPLETION",
                           QDir(shippedDataDir()).filePath("../packaging/veltool.bash-completion"));
        environment.insert("TYPED", typed);
        bash.setProcessEnvironment(environment);
        bash.setWorkingDirectory(dir.dir());
        bash.start("bash", {"--norc", "--noprofile", "-c", script});
        EXPECT_TRUE(bash.waitForFinished(60000));
        const QString out = QString::fromUtf8(bash.readAllStandardOutput());
        EXPECT_FALSE(out.contains("extglob changed")) << "loading the file leaves the user's shell alone";
        EXPECT_TRUE(out.startsWith("complete -F _veltool veltool\n")) << out.toStdString();
        return out.section("----\n", 1);
    }

    TempProgramDir dir;
    Veltool veltool{dir.dir()};
};

TEST_F(Completion, TypeNamesAreGivenWholeForBashToEscapeOnce)
{
    EXPECT_EQ(complete("veltool show --type Veltrane\\ VT-4"),
              "Veltrane VT-4 Desktop\nVeltrane VT-4 Industrial\n");
}

TEST_F(Completion, APortAfterFileOrCupsIsCompletedPastTheColon)
{
    // Bash replaces what follows the colon, so that is what each candidate holds.
    EXPECT_EQ(complete("veltool apply --port file:si"), "site.CFG\n");
    const QString ports = complete("veltool apply --port ");
    for (const char *port : {"COM1", "LPT4", "file:", "tcp://"})
        EXPECT_TRUE(ports.split('\n').contains(port)) << port << ports.toStdString();
    EXPECT_EQ(complete("veltool apply --port CO"), "COM1\nCOM2\nCOM3\nCOM4\n");
}

TEST_F(Completion, SetKeysAndHeadNumbersComeFromTheProgram)
{
    EXPECT_EQ(complete("veltool preview --set Heat"), "Heat Setting=\n");
    EXPECT_EQ(complete("veltool preview --set Baud="), "") << "the value is the user's";
    EXPECT_EQ(complete("veltool preview --head "), "1\n2\n");
    EXPECT_EQ(complete("veltool help pr"), "preview\nprint\n");
    EXPECT_EQ(complete("veltool --ver"), "--version\n");
}

} // namespace
