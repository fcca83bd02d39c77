// veltool decode: bytes in the printer's language read back as the settings they set.

#include "cli/BytesType.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/DecodedText.h"
#include "cli/Options.h"
#include "commands/DecodedSettings.h"
#include "commands/PlayedPrinter.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <unistd.h>

namespace cli {

namespace {

// The names have no dashes, as QCommandLineOption and isSet take them.
const QString TypeOption = QStringLiteral("type");
const QString AsSettingsOption = QStringLiteral("as-settings");
const QString OutputOption = QStringLiteral("output");

// Reads in pieces, so that a long capture is shown as it is read and never held whole.
constexpr qint64 PieceBytes = 64 * 1024;

QString inputName(const QString &given)
{
    // Both an empty argument and "-" mean standard input, here and in openInput.
    return given.isEmpty() || given == QLatin1String("-") ? QStringLiteral("standard input") : given;
}

void openInput(QFile &file, const QString &given)
{
    // For standard input, the already-open descriptor is taken and the name the QFile was built
    // with goes unused; a failure in either case becomes ExitRefused with Qt's reason.
    const bool ok = given.isEmpty() || given == QLatin1String("-")
                        ? file.open(STDIN_FILENO, QIODevice::ReadOnly)
                        : file.open(QIODevice::ReadOnly);
    if (!ok)
        throw CliError{ExitRefused,
                       QStringLiteral("cannot read %1: %2").arg(inputName(given), file.errorString())};
}

class DecodeCommand : public Command {
public:
    DecodeCommand()
    {
        name = QStringLiteral("decode");
        synopsis = QStringLiteral("veltool decode [FILE | -] [--type NAME] [--json] "
                                  "[--as-settings [--output FILE]]");
        summary = QStringLiteral("Read bytes in the printer's language back as the settings they set.");
        // The only option set is Json; the other options are added by addOwnOptions.
        options = Json;
        positional = QStringLiteral("FILE");
        positionalHelp = QStringLiteral("The bytes to read; standard input when none or \"-\".");
    }

