#pragma once
// A print system of the test's own: Debian's cupsd, with its configuration, spool, logs and socket
// in a temporary folder, listening on that socket only (no network port). CUPS_SERVER points the
// program at it while the object lives. A daemon that does not start throws with its log, so the
// test fails with the reason.

#include "EnvironmentGuard.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <sys/types.h>
#include <vector>

class PrivateCupsd {
public:
    // A raw queue (no driver): the print system hands the job's bytes to the device unchanged.
    struct Queue {
        QString name;
        QString deviceUri;     // "socket://127.0.0.1:PORT" of a LoopbackPrinter
        bool stopped = false;  // holds its jobs
        bool accepting = true; // takes new jobs
        QString stateMessage;  // what the queue says about its state
    };

    explicit PrivateCupsd(const std::vector<Queue> &queues);
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd &) = delete;
    PrivateCupsd &operator=(const PrivateCupsd &) = delete;

    QString socketPath() const;
    // Stops the daemon where it is (SIGSTOP), as a print system that hangs; and lets it go on.
    void pause();
    void resume();
    // The daemon's own log and what it wrote to its output.
    QByteArray log() const;

private:
    void start(const std::vector<Queue> &queues);
    void stop();

    QTemporaryDir m_dir;
    pid_t m_pid = -1;
    std::unique_ptr<EnvironmentGuard> m_server;
};
