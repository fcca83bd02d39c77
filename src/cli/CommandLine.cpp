#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/FindPortsCommand.h"
#include "cli/HistoryViews.h"
#include "cli/Options.h"
#include "link/FindPorts.h"
#include "storage/Errors.h"
#include "storage/ProgramVersion.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace cli {

namespace {

QString generalHelp()
{
    QString text = QStringLiteral("Usage: veltool [COMMAND [options]]\n\n"
                                  "Without a command, veltool opens its windows. The commands do the same job "
                                  "without a window:\n\n");
    for (const auto &command : commands())
        text += QStringLiteral("  ") + command->name.leftJustified(10) + command->summary + QLatin1Char('\n');
    text += QStringLiteral("\n  --find-ports  Look for the ports again and record them.\n"
                           "  --version     Say the program's version.\n\n"
                           "veltool COMMAND --help describes a command's options; man veltool has examples.\n"
                           "Exit status: 0 all done, 1 usage error, 2 settings refused by a rule or a file "
                           "error, 3 a port failed, 4 (diff) a printer differs.\n");
    return text;
}

QString commandHelp(const QCommandLineParser &parser, const Command &command)
{
    // Qt's usage line names the program alone; the command's own synopsis says more.
    QString help = parser.helpText();
    help = help.mid(help.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: ") + command.synopsis + QLatin1Char('\n') + command.summary + QLatin1Char('\n') +
           help;
}

int report(const Output &out, ExitStatus status, const QString &message, const Command *command)
{
    QString text = message;
    if (status == ExitUsage)
        text += QStringLiteral("\nUsage: ") +
                (command ? command->synopsis : QStringLiteral("veltool COMMAND [options]; veltool --help lists them"));
    out.problem(text);
    if (out.json()) {
        QJsonObject summary = summaryObject(status, message);
        summary.insert(QStringLiteral("error"), message);
        out.object(summary);
    }
    return status;
}

bool asksForHelp(const QString &first)
{
    return first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help");
}

bool asksForVersion(const QString &first)
{
    return first == QLatin1String("--version");
}

bool asksForFindPorts(const QStringList &arguments)
{
    return arguments.mid(1).contains(QLatin1String(FindPortsOption));
}

} // namespace

bool isCommandLine(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return false;
    const QString &first = arguments.at(1);
    return findCommand(first) || asksForHelp(first) || asksForVersion(first) || asksForFindPorts(arguments);
}

int runCommandLine(const QStringList &arguments, Console &console)
{
    const Command *command = findCommand(arguments.value(1));
    if (!command) {
        const Output out(console, false);
        if (asksForVersion(arguments.value(1))) {
            out.text(QStringLiteral("veltool ") + programVersion() + QLatin1Char('\n'));
            return ExitDone;
        }
        if (!asksForHelp(arguments.value(1)) && asksForFindPorts(arguments))
            return findPortsCommand(out);
        out.text(generalHelp());
        return ExitDone;
    }

    QCommandLineParser parser;
    addOptionSets(parser, command->options);
    if (!command->positional.isEmpty())
        parser.addPositionalArgument(command->positional, command->positionalHelp);
    QStringList rest = arguments.mid(2);
    rest.prepend(arguments.value(0));
    const bool parsed = parser.parse(rest);
    const Output out(console, command->options & Json && parsed && parser.isSet(QStringLiteral("json")));
    if (!parsed)
        return report(out, ExitUsage, parser.errorText(), command);
    if (parser.isSet(QStringLiteral("help"))) {
        out.text(commandHelp(parser, *command));
        return ExitDone;
    }
    if (command->positional.isEmpty() && !parser.positionalArguments().isEmpty())
        return report(out, ExitUsage,
                      QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()),
                      command);
    try {
        return command->run(parser, out);
    } catch (const CliError &error) {
        return report(out, error.status, error.message, command);
    } catch (const AppError &error) {
        // A value that does not convert, a file that cannot be written: as the error box says it.
        return report(out, ExitRefused, error.message(), command);
    }
}

} // namespace cli
