#pragma once
// One command of the command line ("veltool apply ..."): its name, the line that shows how it is
// used, what it does in one sentence, the options it takes, and its run over the options given.
// Each command is a class of its own, in a file of its own, listed once in Commands.cpp.

#include "cli/Output.h"

#include <QCommandLineParser>
#include <QString>

namespace cli {

class Command {
public:
    virtual ~Command() = default;

    QString name;
    QString synopsis;       // "veltool apply [--main | ...] --port PORT..."
    QString summary;        // one sentence, for the general help and the command's own
    unsigned options = 0;   // the option sets it takes (Options.h)
    QString positional;     // the name of a positional argument it takes, if any
    QString positionalHelp; // and what it is

    // Runs the command over the options given, telling its results and problems through out.
    // Returns the exit status (CliError.h), or throws CliError; a ConversionError or a
    // FileWriteError that escapes is the runner's to tell, with the status for a file error.
    virtual int run(const QCommandLineParser &given, const Output &out) const = 0;
};

} // namespace cli
