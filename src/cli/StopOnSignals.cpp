#include "cli/StopOnSignals.h"

#include <atomic>

namespace cli {

namespace {

// The handler may run at any moment on any thread: it reads one lock-free pointer and calls the
// stop's request, which only stores a flag and writes one byte to a pipe.
std::atomic<StopSignal *> stopOnSignal{nullptr};
static_assert(std::atomic<StopSignal *>::is_always_lock_free);

extern "C" void requestStop(int)
{
    if (StopSignal *stop = stopOnSignal.load())
        stop->request();
}

} // namespace

StopOnSignals::StopOnSignals(StopSignal &stop)
{
    stopOnSignal.store(&stop);
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep a write to standard output whole; the serving loop's wait sees the
    // stop through the pipe instead of an interruption.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_oldInterrupt);
    sigaction(SIGTERM, &action, &m_oldTerminate);
}

StopOnSignals::~StopOnSignals()
{
    sigaction(SIGINT, &m_oldInterrupt, nullptr);
    sigaction(SIGTERM, &m_oldTerminate, nullptr);
    stopOnSignal.store(nullptr);
}

} // namespace cli
