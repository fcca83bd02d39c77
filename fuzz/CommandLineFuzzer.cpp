// Arbitrary arguments to the command line's option and --set parsing: one of the commands that send
// and write nothing, then the fuzzed words (split at NUL bytes), run inside this process over a
// program folder with the shipped profiles. Every run must end with a status the help names, a
// run with --json with its summary line carrying that status, and no control byte of the input on
// the error stream.

#include "FuzzSupport.h"
#include "cli/CommandLine.h"
#include "storage/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class KeptConsole : public cli::Console {
public:
    void out(QByteArrayView bytes) override { m_out += bytes; }
    void err(QByteArrayView bytes) override { m_err += bytes; }
    QByteArray m_out;
    QByteArray m_err;
};

// Commands that neither open a port nor write a file, whatever follows them.
const char *const Commands[] = {"types", "show",      "settings", "check", "preview",
                                "help",  "--version", "Preview",  "bogus"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString folder = makeScratchFolder("cli-fuzz-");
    const QDir data(QStringLiteral(VELTRANE_DATA_DIR));
    for (const QString &name :
         data.entryList({QStringLiteral("*.VLT"), QStringLiteral("VLTText.ini")}, QDir::Files))
        QFile::copy(data.filePath(name), folder + QLatin1Char('/') + name);
    setProgramDirOverride(folder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 2048)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    // Corrections write the settings file they name, which may be any file: never here.
    if (bytes.contains("fix"))
        return 0;
    QStringList arguments{QStringLiteral("veltool"),
                          QLatin1String(Commands[data[0] % (sizeof Commands / sizeof *Commands)])};
    // Right after the command, before any "--" that would make it a plain argument.
    const bool json = data[0] & 0x80;
    if (json)
        arguments << QStringLiteral("--json");
    for (const QByteArray &word : bytes.split('\0'))
        arguments << QString::fromUtf8(word);

    KeptConsole console;
    const int status = cli::runCommandLine(arguments, console);
    if (status < 0 || status > 2)
        fail("a run that sends nothing ended with a sending status", QString::number(status));
    for (const char c : console.m_err)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            fail("a control byte reached the error stream", QString::fromUtf8(console.m_err));
    if (json) {
        const QList<QByteArray> lines = console.m_out.trimmed().split('\n');
        const QJsonObject summary = QJsonDocument::fromJson(lines.last()).object();
        if (summary.value(QStringLiteral("status")).toInt(-1) != status)
            fail("the JSON summary does not carry the exit status", QString::fromUtf8(lines.last()));
    }
    return 0;
}
