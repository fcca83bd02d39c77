#include "storage/ProgramVersion.h"

#ifndef VELTRANE_VERSION
#error "VELTRANE_VERSION names the program's version"
#endif

QString programVersion()
{
    return QStringLiteral(VELTRANE_VERSION);
}
