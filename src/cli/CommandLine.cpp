/*
 * Decides whether a program start belongs to the command line and, if it does, sends its arguments
 * to a command, to the help, to the port search or to the version, turning every usage error and
 * thrown error into a single report. runCommandLine builds the Output, choosing JSON or text
 * before anything is parsed, and passes the status from dispatch to Output::finish. dispatch tries
 * a command name first, then help, --find-ports and --version, and otherwise falls to notACommand,
 * which suggests the nearest word. runCommand gives each command a fresh parser that holds only
 * that command's options.
 */
#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/Closest.h"
#include "cli/Commands.h"
#include "cli/FindPortsCommand.h"
#include "cli/Options.h"
#include "cli/VersionCommand.h"
#include "link/FindPorts.h"
#include "storage/Errors.h"

#include <QCommandLineParser>

#include <algorithm>

namespace cli {

namespace {

// Matched only as the first word, unlike --find-ports, which counts anywhere after the program
// name; it is also one of the words suggested for a mistyped leading option.
const QString VersionOption = QStringLiteral("--version");

QString generalHelp()
{
    QString text = QStringLiteral("Usage: veltool [COMMAND [options]]\n\n"
                                  "Without a command, veltool opens its windows. The commands do the same job "
                                  "without a window:\n\n");
    // leftJustified(10) pads each name to ten characters so the summaries start in one column; a
    // longer name is not cut.
    for (const auto &command : commands())
        text += QStringLiteral("  ") + command->name.leftJustified(10) + command->summary + QLatin1Char('\n');
    text += QStringLiteral("\n  --find-ports  Look for the ports again and record them.\n"
                           "  --version     Print the program's version.\n\n"
                           "veltool help COMMAND (or veltool COMMAND --help) describes a command's options; "
                           "man veltool has examples.\n"
                           "With --json, every run ends with one line {\"status\": N, \"message\": ...}.\n") +
            exitStatusHelp();
    return text;
}

QString commandHelp(const QCommandLineParser &parser, const Command &command)
{
    // Qt's usage line names the program alone; the command's own synopsis says more.
    QString help = parser.helpText();
    // Drops everything up to and including the first newline, which is Qt's own usage line; if
    // there is no newline, indexOf gives -1 and mid(0) keeps the whole text.
    help = help.mid(help.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: ") + command.synopsis + QLatin1Char('\n') + command.summary +
           QLatin1Char('\n') + help + QLatin1Char('\n') + exitStatusHelp();
}

// The problem text carries the synopsis for usage errors, but conclude gets only the bare message,
// so a JSON final line never holds usage text. The ExitStatus is returned as the int exit status.
int report(const Output &out, ExitStatus status, const QString &message, const Command *command)
{
    QString text = message;
    if (status == ExitUsage)
        text += QStringLiteral("\nUsage: ") +
                (command ? command->synopsis : QStringLiteral("veltool COMMAND [options]; veltool --help lists them"));
    out.problem(text);
    out.conclude(message);
    return status;
}

bool asksForHelp(const QString &word)
{
    // Only consulted for the first word; "veltool apply help" reaches apply's parser as a
    // positional argument.
    return word == QLatin1String("--help") || word == QLatin1String("-h") || word == QLatin1String("help");
}

bool asksForFindPorts(const QStringList &arguments)
{
    // mid(1) skips the program name, so the exact word anywhere counts. dispatch checks command
    // names first, though, so "veltool apply --find-ports" goes to apply's parser.
    return arguments.mid(1).contains(QLatin1String(FindPortsOption));
}

// The options of the windows' own program (Qt's options for a program with windows), and
// whether each takes a value. Given alone, they still open the windows.
bool isWindowsOption(const QString &argument, bool *takesValue)
{
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("title"),           QStringLiteral("name"),
        QStringLiteral("qmljsdebugger")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"),
                                      QStringLiteral("sync")};
    if (!argument.startsWith(QLatin1Char('-')))
        return false;
    // One or two dashes are accepted. For example, "-style=fusion" gives the name "style" with an
    // attached value, so takesValue is false and the result is true; "-reverse=x" is refused
    // because a flag takes no value.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool valueAttached = equals >= 0;
    if (valueAttached)
        name = name.left(equals);
    *takesValue = !valueAttached && withValue.contains(name);
    return withValue.contains(name) || (!valueAttached && flags.contains(name));
}

bool onlyWindowsOptions(const QStringList &arguments)
{
    // A window option that takes its value from the next word makes the loop skip that word. For
    // example, ["veltool", "-style", "fusion"] is all window options, while ["veltool", "-style"]
    // runs out of words and so counts as a command line.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        if (!isWindowsOption(arguments.at(i), &takesValue))
            return false;
        if (takesValue && ++i >= arguments.size())
            return false;
    }
    return true;
}

QStringList commandNames()
{
    // The names come in the order of commands(), which is the general help's order.
    QStringList names;
    for (const auto &command : commands())
        names << command->name;
    return names;
}

// A first word that names no command: the closest command suggested, and for options given before
// the command, the order that works.
int notACommand(const QStringList &arguments, const Output &out)
{
    // Needs at least two entries, because index 1 is the word that named nothing.
    const QString &first = arguments.at(1);
    if (first.startsWith(QLatin1Char('-'))) {
        // The search starts after the leading option. For example, "veltool --json apply --main"
        // finds apply and suggests "veltool apply --json --main", with every other word in its
        // original order.
        const auto named = std::find_if(arguments.begin() + 2, arguments.end(),
                                        [](const QString &word) { return findCommand(word) != nullptr; });
        if (named != arguments.end()) {
            QStringList reordered{*named};
            for (qsizetype i = 1; i < arguments.size(); ++i)
                if (i != named - arguments.begin())
                    reordered << arguments.at(i);
            return report(out, ExitUsage,
                          QStringLiteral("the command comes first, then its options: veltool %1")
                              .arg(reordered.join(QLatin1Char(' '))),
                          nullptr);
        }
        // Only the three top-level options are candidates. "--verison" is one swap from
        // "--version", and a word of that length may be two edits off, so it is suggested.
        const QString near =
            closestWord(first, {QStringLiteral("--help"), VersionOption, QLatin1String(FindPortsOption)});
        return report(out, ExitUsage,
                      QStringLiteral("unknown option \"%1\" before a command").arg(first) +
                          (near.isEmpty() ? QString() : QStringLiteral("; did you mean \"%1\"?").arg(near)),
                      nullptr);
    }
    // "help" is a candidate but is left out of the full list. For example, "aply" is one edit from
    // "apply", which is within the one edit allowed for four letters.
    const QString near = closestWord(first, commandNames() << QStringLiteral("help"));
    return report(out, ExitUsage,
                  QStringLiteral("there is no command \"%1\"").arg(first) +
                      (near.isEmpty()
                           ? QStringLiteral("; the commands are ") + commandNames().join(QStringLiteral(", "))
                           : QStringLiteral("; did you mean \"%1\"?").arg(near)),
                  nullptr);
}

// A parser with the command's options, for its run and its help.
void prepareParser(QCommandLineParser &parser, const Command &command)
{
    // The option sets go first, then the command's own options, then its positional argument; the
    // same parser serves both the run and the help.
    addOptionSets(parser, command.options);
    command.addOwnOptions(parser);
    if (!command.positional.isEmpty())
        parser.addPositionalArgument(command.positional, command.positionalHelp);
}

int runCommand(const Command &command, const QStringList &arguments, const Output &out)
{
    QCommandLineParser parser;
    prepareParser(parser, command);
    // The command word is removed and the program name put back in front, because Qt's parse
    // treats the first element as the program. For example, ["veltool", "decode", "x.bin",
    // "--json"] becomes ["veltool", "x.bin", "--json"].
    QStringList rest = arguments.mid(2);
    rest.prepend(arguments.value(0));
    // An unknown option or an option missing its value fails here as a usage error, shown with the
    // command's synopsis.
    if (!parser.parse(rest))
        return report(out, ExitUsage, parser.errorText(), &command);
    // Help is all a run with --help does, whatever else it is given.
    if (parser.isSet(QStringLiteral("help"))) {
        out.text(commandHelp(parser, command));
        return ExitDone;
    }
    // Only a command that declares a positional argument may be given free words; the first stray
    // word is the one named.
    if (command.positional.isEmpty() && !parser.positionalArguments().isEmpty())
        return report(out, ExitUsage,
                      QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()),
                      &command);
    // A CliError keeps its own status; an AppError is reported as ExitRefused with its own
    // message.
    try {
        return command.run(parser, out);
    } catch (const CliError &error) {
        return report(out, error.status, error.message, &command);
    } catch (const AppError &error) {
        // A value that does not convert, a file that cannot be written: as the error box says it.
        return report(out, ExitRefused, error.message(), &command);
    }
}

