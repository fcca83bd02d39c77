#include "ui/ProgramIcon.h"

QIcon programIcon()
{
    // The files are read only when a size is first drawn, so this costs the start nothing.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/veltrane-%1.png").arg(size), QSize(size, size));
    return icon;
}
