// The program's windows, a program of their own that veltool runs in its place when it is given no
// command: the command line, which needs no display, then never loads Qt Widgets, Qt Gui and the
// graphics libraries behind them, which would cost it more than its own work.

#include "ui/Program.h"
#include "ui/ProgramIcon.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    // Matches the installed desktop entry, so the desktop shows the window under its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrane"));
    return runVeltool(app);
}
