// The program's windows as a part loaded only when they are wanted: the command line, which needs
// no display, then never loads Qt Widgets, Qt Gui and the graphics libraries behind them, which
// would cost it more than its own work.

#include "ui/Program.h"
#include "ui/ProgramIcon.h"

#include <QApplication>

extern "C" __attribute__((visibility("default"))) int veltraneRunWindows(int argc, char **argv)
{
    // QApplication keeps a reference to argc for its whole life, which this frame outlives.
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    // Matches the installed desktop entry, so the desktop shows the window under its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrane"));
    return runVeltool(app);
}
