#pragma once
// The serial port of a played printer: a pseudo-terminal whose other side programs open as a
// serial port, one after another. This side stays open the whole time, so writers can come and go;
// it never holds the port's side, which a program would otherwise find busy. Each writer's bytes
// are handed on as they arrive. Serving runs until a stop is requested.

#include "link/ListenEvents.h"
#include "link/StopSignal.h"

#include <optional>
#include <vector>

class PtyListener {
public:
    PtyListener() = default;
    ~PtyListener();
    PtyListener(const PtyListener &) = delete;
    PtyListener &operator=(const PtyListener &) = delete;

    // Makes the terminal, its port set as a printer's after power-on (9600 bits per second, 8 data
    // bits, no parity, 1 stop bit, no translation of any byte). With a link path, makes that path a
    // symbolic link to the port; an existing link there is replaced, any other file is not.
    std::optional<ListenProblem> open(const QString &link = QString());
    // The port's path ("/dev/pts/3"), and the link made to it (empty without one).
    QString portPath() const { return m_port; }
    QString linkPath() const { return m_link; }

    // Serves until stop is requested; then tells a writer that is still there closed, removes the
    // link and closes the terminal. A problem only when the terminal failed for good.
    std::optional<ListenProblem> serve(const ListenEvents &events, const StopSignal &stop);
    // One round: waits at most timeoutMs (-1: without limit) for bytes, a writer's end or a new
    // opener, or for stop, and handles what came. Returns false once stop is requested.
    bool serveOnce(const ListenEvents &events, int timeoutMs, const StopSignal *stop = nullptr);
    // Tells a writer that is still there closed, removes the link if it still leads to the port,
    // and closes the terminal.
    void close(const ListenEvents &events);

private:
    void writerGone(const ListenEvents &events);
    bool readTerminal(const ListenEvents &events);
    void takeOpenings();

    int m_master = -1;
    int m_watch = -1; // tells when the port is opened; -1 where the system cannot
    QString m_port;
    QString m_link;
    bool m_hungUp = true; // nobody has the port open: wait for an opener before reading
    int m_writer = 0;     // the writer whose bytes come now; 0 between writers
    int m_nextWriter = 1;
    std::optional<ListenProblem> m_failure;
    std::vector<char> m_buffer;
};
