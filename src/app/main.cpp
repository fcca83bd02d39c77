// Program entry: with a command ("veltool apply ..."), the command line on a QCoreApplication;
// with --find-ports, the ports looked for again and reported on the terminal; otherwise the
// application object and the event loop until the main window closes.

#include "cli/CommandLine.h"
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
    // No window and no display for these: a technician may run them over a remote shell.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (cli::isCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return cli::runCommandLine(arguments);
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], FindPortsOption) == 0) {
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
