#pragma once
// The options the commands share, in sets: a command names the sets it takes, and --help lists
// them in one order for every command. What a set's options say is read here too.

#include "cli/ChosenSettings.h"

#include <QCommandLineParser>

namespace cli {

enum OptionSet : unsigned {
    SettingsSet = 1,    // --type, --settings, --set
    HeadChoice = 2,     // --head N
    PrintChoice = 4,    // --label, --info, --calibrate
    Ports = 8,          // --port, --jobs
    Restart = 16,       // --restart
    Fix = 32,           // --fix
    Views = 64,         // --hex, --raw, --force
    NoRecord = 128,     // --no-record
    Json = 256,         // --json
    StringChoice = 512, // --main, --advanced
    IfChanged = 1024,   // --if-changed
    SinceLimit = 2048,  // --since, --limit
    PortsOnly = 4096,   // --port, for a command that reads what printers hold and sends nothing
};

// Adds --help and the options of the sets, in the order --help lists them.
void addOptionSets(QCommandLineParser &parser, unsigned sets);

// --type, --settings, --set and --head. Throws CliError for a head that is no number and for an
// option given twice that may be given once.
SettingsOptions settingsOptions(const QCommandLineParser &parser);

// --jobs N: at most N printers at once, DefaultParallelOutputs when not given. Throws CliError for
// anything but a whole number from 1 to MaxParallelOutputs.
int parallelJobs(const QCommandLineParser &parser);

} // namespace cli
