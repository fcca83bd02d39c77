#pragma once
// What a command builds for the printer: one of the settings strings, or a print (the test label,
// the information page, a calibration), as the windows build them.

#include "cli/ChosenSettings.h"
#include "cli/Output.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>

#include <initializer_list>

class ProfileFile;

namespace cli {

enum class Job { Main, Advanced, Head, Label, Info, Calibrate };

bool isSettingsString(Job job);

// The one job the options name (--main, --advanced, --head, --label, --info, --calibrate); --main
// when none does. Throws CliError when more than one does.
Job chosenJob(const QCommandLineParser &given);

// The settings of a settings string, checked as its send checks them: refused by its key where a
// value does not convert (requireBuildable), else refused with every problem
// the windows would ask about (CliError), or, with --fix, corrected and each correction said.
ChosenSettings checkedSettings(const QCommandLineParser &given, Job job, const Output &out,
                               const ProfileFile &state);

// The settings string of the job. Throws CliError (refused) naming the key of a value that does
// not convert.
QByteArray settingsString(Job job, const ChosenSettings &chosen);

// Builds the strings of the jobs once and drops them, so that a value one of them could not take is
// refused, by its key, before any check or send reads it.
void requireBuildable(const ChosenSettings &chosen, std::initializer_list<Job> jobs);

// The text file's own bytes for the test label, whatever its encoding, as the windows send them.
QByteArray testPrintText();

// The writes of a print, as the port takes them.
QList<QByteArray> printWrites(Job job);

} // namespace cli
