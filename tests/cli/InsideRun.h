#pragma once
// A command of the command line run inside the test's own process, as veltool runs it, over the
// program folder the test points ProgramDir at, with what it says kept instead of printed. The
// working directory is the program folder meanwhile, as the child-process runs have it, so that a
// relative path on the command line means the same in both.

#include "Veltool.h"
#include "cli/CommandLine.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <mutex>

class CapturedConsole : public cli::Console {
public:
    void out(QByteArrayView bytes) override
    {
        const std::lock_guard<std::mutex> one(m_lock);
        m_out += bytes;
    }
    void err(QByteArrayView bytes) override
    {
        const std::lock_guard<std::mutex> one(m_lock);
        m_err += bytes;
    }
    QByteArray output() const { return m_out; }
    QByteArray errors() const { return m_err; }

private:
    std::mutex m_lock;
    QByteArray m_out;
    QByteArray m_err;
};

inline VeltoolRun runInside(const QString &folder, const QStringList &arguments)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    CapturedConsole console;
    VeltoolRun run;
    run.status = cli::runCommandLine(QStringList{QStringLiteral("veltool")} + arguments, console);
    QDir::setCurrent(before);
    run.out = console.output();
    run.err = console.errors();
    return run;
}

// Each line of a run's output read as one JSON object, as --json writes them, the summary that
// ends every run included.
inline QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

// The results alone: every line but the summary.
inline QList<QJsonObject> jsonObjects(const QByteArray &out)
{
    QList<QJsonObject> objects = jsonLines(out);
    if (!objects.isEmpty() && objects.last().contains(QStringLiteral("status")))
        objects.removeLast();
    return objects;
}

// The summary, the last line; empty when the run wrote none.
inline QJsonObject jsonSummary(const QByteArray &out)
{
    const QList<QJsonObject> objects = jsonLines(out);
    return objects.isEmpty() || !objects.last().contains(QStringLiteral("status")) ? QJsonObject()
                                                                                   : objects.last();
}

// A --json run's lines: one result per printer (or finding, or row), then the summary, its last.
struct JsonLines {
    QList<QJsonObject> results;
    QJsonObject summary;
};

inline JsonLines jsonRun(const QByteArray &out)
{
    JsonLines lines;
    lines.results = jsonLines(out);
    if (!lines.results.isEmpty())
        lines.summary = lines.results.takeLast();
    return lines;
}
