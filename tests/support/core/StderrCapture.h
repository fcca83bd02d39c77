/*
 * Captures what the process writes to file descriptor 2 in an anonymous temporary file. The
 * constructor flushes stderr, keeps a duplicate of the old descriptor and points descriptor 2 at
 * the file. The destructor flushes again and restores the old descriptor before closing the file.
 */
#pragma once
// What the program writes to standard error while the object lives.

#include <QByteArray>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        // Text buffered before the capture is flushed to the old destination.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (!m_file || m_saved < 0 || ::dup2(::fileno(m_file), STDERR_FILENO) < 0)
            throw std::runtime_error("cannot capture standard error");
    }
    ~StderrCapture()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::fclose(m_file);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QByteArray text() const
    {
        std::fflush(stderr);
        QByteArray out;
        char buffer[4096];
        // Descriptor 2 and the file share one offset; seeking to the end keeps later writes
        // appending, and pread does not move that offset.
        const off_t size = ::lseek(::fileno(m_file), 0, SEEK_END);
        for (off_t at = 0; at < size;) {
            const ssize_t n = ::pread(::fileno(m_file), buffer, sizeof buffer, at);
            if (n <= 0)
                break;
            out.append(buffer, n);
            at += n;
        }
        return out;
    }

private:
    std::FILE *m_file;
    int m_saved = -1;
};