// veltool help [COMMAND], veltool --help.
int help(const QStringList &arguments, const Output &out)
{
    // value(2) is empty for "veltool help" alone; a following word that starts with a dash, as in
    // "veltool --help --json", also gets the general help.
    const QString &about = arguments.value(2);
    if (about.isEmpty() || about.startsWith(QLatin1Char('-'))) {
        out.text(generalHelp());
        return ExitDone;
    }
    const Command *command = findCommand(about);
    if (!command)
        return notACommand(arguments.mid(1), out);
    QCommandLineParser parser;
    prepareParser(parser, *command);
    out.text(commandHelp(parser, *command));
    return ExitDone;
}

int dispatch(const QStringList &arguments, const Output &out)
{
    // value(1) gives an empty string rather than failing when only the program name is given.
    const QString first = arguments.value(1);
    if (const Command *command = findCommand(first))
        return runCommand(*command, arguments, out);
    if (asksForHelp(first))
        return help(arguments, out);
    if (asksForFindPorts(arguments))
        return findPortsCommand(out);
    if (first == VersionOption)
        return versionCommand(out);
    return notACommand(arguments, out);
}

// --json anywhere asks for JSON, even where the rest of the line is wrong: a script that asked for
// it reads even a usage error as JSON.
bool asksForJson(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        // Words after "--" are positional, so a file named "--json" placed there does not switch
        // the output.
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--json") || argument == QLatin1String("-json"))
            return true;
    }
    return false;
}

} // namespace

QString exitStatusHelp()
{
    // The numbers match the ExitStatus values in CliError.h; this text ends both the general help
    // and each command's help.
    return QStringLiteral(
        "Exit status: 0 all done; 1 usage error, nothing sent; 2 settings refused by a rule or a file "
        "error, nothing sent, or bytes that could not be decoded; 3 a printer or output file failed, "
        "others may have been sent to; 4 (diff) a printer differs; 5 every printer took the bytes, but "
        "they could not be recorded or the report on standard output was lost.\n");
}

bool isCommandLine(const QStringList &arguments)
{
    // For example, ["veltool"] and ["veltool", "-style", "fusion"] open the windows, while
    // ["veltool", "bogus"] is refused here by notACommand.
    return arguments.size() >= 2 && !onlyWindowsOptions(arguments);
}

int runCommandLine(const QStringList &arguments, Console &console)
{
    // The output form is fixed from the raw words before dispatch parses anything; finish receives
    // dispatch's status and returns what Output makes of it.
    const Output out(console, asksForJson(arguments));
    return out.finish(dispatch(arguments, out));
}

} // namespace cli
