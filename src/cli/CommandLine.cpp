#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/Commands.h"
#include "link/PortFailure.h"
#include "storage/Errors.h"

#include <QCommandLineParser>
#include <QJsonObject>

#include <functional>
#include <vector>

namespace cli {

namespace {

using Runner = std::function<int(const QCommandLineParser &, const Output &)>;

enum OptionSet : unsigned {
    SettingsSet = 1,  // --type, --settings, --set
    HeadChoice = 2,   // --head N
    PrintChoice = 4,  // --label, --info, --calibrate
    Ports = 8,        // --port, --jobs
    Restart = 16,
    Fix = 32,
    Views = 64,       // --hex, --raw
    NoRecord = 128,
    Json = 256,
    StringChoice = 512, // --main, --advanced
};

struct Command {
    const char *name;
    const char *synopsis;
    const char *summary;
    unsigned options;
    Runner run;
    const char *positional = nullptr; // name and description of a positional argument
    const char *positionalHelp = nullptr;
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> table = {
        {"types", "veltool types [--json]", "List the printer types found, with their profile files.", Json,
         typesCommand},
        {"show", "veltool show [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--json]",
         "Show the 43 settings of a printer type as the program would send them, as a settings file.",
         SettingsSet | HeadChoice | Json, showCommand},
        {"check", "veltool check [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--fix] [--json]",
         "Check the settings with the rules the windows apply; --fix makes the corrections OK or Yes would.",
         SettingsSet | HeadChoice | Fix | Json, checkCommand},
        {"preview",
         "veltool preview [--main | --advanced | --head N | --label | --info | --calibrate] [--restart] "
         "[--hex | --raw] [--type NAME] [--settings FILE] [--set KEY=VALUE]... [--fix] [--json]",
         "Show the exact bytes an apply or a print would send, without opening a port.",
         SettingsSet | HeadChoice | StringChoice | PrintChoice | Restart | Fix | Views | Json, previewCommand},
        {"apply",
         "veltool apply [--main | --advanced | --head N] [--restart] --port PORT... [--no-record] "
         "[--type NAME] [--settings FILE] [--set KEY=VALUE]... [--fix] [--json]",
         "Send the settings to one printer or several, as the windows' Apply does, and record them.",
         SettingsSet | HeadChoice | StringChoice | Ports | Restart | Fix | NoRecord | Json, applyCommand},
        {"print", "veltool print label|info|calibrate --port PORT... [--json]",
         "Print a test label or the information page, or start a calibration, on one printer or several.",
         Ports | Json, printCommand, "what", "label, info or calibrate"},
    };
    return table;
}

const Command *findCommand(const QString &name)
{
    for (const Command &command : commands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

QString generalHelp()
{
    QString text = QStringLiteral("Usage: veltool [COMMAND [options]]\n\n"
                                  "Without a command, veltool opens its windows. The commands do the same job "
                                  "without a window:\n\n");
    for (const Command &command : commands())
        text += QStringLiteral("  %1%2\n").arg(QLatin1String(command.name), -10).arg(QLatin1String(command.summary));
    text += QStringLiteral("\n  --find-ports  Look for the ports again and record them.\n\n"
                           "veltool COMMAND --help describes a command's options; man veltool has examples.\n"
                           "Exit status: 0 all done, 1 usage error, 2 settings refused by a rule or a file "
                           "error, 3 a port failed.\n");
    return text;
}

void addOptions(QCommandLineParser &parser, const Command &command)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    const unsigned set = command.options;
    if (set & SettingsSet) {
        parser.addOption({QStringLiteral("type"), QStringLiteral("The printer type (`veltool types`); by default "
                                                                 "the one in use."),
                          QStringLiteral("NAME")});
        parser.addOption({QStringLiteral("settings"),
                          QStringLiteral("A settings file (*.CFG) instead of the values last applied."),
                          QStringLiteral("FILE")});
        parser.addOption({QStringLiteral("set"),
                          QStringLiteral("Override one setting by its key as the files write it; repeatable."),
                          QStringLiteral("KEY=VALUE")});
    }
    if (set & StringChoice) {
        parser.addOption({QStringLiteral("main"), QStringLiteral("The main settings string (the default).")});
        parser.addOption({QStringLiteral("advanced"), QStringLiteral("The general advanced string.")});
    }
    if (set & HeadChoice) {
        parser.addOption({QStringLiteral("head"),
                          QStringLiteral("The print-head string for head N of the type's list, picked as in the "
                                         "window (its nominal resistance)."),
                          QStringLiteral("N")});
    }
    if (set & PrintChoice) {
        parser.addOption({QStringLiteral("label"), QStringLiteral("The test label.")});
        parser.addOption({QStringLiteral("info"), QStringLiteral("The information page.")});
        parser.addOption({QStringLiteral("calibrate"), QStringLiteral("The calibration command.")});
    }
    if (set & Restart)
        parser.addOption({QStringLiteral("restart"),
                          QStringLiteral("End with the restart command, so the printer loads the settings now.")});
    if (set & Ports) {
        parser.addOption(
            {QStringLiteral("port"),
             QStringLiteral("A port name (COM1, LPT2, a network port listed in the state file), a "
                            "printer's address (tcp://HOST:PORT, cups:QUEUE), a device path "
                            "(/dev/ttyUSB0) or file:PATH; repeat for several printers."),
             QStringLiteral("PORT")});
        parser.addOption({QStringLiteral("jobs"), QStringLiteral("At most N printers at once (default 16)."),
                          QStringLiteral("N")});
    }
    if (set & NoRecord)
        parser.addOption({QStringLiteral("no-record"), QStringLiteral("Leave the current-state file alone.")});
    if (set & Fix)
        parser.addOption({QStringLiteral("fix"), QStringLiteral("Make the corrections that answering OK or Yes in "
                                                                "the windows would make, and say which.")});
    if (set & Views) {
        parser.addOption({QStringLiteral("hex"), QStringLiteral("A hex dump instead of text.")});
        parser.addOption({QStringLiteral("raw"), QStringLiteral("The bytes themselves on standard output.")});
    }
    if (set & Json)
        parser.addOption({QStringLiteral("json"), QStringLiteral("One JSON object per result on standard output.")});
    if (command.positional)
        parser.addPositionalArgument(QLatin1String(command.positional), QLatin1String(command.positionalHelp));
}

QString commandHelp(const QCommandLineParser &parser, const Command &command)
{
    // Qt's usage line names the program alone; the command's own synopsis says more.
    QString help = parser.helpText();
    help = help.mid(help.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: %1\n%2\n%3").arg(QLatin1String(command.synopsis), QLatin1String(command.summary), help);
}

int report(const Output &out, ExitStatus status, const QString &message, const char *synopsis)
{
    QString text = message;
    if (status == ExitUsage)
        text += QStringLiteral("\nUsage: %1").arg(QLatin1String(synopsis ? synopsis : "veltool COMMAND [options]; "
                                                                                       "veltool --help lists them"));
    out.problem(text);
    if (out.json())
        out.object({{QStringLiteral("error"), message}, {QStringLiteral("status"), int(status)}});
    return status;
}

} // namespace

bool isCommandLine(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return false;
    const QString &first = arguments.at(1);
    return findCommand(first) || first == QLatin1String("--help") || first == QLatin1String("-h") ||
           first == QLatin1String("help");
}

int runCommandLine(const QStringList &arguments)
{
    const QString first = arguments.value(1);
    const Command *command = findCommand(first);
    if (!command) {
        Output().text(generalHelp());
        return ExitDone;
    }
    // Each result says what failed itself; the channel's own echo would say it twice.
    setPortFailuresEchoed(false);

    QCommandLineParser parser;
    addOptions(parser, *command);
    QStringList rest = arguments.mid(2);
    rest.prepend(arguments.value(0));
    const bool parsed = parser.parse(rest);
    const Output out(command->options & Json && parsed && parser.isSet(QStringLiteral("json")));
    if (!parsed)
        return report(out, ExitUsage, parser.errorText(), command->synopsis);
    if (parser.isSet(QStringLiteral("help"))) {
        out.text(commandHelp(parser, *command));
        return ExitDone;
    }
    if (!command->positional && !parser.positionalArguments().isEmpty())
        return report(out, ExitUsage,
                      QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()),
                      command->synopsis);
    try {
        return command->run(parser, out);
    } catch (const CliError &error) {
        return report(out, error.status, error.message, command->synopsis);
    } catch (const AppError &error) {
        // A value that does not convert, a file that cannot be written: as the error box says it.
        return report(out, ExitRefused, error.message(), command->synopsis);
    }
}

} // namespace cli
