#pragma once
// The commands of the command line, each over its parsed options. Each returns its exit status or
// throws CliError; ConversionError and FileWriteError are the runner's to report.

#include "cli/ChosenSettings.h"
#include "cli/Output.h"

#include <QCommandLineParser>

namespace cli {

// The settings options every command that reads settings takes: --type, --settings, --set, --head.
SettingsOptions settingsOptions(const QCommandLineParser &parser);

int typesCommand(const QCommandLineParser &parser, const Output &out);
int showCommand(const QCommandLineParser &parser, const Output &out);
int checkCommand(const QCommandLineParser &parser, const Output &out);
int previewCommand(const QCommandLineParser &parser, const Output &out);
int applyCommand(const QCommandLineParser &parser, const Output &out);
int printCommand(const QCommandLineParser &parser, const Output &out);

} // namespace cli
