#pragma once
// What the port of a played printer tells the program behind it: a writer came, sent bytes, went;
// and why a port could not be offered.

#include <QByteArrayView>
#include <QString>
#include <functional>

struct ListenEvents {
    // A writer's first bytes are about to follow; peer says who it is ("127.0.0.1:53122", or the
    // terminal's path).
    std::function<void(int writer, const QString &peer)> opened;
    // Bytes as they arrived, in pieces that may end anywhere.
    std::function<void(int writer, QByteArrayView bytes)> received;
    // The writer has gone; nothing more comes from it.
    std::function<void(int writer)> closed;
};

// A port that could not be offered or served: the system's error and the whole failure in words.
struct ListenProblem {
    int error = 0;
    QString text;
};
