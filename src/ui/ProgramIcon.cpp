#include "ui/ProgramIcon.h"

QIcon programIcon()
{
    // Up to 64 pixels: the window system gets every size at the first window, and larger ones cost
    // the start a visible share; the desktop takes its larger icon from the installed theme.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/veltrane-%1.png").arg(size), QSize(size, size));
    return icon;
}
