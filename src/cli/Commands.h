#pragma once
// The commands of the command line, in the order the general help lists them.

#include "cli/Command.h"

#include <memory>
#include <vector>

namespace cli {

const std::vector<std::unique_ptr<Command>> &commands();

// The command of that name, or none.
const Command *findCommand(const QString &name);

} // namespace cli
