#pragma once
// What a played printer's port told, writer by writer, and a bounded way to serve it until
// something has happened.

#include "link/ListenEvents.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

class ListenRecorder {
public:
    struct Writer {
        QString peer;
        QByteArray bytes;
        bool closed = false;
    };

    ListenEvents events()
    {
        return {[this](int writer, const QString &peer) {
                    with([&] {
                        m_writers[writer].peer = peer;
                        m_order.push_back(writer);
                    });
                },
                [this](int writer, QByteArrayView bytes) { with([&] { m_writers[writer].bytes += bytes; }); },
                [this](int writer) { with([&] { m_writers[writer].closed = true; }); }};
    }

    std::map<int, Writer> writers() const
    {
        std::lock_guard lock(m_mutex);
        return m_writers;
    }
    // The writers in the order they came.
    std::vector<int> order() const
    {
        std::lock_guard lock(m_mutex);
        return m_order;
    }
    int closedCount() const
    {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const auto &[id, writer] : m_writers)
            count += writer.closed;
        return count;
    }
    qsizetype byteCount() const
    {
        std::lock_guard lock(m_mutex);
        qsizetype count = 0;
        for (const auto &[id, writer] : m_writers)
            count += writer.bytes.size();
        return count;
    }

    // For a port served on another thread: waits, ten seconds at most, until bytes of this many have
    // come; whether they did.
    bool waitForBytes(qsizetype count) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            qsizetype got = 0;
            for (const auto &[id, writer] : m_writers)
                got += writer.bytes.size();
            return got >= count;
        });
    }

private:
    template <typename F> void with(F f)
    {
        {
            std::lock_guard lock(m_mutex);
            f();
        }
        m_changed.notify_all();
    }
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<int, Writer> m_writers;
    std::vector<int> m_order;
};

// Serves one round after another until done() holds, for ten seconds at most; whether it held.
template <typename Listener, typename Done>
bool serveUntil(Listener &listener, const ListenEvents &events, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || !listener.serveOnce(events, 200))
            return done();
    }
    return true;
}
