#pragma once
// A request to stop a serving loop that can come from anywhere, a signal handler included: a flag
// and a pipe whose reading end the loop watches along with its ports, so the request ends a wait
// at once.

#include <atomic>

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal &) = delete;
    StopSignal &operator=(const StopSignal &) = delete;

    // Safe in a signal handler: it sets a lock-free flag and writes one byte, and keeps errno.
    void request() noexcept;
    bool requested() const noexcept { return m_requested.load(); }
    // Readable once a stop is requested; -1 when no pipe could be made (the flag still works).
    int fd() const noexcept { return m_pipe[0]; }

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag must be safe in a signal handler");
    std::atomic<bool> m_requested{false};
    int m_pipe[2] = {-1, -1};
};
