// Program entry: with any argument but the windows' own options, the command line on a
// QCoreApplication; otherwise the windows, a program of their own beside the executable
// (Windows.cpp), which takes this process's place.

#include "cli/CommandLine.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder of the executable itself, links followed (an installed copy runs from a link in bin),
// where the windows' program lies beside it.
std::string executableFolder()
{
    char path[PATH_MAX] = {};
    if (!::realpath("/proc/self/exe", path))
        return ".";
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// The same process goes on as the windows' program, with the same arguments, so whatever started
// veltool (a desktop, a terminal, a test) sees one program from start to end.
int runWindows(char **argv)
{
    const std::string program = executableFolder() + "/" VELTRANE_WINDOWS_PROGRAM;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "veltool: the windows cannot be started: %s: %s\n", program.c_str(), std::strerror(errno));
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char **argv)
{
    // No window and no display for these: a technician may run them over a remote shell.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (cli::isCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        cli::ignoreBrokenPipes();
        cli::StandardConsole console;
        return cli::runCommandLine(arguments, console);
    }
    return runWindows(argv);
}