    void addOwnOptions(QCommandLineParser &parser) const override
    {
        parser.addOption(
            {TypeOption,
             QStringLiteral("The printer type the bytes are for (`veltool types`); by default the "
                            "one in use."),
             QStringLiteral("NAME")});
        parser.addOption(
            {AsSettingsOption,
             QStringLiteral("Write what the bytes set as a settings file (*.CFG), completed with "
                            "the type's own values, instead of the listing.")});
        parser.addOption({OutputOption,
                          QStringLiteral("With --as-settings: write the settings file there instead of to "
                                         "standard output."),
                          QStringLiteral("FILE")});
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        // Every option conflict is checked before the input is opened, so a usage error reads no
        // bytes from standard input.
        const QStringList inputs = given.positionalArguments();
        if (inputs.size() > 1)
            throw CliError{ExitUsage, QStringLiteral("decode reads one file at a time")};
        const bool asSettings = given.isSet(AsSettingsOption);
        if (given.isSet(OutputOption) && !asSettings)
            throw CliError{ExitUsage, QStringLiteral("--output goes with --as-settings")};
        // --as-settings can put the settings file on standard output, which a JSON report would
        // share.
        if (asSettings && out.json())
            throw CliError{ExitUsage,
                           QStringLiteral("--as-settings writes a settings file, not JSON: choose one")};
        // values() counts repeats, which value() would hide by returning only the last.
        if (given.values(TypeOption).size() > 1 || given.values(OutputOption).size() > 1)
            throw CliError{ExitUsage, QStringLiteral("--type and --output may each be given once")};

        // Without an installed type, only --as-settings is refused; the listing goes on with
        // type.facts empty.
        const BytesType type = bytesType(given.value(TypeOption), readCurrentState());
        if (asSettings && !type.facts)
            throw CliError{ExitRefused,
                           QStringLiteral("a settings file needs a printer type, and none is installed")};
        if (const QString note = assumedTypeNote(type); !note.isEmpty())
            out.problem(note);

        const QString input = inputs.value(0);
        QFile file(input);
        openInput(file, input);
        PlayedPrinter printer(type.facts);
        SequenceJson json;
        qint64 total = 0;
        qsizetype sequences = 0;
        qsizetype problems = 0;
        // Counts sequences and problems for every piece whatever the output form, since the final
        // counts and the exit status depend on them.
        const auto show = [&](const std::vector<DecodedSequence> &decoded) {
            sequences += qsizetype(decoded.size());
            problems += problemCount(decoded);
            for (const DecodedSequence &sequence : decoded) {
                if (asSettings) {
                    // The file goes to standard output: what could not be read goes beside it.
                    for (const DecodeProblem &problem : sequence.problems)
                        out.problem(problemText(problem));
                } else if (out.json()) {
                    out.object(json(sequence));
                } else {
                    out.text(sequenceText(sequence));
                }
            }
        };
        // An empty read ends the loop both at end of file and on a read error; the error() check
        // after it tells the two apart.
        for (;;) {
            const QByteArray piece = file.read(PieceBytes);
            if (piece.isEmpty())
                break;
            total += piece.size();
            show(printer.take(1, piece).sequences);
        }
        if (file.error() != QFileDevice::NoError)
            throw CliError{ExitRefused,
                           QStringLiteral("cannot read %1: %2").arg(inputName(input), file.errorString())};
        // Passes on what remained open when the input ended, such as a sequence cut short.
        show(printer.finish(1).sequences);

        bool whole = problems == 0;
        // writeSettings is placed first in the && so that it runs even when the listing already
        // had problems.
        if (asSettings)
            whole = writeSettings(printer, given.value(OutputOption), out) && whole;
        QJsonObject counts{{QStringLiteral("bytes"), total},
                           {QStringLiteral("sequences"), sequences},
                           {QStringLiteral("problems"), problems}};
        if (type.facts)
            counts.insert(QStringLiteral("type"), type.facts->name);
        if (!type.assumed.isEmpty())
            counts.insert(QStringLiteral("typeAssumed"), type.assumed);
        QString message;
        // An empty input is told, but with no problems it still ends with ExitDone; a problem
        // message that follows replaces it as the final message.
        if (total == 0) {
            message = QStringLiteral("%1 holds no bytes").arg(inputName(input));
            out.problem(message);
        }
        if (problems > 0) {
            // For example, three problems on standard input give "3 parts of standard input could
            // not be read; what could is shown".
            message =
                QStringLiteral("%1 of %2 could not be read; what could is shown")
                    .arg(problems == 1 ? QStringLiteral("1 part") : QStringLiteral("%1 parts").arg(problems),
                         inputName(input));
            out.problem(message);
        }
        out.conclude(message, counts);
        return whole ? ExitDone : ExitRefused;
    }

private:
    // The settings file of what the bytes set. Whether it builds the same bytes again: the bytes
    // set something, and the type decides nothing otherwise.
    static bool writeSettings(const PlayedPrinter &printer, const QString &path, const Output &out)
    {
        const std::optional<SettingsFromBytes> settings = printer.settings();
        // notCarried names the stored settings the bytes did not set, so when it counts every one
        // of them, the bytes set nothing.
        if (settings->notCarried.size() == qsizetype(storedSettings().size())) {
            out.problem(QStringLiteral("the bytes set no settings; no settings file written"));
            return false;
        }
        // An empty path writes the file to standard output, which is why JSON was refused above.
        if (path.isEmpty())
            out.bytes(settingsFileContents(*settings));
        else
            writeSettingsFile(path, *settings);
        if (!settings->notCarried.isEmpty())
            out.problem(QStringLiteral("the bytes do not carry %1: the file keeps %2's own values")
                            .arg(settings->notCarried.join(QStringLiteral(", ")), settings->type));
        for (const QString &conflict : settings->conflicts)
            out.problem(conflict + QStringLiteral(": built again, the settings give other bytes"));
        // Only conflicts make the result false; settings that were not carried are just told.
        return settings->conflicts.isEmpty();
    }
};

} // namespace

std::unique_ptr<Command> decodeCommand()
{
    // This factory is the name listed in the command table in Commands.cpp.
    return std::make_unique<DecodeCommand>();
}

} // namespace cli
