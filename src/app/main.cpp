// Program entry: the application object, then the event loop until the main window closes; or,
// with --find-ports, the ports looked for again and reported on the terminal, without a window.

#include "link/FindPorts.h"
#include "ui/Program.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], FindPortsOption) == 0) {
            // No window and no display: a technician may run it over a remote shell.
            QCoreApplication app(argc, argv);
            QTextStream out(stdout);
            QTextStream err(stderr);
            return findPortsCommand(out, err);
        }

    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    // Matches the installed desktop entry, so the desktop shows the window under its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrane"));
    return runVeltool(app);
}
