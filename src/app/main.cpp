// Program entry: with a command ("veltool apply ...") or --find-ports, the command line on a
// QCoreApplication; otherwise the windows, from the part of the program beside the executable that
// holds them (Windows.cpp).

#include "cli/CommandLine.h"

#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

// The folder of the executable itself, links followed (an installed copy runs from a link in bin),
// where the windows' part lies beside it.
std::string executableFolder()
{
    char path[PATH_MAX] = {};
    if (!::realpath("/proc/self/exe", path))
        return ".";
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

int runWindows(int argc, char **argv)
{
    const std::string module = executableFolder() + "/" VELTRANE_WINDOWS_MODULE;
    // Never unloaded: Qt registers exit handlers of its own inside it.
    void *windows = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char **);
    const auto entry = windows ? reinterpret_cast<Entry>(::dlsym(windows, "veltraneRunWindows")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "veltool: the windows cannot be started: %s\n", ::dlerror());
        return EXIT_FAILURE;
    }
    return entry(argc, argv);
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
        cli::StandardConsole console;
        return cli::runCommandLine(arguments, console);
    }
    return runWindows(argc, argv);
}
