// veltool preview: the exact bytes an apply or a print would send, without opening a port.

#include "cli/ByteViews.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PrinterJobs.h"
#include "cli/UsableFiles.h"
#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "storage/ProfileFile.h"

#include <QJsonObject>

namespace cli {

namespace {

class PreviewCommand : public Command {
public:
    PreviewCommand()
    {
        name = QStringLiteral("preview");
        synopsis = QStringLiteral(
            "veltool preview [--main | --advanced | --head N | --label | --info | --calibrate] "
            "[--restart] [--hex | --raw [--force]] [--type NAME] [--settings FILE] [--set KEY=VALUE]... "
            "[--fix] [--json]");
        summary =
            QStringLiteral("Show the exact bytes an apply or a print would send, without opening a port.");
        // Takes every shared set a send string needs except the ports: nothing is opened.
        options = SettingsSet | HeadChoice | StringChoice | PrintChoice | Restart | Fix | Views | Json;
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        const Job job = chosenJob(given);
        const bool restart = given.isSet(QStringLiteral("restart"));
        const bool hex = given.isSet(QStringLiteral("hex"));
        const bool raw = given.isSet(QStringLiteral("raw"));
        // At most one view may be chosen. "--hex --json" adds up to 2 and is refused.
        if (int(hex) + int(raw) + int(out.json()) > 1)
            throw CliError{ExitUsage,
                           QStringLiteral("--hex, --raw and --json cannot be given together: choose one")};
        QList<QByteArray> writes;
        QString what;
        // Settings strings are built from the checked settings. Prints take their writes from
        // printWrites instead.
        if (isSettingsString(job)) {
            const ChosenSettings chosen = checkedSettings(given, job, out, usableCurrentState());
            QByteArray text = settingsString(job, chosen);
            // As a serial port with the restart ticked takes it; a parallel port gets no framing restore.
            if (restart) {
                // With --restart, a framing restore is added only to a non-main string whose user
                // baud is the default, and the restart command always comes last.
                if (job != Job::Main && userBaudIsDefault(chosen.values))
                    text += FramingRestore;
                text += RestartCommand;
            }
            writes << text;
            what = chosen.type;
        } else {
            if (restart)
                throw CliError{ExitUsage,
                               QStringLiteral("--restart goes with the settings strings, not with a print")};
            writes = printWrites(job);
        }
        // The writes are joined with no separator, so the byte count and the hex are those of the
        // whole send.
        const QByteArray all = writes.join();
        // This check comes after the bytes are built, so a settings error is reported before a
        // terminal refusal.
        if (raw && out.console().outputIsTerminal() && !given.isSet(QStringLiteral("force")))
            throw CliError{ExitUsage,
                           QStringLiteral("--raw would write the printer's control bytes to the terminal, "
                                          "which obeys them: redirect it to a file or a pipe, give "
                                          "--hex to see them, or add --force")};
        if (raw) {
            out.bytes(all);
        } else if (hex) {
            out.text(hexDump(all));
        } else if (out.json()) {
            // The JSON carries both counts, the hex and readable text, plus the type when a
            // settings string was built.
            QJsonObject object{{QStringLiteral("bytes"), all.size()},
                               {QStringLiteral("writes"), writes.size()},
                               {QStringLiteral("hex"), QString::fromLatin1(all.toHex())},
                               {QStringLiteral("text"), readableBytes(all)}};
            if (!what.isEmpty())
                object.insert(QStringLiteral("type"), what);
            out.object(object);
        } else {
            // One line per write, as the port takes them.
            QString text;
            // Each write gets its own line, so the splits between writes stay visible.
            for (const QByteArray &write : writes)
                text += readableBytes(write) + QLatin1Char('\n');
            out.text(text);
        }
        return ExitDone;
    }
};

} // namespace

std::unique_ptr<Command> previewCommand()
{
    return std::make_unique<PreviewCommand>();
}

} // namespace cli
