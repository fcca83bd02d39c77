#pragma once
// What the two start and recording probes write: a row as large as a send's, with the settings
// text of a full settings section.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

// What a probe is asked to do: nothing but print one line, or record rows into a database.
struct ProbeRequest {
    const char *database;
    int rows;
    bool full; // synchronous FULL rather than NORMAL
    const char *synchronous() const { return full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"; }
};

inline std::optional<ProbeRequest> probeRequest(int argc, char **argv)
{
    if (argc < 4) {
        std::puts("one line");
        return std::nullopt;
    }
    return ProbeRequest{argv[1], std::atoi(argv[2]), QByteArray(argv[3]) == "full"};
}

inline QString probeSettings()
{
    QString text;
    for (int key = 1; key <= 43; ++key)
        text += QStringLiteral("Setting%1=%2\n").arg(key).arg(key * 37);
    return text;
}

inline constexpr const char *ProbeSchema =
    "CREATE TABLE IF NOT EXISTS sends (id INTEGER PRIMARY KEY, time TEXT NOT NULL, printer TEXT NOT NULL, "
    "port TEXT NOT NULL, printer_type TEXT NOT NULL, kind TEXT NOT NULL, settings TEXT NOT NULL, "
    "sha256 TEXT NOT NULL, length INTEGER NOT NULL, outcome TEXT NOT NULL, reason TEXT NOT NULL, "
    "bytes_out INTEGER NOT NULL, user TEXT NOT NULL, host TEXT NOT NULL, program_version TEXT NOT NULL, "
    "front_end TEXT NOT NULL)";

inline constexpr const char *ProbeInsert =
    "INSERT INTO sends (time, printer, port, printer_type, kind, settings, sha256, length, outcome, reason, "
    "bytes_out, user, host, program_version, front_end) VALUES (?, ?, 'COM1', 'Veltrane VT-4 Desktop', "
    "'main', ?, '9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08', 85, 'sent', '', 85, "
    "'tech', 'line3', '2.20', 'command line')";

// Prints the median and the 90th percentile of the times in microseconds.
inline void printTimes(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p90 = times[std::min(times.size() - 1, times.size() * 9 / 10)];
    std::printf("%-44s median %8.1f us   p90 %8.1f us   (%zu)\n", what, median, p90, times.size());
}

using ProbeClock = std::chrono::steady_clock;

inline double microsecondsSince(ProbeClock::time_point start)
{
    return std::chrono::duration<double, std::micro>(ProbeClock::now() - start).count();
}
