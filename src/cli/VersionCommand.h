#pragma once
// veltool --version: the program's name and version, as the About window gives the number.

#include "cli/Output.h"

namespace cli {

// "veltool 2.20", or with --json {"version": "2.20"}. Returns the exit status, 0.
int versionCommand(const Output &out);

} // namespace cli
