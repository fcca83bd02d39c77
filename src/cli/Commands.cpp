/*
 * Builds every command once, through a macro list that names each command's factory, and finds
 * commands by exact name. The single list both declares the factories, so no header per command is
 * needed, and calls them in the order the help uses.
 */
#include "cli/Commands.h"

namespace cli {

// Every command, one line each, in the order the general help lists them. A command's file
// defines the factory of the same name.
#define VELTOOL_COMMANDS(COMMAND)                                                                            \
    COMMAND(typesCommand)                                                                                    \
    COMMAND(showCommand)                                                                                     \
    COMMAND(settingsCommand)                                                                                 \
    COMMAND(checkCommand)                                                                                    \
    COMMAND(previewCommand)                                                                                  \
    COMMAND(applyCommand)                                                                                    \
    COMMAND(printCommand)                                                                                    \
    COMMAND(decodeCommand)                                                                                   \
    COMMAND(listenCommand)                                                                                   \
    COMMAND(diffCommand)                                                                                     \
    COMMAND(statusCommand)                                                                                   \
    COMMAND(historyCommand)                                                                                  \
    COMMAND(portsCommand)

#define VELTOOL_DECLARE(factory) std::unique_ptr<Command> factory();
// Expands to one declaration per factory, each defined in that command's own file.
VELTOOL_COMMANDS(VELTOOL_DECLARE)
#undef VELTOOL_DECLARE

const std::vector<std::unique_ptr<Command>> &commands()
{
    // A function-local static, built on the first call; since the commands live until the program
    // ends, pointers handed out by findCommand stay valid throughout.
    static const std::vector<std::unique_ptr<Command>> all = [] {
        std::vector<std::unique_ptr<Command>> list;
#define VELTOOL_MAKE(factory) list.push_back(factory());
        VELTOOL_COMMANDS(VELTOOL_MAKE)
#undef VELTOOL_MAKE
        return list;
    }();
    return all;
}

const Command *findCommand(const QString &name)
{
    // A linear, case-sensitive comparison against each command; mistyped case is left to
    // notACommand's suggestion, and the first match in list order wins.
    for (const auto &command : commands())
        if (name == command->name)
            return command.get();
    return nullptr;
}

} // namespace cli
