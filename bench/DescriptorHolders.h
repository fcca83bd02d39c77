#pragma once
// A busy machine for the benchmarks: helper processes that hold many open descriptors between them
// (copies of one descriptor of /dev/null, as a desktop's programs hold files, sockets and pipes),
// started when the object is made and ended with it.

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class DescriptorHolders {
public:
    // Whose processes the helpers are: the user running the benchmark, or another user (nobody)
    // who may not open the benchmark's devices. The second needs root.
    enum class Owner { Self, OtherUser };

    static constexpr uid_t Nobody = 65534;
    static constexpr int PerProcess = 20'000;
    // Descriptors a helper needs besides the ones it holds: standard streams, its two pipe ends.
    static constexpr int Spare = 16;

    DescriptorHolders(long total, Owner owner)
    {
        if (owner == Owner::OtherUser && ::geteuid() != 0)
            return;
        // A process may hold as many as its hard limit allows (raising that needs a capability that
        // even root may lack in a container), so a low limit means more helpers, not fewer descriptors.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        long each = PerProcess;
        if (limit.rlim_max != RLIM_INFINITY)
            each = std::min<long>(each, long(limit.rlim_max) - Spare);
        if (each <= 0)
            return;
        for (long left = total; left > 0; left -= each)
            if (!start(std::min(left, each), owner))
                return;
        m_ready = true;
    }
    ~DescriptorHolders()
    {
        for (const Helper &helper : m_helpers) {
            ::close(helper.release);
            ::waitpid(helper.pid, nullptr, 0);
        }
    }
    DescriptorHolders(const DescriptorHolders &) = delete;
    DescriptorHolders &operator=(const DescriptorHolders &) = delete;

    bool ready() const { return m_ready; }
    long held() const { return m_held; }

private:
    struct Helper {
        pid_t pid;
        int release;
    };

    bool start(long count, Owner owner)
    {
        int opened[2], release[2];
        if (::pipe2(opened, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(release, O_CLOEXEC) != 0) {
            ::close(opened[0]);
            ::close(opened[1]);
            return false;
        }
        const pid_t pid = ::fork();
        if (pid == 0)
            hold(count, owner, opened[1], release[0]);
        ::close(opened[1]);
        ::close(release[0]);
        if (pid < 0) {
            ::close(opened[0]);
            ::close(release[1]);
            return false;
        }
        m_helpers.push_back({pid, release[1]});
        long got = 0;
        const bool answered = ::read(opened[0], &got, sizeof got) == ssize_t(sizeof got);
        ::close(opened[0]);
        m_held += got;
        return answered && got == count;
    }

    // The helper's whole life: raise the limit, take the descriptors, say how many, wait.
    [[noreturn]] static void hold(long count, Owner owner, int opened, int release)
    {
        // Nothing of the parent's stays open here: a copy of the benchmark's own device would make
        // this helper its holder, and one of an earlier helper's release end would keep that alive.
        const unsigned low = unsigned(std::min(opened, release)), high = unsigned(std::max(opened, release));
        ::close_range(3, low - 1, 0);
        ::close_range(low + 1, high - 1, 0);
        ::close_range(high + 1, ~0U, 0);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = rlim_t(count) + Spare;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        if (owner == Owner::OtherUser &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(1);
        long got = 0;
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            for (got = 1; got < count && ::dup(null) >= 0;)
                ++got;
        (void)!::write(opened, &got, sizeof got);
        char done;
        while (::read(release, &done, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }

    std::vector<Helper> m_helpers;
    long m_held = 0;
    bool m_ready = false;
};
