#pragma once
// Where a command's words go: results to the console's output, as text or one JSON object per
// line, problems to its error stream. Each call writes whole lines at once.

#include "cli/Console.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace cli {

class Output {
public:
    Output(Console &console, bool json) : m_console(console), m_json(json) {}
    bool json() const { return m_json; }

    void text(const QString &lines) const;        // results, as they stand
    void bytes(const QByteArray &raw) const;      // results, byte for byte
    void object(const QJsonObject &object) const; // results, one line
    void problem(const QString &lines) const;     // problems, each line led by "veltool: "

private:
    Console &m_console;
    bool m_json = false;
};

} // namespace cli
