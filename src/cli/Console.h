#pragma once
// Where the command line's words end up: the process's standard output and standard error, or,
// for a command run from inside the program (as the tests run them), buffers of the caller's.

#include <QByteArray>
#include <QByteArrayView>

namespace cli {

class Console {
public:
    virtual ~Console() = default;
    virtual void out(QByteArrayView bytes) = 0; // results
    virtual void err(QByteArrayView bytes) = 0; // problems
};

// The process's own streams, each write flushed at once, so that results told as they come reach
// a pipe in that order.
class StandardConsole final : public Console {
public:
    void out(QByteArrayView bytes) override;
    void err(QByteArrayView bytes) override;
};

} // namespace cli
