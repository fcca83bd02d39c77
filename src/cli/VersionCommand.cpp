/*
 * Prints the program name and version, or with --json one object holding the version alone, and
 * returns ExitDone.
 */
#include "cli/VersionCommand.h"

#include "cli/CliError.h"
#include "storage/ProgramVersion.h"

namespace cli {

int versionCommand(const Output &out)
{
    if (out.json())
        out.object({{QStringLiteral("version"), programVersion()}});
    else
        out.text(QStringLiteral("veltool ") + programVersion() + QLatin1Char('\n'));
    return ExitDone;
}

} // namespace cli
