// Starts a program, waits until the X server maps its first window, and prints the time that took
// (milliseconds) and the program's resident memory at that moment (kilobytes); then ends it.
//
//   startup_probe <program> [arguments...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the _NET_WM_PID property of a window. It returns -1 when that atom is not yet interned
// (True asks only for an existing one), when the property is missing, or when it is not a single
// 32-bit item. Xlib hands 32-bit data back as an array of longs.
long windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success
        && data && items == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    // Xlib may allocate `data` even when the type or format does not match, so it is freed
    // whenever set.
    if (data)
        XFree(data);
    return pid;
}

// Scans /proc/PID/status for the VmRSS line, whose figure is in kilobytes; strtol skips the blanks
// after the six-character label. It returns -1 when no such line is read.
long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int ignoreErrors(Display *, XErrorEvent *) { return 0; } // a window may go before we ask about it

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    // A busy X server may turn a connection away for a moment; that is before the clock starts.
    Display *display = nullptr;
    // Up to 50 tries, 100 ms apart: about five seconds at most.
    for (int attempt = 0; attempt < 50 && !display; ++attempt) {
        display = XOpenDisplay(nullptr);
        if (!display)
            usleep(100'000);
    }
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Errors are ignored so that a window which goes away between its MapNotify and the property
    // query does not end the probe.
    XSetErrorHandler(ignoreErrors);
    // SubstructureNotify on the root window delivers a MapNotify for every top-level window
    // mapped. XSync makes the server hold this selection before the child starts, so no early map
    // is missed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    // The clock starts just before fork, so process creation and exec are counted.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // execv takes argv[1] as a path with no PATH search; a failed exec leaves status 127.
        execv(argv[1], argv + 1);
        _exit(127);
    }

    const int fd = ConnectionNumber(display);
    double elapsedMs = -1;
    long rss = -1;
    while (elapsedMs < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Override-redirect windows, such as menus or tooltips, are not taken as the first
            // window.
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            XSync(display, False);
            // Windows of other programs on the same display are skipped by their pid; a window
            // without the property gives -1 and is skipped too.
            if (windowPid(display, event.xmap.window) != child)
                continue;
            elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            rss = residentKilobytes(child);
            break;
        }
        if (elapsedMs >= 0)
            break;
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(fd, &ready);
        timeval wait{30, 0};
        // Waits up to 30 s for more X events; a timeout or error leaves elapsedMs at -1, so main
        // ends with status 1 after killing the child.
        if (select(fd + 1, &ready, nullptr, nullptr, &wait) <= 0) {
            std::fprintf(stderr, "no window within 30 s\n");
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended before showing a window\n");
            XCloseDisplay(display);
            return 1;
        }
    }
    // The child is always killed, even after a window was seen, and then reaped, so it never
    // outlives the probe.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (elapsedMs < 0)
        return 1;
    // One line: milliseconds with one decimal, then kilobytes, as in "412.3 58240".
    std::printf("%.1f %ld\n", elapsedMs, rss);
    return 0;
}
