// Times one veltool command that sends to COUNT printers on the network, played by listeners of
// this program on 127.0.0.1 (never any other address): each listener takes one connection to its
// end, and every one must have received exactly the expected bytes. Prints the milliseconds from
// starting veltool until it has ended and every printer has its bytes.
//
//   network_provision_bench PROGRAM_DIR COUNT EXPECTED_FILE -- VELTOOL_ARGS...
//
// "--port tcp://127.0.0.1:PORT" is added to VELTOOL_ARGS once for each listener.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "network_provision_bench: %s\n", what.c_str());
    std::exit(2);
}

struct Printer {
    int listener = -1;
    int connection = -1;
    int port = 0;
    int connections = 0;
    bool done = false;
    std::string received;
};

Printer listenOnLoopback()
{
    Printer p;
    p.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (p.listener < 0)
        fail(std::string("socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(p.listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(p.listener, 4) != 0 ||
        ::getsockname(p.listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fail(std::string("listen: ") + std::strerror(errno));
    p.port = ntohs(address.sin_port);
    return p;
}

std::string readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves every listener until each has taken one whole connection and the child has ended, or the
// limit has passed. Returns the child's exit status.
int serve(std::vector<Printer> &printers, pid_t child)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = -1;
    bool childEnded = false;
    char buffer[65536];
    for (;;) {
        if (!childEnded && ::waitpid(child, &status, WNOHANG) == child)
            childEnded = true;
        bool allDone = true;
        std::vector<pollfd> fds;
        std::vector<Printer *> owners;
        for (Printer &p : printers) {
            allDone = allDone && p.done;
            if (p.done)
                continue;
            fds.push_back({p.connection >= 0 ? p.connection : p.listener, POLLIN, 0});
            owners.push_back(&p);
        }
        if (allDone && childEnded)
            return status;
        if (std::chrono::steady_clock::now() > limit)
            fail("the command or a printer did not finish within 60 s");
        if (childEnded && !allDone) {
            // A sender that has ended while a printer still waits will never come: count what
            // arrived and stop waiting for the rest after a short while.
            if (::poll(fds.data(), fds.size(), 200) == 0)
                return status;
        } else if (::poll(fds.data(), fds.size(), 20) < 0 && errno != EINTR) {
            fail(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Printer &p = *owners[i];
            if (p.connection < 0) {
                p.connection = ::accept4(p.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (p.connection >= 0)
                    ++p.connections;
                continue;
            }
            const ssize_t n = ::read(p.connection, buffer, sizeof buffer);
            if (n > 0) {
                p.received.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                ::close(p.connection);
                p.connection = -1;
                p.done = true;
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    int dashes = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) {
            dashes = i;
            break;
        }
    if (argc < 5 || dashes != 4)
        fail("usage: network_provision_bench PROGRAM_DIR COUNT EXPECTED_FILE -- VELTOOL_ARGS...");
    const std::string programDir = argv[1];
    const int count = std::atoi(argv[2]);
    if (count < 1 || count > 1000)
        fail("COUNT must be 1 to 1000");
    const std::string expected = readFile(argv[3]);

    std::vector<Printer> printers;
    for (int i = 0; i < count; ++i)
        printers.push_back(listenOnLoopback());

    std::vector<std::string> args{programDir + "/veltool"};
    for (int i = dashes + 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    for (const Printer &p : printers) {
        args.emplace_back("--port");
        args.push_back("tcp://127.0.0.1:" + std::to_string(p.port));
    }
    std::vector<char *> childArgv;
    for (std::string &a : args)
        childArgv.push_back(a.data());
    childArgv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::chdir(programDir.c_str()) != 0 ||
        ::posix_spawn(&child, childArgv[0], &actions, nullptr, childArgv.data(), environ) != 0)
        fail("cannot start " + args[0]);
    const int status = serve(printers, child);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    int wrong = 0;
    for (const Printer &p : printers)
        if (p.connections != 1 || p.received != expected) {
            ++wrong;
            std::fprintf(stderr, "port %d: %d connection(s), %zu bytes, %s\n", p.port, p.connections,
                         p.received.size(),
                         p.received == expected ? "as expected" : "NOT the expected bytes");
        }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("veltool ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    if (wrong)
        fail(std::to_string(wrong) + " of " + std::to_string(count) +
             " printers did not get the expected bytes");
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    return 0;
}
