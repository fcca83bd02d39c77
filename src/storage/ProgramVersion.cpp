#include "storage/ProgramVersion.h"

// The build defines it for this file alone, from the project's version, so a new version
// recompiles one file.
#ifndef VELTRANE_VERSION
#error "the build defines VELTRANE_VERSION"
#endif

QString programVersion()
{
    return QStringLiteral(VELTRANE_VERSION);
}
