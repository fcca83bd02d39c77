// veltool types: the printer types found beside the program, with their profiles.

#include "cli/ChosenSettings.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/UsableFiles.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"

#include <algorithm>

namespace cli {

namespace {

class TypesCommand : public Command {
public:
    TypesCommand()
    {
        name = QStringLiteral("types");
        synopsis = QStringLiteral("veltool types [--json]");
        summary = QStringLiteral("List the printer types found, with their profile files.");
        options = Json;
    }

    int run(const QCommandLineParser &, const Output &out) const override
    {
        const std::vector<TypeEntry> types = printerTypes();
        // Without any profile the command fails with ExitRefused, naming the program folder in its
        // message.
        if (types.empty())
            throw CliError{ExitRefused,
                           QStringLiteral("no printer-type profile (*.VLT) in %1").arg(ProgramDir())};
        // The type in use comes from the current-state file, and an unreadable file stops the
        // listing here.
        const QString inUse = typeInUse(usableCurrentState());
        // The longest name sets the column width, so padded names keep the profile paths aligned:
        // names of 4 and 7 characters both pad to 7.
        qsizetype width = 0;
        for (const TypeEntry &type : types)
            width = std::max(width, type.name.size());
        QString text;
        for (const TypeEntry &type : types) {
            // Names are matched by exact, case-sensitive comparison.
            const bool used = type.name == inUse;
            const QString profile = ProgramDir() + type.profile;
            // JSON gives one object per type; text collects and is written once after the loop.
            if (out.json())
                out.object({{QStringLiteral("type"), type.name},
                            {QStringLiteral("profile"), profile},
                            {QStringLiteral("inUse"), used}});
            else
                text += type.name.leftJustified(width) + QStringLiteral("  ") + profile +
                        (used ? QStringLiteral("  (in use)\n") : QStringLiteral("\n"));
        }
        if (!out.json())
            out.text(text);
        return ExitDone;
    }
};

} // namespace

std::unique_ptr<Command> typesCommand()
{
    return std::make_unique<TypesCommand>();
}

} // namespace cli
