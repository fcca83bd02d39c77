#pragma once
// SIGINT and SIGTERM turned into a stop request for as long as this object lives, so that a
// serving loop ends cleanly (its ports closed, its files whole) instead of being killed. The
// handlers in place before are put back afterwards.

#include "link/StopSignal.h"

#include <csignal>

namespace cli {

class StopOnSignals {
public:
    explicit StopOnSignals(StopSignal &stop);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals &) = delete;
    StopOnSignals &operator=(const StopOnSignals &) = delete;

private:
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
};

} // namespace cli
