#pragma once
// Where a command's words go: results to the console's output, as text or one JSON object per
// line, problems to its error stream. Each call writes whole lines at once. With --json, every run
// ends with one summary object: the exit status, a message, and what the command adds (a send's
// counts); a usage error or a refusal adds "error".

#include "cli/Console.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace cli {

class Output {
public:
    Output(Console &console, bool json) : m_console(console), m_json(json) {}
    bool json() const { return m_json; }
    Console &console() const { return m_console; }

    void text(const QString &lines) const;         // results, control characters shown escaped
    void bytes(const QByteArray &raw) const;       // results, byte for byte
    void object(const QJsonObject &object) const;  // results, one line
    void jsonLines(const QByteArray &lines) const; // results, JSON objects already written
    void problem(const QString &lines) const;      // problems, each line led by "veltool: "

    // What the run came to, for the summary: a message (empty when all went well) and further
    // keys, such as a send's counts. The last call's message counts; keys add up.
    void conclude(const QString &message, const QJsonObject &keys = {}) const;
    // Whether any printer took bytes: the report of such a run is not to be lost unnoticed.
    void sentSomething() const { m_sent = true; }

    // Ends the run: a lost output turns success into a failure, said on standard error, and with
    // --json the summary line is written. Returns the exit status.
    int finish(int status) const;

private:
    Console &m_console;
    bool m_json = false;
    mutable QString m_message;
    mutable QJsonObject m_keys;
    mutable bool m_sent = false;
};

// The text with every control character but the line break shown as "\xNN", so that an escape
// sequence given in an argument or a file is shown, not obeyed by the terminal.
QString escapedControls(const QString &text);

} // namespace cli
