#pragma once
// Failures that end the user's action and reach the program's error box.

#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A text that had to be a number while a command string or a rule ran.
class ConversionError : public AppError {
public:
    using AppError::AppError;
};

// A file that could not be written (read-only file or directory, full disk, ...).
class FileWriteError : public AppError {
public:
    explicit FileWriteError(const QString &path, const QString &reason = QString())
        : AppError(reason.isEmpty() ? QStringLiteral("Unable to write to %1").arg(path)
                                    : QStringLiteral("Unable to write to %1 (%2)").arg(path, reason)),
          m_path(path), m_reason(reason) {}
    const QString &path() const { return m_path; }
    // Why, in the words the message puts in brackets; may be empty.
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};
