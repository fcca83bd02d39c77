#pragma once
// Where the command line's words end up: the process's standard output and standard error, or,
// for a command run from inside the program (as the tests run them), buffers of the caller's.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cli {

class Console {
public:
    virtual ~Console() = default;
    virtual void out(QByteArrayView bytes) = 0; // results
    virtual void err(QByteArrayView bytes) = 0; // problems

    // Why results could not all be written (a closed pipe, a full disk); empty while none was lost.
    virtual QString outputLost() const { return {}; }
    // Whether the results go to a terminal, which the printer's control bytes would drive.
    virtual bool outputIsTerminal() const { return false; }
};

// The process's own streams, each write flushed at once, so that results told as they come reach
// a pipe in that order. A write that fails is remembered, not fatal: the run goes on to its end
// (every printer sent to, the send recorded), and the exit status tells that its report was lost.
class StandardConsole final : public Console {
public:
    void out(QByteArrayView bytes) override;
    void err(QByteArrayView bytes) override;
    QString outputLost() const override { return m_lost; }
    bool outputIsTerminal() const override;

private:
    QString m_lost;
};

// A closed pipe must be a failed write, not a signal that ends the process between two printers.
void ignoreBrokenPipes();

} // namespace cli
