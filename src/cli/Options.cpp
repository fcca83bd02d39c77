/*
 * Registers the shared options on a QCommandLineParser set by set, and reads back the type,
 * settings, head and job values, turning bad input into usage errors. addOptionSets must run
 * before parsing, because the parser only knows options added to it. settingsOptions and
 * parallelJobs then read the parsed result. The sets are tested in one fixed order, so --help
 * lists shared options alike for every command, whatever order the bits were combined in.
 */
#include "cli/Options.h"

#include "cli/CliError.h"
#include "commands/EachOutput.h"

namespace cli {

void addOptionSets(QCommandLineParser &parser, unsigned sets)
{
    // A single dash followed by a word is read as one long option, so "-type X" means --type X
    // rather than the letters t, y, p and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Qt's own help option would add --help-all, which lists options of Qt's that no command takes
    // and which the parser does not count as asking for help: a command would run instead.
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help; nothing is run.")});
    // A command's own options are added by the command elsewhere; this function adds the shared
    // ones only.
    if (sets & SettingsSet) {
        parser.addOption({QStringLiteral("type"),
                          QStringLiteral("The printer type (`veltool types`); by default "
                                         "the one in use."),
                          QStringLiteral("NAME")});
        parser.addOption({QStringLiteral("settings"),
                          QStringLiteral("A settings file (*.CFG) instead of the values last applied."),
                          QStringLiteral("FILE")});
        parser.addOption(
            {QStringLiteral("set"),
             QStringLiteral("Override one setting by its key as the files write it; repeatable."),
             QStringLiteral("KEY=VALUE")});
    }
    if (sets & StringChoice) {
        parser.addOption({QStringLiteral("main"), QStringLiteral("The main settings string (the default).")});
        parser.addOption({QStringLiteral("advanced"), QStringLiteral("The general advanced string.")});
    }
    if (sets & HeadChoice) {
        parser.addOption(
            {QStringLiteral("head"),
             QStringLiteral("The print-head string for head N of the type's list, picked as in the "
                            "window (its nominal resistance)."),
             QStringLiteral("N")});
    }
    if (sets & PrintChoice) {
        parser.addOption({QStringLiteral("label"), QStringLiteral("The test label.")});
        parser.addOption({QStringLiteral("info"), QStringLiteral("The information page.")});
        parser.addOption({QStringLiteral("calibrate"), QStringLiteral("The calibration command.")});
    }
    if (sets & Restart)
        parser.addOption(
            {QStringLiteral("restart"),
             QStringLiteral("End with the restart command, so the printer loads the settings now.")});
    // Either bit adds --port, and it is added once even when a command names both.
    if (sets & (Ports | PortsOnly))
        parser.addOption(
            {QStringLiteral("port"),
             QStringLiteral("A port name (COM1, LPT2, a network port listed in the state file), a "
                            "printer's address (tcp://HOST:PORT, cups:QUEUE), a device path "
                            "(/dev/ttyUSB0) or file:PATH; repeat for several printers. Without it, apply "
                            "and print take VELTRANE_PORT, else the port the windows remember."),
             QStringLiteral("PORT")});
    // Only Ports adds --jobs: a PortsOnly command sends nothing, so it has no parallel sends to
    // bound.
    if (sets & Ports)
        parser.addOption(
            {QStringLiteral("jobs"),
             QStringLiteral(
                 "At most N printers at once (default 16, at most 64). Print queues (cups:QUEUE) are "
                 "all served by the one print system, which gains nothing from several at once: to "
                 "print queues alone, give --jobs 1."),
             QStringLiteral("N")});
    if (sets & IfChanged)
        parser.addOption({QStringLiteral("if-changed"),
                          QStringLiteral("Leave out each printer whose last successful send of this string "
                                         "carried these very settings: it is not opened, and is reported "
                                         "unchanged. An output file is always written.")});
    if (sets & NoRecord)
        parser.addOption({QStringLiteral("no-record"),
                          QStringLiteral("Keep this run out of the current-state file and the printer "
                                         "history.")});
    if (sets & SinceLimit) {
        parser.addOption({QStringLiteral("since"),
                          QStringLiteral("Only sends from then on: a date (2026-12-17, midnight UTC) or a "
                                         "time (2026-12-17T06:00:00Z)."),
                          QStringLiteral("DATE")});
        parser.addOption(
            {QStringLiteral("limit"), QStringLiteral("At most the N newest sends."), QStringLiteral("N")});
    }
    if (sets & Fix)
        parser.addOption(
            {QStringLiteral("fix"), QStringLiteral("Make the corrections that answering OK or Yes in "
                                                   "the windows would make, and say which.")});
    if (sets & Views) {
        parser.addOption({QStringLiteral("hex"), QStringLiteral("A hex dump instead of text.")});
        parser.addOption({QStringLiteral("raw"),
                          QStringLiteral("The bytes themselves on standard output (not to a terminal, "
                                         "whose control sequences they would drive, unless --force).")});
        parser.addOption(
            {QStringLiteral("force"), QStringLiteral("With --raw: write the bytes to a terminal too.")});
    }
    // --json is added last, so --help lists it after every other shared option.
    if (sets & Json)
        parser.addOption(
            {QStringLiteral("json"), QStringLiteral("One JSON object per result on standard output.")});
}

// Options that are not given come back as the parser's empty values; --head is filled in only when
// it is set.
SettingsOptions settingsOptions(const QCommandLineParser &parser)
{
    SettingsOptions options;
    options.type = parser.value(QStringLiteral("type"));
    options.settingsFile = parser.value(QStringLiteral("settings"));
    options.sets = parser.values(QStringLiteral("set"));
    // toInt accepts any whole number here, negative ones included; only text that is no number is
    // refused.
    if (parser.isSet(QStringLiteral("head"))) {
        bool ok = false;
        const int head = parser.value(QStringLiteral("head")).toInt(&ok);
        if (!ok)
            throw CliError{ExitUsage,
                           QStringLiteral("--head takes a head's number in the type's list, not \"%1\"")
                               .arg(parser.value(QStringLiteral("head")))};
        options.head = head;
    }
    // value() gives the last of repeated values, so "--head 1 --head x" fails on "x" before this
    // repeat check, while "--head x --head 1" passes the parse and is refused here.
    if (parser.values(QStringLiteral("type")).size() > 1 ||
        parser.values(QStringLiteral("settings")).size() > 1 ||
        parser.values(QStringLiteral("head")).size() > 1)
        throw CliError{ExitUsage, QStringLiteral("--type, --settings and --head may each be given once")};
    return options;
}

// Without --jobs the default applies. Otherwise "0", a value above MaxParallelOutputs and "four"
// are all refused.
int parallelJobs(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("jobs")))
        return DefaultParallelOutputs;
    bool ok = false;
    const int n = parser.value(QStringLiteral("jobs")).toInt(&ok);
    if (!ok || n < 1 || n > MaxParallelOutputs)
        throw CliError{ExitUsage,
                       QStringLiteral("--jobs takes a number from 1 to %1, not \"%2\"")
                           .arg(QString::number(MaxParallelOutputs), parser.value(QStringLiteral("jobs")))};
    return n;
}

} // namespace cli
