#include "ui/ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

QIcon programIcon()
{
    // Up to 64 pixels: the window system gets every size at the first window, and larger ones cost
    // the start a visible share; the desktop takes its larger icon from the installed theme.
    // Read as PNG by name: a reader left to find the format itself loads every image plugin
    // (SVG and JPEG with their libraries) to ask each whether it knows the file, at every start.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/veltrane-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
